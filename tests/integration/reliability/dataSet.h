// A small set of sessions and registrations that every method of the service finds something
// in: named and guest sessions in a four-day window and today, and the registrations of the
// named users, so that the user-return figures read both databases.
#pragma once

#include <cstdint>

#include "absl/status/status.h"
#include "fixtures/support/clickHouseFixture.h"
#include "fixtures/support/mySqlFixture.h"

namespace reliability {

constexpr int64_t kT = 1709546400;  // 2024-03-04 10:00 UTC
constexpr int64_t kStart = kT - 2 * 86400;
constexpr int64_t kEnd = kT + 2 * 86400;

absl::Status FillDataSet(fixtures::ClickHouseFixture& ch, fixtures::MySqlFixture& mysql);

}  // namespace reliability
