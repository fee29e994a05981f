/*
 * Collects raw latencies per method, failures per status code and a hash of the first answer to
 * each request, and reduces them to figures only when asked. Add takes every finished call and
 * AddAnswer only adds the comparison of answers, so the two keep separate state. There is no
 * locking: calls must come from one thread at a time.
 */
#include "recorder.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace load {
namespace {

// The nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  // Adding just under 1 before truncating rounds up: the 50th percentile of 5 values is 2.5, so
  // rank 3. The clamp keeps the rank within 1 to the size, as p = 0 would give rank 0.
  size_t rank = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size()) + 0.999999);
  rank = std::clamp<size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

}  // namespace

// Sorts its own copy, so the caller's order of calls is kept; an empty list gives all zeros.
Latencies Summarise(std::vector<double> millis) {
  Latencies out;
  out.calls = millis.size();
  if (millis.empty()) return out;
  std::sort(millis.begin(), millis.end());
  out.mean = std::accumulate(millis.begin(), millis.end(), 0.0) / static_cast<double>(millis.size());
  out.p50 = Percentile(millis, 50);
  out.p90 = Percentile(millis, 90);
  out.p99 = Percentile(millis, 99);
  out.max = millis.back();
  return out;
}

void Recorder::Add(size_t method, double millis, const grpc::Status& status) {
  // `method` must be below the count given to the constructor, as it indexes the list directly.
  millis_[method].push_back(millis);
  if (status.ok()) return;
  Failures& f = errors_[status.error_code()];
  // The old count is 0 only for the first failure with this code, so later messages do not replace
  // it.
  if (f.count++ == 0) f.first = status.error_message();
}

namespace {

// FNV-1a, 64 bits: the same value in every run and build.
uint64_t Fnv(const std::string& bytes, uint64_t h = 14695981039346656037ull) {
  // Reading the bytes as unsigned keeps values from 0x80 up from being sign-extended, which would
  // change the hash where char is signed.
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

void Recorder::AddAnswer(size_t method, const std::string& request, const std::string& answer) {
  const uint64_t answerHash = Fnv(answer);
  // emplace leaves an existing entry alone, so every later answer is compared with the first:
  // answers A, B, B, A count two differences.
  auto [entry, added] = answers_.emplace(std::make_pair(method, Fnv(request)), answerHash);
  if (!added && entry->second != answerHash) ++inconsistent_;
}

std::string Recorder::AnswerLines() const {
  std::string out;
  char line[64];
  for (const auto& [request, answer] : answers_) {
    // The longest line is 20 digits, two hashes of 16, two spaces and a newline, 55 characters,
    // which fits the buffer with its terminator.
    std::snprintf(line, sizeof line, "%zu %016llx %016llx\n", request.first,
                  static_cast<unsigned long long>(request.second), static_cast<unsigned long long>(answer));
    out += line;
  }
  return out;
}

Latencies Recorder::All() const {
  std::vector<double> all;
  // Percentiles of separate methods cannot be combined, so the raw values are pooled and
  // summarised afresh.
  for (const auto& m : millis_) all.insert(all.end(), m.begin(), m.end());
  return Summarise(std::move(all));
}

size_t Recorder::Calls() const {
  size_t n = 0;
  for (const auto& m : millis_) n += m.size();
  return n;
}

size_t Recorder::Errors() const {
  size_t n = 0;
  // Counts a subset of Calls, since Add stores a latency for failed calls as well.
  for (const auto& [code, f] : errors_) n += f.count;
  return n;
}

std::string StatusCodeName(grpc::StatusCode code) {
  switch (code) {
    case grpc::StatusCode::OK: return "OK";
    case grpc::StatusCode::CANCELLED: return "CANCELLED";
    case grpc::StatusCode::UNKNOWN: return "UNKNOWN";
    case grpc::StatusCode::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
    case grpc::StatusCode::DEADLINE_EXCEEDED: return "DEADLINE_EXCEEDED";
    case grpc::StatusCode::NOT_FOUND: return "NOT_FOUND";
    case grpc::StatusCode::ALREADY_EXISTS: return "ALREADY_EXISTS";
    case grpc::StatusCode::PERMISSION_DENIED: return "PERMISSION_DENIED";
    case grpc::StatusCode::RESOURCE_EXHAUSTED: return "RESOURCE_EXHAUSTED";
    case grpc::StatusCode::FAILED_PRECONDITION: return "FAILED_PRECONDITION";
    case grpc::StatusCode::ABORTED: return "ABORTED";
    case grpc::StatusCode::OUT_OF_RANGE: return "OUT_OF_RANGE";
    case grpc::StatusCode::UNIMPLEMENTED: return "UNIMPLEMENTED";
    case grpc::StatusCode::INTERNAL: return "INTERNAL";
    case grpc::StatusCode::UNAVAILABLE: return "UNAVAILABLE";
    case grpc::StatusCode::DATA_LOSS: return "DATA_LOSS";
    case grpc::StatusCode::UNAUTHENTICATED: return "UNAUTHENTICATED";
    // Keeps an unlisted code distinguishable: 99 becomes CODE_99.
    default: return "CODE_" + std::to_string(static_cast<int>(code));
  }
}

}  // namespace load
