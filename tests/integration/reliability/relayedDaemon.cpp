/*
 * Builds the daemon's surroundings from the inside out: the two databases, a relay in front of
 * each, the process, and last a gRPC channel to it. The order matters, because the process
 * environment is made from the relays' ports and the database names. The first failure returns its
 * status, and the half-built object then releases whatever it already holds.
 */
#include "reliability/relayedDaemon.h"

#include <map>

#include "absl/strings/str_cat.h"
#include "support/testEnv.h"

namespace reliability {
namespace {

// Moves what `made` holds into `into`, or returns why there is nothing.
template <class T>
absl::Status Take(absl::StatusOr<std::unique_ptr<T>> made, std::unique_ptr<T>& into) {
  if (!made.ok()) return made.status();
  into = *std::move(made);
  return absl::OkStatus();
}

}  // namespace

absl::StatusOr<std::unique_ptr<RelayedDaemon>> RelayedDaemon::Start(
    const std::string& prefix, const std::string& clickHouseOptions, const std::map<std::string, std::string>& settings) {
  std::unique_ptr<RelayedDaemon> d(new RelayedDaemon());
  if (absl::Status s = Take(fixtures::ClickHouseFixture::Create(prefix), d->ch_); !s.ok()) return s;
  if (absl::Status s = Take(fixtures::MySqlFixture::Create(prefix), d->mysql_); !s.ok()) return s;
  d->chRelay_ = std::make_unique<testsupport::TcpRelay>(testsupport::ClickHousePort());
  d->mysqlRelay_ = std::make_unique<testsupport::TcpRelay>(testsupport::MySqlPort());

  std::string chUrl = absl::StrCat("tcp://127.0.0.1:", d->chRelay_->port());
  if (!clickHouseOptions.empty()) absl::StrAppend(&chUrl, "?", clickHouseOptions);
  const int port = d->port_ = testsupport::FreeLoopbackPort();
  std::map<std::string, std::string> env = settings;
  // insert() skips keys that are already present, so an entry in `settings` wins over the one
  // here: {"LogLevel", "error"} would stay "error". GrpcPort must not be among the settings, since
  // the wait below and the channels use `port`.
  env.insert({
      {"TZ", "UTC"},
      {"GrpcPort", std::to_string(port)},
      {"LogEnvironment", "k8s"},
      {"LogLevel", "info"},
      {"ClickHouseUrl", chUrl},
      {"ClickHouseDBName", d->ch_->database()},
      {"MySQLUrl", absl::StrCat("tcp(127.0.0.1:", d->mysqlRelay_->port(), ")")},
      {"MySQLDBName", d->mysql_->database()}});
  d->daemon_ = std::make_unique<testsupport::DaemonProcess>(env);
  if (!d->daemon_->WaitForPort(port)) {
    return absl::UnavailableError(
        absl::StrCat("the daemon did not start: ", d->daemon_->Stderr(), d->daemon_->Stdout()));
  }
  d->channel_ = grpc::CreateChannel(absl::StrCat("127.0.0.1:", port), grpc::InsecureChannelCredentials());
  return d;
}

std::shared_ptr<grpc::Channel> RelayedDaemon::NewChannel() const {
  grpc::ChannelArguments args;
  // By default gRPC shares one connection between channels with the same target and arguments; a
  // local pool keeps this channel's connection apart.
  args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
  return grpc::CreateCustomChannel(absl::StrCat("127.0.0.1:", port_), grpc::InsecureChannelCredentials(), args);
}

}  // namespace reliability
