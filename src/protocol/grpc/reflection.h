// Server reflection, for standard gRPC command-line clients.
#pragma once

#include "absl/status/status.h"

namespace protocol::grpc {

// Loads gRPC's reflection library, which registers reflection with every server built after
// it. The library is loaded only here, at run time, because linking it would register
// reflection with every server, switched on or not. Idempotent.
absl::Status LoadReflection();

}  // namespace protocol::grpc
