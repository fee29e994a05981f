// A private database in the local ClickHouse and one in the local MariaDB, with the service's
// tables from tests/fixtures and a few rows of today, so that the daemon has something to
// count. Made with the servers' own command-line clients; dropped on destruction.
#pragma once

#include <string>

namespace clitest {

class FixtureDatabases {
 public:
  FixtureDatabases();
  ~FixtureDatabases();
  FixtureDatabases(const FixtureDatabases&) = delete;
  FixtureDatabases& operator=(const FixtureDatabases&) = delete;

  // Empty when both databases are ready; otherwise what failed.
  const std::string& error() const { return error_; }
  // The name of both databases.
  const std::string& name() const { return name_; }

 private:
  bool ClickHouse(const std::string& sql);
  bool MariaDb(const std::string& sql);

  std::string name_;
  std::string error_;
};

}  // namespace clitest
