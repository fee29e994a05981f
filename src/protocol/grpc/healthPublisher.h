// Keeps the standard gRPC health service in step with the service's readiness: asks `ready`
// every few seconds on a thread of its own and sets the status of the server as a whole ("")
// and of the named service to SERVING or NOT_SERVING. Health probes (Kubernetes, command-line
// clients) then see a server whose databases do not answer as not serving.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "absl/base/thread_annotations.h"
#include "grpcpp/health_check_service_interface.h"

namespace protocol::grpc {

class HealthPublisher {
 public:
  // `health` must outlive this object.
  HealthPublisher(::grpc::HealthCheckServiceInterface* health, std::string service, std::function<bool()> ready);
  // Ends the updates; waits for a readiness check under way.
  ~HealthPublisher();

 private:
  void Loop();

  ::grpc::HealthCheckServiceInterface* const health_;
  const std::string service_;
  const std::function<bool()> ready_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool stopping_ ABSL_GUARDED_BY(mu_) = false;
  std::thread thread_;
};

}  // namespace protocol::grpc
