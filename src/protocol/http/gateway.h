// The HTTP/JSON face of the service Statistics: each method at the path and verb its schema
// declares, the request and the response in protobuf's JSON mapping, and the same Server
// operation, answer and error as over gRPC. A gRPC status becomes the HTTP status of the
// standard mapping with a JSON body {"code": ..., "message": ...}. Thread-safe.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"
#include "grpcpp/support/status_code_enum.h"
#include "metrics/callMetrics.h"
#include "protocol/http/invokers.h"
#include "protocol/http/routes.h"
#include "server/zarvelService.h"

namespace protocol::http {

struct HttpAnswer {
  int status = 200;
  std::string contentType;
  std::string body;
};

inline constexpr char kJsonContentType[] = "application/json";

// An error as the gateway answers it: `httpStatus` with the JSON body of `code` and `message`.
HttpAnswer ErrorAnswer(int httpStatus, ::grpc::StatusCode code, std::string_view message);

class Gateway {
 public:
  // Routes every method of Statistics that declares a mapping; `calls`, when set, counts the
  // calls under transport "http"; `answers`, when set, shares answers between identical calls
  // (with the gRPC face too, when it is given the same). Fails when a mapping cannot be served.
  static absl::StatusOr<std::unique_ptr<Gateway>> Create(std::shared_ptr<const server::Server> server,
                                                         std::shared_ptr<metrics::CallMetrics> calls,
                                                         std::shared_ptr<answers::Answers> answers = nullptr);

  // Answers one request: a path no method declares is 404, a declared path with another verb
  // 405, both with a JSON error body.
  HttpAnswer Handle(std::string_view verb, std::string_view path, std::string_view body) const;

  const std::vector<Route>& routes() const { return routes_; }

 private:
  struct Target {
    std::string verb;
    std::string method;
    const Invoker* invoke;
  };

  Gateway(std::shared_ptr<const server::Server> server, std::shared_ptr<metrics::CallMetrics> calls,
          std::shared_ptr<answers::Answers> answers)
      : server_(std::move(server)), calls_(std::move(calls)), answers_(std::move(answers)) {}

  const std::shared_ptr<const server::Server> server_;
  const std::shared_ptr<metrics::CallMetrics> calls_;
  const std::shared_ptr<answers::Answers> answers_;
  std::vector<Route> routes_;
  std::map<std::string, Target, std::less<>> byPath_;
};

}  // namespace protocol::http
