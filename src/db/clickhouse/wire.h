// Primitive encodings of the native protocol: LEB128 varints, little-endian fixed-width numbers
// and length-prefixed strings.
//
// Reader decodes from a byte buffer that knows where it ends. Given a refill function it pulls
// more bytes on demand (the connection reads its socket that way); without one, running out of
// bytes is a clean "truncated" error, which is what the unit tests and the fuzzer exercise.
// Every error names the field being read. A Reader is used by one thread at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "absl/status/status.h"
#include "absl/status/statusor.h"

namespace db::clickhouse::wire {

// Upper bound for one String on the wire. A larger length means a corrupt or hostile stream,
// and refusing it before allocating keeps one bad length from exhausting memory.
inline constexpr uint64_t kMaxStringSize = uint64_t{64} << 20;

class Reader {
 public:
  // Appends at least one byte to `buffer`, or fails (end of stream, time-out, I/O error).
  using Refill = std::function<absl::Status(std::string& buffer)>;

  explicit Reader(std::string_view bytes) : buf_(bytes) {}
  explicit Reader(Refill refill) : refill_(std::move(refill)) {}

  absl::StatusOr<uint64_t> VarUInt(std::string_view what);
  absl::StatusOr<std::string> String(std::string_view what);
  absl::StatusOr<uint8_t> Byte(std::string_view what) { return Fixed<uint8_t>(what); }

  template <class T>
  absl::StatusOr<T> Fixed(std::string_view what) {
    static_assert(std::is_trivially_copyable_v<T>);
    absl::Status s = Need(sizeof(T), what);
    if (!s.ok()) return s;
    T value;
    std::memcpy(&value, buf_.data() + pos_, sizeof(T));  // the host is little-endian, like the wire
    pos_ += sizeof(T);
    return value;
  }

  // Appends `count` fixed-width values to `out`. Memory grows only as bytes actually arrive, so a
  // corrupt count fails on missing input instead of on one huge allocation.
  template <class T>
  absl::Status FixedArray(uint64_t count, std::string_view what, std::vector<T>& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    constexpr uint64_t kChunk = 65536;
    while (count > 0) {
      uint64_t n = std::min(count, kChunk);
      absl::Status s = Need(n * sizeof(T), what);
      if (!s.ok()) return s;
      size_t old = out.size();
      out.resize(old + n);
      std::memcpy(out.data() + old, buf_.data() + pos_, n * sizeof(T));
      pos_ += n * sizeof(T);
      count -= n;
    }
    return absl::OkStatus();
  }

  // `n` raw bytes.
  absl::StatusOr<std::string> Bytes(uint64_t n, std::string_view what);
  // `n` raw bytes appended to `out`.
  absl::Status AppendBytes(uint64_t n, std::string_view what, std::string& out);
  // A length-prefixed string's bytes appended to `out`.
  absl::Status AppendString(std::string_view what, std::string& out);

  // Bytes already received but not yet decoded.
  size_t Buffered() const { return buf_.size() - pos_; }
  // Drops everything buffered (the stream is abandoned).
  void Reset() {
    buf_.clear();
    pos_ = 0;
  }

 private:
  absl::Status Need(uint64_t n, std::string_view what);

  std::string buf_;
  size_t pos_ = 0;
  Refill refill_;
};

// Writers append to a buffer that the connection sends as a whole.
void PutVarUInt(std::string& out, uint64_t value);
void PutString(std::string& out, std::string_view value);
template <class T>
void PutFixed(std::string& out, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

// True for the error a fixed-buffer Reader gives when the input ends early.
bool IsTruncated(const absl::Status& status);

}  // namespace db::clickhouse::wire
