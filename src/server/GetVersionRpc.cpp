#include "server/zarvelService.h"

namespace server {

// Needs no database: it answers even when both have become unreachable.
absl::StatusOr<VersionResponse> Server::GetVersion(grpc::ServerContext*,
                                                   const google::protobuf::Empty&) const {
  VersionResponse response;
  response.set_version(version);
  return response;
}

}  // namespace server
