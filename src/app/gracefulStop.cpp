/*
 * Ends serving on a signal with the help of two threads. The watcher blocks on the signal, records
 * its name and tells both servers to stop; just before that it starts a last-resort thread, which
 * ends the process unless the destructor sets finished_ in time. mu_ guards what these threads and
 * the caller share.
 */
#include "app/gracefulStop.h"

#include <signal.h>

#include <cstdlib>

#include "absl/strings/str_cat.h"
#include "logging/logging.h"

namespace app {
namespace {

// How long past the grace period a stuck call may hold up the end of the process.
constexpr std::chrono::seconds kLastResortMargin(1);

std::string SignalName(int signal) {
  if (signal == SIGTERM) return "SIGTERM";
  if (signal == SIGINT) return "SIGINT";
  return absl::StrCat("signal ", signal);
}

}  // namespace

std::string StopMessage(const std::optional<std::string>& signal) {
  return signal ? absl::StrCat("serving ended: stopped by ", *signal) : "serving ended";
}

GracefulStop::GracefulStop(std::unique_ptr<StopSignal> signal, std::chrono::seconds grace,
                           protocol::grpc::RunningServer* grpc, protocol::http::HttpServer* http)
    : signal_(std::move(signal)), grace_(grace), grpc_(grpc), http_(http), watcher_([this] { Watch(); }) {}

GracefulStop::~GracefulStop() {
  {
    std::lock_guard lock(mu_);
    finished_ = true;
  }
  done_.notify_all();
  signal_->Cancel();
  // The watcher is joined first because it alone assigns lastResort_; once it is gone, joinable()
  // can be read without mu_.
  watcher_.join();
  if (lastResort_.joinable()) lastResort_.join();
}

std::optional<std::string> GracefulStop::StoppedBy() {
  std::lock_guard lock(mu_);
  return stoppedBy_;
}

void GracefulStop::Watch() {
  const int signal = signal_->Wait();
  if (signal == 0) return;
  const std::string name = SignalName(signal);
  const auto deadline = std::chrono::system_clock::now() + grace_;
  {
    std::lock_guard lock(mu_);
    if (finished_) return;
    stoppedBy_ = name;
    // Started before the servers are told to stop, so a stop call that blocks is covered too. With
    // a grace of 30 s, gRPC has until second 30 and the process ends at second 31.
    lastResort_ = std::thread([this, deadline, name] { EndProcessAfter(deadline + kLastResortMargin, name); });
  }
  logging::Info("Stopping: no new calls are accepted; calls in flight may finish",
                {{"signal", name}, {"seconds", static_cast<int64_t>(grace_.count())}});
  if (http_ != nullptr) http_->StopAccepting();
  grpc_->Shutdown(deadline);
}

void GracefulStop::EndProcessAfter(std::chrono::system_clock::time_point deadline, std::string signal) {
  std::unique_lock lock(mu_);
  if (done_.wait_until(lock, deadline, [this] { return finished_; })) return;
  logging::Warning("Calls still running after the grace period are abandoned");
  logging::Error(StopMessage(signal));
  // _Exit runs no destructors or exit handlers, so pending log lines have to be flushed by hand.
  logging::Flush();
  std::_Exit(0);
}

}  // namespace app
