// Load generator for the statistics service: N callers keep one call each in flight for a time
// or a number of calls, on one method or on a weighted mix of all fifteen, with requests over
// the benchmark data set (bench/dataset). Prints calls/s, latency percentiles, errors by status
// code, and the daemon's RSS and open files before, during and after the load.
//
//   bench_load [--addr 127.0.0.1:9070] [--callers 1] [--duration SECONDS | --calls N]
//              [--method mix | NAME | NAME:NUMBER] [--same-request] [--show-request]
//              [--pid PID] [--sample-ms 1000] [--settle SECONDS] [--warmup SECONDS]
//              [--end UNIX_SECONDS] [--seed N] [--timeout SECONDS] [--same-sequence]
//              [--sequence-length N] [--answers-file PATH]
//
// NAME:NUMBER pins the function of RetrieveTimeStatistic or the action of GetRadiusCountValue
// and GetRadiusKeyValueDiagram. --same-request sends one request over and over (to compare a
// call with the database work behind it); --show-request prints that request and sends nothing.
// --end is the end of the data set (default: now set down to the hour, as the generator does).
// --same-sequence: every caller sends the same sequence of requests (the mix drawn from --seed),
// as operators whose dashboards poll the same screens; without it the callers share one sequence.
// --sequence-length N starts each sequence over after N calls: a screen of N panels polled again.
// --answers-file writes one line per distinct request answered (method number, request hash,
// answer hash) and prints how many calls got an answer other than the first to the same request.
// The last line, "summary ...", is made for scripts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "driver.h"
#include "procfs.h"

namespace {

struct Options {
  std::string addr = "127.0.0.1:9070";
  std::string method = "mix";
  load::Plan plan;
  bool showRequest = false;
  std::optional<pid_t> pid;
  int sampleMs = 1000;
  double settle = 2;
  double warmup = 0;
  int64_t end = std::time(nullptr) / 3600 * 3600;
  std::string answersFile;
};

[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "bench_load: " << why << "\n(see the head of bench/load/main.cpp for the flags)\n";
  std::exit(2);
}

double Number(const std::string& flag, const char* text) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || v < 0) Usage(flag + " takes a non-negative number");
  return v;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage(flag + " needs a value");
      return argv[++i];
    };
    if (flag == "--addr") o.addr = value();
    else if (flag == "--callers") o.plan.callers = static_cast<size_t>(Number(flag, value()));
    else if (flag == "--duration") o.plan.duration = std::chrono::duration<double>(Number(flag, value()));
    else if (flag == "--calls") o.plan.calls = static_cast<size_t>(Number(flag, value()));
    else if (flag == "--method") o.method = value();
    else if (flag == "--same-request") o.plan.sameRequest = true;
    else if (flag == "--show-request") o.showRequest = true;
    else if (flag == "--pid") o.pid = static_cast<pid_t>(Number(flag, value()));
    else if (flag == "--sample-ms") o.sampleMs = static_cast<int>(Number(flag, value()));
    else if (flag == "--settle") o.settle = Number(flag, value());
    else if (flag == "--warmup") o.warmup = Number(flag, value());
    else if (flag == "--end") o.end = static_cast<int64_t>(Number(flag, value()));
    else if (flag == "--seed") o.plan.seed = static_cast<uint64_t>(Number(flag, value()));
    else if (flag == "--same-sequence") o.plan.sameSequence = true;
    else if (flag == "--sequence-length") o.plan.sequenceLength = static_cast<size_t>(Number(flag, value()));
    else if (flag == "--answers-file") o.answersFile = value();
    else if (flag == "--timeout") o.plan.timeout = std::chrono::duration<double>(Number(flag, value()));
    else Usage("unknown flag " + flag);
  }
  if (o.plan.callers == 0) Usage("--callers is at least 1");
  if (o.plan.duration.count() == 0 && o.plan.calls == 0) o.plan.duration = std::chrono::seconds(10);
  if (o.sampleMs <= 0) Usage("--sample-ms is at least 1");
  o.plan.checkAnswers = !o.answersFile.empty();

  if (o.method == "mix") {
    for (size_t m = 0; m < load::Methods().size(); ++m) o.plan.methods.push_back(m);
  } else {
    const size_t colon = o.method.find(':');
    const std::string name = o.method.substr(0, colon);
    std::optional<size_t> m = load::FindMethod(name);
    if (!m) Usage("no method " + name);
    o.plan.methods = {*m};
    if (colon != std::string::npos) o.plan.variant = static_cast<int>(Number("--method", o.method.c_str() + colon + 1));
  }
  return o;
}

