// Keeps a number of calls in flight on one completion queue: each answer that comes back starts
// the next call, until the time or the call count of the plan is spent.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "dataSet.h"
#include "recorder.h"
#include "requests.h"

namespace load {

struct Plan {
  size_t callers = 1;
  std::chrono::duration<double> duration{0};  // zero: no time limit
  size_t calls = 0;                            // zero: no count limit
  std::vector<size_t> methods;                 // drawn by their weights
  int variant = 0;                             // function or action number; 0 draws one
  bool sameRequest = false;                    // every call sends the first call's request
  // Every caller sends the same sequence of requests (each its own draw from the seed), as
  // operators whose dashboards poll the same screens do; else the callers share one sequence.
  bool sameSequence = false;
  // > 0: each sequence starts over after this many calls, as a dashboard polls its screen again.
  size_t sequenceLength = 0;
  bool checkAnswers = false;                   // records each answer (Recorder::Answers)
  uint64_t seed = 1;
  std::chrono::duration<double> timeout{60};
};

// Runs the plan and returns the seconds from the first call sent to the last answer received.
double Run(Statistics::Stub& stub, const DataSet& data, const Plan& plan, Recorder& recorder);

// The request that the plan's first call sends, in protobuf text form.
std::string FirstRequest(const DataSet& data, const Plan& plan);

}  // namespace load
