/*
 * Ties each configuration record to its file keys, defaults and environment variables, and lays
 * the environment overlays over the records read from the file. A Describe function builds a
 * descriptor whose fields point into the record passed in, and the configuration pipeline writes
 * through those pointers. The overlay records have sentinels as their text and integer defaults,
 * so after the pipeline has run a sentinel means that the variable gave no usable value. The merge
 * functions rely on that, so they belong after both records have been filled.
 */
#include "configuration/applicationConfiguration.h"

#include "absl/strings/str_cat.h"

namespace configuration {
namespace {

using configure::Field;
using configure::kNotANumberValidator;
using configure::kNotAStringValidator;
using configure::Nested;
using configure::RecordDescriptor;

constexpr char kSentinelText[] = "-912notAString";
// Must spell the same number that the integer Replace compares with, -9999192; if the two
// differed, an unset variable would overwrite the file's value with the sentinel.
constexpr char kSentinelNumber[] = "-9999192";
constexpr char kMasked[] = "******";

// Text fields carry the "not a string" rule, integer fields the "not a number" rule.
configure::Tags Text(const char* def, const char* env = "") { return {def, env, kNotAStringValidator}; }
// An empty variable name means that the environment is not asked: setupEnvironmentFunction passes
// over names shorter than three characters.
configure::Tags Number(const char* def, const char* env = "") { return {def, env, kNotANumberValidator}; }
// Booleans have no sentinel. Their "not a string" rule changes nothing in the validation stage, so
// a flag without a usable value goes on to the default stage.
configure::Tags Flag(const char* def, const char* env = "") { return {def, env, kNotAStringValidator}; }

// The four connection settings of one database: defaults and environment variables.
struct DbTags {
  const char* address;
  const char* database;
  const char* login;
  const char* password;
};

// The name goes into the file key, while the name of the enclosing Nested field does not: DBName
// of the MySQL record is looked up as
// serviceConfiguration.ApplicationConfiguration.mysqlConfiguration.DBName. Renaming a record
// therefore breaks existing configuration files.
RecordDescriptor DescribeDb(const char* name, DatabaseConfiguration& db, DbTags defaults, DbTags env) {
  return {name,
          {Field("ConnectionString", &db.ConnectionString, Text(defaults.address, env.address)),
           Field("DBName", &db.DBName, Text(defaults.database, env.database)),
           Field("Login", &db.Login, Text(defaults.login, env.login)),
           Field("Password", &db.Password, Text(defaults.password, env.password))}};
}

constexpr DbTags kNoEnv{"", "", "", ""};
constexpr DbTags kOverlayDefaults{kSentinelText, kSentinelText, kSentinelText, kSentinelText};

// With MySQLDBName unset the overlay's DBName holds the sentinel and the file's value, say
// "radius", stays. An empty variable counts as unset, so the environment cannot blank a text.
void Replace(std::string& target, const std::string& overlay) {
  if (overlay != kSentinelText) target = overlay;
}
void Replace(int32_t& target, int32_t overlay) {
  if (overlay != -9999192) target = overlay;
}

// Each field is decided by itself, so the environment can supply the password alone and leave the
// address to the file.
void MergeDb(DatabaseConfiguration& db, const DatabaseConfiguration& env) {
  Replace(db.ConnectionString, env.ConnectionString);
  Replace(db.DBName, env.DBName);
  Replace(db.Login, env.Login);
  Replace(db.Password, env.Password);
}

std::string DescribeDbMasked(const DatabaseConfiguration& db) {
  return absl::StrCat("{", db.ConnectionString, " ", db.DBName, " ", db.Login, " ", kMasked, "}");
}

}  // namespace

// GrpcPort, GelfEnabled, Environment and the database settings name no variable here because the
// overlay record carries theirs. HTTPPort has none in either place and comes from the file or the
// default. The fields from HTTPGatewayEnabled on name their variable directly and take no part in
// the merge.
RecordDescriptor Describe(ApplicationConfiguration& c) {
  return {"ApplicationConfiguration",
          {Field("GrpcPort", &c.GrpcPort, Number("9070")),
           Field("HTTPPort", &c.HTTPPort, Number("9071")),
           Field("GelfEnabled", &c.GelfEnabled, Flag("false")),
           Field("Environment", &c.Environment, Text("production")),
           // The passwords have no default: empty unless configured.
           Nested("MySQLConfig", DescribeDb("mysqlConfiguration", c.MySQLConfig,
                                            {"tcp(127.0.0.1:3306)", "radius", "javauser", "-"}, kNoEnv)),
           Nested("ClickHouseConfig",
                  DescribeDb("clickhouseConfiguration", c.ClickHouseConfig,
                             {"tcp://127.0.0.1:9003", "radius", "javauser", "-"}, kNoEnv)),
           Field("HTTPGatewayEnabled", &c.HTTPGatewayEnabled, Flag("false", "HTTPGatewayEnabled")),
           Field("DashboardEnabled", &c.DashboardEnabled, Flag("false", "DashboardEnabled")),
           Field("GrpcHealthEnabled", &c.GrpcHealthEnabled, Flag("false", "GrpcHealthEnabled")),
           Field("GracefulStopSeconds", &c.GracefulStopSeconds, Number("0", "GracefulStopSeconds")),
           Field("PerBucketSeries", &c.PerBucketSeries, Flag("false", "PerBucketSeries")),
           Field("MySQLReadTimeoutSeconds", &c.MySQLReadTimeoutSeconds,
                 Number("3600", "MySQLReadTimeoutSeconds")),
           Field("CallQueryParallelism", &c.CallQueryParallelism, Number("4", "CallQueryParallelism")),
           Field("PerNodeApDomains", &c.PerNodeApDomains, Flag("false", "PerNodeApDomains")),
           Field("MaxConcurrentQueries", &c.MaxConcurrentQueries, Number("0", "MaxConcurrentQueries")),
           Field("MySQLMaxConcurrentQueries", &c.MySQLMaxConcurrentQueries,
                 Number("0", "MySQLMaxConcurrentQueries")),
           Field("MaxConcurrentHeavyCalls", &c.MaxConcurrentHeavyCalls, Number("0", "MaxConcurrentHeavyCalls")),
           Field("ShareIdenticalCalls", &c.ShareIdenticalCalls, Flag("false", "ShareIdenticalCalls")),
           Field("AnswerCacheSeconds", &c.AnswerCacheSeconds, Number("0", "AnswerCacheSeconds")),
           Field("LiveAnswerCacheSeconds", &c.LiveAnswerCacheSeconds, Number("0", "LiveAnswerCacheSeconds")),
           Field("AnswerCacheMegabytes", &c.AnswerCacheMegabytes, Number("64", "AnswerCacheMegabytes"))}};
}

RecordDescriptor Describe(LoggerConfiguration& c) {
  return {"LoggerConfiguration",
          {Field("LogLevel", &c.LogLevel, Text("info")),
           Field("FileLog", &c.FileLog, Text("/var/log/marno-zarvel/zarvel.log")),
           Field("MaxSize", &c.MaxSize, Number("5")),
           Field("MaxAge", &c.MaxAge, Number("30")),
           Field("MaxBackups", &c.MaxBackups, Number("10")),
           Field("Compress", &c.Compress, Flag("true")),
           Field("GelfHostWithPort", &c.GelfHostWithPort, Text("127.0.0.1:12201"))}};
}

// GelfEnabled defaults to false here, so with its variable unset the overlay holds false, and
// mergeAppConfig copies that over the file's value.
RecordDescriptor Describe(EnvironmentApplicationConfiguration& c) {
  return {"EnvironmentApplicationConfiguration",
          {Field("GrpcPort", &c.GrpcPort, Number(kSentinelNumber, "GrpcPort")),
           Field("GelfEnabled", &c.GelfEnabled, Flag("false", "GelfEnabled")),
           Field("Environment", &c.Environment, Text(kSentinelText, "LogEnvironment")),
           Nested("MySQLConfig",
                  DescribeDb("environmentMysqlConfiguration", c.MySQLConfig, kOverlayDefaults,
                             {"MySQLUrl", "MySQLDBName", "MySQLUsername", "MySQLPassword"})),
           Nested("ClickHouseConfig",
                  DescribeDb("environmentClickhouseConfiguration", c.ClickHouseConfig, kOverlayDefaults,
                             {"ClickHouseUrl", "ClickHouseDBName", "ClickHouseUsername", "ClickHousePassword"}))}};
}

// Compress defaults to true here as in LoggerConfiguration, and the merge copies it in either
// case, so only CompressLogs can make it false.
RecordDescriptor Describe(EnvironmentLoggerConfiguration& c) {
  return {"EnvironmentLoggerConfiguration",
          {Field("LogLevel", &c.LogLevel, Text(kSentinelText, "LogLevel")),
           Field("FileLog", &c.FileLog, Text(kSentinelText, "FileLog")),
           Field("MaxSize", &c.MaxSize, Number(kSentinelNumber, "MaxSizeFileLog")),
           Field("MaxAge", &c.MaxAge, Number(kSentinelNumber, "MaxAgeFileLog")),
           Field("MaxBackups", &c.MaxBackups, Number(kSentinelNumber, "MaxBackupsFileLog")),
           Field("Compress", &c.Compress, Flag("true", "CompressLogs")),
           Field("GelfHostWithPort", &c.GelfHostWithPort, Text(kSentinelText, "GelfHostWithPort"))}};
}

void mergeAppConfig(ApplicationConfiguration& appConf, const EnvironmentApplicationConfiguration& envConf) {
  Replace(appConf.GrpcPort, envConf.GrpcPort);
  appConf.GelfEnabled = envConf.GelfEnabled;
  Replace(appConf.Environment, envConf.Environment);
  MergeDb(appConf.MySQLConfig, envConf.MySQLConfig);
  MergeDb(appConf.ClickHouseConfig, envConf.ClickHouseConfig);
}

void mergeLoggerConfig(LoggerConfiguration& logConf, const EnvironmentLoggerConfiguration& envConf) {
  Replace(logConf.LogLevel, envConf.LogLevel);
  Replace(logConf.FileLog, envConf.FileLog);
  Replace(logConf.MaxSize, envConf.MaxSize);
  Replace(logConf.MaxAge, envConf.MaxAge);
  Replace(logConf.MaxBackups, envConf.MaxBackups);
  logConf.Compress = envConf.Compress;
  Replace(logConf.GelfHostWithPort, envConf.GelfHostWithPort);
}

// Booleans are spelled out because StrCat would print them as 1 or 0. The text ends with the
// ClickHouse settings; the fields from HTTPGatewayEnabled on are not in it.
std::string DescribeMasked(const ApplicationConfiguration& c) {
  return absl::StrCat("{", c.GrpcPort, " ", c.HTTPPort, " ", c.GelfEnabled ? "true" : "false", " ",
                      c.Environment, " ", DescribeDbMasked(c.MySQLConfig), " ",
                      DescribeDbMasked(c.ClickHouseConfig), "}");
}

}  // namespace configuration
