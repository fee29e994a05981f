// A private database in the local ClickHouse and one in the local MariaDB
// (fixtures::ClickHouseFixture, fixtures::MySqlFixture), with the service's tables and a few
// rows of today, so that the daemon has something to count; dropped on destruction. Not
// thread-safe.
#pragma once

#include <memory>
#include <string>

#include "fixtures/support/clickHouseFixture.h"
#include "fixtures/support/mySqlFixture.h"

namespace clitest {

class FixtureDatabases {
 public:
  FixtureDatabases();
  FixtureDatabases(const FixtureDatabases&) = delete;
  FixtureDatabases& operator=(const FixtureDatabases&) = delete;

  // Empty when both databases are ready; otherwise what failed.
  const std::string& error() const { return error_; }
  // The names of the databases; with error() empty only.
  const std::string& clickHouseName() const { return ch_->database(); }
  const std::string& mySqlName() const { return mysql_->database(); }

 private:
  std::unique_ptr<fixtures::ClickHouseFixture> ch_;
  std::unique_ptr<fixtures::MySqlFixture> mysql_;
  std::string error_;
};

}  // namespace clitest
