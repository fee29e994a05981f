/*
 * Fills a uniquely named database in ClickHouse and another of the same name in MariaDB by piping
 * SQL into the servers' command-line clients. The constructor creates each database, loads its
 * table definition and inserts rows, and records the first failure in error_; the destructor drops
 * both.
 */
#include "fixtureDatabases.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "absl/strings/str_cat.h"
#include "support/testEnv.h"

namespace clitest {
namespace {

// A file that cannot be read gives empty text. The table is then never created, so the INSERT that
// follows it fails and the failure shows up in error_.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `client` with `sql` on its standard input; false when the client fails. The SQL goes
// through a file, not the command line, so no shell quoting touches it.
bool RunSql(const std::string& client, const std::string& sql) {
  std::string path = testsupport::UniqueName("/tmp/zarvel_cli_sql") + ".sql";
  std::ofstream(path) << sql;
  // Only standard output is discarded, so a client's error message still appears in the test log.
  int rc = std::system(absl::StrCat(client, " < ", path, " > /dev/null").c_str());
  std::remove(path.c_str());
  return rc == 0;
}

// Two sessions of today (one of a registered user on an enterprise SSID with more than 2^32
// octets each way, one of a guest) and one registration. Domains are stored reversed.
constexpr char kRadacctRows[] = R"(
INSERT INTO radacct (acctsessionid, username, domain, acctssid, ssidtype, acctstarttime,
  acctstoptime, acctsessiontime, acctinputoctets, acctoutputoctets, outputpacketlost,
  inputpacketsdrop, outputpacketsdrop, inputbytesdrop, outputbytesdrop, callingstationid,
  calledstationid, framedipaddress, nasipaddress, acctapid, acctapdomain)
SELECT 'cli-1', 'alice', 'ten.ytic', 'Corp', 1, toStartOfDay(now()), now(),
  toUInt64(now()) - toUInt64(toStartOfDay(now())), 5000000000, 7000000000, 3, 0, 0, 0, 0,
  '02:00:00:00:00:01', '00-1A-2B-3C-00-00:Corp', '10.0.0.1', '192.168.0.1', 'ap-0-0',
  'ten.ytic.llam'
UNION ALL
SELECT 'cli-2', '', '', 'Guest-WiFi', 0, toStartOfDay(now()), now(), 60, 1000, 2000, 0, 0, 0,
  0, 0, '06:00:00:00:00:02', '00-1A-2B-3C-00-01:Guest-WiFi', '10.0.0.2', '192.168.0.1', NULL,
  'ten.ytic.efac'
)";

// The same alice as in the ClickHouse rows. 'ten.ytic' is city.net reversed, the domain the tests
// ask for.
constexpr char kRadstatRows[] = R"(
INSERT INTO radstat (username, userdomain, create_date, user_update_date, apdomain,
  nasipaddress, ssidtype, category, auth_type, dev_type, dev_os, dev_browser, dev_vendor,
  portal_lang)
VALUES ('alice', 'ten.ytic', CURDATE(), NOW(), 'ten.ytic.llam', '192.168.0.1', 1, 'enterprise',
  '1', 'mobile', 'Android', 'Chrome', 'Samsung', 'en');
)";

}  // namespace

FixtureDatabases::FixtureDatabases() : name_(testsupport::UniqueName("zarvel_cli")) {
  std::string fixtures = testsupport::SourceDir() + "/tests/fixtures/";
  // Each call is a new client session, so the second script has to select the database again with
  // USE. The || skips it when the database could not be created.
  if (!ClickHouse(absl::StrCat("CREATE DATABASE ", name_)) ||
      !ClickHouse(absl::StrCat("USE ", name_, ";\n", ReadFile(fixtures + "clickhouse/radacct.sql"),
                               ";\n", kRadacctRows))) {
    error_ = absl::StrCat("ClickHouse on port ", testsupport::ClickHousePort(),
                          " did not take the fixture (is it running?)");
    return;
  }
  if (!MariaDb(absl::StrCat("CREATE DATABASE ", name_, ";\nUSE ", name_, ";\n",
                            ReadFile(fixtures + "mysql/radstat.sql"), ";\n", kRadstatRows))) {
    error_ = absl::StrCat("MariaDB on port ", testsupport::MySqlPort(),
                          " did not take the fixture (is it running?)");
  }
}

FixtureDatabases::~FixtureDatabases() {
  (void)ClickHouse(absl::StrCat("DROP DATABASE IF EXISTS ", name_));
  (void)MariaDb(absl::StrCat("DROP DATABASE IF EXISTS ", name_));
}

// --multiquery lets one input hold several statements separated by semicolons.
bool FixtureDatabases::ClickHouse(const std::string& sql) {
  return RunSql(absl::StrCat("clickhouse-client --host ", testsupport::DatabaseHost(), " --port ",
                             testsupport::ClickHousePort(), " --user javauser --multiquery"),
                sql);
}

// --no-defaults keeps option files on the machine from changing the connection and has to be the
// first option. --protocol=TCP makes the client use the given port even when the host is
// localhost, where it would otherwise pick the socket file.
bool FixtureDatabases::MariaDb(const std::string& sql) {
  return RunSql(absl::StrCat("mariadb --no-defaults --protocol=TCP --host ",
                             testsupport::DatabaseHost(), " --port ", testsupport::MySqlPort(),
                             " --user javauser"),
                sql);
}

}  // namespace clitest
