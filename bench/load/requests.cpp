/*
 * Builds randomized calls for a load run, one builder function to an RPC of the Statistics
 * service. A builder draws domains, users and a time range from the data set, fills a protobuf
 * request and moves it into MakeCall together with the matching PrepareAsync member of the stub.
 * The table in Methods() ties the builders to names and weights, and FindMethod turns a name into
 * an index into that table. What varies comes from the caller's Rng, so adding or moving a draw
 * changes what later draws return.
 */
#include "requests.h"

#include <array>
#include <string>

#include "google/protobuf/util/time_util.h"

namespace load {
namespace {

using google::protobuf::RepeatedPtrField;
using google::protobuf::util::TimeUtil;

// Appends without looking for an entry of the same name, so a caller must add a name once per
// request.
void AddParam(RepeatedPtrField<Parameter>* params, std::string name, std::string value) {
  Parameter* p = params->Add();
  p->set_name(std::move(name));
  p->set_value(std::move(value));
}

// The parameters every dashboard screen sends: its SSID category, now and then a traffic
// direction, a NAS filter or a return period.
void AddDashboardParams(RepeatedPtrField<Parameter>* params, Rng& rng, bool returns) {
  if (Chance(rng, 70)) AddParam(params, "client_type", DataSet::ClientType(DataSet::SsidType(rng)));
  if (Chance(rng, 30)) AddParam(params, "traffic_type", "in");
  // The drawn number is 0 to 4, which gives patterns from "10.0.%" to "10.4.%".
  if (Chance(rng, 10)) AddParam(params, "filter_nas_ip", "10." + std::to_string(Uniform(rng, 5)) + ".%");
  // One to seven whole days in seconds: a draw of 0 gives 86400, a draw of 6 gives 604800.
  if (returns) AddParam(params, "return_period_s", std::to_string(86400 * (1 + Uniform(rng, 7))));
}

std::unique_ptr<Call> CountValue(const DataSet& data, Rng& rng, int variant) {
  ApDomainTimeActionValue r;
  // A draw of 0 to 12 becomes action 1 to 13. A pinned variant is cast as it is, so it has to be a
  // number the enum knows.
  const int action = variant > 0 ? variant : 1 + Uniform(rng, 13);
  const TimeRange range = data.DashboardRange(rng);
  r.set_apdomain(data.DashboardDomain(rng));
  r.set_timestart(range.start);
  r.set_timeend(range.end);
  r.set_action(static_cast<ApDomainTimeActionValue::Action>(action));
  // Actions 2, 11, 12 and 13 carry a return period.
  AddDashboardParams(r.mutable_params(), rng, action == 2 || action >= 11);
  return MakeCall(&Statistics::Stub::PrepareAsyncGetRadiusCountValue, std::move(r));
}

std::unique_ptr<Call> KeyValueDiagram(const DataSet& data, Rng& rng, int variant) {
  ApDomainTimeActionDiagram r;
  const int action = variant > 0 ? variant : 1 + Uniform(rng, 36);
  const TimeRange range = data.DashboardRange(rng);
  r.set_apdomain(data.DashboardDomain(rng));
  r.set_timestart(range.start);
  r.set_timeend(range.end);
  r.set_action(static_cast<ApDomainTimeActionDiagram::Action>(action));
  // Actions 33 to 36 carry a return period.
  AddDashboardParams(r.mutable_params(), rng, action >= 33);
  // These three actions get a COUNT on every call, the others only by chance. Action 36 therefore
  // carries both a COUNT and a return period.
  const bool top = action == 21 || action == 32 || action == 36;
  if (top || Chance(rng, 20)) AddParam(r.mutable_params(), "COUNT", "5");
  return MakeCall(&Statistics::Stub::PrepareAsyncGetRadiusKeyValueDiagram, std::move(r));
}

std::unique_ptr<Call> TimeStatistic(const DataSet& data, Rng& rng, int variant) {
  // The functions a draw can pick: 1 to 15 without 3. A pinned variant bypasses this list, so 3
  // can still be asked for by number.
  static constexpr std::array<int, 14> kFunctions = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  FunctionParam r;
  const int function = variant > 0 ? variant : kFunctions[Uniform(rng, kFunctions.size())];
  r.set_function(static_cast<FunctionParam::Function>(function));
  const TimeRange range = data.DashboardRange(rng);
  auto* params = r.mutable_params();
  // This request takes its range as decimal text among the parameters, not in fields of its own.
  AddParam(params, "from", std::to_string(range.start));
  AddParam(params, "to", std::to_string(range.end));
  // Functions up to 8 and those from 9 on read different parameters, so the number decides which
  // set is filled in.
  if (function <= 8) {
    // The report pages: the caller's role domains, sometimes one user or one SSID.
    const int ap = data.AccessPoint(rng);
    if (Chance(rng, 60)) AddParam(params, "role_domains", DataSet::ApRegion(ap));
    // The second chance is drawn only when the first fails, so a request filters by user or by
    // SSID but not by both. Function 8 gets neither filter.
    if (function != 8 && Chance(rng, 15)) {
      AddParam(params, "filter_user", DataSet::UserName(data.User(rng)));
    } else if (function != 8 && Chance(rng, 15)) {
      AddParam(params, "filter_ssid", DataSet::Ssid(1, rng) + "@" + DataSet::UserDomain(data.User(rng)));
    }
  } else {
    // The dashboard series: an access-point domain and an SSID category.
    std::string domain = data.DashboardDomain(rng);
    // The drawn domain may be empty; the filter is then left out rather than sent as an empty
    // value.
    if (!domain.empty()) AddParam(params, "filter_ap_domain", domain);
    AddParam(params, "client_type", DataSet::ClientType(DataSet::SsidType(rng)));
    if (function == 13 && Chance(rng, 50)) AddParam(params, "traffic_type", "in");
    // Seven days in seconds, 7 * 86400.
    if (function == 14) AddParam(params, "return_period_s", "604800");
  }
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveTimeStatistic, std::move(r));
}

// RetrieveAPDomainTimeStatistics:249: a tree of 249 nodes over the last 30 days, nested: the
// root of every region, 8 cities (those of two regions), their 40 sites and 5 zones under each
// site (its four floors and one that holds no access point).
std::unique_ptr<Call> ApDomainBigTree(const DataSet& data) {
  // The count is 1 root + 8 cities + 8 * 5 sites + 40 * 5 zones = 249. No Rng is involved, so the
  // same data set gives the same request each time.
  DomainTreeWithSsid r;
  DomainTree* root = r.mutable_domains();
  root->set_domain("wifi.net");
  for (int city = 0; city < 8; ++city) {
    // Maps the city counter to an access point number standing for that city. Cities 0 to 3 give
    // 0, 5, 10, 15 and cities 4 to 7 give 1, 6, 11, 16; the remainder by 5 is the region, so these
    // are regions 0 and 1.
    const int cityAp = city / 4 + 5 * (city % 4);
    // Nodes are built in place: add_leafs returns a pointer owned by the parent, which stays valid
    // while siblings are added.
    DomainTree* cityNode = root->add_leafs();
    cityNode->set_domain(DataSet::ApCity(cityAp));
    for (int site = 0; site < 5; ++site) {
      const std::string siteName = DataSet::ApSite(cityAp + 20 * site);
      // A step of 20 (5 regions * 4 cities) stays in the same city and moves to its next site:
      // city number 5 has sites at 5, 25, 45, 65 and 85.
      DomainTree* siteNode = cityNode->add_leafs();
      siteNode->set_domain(siteName);
      for (int zone = 0; zone < 5; ++zone) siteNode->add_leafs()->set_domain("floor" + std::to_string(zone) + "." + siteName);
    }
  }
  r.set_isnested(true);
  r.set_timestart(data.end() - 30 * 86400);
  r.set_timeend(data.end());
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveAPDomainTimeStatistics, std::move(r));
}

