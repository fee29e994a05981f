/*
 * Checks that error texts are shortened to fit a limit measured in encoded bytes, not in the bytes
 * of the string. The helper Sent works out that encoded size independently, and the tests use it
 * to judge what FitStatusMessage returns. Texts within the limit must come back unchanged; longer
 * ones must end in the cut mark, keep a true beginning of the original and not split a character.
 * The last test follows the same cut through ToGrpcStatus, where the code has to survive.
 */
#include "protocol/grpc/statusMessage.h"

#include <string>

#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"
#include "gtest/gtest.h"
#include "protocol/grpc/statisticsService.h"
#include "text/utf8.h"

namespace protocol::grpc {
namespace {

// What gRPC puts on the wire for the text: printable ASCII but "%" as is, the rest as %XX.
size_t Sent(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c >= 0x20 && c <= 0x7E && c != '%') ? 1 : 3;
  return n;
}

TEST(FitStatusMessage, ShortMessagesStayWhole) {
  // The last two sit at the limit from different sides: kMaxStatusMessage letters cost one byte
  // each, and a third as many percent signs cost three each.
  for (const std::string& m : {std::string(), std::string("code: 62, syntax error"),
                               std::string(kMaxStatusMessage, 'a'), std::string(kMaxStatusMessage / 3, '%')}) {
    EXPECT_EQ(FitStatusMessage(m), m);
  }
}

TEST(FitStatusMessage, LongMessagesAreCutAtACharacterWithinTheLimit) {
  const std::string cyrillic = "отель";  // two bytes each, six once encoded
  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"ASCII", std::string(1 << 20, 'x')},
      {"one byte over", std::string(kMaxStatusMessage + 1, 'x')},
      {"percent signs", std::string(kMaxStatusMessage, '%')},
      {"control bytes", std::string(5000, '\n')},
      {"two-byte characters", [&] {
         std::string s;
         while (s.size() < 10000) s += cyrillic;
         return s;
       }()},
      {"odd prefix, then four-byte characters", "x" + [] {
         // Each of these characters costs 12 bytes once encoded. The single "x" in front shifts
         // them all by one, so a cut at a multiple of four bytes would split a character.
         std::string s;
         while (s.size() < 10000) s += "\xF0\x9F\x98\x80";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    const std::string cut = FitStatusMessage(c.message);
    EXPECT_LE(Sent(cut), kMaxStatusMessage) << c.name;
    // The widest character costs 12, so stopping before one that does not fit leaves at most 11
    // bytes unused, within the 16 allowed.
    EXPECT_GT(Sent(cut), kMaxStatusMessage - 16) << c.name;  // no more cut than a character and the mark
    ASSERT_TRUE(absl::EndsWith(cut, kCutMark)) << c.name;
    const std::string kept = cut.substr(0, cut.size() - std::string(kCutMark).size());
    EXPECT_TRUE(absl::StartsWith(c.message, kept)) << c.name;
    EXPECT_TRUE(text::IsWellFormedUtf8(kept)) << c.name;
  }
}

TEST(FitStatusMessage, BadBytesCountAsCharactersOfTheirOwn) {
  const std::string cut = FitStatusMessage(std::string(5000, '\xFF'));
  EXPECT_LE(Sent(cut), kMaxStatusMessage);
  // Each bad byte costs three encoded bytes, so the room left after the mark divided by three is
  // the exact number kept; treating several as one character could drop more.
  EXPECT_EQ(cut.size(), (kMaxStatusMessage - Sent(kCutMark)) / 3 + std::string(kCutMark).size());
}

TEST(ToGrpcStatus, KeepsTheCodeAndCutsTheText) {
  const ::grpc::Status s = ToGrpcStatus(absl::UnknownError(std::string(100000, 'q')));
  EXPECT_EQ(s.error_code(), ::grpc::StatusCode::UNKNOWN);
  EXPECT_TRUE(absl::EndsWith(s.error_message(), kCutMark));
  EXPECT_EQ(ToGrpcStatus(absl::InvalidArgumentError("bad")).error_message(), "bad");
}

}  // namespace
}  // namespace protocol::grpc
