/*
 * Turns one command line into one blocking gRPC call and an exit status. Arguments are parsed, the
 * method is looked up by name, the request is built from JSON and fields, the call is made, and
 * the answer is printed as JSON. Answers, usage and method lists go to `out` and errors to `err`,
 * so output can be piped cleanly.
 */
#include "cli/run.h"

#include <iostream>
#include <iterator>

#include "absl/status/status.h"
#include "cli/commandLine.h"
#include "cli/methods.h"
#include "cli/request.h"
#include "cli/responseJson.h"
#include "cli/unaryCall.h"

namespace zarvel::cli {
namespace {

constexpr char kProgram[] = "marno-zarvel-cli: ";

int UsageError(std::ostream& err, const absl::Status& status) {
  err << kProgram << status.message() << "\n";
  return kExitUsage;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  absl::StatusOr<Invocation> inv = ParseCommandLine(args);
  if (!inv.ok()) return UsageError(err, inv.status());
  if (inv->help) {
    out << Usage();
    return kExitAnswered;
  }
  // Stays null when no method was named; the listing below receives that null as it is.
  const google::protobuf::MethodDescriptor* method = nullptr;
  if (!inv->method.empty()) {
    auto found = FindMethod(inv->method);
    if (!found.ok()) return UsageError(err, found.status());
    method = *found;
  }
  if (inv->list) {
    out << MethodList(method);
    return kExitAnswered;
  }
  // A lone "-" stands for the whole of `in`, read to its end before the request is built.
  if (inv->json == "-") {
    inv->json = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto request = BuildRequest(*method, inv->json, inv->fields);
  if (!request.ok()) return UsageError(err, request.status());

  auto channel = grpc::CreateChannel(inv->address, grpc::InsecureChannelCredentials());
  std::optional<std::chrono::duration<double>> timeout;
  if (inv->timeoutSeconds) timeout = std::chrono::duration<double>(*inv->timeoutSeconds);
  auto response = UnaryCall(channel, *method, **request, timeout);
  if (!response.ok()) {
    err << kProgram << absl::StatusCodeToString(response.status().code()) << ": "
        << response.status().message() << "\n";
    return kExitCallFailed;
  }
  out << ResponseJson(**response);
  return kExitAnswered;
}

}  // namespace zarvel::cli
