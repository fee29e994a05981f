// The optional HTTP endpoints, all on one port: the JSON gateway of Statistics, /metrics in the
// Prometheus text format, /healthz (the process serves), /readyz (both databases answer) and,
// when asked for, the dashboard page at / with its files under /dashboard/.
// Requests are served on a small pool of threads of the HTTP library. Bodies over the size
// limit, malformed requests and unknown paths are answered 400 or 404 with a JSON error body,
// logged at debug level only: they are the caller's mistakes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "absl/base/thread_annotations.h"
#include "absl/status/statusor.h"
#include "health/readiness.h"
#include "metrics/registry.h"
#include "protocol/http/gateway.h"

namespace httplib {
class Server;
}

namespace protocol::http {

// The largest request body accepted: gRPC's own default limit for a received message.
inline constexpr size_t kMaxBodyBytes = 4 * 1024 * 1024;

class HttpServer {
 public:
  struct Endpoints {
    std::shared_ptr<const Gateway> gateway;
    std::shared_ptr<const metrics::Registry> metrics;
    std::shared_ptr<health::Readiness> readiness;
    bool dashboard = false;  // without it, / and /dashboard/ are unknown paths like any other
  };

  // Listens on `port` at every local address and serves on a thread of its own. Fails at once
  // when the port cannot be listened on.
  static absl::StatusOr<std::unique_ptr<HttpServer>> Start(int32_t port, Endpoints endpoints);
  // Stops accepting and waits for the requests under way.
  ~HttpServer();

  // Stops accepting connections; the requests under way run on. Returns at once.
  void StopAccepting();
  // Waits, after StopAccepting, until the requests under way are answered; false when some are
  // still running at `deadline`.
  bool WaitUntilIdle(std::chrono::system_clock::time_point deadline);

 private:
  HttpServer();
  void Route(Endpoints endpoints);

  std::unique_ptr<httplib::Server> http_;
  std::atomic<bool> stopped_{false};
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable ended_;
  bool idle_ ABSL_GUARDED_BY(mu_) = false;  // the serving thread has answered everything and ended
};

}  // namespace protocol::http