// Only the number 249 selects the fixed big tree. Any other number, 0 included, gives the small
// random tree of 1 + 4 + 5 = 10 nodes.
std::unique_ptr<Call> ApDomainTree(const DataSet& data, Rng& rng, int number) {
  if (number == 249) return ApDomainBigTree(data);
  // A region with its four cities, the first city opened down to its sites.
  DomainTreeWithSsid r;
  const int ap = data.AccessPoint(rng);
  // Regions repeat every five access points, so the remainder names the region and is also its
  // first access point number.
  const int region = ap % 5;
  DomainTree* root = r.mutable_domains();
  root->set_domain(DataSet::ApRegion(region));
  for (int city = 0; city < 4; ++city) {
    DomainTree* leaf = root->add_leafs();
    // Region 2, for example, takes its cities from access points 2, 7, 12 and 17.
    const int cityAp = region + 5 * city;
    leaf->set_domain(DataSet::ApCity(cityAp));
    if (city == 0) {
      for (int site = 0; site < 5; ++site) leaf->add_leafs()->set_domain(DataSet::ApSite(cityAp + 20 * site));
    }
  }
  r.set_isnested(true);
  const TimeRange range = data.DashboardRange(rng);
  r.set_timestart(range.start);
  r.set_timeend(range.end);
  // Calling mutable_ssid creates the submessage, so it is touched only when a filter is wanted;
  // otherwise the field stays unset.
  if (Chance(rng, 20)) {
    const int user = data.User(rng);
    r.mutable_ssid()->set_name(DataSet::Ssid(1, rng));
    r.mutable_ssid()->set_domain(DataSet::UserDomain(user));
  }
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveAPDomainTimeStatistics, std::move(r));
}

