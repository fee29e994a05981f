#include "db/clickhouse/bind.h"

#include <variant>

#include "text/strings.h"


namespace db::clickhouse {
namespace {

// Where a scan of the statement's text stands, from `pos`. Returns the end of a quoted part
// or comment starting at `pos`, or npos when it never ends.
size_t SkipQuoted(std::string_view sql, size_t pos) {
  const char quote = sql[pos];
  for (size_t i = pos + 1; i < sql.size(); ++i) {
    if (sql[i] == '\\') {
      ++i;  // the escaped byte, whatever it is
    } else if (sql[i] == quote) {
      if (i + 1 < sql.size() && sql[i + 1] == quote) {
        ++i;  // a doubled quote stands for itself
      } else {
        return i + 1;
      }
    }
  }
  return std::string_view::npos;
}

size_t SkipLineComment(std::string_view sql, size_t pos) {
  size_t end = sql.find('\n', pos);
  return end == std::string_view::npos ? sql.size() : end + 1;
}

size_t SkipBlockComment(std::string_view sql, size_t pos) {
  size_t end = sql.find("*/", pos + 2);
  return end == std::string_view::npos ? std::string_view::npos : end + 2;
}

// Appends a piece of the statement. ClickHouse reads two quotes in a row as one quote inside a
// literal, so a literal that would touch the one before it ("??" bound to two texts, "'x'?")
// is set apart by a blank; otherwise the two would read as one value.
void AppendPiece(std::string_view piece, std::string& out) {
  if (!piece.empty() && piece.front() == '\'' && !out.empty() && out.back() == '\'') out.push_back(' ');
  out.append(piece);
}

void AppendValue(const BoundValue& value, std::string& out) {
  if (const auto* input = std::get_if<std::string>(&value)) {
    AppendPiece(QuoteText(*input), out);
  } else if (const auto* i = std::get_if<int64_t>(&value)) {
    // A blank before a negative number keeps "x-?" from becoming the comment "x--5".
    if (*i < 0) out.push_back(' ');
    text::Append(out, *i);
  } else {
    text::Append(out, std::get<uint32_t>(value));
  }
}

}  // namespace

std::string QuoteText(std::string_view input) {
  std::string out;
  out.reserve(input.size() + 2);
  out.push_back('\'');
  for (char c : input) {
    switch (c) {
      case '\'': out += "\\'"; break;
      case '\\': out += "\\\\"; break;
      case '\0': out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  out.push_back('\'');
  return out;
}

absl::StatusOr<std::string> Bind(std::string_view sql, const BoundValues& values) {
  std::string out;
  out.reserve(sql.size() + 16 * values.size());
  size_t next_value = 0;
  size_t placeholders = 0;
  size_t pos = 0;
  while (pos < sql.size()) {
    const char c = sql[pos];
    size_t end = pos + 1;
    if (c == '\'' || c == '"' || c == '`') {
      end = SkipQuoted(sql, pos);
      if (end == std::string_view::npos) {
        return absl::InvalidArgumentError(text::Cat("bind: unterminated quote at offset ", pos));
      }
    } else if (c == '-' && sql.substr(pos, 2) == "--") {
      end = SkipLineComment(sql, pos);
    } else if (c == '/' && sql.substr(pos, 2) == "/*") {
      end = SkipBlockComment(sql, pos);
      if (end == std::string_view::npos) {
        return absl::InvalidArgumentError(text::Cat("bind: unterminated comment at offset ", pos));
      }
    } else if (c == '?') {
      ++placeholders;
      if (next_value < values.size()) AppendValue(values[next_value++], out);
      ++pos;
      continue;
    }
    AppendPiece(sql.substr(pos, end - pos), out);
    pos = end;
  }
  if (placeholders != values.size()) {
    return absl::InvalidArgumentError(text::Cat("bind: ", placeholders, " placeholders but ",
                                                   values.size(), " values"));
  }
  return out;
}

}  // namespace db::clickhouse
