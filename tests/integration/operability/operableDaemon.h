// The real daemon with the operator's switches set in its configuration file, over private
// ClickHouse and MariaDB databases that it reaches through relays the test controls, so that a
// test can take a database away or slow it down without touching the shared servers.
#pragma once

#include <memory>
#include <string>

#include "absl/status/statusor.h"
#include "fixtures/support/clickHouseFixture.h"
#include "fixtures/support/mySqlFixture.h"
#include "grpcpp/grpcpp.h"
#include "support/tcpRelay.h"
#include "statistic.grpc.pb.h"
#include "support/daemonProcess.h"

namespace operability {

struct Switches {
  bool httpGateway = false;
  bool dashboard = false;
  bool grpcHealth = false;
  int gracefulStopSeconds = 0;
  // The AP-domain tree one query per node: a call of many queries one after another.
  bool perNodeApDomains = false;
  // Admission limits; 0: none.
  int maxConcurrentQueries = 0;
  int mysqlMaxConcurrentQueries = 0;
  int maxConcurrentHeavyCalls = 0;
  // One answer for identical calls.
  bool shareIdenticalCalls = false;
  int answerCacheSeconds = 0;
  int liveAnswerCacheSeconds = 0;
  int answerCacheMegabytes = 64;
};

struct HttpReply {
  int status = 0;  // 0: no answer
  std::string contentType;
  std::string body;
};

class OperableDaemon {
 public:
  // Errors name what could not be started.
  static absl::StatusOr<std::unique_ptr<OperableDaemon>> Start(const std::string& prefix, Switches switches);
  ~OperableDaemon();

  fixtures::ClickHouseFixture& ch() { return *ch_; }
  fixtures::MySqlFixture& mysql() { return *mysql_; }
  testsupport::TcpRelay& chRelay() { return *chRelay_; }
  testsupport::TcpRelay& mysqlRelay() { return *mysqlRelay_; }
  testsupport::DaemonProcess& process() { return *daemon_; }
  const std::shared_ptr<grpc::Channel>& channel() const { return channel_; }
  Statistics::Stub& stub() { return *stub_; }
  int grpcPort() const { return grpcPort_; }
  int httpPort() const { return httpPort_; }

  // One request to the HTTP port on 127.0.0.1.
  HttpReply Get(const std::string& path);
  HttpReply Post(const std::string& path, const std::string& body);

 private:
  OperableDaemon() = default;

  std::unique_ptr<fixtures::ClickHouseFixture> ch_;
  std::unique_ptr<fixtures::MySqlFixture> mysql_;
  std::unique_ptr<testsupport::TcpRelay> chRelay_;
  std::unique_ptr<testsupport::TcpRelay> mysqlRelay_;
  std::string configPath_;
  std::unique_ptr<testsupport::DaemonProcess> daemon_;
  std::shared_ptr<grpc::Channel> channel_;
  std::unique_ptr<Statistics::Stub> stub_;
  int grpcPort_ = 0;
  int httpPort_ = 0;
};

}  // namespace operability
