// The rows of one user-return query, held compactly. A query over a month of a large network
// returns millions of period groups of a few hundred thousand users, with a few thousand
// distinct labels (dates, hours, access-point domains). Each user and each label is kept once
// and a row refers to them by number, so a row costs 16 bytes, not the texts of its user and
// label again. Not thread-safe; one call owns its rows.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "dao/mixed/userKey.h"
#include "dao/mixed/userTable.h"
#include "text/textNumbers.h"

namespace dao {

// One row of a user-return query: 16 bytes, since a month of a large network is millions of
// them. A user's number of period groups, which only the per-user queries select, is kept
// beside the rows (UserReturnRows::count).
struct userReturnEntry {
  uint32_t start = 0;  // first session start of the row's group, seconds since the epoch (a DateTime)
  uint32_t user = 0;   // the row's user (lower(username) and domain), numbered by UserReturnRows
  uint32_t label = 0;  // the row's date, hour or access-point domain text, numbered the same way
  int32_t intid = 0;   // weekday or hour of the group's first session (kSlotAndLabel)

  int64_t time() const { return start; }
};

class UserReturnRows {
 public:
  UserReturnRows() = default;
  UserReturnRows(UserReturnRows&&) = default;
  UserReturnRows& operator=(UserReturnRows&&) = default;
  UserReturnRows(const UserReturnRows&) = delete;
  UserReturnRows& operator=(const UserReturnRows&) = delete;

  // The number of `user`, numbering it when it is new (in order: 0, 1, ...).
  uint32_t NumberUser(KeyView user) { return users_.Number(user); }
  // The number of `label`, numbering it when it is new.
  uint32_t NumberLabel(std::string_view label) { return labels_.Number({label}); }
  void Add(const userReturnEntry& row) { rows_.push_back(row); }
  // A row with the user's number of period groups (UserReturnColumns::kGroupCount). Rows of
  // one query are added all with a count or all without.
  void Add(const userReturnEntry& row, int64_t count) {
    rows_.push_back(row);
    counts_.push_back(count);
  }

  std::optional<uint32_t> FindUser(KeyView user) const { return users_.Find(user); }
  // Every user once, by number: the order they first appeared in.
  const UserTable& users() const { return users_; }
  std::string_view label(uint32_t number) const { return labels_[number][0]; }
  size_t labelCount() const { return labels_.size(); }
  // A deque: it grows without moving what it holds, so a large result never needs twice its
  // size while it is read.
  const std::deque<userReturnEntry>& rows() const { return rows_; }
  // The number of period groups of the row with index `row`, for rows added with one.
  int64_t count(size_t row) const { return counts_[row]; }

 private:
  UserTable users_;
  text::TextNumbers<1> labels_;
  std::deque<userReturnEntry> rows_;
  std::deque<int64_t> counts_;  // by row, or empty
};

}  // namespace dao
