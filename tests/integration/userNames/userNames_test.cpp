// User names in any script, end to end: the real daemon over private ClickHouse and MariaDB
// databases, one user per row of the table with its own user domain and access-point domain,
// asked in other spellings through every kind of method that takes or joins a user name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dao/acct/AcctDao.h"
#include "dao/mixed/MixedDao.h"
#include "fixtures/support/statisticsDaemon.h"
#include "grpcpp/grpcpp.h"
#include "gtest/gtest.h"

namespace {

using fixtures::AcctRow;
using fixtures::RadstatRow;

constexpr int64_t kDay = 86400;
constexpr int64_t kT0 = 1709251200;  // 2024-03-01 00:00 UTC
constexpr int64_t kFrom = kT0 - kDay;
constexpr int64_t kTo = kT0 + 20 * kDay;

struct Spelling {
  const char* what;
  std::string radacct;  // the user name of the user's two sessions, ten days apart
  std::string radstat;  // the user name of its registration; empty for none
  std::vector<std::string> asked;  // spellings that must find the sessions
  std::string pattern;             // an account-list pattern that must find the account
};

const std::vector<Spelling>& Spellings() {
  static const std::vector<Spelling> table = {
      {"Cyrillic, registered in capitals", "иван", "ИВАН", {"ИВАН", "Иван", "иван"}, "ИВ%"},
      {"Latin with an accent", "émile", "émile", {"ÉMILE", "Émile"}, "ÉMI%"},
      {"no-break space after the name, registered capitalised", "émile\u00A0", "Émile", {"ÉMILE\u00A0"},
       "ÉMILE%"},
      {"ASCII, registered capitalised with a trailing blank", "ivan", "Ivan ", {"IVAN", "Ivan"}, "IV%"},
      {"invalid UTF-8 after ASCII letters, not registered", "ivan\xFF", "", {}, ""},
  };
  return table;
}

std::string DomainOf(size_t row) { return "u" + std::to_string(row) + ".example"; }
std::string ApDomain(size_t row) { return "ap" + std::to_string(row) + ".city"; }

class UserNames : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = fixtures::StatisticsDaemon::Start("user_names", {.zone = "UTC"});
    ASSERT_TRUE(d.ok()) << d.status();
    d_ = *std::move(d);
    std::vector<AcctRow> sessions;
    std::vector<RadstatRow> registrations;
    for (size_t i = 0; i < Spellings().size(); ++i) {
      const Spelling& s = Spellings()[i];
      for (int64_t start : {kT0, kT0 + 10 * kDay}) {
        AcctRow r;
        r.username = s.radacct;
        r.domain = DomainOf(i);
        r.acctapdomain = ApDomain(i);
        r.acctstarttime = start;
        sessions.push_back(r);
      }
      if (s.radstat.empty()) continue;
      RadstatRow r;
      r.username = s.radstat;
      r.userdomain = DomainOf(i);
      r.create_date = kT0 - 5 * kDay;
      registrations.push_back(r);
    }
    ASSERT_TRUE(d_->ch().Insert(sessions).ok());
    ASSERT_TRUE(d_->mysql().Insert(registrations).ok());
  }

  template <class Request, class Response>
  Response Call(grpc::Status (Statistics::Stub::*method)(grpc::ClientContext*, const Request&, Response*),
                const Request& req, const std::string& what) {
    Response resp;
    grpc::ClientContext ctx;
    grpc::Status s = (d_->stub().*method)(&ctx, req, &resp);
    EXPECT_TRUE(s.ok()) << what << ": " << s.error_code() << " " << s.error_message();
    return resp;
  }

  // The sessions of one spelling: through one account, the sessions list and a series.
  void ExpectSessionsFound(size_t row, const std::string& asked) {
    const std::string what = std::string(Spellings()[row].what) + ", asked as " + asked;
    UserDomain one;
    one.set_username(asked);
    one.set_domain(DomainOf(row));
    one.set_timestart(kFrom);
    one.set_timeend(kTo);
    AccountStatisticResponse account = Call(&Statistics::Stub::RetrieveRadiusUserAccountTimeStatistics, one, what);
    EXPECT_EQ(account.stat().sessioncount(), 2) << what;
    EXPECT_EQ(account.stat().mac_size(), 1) << what;
    EXPECT_EQ(account.stat().username(), asked) << what;

    UserSessionRequest sessions;
    sessions.set_username(asked);
    sessions.mutable_starttime()->set_seconds(kFrom);
    sessions.mutable_endtime()->set_seconds(kTo);
    sessions.set_count(10);
    sessions.set_querytotal(true);
    UserSessionResponse list = Call(&Statistics::Stub::RetrieveUserSessions, sessions, what);
    EXPECT_EQ(list.total(), 2u) << what;
    ASSERT_EQ(list.items_size(), 2) << what;
    EXPECT_EQ(list.items(0).username(), Spellings()[row].radacct) << what;

    FunctionParam series;
    series.set_function(FunctionParam::USER_RADIUS_STAT);
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"from", std::to_string(kFrom)},
                                      {"to", std::to_string(kTo)},
                                      {"step", std::to_string(kDay)},
                                      {"filter_user", asked}}) {
      Parameter* p = series.add_params();
      p->set_name(name);
      p->set_value(value);
    }
    StatisticResponse points = Call(&Statistics::Stub::RetrieveTimeStatistic, series, what);
    double connections = 0;
    for (const StatisticItemArray& point : points.array()) {
      for (const ItemGraphSingle& item : point.item()) connections += item.value();
    }
    EXPECT_EQ(connections, 2) << what;
  }

  // The account list of one user domain with a pattern: the one account, in stored spelling.
  void ExpectListed(size_t row) {
    const Spelling& s = Spellings()[row];
    UserDomainTimePage page;
    page.set_username(s.pattern);
    page.set_domain(DomainOf(row));
    page.set_timestart(kFrom);
    page.set_timeend(kTo);
    page.set_count(10);
    page.set_page(1);
    AccountStatisticsResponse list = Call(&Statistics::Stub::RetrieveRadiusUserAccountsTimeStatistics, page, s.what);
    EXPECT_EQ(list.totalcount(), 1) << s.what;
    ASSERT_EQ(list.account_size(), 1) << s.what;
    EXPECT_EQ(list.account(0).username(), s.radacct) << s.what;
    EXPECT_EQ(list.account(0).sessioncount(), 2) << s.what;
  }

  // The user's returns under its access-point domain: both of its ten-day periods return when
  // its registration is found five days before, none when it is not.
  void ExpectReturns(size_t row) {
    const Spelling& s = Spellings()[row];
    const bool registered = !s.radstat.empty();
    Parameter period;
    period.set_name("return_period_s");
    period.set_value(std::to_string(kDay));

    ApDomainTimeActionValue value;
    value.set_apdomain(ApDomain(row));
    value.set_timestart(kFrom);
    value.set_timeend(kTo);
    value.set_action(ApDomainTimeActionValue::TOTAL_USER_RETURN);
    *value.add_params() = period;
    // Two period groups: both count for a registered user, all but the first for another.
    EXPECT_EQ(Call(&Statistics::Stub::GetRadiusCountValue, value, s.what).value(), registered ? 2 : 1) << s.what;

    ApDomainTimeActionDiagram diagram;
    diagram.set_apdomain(ApDomain(row));
    diagram.set_timestart(kFrom);
    diagram.set_timeend(kTo);
    diagram.set_action(ApDomainTimeActionDiagram::TOP_TOTAL_USER_RETURN_BY_APDOMAIN);
    *diagram.add_params() = period;
    GraphResponse graph = Call(&Statistics::Stub::GetRadiusKeyValueDiagram, diagram, s.what);
    if (!registered) {
      EXPECT_EQ(graph.item_size(), 0) << s.what;
      return;
    }
    ASSERT_EQ(graph.item_size(), 1) << s.what;
    EXPECT_EQ(graph.item(0).name(), ApDomain(row)) << s.what;
    EXPECT_EQ(graph.item(0).value(), 2) << s.what;
  }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
};

