// The service's configuration records, their defaults, file keys and environment variables.
// Each Describe() returns the descriptor the configuration pipeline fills the record through;
// it points into the record and must not outlive it.
#pragma once

#include <cstdint>
#include <string>

#include "configure/record.h"

namespace configuration {

// The connection settings of one database. The same four fields serve both databases and
// their environment overlays; each record is described under its own name.
struct DatabaseConfiguration {
  std::string ConnectionString;
  std::string DBName;
  std::string Login;
  std::string Password;
};
using mysqlConfiguration = DatabaseConfiguration;
using clickhouseConfiguration = DatabaseConfiguration;
using environmentMysqlConfiguration = DatabaseConfiguration;
using environmentClickhouseConfiguration = DatabaseConfiguration;

// Read with the file and the prefix "serviceConfiguration.".
struct ApplicationConfiguration {
  int32_t GrpcPort = 0;
  int32_t HTTPPort = 0;  // serves only with HTTPGatewayEnabled
  bool GelfEnabled = false;
  std::string Environment;
  mysqlConfiguration MySQLConfig;
  clickhouseConfiguration ClickHouseConfig;
  // Extras for operators, each off by default. Unlike the fields above, each has its own
  // environment variable, which wins over the file.
  bool HTTPGatewayEnabled = false;  // HTTPPort: the JSON gateway, /metrics, /healthz, /readyz
  bool DashboardEnabled = false;    // with HTTPGatewayEnabled: the operator's page at / on HTTPPort
  bool GrpcHealthEnabled = false;   // gRPC health service and server reflection
  int32_t GracefulStopSeconds = 0;  // > 0: SIGTERM and SIGINT let calls in flight finish
  // The time series send one query per bucket instead of one statement per series: the same
  // answers, many times the database work. For measuring the two forms side by side.
  bool PerBucketSeries = false;
  // How long a MySQL query may wait for the server's answer before it fails with a time-out;
  // values <= 0 keep the default, 3600.
  int32_t MySQLReadTimeoutSeconds = 3600;
  // At most this many independent queries of one call run at once, each on its own pooled
  // connection; values <= 1 run them one after another.
  int32_t CallQueryParallelism = 4;
  // The AP-domain tree sends one query per node instead of one statement per call: the same
  // answers, many times the database work. For measuring the two forms side by side.
  bool PerNodeApDomains = false;
  // At most this many queries in flight per database across the daemon; the rest wait their
  // turn in a fair queue, holding no connection, until their call's deadline. 0: no limit.
  int32_t MaxConcurrentQueries = 0;       // ClickHouse
  int32_t MySQLMaxConcurrentQueries = 0;  // MySQL
  // At most this many heavy calls (server/heavyCalls.h) at once, the rest waiting the same way.
  // 0: no limit.
  int32_t MaxConcurrentHeavyCalls = 0;
  // Calls with byte-identical requests to one method that run at the same time share one
  // computation and its answer or error.
  bool ShareIdenticalCalls = false;
  // > 0: an answer is reused for identical requests for this many seconds; today's counters and
  // ranges that reach now or later for at most LiveAnswerCacheSeconds (0: not at all). The
  // cached answers are kept within AnswerCacheMegabytes, the least recently used going first.
  int32_t AnswerCacheSeconds = 0;
  int32_t LiveAnswerCacheSeconds = 0;
  int32_t AnswerCacheMegabytes = 64;
};

// Read with the file and the prefix "logs.".
struct LoggerConfiguration {
  std::string LogLevel;
  std::string FileLog;
  int32_t MaxSize = 0;
  int32_t MaxAge = 0;
  int32_t MaxBackups = 0;
  bool Compress = false;
  std::string GelfHostWithPort;
};

// Environment overlays: read without a file and with an empty prefix. A field still holding
// its sentinel ("-912notAString", -9999192) replaces nothing.
struct EnvironmentApplicationConfiguration {
  int32_t GrpcPort = 0;
  bool GelfEnabled = false;
  std::string Environment;
  environmentMysqlConfiguration MySQLConfig;
  environmentClickhouseConfiguration ClickHouseConfig;
};
struct EnvironmentLoggerConfiguration {
  std::string LogLevel;
  std::string FileLog;
  int32_t MaxSize = 0;
  int32_t MaxAge = 0;
  int32_t MaxBackups = 0;
  bool Compress = false;
  std::string GelfHostWithPort;
};

inline constexpr char kApplicationPrefix[] = "serviceConfiguration.";
inline constexpr char kLoggerPrefix[] = "logs.";

configure::RecordDescriptor Describe(ApplicationConfiguration& c);
configure::RecordDescriptor Describe(LoggerConfiguration& c);
configure::RecordDescriptor Describe(EnvironmentApplicationConfiguration& c);
configure::RecordDescriptor Describe(EnvironmentLoggerConfiguration& c);

// Applies the overlay: an integer replaces unless it is -9999192, a text unless it is
// "-912notAString", a boolean always.
void mergeAppConfig(ApplicationConfiguration& appConf, const EnvironmentApplicationConfiguration& envConf);
void mergeLoggerConfig(LoggerConfiguration& logConf, const EnvironmentLoggerConfiguration& envConf);

// The record's values in field order, nested records in braces, both passwords masked.
std::string DescribeMasked(const ApplicationConfiguration& c);

}  // namespace configuration