std::string ProcessLine(std::optional<pid_t> pid) {
  if (!pid) return "not watched (no --pid)";
  std::optional<load::ProcessSample> s = load::ReadProcess(*pid);
  return s ? load::Describe(*s) : "process " + std::to_string(*pid) + " not readable";
}

void PrintLatencies(const char* label, const load::Latencies& l) {
  std::printf("%-42s %8zu %9.2f %9.2f %9.2f %9.2f %9.2f\n", label, l.calls, l.p50, l.p90, l.p99, l.max, l.mean);
}

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  load::DataSet data(o.end);
  if (o.showRequest) {
    std::cout << load::FirstRequest(data, o.plan) << "\n";
    return 0;
  }
  auto stub = Statistics::NewStub(grpc::CreateChannel(o.addr, grpc::InsecureChannelCredentials()));

  if (o.warmup > 0) {
    load::Plan warm = o.plan;
    warm.duration = std::chrono::duration<double>(o.warmup);
    warm.calls = 0;
    load::Recorder ignored(load::Methods().size());
    load::Run(*stub, data, warm, ignored);
  }

  std::printf("target %s, method %s, %zu callers, ", o.addr.c_str(), o.method.c_str(), o.plan.callers);
  if (o.plan.calls > 0) std::printf("%zu calls\n", o.plan.calls);
  else std::printf("%.0f s\n", o.plan.duration.count());
  std::printf("daemon before: %s\n", ProcessLine(o.pid).c_str());

  load::Recorder recorder(load::Methods().size());
  std::optional<load::ProcessSampler> sampler;
  if (o.pid) sampler.emplace(*o.pid, std::chrono::milliseconds(o.sampleMs));
  const double seconds = load::Run(*stub, data, o.plan, recorder);
  if (sampler) {
    sampler->Stop();
    const load::ProcessSampler::Spread s = sampler->Summary();
    std::printf("daemon during: %zu samples; low %s; median %s; high %s\n", s.samples, load::Describe(s.low).c_str(),
                load::Describe(s.median).c_str(), load::Describe(s.high).c_str());
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(o.settle));
  std::printf("daemon after %.0f s: %s\n", o.settle, ProcessLine(o.pid).c_str());

  const load::Latencies all = recorder.All();
  const double rate = seconds > 0 ? static_cast<double>(all.calls) / seconds : 0;
  std::printf("%zu calls in %.2f s: %.1f calls/s\n\n", all.calls, seconds, rate);
  std::printf("%-42s %8s %9s %9s %9s %9s %9s\n", "latency (ms)", "calls", "p50", "p90", "p99", "max", "mean");
  if (o.plan.methods.size() > 1) {
    for (size_t m : o.plan.methods) {
      const std::string name(load::Methods()[m].name);
      PrintLatencies(name.c_str(), recorder.Of(m));
    }
  }
  PrintLatencies("all", all);

  std::printf("\nerrors: %s\n", recorder.Errors() == 0 ? "none" : "");
  for (const auto& [code, f] : recorder.errors()) {
    std::printf("  %s %zu (first: %s)\n", load::StatusCodeName(code).c_str(), f.count, f.first.c_str());
  }
  if (o.plan.checkAnswers) {
    std::ofstream(o.answersFile) << recorder.AnswerLines();
    std::printf("answers: %zu distinct requests, %zu calls answered otherwise than the first call of the same "
                "request\n",
                recorder.AnsweredRequests(), recorder.DifferingAnswers());
  }
  std::printf("summary method=%s callers=%zu calls=%zu seconds=%.3f rate=%.2f p50_ms=%.3f p90_ms=%.3f "
              "p99_ms=%.3f max_ms=%.3f mean_ms=%.3f errors=%zu\n",
              o.method.c_str(), o.plan.callers, all.calls, seconds, rate, all.p50, all.p90, all.p99, all.max, all.mean,
              recorder.Errors());
  return 0;
}
