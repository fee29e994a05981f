/*
 * Supplies the texts, the verdict and the daemon that the hostile-input tests combine. A test
 * starts a daemon filled with the shared data set, sends corpus texts through its calls, and may
 * pass each resulting status to the verdict, where an empty string means acceptable. The closing
 * check then makes one more call and looks at the process and its log, so damage that no single
 * answer showed still fails the test.
 */
#include "reliability/hostile.h"

#include "absl/strings/ascii.h"
#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"
#include "gtest/gtest.h"
#include "reliability/dataSet.h"

namespace reliability {

const std::vector<Hostile>& Corpus() {
  // Built once, on the first call, so references into it stay valid between tests. The NUL entry
  // passes its length, 3 + 1 + 4 = 8, because a plain literal would end at "nul". The non-ASCII
  // literal is split before "c" and "d", which would otherwise be read as further hex digits.
  static const std::vector<Hostile> corpus = {
      {"single quote", "o'brien"},
      {"doubled quotes", "''"},
      {"double quote", "say \"hi\""},
      {"backslash", "back\\slash"},
      {"trailing backslash", "trail\\"},
      {"escaped quote", "\\'"},
      {"question mark", "who?"},
      {"backslash question mark", "a\\?b"},
      {"percent", "100%"},
      {"underscore", "snake_case"},
      {"statement end", "x'; drop table radacct; --"},
      {"comments", "a/* b */c -- d #e"},
      {"NUL", std::string("nul\0byte", 8)},
      {"control bytes", "\x01\x02\t\n\r\x1b\x7f"},
      {"non-ASCII", "\xc3\x9cn\xc3\xaf" "c\xc3\xb8" "d\xc3\xa9 \xe2\x98\x83 \xe2\x80\xae"},
      {"invalid UTF-8", "\xff\xfe\xc3\x28"},
      {"blanks", "  "},
      {"int64 max", "9223372036854775807", true},
      {"int64 max + 1", "9223372036854775808", true},
      {"int64 min", "-9223372036854775808", true},
      {"int64 min - 1", "-9223372036854775809", true},
      {"uint64 max + 1", "18446744073709551616", true},
      {"1 MiB", [] {
         // The piece is 8 bytes, so 131072 rounds give exactly 1048576.
         std::string s;
         while (s.size() < (1u << 20)) s += "o'b\"%_?;";
         return s;
       }()},
  };
  return corpus;
}

// The message is judged before the code, so a syntax error counts under any status code.
std::string Unclean(const grpc::Status& s) {
  if (s.ok()) return "";
  if (s.error_message().empty()) return "failed without a message";
  // ClickHouse says "Syntax error: failed at position ...", MariaDB "an error in your SQL syntax";
  // a regular-expression error's pointer to "wiki/Syntax" is no such thing.
  const std::string message = absl::AsciiStrToLower(s.error_message());
  if (absl::StrContains(message, "syntax error") || absl::StrContains(message, "sql syntax")) {
    return "an SQL syntax error";
  }
  // Refusals such as INVALID_ARGUMENT with a message reach the default and pass.
  switch (s.error_code()) {
    case grpc::StatusCode::DEADLINE_EXCEEDED: return "no answer in time";
    case grpc::StatusCode::UNAVAILABLE:
    case grpc::StatusCode::CANCELLED: return "the daemon went away";
    case grpc::StatusCode::DATA_LOSS: return "an answer that does not decode";
    // Every request here is under the receive limit.
    case grpc::StatusCode::RESOURCE_EXHAUSTED: return "a status the caller's gRPC refused";
    default: return "";
  }
}

void HostileDaemon::StartDaemon(const std::string& prefix) {
  auto d = fixtures::StatisticsDaemon::Start(prefix, {.logLevel = "info", .relays = true});
  ASSERT_TRUE(d.ok()) << d.status();
  d_ = *std::move(d);
  ASSERT_TRUE(FillDataSet(d_->ch(), d_->mysql()).ok());
  stub_ = Statistics::NewStub(d_->channel());
}

void HostileDaemon::ExpectStillServing() {
  if (d_ == nullptr) return;  // the start failed and said why
  VersionResponse version;
  grpc::ClientContext ctx;
  grpc::Status s = stub_->GetVersion(&ctx, google::protobuf::Empty(), &version);
  EXPECT_TRUE(s.ok()) << s.error_message();
  EXPECT_TRUE(d_->process().Running());
  // A fault the daemon survived shows only in its log.
  EXPECT_FALSE(absl::StrContains(d_->process().Stdout(), "Unexpected fault in call"));
}

}  // namespace reliability
