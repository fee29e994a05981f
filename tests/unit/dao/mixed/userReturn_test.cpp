// The pure pieces of the user-return analytics: which sessions count, the query text, how
// users are keyed, the registration queries and their chunks, the gap test and the classes.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"
#include "dao/mixed/registrationLookup.h"
#include "dao/mixed/userReturnQuery.h"
#include "dao/mixed/userReturns.h"
#include "gtest/gtest.h"

namespace dao {
namespace {

using db::BoundValues;

// The filter is kept apart from the period: conditions hold only the tail, and Where puts the two
// times in front. An ssidtype outside the known ones, such as 7 here, falls back to 0.
TEST(SessionFilter, ConditionsAndValuesInPlaceholderOrder) {
  struct Case {
    std::string apDomain, nasIP;
    models::SsidType ssidtype;
    std::string where;
    BoundValues tail;
  };
  // Reversal goes by character, not by label: ap.a.b becomes b.a.pa.
  const Case cases[] = {
      {"", "", models::kHotspot, " acctstarttime between ? and ?  and ssidtype=0", {}},
      {"", "", 7, " acctstarttime between ? and ?  and ssidtype=0", {}},
      {"ap.a.b", "", models::kEnterprise,
       " acctstarttime between ? and ?  and ssidtype=1 and  (acctapdomain = ?) ", {"b.a.pa"}},
      {".a.b", "10.0.%", models::kEquipment,
       " acctstarttime between ? and ?  and ssidtype=2 and  (acctapdomain = ? or acctapdomain like ?)  and "
       "nasipaddress like ?",
       {"b.a", "b.a.%", "10.0.%"}},
      // A root written with a leading dot filters nothing but still stands in the text.
      {".root", "", models::kHotspot, " acctstarttime between ? and ?  and ssidtype=0 and (1)", {}},
  };
  for (const Case& c : cases) {
    SessionFilter f = sessionFilter(c.apDomain, c.nasIP, c.ssidtype);
    // Both ends are bound as given, so a session that starts at 20 still counts.
    const Sql where = f.Where(10, 20);
    EXPECT_EQ(where.text(), c.where) << c.apDomain << "|" << c.nasIP;
    EXPECT_EQ(f.conditions.values(), c.tail) << c.apDomain << "|" << c.nasIP;
    // The period's placeholders stand first in the text, so its values must come before the
    // tail's.
    BoundValues all = {int64_t{10}, int64_t{20}};
    all.insert(all.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(where.values(), all);
  }
}

// The WHERE text here contains %d and %s itself. Filling the slots by repeated replacement would
// take them for slots and put the period or another piece in the wrong place.
TEST(UserReturnSql, FillsEachSlotOnceAndNeverRereadsWhatItPutIn) {
  EXPECT_EQ(userReturnSql(kGroupsByDate, Sql(" w %d %s "), -86400).text(),
            "select lower(username), domain, min(acctstarttime), toDate(min(acctstarttime)) from radacct where "
            " w %d %s  group by lower(username), domain, round(toUInt64(acctstarttime)/-86400)");
  // The period is only written into the text, so 0 is accepted here and nothing is divided.
  EXPECT_EQ(userReturnSql(kGroupsPerUser, Sql("x"), 0).text(),
            "select lower(username), domain, min(acctstarttime), uniq(lower(username), domain, "
            "round(toUInt64(acctstarttime)/0)) from radacct where x group by lower(username), domain");
}

// Each template's text, its slots filled in their own order, and the WHERE values carried.
TEST(UserReturnSql, EveryTemplateAndItsValues) {
  const Sql where = Sql::Of(" w ? ", "v");
  const std::pair<const UserReturnQuery*, std::string> cases[] = {
      {&kFirstSessionPerUser,
       "select lower(username), domain, min(acctstarttime) from radacct where  w ?  group by lower(username), "
       "domain"},
      {&kGroupsPerUser,
       "select lower(username), domain, min(acctstarttime), uniq(lower(username), domain, "
       "round(toUInt64(acctstarttime)/7)) from radacct where  w ?  group by lower(username), domain"},
      {&kGroupsByDate,
       "select lower(username), domain, min(acctstarttime), toDate(min(acctstarttime)) from radacct where  w ?  "
       "group by lower(username), domain, round(toUInt64(acctstarttime)/7)"},
      {&kGroupsByDayOfWeek,
       "select lower(username), domain, min(acctstarttime), toDayOfWeek(min(acctstarttime)), "
       "toDate(min(acctstarttime)) from radacct where  w ?  group by lower(username), domain, "
       "round(toUInt64(acctstarttime)/7)"},
      {&kGroupsByHourOfDay,
       "select lower(username), domain, min(acctstarttime), toHour(MIN(acctstarttime)), "
       "toStartOfHour(min(acctstarttime)) from radacct where  w ?  group by lower(username), domain, "
       "round(toUInt64(acctstarttime)/7)"},
      {&kGroupsByApDomain,
       "select lower(username), domain, min(acctstarttime), reverseUTF8(acctapdomain) from radacct where  w ?  "
       "group by lower(username), domain, acctapdomain, round(toUInt64(acctstarttime)/7)"},
  };
  for (const auto& [query, text] : cases) {
    // kFirstSessionPerUser has no slot for the period, so the 7 leaves no trace in its text.
    const Sql sql = userReturnSql(*query, where, 7);
    EXPECT_EQ(sql.text(), text);
    EXPECT_EQ(sql.values(), (BoundValues{"v"})) << text;
  }
}

// The normalized form makes differently typed spellings of one user equal; the exact form returns
// both parts untouched, blanks and case included.
TEST(UserKey, NormalizedTrimsAndLowersExactKeepsBoth) {
  struct Case {
    std::string username, domain;
    Key normalized;
  };
  const Case cases[] = {
      {"user1", "elpmaxe.a", {"user1", "elpmaxe.a"}},
      {" User1 \t", "\nELPMAXE.A ", {"user1", "elpmaxe.a"}},
      {"a|b", "c", {"a|b", "c"}},
      {"", "", {"", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalizeKey(c.username, c.domain), c.normalized) << c.username;
    EXPECT_EQ(userKey(c.username, c.domain, KeyForm::kNormalized), c.normalized) << c.username;
    EXPECT_EQ(userKey(c.username, c.domain, KeyForm::kExact), (Key{c.username, c.domain})) << c.username;
  }
  // Pairs that one joined text would confuse stay two users.
  EXPECT_NE(normalizeKey("a|b", "c"), normalizeKey("a", "b|c"));
}

// Makes n distinct users, (u0, d0), (u1, d1) and so on. Both parts carry the same number, so a
// mixed pair such as (u1, d2) is never among them.
std::vector<Key> users(size_t n) {
  std::vector<Key> out;
  for (size_t i = 0; i < n; ++i) out.push_back(Key{absl::StrCat("u", i), absl::StrCat("d", i)});
  return out;
}

// The users numbered in a table, in order.
struct Numbered {
  UserTable table;
  // Entry i is the number the table gave to key i; a repeated key would repeat its number.
  std::vector<uint32_t> numbers;
};

Numbered numbered(const std::vector<Key>& keys) {
  Numbered out;
  for (const Key& k : keys) out.numbers.push_back(out.table.Number(k));
  return out;
}

// A user with an empty domain still gets a full pair, with the empty text bound, so that values
// and placeholders stay in step.
TEST(RegistrationQuery, OnePairPerUserWithBothValuesInOrder) {
  const std::vector<Key> keys = {{"u1", "d1"}, {"it's", "d|2"}, {"u3", ""}};
  const Numbered users = numbered(keys);
  Sql q = registrationQuery(users.table, users.numbers);
  EXPECT_EQ(q.text(),
            "SELECT username, userdomain, create_date FROM radstat WHERE (username, userdomain) IN "
            "((?, ?),(?, ?),(?, ?))");
  EXPECT_EQ(q.values(), (BoundValues{"u1", "d1", "it's", "d|2", "u3", ""}));
}

TEST(RegistrationChunks, ChunksOfAtMost1000UsersInOrder) {
  struct Case {
    size_t users;
    std::vector<size_t> chunks;
  };
  // 1000 and 1001 are the edge: a full chunk must not be followed by an empty one, and one user
  // more opens a second.
  const Case cases[] = {{0, {}}, {1, {1}}, {1000, {1000}}, {1001, {1000, 1}}, {2500, {1000, 1000, 500}}};
  for (const Case& c : cases) {
    const Numbered all = numbered(users(c.users));
    // The chunks are views into all.numbers, so that vector must outlive them and keep its size.
    std::vector<std::span<const uint32_t>> chunks = registrationChunks(all.numbers);
    ASSERT_EQ(chunks.size(), c.chunks.size()) << c.users;
    size_t next = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
      ASSERT_EQ(chunks[i].size(), c.chunks[i]) << c.users << " chunk " << i;
      // Comparing addresses rather than contents proves that the chunks lie end to end in the
      // caller's vector, with no copy, gap or overlap.
      EXPECT_EQ(chunks[i].data(), &all.numbers[next]) << c.users << " chunk " << i;
      next += c.chunks[i];
    }
  }
}

TEST(RegistrationJoin, CarriesWellFormedTextsWithinTheColumnsLengthInCharacters) {
  // Each column has a collation and a length: at most 3 characters for the username and 2 for the
  // domain.
  const RegistrationColumns columns{{"utf8mb4_general_ci", 3}, {"utf8mb4_bin", 2}};
  struct Case {
    Key user;
    bool carried;
  };
  const Case cases[] = {
      {{"abc", "de"}, true},
      {{"", ""}, true},
      {{"\xC3\xA9\xC3\xA9\xC3\xA9", "d"}, true},  // three characters in six bytes
      {{"abcd", "de"}, false},                         // json_table would cut the name
      {{"abc", "def"}, false},
      {{"a\xFF", "d"}, false},  // not UTF-8: JSON cannot carry it
      {{"a", "\xC3"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(joinCarries(c.user, columns), c.carried) << c.user.U << "|" << c.user.D;
}

// Users travel as one JSON array in a single bound value, so the statement text does not grow with
// their number. The last argument is a cursor: the call starts at that position and moves it past
// the users it has taken.
TEST(RegistrationJoin, OneJsonValueWithTheColumnsCollationsCutByItsSize) {
  const RegistrationColumns columns{{"utf8mb4_general_ci", 255}, {"utf8mb4_bin", 64}};
  const std::vector<Key> quoted = {{"a\"b", "d|1"}, {"", "x\\y"}};
  size_t next = 0;
  const Numbered quotedUsers = numbered(quoted);
  const Sql q = registrationJoin(quotedUsers.table, quotedUsers.numbers, columns, next);
  EXPECT_EQ(next, 2u);
  EXPECT_EQ(q.text(),
            "SELECT r.username, r.userdomain, r.create_date FROM json_table(?, '$[*]' columns (u varchar(255) "
            "character set utf8mb4 collate utf8mb4_general_ci path '$[0]', d varchar(64) character set utf8mb4 "
            "collate utf8mb4_bin path '$[1]')) AS k STRAIGHT_JOIN radstat AS r ON r.username = k.u AND "
            "r.userdomain = k.d");
  // The quote and the backslash are escaped for JSON; an unescaped one would end a string early or
  // change the name.
  EXPECT_EQ(q.values(), (BoundValues{R"([["a\"b","d|1"],["","x\\y"]])"}));

  // Many users: statements of about kRegistrationJoinBytes, every user in exactly one, in order.
  const Numbered all = numbered(users(150000));
  // Holds the cursor after each statement.
  std::vector<size_t> ends;
  for (next = 0; next < all.numbers.size();) {
    const size_t before = next;
    const Sql part = registrationJoin(all.table, all.numbers, columns, next);
    // Without progress the loop would never end, so this has to stop the test.
    ASSERT_GT(next, before);
    const std::string& json = std::get<std::string>(part.values().at(0));
    // The last user may carry a statement past the limit. An entry such as ["u149999","d149999"]
    // takes 21 bytes, well within the margin of 100.
    EXPECT_LT(json.size(), kRegistrationJoinBytes + 100);
    // Each statement must open with the user at which the previous one stopped, so none is skipped
    // or sent twice.
    EXPECT_TRUE(absl::StartsWith(json, absl::StrCat("[[\"u", before, "\","))) << json.substr(0, 20);
    ends.push_back(next);
  }
  // Guards the test itself: if all users fitted in one statement, the cutting would go untested.
  EXPECT_GT(ends.size(), 1u);
  EXPECT_EQ(ends.back(), all.numbers.size());
}

TEST(UserReturnRows, NumbersEachUserAndLabelOnceInFirstSeenOrder) {
  UserReturnRows rows;
  // The same name in another domain is another user: (b, d) is 0 both times, (b, e) is 2.
  const Key seen[] = {{"b", "d"}, {"a", "d"}, {"b", "d"}, {"b", "e"}, {"a", "d"}};
  std::vector<uint32_t> numbers;
  for (const Key& k : seen) numbers.push_back(rows.NumberUser(k));
  EXPECT_EQ(numbers, (std::vector<uint32_t>{0, 1, 0, 2, 1}));
  ASSERT_EQ(rows.users().size(), 3u);
  EXPECT_EQ(rows.users()[0], KeyView("b", "d"));
  EXPECT_EQ(rows.users()[1], KeyView("a", "d"));
  EXPECT_EQ(rows.users()[2], KeyView("b", "e"));
  EXPECT_EQ(rows.FindUser({"b", "e"}), 2u);
  // Lookup is by exact bytes, so keys have to be normalized before they get here.
  EXPECT_EQ(rows.FindUser({"B", "e"}), std::nullopt);

  // Labels longer than a short string, so that a view into a block is what is looked up.
  const std::string longLabel = "ten.ifiw.htuos.3ytic.etis.roolf";
  // Labels are counted from 0 on their own, although three users are already numbered.
  EXPECT_EQ(rows.NumberLabel("2026-12-01"), 0u);
  EXPECT_EQ(rows.NumberLabel(longLabel), 1u);
  EXPECT_EQ(rows.NumberLabel(std::string_view(longLabel).substr(0)), 1u);
  EXPECT_EQ(rows.NumberLabel("2026-12-01"), 0u);
  ASSERT_EQ(rows.labelCount(), 2u);
  EXPECT_EQ(rows.label(1), longLabel);

  // The users and labels stay where they are when the rows move (a call returns them by value),
  // and the moved table still finds and numbers users.
  const char* first = rows.users()[0].U.data();
  UserReturnRows moved = std::move(rows);
  EXPECT_EQ(moved.users()[0].U.data(), first);
  EXPECT_EQ(moved.FindUser({"a", "d"}), 1u);
  // Numbering goes on after the three users that were moved.
  EXPECT_EQ(moved.NumberUser({"c", "d"}), 3u);
  EXPECT_EQ(moved.FindUser({"b", "e"}), 2u);
}

// Texts are kept end to end, so users whose parts join into the same text must stay apart, and
// every user must still be found after the table has grown many times.
TEST(UserTable, KeepsUsersWhoseTextsRunTogetherApartAndFindsThemAfterGrowing) {
  UserTable table;
  const Key apart[] = {{"ab", ""}, {"a", "b"}, {"", "ab"}, {"", ""}, {"a|b", "c"}, {"a", "b|c"}, {"\xC3\xA9", "x"}};
  for (uint32_t i = 0; i < std::size(apart); ++i) EXPECT_EQ(table.Number(apart[i]), i) << i;
  const std::vector<Key> many = users(100000);
  // The seven keys above hold 0 to 6, so many[0] gets 7.
  for (size_t i = 0; i < many.size(); ++i) ASSERT_EQ(table.Number(many[i]), std::size(apart) + i) << i;
  ASSERT_EQ(table.size(), std::size(apart) + many.size());
  for (uint32_t i = 0; i < std::size(apart); ++i) {
    EXPECT_EQ(table.Find(apart[i]), i) << i;
    EXPECT_EQ(table[i], KeyView(apart[i])) << i;
  }
  // Goes from key to number and back for a sample of 101 users.
  for (size_t i = 0; i < many.size(); i += 997) EXPECT_EQ(table[table.Find(many[i]).value()], KeyView(many[i]));
  // Both parts are stored, but in different users. The next key's text occurs only inside others.
  EXPECT_EQ(table.Find({"u1", "d2"}), std::nullopt);
  EXPECT_EQ(table.Find({"b", ""}), std::nullopt);
}

TEST(Registrations, KeepTheEarliest) {
  // Sized by the number of users and indexed by their number in the user table.
  Registrations r(2);
  r.Add(0, 500);
  r.Add(0, 100);
  r.Add(0, 300);
  // The earliest time came second, so neither keeping the first nor the last one added would give
  // 100.
  EXPECT_EQ(r.Find(0), 100);
  EXPECT_EQ(r.Find(1), std::nullopt);
}

// A first session counts as a return when its start minus the registration time is at least the
// period: 87400 - 1000 = 86400 does, one second less does not. If it does not count, reducedCount
// takes one off the user's groups, here 5 to 4.
TEST(GapTest, ReturnsFromExactlyOnePeriodAfterRegistration) {
  constexpr uint32_t kRegistered = 0, kLongAgo = 1, kNone = 2;
  Registrations r(3);
  r.Add(kRegistered, 1000);
  // A user registered at an unknown time counts as returning even with a start of 0, while a user
  // with no registration at all does not, however late the session.
  r.Add(kLongAgo, kUnknownRegistrationTime);
  struct Case {
    uint32_t user;
    int64_t firstStart, period;
    bool returned;
    int64_t reduced;  // of 5 groups
  };
  const Case cases[] = {
      {kRegistered, 1000 + 86400, 86400, true, 5},
      {kRegistered, 1000 + 86399, 86400, false, 4},
      {kRegistered, 1000, 0, true, 5},
      {kRegistered, 999, 0, false, 4},
      {kRegistered, 999, -1, true, 5},
      {kLongAgo, 0, 86400, true, 5},
      {kNone, 1 << 30, 0, false, 4},
  };
  for (const Case& c : cases) {
    userReturnEntry e;
    e.user = c.user;
    e.start = static_cast<uint32_t>(c.firstStart);
    // A fresh table for each case, so the row under test has index 0.
    UserReturnRows rows;
    rows.Add(e, 5);
    EXPECT_EQ(returns(e, r, c.period), c.returned) << c.user << " " << c.firstStart << " " << c.period;
    EXPECT_EQ(reducedCount(rows, 0, r, c.period), c.reduced) << c.user << " " << c.firstStart << " " << c.period;
  }
}

// A class is named by its lowest count: 4 and 5 give 4, 6 to 10 give 6, 11 to 20 give 11, and from
// 21 on it is 21. Zero and negative counts share class 0.
TEST(ReturnCountClass, Boundaries) {
  const std::pair<int64_t, int> cases[] = {{-1, 0}, {0, 0},  {1, 1},   {2, 2},   {3, 3},   {4, 4},  {5, 4},
                                           {6, 6},  {10, 6}, {11, 11}, {20, 11}, {21, 21}, {999, 21}};
  for (const auto& [n, c] : cases) EXPECT_EQ(returnCountClass(n), c) << n;
}

}  // namespace
}  // namespace dao
