// The graceful stop: on SIGTERM or SIGINT, the gRPC and HTTP servers stop accepting calls and
// the calls in flight may run on until the grace period ends; gRPC calls still running then are
// cancelled. Serving then ends as it would by itself, and start-up's caller logs the stop
// message and ends the process with status 0. Should a call handler not return even then (a
// query stuck on a database that does not answer), the stop message is logged here and the
// process ends with status 0 shortly after the grace period all the same.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "absl/base/thread_annotations.h"
#include "app/stopSignal.h"
#include "protocol/grpc/server.h"
#include "protocol/http/httpServer.h"

namespace app {

class GracefulStop {
 public:
  // Watches `signal` on a thread of its own. The servers must outlive this object; `http` may be
  // null.
  GracefulStop(std::unique_ptr<StopSignal> signal, std::chrono::seconds grace, protocol::grpc::RunningServer* grpc,
               protocol::http::HttpServer* http);
  // Ends the watch; call it once serving has ended and the servers have let go of their calls.
  ~GracefulStop();

  // The name of the signal that stopped serving (SIGTERM, SIGINT), if one did.
  std::optional<std::string> StoppedBy();

 private:
  void Watch();
  void EndProcessAfter(std::chrono::system_clock::time_point deadline, std::string message);

  const std::unique_ptr<StopSignal> signal_;
  const std::chrono::seconds grace_;
  protocol::grpc::RunningServer* const grpc_;
  protocol::http::HttpServer* const http_;
  std::mutex mu_;
  std::condition_variable done_;
  bool finished_ ABSL_GUARDED_BY(mu_) = false;  // serving has ended
  std::optional<std::string> stoppedBy_;  // guarded by mu_
  std::thread lastResort_;  // started by the watcher, under mu_
  std::thread watcher_;     // last: it starts once everything above is built
};

// The message logged when serving ends: "serving ended", with the signal when one stopped it.
std::string StopMessage(const std::optional<std::string>& signal);

}  // namespace app
