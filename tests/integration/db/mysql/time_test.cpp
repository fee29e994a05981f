// DATETIME values bound as local wall-clock texts and read back as instants.
#include <string>

#include "gtest/gtest.h"
#include "mysqlTest.h"
#include "support/zoneScope.h"

namespace db::mysql::testing {
namespace {

using MySqlTime = MySqlTest;
using testsupport::ZoneScope;

TEST_F(MySqlTime, DateTimeReadsBackAsTheInstantBoundInTheLocalZone) {
  CreateRadstat();
  // 2021-03-10 10:00:00 UTC is 17:00 in Novosibirsk (UTC+7, no summer time).
  constexpr int64_t kInstant = 1615370400;
  const std::string local_text = "2021-03-10 17:00:00";
  Exec("insert into radstat (username, userdomain, create_date, user_update_date) "
       "values ('u', 'd', ?, ?)",
       {local_text, local_text});

  ZoneScope zone("Asia/Novosibirsk");
  absl::StatusOr<std::optional<Row>> row = pool_->QueryRow(
      "select create_date, date(create_date), min(create_date) from radstat "
      "where create_date between ? and ?",
      {local_text, local_text});
  ASSERT_TRUE(row.ok()) << row.status();
  ASSERT_TRUE(row->has_value());
  EXPECT_EQ(*(*row)->Text(0), local_text);
  EXPECT_EQ(*(*row)->Time(0), kInstant);
  EXPECT_EQ(*(*row)->Time(1), kInstant - 17 * 3600);  // local midnight
  EXPECT_EQ(*(*row)->Time(2), kInstant);

  // The same stored wall-clock time is another instant in another zone: the reading follows
  // the process's zone, not the server's.
  ZoneScope utc("UTC");
  absl::StatusOr<std::optional<Row>> again =
      pool_->QueryRow("select create_date from radstat", {});
  ASSERT_TRUE(again.ok()) << again.status();
  EXPECT_EQ(*(*again)->Time(0), kInstant + 7 * 3600);
}

}  // namespace
}  // namespace db::mysql::testing