TEST_F(UserNames, EverySpellingFindsItsUser) {
  for (size_t row = 0; row < Spellings().size(); ++row) {
    for (const std::string& asked : Spellings()[row].asked) ExpectSessionsFound(row, asked);
    if (!Spellings()[row].pattern.empty()) ExpectListed(row);
    ExpectReturns(row);
  }
}

// Text fields of a request are UTF-8 by the schema, but the data-access layer takes names from
// anywhere: bytes that are not UTF-8 are kept, and the letters around them lowered.
TEST_F(UserNames, BytesThatAreNotUtf8AreKept) {
  dao::AcctDao acct{d_->ch().sharedPool()};
  NameDomain account;
  account.set_name("IVAN\xFF");
  account.set_domain(DomainOf(4));
  absl::StatusOr<dao::AccountStat> one = acct.GetRadiusUserAccountStatistics(kFrom, kTo, account);
  ASSERT_TRUE(one.ok()) << one.status();
  EXPECT_EQ(one->sessionCount, 2);
  absl::StatusOr<dao::UserSessions> sessions =
      acct.RetrieveUserSessions("IVAN\xFF", "", "", "ASC", kFrom, kTo, models::kHotspot, 10, 0, true);
  ASSERT_TRUE(sessions.ok()) << sessions.status();
  EXPECT_EQ(sessions->total, 2u);
  // A stray byte is not a blank: "ivan" is another user. (A LIKE pattern holding such a byte is
  // refused by ClickHouse, which compiles it as a UTF-8 regular expression.)
  NameDomain plain = account;
  plain.set_name("IVAN");
  absl::StatusOr<dao::AccountStat> other = acct.GetRadiusUserAccountStatistics(kFrom, kTo, plain);
  ASSERT_TRUE(other.ok()) << other.status();
  EXPECT_EQ(other->sessionCount, 0);
}

}  // namespace
