// Methods whose statistics are not served yet. Each answers UNIMPLEMENTED until its own file
// replaces it here.
#include "absl/status/status.h"
#include "server/constants.h"
#include "server/zarvelService.h"

namespace server {
namespace {

absl::Status NotImplemented() { return absl::UnimplementedError(kNotImplementedYet); }

}  // namespace

absl::StatusOr<DoubleResponse> Server::GetRadiusCountValue(grpc::ServerContext*,
                                                           const ApDomainTimeActionValue&) const {
  return NotImplemented();
}

absl::StatusOr<GraphResponse> Server::GetRadiusKeyValueDiagram(
    grpc::ServerContext*, const ApDomainTimeActionDiagram&) const {
  return NotImplemented();
}

}  // namespace server
