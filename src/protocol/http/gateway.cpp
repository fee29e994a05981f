/*
 * Turns an HTTP request into a call of a Server operation and its outcome into a JSON answer.
 * Create joins the routes read from the linked-in schema with the table of invokers, and hands out
 * a gateway only when each route has an invoker and a path of its own. Handle then only reads
 * these tables: it finds the path, checks the verb, runs the invoker and translates the status.
 */
#include "protocol/http/gateway.h"

#include "absl/strings/str_cat.h"
#include "google/protobuf/descriptor.h"
#include "logging/logging.h"
#include "protocol/grpc/statisticsService.h"
#include "protocol/http/httpStatus.h"
#include "statistic.grpc.pb.h"

namespace protocol::http {

HttpAnswer ErrorAnswer(int httpStatus, ::grpc::StatusCode code, std::string_view message) {
  return {httpStatus, kJsonContentType, ErrorBody(code, message)};
}

absl::StatusOr<std::unique_ptr<Gateway>> Gateway::Create(std::shared_ptr<const server::Server> server,
                                                         std::shared_ptr<metrics::CallMetrics> calls,
                                                         std::shared_ptr<answers::Answers> answers) {
  const google::protobuf::ServiceDescriptor* service =
      google::protobuf::DescriptorPool::generated_pool()->FindServiceByName(Statistics::service_full_name());
  if (service == nullptr) return absl::InternalError("the schema of Statistics is not linked in");
  absl::StatusOr<std::vector<Route>> routes = RoutesOf(*service);
  if (!routes.ok()) return routes.status();

  std::unique_ptr<Gateway> gateway(new Gateway(std::move(server), std::move(calls), std::move(answers)));
  const auto& invokers = StatisticsInvokers();
  for (const Route& route : *routes) {
    auto invoker = invokers.find(route.method);
    if (invoker == invokers.end()) {
      return absl::InternalError(absl::StrCat("no operation serves the HTTP mapping of ", route.method));
    }
    // Paths alone are the key, so GET and POST on one path also count as a clash. The target
    // points into the invoker table, whose entries must outlive the gateway.
    if (!gateway->byPath_.emplace(route.path, Target{route.verb, route.method, &invoker->second}).second) {
      return absl::FailedPreconditionError(absl::StrCat("two methods are mapped to the HTTP path ", route.path));
    }
  }
  // Moved only after the loop, which still reads the routes.
  gateway->routes_ = *std::move(routes);
  return gateway;
}

HttpAnswer Gateway::Handle(std::string_view verb, std::string_view path, std::string_view body) const {
  // The match is exact: a trailing slash or a query string left in the path gives 404.
  auto target = byPath_.find(path);
  if (target == byPath_.end()) {
    logging::Debug("Refused HTTP request: no such path", {{"verb", verb}, {"path", path}});
    return ErrorAnswer(404, ::grpc::StatusCode::NOT_FOUND, "Not Found");
  }
  if (target->second.verb != verb) {
    logging::Debug("Refused HTTP request: wrong verb", {{"verb", verb}, {"path", path}});
    return ErrorAnswer(405, ::grpc::StatusCode::UNIMPLEMENTED, "Method Not Allowed");
  }
  // Counting starts once path and verb are accepted, so 404 and 405 refusals from above are not
  // counted, and the method name comes from the route, not from the caller.
  metrics::CallMetrics::Call call = metrics::StartCall(calls_.get(), target->second.method, "http");
  // A GET mapping carries no body; whatever came with it is not part of the request.
  Outcome outcome =
      (*target->second.invoke)(*server_, answers_.get(), verb == "GET" ? std::string_view() : body);
  const ::grpc::StatusCode code = outcome.status.error_code();
  call.Finish(protocol::grpc::StatusCodeName(code));
  if (outcome.status.ok()) return {200, kJsonContentType, std::move(outcome.json)};
  return ErrorAnswer(HttpStatusFromGrpc(code), code, outcome.status.error_message());
}

}  // namespace protocol::http
