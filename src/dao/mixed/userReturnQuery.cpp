#include "dao/mixed/userReturnQuery.h"

#include <limits>

#include "absl/strings/str_cat.h"
#include "dao/stat/ssidTypeFilter.h"
#include "db/clickhouse/pool.h"
#include "domains/domainsUtils.h"

namespace dao {
namespace {

// Reads the columns that follow the first three, as the template selects them, and adds the row.
absl::Status addEntry(const db::clickhouse::Row& row, UserReturnColumns columns, UserReturnRows& rows,
                      userReturnEntry& e) {
  switch (columns) {
    case UserReturnColumns::kFirstStart:
      rows.Add(e);
      return absl::OkStatus();
    case UserReturnColumns::kGroupCount: {
      absl::StatusOr<int64_t> count = row.Int64(3);
      if (!count.ok()) return count.status();
      rows.Add(e, *count);
      return absl::OkStatus();
    }
    case UserReturnColumns::kLabel: {
      absl::StatusOr<std::string> label = row.Text(3);
      if (!label.ok()) return label.status();
      e.label = rows.NumberLabel(*label);
      rows.Add(e);
      return absl::OkStatus();
    }
    case UserReturnColumns::kSlotAndLabel: {
      // A weekday (1 to 7) or an hour (0 to 23): always within int32.
      absl::StatusOr<int64_t> slot = row.Int64(3);
      if (!slot.ok()) return slot.status();
      absl::StatusOr<std::string> label = row.Text(4);
      if (!label.ok()) return label.status();
      e.intid = static_cast<int32_t>(*slot);
      e.label = rows.NumberLabel(*label);
      rows.Add(e);
      return absl::OkStatus();
    }
  }
  return absl::OkStatus();
}

absl::Status readEntry(const db::clickhouse::Row& row, UserReturnColumns columns, KeyForm form,
                       UserReturnRows& rows) {
  absl::StatusOr<std::string> username = row.Text(0);
  if (!username.ok()) return username.status();
  absl::StatusOr<std::string> domain = row.Text(1);
  if (!domain.ok()) return domain.status();
  // A DateTime arrives as seconds since the epoch, so the first start is an instant whatever
  // the zones of the server and of this process.
  absl::StatusOr<int64_t> firstStart = row.Time(2);
  if (!firstStart.ok()) return firstStart.status();
  if (*firstStart < 0 || *firstStart > std::numeric_limits<uint32_t>::max()) {
    return absl::OutOfRangeError(absl::StrCat("first session start ", *firstStart, " is not a DateTime"));
  }
  userReturnEntry e;
  e.start = static_cast<uint32_t>(*firstStart);
  e.user = rows.NumberUser(userKey(*username, *domain, form));
  return addEntry(row, columns, rows, e);
}

}  // namespace

SeriesFilter sessionSeriesFilter(const std::string& apDomain, const std::string& nasIP, models::SsidType ssidtype) {
  SeriesFilter filter{.range = " where acctstarttime between ? and ? ", .inclusiveStop = true, .conditions = {}};
  filter.conditions.Add(" and ").Append(getSsidTypeFilter(ssidtype, false));
  if (!apDomain.empty()) {
    filter.conditions.Add(" and ").Append(domains::NestedDomainCondition(apDomain, "acctapdomain"));
  }
  if (!nasIP.empty()) filter.conditions.Add(" and nasipaddress like ?", nasIP);
  return filter;
}

SessionFilter sessionFilter(const std::string& apDomain, const std::string& nasIP, models::SsidType ssidtype) {
  const SeriesFilter series = sessionSeriesFilter(apDomain, nasIP, ssidtype);
  return SessionFilter{absl::StrCat(" acctstarttime between ? and ? ", series.conditions.text()),
                       series.conditions.values()};
}

db::BoundValues sessionValues(int64_t from, int64_t to, const SessionFilter& filter) {
  db::BoundValues values = {from, to};
  values.insert(values.end(), filter.tail.begin(), filter.tail.end());
  return values;
}

std::string userReturnSql(const UserReturnQuery& query, std::string_view where, int64_t returnPeriodS) {
  // One pass over the template, so nothing put in is ever read as a slot.
  std::string sql;
  std::string_view t = query.text;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '%' && i + 1 < t.size() && (t[i + 1] == 's' || t[i + 1] == 'd')) {
      if (t[i + 1] == 's') {
        sql.append(where);
      } else {
        absl::StrAppend(&sql, returnPeriodS);
      }
      ++i;
    } else {
      sql.push_back(t[i]);
    }
  }
  return sql;
}

absl::StatusOr<UserReturnRows> readUserReturns(db::clickhouse::Pool& ch, std::string_view sql,
                                               const UserReturnQuery& query, const db::BoundValues& values,
                                               KeyForm form) {
  UserReturnRows rows;
  // A query per period group repeats each user and label many times: its text columns keep
  // each value once.
  const bool perGroup =
      query.columns == UserReturnColumns::kLabel || query.columns == UserReturnColumns::kSlotAndLabel;
  absl::StatusOr<size_t> read = ch.QueryBlocks(
      sql, values,
      [&](const std::shared_ptr<const db::clickhouse::Block>& block) {
        for (size_t i = 0; i < block->rows; ++i) {
          if (absl::Status s = readEntry(db::clickhouse::Row(block, i), query.columns, form, rows); !s.ok()) {
            return s;
          }
        }
        return absl::OkStatus();
      },
      perGroup ? db::clickhouse::TextColumns::kShared : db::clickhouse::TextColumns::kWhole);
  if (!read.ok()) return read.status();
  return rows;
}

}  // namespace dao
