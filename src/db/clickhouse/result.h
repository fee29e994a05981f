// The rows of one query result and the reader for a single row.
//
// A Result owns every block the server sent, so it is complete when a query returns: the
// connection read the response to its end before handing it over. Result and Row are
// immutable and may be read from several threads; a Row keeps its block alive on its own, so it
// may outlive the Result it came from.
//
// Conversions behave like a careful driver: a value that does not fit the requested type is a
// read error, never a silently wrapped number, and NULL is an error for every value accessor
// (ask IsNull first). Columns are addressed by position or by name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"
#include "db/clickhouse/block.h"

namespace db::clickhouse {

class Row {
 public:
  Row(std::shared_ptr<const Block> block, size_t row) : block_(std::move(block)), row_(row) {}

  size_t ColumnCount() const { return block_->columns.size(); }

  // Numbers in decimal, texts as stored, dates "YYYY-MM-DD", times "YYYY-MM-DD hh:mm:ss" in
  // the column's zone.
  absl::StatusOr<std::string> Text(size_t column) const;
  // Integer columns, integral floats and texts holding an optional "-" and decimal digits.
  absl::StatusOr<int64_t> Int64(size_t column) const;
  absl::StatusOr<uint64_t> UInt64(size_t column) const;
  absl::StatusOr<uint32_t> UInt32(size_t column) const;
  // Numeric columns and texts that read fully as a number ("nan" included: means over no rows
  // arrive as NaN).
  absl::StatusOr<double> Double(size_t column) const;
  // Seconds since the epoch of a DateTime or Date (midnight UTC), or of an integer column.
  absl::StatusOr<int64_t> Time(size_t column) const;
  absl::StatusOr<bool> IsNull(size_t column) const;

  absl::StatusOr<std::string> Text(std::string_view column) const;
  absl::StatusOr<int64_t> Int64(std::string_view column) const;
  absl::StatusOr<uint64_t> UInt64(std::string_view column) const;
  absl::StatusOr<uint32_t> UInt32(std::string_view column) const;
  absl::StatusOr<double> Double(std::string_view column) const;
  absl::StatusOr<int64_t> Time(std::string_view column) const;
  absl::StatusOr<bool> IsNull(std::string_view column) const;

 private:
  absl::StatusOr<const Column*> At(size_t column) const;
  absl::StatusOr<size_t> IndexOf(std::string_view name) const;

  std::shared_ptr<const Block> block_;
  size_t row_;
};

class Result {
 public:
  Result() = default;
  // `header` gives names and types even when no row follows; `blocks` hold the rows.
  Result(std::vector<std::string> names, std::vector<std::string> types,
         std::vector<std::shared_ptr<const Block>> blocks);

  size_t RowCount() const { return total_rows_; }
  size_t ColumnCount() const { return names_.size(); }
  const std::vector<std::string>& ColumnNames() const { return names_; }
  const std::vector<std::string>& ColumnTypes() const { return types_; }
  bool empty() const { return total_rows_ == 0; }

  // REQUIRES: i < RowCount().
  Row operator[](size_t i) const;
  std::optional<Row> First() const;

  class Iterator {
   public:
    Iterator(const Result* result, size_t block, size_t row) : result_(result), block_(block), row_(row) {}
    Row operator*() const { return Row(result_->blocks_[block_], row_); }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return block_ == other.block_ && row_ == other.row_; }

   private:
    const Result* result_;
    size_t block_;
    size_t row_;
  };
  Iterator begin() const { return Iterator(this, 0, 0); }
  Iterator end() const { return Iterator(this, blocks_.size(), 0); }

 private:
  std::vector<std::string> names_;
  std::vector<std::string> types_;
  std::vector<std::shared_ptr<const Block>> blocks_;  // only blocks that hold rows
  std::vector<size_t> ends_;                          // cumulative row count after each block
  size_t total_rows_ = 0;
};

}  // namespace db::clickhouse
