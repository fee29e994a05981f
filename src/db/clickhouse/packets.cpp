/*
 * Appends client packets to a caller's string and reads server packet bodies from a wire::Reader,
 * field by field. The fields carry no tags, so the order of the calls is the format: one left out,
 * added or moved shifts everything after it. Fields that depend on the protocol revision sit
 * behind checks against it, so DecodeServerHello has to learn the server's revision before a query
 * can be encoded. Decoders return the first read error and leave the reader in the middle of the
 * packet.
 */
#include "db/clickhouse/packets.h"

#include "base/statusMacros.h"
#include "db/clickhouse/revision.h"

namespace db::clickhouse {
namespace {

// Servers refuse an empty initial address; this is what a local client reports.
constexpr std::string_view kInitialAddress = "[::ffff:127.0.0.1]:0";
constexpr uint8_t kQueryKindInitial = 1;
constexpr uint8_t kInterfaceTcp = 1;
constexpr uint64_t kStageComplete = 2;
constexpr uint64_t kCompressionOff = 0;
// Block info is a run of field numbers, each followed by its value and closed by a 0; these two
// are field numbers, not values.
constexpr uint64_t kBlockInfoIsOverflows = 1;
constexpr uint64_t kBlockInfoBucketNum = 2;
// A chain longer than this is a corrupt stream, not a real server error.
constexpr int kMaxExceptionChain = 64;

void EncodeClientInfo(const ClientIdentity& id, uint64_t rev, std::string& out) {
  wire::PutFixed<uint8_t>(out, kQueryKindInitial);
  wire::PutString(out, "");  // initial user: the server fills it in for initial queries
  wire::PutString(out, "");  // initial query id
  wire::PutString(out, kInitialAddress);
  wire::PutFixed<uint8_t>(out, kInterfaceTcp);
  wire::PutString(out, id.os_user);
  wire::PutString(out, id.hostname);
  wire::PutString(out, id.name);
  wire::PutVarUInt(out, id.version_major);
  wire::PutVarUInt(out, id.version_minor);
  // The client's own revision goes out here; `rev` only decides which fields follow.
  wire::PutVarUInt(out, revision::kClientRevision);
  // An empty quota key and a patch number of 0. At these revisions the server expects the fields
  // even without a value, and would otherwise take the first bytes of the settings for them.
  if (rev >= revision::kQuotaKeyInClientInfo) wire::PutString(out, "");
  if (rev >= revision::kVersionPatch) wire::PutVarUInt(out, 0);
}

}  // namespace

// Takes no revision because it opens the conversation: the server's revision is known only from
// its reply.
void EncodeClientHello(const ClientHello& hello, std::string& out) {
  wire::PutVarUInt(out, static_cast<uint64_t>(ClientPacket::kHello));
  wire::PutString(out, hello.identity.name);
  wire::PutVarUInt(out, hello.identity.version_major);
  wire::PutVarUInt(out, hello.identity.version_minor);
  wire::PutVarUInt(out, revision::kClientRevision);
  wire::PutString(out, hello.database);
  wire::PutString(out, hello.user.empty() ? "default" : hello.user);
  wire::PutString(out, hello.password);
}

absl::StatusOr<ServerHello> DecodeServerHello(wire::Reader& in) {
  ServerHello h;
  ASSIGN_OR_RETURN(h.name, in.String("hello: server name"));
  ASSIGN_OR_RETURN(h.version_major, in.VarUInt("hello: major version"));
  ASSIGN_OR_RETURN(h.version_minor, in.VarUInt("hello: minor version"));
  ASSIGN_OR_RETURN(h.revision, in.VarUInt("hello: revision"));
  // The revision is read before the optional fields because it decides which of them follow. A
  // field the server does not send keeps its default: empty text, or 0 for the patch. `h.revision`
  // keeps the number as sent, so encoders still need Effective applied to it.
  const uint64_t rev = revision::Effective(h.revision);
  if (rev >= revision::kServerTimezone) {
    ASSIGN_OR_RETURN(h.timezone, in.String("hello: timezone"));
  }
  if (rev >= revision::kServerDisplayName) {
    ASSIGN_OR_RETURN(h.display_name, in.String("hello: display name"));
  }
  if (rev >= revision::kVersionPatch) {
    ASSIGN_OR_RETURN(h.version_patch, in.VarUInt("hello: version patch"));
  }
  return h;
}

void EncodeQuery(const QueryPacket& query, uint64_t rev, std::string& out) {
  wire::PutVarUInt(out, static_cast<uint64_t>(ClientPacket::kQuery));
  wire::PutString(out, "");  // query id: the server makes one
  if (rev >= revision::kClientInfo) EncodeClientInfo(query.identity, rev, out);
  // Pairs with no count in front; the empty name after the loop ends them. A setting therefore
  // needs a non-empty name: an empty one would end the list early, and its value would be read as
  // the stage.
  for (const QuerySetting& s : query.settings) {
    wire::PutString(out, s.name);
    wire::PutVarUInt(out, s.value);
  }
  wire::PutString(out, "");  // end of settings
  wire::PutVarUInt(out, kStageComplete);
  wire::PutVarUInt(out, kCompressionOff);
  wire::PutString(out, query.sql);

  // The empty block that ends external tables.
  wire::PutVarUInt(out, static_cast<uint64_t>(ClientPacket::kData));
  // The external table's name, empty here.
  wire::PutString(out, "");
  // Field 1 with a one-byte 0 (no overflow rows), then field 2 with a four-byte -1 (no bucket).
  wire::PutVarUInt(out, kBlockInfoIsOverflows);
  wire::PutFixed<uint8_t>(out, 0);
  wire::PutVarUInt(out, kBlockInfoBucketNum);
  wire::PutFixed<int32_t>(out, -1);
  wire::PutVarUInt(out, 0);  // end of block info
  wire::PutVarUInt(out, 0);  // columns
  wire::PutVarUInt(out, 0);  // rows
}

void EncodePing(std::string& out) { wire::PutVarUInt(out, static_cast<uint64_t>(ClientPacket::kPing)); }

// Reads records until one says that no other is nested in it: flags 1, 1, 0 give a chain of three.
// A chain that is returned holds at least one record.
absl::StatusOr<std::vector<ServerException>> DecodeException(wire::Reader& in) {
  std::vector<ServerException> chain;
  while (true) {
    // Checked before a record is read, so a chain of exactly 64 passes and the 65th record is
    // refused unread.
    if (chain.size() >= kMaxExceptionChain) {
      return absl::DataLossError("read exception: nested chain too long");
    }
    ServerException e;
    ASSIGN_OR_RETURN(e.code, in.Fixed<int32_t>("exception: code"));
    ASSIGN_OR_RETURN(e.name, in.String("exception: name"));
    ASSIGN_OR_RETURN(e.message, in.String("exception: message"));
    ASSIGN_OR_RETURN(e.stack_trace, in.String("exception: stack trace"));
    ASSIGN_OR_RETURN(uint8_t nested, in.Byte("exception: has nested"));
    chain.push_back(std::move(e));
    if (nested == 0) return chain;
  }
}

// The packet has no length to skip by, so each number is decoded just to find where the next
// packet begins.
absl::Status SkipProgress(wire::Reader& in) {
  RETURN_IF_ERROR(in.VarUInt("progress: rows").status());
  RETURN_IF_ERROR(in.VarUInt("progress: bytes").status());
  RETURN_IF_ERROR(in.VarUInt("progress: total rows").status());
  return absl::OkStatus();
}

absl::Status SkipProfileInfo(wire::Reader& in) {
  RETURN_IF_ERROR(in.VarUInt("profile info: rows").status());
  RETURN_IF_ERROR(in.VarUInt("profile info: blocks").status());
  RETURN_IF_ERROR(in.VarUInt("profile info: bytes").status());
  RETURN_IF_ERROR(in.Byte("profile info: applied limit").status());
  RETURN_IF_ERROR(in.VarUInt("profile info: rows before limit").status());
  RETURN_IF_ERROR(in.Byte("profile info: calculated rows before limit").status());
  return absl::OkStatus();
}

}  // namespace db::clickhouse
