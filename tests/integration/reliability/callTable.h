// Every method of Statistics as a caller can reach it: one base request per method (and per
// representative function or action of the dispatching methods) over the data set of
// dataSet.h, the databases its answer reads, and the text inputs a caller controls. Calls go
// through the schema's descriptors and raw bytes, so one table serves any method.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "absl/status/statusor.h"
#include "google/protobuf/message.h"
#include "grpcpp/grpcpp.h"

namespace reliability {

enum Database : unsigned { kNoDatabase = 0, kClickHouse = 1, kMySql = 2 };

struct CallCase {
  std::string method;   // a method of Statistics
  std::string variant;  // the function or action; empty for a method with one form
  std::string request;  // the base request in protobuf text format
  unsigned databases = kNoDatabase;
  // Answers an empty response with success, not an error, when its database fails.
  bool emptyOnFailure = false;
  // Text fields as dotted paths ("ssid.name"; a repeated message by its first element) and
  // named parameters as "params[NAME]".
  std::vector<std::string> inputs;

  std::string Name() const { return variant.empty() ? method : method + "/" + variant; }
};

// For test names and messages.
inline void PrintTo(const CallCase& c, std::ostream* out) { *out << c.Name(); }

const std::vector<CallCase>& CallCases();

// The base request of `c`, with `value` put into `input` when `input` is not empty; a named
// parameter is added after the base ones, so that it wins over a base one of the same name.
absl::StatusOr<std::unique_ptr<google::protobuf::Message>> Request(const CallCase& c, const std::string& input = "",
                                                                   const std::string& value = "");

struct Answer {
  grpc::Status status;
  std::unique_ptr<google::protobuf::Message> response;  // set on success
};

// Calls `method` with `request` and decodes the response into the method's response type; a
// response that does not decode comes back as DATA_LOSS.
Answer Call(const std::shared_ptr<grpc::Channel>& channel, const std::string& method,
            const google::protobuf::Message& request);

}  // namespace reliability
