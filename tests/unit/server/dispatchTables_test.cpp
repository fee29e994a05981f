// The dispatch tables of GetRadiusCountValue, GetRadiusKeyValueDiagram and RetrieveTimeStatistic
// against the wire enums and against the debug records the methods wrote before their tables.
// No server: a request refused before any query reaches no dao.
#include "server/dispatchTables.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "google/protobuf/descriptor.h"
#include "gtest/gtest.h"
#include "server/zarvelService.h"
#include "support/capturingSink.h"

namespace server {
namespace {

// Every value of the enum but UNSUPPORTED has exactly one row, and nothing else has one: the
// values the methods refused before their tables (below 1, above the last, and the gap at
// function 3) are refused still.
template <class Row>
void ExpectOneRowPerValue(std::span<const Row> rows, const google::protobuf::EnumDescriptor* values) {
  // Starts at 0 so that the probe past the end has a bound even for an enum whose only value is 0.
  int highest = 0;
  size_t supported = 0;
  for (int i = 0; i < values->value_count(); ++i) {
    const int v = values->value(i)->number();
    highest = std::max(highest, v);
    const Row* row = FindRow(rows, v);
    // Zero is a named value of the enum, but it stands for an unsupported request, so it must have
    // no row and is not counted.
    if (v == 0) {
      EXPECT_EQ(row, nullptr) << values->full_name();
      continue;
    }
    ++supported;
    // A fatal assertion leaves only this helper, so the caller goes on to the next table. It also
    // guards the dereference that follows.
    ASSERT_NE(row, nullptr) << values->value(i)->full_name();
    EXPECT_EQ(row->action, v);
  }
  // Each supported value has been found by now, so any surplus in the size is a duplicate or a row
  // for a value outside the enum.
  EXPECT_EQ(rows.size(), supported) << values->full_name() << ": a value with two rows";
  // Covers one number below zero, gaps inside the enum and two numbers past its end. For the count
  // values, whose last action is 13, that means -1, 14 and 15.
  for (int v = -1; v <= highest + 2; ++v) {
    if (values->FindValueByNumber(v) == nullptr) {
      EXPECT_EQ(FindRow(rows, v), nullptr) << values->full_name() << " " << v;
    }
  }
}

TEST(DispatchTables, OneRowPerSupportedValue) {
  ExpectOneRowPerValue(CountValueRows(), ApDomainTimeActionValue::Action_descriptor());
  ExpectOneRowPerValue(DiagramRows(), ApDomainTimeActionDiagram::Action_descriptor());
  ExpectOneRowPerValue(TimeStatisticRows(), FunctionParam::Function_descriptor());
  // Stated apart from the helper, which would demand a row for 3 if the enum ever gained that
  // value.
  EXPECT_EQ(FindRow(TimeStatisticRows(), 3), nullptr);
}

// Turns fields into "name=value" pairs with a space between them. No fields give an empty string,
// which is why some expected records begin or end right at the " | ".
std::string Text(const logging::Fields& fields) {
  return absl::StrJoin(fields, " ", [](std::string* out, const logging::Field& f) {
    absl::StrAppend(out, f.name, "=", f.value.ToText());
  });
}

// A request whose values are all told apart in a record.
DashboardRequest Request() {
  DashboardRequest r{100, 200, "ap.city", {}};
  r.params.ssidType = 1;
  r.params.nasIP = "10.%";
  r.params.returnPeriod = 3600;
  r.params.traffic = "acctinputoctets";
  return r;
}

// What each action's record shows between the domain and the SSID category, " | ", and what it
// shows after it: as the switches of the two dashboard methods wrote them.
template <class Row>
void ExpectDashboardRecords(std::span<const Row> rows, const std::vector<std::string>& want) {
  const DashboardRequest r = Request();
  // Entry i of the expected list belongs to action i + 1, so this helper works only for enums
  // numbered from 1 without gaps. Equal sizes also ensure that no row goes unchecked.
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const Row* row = FindRow(rows, static_cast<int>(i + 1));
    ASSERT_NE(row, nullptr) << i + 1;
    // The row holds a variant of call types. The generic lambda works for each of them because
    // they all offer Fields(r) with the same result type; it builds the record without running the
    // call.
    dashboard::CallFields f = std::visit([&](const auto& call) { return call.Fields(r); }, row->call);
    EXPECT_EQ(Text(f.middle) + " | " + Text(f.after), want[i]) << "action " << i + 1;
  }
}

TEST(DispatchTables, CountValueRecordsShowWhatEachCallReceives) {
  // An argument shows up only where the call takes it. Action 2 receives the NAS filter and the
  // period, while actions 11 to 13 receive the period but no NAS filter, so nothing precedes their
  // bar.
  ExpectDashboardRecords(CountValueRows(), {
                                               "nasIP=10.% | ",
                                               "nasIP=10.% | returnPeriod=3600",
                                               "nasIP=10.% | ",
                                               "nasIP=10.% trafficType=acctinputoctets | ",
                                               "trafficType=acctinputoctets | ",
                                               "trafficType=acctinputoctets | ",
                                               "nasIP=10.% trafficType=acctinputoctets | ",
                                               "field=acctsessiontime | ",
                                               "field=acctsessiontime | ",
                                               "nasIP=10.% field=acctsessiontime | ",
                                               " | returnPeriod=3600",
                                               " | returnPeriod=3600",
                                               " | returnPeriod=3600",
                                           });
}

TEST(DispatchTables, DiagramRecordsShowWhatEachCallReceives) {
  // The list is built in action order, and its blocks must stay in that order: 1 and 2 here, then
  // 3 to 6, 7 to 18, 19 to 32 and 33 to 36.
  std::vector<std::string> want = {"nasIP=10.% | ", "nasIP=10.% | "};
  // Actions 3 and 5 expect update=false, 4 and 6 update=true.
  for (int i = 0; i < 4; ++i) want.push_back(absl::StrCat("nasIP=10.% | update=", i % 2 ? "true" : "false"));
  // Six columns with two update values each fill actions 7 to 18: dev_type is 7 without update and
  // 8 with it, and auth_type ends the block at 17 and 18.
  for (const char* column : {"dev_type", "dev_os", "dev_browser", "dev_vendor", "portal_lang", "auth_type"}) {
    for (const char* update : {"false", "true"}) {
      want.push_back(absl::StrCat("nasIP=10.% groupBy=", column, " | update=", update));
    }
  }
  const std::string traffic = "trafficType=acctinputoctets", time = "field=acctsessiontime";
  // Actions 19 to 32. The literals are wrapped in std::string because a braced list in a range-for
  // needs elements of one type.
  for (const std::string& w : {std::string("nasIP=10.%"), std::string("nasIP=10.%"), std::string("nasIP=10.%"),
                               traffic, "nasIP=10.% " + traffic, "nasIP=10.% " + traffic, traffic,
                               "nasIP=10.% " + traffic, "nasIP=10.% " + traffic, time, "nasIP=10.% " + time, time,
                               "nasIP=10.% " + time, "nasIP=10.% " + traffic}) {
    want.push_back(w + " | ");
  }
  for (int i = 0; i < 4; ++i) want.push_back(" | returnPeriod=3600");
  ExpectDashboardRecords(DiagramRows(), want);
}

TEST(DispatchTables, TimeStatisticRecordsShowWhatEachCallReceives) {
  series::SeriesRequest q;
  q.nasIP = "10.%";
  q.ssidType = 2;
  // A series request carries the traffic column as an enum, where the dashboard request has its
  // name as text. Both must appear in the record as acctinputoctets.
  q.traffic = dao::TrafficColumn::kInput;
  q.returnPeriod = 3600;
  // The per-user shapers and the common statistic write records of their own.
  const std::vector<std::pair<int, std::string>> want = {
      {1, "-"},
      {2, "-"},
      {4, "-"},
      {5, "-"},
      {6, "-"},
      {7, "-"},
      {8, "-"},
      {9, "nasIP=10.% ssidType=2"},
      {10, "nasIP=10.% ssidType=2 update=false"},
      {11, "nasIP=10.% ssidType=2 update=true"},
      {12, "nasIP=10.% ssidType=2"},
      {13, "nasIP=10.% trafficType=acctinputoctets ssidType=2"},
      {14, "ssidType=2 returnPeriod=3600"},
      {15, "ssidType=2 update=false"},
  };
  // The functions run from 1 to 15 without 3, which makes 14 rows. The numbers are written out in
  // the pairs because position alone would be wrong after the gap.
  ASSERT_EQ(TimeStatisticRows().size(), want.size());
  for (const auto& [function, record] : want) {
    const TimeStatisticRow* row = FindRow(TimeStatisticRows(), function);
    ASSERT_NE(row, nullptr) << function;
    // Logged may return nothing, shown here as "-". That keeps a call without a record apart from
    // one whose record has no fields, which would give an empty text.
    series::Fields f = std::visit([&](const auto& call) { return call.Logged(q); }, row->call);
    EXPECT_EQ(f ? Text(*f) : "-", record) << "function " << function;
    // The constant belongs to the call's type, not to the object, so decay_t first strips the
    // const reference from the deduced type.
    const bool walks = std::visit([](const auto& call) { return std::decay_t<decltype(call)>::kWalksBuckets; },
                                  row->call);
    EXPECT_EQ(walks, function != FunctionParam::COMMON_RADIUS_STATISTIC) << function;
  }
}

// Refusals come before any query, in the order the methods always checked: an unsupported
// value first, then the step of a series. The records name the method.
class Refusals : public ::testing::Test {
 protected:
  // Caller reporting has to be on before a request runs, because ErrorCallers reads the caller of
  // each error record.
  void SetUp() override {
    logging::SetSinks({sink_});
    logging::SetReportCaller(true);
  }
  // The logging settings are shared by the whole process. Left in place, they would send the
  // records of later tests to this sink.
  void TearDown() override {
    logging::SetReportCaller(false);
    logging::SetSinks({});
  }
  // Keeps only errors, in the order they were logged, as "message @ qualified caller".
  std::vector<std::string> ErrorCallers() {
    std::vector<std::string> out;
    for (const logging::Record& r : sink_->records) {
      if (r.level == logging::Level::kError) out.push_back(r.message + " @ " + r.caller->qualified);
    }
    return out;
  }
  // No daos: any query would crash the test.
  const Server server_{nullptr, nullptr, nullptr, "test"};
  std::shared_ptr<testsupport::CapturingSink> sink_ = std::make_shared<testsupport::CapturingSink>();
};

TEST_F(Refusals, UnsupportedValuesAndBadSteps) {
  // 14 is the first number after the last action, as 37 is for the diagrams and 16 for the
  // functions below. The casts let a message carry numbers that the enum does not name.
  for (int action : {0, -1, 14, 1000}) {
    ApDomainTimeActionValue value;
    value.set_action(static_cast<ApDomainTimeActionValue::Action>(action));
    absl::StatusOr<DoubleResponse> got = server_.GetRadiusCountValue(nullptr, value);
    EXPECT_EQ(got.status(), absl::UnknownError("unsupported action")) << action;
  }
  for (int action : {0, -1, 37, 1000}) {
    ApDomainTimeActionDiagram diagram;
    diagram.set_action(static_cast<ApDomainTimeActionDiagram::Action>(action));
    absl::StatusOr<GraphResponse> got = server_.GetRadiusKeyValueDiagram(nullptr, diagram);
    EXPECT_EQ(got.status(), absl::UnknownError("unsupported action")) << action;
  }
  for (int function : {0, 3, 16}) {
    FunctionParam req;
    req.set_function(static_cast<FunctionParam::Function>(function));
    // The request is wrong in two ways. The answer "unsupported action" instead of an invalid
    // argument shows that the function is checked before the step.
    Parameter* step = req.add_params();
    step->set_name("step");
    step->set_value("0");  // refused too, but later
    absl::StatusOr<StatisticResponse> got = server_.RetrieveTimeStatistic(nullptr, req);
    EXPECT_EQ(got.status(), absl::UnknownError("unsupported action")) << function;
  }
  // One error per refused request, in call order: four for each dashboard method, then three for
  // the time statistic, 11 in all. The caller must be the public method, not a helper that the
  // methods share.
  std::vector<std::string> want;
  for (const char* method : {"GetRadiusCountValue", "GetRadiusKeyValueDiagram"}) {
    want.insert(want.end(), 4, absl::StrCat("Unsupported action @ server::Server::", method));
  }
  want.insert(want.end(), 3, "Unsupported action @ server::Server::RetrieveTimeStatistic");
  EXPECT_EQ(ErrorCallers(), want);
}

TEST_F(Refusals, ASeriesStepIsCheckedBeforeAnyQuery) {
  // These are the supported functions except 8. The server has no daos, so an orderly
  // invalid-argument answer means that no query was tried.
  for (int function : {1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
    FunctionParam req;
    req.set_function(static_cast<FunctionParam::Function>(function));
    Parameter* step = req.add_params();
    step->set_name("step");
    step->set_value("0");
    absl::StatusOr<StatisticResponse> got = server_.RetrieveTimeStatistic(nullptr, req);
    EXPECT_EQ(got.status().code(), absl::StatusCode::kInvalidArgument) << function;
  }
  // Unlike an unsupported action, a refused step leaves no record at any level.
  EXPECT_TRUE(sink_->records.empty());
}

}  // namespace
}  // namespace server
