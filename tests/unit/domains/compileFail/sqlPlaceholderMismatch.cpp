// Must not compile: fixed text with two placeholders given one value. The test that builds this
// file expects the compiler to name the refusal.
#include "domains/sql.h"

int main() {
  domains::Sql sql;
  sql.Add(" between ? and ? ", int64_t{1});
  return static_cast<int>(sql.values().size());
}
