/*
 * Table-driven checks of text::LowerCase and text::TrimWhiteSpace on UTF-8 strings. Each test
 * walks its own table of labelled inputs and compares whole strings, so malformed bytes that
 * should survive are checked as strictly as valid text.
 */
#include "text/unicodeText.h"

#include <string>

#include "gtest/gtest.h"

namespace {

// std::string, unlike a bare char pointer, lets a case carry a NUL byte when built with an
// explicit length.
struct Case {
  const char* what;
  std::string in, want;
};

TEST(UnicodeText, LowerCase) {
  // Mappings ignore context, hence σ even at a word's end. C1 81 would decode to 0x41, 'A', if
  // overlong forms were accepted; it must stay as it is.
  const Case cases[] = {
      {"ASCII", "IVAN.Petrov_1%", "ivan.petrov_1%"},
      {"Cyrillic", "ИВАН Иван", "иван иван"},
      {"Latin with accents", "ÉMILE Ðþ ŒUVRE", "émile ðþ œuvre"},
      {"Greek: no final sigma", "ΟΔΥΣΣΕΥΣ", "οδυσσευσ"},
      {"no full folding", "STRAßE ß ẞ", "straße ß ß"},
      {"dotted capital I maps to i alone", "İSTANBUL", "istanbul"},
      {"mapping to a longer sequence", "Ⱥ", "ⱥ"},  // 2 bytes become 3
      {"Deseret, four bytes", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},
      {"already lower, digits, CJK, emoji", "иван 42 名前 🙂", "иван 42 名前 🙂"},
      {"empty", "", ""},
      {"stray byte kept, the rest lowered", "IVAN\xFF", "ivan\xFF"},
      {"Latin-1 byte is no letter", "\xC9MILE", "\xC9mile"},
      {"truncated sequence", "ИВА\xD0", "ива\xD0"},
      {"overlong A is not an A", "\xC1\x81Б", "\xC1\x81б"},
      {"encoded surrogate kept", "\xED\xA0\x80Я", "\xED\xA0\x80я"},
      {"NUL byte kept", std::string("A\0B", 3), std::string("a\0b", 3)},
  };
  // EXPECT_EQ does not stop the loop, so one run reports every failing row by its label.
  for (const Case& c : cases) EXPECT_EQ(text::LowerCase(c.in), c.want) << c.what;
}

TEST(UnicodeText, TrimWhiteSpace) {
  // NBSP is C2 A0, yet neither byte alone counts as white space. In E2 C2 A0 the trim from the end
  // must remove just the last two bytes.
  const Case cases[] = {
      {"ASCII blanks and controls", " \t\n\v\f\rivan \r\n", "ivan"},
      {"no-break space", "\u00A0émile\u00A0", "émile"},
      {"en quad to hair space, ideographic space", "\u2000\u200A\u3000иван\u2009\u3000", "иван"},
      {"line and paragraph separators, NEL, narrow no-break", "\u2028\u0085a b\u202F\u2029", "a b"},
      {"inner white space stays", "ivan\u00A0petrov", "ivan\u00A0petrov"},
      {"zero width space is no white space", "\u200Bivan\u200B", "\u200Bivan\u200B"},
      {"only white space", " \u00A0\u3000 ", ""},
      {"empty", "", ""},
      {"a stray byte ends the trim", " \xA0ivan\xC2 ", "\xA0ivan\xC2"},
      {"NBSP bytes after a stray lead byte", "ivan\xE2\xC2\xA0", "ivan\xE2"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::TrimWhiteSpace(c.in), c.want) << c.what;
}

}  // namespace
