// Lower-casing and trimming of texts such as user names by Unicode, not ASCII alone, so that
// "ИВАН" and "иван" or "Émile" and "émile" name the same user. Pure; safe from any thread.
//
// Texts are UTF-8. A byte that does not belong to a well-formed sequence is kept as it is: it is
// neither lowered nor taken for white space, and no call fails because of it. The well-formed
// sequences around it are treated as usual, so "IVAN" followed by a stray byte lowers to "ivan"
// followed by the same byte, as it did when only ASCII letters were lowered.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Each code point replaced by its simple lower-case mapping (one code point for one: "ß" stays
// "ß", "İ" becomes "i"); no full case folding and no context such as a final sigma.
std::string LowerCase(std::string_view s);

// `s` without the code points of the Unicode White_Space property at either end: the ASCII
// blanks and controls \t \n \v \f \r, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029,
// U+202F, U+205F and U+3000.
std::string_view TrimWhiteSpace(std::string_view s);

}  // namespace text
