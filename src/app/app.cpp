/*
 * Builds the running application from its settings and then serves it. InitApp layers the
 * configuration from the environment and an optional file, sets up logging, opens both database
 * pools and hands them to the data access objects behind Server; Run then serves that object on
 * the gRPC port. The steps share state through the members: the pools, HeavyCalls, operability_
 * and Server are filled in that order, each from the ones before it. InitApp must therefore return
 * OK before Run is called.
 */
#include "app/app.h"

#include "absl/strings/str_cat.h"
#include "configure/configurator.h"
#include "configure/hocon.h"
#include "dao/entryDao/settingsDao.h"
#include "db/mysql/library.h"
#include "logging/configure.h"
#include "logging/logging.h"
#include "protocol/grpc/server.h"

namespace app {

// Returns the merged configuration, or the first error met. An error stops the start at that step,
// so members set by earlier steps keep their values while Server is not assigned.
absl::StatusOr<configuration::ApplicationConfiguration> Application::InitApp(const std::string& configFilePath,
                                                              const std::string& version) {
  // The connector's global state must be set up before any serving thread exists.
  if (absl::Status library = db::mysql::InitLibrary(); !library.ok()) return library;

  // The environment is read into structures of its own, with no document and no prefix, so that it
  // can be merged over the file's values as a separate layer further down.
  configuration::EnvironmentApplicationConfiguration envApp;
  configuration::EnvironmentLoggerConfiguration envLog;
  configure::ConfiguringByHandWithoutConfiguringFunctions(Describe(envApp), nullptr, "");
  configure::ConfiguringByHandWithoutConfiguringFunctions(Describe(envLog), nullptr, "");

  // A file that fails the check is simply not used: defaults and the environment still apply.
  std::optional<configure::HoconDocument> document;
  // Two failures are told apart here: a path that fails the check leaves `document` empty, while a
  // file that passes it but cannot be loaded ends the start with the load's error.
  if (configure::CheckConfigFile(configFilePath).ok()) {
    absl::StatusOr<configure::HoconDocument> loaded = configure::HoconDocument::LoadFile(configFilePath);
    if (!loaded.ok()) return loaded.status();
    document.emplace(*std::move(loaded));
  }
  // Points into `document`, which has to outlive both reads below; null means there is no file
  // layer.
  const configure::HoconDocument* file = document ? &*document : nullptr;

  configuration::ApplicationConfiguration appConf;
  configuration::LoggerConfiguration logConf;
  configure::ConfiguringByHandWithoutConfiguringFunctions(Describe(appConf), file, configuration::kApplicationPrefix);
  configure::ConfiguringByHandWithoutConfiguringFunctions(Describe(logConf), file, configuration::kLoggerPrefix);
  // Merging comes before the first use of either structure, so logging, the connections and the
  // returned value all work from the same settings.
  configuration::mergeAppConfig(appConf, envApp);
  configuration::mergeLoggerConfig(logConf, envLog);

  // Logging is configured before the databases are contacted, so that connection failures reach
  // the configured outputs.
  if (absl::Status logging = configureLogging(appConf, logConf); !logging.ok()) return logging;
  logging::Debug(absl::StrCat("Application configuration: ", DescribeMasked(appConf)));

  HTTPPort = appConf.HTTPPort;
  GRPCPort = appConf.GrpcPort;
  Version = version;

  if (absl::Status ch = connectToClickHouse(appConf); !ch.ok()) return ch;
  if (absl::Status my = connectToMySQL(appConf); !my.ok()) return my;
  // Has to follow both connections, since it dereferences the pools, and precede the code below,
  // which is passed the value HeavyCalls has at that moment.
  limitConcurrency(appConf);
  if (appConf.DashboardEnabled && !appConf.HTTPGatewayEnabled) {
    logging::Warning("DashboardEnabled is ignored: the dashboard page is served only with HTTPGatewayEnabled");
  }
  // With no extra switched on, operability_ stays null, and Run takes that as the sign to start
  // the plain server.
  if (OperabilitySettings extras = OperabilitySettings::From(appConf); extras.AnyOn()) {
    operability_ = std::make_unique<Operability>(extras, ClickHouseDB, MySQLDB, HeavyCalls, Version, started_);
  }

  Server = std::make_shared<const server::Server>(
      std::make_shared<const dao::AcctDao>(dao::AcctDao{ClickHouseDB, appConf.PerBucketSeries,
                                                        appConf.PerNodeApDomains, appConf.CallQueryParallelism}),
      std::make_shared<const dao::StatDao>(dao::StatDao{MySQLDB, appConf.PerBucketSeries, appConf.CallQueryParallelism}),
      std::make_shared<const dao::MixedDao>(dao::MixedDao{MySQLDB, ClickHouseDB, dao::RegistrationForm::kJoin,
                                                          appConf.PerBucketSeries, appConf.CallQueryParallelism}),
      Version, HeavyCalls);
  return appConf;
}

absl::Status Application::Run() {
  logging::Info("Running GRPC-server...");
  if (operability_) return operability_->Serve(Server, GRPCPort);
  return protocol::grpc::RunServer(Server, GRPCPort);
}

// The pool stays local until its ping succeeds, so ClickHouseDB is never set to one that failed to
// answer.
absl::Status Application::connectToClickHouse(const configuration::ApplicationConfiguration& conf) {
  dao::SettingsDao settings{"clickhouse", conf.ClickHouseConfig.ConnectionString, conf.ClickHouseConfig.DBName,
                            conf.ClickHouseConfig.Login, conf.ClickHouseConfig.Password};
  absl::StatusOr<std::shared_ptr<db::clickhouse::Pool>> pool = settings.ConnectToCH();
  if (!pool.ok()) {
    logging::Error(absl::StrCat("Can't connect to ClickHouse: ", pool.status().message(), "\n"));
    return pool.status();
  }
  if (absl::Status ping = (*pool)->Ping(); !ping.ok()) {
    logging::Error(absl::StrCat("Can't connect to Clickhouse Radius DB: ", ping.message()));
    return ping;
  }
  ClickHouseDB = *std::move(pool);
  return absl::OkStatus();
}

absl::Status Application::connectToMySQL(const configuration::ApplicationConfiguration& conf) {
  dao::SettingsDao settings{"mysql", conf.MySQLConfig.ConnectionString, conf.MySQLConfig.DBName,
                            conf.MySQLConfig.Login, conf.MySQLConfig.Password, conf.MySQLReadTimeoutSeconds};
  absl::StatusOr<std::shared_ptr<db::mysql::Pool>> pool = settings.ConnectToMySQL();
  if (!pool.ok()) {
    logging::Error(absl::StrCat("Can't connect to MySQL: ", pool.status().message(), "\n"));
    return pool.status();
  }
  if (absl::Status ping = (*pool)->Ping(); !ping.ok()) {
    logging::Error("Can't connect to MySQL Radius DB");
    return ping;
  }
  MySQLDB = *std::move(pool);
  return absl::OkStatus();
}

// A limit of zero or less installs nothing. With MaxConcurrentQueries 8, MySQLMaxConcurrentQueries
// 0 and MaxConcurrentHeavyCalls 2, ClickHouse gets an admission of 8, MySQL gets none, and
// HeavyCalls becomes a separate admission of 2 attached to neither pool.
void Application::limitConcurrency(const configuration::ApplicationConfiguration& conf) {
  if (conf.MaxConcurrentQueries > 0) {
    ClickHouseDB->SetAdmission(std::make_shared<db::Admission>(conf.MaxConcurrentQueries));
    logging::Info("ClickHouse queries wait their turn beyond a limit", {{"MaxConcurrentQueries", conf.MaxConcurrentQueries}});
  }
  if (conf.MySQLMaxConcurrentQueries > 0) {
    MySQLDB->SetAdmission(std::make_shared<db::Admission>(conf.MySQLMaxConcurrentQueries));
    logging::Info("MySQL queries wait their turn beyond a limit",
                  {{"MySQLMaxConcurrentQueries", conf.MySQLMaxConcurrentQueries}});
  }
  if (conf.MaxConcurrentHeavyCalls > 0) {
    HeavyCalls = std::make_shared<db::Admission>(conf.MaxConcurrentHeavyCalls);
    logging::Info("Heavy calls wait their turn beyond a limit", {{"MaxConcurrentHeavyCalls", conf.MaxConcurrentHeavyCalls}});
  }
}

// Draws on both configurations: the environment name and the GELF switch in `conf` choose the
// outputs, while `loggerConfig` supplies their level, file, rotation and GELF address.
absl::Status configureLogging(const configuration::ApplicationConfiguration& conf, const configuration::LoggerConfiguration& loggerConfig) {
  logging::Configuration logConf;
  logConf.LogLevel = loggerConfig.LogLevel;
  logConf.FileLog = loggerConfig.FileLog;
  logConf.MaxSize = loggerConfig.MaxSize;
  logConf.MaxAge = loggerConfig.MaxAge;
  logConf.MaxBackups = loggerConfig.MaxBackups;
  logConf.Compress = loggerConfig.Compress;
  logConf.GelfHostWithPort = loggerConfig.GelfHostWithPort;
  logConf.Facility = "marno-zarvel";
  return logging::ConfigureLogging(logging::OutputsFor(conf.Environment, conf.GelfEnabled), logConf);
}

}  // namespace app
