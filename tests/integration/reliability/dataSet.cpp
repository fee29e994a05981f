/*
 * Writes ten session rows to ClickHouse and then four registrations of the same users to MySQL,
 * returning the status of the first step that fails.
 */
#include "reliability/dataSet.h"

#include <string>
#include <vector>

namespace reliability {

absl::Status FillDataSet(fixtures::ClickHouseFixture& ch, fixtures::MySqlFixture& mysql) {
  absl::StatusOr<int64_t> midnight = ch.ServerMidnight();
  if (!midnight.ok()) return midnight.status();
  std::vector<fixtures::AcctRow> sessions;
  for (int i = 0; i < 8; ++i) {
    fixtures::AcctRow r;
    r.username = "u" + std::to_string(i % 4);
    r.callingstationid = "02:00:00:00:00:0" + std::to_string(i % 4);
    // Starts are nine hours apart: i = 7 gives kStart + 64 h, still inside the 96 hours up to
    // kEnd.
    r.acctstarttime = kStart + 3600 + i * 9 * 3600;
    r.acctsessiontime = 600 + 60 * i;
    r.acctinputoctets = 1000 + i;
    r.acctoutputoctets = 5000 + i;
    r.nasipaddress = "10.0.0.1";
    r.acctapdomain = "lobby.ap.city";
    sessions.push_back(r);
  }
  fixtures::AcctRow guest = sessions[0];
  guest.username = "";
  sessions.push_back(guest);
  fixtures::AcctRow today = sessions[1];
  today.acctstarttime = *midnight;
  sessions.push_back(today);
  if (absl::Status s = ch.Insert(sessions); !s.ok()) return s;

  std::vector<fixtures::RadstatRow> registrations;
  for (int i = 0; i < 4; ++i) {
    fixtures::RadstatRow r;
    r.username = "u" + std::to_string(i);
    // u0 and u1 register ten days before the window opens, u2 and u3 in its middle, so the window
    // has both earlier and new registrations.
    r.create_date = i < 2 ? kStart - 10 * 86400 : kT;
    r.apdomain = "lobby.ap.city";
    r.nasipaddress = "10.0.0.1";
    r.auth_type = "1";
    r.dev_type = "mobile";
    registrations.push_back(r);
  }
  return mysql.Insert(registrations);
}

}  // namespace reliability
