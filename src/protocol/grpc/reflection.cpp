#include "protocol/grpc/reflection.h"

#include <dlfcn.h>

#include "absl/strings/str_cat.h"

namespace protocol::grpc {

absl::Status LoadReflection() {
  // The library's own static initialiser adds the reflection plugin to the server builder.
  // RTLD_GLOBAL: it must share libprotobuf's descriptor pool (and so our schema) with us.
  if (::dlopen(ZARVEL_GRPC_REFLECTION_LIBRARY, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
    const char* reason = ::dlerror();
    return absl::UnavailableError(absl::StrCat("cannot load gRPC server reflection (", ZARVEL_GRPC_REFLECTION_LIBRARY,
                                               "): ", reason == nullptr ? "unknown error" : reason));
  }
  return absl::OkStatus();
}

}  // namespace protocol::grpc
