// What the hostile-input tests share: the corpus of hostile texts, what counts as a clean
// answer to them, and the daemon they run against.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "fixtures/support/statisticsDaemon.h"
#include "grpcpp/grpcpp.h"
#include "statistic.grpc.pb.h"

namespace reliability {

struct Hostile {
  std::string name;
  std::string text;
  // A number at or beyond the 64-bit limits, for the named parameters that read numbers.
  bool number = false;
};

// Quotes, backslashes, wildcards, statement ends and comments, NUL and control bytes, non-ASCII
// and invalid UTF-8, blanks, numbers at and beyond the 64-bit limits, and a text of 1 MiB.
const std::vector<Hostile>& Corpus();

// Why `s` is no clean answer to hostile input; empty when it is one.
std::string Unclean(const grpc::Status& s);

// One call through the typed stub, its gRPC status as an absl::Status.
template <class Req, class Resp>
absl::StatusOr<Resp> Ask(Statistics::Stub& stub,
                         grpc::Status (Statistics::Stub::*method)(grpc::ClientContext*, const Req&, Resp*),
                         const Req& request) {
  Resp response;
  grpc::ClientContext ctx;
  grpc::Status s = (stub.*method)(&ctx, request, &response);
  if (!s.ok()) return absl::Status(static_cast<absl::StatusCode>(s.error_code()), s.error_message());
  return response;
}

// The daemon over the data set, and what every hostile-input test checks at its end: the
// daemon still answers, and no call ended in a fault that escaped a method.
class HostileDaemon {
 protected:
  void StartDaemon(const std::string& prefix);
  void ExpectStillServing();

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
  std::unique_ptr<Statistics::Stub> stub_;
};

}  // namespace reliability
