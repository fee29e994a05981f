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
  // The answer of a call that succeeded, by its request (--check-answers).
  void AddAnswer(size_t method, const std::string& request, const std::string& answer);

  Latencies All() const;
  Latencies Of(size_t method) const { return Summarise(millis_[method]); }
  size_t Calls() const;
  size_t Errors() const;

  struct Failures {
    size_t count = 0;
    std::string first;  // the first message with this code
  };
  const std::map<grpc::StatusCode, Failures>& errors() const { return errors_; }

  // Distinct requests answered, and the calls whose answer differed from the first answer to
  // the same request in the run.
  size_t AnsweredRequests() const { return answers_.size(); }
  size_t DifferingAnswers() const { return inconsistent_; }
  // One line per distinct request: method number, request hash, answer hash (hex), in order; two
  // runs' files joined on the first two columns show whether the same requests got the same
  // answers.
  std::string AnswerLines() const;

 private:
  std::vector<std::vector<double>> millis_;  // every call, failed ones too
  std::map<grpc::StatusCode, Failures> errors_;
  std::map<std::pair<size_t, uint64_t>, uint64_t> answers_;  // (method, request hash) to answer hash
  size_t inconsistent_ = 0;
};

std::string StatusCodeName(grpc::StatusCode code);

}  // namespace load
