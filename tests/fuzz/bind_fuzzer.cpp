// Binds arbitrary values into arbitrary statements and reads the result back the way the server's
// lexer does. Whatever the values hold, the bound statement must split into the same pieces
// (literals, quoted names, comments, everything else) as the template, each placeholder now
// being one literal that reads back as its text, or a number within the surrounding code. A
// value that closes its literal early, merges with a neighbouring one or opens a comment shows
// up as a different list of pieces.
//
// Input: the statement, then each value after a 0x1E byte. A value "i<decimal>" is an int64,
// "u<decimal>" a uint32, "t<bytes>" a text, and any other value is a text as it stands.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/clickhouse/bind.h"

namespace {

constexpr char kSeparator = '\x1e';

struct Piece {
  enum Kind { kOther, kText, kQuotedName, kComment, kPlaceholder };
  Kind kind;
  std::string bytes;  // kText: the literal's value; any other kind: its bytes as written

  bool operator==(const Piece&) const = default;
};

// The byte a backslash escape stands for inside a literal.
char Unescaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case '0': return '\0';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'a': return '\a';
    case 'v': return '\v';
    default: return c;
  }
}

void AppendOther(std::vector<Piece>& pieces, std::string_view bytes) {
  if (pieces.empty() || pieces.back().kind != Piece::kOther) pieces.push_back({Piece::kOther, ""});
  pieces.back().bytes.append(bytes);
}

// `sql` cut where the server's lexer cuts it: a quote runs to the next quote that is neither
// escaped by a backslash nor doubled, "--" to the end of the line, "/*" to "*/". nullopt when
// a quote or block comment never ends.
std::optional<std::vector<Piece>> Lex(std::string_view sql, bool placeholders) {
  std::vector<Piece> pieces;
  size_t pos = 0;
  while (pos < sql.size()) {
    const char c = sql[pos];
    if (c == '\'' || c == '"' || c == '`') {
      std::string value;
      size_t i = pos + 1;
      for (;; ++i) {
        if (i >= sql.size()) return std::nullopt;
        if (sql[i] == '\\') {
          if (++i >= sql.size()) return std::nullopt;
          value.push_back(Unescaped(sql[i]));
        } else if (sql[i] == c && i + 1 < sql.size() && sql[i + 1] == c) {
          value.push_back(c);
          ++i;
        } else if (sql[i] == c) {
          break;
        } else {
          value.push_back(sql[i]);
        }
      }
      const std::string_view raw = sql.substr(pos, i + 1 - pos);
      if (c == '\'') {
        pieces.push_back({Piece::kText, std::move(value)});
      } else {
        pieces.push_back({Piece::kQuotedName, std::string(raw)});
      }
      pos = i + 1;
    } else if (sql.substr(pos, 2) == "--") {
      const size_t end = sql.find('\n', pos);
      const size_t next = end == std::string_view::npos ? sql.size() : end + 1;
      pieces.push_back({Piece::kComment, std::string(sql.substr(pos, next - pos))});
      pos = next;
    } else if (sql.substr(pos, 2) == "/*") {
      const size_t end = sql.find("*/", pos + 2);
      if (end == std::string_view::npos) return std::nullopt;
      pieces.push_back({Piece::kComment, std::string(sql.substr(pos, end + 2 - pos))});
      pos = end + 2;
    } else if (c == '?' && placeholders) {
      pieces.push_back({Piece::kPlaceholder, "?"});
      ++pos;
    } else {
      AppendOther(pieces, sql.substr(pos, 1));
      ++pos;
    }
  }
  return pieces;
}

template <typename T>
std::optional<T> Number(std::string_view text) {
  T n{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

db::BoundValue ReadValue(std::string_view field) {
  if (!field.empty()) {
    const std::string_view rest = field.substr(1);
    if (field[0] == 'i') {
      if (auto n = Number<int64_t>(rest)) return *n;
    } else if (field[0] == 'u') {
      if (auto n = Number<uint32_t>(rest)) return *n;
    } else if (field[0] == 't') {
      return std::string(rest);
    }
  }
  return std::string(field);
}

// Appends a piece that is not code. Two literals in a row are set apart by a blank: written
// back to back, the server would read them as one literal holding a quote.
void AppendQuoted(std::vector<Piece>& pieces, Piece piece) {
  if (piece.kind == Piece::kText && !pieces.empty() && pieces.back().kind == Piece::kText) {
    AppendOther(pieces, " ");
  }
  pieces.push_back(std::move(piece));
}

// The template's pieces with each placeholder replaced by what its value must read as.
std::vector<Piece> Expected(const std::vector<Piece>& pieces, const db::BoundValues& values) {
  std::vector<Piece> out;
  size_t next = 0;
  for (const Piece& p : pieces) {
    if (p.kind == Piece::kOther) {
      AppendOther(out, p.bytes);
    } else if (p.kind != Piece::kPlaceholder) {
      AppendQuoted(out, p);
    } else if (const auto* text = std::get_if<std::string>(&values[next])) {
      AppendQuoted(out, {Piece::kText, *text});
      ++next;
    } else {
      // A number joins the code around it; a negative one gets a blank so that a "-" before
      // the placeholder cannot make "--".
      const int64_t n = std::holds_alternative<int64_t>(values[next])
                            ? std::get<int64_t>(values[next])
                            : int64_t{std::get<uint32_t>(values[next])};
      AppendOther(out, (n < 0 ? " " : "") + std::to_string(n));
      ++next;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find(kSeparator);
  const std::string_view sql = input.substr(0, cut);
  db::BoundValues values;
  while (cut != std::string_view::npos) {
    const size_t next = input.find(kSeparator, cut + 1);
    values.push_back(ReadValue(input.substr(cut + 1, next == std::string_view::npos ? next : next - cut - 1)));
    cut = next;
  }

  absl::StatusOr<std::string> bound = db::clickhouse::Bind(sql, values);
  if (!bound.ok()) return 0;

  // A statement that binds is a complete one, and its placeholders are the ones the server
  // would see as such.
  std::optional<std::vector<Piece>> pieces = Lex(sql, /*placeholders=*/true);
  if (!pieces) __builtin_trap();
  size_t placeholders = 0;
  for (const Piece& p : *pieces) placeholders += p.kind == Piece::kPlaceholder ? 1 : 0;
  if (placeholders != values.size()) __builtin_trap();
  std::optional<std::vector<Piece>> read = Lex(*bound, /*placeholders=*/false);
  if (!read || *read != Expected(*pieces, values)) __builtin_trap();
  return 0;
}
