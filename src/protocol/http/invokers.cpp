/*
 * Builds the table through which a method name and a JSON body reach a typed Server operation. An
 * entry parses the body, passes the request to AnswerCall and prints the response as JSON. A
 * failure at any of these steps becomes a gRPC status with an empty json.
 */
#include "protocol/http/invokers.h"

#include "logging/logging.h"
#include "protocol/grpc/sharedAnswers.h"
#include "protocol/grpc/statisticsMethods.h"
#include "protocol/grpc/statisticsService.h"
#include "protocol/http/jsonCodec.h"

namespace protocol::http {
namespace {

template <class Req, class Resp>
Invoker Bind(protocol::grpc::Method<Req, Resp> method, const char* name) {
  // The lambda keeps name as a bare pointer, so the text must outlive the invoker; the literals
  // made by #NAME do.
  return [method, name](const server::Server& server, answers::Answers* answers, std::string_view body) -> Outcome {
    Req request;
    if (absl::Status parsed = ParseJsonRequest(body, &request); !parsed.ok()) {
      // The caller's mistake, not the service's: no error-level record.
      logging::Debug("Refused HTTP request", {{"method", name}, {"err", parsed}});
      return {protocol::grpc::ToGrpcStatus(parsed), ""};
    }
    // The Server's operations do not read the call context.
    absl::StatusOr<Resp> result = protocol::grpc::AnswerCall(server, answers, method, name, nullptr, request);
    if (!result.ok()) return {protocol::grpc::ToGrpcStatus(result.status()), ""};
    absl::StatusOr<std::string> json = PrintJsonResponse(*result);
    if (!json.ok()) {
      logging::Error("Cannot answer over HTTP", {{"method", name}, {"err", json.status()}});
      return {::grpc::Status(::grpc::StatusCode::INTERNAL, std::string(json.status().message())), ""};
    }
    return {::grpc::Status::OK, *std::move(json)};
  };
}

}  // namespace

const std::map<std::string, Invoker, std::less<>>& StatisticsInvokers() {
#define ZARVEL_INVOKER(NAME, REQ, RESP) {#NAME, Bind<REQ, RESP>(&server::Server::NAME, #NAME)},
  // Built on the first call, which the language makes safe between threads, and never deleted, so
  // the returned reference stays valid even while static objects are destroyed at exit.
  static const auto* const invokers =
      new std::map<std::string, Invoker, std::less<>>{ZARVEL_STATISTICS_METHODS(ZARVEL_INVOKER)};
#undef ZARVEL_INVOKER
  return *invokers;
}

}  // namespace protocol::http
