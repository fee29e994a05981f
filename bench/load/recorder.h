// What the calls of a run took: latencies per method and outcomes by status code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "grpcpp/grpcpp.h"

namespace load {

struct Latencies {
  size_t calls = 0;
  double mean = 0, p50 = 0, p90 = 0, p99 = 0, max = 0;  // milliseconds
};

Latencies Summarise(std::vector<double> millis);

class Recorder {
 public:
  explicit Recorder(size_t methods) : millis_(methods) {}

  void Add(size_t method, double millis, const grpc::Status& status);

  Latencies All() const;
  Latencies Of(size_t method) const { return Summarise(millis_[method]); }
  size_t Calls() const;
  size_t Errors() const;

  struct Failures {
    size_t count = 0;
    std::string first;  // the first message with this code
  };
  const std::map<grpc::StatusCode, Failures>& errors() const { return errors_; }

 private:
  std::vector<std::vector<double>> millis_;  // every call, failed ones too
  std::map<grpc::StatusCode, Failures> errors_;
};

std::string StatusCodeName(grpc::StatusCode code);

}  // namespace load
