// The process-wide levelled logger: every record has a level, a message, named fields and,
// when caller reporting is on, the function, file and line that issued it.
//
// Thread-safe: every function here may be called from any thread at any time. Outputs (sinks)
// are installed once at start-up; each sink serialises its own writes so lines never interleave.
// Before anything is configured, records of level info and more severe go to standard error in
// the text layout, without caller information.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "absl/status/status.h"

namespace logging {

// From most to least severe. A record is written when its level is at least as severe as the
// configured level.
enum class Level : int { kPanic = 0, kFatal, kError, kWarning, kInfo, kDebug, kTrace };

// The lower-case name of a level: "panic", "fatal", "error", "warning", "info", "debug", "trace".
std::string_view LevelName(Level level);

// A field value: text, integer, floating-point number, boolean, list of texts or an error.
class Value {
 public:
  using Variant = std::variant<std::string, int64_t, uint64_t, double, bool,
                               std::vector<std::string>, absl::Status>;

  Value(std::string_view text) : v_(std::string(text)) {}
  Value(const std::string& text) : v_(text) {}
  Value(std::string&& text) : v_(std::move(text)) {}
  Value(const char* text) : v_(std::string(text)) {}
  Value(bool b) : v_(b) {}
  template <std::signed_integral T>
  Value(T n) : v_(static_cast<int64_t>(n)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  Value(T n) : v_(static_cast<uint64_t>(n)) {}
  Value(double d) : v_(d) {}
  Value(std::vector<std::string> list) : v_(std::move(list)) {}
  Value(const absl::Status& error) : v_(error) {}

  const Variant& get() const { return v_; }

  // The plain text form: numbers in decimal, booleans as true/false, a list as its elements
  // in brackets separated by blanks, an error as its message text.
  std::string ToText() const;

 private:
  Variant v_;
};

struct Field {
  std::string name;
  Value value;
};
using Fields = std::vector<Field>;

// The code that issued a record, already trimmed for printing.
struct Caller {
  std::string file;       // base name of the source file, without extension
  std::string function;   // the function's own name, without scope, return type or parameters
  int line = 0;
  std::string path;       // the source file's path as the compiler saw it
  std::string qualified;  // the function's name with its scope, e.g. server::Server::GetVersion
};

struct Record {
  Level level = Level::kInfo;
  std::chrono::system_clock::time_point time;
  std::string message;
  Fields fields;
  std::optional<Caller> caller;  // set only while caller reporting is on
};

// One output of the logger. Write may be called from many threads at once.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Write(const Record& record) = 0;
  // Returns once the records written so far have left the process; for outputs that hand
  // records to a thread of their own.
  virtual void Flush() {}
};

// Trims a source location to what a log line shows: "src/server/GetVersionRpc.cpp" becomes
// "GetVersionRpc", and "absl::StatusOr<R> server::Server::Get(const X&) const" becomes "Get".
Caller CallerFrom(const std::source_location& where);
std::string TrimFunctionName(std::string_view pretty);
std::string QualifiedFunctionName(std::string_view pretty);
std::string TrimFileName(std::string_view path);

void SetLevel(Level level);
Level GetLevel();
bool Enabled(Level level);
void SetReportCaller(bool on);

// Where records go: one destination (standard error, standard output or the log file; null
// for none), and further outputs beside it that replacing the destination leaves alone.
struct Outputs {
  std::shared_ptr<Sink> destination;
  std::vector<std::shared_ptr<Sink>> beside;
};
Outputs CurrentOutputs();
// Installs all outputs in one step: a concurrent record goes wholly to the old or the new ones.
void SetOutputs(Outputs outputs);

// Replaces every output with the given ones (an empty list silences the logger).
void SetSinks(std::vector<std::shared_ptr<Sink>> sinks);
// Adds one output beside the current ones.
void AddSink(std::shared_ptr<Sink> sink);

void Log(Level level, std::string_view message, Fields fields, const std::source_location& where);

// Waits until every output has passed on the records logged so far; for the end of the process.
void Flush();

// Keeps the records issued on the calling thread while it exists, instead of writing them, so
// that work done on a helper thread can be logged later as if it had run in its caller's order
// (or not at all, when its caller drops the work). Holds nest: the innermost one keeps.
// REQUIRES: destroyed on the thread that made it, after the holds made inside it.
class Hold {
 public:
  Hold();
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

  // The records kept so far, in the order they were issued; the hold is then empty.
  std::vector<Record> Take();

 private:
  Hold* const outer_;
  std::vector<Record> records_;
  friend void Write(Record record);
};

// Writes a record issued earlier (kept by a Hold) as it stands, its time included; into the
// calling thread's own hold when it has one.
void Write(Record record);

inline void Panic(std::string_view message, Fields fields = {},
                  std::source_location where = std::source_location::current()) {
  Log(Level::kPanic, message, std::move(fields), where);
}
inline void Fatal(std::string_view message, Fields fields = {},
                  std::source_location where = std::source_location::current()) {
  Log(Level::kFatal, message, std::move(fields), where);
}
inline void Error(std::string_view message, Fields fields = {},
                  std::source_location where = std::source_location::current()) {
  Log(Level::kError, message, std::move(fields), where);
}
inline void Warning(std::string_view message, Fields fields = {},
                    std::source_location where = std::source_location::current()) {
  Log(Level::kWarning, message, std::move(fields), where);
}
inline void Info(std::string_view message, Fields fields = {},
                 std::source_location where = std::source_location::current()) {
  Log(Level::kInfo, message, std::move(fields), where);
}
inline void Debug(std::string_view message, Fields fields = {},
                  std::source_location where = std::source_location::current()) {
  Log(Level::kDebug, message, std::move(fields), where);
}
inline void Trace(std::string_view message, Fields fields = {},
                  std::source_location where = std::source_location::current()) {
  Log(Level::kTrace, message, std::move(fields), where);
}

}  // namespace logging
