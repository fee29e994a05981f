// The real daemon over private ClickHouse and MariaDB databases that it reaches through relays
// the test controls, with extra client options in its ClickHouse connection text: a test can
// cut a database off, hold its traffic, and let it through again while the daemon runs on.
// Only error records are logged, so that inputs of a megabyte do not fill the log.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "absl/status/statusor.h"
#include "fixtures/support/clickHouseFixture.h"
#include "fixtures/support/mySqlFixture.h"
#include "grpcpp/grpcpp.h"
#include "support/tcpRelay.h"
#include "support/daemonProcess.h"

namespace reliability {

class RelayedDaemon {
 public:
  // `clickHouseOptions`: what follows "?" in the ClickHouse connection text, e.g.
  // "read_timeout=1"; empty for none. `settings`: more of the daemon's environment variables.
  // Errors name what could not be started.
  static absl::StatusOr<std::unique_ptr<RelayedDaemon>> Start(
      const std::string& prefix, const std::string& clickHouseOptions = "",
      const std::map<std::string, std::string>& settings = {});

  fixtures::ClickHouseFixture& ch() { return *ch_; }
  fixtures::MySqlFixture& mysql() { return *mysql_; }
  testsupport::TcpRelay& chRelay() { return *chRelay_; }
  testsupport::TcpRelay& mysqlRelay() { return *mysqlRelay_; }
  testsupport::DaemonProcess& process() { return *daemon_; }
  const std::shared_ptr<grpc::Channel>& channel() const { return channel_; }
  // A channel on a connection of its own, so that what one call does to its connection cannot
  // reach the next call.
  std::shared_ptr<grpc::Channel> NewChannel() const;
  // The daemon's log from the last Mark() on.
  void Mark() { mark_ = daemon_->Stdout().size(); }
  std::string SinceMark() const { return daemon_->Stdout().substr(mark_); }

 private:
  RelayedDaemon() = default;

  std::unique_ptr<fixtures::ClickHouseFixture> ch_;
  std::unique_ptr<fixtures::MySqlFixture> mysql_;
  std::unique_ptr<testsupport::TcpRelay> chRelay_;
  std::unique_ptr<testsupport::TcpRelay> mysqlRelay_;
  // After the relays, so that the daemon stops before the relays it talks through go away.
  std::unique_ptr<testsupport::DaemonProcess> daemon_;
  std::shared_ptr<grpc::Channel> channel_;
  int port_ = 0;
  size_t mark_ = 0;
};

}  // namespace reliability
