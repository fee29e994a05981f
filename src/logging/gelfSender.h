// The GELF output: records go as GELF 1.1 messages over UDP to a receiver such as a log server.
//
// Thread-safe. Write only queues the record (up to `capacity` records; a writer waits while the
// queue is full), and one background thread formats and sends them in order, so a slow network
// never holds a lock any other output needs. Trace records are not sent. Problems the sender
// meets after start (a failed send, a message too large to chunk) are printed on `reports`
// (standard output by default), never logged, as logging them would feed the queue that failed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "absl/base/thread_annotations.h"
#include "absl/status/statusor.h"
#include "logging/logging.h"

namespace logging {

struct GelfSenderOptions {
  size_t capacity = 8192;
  FILE* reports = stdout;  // must outlive the sender
};

class GelfSender : public Sink {
 public:
  // Resolves `host_with_port` ("host:port", "[v6]:port") and connects a UDP socket to it. An
  // error when the address cannot be parsed, resolved or used. `extra` goes into every message.
  static absl::StatusOr<std::shared_ptr<GelfSender>> Create(std::string_view host_with_port,
                                                            Fields extra,
                                                            GelfSenderOptions options = {});
  // Sends what is still queued, then stops the background thread.
  ~GelfSender() override;

  void Write(const Record& record) override;

  // Blocks until every record queued before the call has been sent or given up.
  void Flush() override;

 private:
  GelfSender(int fd, std::string host, Fields extra, GelfSenderOptions options);
  void Run();
  void Send(const Record& record, uint64_t chunk_id);
  void Report(std::string_view text);

  const int fd_;
  const std::string host_;  // this machine's name, as messages carry it
  const Fields extra_;
  const GelfSenderOptions options_;

  std::mutex mu_;
  std::condition_variable not_empty_;
  std::condition_variable not_full_;
  std::condition_variable progress_;
  std::deque<Record> queue_ ABSL_GUARDED_BY(mu_);
  uint64_t queued_ ABSL_GUARDED_BY(mu_) = 0;    // records ever queued
  uint64_t finished_ ABSL_GUARDED_BY(mu_) = 0;  // records ever sent or given up
  bool stopping_ ABSL_GUARDED_BY(mu_) = false;
  std::thread thread_;
};

// Stands in for a GELF output that could not be created: every record it would have sent
// prints "Can't connect to Graylog" on `out`, so the gap is visible where the service runs.
class GelfUnavailableSink : public Sink {
 public:
  explicit GelfUnavailableSink(FILE* out = stdout) : out_(out) {}
  void Write(const Record& record) override;

 private:
  FILE* out_;
};

}  // namespace logging
