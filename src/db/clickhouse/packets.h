// The packets of the native protocol that a read-only client sends and receives, encoded to
// and decoded from byte buffers. Nothing here touches a socket.
//
// Decoders read the body that follows the packet type; the caller has already read the type.
// Every decoder takes the effective revision (revision::Effective) where the body depends on it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "absl/status/status.h"
#include "absl/status/statusor.h"
#include "db/clickhouse/wire.h"

namespace db::clickhouse {

enum class ClientPacket : uint64_t { kHello = 0, kQuery = 1, kData = 2, kCancel = 3, kPing = 4 };

enum class ServerPacket : uint64_t {
  kHello = 0,
  kData = 1,
  kException = 2,
  kProgress = 3,
  kPong = 4,
  kEndOfStream = 5,
  kProfileInfo = 6,
  kTotals = 7,
  kExtremes = 8,
};

// Who this client is; sent in the Hello and again in every query's client information.
struct ClientIdentity {
  std::string name = "marno-zarvel";
  uint64_t version_major = 1;
  uint64_t version_minor = 0;
  std::string os_user;
  std::string hostname;
};

struct ClientHello {
  ClientIdentity identity;
  std::string database;
  std::string user;      // never empty on the wire: servers reject an empty user
  std::string password;  // sent as is; the protocol has no other form
};
void EncodeClientHello(const ClientHello& hello, std::string& out);

struct ServerHello {
  std::string name;
  uint64_t version_major = 0;
  uint64_t version_minor = 0;
  uint64_t revision = 0;
  std::string timezone;
  std::string display_name;
  uint64_t version_patch = 0;
};
absl::StatusOr<ServerHello> DecodeServerHello(wire::Reader& in);

// A setting sent inside the Query packet, in the binary form of revisions before settings were
// sent as strings: only integer settings are needed.
struct QuerySetting {
  std::string name;
  uint64_t value = 0;
};

struct QueryPacket {
  ClientIdentity identity;
  std::vector<QuerySetting> settings;
  std::string sql;
};
// The Query packet followed by the empty Data block that ends external tables: the server does
// not start a query before that block arrives.
void EncodeQuery(const QueryPacket& query, uint64_t effective_revision, std::string& out);
void EncodePing(std::string& out);

// One record of a server exception chain, outermost first.
struct ServerException {
  int32_t code = 0;
  std::string name;
  std::string message;
  std::string stack_trace;
};
absl::StatusOr<std::vector<ServerException>> DecodeException(wire::Reader& in);

// Progress and ProfileInfo carry nothing the client uses; they are read to stay in step.
// Both have their short forms at every revision this client negotiates.
absl::Status SkipProgress(wire::Reader& in);
absl::Status SkipProfileInfo(wire::Reader& in);

}  // namespace db::clickhouse
