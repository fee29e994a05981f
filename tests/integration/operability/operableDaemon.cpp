/*
 * Builds a complete environment around one daemon process and talks to it over gRPC and HTTP.
 * Start creates the two databases, puts a relay in front of each server, writes the switches to a
 * configuration file, launches the process and waits for its ports before it opens the gRPC
 * channel. The daemon is given the relays' ports, so its database traffic passes through them, and
 * a test can cut it there. The returned object owns all of this, and its destructor ends the
 * process before the relays and the file go.
 */
#include "operability/operableDaemon.h"

#include <unistd.h>

#include <fstream>
#include <map>

#include "absl/strings/str_cat.h"
#include "httplib.h"
#include "support/testEnv.h"

namespace operability {
namespace {

HttpReply ReplyOf(const httplib::Result& result) {
  // A result without a response becomes a default reply, so callers see status 0 instead of having
  // to handle a connection error.
  if (!result) return {};
  return {result->status, result->get_header_value("Content-Type"), result->body};
}

httplib::Client Client(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(60, 0);  // a slow call is still an answer
  return client;
}

}  // namespace

absl::StatusOr<std::unique_ptr<OperableDaemon>> OperableDaemon::Start(const std::string& prefix, Switches switches) {
  // The constructor is private, so std::make_unique cannot call it. Holding the object from the
  // beginning means that any early return below releases what was already built.
  std::unique_ptr<OperableDaemon> d(new OperableDaemon());
  absl::StatusOr<std::unique_ptr<fixtures::ClickHouseFixture>> ch = fixtures::ClickHouseFixture::Create(prefix);
  if (!ch.ok()) return ch.status();
  d->ch_ = *std::move(ch);
  absl::StatusOr<std::unique_ptr<fixtures::MySqlFixture>> mysql = fixtures::MySqlFixture::Create(prefix);
  if (!mysql.ok()) return mysql.status();
  d->mysql_ = *std::move(mysql);
  // The relays are given the real servers' ports; their own ports, read with port(), go to the
  // daemon further down.
  d->chRelay_ = std::make_unique<testsupport::TcpRelay>(testsupport::ClickHousePort());
  d->mysqlRelay_ = std::make_unique<testsupport::TcpRelay>(testsupport::MySqlPort());

  // Both ports are chosen before the launch because the daemon is told them: the HTTP port in the
  // file, the gRPC port in the environment.
  d->grpcPort_ = testsupport::FreeLoopbackPort();
  d->httpPort_ = testsupport::FreeLoopbackPort();
  // The switches go through the file, under the keys the README documents.
  d->configPath_ = testsupport::UniqueName("/tmp/zarvel-operability") + ".hocon";
  // The stream is a temporary, closed at the end of this long statement, so the file is complete
  // when the daemon reads it. A new field in Switches has no effect until it gets a line here.
  std::ofstream(d->configPath_) << "serviceConfiguration.ApplicationConfiguration {\n"
                                << "  HTTPPort = " << d->httpPort_ << "\n"
                                << "  HTTPGatewayEnabled = " << (switches.httpGateway ? "true" : "false") << "\n"
                                << "  DashboardEnabled = " << (switches.dashboard ? "true" : "false") << "\n"
                                << "  GrpcHealthEnabled = " << (switches.grpcHealth ? "true" : "false") << "\n"
                                << "  GracefulStopSeconds = " << switches.gracefulStopSeconds << "\n"
                                << "  PerNodeApDomains = " << (switches.perNodeApDomains ? "true" : "false") << "\n"
                                << "  MaxConcurrentQueries = " << switches.maxConcurrentQueries << "\n"
                                << "  MySQLMaxConcurrentQueries = " << switches.mysqlMaxConcurrentQueries << "\n"
                                << "  MaxConcurrentHeavyCalls = " << switches.maxConcurrentHeavyCalls << "\n"
                                << "  ShareIdenticalCalls = " << (switches.shareIdenticalCalls ? "true" : "false") << "\n"
                                << "  AnswerCacheSeconds = " << switches.answerCacheSeconds << "\n"
                                << "  LiveAnswerCacheSeconds = " << switches.liveAnswerCacheSeconds << "\n"
                                << "  AnswerCacheMegabytes = " << switches.answerCacheMegabytes << "\n"
                                << "}\n";
  d->daemon_ = std::make_unique<testsupport::DaemonProcess>(
      std::map<std::string, std::string>{
          {"TZ", "UTC"},
          {"GrpcPort", std::to_string(d->grpcPort_)},
          {"LogEnvironment", "k8s"},
          {"LogLevel", "debug"},
          {"ClickHouseUrl", absl::StrCat("tcp://127.0.0.1:", d->chRelay_->port())},
          {"ClickHouseDBName", d->ch_->database()},
          {"MySQLUrl", absl::StrCat("tcp(127.0.0.1:", d->mysqlRelay_->port(), ")")},
          {"MySQLDBName", d->mysql_->database()}},
      std::vector<std::string>{"-config", d->configPath_});
  // The HTTP port is waited for only with the gateway switched on. On failure the daemon's own
  // output goes into the error, as the object and its process are gone once this returns.
  if (!d->daemon_->WaitForPort(d->grpcPort_) || (switches.httpGateway && !d->daemon_->WaitForPort(d->httpPort_))) {
    return absl::UnavailableError(
        absl::StrCat("the daemon did not start: ", d->daemon_->Stderr(), d->daemon_->Stdout()));
  }
  d->channel_ = grpc::CreateChannel(absl::StrCat("127.0.0.1:", d->grpcPort_), grpc::InsecureChannelCredentials());
  d->stub_ = Statistics::NewStub(d->channel_);
  return d;
}

OperableDaemon::~OperableDaemon() {
  daemon_.reset();  // before the relays it talks through
  // The path is still empty when Start gave up at one of the databases, before the file was named.
  if (!configPath_.empty()) ::unlink(configPath_.c_str());
}

HttpReply OperableDaemon::Get(const std::string& path) { return ReplyOf(Client(httpPort_).Get(path.c_str())); }

HttpReply OperableDaemon::Post(const std::string& path, const std::string& body) {
  // The body is sent as given, labelled as JSON; it is not checked here.
  return ReplyOf(Client(httpPort_).Post(path.c_str(), body, "application/json"));
}

}  // namespace operability
