#include "cliRows.h"

namespace clitest {
namespace {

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

constexpr char kRadstatRows[] = R"(
INSERT INTO radstat (username, userdomain, create_date, user_update_date, apdomain,
  nasipaddress, ssidtype, category, auth_type, dev_type, dev_os, dev_browser, dev_vendor,
  portal_lang)
VALUES ('alice', 'ten.ytic', CURDATE(), NOW(), 'ten.ytic.llam', '192.168.0.1', 1, 'enterprise',
  '1', 'mobile', 'Android', 'Chrome', 'Samsung', 'en')
)";

}  // namespace

absl::Status FillCliRows(fixtures::ClickHouseFixture& ch, fixtures::MySqlFixture& mysql) {
  if (absl::Status s = ch.pool().Query(kRadacctRows).status(); !s.ok()) return s;
  return mysql.pool()->Query(kRadstatRows, {}).status();
}

}  // namespace clitest
