// Protocol revisions of the native protocol that change what is on the wire.
//
// The client always announces kClientRevision, and both sides gate every optional field on
// min(client, server). 54401 is understood by the old servers this service runs against and by
// current ones, and below 54405 no server sends LowCardinality columns, Log, ProfileEvents or
// any of the later packet and column forms, so one code path serves every server.
#pragma once

#include <algorithm>
#include <cstdint>

namespace db::clickhouse::revision {

inline constexpr uint64_t kClientInfo = 54032;          // ClientInfo inside Query
inline constexpr uint64_t kServerTimezone = 54058;      // timezone in server Hello
inline constexpr uint64_t kQuotaKeyInClientInfo = 54060;
inline constexpr uint64_t kServerDisplayName = 54372;   // display name in server Hello
inline constexpr uint64_t kVersionPatch = 54401;        // patch in server Hello and ClientInfo

// Later forms this client never negotiates; the decoders do not implement them.
inline constexpr uint64_t kLowCardinality = 54405;
inline constexpr uint64_t kServerLogs = 54406;
inline constexpr uint64_t kSettingsAsStrings = 54429;
inline constexpr uint64_t kInterserverSecret = 54441;
inline constexpr uint64_t kCustomSerialization = 54454;
inline constexpr uint64_t kAddendum = 54458;

inline constexpr uint64_t kClientRevision = 54401;

static_assert(kClientRevision >= kVersionPatch, "the Hello and ClientInfo codecs expect the patch field");
static_assert(kClientRevision < kLowCardinality && kClientRevision < kServerLogs &&
                  kClientRevision < kSettingsAsStrings && kClientRevision < kInterserverSecret &&
                  kClientRevision < kCustomSerialization && kClientRevision < kAddendum,
              "raising the revision needs the newer packet, settings and column forms first");

inline constexpr uint64_t Effective(uint64_t server_revision) {
  return std::min(kClientRevision, server_revision);
}

}  // namespace db::clickhouse::revision
