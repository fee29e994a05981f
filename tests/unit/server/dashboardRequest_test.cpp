// The dashboard methods' parameters and the top-N cut of a diagram. No server.
#include "server/dashboardRequest.h"

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

namespace server {
namespace {

using NamedValues = std::vector<std::pair<std::string, double>>;

// Keeps the given order, which the checks on equal values depend on.
GraphResponse Graph(const NamedValues& items) {
  GraphResponse r;
  for (const auto& [name, value] : items) {
    ItemGraphSingle* i = r.add_item();
    i->set_name(name);
    i->set_value(value);
  }
  return r;
}

// Flattens the response so that one comparison covers names, values and order.
NamedValues Items(const GraphResponse& r) {
  NamedValues out;
  for (const ItemGraphSingle& i : r.item()) out.emplace_back(i.name(), i.value());
  return out;
}

TEST(LimitItemResponse, SortsStablyAndSumsTheRest) {
  const NamedValues five = {{"a", 1}, {"b", 5}, {"c", 3}, {"d", 5}, {"e", 2}};
  struct Case {
    NamedValues items;
    int64_t limit;
    NamedValues expected;
  };
  // With limit 3, b, d and c stay and e + a = 2 + 1 = 3 becomes other_count; b precedes d because
  // equal values keep their order. No rest item appears when the limit covers all items. The
  // fractions are sums of powers of two, so exact comparison holds.
  const Case cases[] = {
      {five, 3, {{"b", 5}, {"d", 5}, {"c", 3}, {"other_count", 3}}},
      {five, 5, {{"b", 5}, {"d", 5}, {"c", 3}, {"e", 2}, {"a", 1}}},
      {five, 9, {{"b", 5}, {"d", 5}, {"c", 3}, {"e", 2}, {"a", 1}}},
      {five, 1, {{"b", 5}, {"other_count", 11}}},
      {{}, 2, {}},
      {{{"x", 0.5}, {"y", 0.25}, {"z", 0.125}}, 1, {{"x", 0.5}, {"other_count", 0.375}}},
      {five, INT64_MAX, {{"b", 5}, {"d", 5}, {"c", 3}, {"e", 2}, {"a", 1}}},
  };
  for (const Case& c : cases) {
    GraphResponse r = Graph(c.items);
    // The cut rewrites the items only; the detail must come out as it went in.
    r.set_detail("12");
    limitItemResponse(r, c.limit);
    EXPECT_EQ(Items(r), c.expected) << c.limit;
    EXPECT_EQ(r.detail(), "12");
  }
}

TEST(ReadDashboardParams, FallsBackToDefaultsOnMalformedValues) {
  struct Case {
    ParamsMap params;
    int64_t count;
    int64_t returnPeriod;
    std::string traffic;
    SsidType ssidType;
  };
  // Parameter names and traffic words are case-sensitive: "count" is ignored and "IN" falls back
  // to output octets. The client type is not. A number too large is clamped, whereas an unreadable
  // one becomes 0, and negative values pass through.
  const Case cases[] = {
      {{}, 0, 0, "acctoutputoctets", 0},
      {{{"COUNT", "3"}, {"return_period_s", "-5"}, {"traffic_type", "in"}, {"client_type", "EQUIPMENT"}},
       3, -5, "acctinputoctets", 2},
      {{{"COUNT", "ten"}, {"return_period_s", "abc"}, {"traffic_type", "IN"}, {"client_type", "enterprise"}},
       0, 0, "acctoutputoctets", 1},
      {{{"count", "3"}, {"traffic_type", "input"}}, 0, 0, "acctoutputoctets", 0},
      {{{"COUNT", "-2"}, {"return_period_s", "99999999999999999999"}}, -2, INT64_MAX, "acctoutputoctets", 0},
  };
  for (const Case& c : cases) {
    DashboardParams p = ReadDashboardParams(c.params);
    EXPECT_EQ(p.count, c.count);
    EXPECT_EQ(p.returnPeriod, c.returnPeriod);
    EXPECT_EQ(p.traffic.name(), c.traffic);
    EXPECT_EQ(p.ssidType, c.ssidType);
  }
  // The filter text is kept byte for byte, wildcard and quote included.
  DashboardParams nas = ReadDashboardParams({{"filter_nas_ip", "10.%' or 1=1"}});
  EXPECT_EQ(nas.nasIP, "10.%' or 1=1");
}

}  // namespace
}  // namespace server
