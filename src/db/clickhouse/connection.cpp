#include "db/clickhouse/connection.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/statusMacros.h"
#include "db/clickhouse/response.h"
#include "db/clickhouse/revision.h"
#include "db/clickhouse/serverError.h"
#include "logging/logging.h"
#include "text/strings.h"

namespace db::clickhouse {
namespace {

// Servers reject a statement longer than this unless the query raises the limit; past it the
// old servers also fall out of step with the client, so a long statement carries the setting.
constexpr size_t kDefaultMaxQuerySize = 262144;
// The limit a long statement raises it to. Not the statement's own length: over a Distributed
// table each shard parses the query as the initiating server writes it out again, which can be
// several times longer (a space after every comma, an aliased list written out at each use). The
// limit only bounds what the parser reads; it allocates nothing.
constexpr size_t kLongStatementLimit = size_t{1} << 30;

const ClientIdentity& Identity() {
  static const ClientIdentity identity = [] {
    ClientIdentity id;
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) == 0) id.hostname = host;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr) {
      id.os_user = found->pw_name;
    }
    return id;
  }();
  return identity;
}

}  // namespace

Connection::Connection(Socket socket, Endpoint endpoint, const ConnectionOptions& options)
    : socket_(std::move(socket)),
      endpoint_(std::move(endpoint)),
      options_(options),
      in_([this](std::string& buffer) {
        size_t before = buffer.size();
        absl::Status s = socket_.ReadSome(buffer, Bound(options_.read_timeout));
        received_ += buffer.size() - before;
        return s;
      }) {}

absl::StatusOr<std::unique_ptr<Connection>> Connection::Open(const Endpoint& endpoint,
                                                             const Settings& settings,
                                                             const ConnectionOptions& options) {
  ASSIGN_OR_RETURN(Socket socket, Socket::Connect(endpoint, options.dial_timeout));
  std::unique_ptr<Connection> conn(new Connection(std::move(socket), endpoint, options));
  absl::Status s = conn->Handshake(settings);
  if (s.ok()) return conn;
  if (ServerErrorCode(s).has_value()) return s;
  return absl::Status(s.code(), text::Cat(endpoint.host, ":", endpoint.port, ": handshake: ", s.message()));
}

std::chrono::milliseconds Connection::Bound(std::chrono::milliseconds usual) const {
  if (!handshake_deadline_) return usual;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*handshake_deadline_ -
                                                            std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds(0));
}

absl::Status Connection::Fail(absl::Status status) {
  broken_ = true;
  lost_before_answer_ = received_ == 0 && IsPeerGone(status);
  in_.Reset();
  return status;
}

absl::Status Connection::Send(const std::string& bytes) {
  if (broken_) return absl::FailedPreconditionError("clickhouse connection is broken");
  received_ = 0;
  lost_before_answer_ = false;
  absl::Status s = socket_.WriteAll(bytes, Bound(options_.write_timeout));
  if (!s.ok()) return Fail(std::move(s));
  return absl::OkStatus();
}

absl::Status Connection::Exchange(const std::string& request, ServerPacket expected) {
  RETURN_IF_ERROR(Send(request));
  absl::StatusOr<uint64_t> type = in_.VarUInt("packet type");
  if (!type.ok()) return Fail(type.status());
  if (*type == static_cast<uint64_t>(ServerPacket::kException)) {
    absl::StatusOr<std::vector<ServerException>> chain = DecodeException(in_);
    return Fail(chain.ok() ? ServerError(*chain) : chain.status());
  }
  if (*type != static_cast<uint64_t>(expected)) return Fail(UnexpectedPacket(*type, "out of turn"));
  return absl::OkStatus();
}

absl::Status Connection::Handshake(const Settings& settings) {
  // The whole exchange, not each wait: a server that trickles bytes is no better than a silent one.
  handshake_deadline_ = std::chrono::steady_clock::now() + options_.dial_timeout;
  std::string out;
  EncodeClientHello({.identity = Identity(),
                     .database = settings.database,
                     .user = settings.user,
                     .password = settings.password},
                    out);
  RETURN_IF_ERROR(Exchange(out, ServerPacket::kHello));
  absl::StatusOr<ServerHello> hello = DecodeServerHello(in_);
  if (!hello.ok()) return Fail(hello.status());
  server_ = std::move(*hello);
  handshake_deadline_.reset();
  revision_ = revision::Effective(server_.revision);
  context_.server_timezone = server_.timezone;
  if (options_.debug && logging::Enabled(logging::Level::kDebug)) {
    logging::Debug("ClickHouse connected",
                   {{"host", endpoint_.host}, {"port", endpoint_.port}, {"server", server_.name},
                    {"version", text::Cat(server_.version_major, ".", server_.version_minor, ".",
                                             server_.version_patch)},
                    {"revision", server_.revision}, {"timezone", server_.timezone}});
  }
  return absl::OkStatus();
}

bool Connection::IdleUsable() const { return !broken_ && in_.Buffered() == 0 && socket_.Quiet(); }

absl::Status Connection::Ping() {
  std::string out;
  EncodePing(out);
  RETURN_IF_ERROR(Exchange(out, ServerPacket::kPong));
  if (in_.Buffered() != 0) return Fail(absl::DataLossError("bytes after Pong"));
  return absl::OkStatus();
}

absl::Status Connection::SendQuery(std::string_view sql) {
  QueryPacket query{.identity = Identity(), .settings = {}, .sql = std::string(sql)};
  if (sql.size() >= kDefaultMaxQuerySize) query.settings.push_back({"max_query_size", kLongStatementLimit});
  std::string out;
  EncodeQuery(query, revision_, out);
  if (options_.debug && logging::Enabled(logging::Level::kDebug)) {
    logging::Debug("ClickHouse query sent", {{"host", endpoint_.host}, {"bytes", out.size()}});
  }
  return Send(out);
}

absl::Status Connection::EndOfResult(size_t rows) {
  // Nothing may follow the end of a response; anything that does means the stream is out of step.
  if (in_.Buffered() != 0) return Fail(absl::DataLossError("bytes after the end of a result"));
  if (options_.debug && logging::Enabled(logging::Level::kDebug)) {
    logging::Debug("ClickHouse result received", {{"host", endpoint_.host}, {"rows", rows}});
  }
  return absl::OkStatus();
}

absl::StatusOr<Result> Connection::Query(std::string_view sql) {
  RETURN_IF_ERROR(SendQuery(sql));
  absl::StatusOr<Result> result = ReadResponse(in_, context_);
  if (!result.ok()) return Fail(result.status());
  RETURN_IF_ERROR(EndOfResult(result->RowCount()));
  return result;
}

absl::StatusOr<size_t> Connection::Query(std::string_view sql, BlockHandler onBlock, TextColumns text) {
  RETURN_IF_ERROR(SendQuery(sql));
  DecodeContext context = context_;
  context.text = text;
  absl::StatusOr<size_t> rows = ReadResponse(in_, context, onBlock);
  // A handler's error leaves the rest of the response unread, so it breaks the connection too.
  if (!rows.ok()) return Fail(rows.status());
  RETURN_IF_ERROR(EndOfResult(*rows));
  return rows;
}

}  // namespace db::clickhouse
