// The Server operation behind each method of Statistics, reached with a JSON body and answering
// with a JSON body or a gRPC status, exactly as the gRPC face would answer the same request.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "answers/answers.h"
#include "grpcpp/support/status.h"
#include "server/zarvelService.h"

namespace protocol::http {

struct Outcome {
  ::grpc::Status status;
  std::string json;  // the response, when status is OK
};

// `answers`, when not null, shares answers between identical calls of both faces.
using Invoker =
    std::function<Outcome(const server::Server& server, answers::Answers* answers, std::string_view body)>;

// Every method of Statistics by its name.
const std::map<std::string, Invoker, std::less<>>& StatisticsInvokers();

}  // namespace protocol::http
