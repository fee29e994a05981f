/*
 * Polls readiness on its own thread and publishes the result until destruction.
 */
#include "protocol/grpc/healthPublisher.h"

#include <chrono>

namespace protocol::grpc {
namespace {

// Often enough for probes that look every few seconds; each round pings both databases once.
constexpr std::chrono::seconds kInterval(2);

}  // namespace

// The thread is the last member declared, so everything Loop uses is initialised before it starts.
HealthPublisher::HealthPublisher(::grpc::HealthCheckServiceInterface* health, std::string service,
                                 std::function<bool()> ready)
    : health_(health), service_(std::move(service)), ready_(std::move(ready)), thread_([this] { Loop(); }) {}

HealthPublisher::~HealthPublisher() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void HealthPublisher::Loop() {
  std::unique_lock lock(mu_);
  while (!stopping_) {
    // Unlocked during the check, so the destructor can set the flag meanwhile; the flag is then
    // tested again, and no status is published after a stop.
    lock.unlock();
    const bool serving = ready_ ? ready_() : true;
    lock.lock();
    if (stopping_) break;
    health_->SetServingStatus("", serving);
    health_->SetServingStatus(service_, serving);
    wake_.wait_for(lock, kInterval, [this] { return stopping_; });
  }
}

}  // namespace protocol::grpc
