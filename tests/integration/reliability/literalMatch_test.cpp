// Fields whose value is matched literally, against rows that hold the same hostile texts: a
// request with a text finds the row that holds it, and only that row. Fields that are LIKE
// patterns by design take part with the texts that hold none of their wildcards.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_replace.h"
#include "gtest/gtest.h"
#include "reliability/hostile.h"
#include "text/unicodeText.h"

namespace reliability {
namespace {

struct LiteralField {
  std::string name;
  // Characters that make a text a pattern in this field by design: such texts are not literal here.
  std::string patternCharacters;
  // How many of the rows stored at `when` a request with `text` in the field finds.
  std::function<absl::StatusOr<int64_t>(Statistics::Stub&, const std::string& text, int64_t when)> count;
};

absl::StatusOr<int64_t> SessionsOf(Statistics::Stub& stub, const std::string& text, int64_t when, bool byMac) {
  UserSessionRequest r;
  (byMac ? r.mutable_mac() : r.mutable_username())->assign(text);
  r.mutable_starttime()->set_seconds(when);
  r.mutable_endtime()->set_seconds(when + 3600);
  r.set_count(100);
  r.set_querytotal(true);
  absl::StatusOr<UserSessionResponse> resp = Ask(stub, &Statistics::Stub::RetrieveUserSessions, r);
  if (!resp.ok()) return resp.status();
  for (const UserSessionItem& item : resp->items()) {
    // The stored bytes come back as they are; user names are stored in lower case.
    if ((byMac ? item.usermac() : item.username()) != (byMac ? text : text::LowerCase(text))) {
      return absl::DataLossError("another session came back");
    }
  }
  return resp->total();
}

absl::StatusOr<int64_t> AccountSessions(Statistics::Stub& stub, const std::string& username,
                                        const std::string& domain, int64_t when) {
  UserDomain r;
  r.set_username(username);
  r.set_domain(domain);
  r.set_timestart(when);
  r.set_timeend(when + 3600);
  absl::StatusOr<AccountStatisticResponse> resp =
      Ask(stub, &Statistics::Stub::RetrieveRadiusUserAccountTimeStatistics, r);
  if (!resp.ok()) return resp.status();
  return resp->stat().sessioncount();
}

absl::StatusOr<int64_t> DevicesUnder(Statistics::Stub& stub, const std::string& apDomain, int64_t when) {
  DomainSsidTypeStatRequest r;
  r.set_apdomain(apDomain);
  r.mutable_starttime()->set_seconds(when);
  r.mutable_endtime()->set_seconds(when + 3600);
  absl::StatusOr<DomainSsidTypeStatResponse> resp = Ask(stub, &Statistics::Stub::RetrieveDomainSsidTypeStatistic, r);
  if (!resp.ok()) return resp.status();
  int64_t devices = 0;
  for (const DomainSsidTypeStatItem& i : resp->items()) devices += i.unicmac();
  return devices;
}

const std::vector<LiteralField>& LiteralFields() {
  static const std::vector<LiteralField> fields = {
      {"RetrieveUserSessions.username", "",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) { return SessionsOf(stub, t, when, false); }},
      {"RetrieveUserSessions.mac", "",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) { return SessionsOf(stub, t, when, true); }},
      {"RetrieveRadiusUserAccountTimeStatistics.username", "",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) {
         return AccountSessions(stub, t, "lit.example", when);
       }},
      {"RetrieveRadiusUserAccountTimeStatistics.domain", "",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) {
         return AccountSessions(stub, "", t + ".example", when);
       }},
      {"RetrieveGuestStatistics.ssid", "",
       [](Statistics::Stub& stub, const std::string& t, int64_t) -> absl::StatusOr<int64_t> {
         Ssid r;
         r.set_ssid(t);
         absl::StatusOr<GuestStatisticResponse> resp = Ask(stub, &Statistics::Stub::RetrieveGuestStatistics, r);
         if (!resp.ok()) return resp.status();
         return resp->sessions();
       }},
      {"RetrieveApTimeStatistics.domain and ssid", "",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) -> absl::StatusOr<int64_t> {
         DomainTimeSsid r;
         r.set_domain(t + ".ap");
         r.set_timestart(when);
         r.set_timeend(when + 3600);
         r.mutable_ssid()->set_name(t);
         r.mutable_ssid()->set_domain(t + ".example");
         absl::StatusOr<ApStatisticsResponse> resp = Ask(stub, &Statistics::Stub::RetrieveApTimeStatistics, r);
         if (!resp.ok()) return resp.status();
         int64_t sessions = 0;
         for (const ApStatsEntry& e : resp->stats()) sessions += e.stats().connections();
         return sessions;
       }},
      {"RetrieveDomainSsidTypeStatistic.apDomain", "",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) { return DevicesUnder(stub, t + ".ap", when); }},
      {"RetrieveDomainSsidTypeStatistic.apDomain with sub-domains", "",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) {
         return DevicesUnder(stub, "." + t + ".ap", when);
       }},
      {"RetrieveAPDomainTimeStatistics.domains with sub-domains", "",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) -> absl::StatusOr<int64_t> {
         DomainTreeWithSsid r;
         r.mutable_domains()->set_domain(t + ".ap");
         r.set_isnested(true);
         r.set_timestart(when);
         r.set_timeend(when + 3600);
         absl::StatusOr<ApDomainStatisticResponse> resp =
             Ask(stub, &Statistics::Stub::RetrieveAPDomainTimeStatistics, r);
         if (!resp.ok()) return resp.status();
         if (resp->statistic_size() != 1) return absl::DataLossError("not one root");
         return resp->statistic(0).connections();
       }},
      // A leading "." with neither "?" nor "%" asks for the name and its sub-domains; otherwise
      // the value is a pattern.
      {"RetrieveRadiusSSIDGroupStatistics.domain with sub-domains", "?%",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) -> absl::StatusOr<int64_t> {
         DomainTime r;
         r.set_domain("." + t + ".example");
         r.set_timestart(when);
         r.set_timeend(when + 3600);
         r.set_count(10);
         absl::StatusOr<SsidStatisticResponse> resp =
             Ask(stub, &Statistics::Stub::RetrieveRadiusSSIDGroupStatistics, r);
         if (!resp.ok()) return resp.status();
         // The summary row: groups of a blank SSID are left out of the list, not of the summary.
         if (resp->item().empty() || !resp->item().rbegin()->summary()) return absl::DataLossError("no summary");
         return resp->item().rbegin()->connectionscount();
       }},
      {"RetrieveRadiusUserAccountsTimeStatistics.username", "%_\\",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) -> absl::StatusOr<int64_t> {
         UserDomainTimePage r;
         r.set_username(t);
         r.set_domain("lit.example");
         r.set_timestart(when);
         r.set_timeend(when + 3600);
         r.set_count(10);
         r.set_page(1);
         absl::StatusOr<AccountStatisticsResponse> resp =
             Ask(stub, &Statistics::Stub::RetrieveRadiusUserAccountsTimeStatistics, r);
         if (!resp.ok()) return resp.status();
         return resp->totalcount();
       }},
      {"RetrieveTimeStatistic.params[filter_user]", "%_\\",
       [](Statistics::Stub& stub, const std::string& t, int64_t when) -> absl::StatusOr<int64_t> {
         FunctionParam r;
         r.set_function(FunctionParam::USER_RADIUS_STAT);
         for (const auto& [name, value] : {std::pair<std::string, std::string>{"from", std::to_string(when - 3600)},
                                           {"to", std::to_string(when + 3600)},
                                           {"step", "7200"},
                                           {"filter_user", t}}) {
           Parameter* p = r.add_params();
           p->set_name(name);
           p->set_value(value);
         }
         absl::StatusOr<StatisticResponse> resp = Ask(stub, &Statistics::Stub::RetrieveTimeStatistic, r);
         if (!resp.ok()) return resp.status();
         double sessions = 0;
         for (const StatisticItemArray& point : resp->array()) {
           for (const ItemGraphSingle& item : point.item()) sessions += item.value();
         }
         return static_cast<int64_t>(sessions);
       }},
  };
  return fields;
}

