#include "db/mysql/serverVersion.h"

#include <string>

#include "gtest/gtest.h"

namespace db::mysql {
namespace {

TEST(SupportsJsonTable, FromTheVersionText) {
  struct Case {
    std::string version;
    bool want;
  };
  const Case cases[] = {
      // MariaDB: JSON_TABLE from 10.6.0 (window functions came with 10.2).
      {"10.11.6-MariaDB-0+deb12u1", true},
      {"10.6.0-MariaDB", true},
      {"10.5.23-MariaDB-0+deb11u1", false},
      {"10.2.44-MariaDB", false},
      {"11.4.2-MariaDB-ubu2404", true},
      {"5.5.5-10.11.6-MariaDB-0+deb12u1", true},  // what 10.x servers send to old clients
      {"5.5.5-10.3.39-MariaDB-0+deb10u1", false},
      {"5.5.68-MariaDB", false},
      {"10.10.2-mariadb", true},
      // MySQL: JSON_TABLE from 8.0.4 (window functions came with 8.0.2).
      {"8.0.36", true},
      {"8.0.4-rc-log", true},
      {"8.0.3-rc-log", false},
      {"8.0.0-dmr", false},
      {"5.7.44-log", false},
      {"5.6.51", false},
      {"9.1.0", true},
      {"10.0.0", true},  // a MySQL 10 would be past 8.0.4
      {"8.4.0-ubuntu", true},
      // Not a version: the form every server runs.
      {"", false},
      {"MariaDB", false},
      {"8.0", false},
      {"8..4", false},
      {"v8.0.36", false},
      {"5.5.5-MariaDB", false},
      {"99999999999.0.0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SupportsJsonTable(c.version), c.want) << '"' << c.version << '"';
}

}  // namespace
}  // namespace db::mysql
