// One call of a Server operation, as every face of the service makes it. A fault that escapes
// the operation ends only this call: it is logged and becomes an UNKNOWN error with its text,
// so a bug stays visible.
#pragma once

#include <exception>

#include "absl/status/statusor.h"
#include "logging/logging.h"
#include "server/zarvelService.h"

namespace protocol::grpc {

template <class Req, class Resp>
using Method = absl::StatusOr<Resp> (server::Server::*)(::grpc::ServerContext*, const Req&) const;

template <class Req, class Resp>
absl::StatusOr<Resp> CallServer(const server::Server& server, Method<Req, Resp> method, const char* name,
                                ::grpc::ServerContext* ctx, const Req& request) {
  try {
    return (server.*method)(ctx, request);
  } catch (const std::exception& e) {
    logging::Error("Unexpected fault in call", {{"method", name}, {"error", e.what()}});
    return absl::UnknownError(e.what());
  } catch (...) {
    logging::Error("Unexpected fault in call", {{"method", name}});
    return absl::UnknownError("unexpected fault");
  }
}

}  // namespace protocol::grpc
