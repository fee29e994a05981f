// Per method of the service and per transport (grpc, http): calls by status code, how long they
// took, and how many are running now. Thread-safe.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "metrics/registry.h"

namespace metrics {

class CallMetrics {
 public:
  // Adds the call families to `registry`, which must outlive this object.
  explicit CallMetrics(Registry& registry);

  // One call, counted in flight from Start until Finish (or until it goes away unfinished,
  // which counts as code UNKNOWN). An empty Call counts nothing.
  class Call {
   public:
    Call() = default;
    Call(Call&& other) noexcept;
    Call& operator=(Call&&) = delete;
    Call(const Call&) = delete;
    ~Call();
    // `code` is the status code's name, such as OK or INVALID_ARGUMENT.
    void Finish(std::string_view code);

   private:
    friend class CallMetrics;
    Call(CallMetrics* metrics, std::string method, std::string transport);

    CallMetrics* metrics_ = nullptr;
    std::string method_;
    std::string transport_;
    std::chrono::steady_clock::time_point start_;
  };

  Call Start(std::string_view method, std::string_view transport);

 private:
  MetricFamily<Counter>& calls_;
  MetricFamily<Histogram>& duration_;
  MetricFamily<Gauge>& inFlight_;
};

// A call counted by `metrics`, or by nothing when `metrics` is null (metrics switched off).
CallMetrics::Call StartCall(CallMetrics* metrics, std::string_view method, std::string_view transport);

}  // namespace metrics
