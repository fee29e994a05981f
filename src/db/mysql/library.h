// Process-wide set-up of the MySQL connector. The connector's own lazy set-up inside
// mysql_init is not safe when two threads open their first connections at once, so start-up
// calls InitLibrary before any serving thread exists; every connection calls it again, which
// is cheap and safe from any thread, so a program that forgets is still correct.
#pragma once

#include "absl/status/status.h"

namespace db::mysql {

// Runs the connector's library set-up once per process; later calls return the first result.
absl::Status InitLibrary();

}  // namespace db::mysql
