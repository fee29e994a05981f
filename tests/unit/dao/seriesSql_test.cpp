// The exact SQL of the time series and of the accounting aggregates, text and typed values, as
// the series have always sent it: a change in how they are built must not change a byte. No
// server.
#include <map>
#include <string>
#include <vector>

#include "absl/strings/str_cat.h"
#include "dao/acct/AcctDao.h"
#include "dao/acct/seriesConditions.h"
#include "dao/acct/seriesWalk.h"
#include "dao/mixed/userReturnQuery.h"
#include "gtest/gtest.h"
#include "support/typedValues.h"

namespace dao {
namespace {

using testsupport::TypedValues;

struct Pinned {
  std::string name, text, values;
};

// Blanks count, double ones included, since whole strings are compared. The time values follow the
// operator in the text: with between, which takes in both ends, the range 0 to 180 binds 0 and
// 179, while the form with < binds 0 and 180. In "statement 0 0" the leading 0, 60 and 3 are the
// origin, width and number of buckets, so a start time of 130 gives intDiv(130, 60) + 1 = 3, and
// least and greatest keep the result within 1 to 3.
const Pinned kPinned[] = {
      {"statement 0 0",
       R"sql(select greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1) as bucket, count(), sum(acctsessiontime) from radacct where  acctstarttime between ? and ?  and lower(username) like ?  and domain = reverseUTF8(?)  and acctssid = ?  and nasipaddress like ?  and acctsessiontime > 0  group by bucket)sql",
       "I0|I60|I3|I0|I179|sann%|sa.b|sGuest|s10.%"},
      {"statement 0 1",
       R"sql(select greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1) as bucket, uniq(lower(username), domain) from radacct where  acctstarttime between ? and ?  and ((domain = ? or domain like ?) or (domain = ? or domain like ?)) group by bucket)sql",
       "I0|I60|I3|I0|I179|sy.x|sy.x.%|sd.c|sd.c.%"},
      {"statement 0 2",
       R"sql(select greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1) as bucket, SUM(acctinputoctets) from radacct where acctstarttime>=? and acctstarttime<?  and ssidtype=1 and  (acctapdomain = ? or acctapdomain like ?)  and nasipaddress like ?  group by bucket)sql",
       "I0|I60|I3|I0|I180|sb.a|sb.a.%|s10.0.%"},
      {"statement 0 3",
       R"sql(select greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1) as bucket, lower(username), domain, uniq(lower(username), domain, round(toUInt64(acctstarttime)/86400)) from radacct where acctstarttime between ? and ?  and ssidtype=0 and  (acctapdomain = ? or acctapdomain like ?)  group by bucket, lower(username), domain)sql",
       "I0|I60|I3|I0|I179|sb.a|sb.a.%"},
      {"online 0",
       R"sql(select toInt64(arrayJoin(range(toUInt64(greatest(multiIf((toInt64(acctstoptime) - 1) < ?, 0, (toInt64(acctstoptime) - 1) >= ?, ?, greatest(least(intDiv((toInt64(acctstoptime) - 1) - ?, ?) + 1, ?), 1)) - (multiIf(toInt64(acctstarttime) < ?, 0, toInt64(acctstarttime) >= ?, ?, greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1)) AS first_bucket), 0))))) + first_bucket as bucket, uniq(callingstationid) from radacct where (acctstarttime >= ? and acctstarttime < ?) and acctstoptime > ?  and ssidtype=2 and  (acctapdomain = ?)  group by bucket)sql",
       "I0|I120|I3|I0|I60|I2|I60|I180|I3|I60|I60|I2|I0|I180|I0|sb.a"},
      {"statement 1 0",
       R"sql(with (select arrayCumSum(CAST(splitByChar(',', ?) AS Array(Int64)))) AS start_points select ((greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1)) AS start_guess) + (start_points[start_guess + ?] <= toInt64(acctstarttime)) - (start_points[start_guess + ?] > toInt64(acctstarttime)) as bucket, count(), sum(acctsessiontime) from radacct where  acctstarttime between ? and ?  and lower(username) like ?  and domain = reverseUTF8(?)  and acctssid = ?  and nasipaddress like ?  and acctsessiontime > 0  group by bucket)sql",
       "s0,100,150,50,160,40,200,0|I0|I100|I6|I1|I0|I0|I699|sann%|sa.b|sGuest|s10.%"},
      {"statement 1 1",
       R"sql(with (select arrayCumSum(CAST(splitByChar(',', ?) AS Array(Int64)))) AS start_points select ((greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1)) AS start_guess) + (start_points[start_guess + ?] <= toInt64(acctstarttime)) - (start_points[start_guess + ?] > toInt64(acctstarttime)) as bucket, uniq(lower(username), domain) from radacct where  acctstarttime between ? and ?  and ((domain = ? or domain like ?) or (domain = ? or domain like ?)) group by bucket)sql",
       "s0,100,150,50,160,40,200,0|I0|I100|I6|I1|I0|I0|I699|sy.x|sy.x.%|sd.c|sd.c.%"},
      {"statement 1 2",
       R"sql(with (select arrayCumSum(CAST(splitByChar(',', ?) AS Array(Int64)))) AS start_points select ((greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1)) AS start_guess) + (start_points[start_guess + ?] <= toInt64(acctstarttime)) - (start_points[start_guess + ?] > toInt64(acctstarttime)) as bucket, SUM(acctinputoctets) from radacct where acctstarttime>=? and acctstarttime<?  and ssidtype=1 and  (acctapdomain = ? or acctapdomain like ?)  and nasipaddress like ?  group by bucket)sql",
       "s0,100,150,50,160,40,200,0|I0|I100|I6|I1|I0|I0|I700|sb.a|sb.a.%|s10.0.%"},
      {"statement 1 3",
       R"sql(with (select arrayCumSum(CAST(splitByChar(',', ?) AS Array(Int64)))) AS start_points select ((greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1)) AS start_guess) + (start_points[start_guess + ?] <= toInt64(acctstarttime)) - (start_points[start_guess + ?] > toInt64(acctstarttime)) as bucket, lower(username), domain, uniq(lower(username), domain, round(toUInt64(acctstarttime)/86400)) from radacct where acctstarttime between ? and ?  and ssidtype=0 and  (acctapdomain = ? or acctapdomain like ?)  group by bucket, lower(username), domain)sql",
       "s0,100,150,50,160,40,200,0|I0|I100|I6|I1|I0|I0|I699|sb.a|sb.a.%"},
      {"online 1",
       R"sql(with (select arrayCumSum(CAST(splitByChar(',', ?) AS Array(Int64)))) AS start_points, (select arrayCumSum(CAST(splitByChar(',', ?) AS Array(Int64)))) AS stop_points select toInt64(arrayJoin(range(toUInt64(greatest(multiIf((toInt64(acctstoptime) - 1) < ?, 0, (toInt64(acctstoptime) - 1) >= ?, ?, ((greatest(least(intDiv((toInt64(acctstoptime) - 1) - ?, ?) + 1, ?), 1)) AS start_guess) + (start_points[start_guess + ?] <= (toInt64(acctstoptime) - 1)) - (start_points[start_guess + ?] > (toInt64(acctstoptime) - 1))) - (multiIf(toInt64(acctstarttime) < ?, 0, toInt64(acctstarttime) >= ?, ?, ((greatest(least(intDiv(toInt64(acctstarttime) - ?, ?) + 1, ?), 1)) AS stop_guess) + (stop_points[stop_guess + ?] <= toInt64(acctstarttime)) - (stop_points[stop_guess + ?] > toInt64(acctstarttime))) AS first_bucket), 0))))) + first_bucket as bucket, uniq(callingstationid) from radacct where (acctstarttime >= ? and acctstarttime < ?) and acctstoptime > ?  and ssidtype=2 and  (acctapdomain = ?)  group by bucket)sql",
       "s-2,102,200,160,40,0|s100,150,210,40,200,0|I-2|I500|I5|I-2|I180|I4|I1|I0|I100|I700|I5|I100|I125|I4|I1|I0|I0|I700|I-100|sb.a"},
      {"bucket sessions",
       R"sql(select count() from radacct where acctstarttime>=? and acctstarttime<?  and ssidtype=1 and  (acctapdomain = ? or acctapdomain like ?)  and nasipaddress like ? )sql",
       "I60|I120|sb.a|sb.a.%|s10.0.%"},
      {"bucket traffic",
       R"sql(select SUM(acctoutputoctets) from radacct where acctstarttime>=? and acctstarttime<?  and ssidtype=1 and  (acctapdomain = ? or acctapdomain like ?)  and nasipaddress like ? )sql",
       "I60|I120|sb.a|sb.a.%|s10.0.%"},
      {"bucket online",
       R"sql(select uniq(callingstationid) from radacct where (acctstarttime >= ? and acctstarttime < ?) and acctstoptime > ?  and ssidtype=1 and  (acctapdomain = ? or acctapdomain like ?)  and nasipaddress like ? )sql",
       "I-5|I120|I60|sb.a|sb.a.%|s10.0.%"},
      {"fields sum",
       R"sql(select count(), sum(acctinputoctets), sum(acctoutputoctets) from radacct  where  acctstarttime between ? and ?  and lower(username) like ?  and domain = reverseUTF8(?)  and acctssid = ?  and nasipaddress like ?  and acctsessiontime > 0 )sql",
       "I60|I119|sann%|sa.b|sGuest|s10.%"},
      {"list size",
       R"sql(select uniq(lower(username), domain) from radacct  where  acctstarttime between ? and ?  and ((domain = ? or domain like ?) or (domain = ? or domain like ?)))sql",
       "I60|I119|sy.x|sy.x.%|sd.c|sd.c.%"},
      {"today",
       R"sql(select uniq(lower(username)) from radacct  where ((domain = ? or domain like ?) or (domain = ? or domain like ?)) and acctssid = ? and username = '' and acctstarttime >= toDateTime(today()))sql",
       "sb.a|sb.a.%|sd.c|sd.c.%|sS"},
};

// Files the statements under the names used in kPinned. A name used twice would overwrite the
// earlier entry and make the map smaller, which the size check in the test then catches.
std::map<std::string, Sql> Built() {
  std::map<std::string, Sql> built;
  // The first layout is even, so one division finds the bucket. The second has unequal widths, a
  // gap from 250 to 300 and a start below zero, so its statements carry differences that
  // arrayCumSum turns into 0, 100, 250, 300, 460, 500, 700, 700; the gap gets a slot of its own.
  // There the division only guesses: 420 gives 420 / 100 + 1 = 5, but start_points[5] is 460,
  // above 420, so 1 is taken off and slot 4, from 300 to 460, is right. ClickHouse arrays count
  // from 1.
  const std::vector<std::vector<Bucket>> layouts = {
      {{0, 60}, {60, 120}, {120, 180}},
      {{-100, 100}, {100, 250}, {300, 460}, {460, 500}, {500, 700}},
  };
  // The user pattern is bound in lower case, ann%, to match lower(username), while the domain is
  // bound as given because reverseUTF8 turns it round in the SQL. The extra fragment goes last,
  // after the NAS condition.
  const SeriesFilter f1 =
      accountingSeriesFilter("Ann%", "a.b", "Guest", "10.%", {}, Sql(" and acctsessiontime > 0 "));
  // Empty strings add no condition, so only the domain list shows up. A listed domain gives an
  // equality and a like for its sub-domains, both bound reversed: x.y becomes y.x and y.x.%.
  const SeriesFilter f2 = accountingSeriesFilter("", "", "", "", {"x.y", "c.d"}, Sql());
  // The leading dot asks for sub-domains as well, so two values are bound, b.a and b.a.%. The tail
  // holds no time range; that is put in front of it where the tail is used.
  const Sql tail = totalsFilterTail(".a.b", "10.0.%", 1);
  Sql traffic("SUM(");
  // A placeholder can stand for a value but not for a column, so the column name has to become
  // part of the text.
  traffic.AddName(TrafficColumnOf(TrafficColumn::kInput)).Add(")");
  Sql returns("lower(username), domain, uniq(lower(username), domain, round(toUInt64(acctstarttime)/");
  // The number is written into the text as a literal, not bound, so "statement 0 3" has no I86400
  // among its values.
  returns.AddNumber(86400).Add("))");
  for (size_t li = 0; li < layouts.size(); ++li) {
    const std::vector<Bucket>& buckets = layouts[li];
    const StartTimeLayout layout = LayOutStartTimes(buckets);
    // groupBy adds only to the group by clause, behind bucket. The selected columns come from
    // aggregates, which is why returns begins with the same lower(username), domain; the two must
    // be kept in step.
    const StartTimeQuery queries[] = {
        {.aggregates = CountAndSums({"acctsessiontime"}), .filter = f1},
        {.aggregates = ListSizeAggregate(ListSizeTemplate::kUniq, Sql("lower(username), domain")), .filter = f2},
        {.aggregates = traffic, .filter = totalsSeriesFilter(tail)},
        {.aggregates = returns,
         .filter = sessionSeriesFilter(".a.b", "", 0),
         .groupBy = Sql("lower(username), domain")},
    };
    for (size_t qi = 0; qi < std::size(queries); ++qi) {
      // The key is made of the layout index and the query index, so changing the order of either
      // list ties statements to the wrong pins.
      built[absl::StrCat("statement ", li, " ", qi)] =
          StartTimeStatement(layout.bounds, layout.lowest, layout.highest, queries[qi]);
    }
    // A session counts in each bucket it overlaps, and here the buckets are numbered from 0. In
    // the first layout a session from 30 to 90 has first_bucket 0, as 30 < 60, and an end of
    // intDiv(89, 60) + 1 = 2, so range(2) yields buckets 0 and 1. Taking 1 off the stop time keeps
    // a session that stops at 60 out of the bucket starting there. The earliest start passed in is
    // negative for both layouts, and the pinned value is 0.
    built[absl::StrCat("online ", li)] =
        OnlineUsersStatement(buckets, buckets.front().start - 1209600, totalsFilterTail("a.b", "", 2));
  }
  built["bucket sessions"] = TotalSessionsBucketQuery(totalsSeriesFilter(tail), 60, 120);
  built["bucket traffic"] = TotalTrafficBucketQuery("acctoutputoctets", totalsSeriesFilter(tail), 60, 120);
  // The -5 is the earliest start time to look at, not the bucket start: a session counts if it
  // began from -5 up to 120 and stopped after 60, so one that began before the bucket is still
  // found.
  built["bucket online"] = OnlineUsersBucketQuery(tail, -5, 60, 120);
  // The texts GetAccountingFieldsSum and GetAccountingListSize send.
  Sql sums("select ");
  // For() binds the range with between, so 60 to 120 becomes 60 and 119. Its text opens with a
  // blank of its own, hence the double blank after radacct.
  built["fields sum"] = sums.Append(CountAndSums({"acctinputoctets", "acctoutputoctets"}))
                            .Add(" from radacct ")
                            .Append(f1.For(60, 120));
  Sql count("select ");
  built["list size"] = count.Append(ListSizeAggregate(ListSizeTemplate::kUniq, Sql("lower(username), domain")))
                           .Add(" from radacct ")
                           .Append(f2.For(60, 120));
  Sql today("select uniq(lower(username)) from radacct ");
  // The SSID is passed first but bound last, after the domain values. The day limit is left to the
  // server's today(), so neither text nor values depend on when the test runs.
  built["today"] = today.Append(putAccountingFilterWithDomains("S", {"a.b", "c.d"}, true))
                       .Add(" and acctstarttime >= toDateTime(today())");
  return built;
}

TEST(SeriesSql, TextsAndValuesAsPinned) {
  const std::map<std::string, Sql> built = Built();
  // Looking up the pinned names alone would not notice a statement that was built but has no pin;
  // equal sizes close that gap.
  ASSERT_EQ(built.size(), std::size(kPinned));
  for (const Pinned& p : kPinned) {
    auto it = built.find(p.name);
    // This has to stop the test, because the lines below dereference the iterator. They use
    // EXPECT, so one changed statement does not hide the others.
    ASSERT_NE(it, built.end()) << p.name;
    EXPECT_EQ(it->second.text(), p.text) << p.name;
    EXPECT_EQ(TypedValues(it->second.values()), p.values) << p.name;
  }
}

}  // namespace
}  // namespace dao
