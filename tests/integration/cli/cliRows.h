// The rows the command-line tests count: two sessions of today in the private ClickHouse
// database and one registration in the MariaDB one, both made by the daemon harness.
// Call once per database pair, before the calls.
#pragma once

#include "absl/status/status.h"
#include "fixtures/support/clickHouseFixture.h"
#include "fixtures/support/mySqlFixture.h"

namespace clitest {

absl::Status FillCliRows(fixtures::ClickHouseFixture& ch, fixtures::MySqlFixture& mysql);

}  // namespace clitest
