// Application: the start-up object. It reads the configuration, configures logging, opens and
// checks both database pools, builds the Server and serves. One exists for the life of the
// process; it owns the two pools, which the data-access objects share.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "absl/status/statusor.h"
#include "app/operability.h"
#include "configuration/applicationConfiguration.h"
#include "db/clickhouse/pool.h"
#include "db/mysql/pool.h"
#include "server/zarvelService.h"

namespace app {

class Application {
 public:
  // Start-up up to serving, in this order: configuration, logging, ClickHouse, MySQL, Server.
  // An error means start-up must stop; its text is what the operator should see.
  absl::StatusOr<configuration::ApplicationConfiguration> InitApp(const std::string& configFilePath,
                                                   const std::string& version);

  // Serves until serving fails; returns that error.
  absl::Status Run();

  std::shared_ptr<const server::Server> Server;
  std::shared_ptr<db::clickhouse::Pool> ClickHouseDB;
  std::shared_ptr<db::mysql::Pool> MySQLDB;
  // The turns of the heavy calls; null unless MaxConcurrentHeavyCalls is set.
  std::shared_ptr<db::Admission> HeavyCalls;
  int32_t HTTPPort = 0;
  int32_t GRPCPort = 0;
  std::string Version;

 private:
  absl::Status connectToClickHouse(const configuration::ApplicationConfiguration& conf);
  absl::Status connectToMySQL(const configuration::ApplicationConfiguration& conf);
  // Sets the admission limits the configuration asks for on the pools and HeavyCalls.
  void limitConcurrency(const configuration::ApplicationConfiguration& conf);

  const std::chrono::system_clock::time_point started_ = std::chrono::system_clock::now();
  // The operator's extras; none unless a switch is on.
  std::unique_ptr<Operability> operability_;
};

// Chooses the log outputs from the environment and the GELF switch, and configures logging.
absl::Status configureLogging(const configuration::ApplicationConfiguration& conf, const configuration::LoggerConfiguration& loggerConfig);

}  // namespace app
