// The name of a database column that a clause filters on.
//
// A Column can only be built during compilation (its constructor is consteval), so its text is
// always a name written in our code, such as "acctapdomain" or "domain", and never request text.
// A name that is not a plain identifier (letters, digits, underscores) does not compile.
// A Column is a trivially copyable value, safe to share between threads.
#pragma once

#include <string_view>

namespace domains {

class Column {
 public:
  // Implicit, so that a literal can stand where a Column is expected.
  consteval Column(const char* name) : name_(name) {  // NOLINT(google-explicit-constructor)
    if (name_.empty()) NotAnIdentifier();
    for (char c : name_) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '_';
      if (!ok) NotAnIdentifier();
    }
  }

  std::string_view name() const { return name_; }

 private:
  // Not constexpr: reaching it during constant evaluation is a compile error.
  static void NotAnIdentifier() {}

  std::string_view name_;
};

}  // namespace domains
