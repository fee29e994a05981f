// The command line: options, request flags, and what is refused before anything is sent.
#include "cli/commandLine.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

using zarvel::cli::Invocation;
using zarvel::cli::ParseCommandLine;

TEST(CommandLine, MethodAloneUsesTheDefaults) {
  auto inv = ParseCommandLine({"GetVersion"});
  ASSERT_TRUE(inv.ok()) << inv.status();
  EXPECT_EQ(inv->method, "GetVersion");
  EXPECT_EQ(inv->address, "localhost:9070");
  // Timeout and JSON stay unset rather than take a default, so code using them can tell "not
  // given" from a given value.
  EXPECT_FALSE(inv->timeoutSeconds.has_value());
  EXPECT_FALSE(inv->json.has_value());
  EXPECT_TRUE(inv->fields.empty());
  EXPECT_FALSE(inv->list || inv->help);
}

TEST(CommandLine, OptionsAndFieldFlagsInAnyOrder) {
  // Mixes "--name value" with "--name=value". In --param=from=-5 only the first "=" separates,
  // leaving the value "from=-5", and the -5 after --timeStart is a value although it starts with a
  // dash.
  auto inv = ParseCommandLine({"--addr", "127.0.0.1:1", "--timeout=2.5", "RetrieveTimeStatistic",
                               "--json", "{}", "--function", "13", "--param=from=-5",
                               "--timeStart", "-5"});
  ASSERT_TRUE(inv.ok()) << inv.status();
  EXPECT_EQ(inv->address, "127.0.0.1:1");
  EXPECT_EQ(inv->timeoutSeconds, 2.5);
  EXPECT_EQ(inv->method, "RetrieveTimeStatistic");
  EXPECT_EQ(inv->json, "{}");
  // Fields keep the order of the command line. The size is asserted because the indexing below
  // would otherwise read past the end.
  ASSERT_EQ(inv->fields.size(), 3u);
  EXPECT_EQ(inv->fields[0].name, "function");
  EXPECT_EQ(inv->fields[0].value, "13");
  EXPECT_EQ(inv->fields[1].name, "param");
  EXPECT_EQ(inv->fields[1].value, "from=-5");
  EXPECT_EQ(inv->fields[2].name, "timeStart");
  EXPECT_EQ(inv->fields[2].value, "-5");
}

TEST(CommandLine, ListAndHelpNeedNoMethod) {
  // The last row shows that a method may still be named beside --list.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--list"}, {"--help"}, {"-h"}, {"--list", "GetVersion"}}) {
    auto inv = ParseCommandLine(args);
    ASSERT_TRUE(inv.ok()) << args[0] << ": " << inv.status();
    EXPECT_TRUE(inv->list || inv->help);
  }
}

TEST(CommandLine, Refused) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each message is a fragment that the error must contain, not its full text. The timeout rows
  // refuse zero, negative, infinite and non-numeric values, and "5s" shows that the whole text
  // must be a number.
  const Case cases[] = {
      {{}, "no method given"},
      {{"--addr", "h:1"}, "no method given"},
      {{"GetVersion", "Other"}, "unexpected argument \"Other\""},
      {{"GetVersion", "--json"}, "--json: a value is missing"},
      {{"GetVersion", "--json", "{}", "--json", "{}"}, "--json given twice"},
      {{"GetVersion", "--=x"}, "no name"},
      {{"GetVersion", "--timeout", "0"}, "--timeout: \"0\""},
      {{"GetVersion", "--timeout", "-1"}, "--timeout"},
      {{"GetVersion", "--timeout", "abc"}, "--timeout"},
      {{"GetVersion", "--timeout", "inf"}, "--timeout"},
      {{"GetVersion", "--timeout", "5s"}, "--timeout"},
  };
  for (const Case& c : cases) {
    auto inv = ParseCommandLine(c.args);
    // Must be an assertion: the line below examines the error's message, which an accepted command
    // line would not have. The fragment printed tells which row was accepted.
    ASSERT_FALSE(inv.ok()) << c.message;
    EXPECT_NE(std::string(inv.status().message()).find(c.message), std::string::npos)
        << inv.status();
  }
}

}  // namespace
