// What a MySQL error means for the connection that reported it, and how the error travels.
//
// An error carries the connector's text unchanged as its message (callers pass it on as it is)
// and the error number as a payload, so the pool can tell a lost connection from a server
// complaint without parsing text. Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string_view>

#include "absl/status/status.h"

namespace db::mysql {

// An UNKNOWN status whose message is `text` exactly and which carries `code`.
absl::Status MySqlError(unsigned code, std::string_view text);
// The error number carried by a status made by MySqlError; nullopt for any other status.
std::optional<unsigned> ErrorNumber(const absl::Status& status);

// True when the connection cannot be used after this error: every client-side error (the
// connector's own numbers, 2000 to 2999 and 5000 to 5999), and the few server errors that the
// server sends just before it closes the connection (killed, shutting down). Any other server
// error leaves the connection in step and usable.
bool EndsConnection(unsigned code);

// True when the error says the server had already dropped the connection (gone away, lost
// connection, killed, shutting down): a statement that met it in its first exchange never ran.
bool IsConnectionLost(unsigned code);

}  // namespace db::mysql
