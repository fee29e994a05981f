// The dashboard page served by the real daemon: its files with their media types and the
// headers that keep it from running anything but its own scripts, and the page itself in
// headless Chromium over databases with rows worth drawing (browser/dashboard.test.mjs says
// what the browser checks). Screenshots of every panel land in the build tree.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "absl/strings/str_cat.h"
#include "fixtures/support/statisticsDaemon.h"
#include "gtest/gtest.h"
#include "httplib.h"

namespace operability {
namespace {

// A name that is markup: the page must show it as these characters and run nothing.
constexpr char kMarkupName[] = "<img src=x onerror=window.__pwned=1>";

class DashboardPage : public ::testing::Test {
 protected:
  void SetUp() override {
    auto daemon = fixtures::StatisticsDaemon::Start(
        "dashboard_page", {.relays = true, .switches = fixtures::Switches{.httpGateway = true, .dashboard = true}});
    ASSERT_TRUE(daemon.ok()) << daemon.status();
    d_ = *std::move(daemon);
  }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
};

TEST_F(DashboardPage, FilesComeWithTheirTypesAndAStrictPolicy) {
  httplib::Client client("127.0.0.1", d_->httpPort());
  struct Case {
    const char* path;
    const char* type;
    const char* startsWith;
  };
  const Case cases[] = {
      {"/", "text/html; charset=utf-8", "<!DOCTYPE html>"},
      {"/dashboard/app.js", "text/javascript; charset=utf-8", "//"},
      {"/dashboard/lib/charts.js", "text/javascript; charset=utf-8", "//"},
      {"/dashboard/dashboard.css", "text/css; charset=utf-8", "/*"},
  };
  for (const Case& c : cases) {
    httplib::Result got = client.Get(c.path);
    ASSERT_TRUE(got) << c.path;
    EXPECT_EQ(got->status, 200) << c.path;
    EXPECT_EQ(got->get_header_value("Content-Type"), c.type) << c.path;
    EXPECT_EQ(got->body.rfind(c.startsWith, 0), 0u) << c.path;
    EXPECT_EQ(got->get_header_value("X-Content-Type-Options"), "nosniff") << c.path;
    const std::string policy = got->get_header_value("Content-Security-Policy");
    EXPECT_EQ(policy.rfind("default-src 'self'; script-src 'self'; style-src 'self';", 0), 0u) << policy;
    EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
  }
  // Outside its files the page answers what the gateway answers for any unknown path.
  for (const char* path : {"/dashboard/", "/dashboard/missing.js", "/dashboard/index.html", "/index.html",
                           "/dashboard/../dashboard/app.js"}) {
    httplib::Result got = client.Get(path);
    ASSERT_TRUE(got) << path;
    EXPECT_EQ(got->status, 404) << path;
    EXPECT_EQ(got->body, "{\"code\":5,\"message\":\"Not Found\"}") << path;
  }
  // The page only reads: POST / is no method.
  EXPECT_EQ(d_->Post("/", "{}").status, 404);
  EXPECT_EQ(d_->Get("/getVersion").status, 200);
}

// Rows over the last week, today's among them, with traffic beyond 2^53, names that are markup,
// guests, several AP domains, SSIDs and SSID types; registrations by device type.
void FillDatabases(fixtures::StatisticsDaemon& d) {
  const int64_t now = std::time(nullptr);
  absl::StatusOr<int64_t> midnight = d.ch().ServerMidnight();
  ASSERT_TRUE(midnight.ok()) << midnight.status();
  const int64_t today = *midnight + (now - *midnight) / 2;  // after midnight, before now

  std::vector<fixtures::AcctRow> rows;
  const char* users[] = {"ann", "bob", "carol", "dave", "erin", "frank"};
  const char* apDomains[] = {"lobby.hotel.city.net", "pool.hotel.city.net", "gate1.airport.city.net",
                             "gate2.airport.city.net"};
  const char* ssids[] = {"Guest-WiFi", "Hotel-Free", "Airport"};
  for (int i = 0; i < 48; ++i) {
    fixtures::AcctRow r;
    r.username = users[i % 6];
    r.domain = i % 4 == 0 ? "staff.city.net" : "city.net";
    r.acctssid = ssids[i % 3];
    r.acctstarttime = now - 7 * 86400 + 3600 + i * 12600;  // every 3.5 hours over the week
    r.acctsessiontime = 300 + (i * 733) % 5400;
    r.acctinputoctets = 1'000'000ull * (1 + (i * 37) % 90);
    r.acctoutputoctets = 20'000'000ull * (1 + (i * 53) % 70);
    r.outputpacketlost = i % 5;
    r.callingstationid = absl::StrCat("02:00:00:00:00:", 10 + i % 9);
    r.framedipaddress = absl::StrCat("10.0.0.", 10 + i % 9);
    r.acctapdomain = apDomains[i % 4];
    r.acctapid = absl::StrCat("ap-", 1 + i % 4);
    r.nasipaddress = absl::StrCat("192.168.0.", 1 + i % 2);
    rows.push_back(r);
  }
  fixtures::AcctRow huge;  // one session of more than 2^53 octets
  huge.username = "ann";
  huge.domain = "city.net";
  huge.acctstarttime = today;
  huge.acctinputoctets = 9'007'199'254'740'993ull;
  huge.acctoutputoctets = 123'456'789;
  huge.acctapdomain = "lobby.hotel.city.net";
  rows.push_back(huge);
  fixtures::AcctRow markup = huge;
  markup.username = kMarkupName;
  markup.acctssid = kMarkupName;
  markup.acctstarttime = now - 86400;
  markup.acctinputoctets = 5'000'000'000'000;  // high in the ranked lists, so on their first page
  markup.acctoutputoctets = 7'000'000;
  markup.callingstationid = "02:00:00:00:00:99";
  rows.push_back(markup);
  // The copies of `huge` start a second apart: the sessions panel orders by start time only, and
  // rows that tie come back in any order (ClickHouse reads the week's two months as two parts).
  fixtures::AcctRow guest = huge;
  guest.acctstarttime = today + 1;
  guest.username = "";
  guest.acctinputoctets = 4'000'000;
  guest.acctoutputoctets = 6'000'000;
  guest.callingstationid = "02:00:00:00:00:77";
  rows.push_back(guest);
  fixtures::AcctRow enterprise = huge;
  enterprise.acctstarttime = today + 2;
  enterprise.username = "bob";
  enterprise.acctssid = "Corp";
  enterprise.ssidtype = 1;
  enterprise.acctinputoctets = 3'000'000;
  enterprise.acctapdomain = "pool.hotel.city.net";
  rows.push_back(enterprise);
  ASSERT_TRUE(d.ch().Insert(rows).ok());

  std::vector<fixtures::RadstatRow> registrations;
  const char* devices[] = {"phone", "laptop", "tablet", "phone", "phone", "laptop", "tv"};
  for (int i = 0; i < 14; ++i) {
    fixtures::RadstatRow r;
    r.username = absl::StrCat("user", i);
    r.create_date = now - 6 * 86400 + i * 36000;
    r.dev_type = devices[i % 7];
    r.dev_os = i % 2 ? "Android" : "iOS";
    r.auth_type = i % 3 ? "sms" : "voucher";
    registrations.push_back(r);
  }
  ASSERT_TRUE(d.mysql().Insert(registrations).ok());
}

TEST_F(DashboardPage, InHeadlessChromium) {
  const std::string driver = std::filesystem::path(ZARVEL_BROWSER_TEST).parent_path() / "node_modules/puppeteer-core";
  ASSERT_TRUE(std::filesystem::exists(driver)) << driver << " is missing: scripts/install-deps installs it";
  ASSERT_TRUE(std::filesystem::exists(ZARVEL_CHROMIUM)) << ZARVEL_CHROMIUM << " is missing: scripts/install-deps installs it";
  FillDatabases(*d_);
  if (HasFatalFailure()) return;
  ::setenv("ZARVEL_DASHBOARD_URL", absl::StrCat("http://127.0.0.1:", d_->httpPort(), "/").c_str(), 1);
  ::setenv("ZARVEL_SCREENSHOTS", ZARVEL_SCREENSHOTS, 1);
  ::setenv("ZARVEL_CHROMIUM", ZARVEL_CHROMIUM, 1);
  ::setenv("ZARVEL_MARKUP_NAME", kMarkupName, 1);
  const std::string command = absl::StrCat("'", ZARVEL_NODE, "' '", ZARVEL_BROWSER_TEST, "' 2>&1");
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string report;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) report.append(buffer, n);
  const int status = ::pclose(out);
  std::printf("%s", report.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
}

}  // namespace
}  // namespace operability
