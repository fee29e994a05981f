#include "configure/hocon.h"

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