// The unnamed int is the variant, which this method has no use for; it stays in the signature to
// fit Method::make.
std::unique_ptr<Call> AccessPoints(const DataSet& data, Rng& rng, int) {
  DomainTimeSsid r;
  r.set_domain(DataSet::ApDomain(data.AccessPoint(rng)));
  const TimeRange range = data.DashboardRange(rng);
  r.set_timestart(range.start);
  r.set_timeend(range.end);
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveApTimeStatistics, std::move(r));
}

// Without a drawn SSID the request goes out with the field at its default, an empty string.
std::unique_ptr<Call> Guests(const DataSet&, Rng& rng, int) {
  Ssid r;
  if (Chance(rng, 70)) r.set_ssid(DataSet::Ssid(0, rng));
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveGuestStatistics, std::move(r));
}

std::unique_ptr<Call> SsidGroups(const DataSet& data, Rng& rng, int) {
  DomainTime r;
  const int ap = data.AccessPoint(rng);
  // The region or city is sent with a leading dot here, while ApDomainTree sends such names bare.
  r.set_domain(Chance(rng, 50) ? "." + DataSet::ApRegion(ap) : "." + DataSet::ApCity(ap));
  const TimeRange range = data.DashboardRange(rng);
  r.set_timestart(range.start);
  r.set_timeend(range.end);
  r.set_count(10);
  // With a count of 10, an offset of 10 asks for the second page.
  r.set_offset(Chance(rng, 80) ? 0 : 10);
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveRadiusSSIDGroupStatistics, std::move(r));
}

std::unique_ptr<Call> AccountList(const DataSet& data, Rng& rng, int) {
  static constexpr std::array<const char*, 5> kOrders = {"sum(acctinputoctets)", "sum(acctoutputoctets)",
                                                         "sum(acctsessiontime)", "username", "count()"};
  UserDomainTimePage r;
  const int user = data.User(rng);
  // The search box: a name prefix, or nothing and the whole domain.
  if (Chance(rng, 50)) r.set_username(DataSet::UserName(user).substr(0, 6) + "%");
  // The user number doubles as an access point number here, merely to pick a region.
  r.set_domain(Chance(rng, 50) ? DataSet::UserDomain(user) : "." + DataSet::ApRegion(user));
  const TimeRange range = data.DashboardRange(rng);
  r.set_timestart(range.start);
  r.set_timeend(range.end);
  r.set_count(20);
  r.set_page(Chance(rng, 80) ? 1 : 2);  // pages count from 1
  r.set_orderby(kOrders[Uniform(rng, kOrders.size())]);
  r.set_ordertype(Chance(rng, 50) ? "DESC" : "ASC");
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveRadiusUserAccountsTimeStatistics, std::move(r));
}

// Shared by the two today calls, so both send the same mix of requests. It sets no time range.
SsidDomain TodayRequest(const DataSet& data, Rng& rng) {
  SsidDomain r;
  if (Chance(rng, 40)) r.set_ssid(DataSet::Ssid(DataSet::SsidType(rng), rng));
  const int ap = data.AccessPoint(rng);
  // The second form puts two cities in one field, separated by a space. Adding 5 keeps the region
  // and moves on to another city.
  r.set_domain(Chance(rng, 50) ? DataSet::ApRegion(ap) : DataSet::ApCity(ap) + " " + DataSet::ApCity(ap + 5));
  return r;
}

std::unique_ptr<Call> TodayUsers(const DataSet& data, Rng& rng, int) {
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveTodayUsersCount, TodayRequest(data, rng));
}

std::unique_ptr<Call> TodayTraffic(const DataSet& data, Rng& rng, int) {
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveTodayTraffic, TodayRequest(data, rng));
}

std::unique_ptr<Call> Account(const DataSet& data, Rng& rng, int) {
  UserDomain r;
  // One draw serves both fields, so the name and the domain belong to the same user.
  const int user = data.User(rng);
  r.set_username(DataSet::UserName(user));
  r.set_domain(DataSet::UserDomain(user));
  const TimeRange range = data.DashboardRange(rng);
  r.set_timestart(range.start);
  r.set_timeend(range.end);
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveRadiusUserAccountTimeStatistics, std::move(r));
}

