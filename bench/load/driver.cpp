/*
 * Runs the load from a single thread, which both sends calls and collects their answers. A source
 * draws a method and builds its call, `send` hands the call to the completion queue, and the loop
 * in Run takes it back, records it and sends the next one for the same caller. Sources are seeded
 * from the plan, so the same plan and data repeat the same requests.
 */
#include "driver.h"

#include <memory>
#include <random>

namespace load {
namespace {

using Clock = std::chrono::steady_clock;

// Draws the method and builds the request of each call.
class CallSource {
 public:
  CallSource(const DataSet& data, const Plan& plan) : data_(data), plan_(plan), rng_(plan.seed) {
    std::vector<int> weights;
    for (size_t m : plan.methods) weights.push_back(Methods()[m].weight);
    pick_ = std::discrete_distribution<size_t>(weights.begin(), weights.end());
  }

  std::unique_ptr<Call> Next() {
    // With a length of 3, calls one to three count `drawn_` up to 3; the fourth reseeds and is
    // itself the first of the new round, hence `drawn_` = 1.
    if (plan_.sequenceLength > 0 && drawn_++ == plan_.sequenceLength) {
      rng_.seed(plan_.seed);
      pick_.reset();
      drawn_ = 1;
    }
    // The distribution yields a position in the plan's list, which this turns into a catalogue
    // index.
    const size_t method = plan_.methods[pick_(rng_)];
    std::unique_ptr<Call> call;
    if (plan_.sameRequest) {
      // A fresh generator per call keeps the request of a method constant, while the method itself
      // is still drawn from `rng_`.
      Rng fixed(plan_.seed);
      call = Methods()[method].make(data_, fixed, plan_.variant);
    } else {
      call = Methods()[method].make(data_, rng_, plan_.variant);
    }
    call->method = method;
    return call;
  }

 private:
  // Held by reference, so the data set and plan must outlive the source.
  const DataSet& data_;
  const Plan& plan_;
  Rng rng_;
  std::discrete_distribution<size_t> pick_;
  size_t drawn_ = 0;
};

}  // namespace

double Run(Statistics::Stub& stub, const DataSet& data, const Plan& plan, Recorder& recorder) {
  std::vector<std::unique_ptr<CallSource>> sources;
  for (size_t i = 0; i < (plan.sameSequence ? plan.callers : 1); ++i) {
    sources.push_back(std::make_unique<CallSource>(data, plan));
  }
  grpc::CompletionQueue queue;
  const Clock::time_point start = Clock::now();
  const auto limit = std::chrono::duration_cast<Clock::duration>(plan.duration);
  const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(plan.timeout);
  size_t sent = 0;
  size_t inFlight = 0;
  Clock::time_point last = start;

  auto send = [&](size_t caller) {
    const Clock::time_point now = Clock::now();
    // Returning without sending lets `inFlight` fall to zero, which ends the loop in Run; calls
    // already sent are still awaited.
    if (plan.calls > 0 && sent >= plan.calls) return;
    if (limit.count() > 0 && now - start >= limit) return;
    std::unique_ptr<Call> call = sources[plan.sameSequence ? caller : 0]->Next();
    call->caller = caller;
    call->context.set_deadline(std::chrono::system_clock::now() + timeout);
    Call* raw = call.release();  // the queue hands it back as the tag
    raw->started = Clock::now();
    raw->Start(stub, queue);
    ++sent;
    ++inFlight;
  };

  for (size_t i = 0; i < plan.callers; ++i) send(i);
  void* tag = nullptr;
  bool ok = false;
  while (inFlight > 0 && queue.Next(&tag, &ok)) {
    // Takes back the ownership released in `send`; the call lives until the end of this pass, so
    // its `caller` can still be read below.
    std::unique_ptr<Call> call(static_cast<Call*>(tag));
    last = Clock::now();
    recorder.Add(call->method, std::chrono::duration<double, std::milli>(last - call->started).count(), call->status);
    if (plan.checkAnswers && call->status.ok()) recorder.AddAnswer(call->method, call->RequestBytes(), call->AnswerBytes());
    --inFlight;
    send(call->caller);
  }
  // Next returns false only once the queue is shut down and drained, so the shutdown has to come
  // before the draining loop.
  queue.Shutdown();
  while (queue.Next(&tag, &ok)) {
  }
  // `last` still equals `start` when nothing was sent, which gives 0.
  return std::chrono::duration<double>(last - start).count();
}

std::string FirstRequest(const DataSet& data, const Plan& plan) {
  return CallSource(data, plan).Next()->Describe();
}

}  // namespace load
