#include "absl/base/thread_annotations.h"
#include "logging/logging.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <utility>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "logging/textFormatter.h"

namespace logging {
namespace {

struct LoggerState {
  std::atomic<int> level{static_cast<int>(Level::kInfo)};
  std::atomic<bool> report_caller{false};
  std::mutex mu;
  // Copied out under the lock, so a writer never holds it while formatting or writing.
  std::shared_ptr<const Outputs> outputs ABSL_GUARDED_BY(mu);
};

LoggerState& State() {
  // Never destroyed: records may still be written while static objects are torn down.
  static LoggerState* state = [] {
    auto* s = new LoggerState;
    s->outputs = std::make_shared<const Outputs>(Outputs{std::make_shared<TextSink>(stderr), {}});
    return s;
  }();
  return *state;
}

}  // namespace

std::string_view LevelName(Level level) {
  switch (level) {
    case Level::kPanic: return "panic";
    case Level::kFatal: return "fatal";
    case Level::kError: return "error";
    case Level::kWarning: return "warning";
    case Level::kInfo: return "info";
    case Level::kDebug: return "debug";
    case Level::kTrace: return "trace";
  }
  return "unknown";
}

std::string Value::ToText() const {
  struct Visitor {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int64_t n) const { return absl::StrCat(n); }
    std::string operator()(uint64_t n) const { return absl::StrCat(n); }
    // Shortest text that reads back as the same number; six digits would lose traffic figures.
    std::string operator()(double d) const {
      char buf[32];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
      return std::string(buf, end);
    }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const std::vector<std::string>& list) const {
      return absl::StrCat("[", absl::StrJoin(list, " "), "]");
    }
    std::string operator()(const absl::Status& s) const { return std::string(s.message()); }
  };
  return std::visit(Visitor{}, v_);
}

std::string TrimFileName(std::string_view path) {
  if (auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (auto dot = path.rfind('.'); dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

namespace {

// Splits GCC's whole signature into [scope start, name start, name end).
struct NameBounds {
  size_t scope_start = 0;
  size_t name_start = 0;
  size_t end = 0;
};

NameBounds FindName(std::string_view pretty) {
  // The name ends at the '(' that opens the parameter list: the first '(' outside template
  // brackets, unless it belongs to "operator()".
  int angle = 0;
  size_t end = pretty.size();
  for (size_t i = 0; i < pretty.size(); ++i) {
    char c = pretty[i];
    if (c == '<') {
      ++angle;
    } else if (c == '>' && angle > 0) {
      --angle;
    } else if (c == '(' && angle == 0) {
      if (i >= 8 && pretty.substr(i - 8, 8) == "operator" && pretty.substr(i, 2) == "()") {
        ++i;
        continue;
      }
      end = i;
      break;
    }
  }
  // The return type ends at the last blank outside template brackets; the scope at the last
  // "::" outside them.
  NameBounds b;
  b.end = end;
  angle = 0;
  for (size_t i = 0; i < end; ++i) {
    char c = pretty[i];
    if (c == '<') {
      ++angle;
    } else if (c == '>' && angle > 0) {
      --angle;
    } else if (angle == 0 && c == ' ') {
      b.scope_start = b.name_start = i + 1;
    } else if (angle == 0 && c == ':' && i + 1 < end && pretty[i + 1] == ':') {
      b.name_start = i + 2;
      ++i;
    }
  }
  return b;
}

}  // namespace

std::string TrimFunctionName(std::string_view pretty) {
  NameBounds b = FindName(pretty);
  return std::string(pretty.substr(b.name_start, b.end - b.name_start));
}

std::string QualifiedFunctionName(std::string_view pretty) {
  NameBounds b = FindName(pretty);
  return std::string(pretty.substr(b.scope_start, b.end - b.scope_start));
}

Caller CallerFrom(const std::source_location& where) {
  std::string_view pretty = where.function_name();
  NameBounds b = FindName(pretty);  // once per record: this runs for every record logged
  return Caller{TrimFileName(where.file_name()),
                std::string(pretty.substr(b.name_start, b.end - b.name_start)),
                static_cast<int>(where.line()), where.file_name(),
                std::string(pretty.substr(b.scope_start, b.end - b.scope_start))};
}

void SetLevel(Level level) { State().level.store(static_cast<int>(level)); }

Level GetLevel() { return static_cast<Level>(State().level.load(std::memory_order_relaxed)); }

bool Enabled(Level level) {
  return static_cast<int>(level) <= State().level.load(std::memory_order_relaxed);
}

void SetReportCaller(bool on) { State().report_caller.store(on); }

Outputs CurrentOutputs() {
  auto& state = State();
  std::lock_guard lock(state.mu);
  return *state.outputs;
}

void SetOutputs(Outputs outputs) {
  auto& state = State();
  auto fresh = std::make_shared<const Outputs>(std::move(outputs));
  std::lock_guard lock(state.mu);
  state.outputs = std::move(fresh);
}

void SetSinks(std::vector<std::shared_ptr<Sink>> sinks) {
  SetOutputs(Outputs{nullptr, std::move(sinks)});
}

void AddSink(std::shared_ptr<Sink> sink) {
  auto& state = State();
  std::lock_guard lock(state.mu);
  Outputs outputs = *state.outputs;
  outputs.beside.push_back(std::move(sink));
  state.outputs = std::make_shared<const Outputs>(std::move(outputs));
}

void Flush() {
  Outputs outputs = CurrentOutputs();
  if (outputs.destination) outputs.destination->Flush();
  for (const auto& sink : outputs.beside) sink->Flush();
}

namespace {

// The innermost hold open on this thread; each hold puts back the one it found when it ends.
thread_local Hold* currentHold = nullptr;

}  // namespace

Hold::Hold() : outer_(currentHold) { currentHold = this; }

Hold::~Hold() { currentHold = outer_; }

std::vector<Record> Hold::Take() { return std::exchange(records_, {}); }

void Log(Level level, std::string_view message, Fields fields, const std::source_location& where) {
  if (!Enabled(level)) return;
  auto& state = State();
  Record record;
  record.level = level;
  record.time = std::chrono::system_clock::now();
  record.message = std::string(message);
  record.fields = std::move(fields);
  if (state.report_caller.load(std::memory_order_relaxed)) record.caller = CallerFrom(where);
  Write(std::move(record));
}

void Write(Record record) {
  if (currentHold != nullptr) {
    currentHold->records_.push_back(std::move(record));
    return;
  }
  auto& state = State();
  std::shared_ptr<const Outputs> outputs;
  {
    std::lock_guard lock(state.mu);
    outputs = state.outputs;
  }
  if (outputs->destination) outputs->destination->Write(record);
  for (const auto& sink : outputs->beside) sink->Write(record);
}

}  // namespace logging