std::unique_ptr<Call> TopUsers(const DataSet& data, Rng& rng, int) {
  static constexpr std::array<const char*, 6> kKeys = {"octets_total", "octets_in", "octets_out",
                                                       "octets_total_avg", "octets_in_avg", "octets_out_avg"};
  DomainWithCategory r;
  const int user = data.User(rng);
  // As in AccountList, the user number also picks the region.
  r.set_domain(Chance(rng, 50) ? "." + DataSet::ApRegion(user) : DataSet::UserDomain(user));
  const TimeRange range = data.DashboardRange(rng);
  r.set_timestart(range.start);
  r.set_timeend(range.end);
  r.set_count(10);
  r.set_offset(0);
  r.set_orderby(kKeys[Uniform(rng, kKeys.size())]);
  r.set_usercategory(DataSet::ClientType(DataSet::SsidType(rng)));
  return MakeCall(&Statistics::Stub::PrepareAsyncGetTopActiveUsers, std::move(r));
}

std::unique_ptr<Call> Sessions(const DataSet& data, Rng& rng, int) {
  UserSessionRequest r;
  const int user = data.User(rng);
  // A support desk looking up one user, or the latest sessions under an access-point domain.
  if (Chance(rng, 70)) {
    r.set_username(DataSet::UserName(user));
  } else {
    r.set_apdomain("." + DataSet::ApCity(data.AccessPoint(rng)));
  }
  // The range is in Unix seconds, but this message wants protobuf Timestamps, hence the
  // conversion.
  const TimeRange range = data.DashboardRange(rng);
  *r.mutable_starttime() = TimeUtil::SecondsToTimestamp(range.start);
  *r.mutable_endtime() = TimeUtil::SecondsToTimestamp(range.end);
  // The data set's category number is cast straight to the enum, so the two numberings have to
  // agree.
  r.set_ssidtype(static_cast<SSIDType>(DataSet::SsidType(rng)));
  r.set_count(20);
  r.set_ordertype(DESC);
  r.set_querytotal(true);
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveUserSessions, std::move(r));
}

std::unique_ptr<Call> SsidTypes(const DataSet& data, Rng& rng, int) {
  DomainSsidTypeStatRequest r;
  r.set_apdomain(data.DashboardDomain(rng));
  const TimeRange range = data.DashboardRange(rng);
  *r.mutable_starttime() = TimeUtil::SecondsToTimestamp(range.start);
  *r.mutable_endtime() = TimeUtil::SecondsToTimestamp(range.end);
  return MakeCall(&Statistics::Stub::PrepareAsyncRetrieveDomainSsidTypeStatistic, std::move(r));
}

// Takes nothing from the data set or the Rng: the request is the empty message.
std::unique_ptr<Call> Version(const DataSet&, Rng&, int) {
  return MakeCall(&Statistics::Stub::PrepareAsyncGetVersion, google::protobuf::Empty());
}

}  // namespace

// The table is built on the first call, which C++ makes thread-safe, and lives until the program
// ends, so references and indexes into it stay good. The weights add up to 100 and can be read as
// percentages; changing one shifts the share of the others too.
const std::vector<Method>& Methods() {
  // Dashboards poll their values, diagrams and today counters far more often than anyone opens
  // a report or looks up a user.
  static const std::vector<Method> methods = {
      {"GetRadiusCountValue", 15, CountValue},
      {"GetRadiusKeyValueDiagram", 15, KeyValueDiagram},
      {"RetrieveTimeStatistic", 10, TimeStatistic},
      {"RetrieveAPDomainTimeStatistics", 4, ApDomainTree},
      {"RetrieveApTimeStatistics", 4, AccessPoints},
      {"RetrieveGuestStatistics", 5, Guests},
      {"RetrieveRadiusSSIDGroupStatistics", 4, SsidGroups},
      {"RetrieveRadiusUserAccountsTimeStatistics", 4, AccountList},
      {"RetrieveTodayUsersCount", 8, TodayUsers},
      {"RetrieveTodayTraffic", 8, TodayTraffic},
      {"RetrieveRadiusUserAccountTimeStatistics", 6, Account},
      {"GetTopActiveUsers", 5, TopUsers},
      {"RetrieveUserSessions", 6, Sessions},
      {"RetrieveDomainSsidTypeStatistic", 4, SsidTypes},
      {"GetVersion", 2, Version},
  };
  return methods;
}

// Matches the whole name, case included. The result is a position in Methods(), so it follows the
// order of that table.
std::optional<size_t> FindMethod(std::string_view name) {
  const std::vector<Method>& methods = Methods();
  for (size_t i = 0; i < methods.size(); ++i) {
    if (methods[i].name == name) return i;
  }
  return std::nullopt;
}

}  // namespace load
