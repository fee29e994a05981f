/*
 * Checks how record fields take their values from the environment, then a HOCON document, then
 * built-in defaults. A descriptor ties each field name to a pointer into a plain struct, and one
 * call reads the descriptor and writes through those pointers. Problems met on the way arrive as
 * one logged warning, which a capturing sink keeps so that the tests can compare its text. The
 * environment is shared by the whole process, so the fixture clears its variables before each
 * test. The last tests exercise the HOCON wrapper and the configuration file check without the
 * fixture.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "absl/strings/str_cat.h"
#include "configure/configurator.h"
#include "gtest/gtest.h"
#include "logging/logging.h"
#include "support/capturingSink.h"

namespace configure {
namespace {

// A record shaped like the service's: texts, integers, a boolean and a nested record.
struct Inner {
  std::string Url;
  int32_t Size = 0;
};
struct Sample {
  int32_t Port = 0;
  std::string Name;
  bool Flag = false;
  int64_t Wide = 0;
  std::string NoDefault;
  Inner inner;
};

// The descriptor points into s, so s must outlive every use of it. The three strings are the
// default, the environment variable and the validator. With "-" as its default, NoDefault ends up
// empty when the file does not give it.
RecordDescriptor Describe(Sample& s) {
  return {"SampleConfiguration",
          {Field("Port", &s.Port, {"9070", "CfgTestPort", kNotANumberValidator}),
           Field("Name", &s.Name, {"production", "CfgTestName", kNotAStringValidator}),
           Field("Flag", &s.Flag, {"true", "CfgTestFlag", kNotAStringValidator}),
           Field("Wide", &s.Wide, {"-5", "CfgTestWide", kNotANumberValidator}),
           Field("NoDefault", &s.NoDefault, {"-", "", kNotAStringValidator}),
           Nested("inner", {"innerConfiguration",
                            {Field("Url", &s.inner.Url, {"tcp(localhost:3306)", "CfgTestUrl", kNotAStringValidator}),
                             Field("Size", &s.inner.Size, {"5", "CfgTestSize", kNotANumberValidator})}})}};
}

// Must match the logged text to the last blank, because Fill cuts exactly this many characters off
// the message.
constexpr char kWarningPrefix[] = "WARNING:  Have any errors while reflection pipeline: ";

class Pipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = std::make_shared<testsupport::CapturingSink>();
    logging::SetSinks({sink_});
    // Variables set by an earlier test in the same process would otherwise override the file and
    // default values expected here.
    for (const char* v : {"CfgTestPort", "CfgTestName", "CfgTestFlag", "CfgTestWide", "CfgTestUrl", "CfgTestSize"}) {
      ::unsetenv(v);
    }
  }
  // Takes the capturing sink out of the logger, so messages logged after the test no longer reach
  // it.
  void TearDown() override { logging::SetSinks({}); }

  // Fills a fresh record; returns the warning text after the fixed prefix ("" when none).
  std::string Fill(Sample& s, const std::string& hocon, const std::string& prefix = "svc.") {
    // Lets a test call Fill twice and see only the messages of the latest call.
    sink_->records.clear();
    std::optional<HoconDocument> doc;
    // Empty text stands for no document at all, which is passed on as a null pointer, not as an
    // empty document.
    if (!hocon.empty()) {
      auto parsed = HoconDocument::Parse(hocon);
      EXPECT_TRUE(parsed.ok()) << parsed.status();
      if (parsed.ok()) doc.emplace(*std::move(parsed));
    }
    // The document lives in this function and the pointer to it is used only during this call.
    ConfiguringByHandWithoutConfiguringFunctions(Describe(s), doc ? &*doc : nullptr, prefix);
    std::vector<std::string> warnings = Warnings();
    if (warnings.empty()) return "";
    // All entries are joined by newlines into one message: three missing text fields still give
    // one warning, not three.
    EXPECT_EQ(warnings.size(), 1u);
    const std::string& w = warnings.front();
    EXPECT_EQ(w.rfind(kWarningPrefix, 0), 0u) << w;
    return w.substr(std::string(kWarningPrefix).size());
  }

  std::vector<std::string> Warnings() { return sink_->Messages(logging::Level::kWarning); }

  std::shared_ptr<testsupport::CapturingSink> sink_;
};

// Keys are the prefix, the record names and the field name; the prefix's own trailing dot
// makes two dots in a row, which the lookup skips.
constexpr char kFull[] = R"hocon(
svc {
  SampleConfiguration {
    Port = 9200
    Name = "from-file"
    Flag = false
    Wide = 12
    NoDefault = "given"
    innerConfiguration { Url = "tcp(db:3306)", Size = 7 }
  }
}
)hocon";

// Each value in kFull differs from its field's default, for example 9200 against 9070 and Size 7
// against 5, so a default slipping through fails the test.
TEST_F(Pipeline, FileBeatsDefaultAndKeysFollowRecordNames) {
  Sample s;
  EXPECT_EQ(Fill(s, kFull), "");
  EXPECT_EQ(s.Port, 9200);
  EXPECT_EQ(s.Name, "from-file");
  EXPECT_FALSE(s.Flag);
  EXPECT_EQ(s.Wide, 12);
  EXPECT_EQ(s.NoDefault, "given");
  EXPECT_EQ(s.inner.Url, "tcp(db:3306)");
  EXPECT_EQ(s.inner.Size, 7);
}

TEST_F(Pipeline, EnvironmentBeatsFileAndEmptyEnvironmentIsUnset) {
  ::setenv("CfgTestPort", "9100", 1);
  ::setenv("CfgTestName", "", 1);  // empty counts as unset
  ::setenv("CfgTestFlag", "True", 1);
  ::setenv("CfgTestUrl", "unix(/run/db.sock)", 1);
  // Wide, NoDefault and Size have no variable set here, so they still come from the file.
  Sample s;
  EXPECT_EQ(Fill(s, kFull), "");
  EXPECT_EQ(s.Port, 9100);
  EXPECT_EQ(s.Name, "from-file");
  // The file says false, so true can only come from the variable's "True".
  EXPECT_TRUE(s.Flag);
  EXPECT_EQ(s.inner.Url, "unix(/run/db.sock)");
}

// Port, Flag, Wide and Size are missing as well but add no entry: only text fields are reported,
// even though Flag carries the same validator as they do.
TEST_F(Pipeline, NoFileGivesDefaultsAndListsEachTextField) {
  Sample s;
  std::string warning = Fill(s, "");
  EXPECT_EQ(s.Port, 9070);
  EXPECT_EQ(s.Name, "production");
  EXPECT_TRUE(s.Flag);
  EXPECT_EQ(s.Wide, -5);
  EXPECT_EQ(s.NoDefault, "");
  EXPECT_EQ(s.inner.Url, "tcp(localhost:3306)");
  EXPECT_EQ(s.inner.Size, 5);
  // Name, NoDefault (which also has no default) and Url, in field order.
  EXPECT_EQ(warning,
            "notAString value\n"
            "notAString value\nin tag setting notEntryTag value\n"
            "notAString value");
}

TEST_F(Pipeline, UnusableFileValuesFallBack) {
  struct Case {
    const char* name;
    std::string hocon;
    std::string warning;
    int32_t port;
    std::string text;
  };
  // Each row gives the document, the expected warning, and the resulting Port and Name. A bad
  // integer in the file falls back silently, while a missing or empty text falls back and is
  // listed.
  const Case cases[] = {
      {"integer 12abc takes the default without a warning entry",
       "svc.SampleConfiguration { Port = 12abc, Name = x, NoDefault = y }", "", 9070, "x"},
      {"integer as a fraction takes the default",
       "svc.SampleConfiguration { Port = 90.5, Name = x, NoDefault = y }", "", 9070, "x"},
      {"empty text takes the default and lists empty value",
       "svc.SampleConfiguration { Port = 1, Name = \"\", NoDefault = y }", "empty value", 1, "production"},
      {"an object at a text key reads as empty",
       "svc.SampleConfiguration { Port = 1, Name { a = 1 }, NoDefault = y }", "empty value", 1, "production"},
      {"a list at a text key reads as empty",
       "svc.SampleConfiguration { Port = 1, Name = [1, 2], NoDefault = y }", "empty value", 1, "production"},
      {"the sentinel text counts as missing",
       "svc.SampleConfiguration { Port = 1, Name = \"-912notAString\", NoDefault = y }", "notAString value", 1,
       "production"},
      {"segments match letter case exactly",
       "svc.SampleConfiguration { port = 1, name = x, NoDefault = y }", "notAString value", 9070, "production"},
  };
  for (const Case& c : cases) {
    Sample s;
    // Without this line the nested Url would be missing and add its own "notAString value" to
    // every warning. Size may stay out, since a missing integer is not listed.
    std::string warning = Fill(s, c.hocon + "\nsvc.SampleConfiguration.innerConfiguration.Url = u");
    EXPECT_EQ(warning, c.warning) << c.name;
    EXPECT_EQ(s.Port, c.port) << c.name;
    EXPECT_EQ(s.Name, c.text) << c.name;
  }
}

TEST_F(Pipeline, EnvironmentParseErrorsAreListedAndFallBack) {
  ::setenv("CfgTestFlag", "yes", 1);
  ::setenv("CfgTestPort", "4294967297", 1);  // keeps the low 32 bits
  ::setenv("CfgTestSize", "12abc", 1);
  ::setenv("CfgTestWide", "4294967297", 1);
  Sample s;
  // The variables take precedence, so this text only matters where one cannot be parsed. It gives
  // Flag a value to fall back on but leaves out Size, which shows both ways of falling back.
  std::string warning = Fill(s, "svc.SampleConfiguration { Flag = false, Name = n, NoDefault = d, innerConfiguration.Url = u }");
  // 4294967297 is 2^32 + 1, so the low 32 bits kept for a 32-bit field are 1.
  EXPECT_EQ(s.Port, 1);
  // The same text fits a 64-bit field and is stored whole.
  EXPECT_EQ(s.Wide, 4294967297);
  EXPECT_FALSE(s.Flag);  // the file's value
  EXPECT_EQ(s.inner.Size, 5);  // the default
  // Only the quoted offending text is looked for, which leaves the rest of the message free to
  // change.
  EXPECT_NE(warning.find("\"yes\""), std::string::npos) << warning;
  EXPECT_NE(warning.find("\"12abc\""), std::string::npos) << warning;

  ::unsetenv("CfgTestFlag");
  ::setenv("CfgTestFlag", "maybe", 1);
  Sample t;
  // The warning is ignored here: NoDefault and Url are missing from this document, so it has
  // entries that have nothing to do with Flag.
  Fill(t, "svc.SampleConfiguration { Name = n }");
  EXPECT_TRUE(t.Flag);  // no file value: the default
}

// Records read with an empty prefix and no file: the environment overlays.
TEST_F(Pipeline, OverlayWithSentinelDefaults) {
  // The starting values differ from the defaults below, Gelf true against "false" and Port 0
  // against -9999192, so the checks show that the defaults were really written.
  struct Overlay {
    int32_t Port = 0;
    std::string Env;
    bool Gelf = true;
  } o;
  // Env's default is the sentinel itself, so an unset Env keeps the sentinel and is listed as
  // missing too.
  RecordDescriptor d{"EnvironmentApplicationConfiguration",
                     {Field("Port", &o.Port, {"-9999192", "CfgTestPort", kNotANumberValidator}),
                      Field("Env", &o.Env, {kNotAString, "CfgTestName", kNotAStringValidator}),
                      Field("Gelf", &o.Gelf, {"false", "CfgTestFlag", kNotAStringValidator})}};
  ConfiguringByHandWithoutConfiguringFunctions(d, nullptr, "");
  EXPECT_EQ(o.Port, -9999192);
  EXPECT_EQ(o.Env, kNotAString);
  EXPECT_FALSE(o.Gelf);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], std::string(kWarningPrefix) + "notAString value");

  ::setenv("CfgTestName", "k8s", 1);
  ::setenv("CfgTestPort", "9100", 1);
  // Drops the first run's warning, so the final check speaks only for the second run.
  sink_->records.clear();
  ConfiguringByHandWithoutConfiguringFunctions(d, nullptr, "");
  EXPECT_EQ(o.Port, 9100);
  // With a real text for Env nothing is left to report. Gelf still has no variable, but a boolean
  // adds no entry.
  EXPECT_EQ(o.Env, "k8s");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(Pipeline, UnsupportedKindKeepsItsValue) {
  // The field has both a usable default and a variable, yet the kind decides: the one entry names
  // the kind and neither text.
  RecordDescriptor d{"R", {{"Ratio", Unsupported{}, {"1.5", "CfgTestName", ""}}}};
  ::setenv("CfgTestName", "2.5", 1);
  ConfiguringByHandWithoutConfiguringFunctions(d, nullptr, "");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], std::string(kWarningPrefix) + "not supported type");
}

TEST(HoconDocument, SubstitutionsResolveFromTheEnvironment) {
  ::setenv("CfgTestSubst", "from-env", 1);
  // The second b overrides the first because its variable is set; if it were unset, "default"
  // would stay. c has nothing to fall back on and is left undefined, and d refers to the final b.
  auto doc = HoconDocument::Parse("a { b = \"default\", b = ${?CfgTestSubst}, c = ${?CfgTestMissing}, d = ${a.b} }");
  ASSERT_TRUE(doc.ok()) << doc.status();
  EXPECT_EQ(doc->GetText("a.b"), "from-env");
  // Lookups skip empty path parts, so the doubled dot made by a prefix ending in a dot does no
  // harm.
  EXPECT_EQ(doc->GetText("a..d"), "from-env");
  EXPECT_EQ(doc->GetText("a.c"), std::nullopt);
  EXPECT_EQ(doc->GetText("..a...b.."), "from-env");
  // A path without any part finds nothing; it does not stand for the whole document.
  EXPECT_EQ(doc->GetText(""), std::nullopt);
  EXPECT_FALSE(HoconDocument::Parse("a { b = ").ok());
  EXPECT_FALSE(HoconDocument::LoadFile("/nonexistent/zarvel.hocon").ok());
}

// The parser of Debian's HOCON library crashes on these; the process must not.
TEST(HoconDocument, KeysWithAnEmptyPartAreRefused) {
  // Lookups tolerate an empty part, but document text with one is refused, whether it stands in
  // the middle, at the end or in a lone dot.
  for (const char* text : {"a..b = 1", "a. = 1", ".", "serviceConfiguration..ApplicationConfiguration.GrpcPort = 9070"}) {
    absl::StatusOr<HoconDocument> doc = HoconDocument::Parse(text);
    EXPECT_TRUE(absl::IsInvalidArgument(doc.status())) << text << ": " << doc.status();
  }
}

TEST(CheckConfigFile, ModeBitsAndKinds) {
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char dirTemplate[] = "/tmp/zarvel-cfg-XXXXXX";
  ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
  std::string dir = dirTemplate;
  std::string readable = dir + "/ok.hocon";
  std::string writeOnly = dir + "/w.hocon";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // checked.
  std::ofstream(readable) << "a = 1\n";
  std::ofstream(writeOnly) << "a = 1\n";
  // Mode 0200 leaves the owner only the write bit, so no read bit is set.
  ASSERT_EQ(::chmod(writeOnly.c_str(), 0200), 0);

  EXPECT_TRUE(CheckConfigFile(readable).ok());
  EXPECT_EQ(CheckConfigFile(dir).message(), dir + " is a directory");
  // Only the mode bit counts, even for a process (such as root) that could read the file.
  EXPECT_EQ(CheckConfigFile(writeOnly).message(), writeOnly + " permission denied");
  absl::Status missing = CheckConfigFile(dir + "/missing.hocon");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("No such file"), absl::string_view::npos) << missing;

  ::unlink(readable.c_str());
  ::unlink(writeOnly.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace configure
