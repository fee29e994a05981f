/*
 * Decodes and encodes the protocol's primitive values. Each read goes through Need, which makes
 * enough unread bytes available at pos_, and the decoder then copies them and moves pos_ on; pos_
 * never passes the end of buf_. Strings are a varint length followed by that many bytes, in both
 * directions.
 */
#include "db/clickhouse/wire.h"

#include <algorithm>

#include "text/strings.h"


namespace db::clickhouse::wire {
namespace {

constexpr std::string_view kTruncated = ": input truncated";

}  // namespace

absl::Status Reader::Need(uint64_t n, std::string_view what) {
  // Loops because one refill may bring a single byte.
  while (buf_.size() - pos_ < n) {
    if (!refill_) return absl::OutOfRangeError(text::Cat("read ", what, kTruncated));
    // Compact before growing, so a long stream does not keep every byte it ever received.
    if (pos_ > 0) {
      // Moves the unread bytes to the front, so pointers into buf_ do not survive a call to Need.
      buf_.erase(0, pos_);
      pos_ = 0;
    }
    absl::Status s = refill_(buf_);
    if (!s.ok()) return s;
  }
  return absl::OkStatus();
}

absl::StatusOr<uint64_t> Reader::VarUInt(std::string_view what) {
  uint64_t value = 0;
  for (int i = 0; i < 10; ++i) {
    absl::StatusOr<uint8_t> byte = Fixed<uint8_t>(what);
    if (!byte.ok()) return byte.status();
    // Nine bytes carry 63 bits, leaving room for one. A tenth byte above 1 would lose bits or
    // announce an eleventh.
    if (i == 9 && *byte > 1) {
      return absl::DataLossError(text::Cat("read ", what, ": varint overflows 64 bits"));
    }
    // Low groups come first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
    value |= static_cast<uint64_t>(*byte & 0x7F) << (7 * i);
    if ((*byte & 0x80) == 0) return value;
  }
  return absl::DataLossError(text::Cat("read ", what, ": varint longer than 10 bytes"));
}

absl::Status Reader::AppendBytes(uint64_t n, std::string_view what, std::string& out) {
  constexpr uint64_t kChunk = 1 << 20;
  while (n > 0) {
    // Asks for at most 1 MiB at a time, so buf_ need not hold a whole long string. On failure, out
    // keeps the pieces already appended.
    uint64_t take = std::min(n, kChunk);
    absl::Status s = Need(take, what);
    if (!s.ok()) return s;
    out.append(buf_, pos_, take);
    pos_ += take;
    n -= take;
  }
  return absl::OkStatus();
}

absl::StatusOr<std::string> Reader::Bytes(uint64_t n, std::string_view what) {
  std::string out;
  absl::Status s = AppendBytes(n, what, out);
  if (!s.ok()) return s;
  return out;
}

absl::Status Reader::AppendString(std::string_view what, std::string& out) {
  absl::StatusOr<uint64_t> size = VarUInt(what);
  if (!size.ok()) return size.status();
  if (*size > kMaxStringSize) {
    return absl::DataLossError(text::Cat("read ", what, ": string length ", *size, " over limit"));
  }
  return AppendBytes(*size, what, out);
}

absl::StatusOr<std::string> Reader::String(std::string_view what) {
  std::string out;
  absl::Status s = AppendString(what, out);
  if (!s.ok()) return s;
  return out;
}

void PutVarUInt(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

void PutString(std::string& out, std::string_view value) {
  PutVarUInt(out, value.size());
  out.append(value);
}

bool IsTruncated(const absl::Status& status) {
  // Tests code and ending together, so kTruncated must stay last in the message Need builds.
  return absl::IsOutOfRange(status) && std::string_view(status.message().data(), status.message().size()).ends_with(kTruncated);
}

}  // namespace db::clickhouse::wire
