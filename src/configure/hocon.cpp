#include "configure/hocon.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>
#include <fstream>
#include <sstream>
#include <vector>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "absl/strings/str_split.h"
#include "hocon/config.hpp"
#include "hocon/config_value.hpp"

namespace configure {
namespace {

// A path segment is quoted unless it is a plain word, so that a key holding a blank, a quote
// or a '$' is looked up literally instead of being read as path syntax.
std::string PathSegment(absl::string_view segment) {
  bool plain = !segment.empty();
  for (char c : segment) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) plain = false;
  }
  if (plain) return std::string(segment);
  std::string quoted = "\"";
  for (char c : segment) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Debian's HOCON library dereferences a null pointer while it reports a key with an empty part
// ("a..b = 1", "a. = 1"), which ends the whole process. A child process parses the text first,
// so that such a file is refused with a reason instead. The check costs one fork, made once per
// file read at start-up.
absl::Status ParsesWithoutCrashing(const std::string& text) {
  const pid_t child = ::fork();
  if (child < 0) return absl::OkStatus();  // no check possible: the parse below still runs
  if (child == 0) {
    // Die of the signal itself, not through whatever handlers the process installed (a crash
    // reporter, a sanitizer), which may end the child with an ordinary exit status instead.
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::signal(sig, SIG_DFL);
    try {
      hocon::config::parse_string(text)->resolve();
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return absl::OkStatus();
  }
  if (WIFSIGNALED(status)) {
    return absl::InvalidArgumentError(absl::StrCat("the HOCON parser crashed on this text (signal ", WTERMSIG(status),
                                                   "); look for a key with an empty part, such as \"a..b\""));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return absl::InvalidArgumentError(absl::StrCat("the HOCON parser failed on this text (exit status ",
                                                   WEXITSTATUS(status), "); look for a key with an empty part, "
                                                   "such as \"a..b\""));
  }
  return absl::OkStatus();
}

}  // namespace

absl::StatusOr<HoconDocument> HoconDocument::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return absl::NotFoundError(absl::StrCat("open ", path, ": cannot read the file"));
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return absl::DataLossError(absl::StrCat("read ", path, ": read error"));
  absl::StatusOr<HoconDocument> document = Parse(text.str());
  if (!document.ok()) {
    return absl::InvalidArgumentError(absl::StrCat("parse ", path, ": ", document.status().message()));
  }
  return document;
}

absl::StatusOr<HoconDocument> HoconDocument::Parse(const std::string& text) {
  if (absl::Status survives = ParsesWithoutCrashing(text); !survives.ok()) return survives;
  try {
    hocon::shared_config config = hocon::config::parse_string(text)->resolve();
    return HoconDocument(std::move(config));
  } catch (const std::exception& e) {
    return absl::InvalidArgumentError(e.what());
  }
}

std::optional<std::string> HoconDocument::GetText(std::string_view key) const {
  std::vector<std::string> segments;
  for (absl::string_view s : absl::StrSplit(absl::string_view(key.data(), key.size()), '.', absl::SkipEmpty())) {
    segments.push_back(PathSegment(s));
  }
  if (segments.empty()) return std::nullopt;
  std::string path = absl::StrJoin(segments, ".");
  try {
    if (!config_->has_path(path)) return std::nullopt;
    hocon::shared_value value = config_->get_value(path);
    switch (value->value_type()) {
      case hocon::config_value::type::OBJECT:
      case hocon::config_value::type::LIST:
        return std::string();
      case hocon::config_value::type::CONFIG_NULL:
        return std::nullopt;
      default:
        return value->transform_to_string();
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace configure
