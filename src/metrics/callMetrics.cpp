/*
 * Follows a call with a token that raises the in-flight gauge when made and lowers it when
 * finished, so the two changes pair up even on an early return or exception. The end also records
 * the elapsed steady-clock time and one count by status code.
 */
#include "metrics/callMetrics.h"

#include <utility>

namespace metrics {

CallMetrics::CallMetrics(Registry& registry)
    : calls_(registry.AddCounter("zarvel_calls_total", "Calls of the service's methods that have ended, by status code.",
                                 {"method", "transport", "code"})),
      duration_(registry.AddHistogram("zarvel_call_duration_seconds", "Time from the start to the end of a call.",
                                      {"method", "transport"}, CallDurationBounds())),
      inFlight_(registry.AddGauge("zarvel_calls_in_flight", "Calls running now.", {"method", "transport"})) {}

CallMetrics::Call CallMetrics::Start(std::string_view method, std::string_view transport) {
  return Call(this, std::string(method), std::string(transport));
}

CallMetrics::Call::Call(CallMetrics* metrics, std::string method, std::string transport)
    : metrics_(metrics),
      method_(std::move(method)),
      transport_(std::move(transport)),
      start_(std::chrono::steady_clock::now()) {
  metrics_->inFlight_.With({method_, transport_}).Add(1);
}

// Clearing the source's pointer keeps its destructor from counting the call a second time. The
// start time is carried over, so the duration still covers the whole call.
CallMetrics::Call::Call(Call&& other) noexcept
    : metrics_(std::exchange(other.metrics_, nullptr)),
      method_(std::move(other.method_)),
      transport_(std::move(other.transport_)),
      start_(other.start_) {}

CallMetrics::Call::~Call() { Finish("UNKNOWN"); }

void CallMetrics::Call::Finish(std::string_view code) {
  // Covers the empty token and a repeated finish: after Finish("OK") the pointer is null, so the
  // destructor's UNKNOWN is dropped.
  if (metrics_ == nullptr) return;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
  metrics_->inFlight_.With({method_, transport_}).Add(-1);
  metrics_->duration_.With({method_, transport_}).Observe(took.count());
  metrics_->calls_.With({method_, transport_, std::string(code)}).Add();
  metrics_ = nullptr;
}

CallMetrics::Call StartCall(CallMetrics* metrics, std::string_view method, std::string_view transport) {
  if (metrics == nullptr) return CallMetrics::Call();
  return metrics->Start(method, transport);
}

}  // namespace metrics
