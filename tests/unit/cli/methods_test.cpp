// The method catalogue and --list, checked against the schema's descriptors so that nothing
// the schema declares is missing from what an operator sees.
#include "cli/methods.h"

#include <string>

#include "absl/strings/ascii.h"
#include "cli/namedParameters.h"
#include "cli/requestFlags.h"
#include "gtest/gtest.h"

namespace {

using zarvel::cli::FindMethod;
using zarvel::cli::MethodList;
using zarvel::cli::StatisticsService;

TEST(Methods, FoundByNameInAnyLetterCase) {
  const auto& service = StatisticsService();
  // Pins the size of the schema, so adding or removing a method fails here until the number is
  // changed. It also keeps the loop below from passing on an empty service.
  ASSERT_EQ(service.method_count(), 15);
  for (int i = 0; i < service.method_count(); ++i) {
    const std::string name = service.method(i)->name();
    for (const std::string& asked : {name, absl::AsciiStrToLower(name)}) {
      auto found = FindMethod(asked);
      ASSERT_TRUE(found.ok()) << asked;
      // Compares descriptor addresses, so the lookup must return the service's own method object
      // and not just one with the same name.
      EXPECT_EQ(*found, service.method(i));
    }
  }
  // Only the letter case is forgiven: an empty name, a service prefix or a trailing space is
  // refused, and the error points the user to --list.
  for (const char* unknown : {"", "NoSuchMethod", "Statistics/GetVersion", "GetVersion "}) {
    auto found = FindMethod(unknown);
    ASSERT_FALSE(found.ok()) << unknown;
    EXPECT_NE(std::string(found.status().message()).find("--list"), std::string::npos);
  }
}

TEST(Methods, ListShowsEveryMethodFlagEnumValueAndParameter) {
  const std::string list = MethodList();
  const auto& service = StatisticsService();
  for (int i = 0; i < service.method_count(); ++i) {
    const auto* m = service.method(i);
    EXPECT_NE(list.find(m->name() + "  " + m->input_type()->full_name() + " -> " +
                        m->output_type()->full_name()),
              std::string::npos)
        << m->name();
    for (const auto& ff : zarvel::cli::FlagFields(m->input_type())) {
      // A field is shown in one of three ways: through --param, as its own flag, or, when it can't
      // be set, by its bare path. The space after a flag keeps a longer one from matching, as
      // "--timeStart " would for "--time".
      std::string flag = ff.byParam ? "--param NAME=VALUE" : ff.settable ? "--" + ff.path + " " : ff.path;
      EXPECT_NE(list.find(flag), std::string::npos) << m->name() << " " << flag;
      // Null for fields that are not enums, which have no values to look for.
      if (const auto* e = ff.field->enum_type()) {
        for (int v = 0; v < e->value_count(); ++v) {
          EXPECT_NE(list.find(e->value(v)->name()), std::string::npos)
              << m->name() << " " << e->value(v)->name();
        }
      }
    }
    for (const auto& p : zarvel::cli::NamedParameters(m->name())) {
      // The indent and the trailing space delimit the name, so a parameter whose name merely
      // begins or ends with this one doesn't count.
      EXPECT_NE(list.find("    " + std::string(p.name) + " "), std::string::npos)
          << m->name() << " " << p.name;
    }
  }
  // Long enums are numbered: the action an operator reads is the number the service gets.
  EXPECT_NE(list.find("     21  TOP_TOTAL_SESSIONS_BY_APDOMAIN\n"), std::string::npos);
  EXPECT_NE(list.find("     13  TOTAL_TRAFFIC_TIME_STAT\n"), std::string::npos);
}

TEST(Methods, ListOfOneMethod) {
  auto m = FindMethod("GetRadiusKeyValueDiagram");
  ASSERT_TRUE(m.ok());
  const std::string list = MethodList(*m);
  // Searching backwards from position 0 can match only at the very start, so 0 means the text
  // opens with this method.
  EXPECT_EQ(list.rfind("GetRadiusKeyValueDiagram  ", 0), 0u) << list;
  EXPECT_NE(list.find("COUNT"), std::string::npos);
  // The absences show that the list is narrowed to the one method: neither another method's name
  // nor an enum value foreign to this one may appear.
  EXPECT_EQ(list.find("GetVersion"), std::string::npos);
  EXPECT_EQ(list.find("SESSTIME_RADIUS_STAT"), std::string::npos);
}

}  // namespace
