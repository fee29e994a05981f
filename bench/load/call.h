// One call in flight on a completion queue: it starts itself, and when the queue hands its tag
// back, its status and start time tell how it went.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "grpcpp/grpcpp.h"
#include "statistic.grpc.pb.h"

namespace load {

class Call {
 public:
  virtual ~Call() = default;
  // Sends the request; the queue returns `this` as the tag when the answer (or failure) is in.
  virtual void Start(Statistics::Stub& stub, grpc::CompletionQueue& queue) = 0;
  // The request in protobuf text form, to show what a run measured.
  virtual std::string Describe() const = 0;
  // The request's and the answer's bytes, to compare the answers of runs.
  virtual std::string RequestBytes() const = 0;
  virtual std::string AnswerBytes() const = 0;

  grpc::ClientContext context;
  grpc::Status status;
  std::chrono::steady_clock::time_point started;
  size_t method = 0;  // index into the method catalogue
  size_t caller = 0;  // which of the plan's callers sent it
};

template <class Request, class Response>
class UnaryCall final : public Call {
 public:
  using Prepare = std::unique_ptr<grpc::ClientAsyncResponseReader<Response>> (Statistics::Stub::*)(
      grpc::ClientContext*, const Request&, grpc::CompletionQueue*);

  UnaryCall(Prepare prepare, Request request) : prepare_(prepare), request_(std::move(request)) {}

  void Start(Statistics::Stub& stub, grpc::CompletionQueue& queue) override {
    reader_ = (stub.*prepare_)(&context, request_, &queue);
    reader_->StartCall();
    reader_->Finish(&response_, &status, this);
  }

  std::string Describe() const override { return request_.ShortDebugString(); }
  std::string RequestBytes() const override { return request_.SerializeAsString(); }
  std::string AnswerBytes() const override { return response_.SerializeAsString(); }

 private:
  Prepare prepare_;
  Request request_;
  Response response_;
  std::unique_ptr<grpc::ClientAsyncResponseReader<Response>> reader_;
};

template <class Request, class Response>
std::unique_ptr<Call> MakeCall(
    std::unique_ptr<grpc::ClientAsyncResponseReader<Response>> (Statistics::Stub::*prepare)(
        grpc::ClientContext*, const Request&, grpc::CompletionQueue*),
    Request request) {
  return std::make_unique<UnaryCall<Request, Response>>(prepare, std::move(request));
}

}  // namespace load
