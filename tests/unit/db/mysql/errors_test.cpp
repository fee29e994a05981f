#include "db/mysql/errors.h"

#include <string>

#include "gtest/gtest.h"

namespace db::mysql {
namespace {

TEST(MySqlError, KeepsTheTextAndCarriesTheNumber) {
  const std::string text = "Table 'radius.nope' doesn't exist";
  absl::Status error = MySqlError(1146, text);
  EXPECT_EQ(error.code(), absl::StatusCode::kUnknown);
  EXPECT_EQ(std::string(error.message()), text);
  EXPECT_EQ(ErrorNumber(error), 1146u);
  EXPECT_EQ(ErrorNumber(absl::UnknownError(text)), std::nullopt);
}

TEST(MySqlError, DecidesTheConnectionsFate) {
  struct Case {
    unsigned code;
    bool ends_connection;
    bool lost;
  };
  const Case cases[] = {
      {1064, false, false},  // syntax error
      {1146, false, false},  // no such table
      {1242, false, false},  // subquery returns more than one row
      {1045, false, false},  // access denied
      {2006, true, true},    // server has gone away
      {2013, true, true},    // lost connection during query
      {2055, true, true},    // lost connection, with system error
      {1927, true, true},    // connection was killed
      {1053, true, true},    // server shutdown in progress
      {2003, true, false},   // cannot connect
      {2027, true, false},   // malformed packet
      {2014, true, false},   // commands out of sync
      {5001, true, false},   // the connector's own range
      {0, true, false},      // a failure without a number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EndsConnection(c.code), c.ends_connection) << c.code;
    EXPECT_EQ(IsConnectionLost(c.code), c.lost) << c.code;
  }
}

}  // namespace
}  // namespace db::mysql