// The corpus texts that a request can carry and a row can hold, as values of ordinary size.
std::vector<Hostile> LiteralTexts() {
  std::vector<Hostile> texts;
  for (const Hostile& h : Corpus()) {
    if (h.name != "invalid UTF-8" && h.name != "1 MiB") texts.push_back(h);
  }
  return texts;
}

// Per text, a named session whose user name and device MAC are the text, and a guest session
// whose SSID is the text and whose user and access-point domains hold it, both at the start of
// today (the guest figures count only today). Each text also has decoys (a suffix; its
// wildcards made plain letters), so that a value matched as a pattern finds more than its row.
class HostileText : public HostileDaemon, public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartDaemon("hostile_text"));
    absl::StatusOr<int64_t> today = d_->ch().ServerMidnight();
    ASSERT_TRUE(today.ok()) << today.status();
    today_ = *today;
    std::set<std::string> stored;
    for (const Hostile& h : LiteralTexts()) {
      stored.insert(h.text);
      stored.insert(h.text + "~");
      stored.insert(absl::StrReplaceAll(h.text, {{"%", "x"}, {"_", "x"}}));
    }
    std::vector<fixtures::AcctRow> rows;
    int guest = 0;
    for (const std::string& t : stored) {
      fixtures::AcctRow named;
      named.username = text::LowerCase(t);  // as radacct keeps user names
      named.callingstationid = t;
      named.domain = "lit.example";
      named.acctssid = "lit";
      named.acctapdomain = "lit.ap";
      named.acctstarttime = today_;
      fixtures::AcctRow anonymous = named;
      anonymous.username = "";
      anonymous.callingstationid = "guest-" + std::to_string(++guest);
      anonymous.acctssid = t;
      anonymous.domain = t + ".example";
      anonymous.acctapdomain = t + ".ap";
      rows.push_back(named);
      rows.push_back(anonymous);
    }
    ASSERT_TRUE(d_->ch().Insert(rows).ok());
  }
  void TearDown() override { ExpectStillServing(); }

  int64_t today_ = 0;
};

TEST_F(HostileText, ALiteralFieldFindsTheRowThatHoldsTheText) {
  for (const LiteralField& field : LiteralFields()) {
    for (const Hostile& h : LiteralTexts()) {
      if (h.text.find_first_of(field.patternCharacters) != std::string::npos) continue;
      absl::StatusOr<int64_t> found = field.count(*stub_, h.text, today_);
      EXPECT_EQ(found.value_or(-1), 1) << field.name << " = " << h.name << ": " << found.status();
    }
  }
}

}  // namespace
}  // namespace reliability
