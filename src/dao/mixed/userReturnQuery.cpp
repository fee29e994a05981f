#include "dao/mixed/userReturnQuery.h"

#include <limits>
#include <variant>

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
  return SessionFilter{sessionSeriesFilter(apDomain, nasIP, ssidtype).conditions};
}

Sql SessionFilter::Where(int64_t from, int64_t to) const {
  Sql where = Sql::Of(" acctstarttime between ? and ? ", from, to);
  where.Append(conditions);
  return where;
}

Sql userReturnSql(const UserReturnQuery& query, const Sql& where, int64_t returnPeriodS) {
  Sql period;
  period.AddNumber(returnPeriodS);
  struct Filler {
    const Sql& where;
    const Sql& period;
    Sql operator()(const WhereSlot& t) const { return Sql::Fill(t.text, where); }
    Sql operator()(const PeriodThenWhereSlots& t) const { return Sql::Fill(t.text, period, where); }
    Sql operator()(const WhereThenPeriodSlots& t) const { return Sql::Fill(t.text, where, period); }
  };
  return std::visit(Filler{where, period}, query.text);
}

absl::StatusOr<UserReturnRows> readUserReturns(db::clickhouse::Pool& ch, const Sql& sql, const UserReturnQuery& query,
                                               KeyForm form) {
  UserReturnRows rows;
  // A query per period group repeats each user and label many times: its text columns keep
  // each value once.
  const bool perGroup =
      query.columns == UserReturnColumns::kLabel || query.columns == UserReturnColumns::kSlotAndLabel;
  absl::StatusOr<size_t> read = ch.QueryBlocks(
      sql.text(), sql.values(),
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
