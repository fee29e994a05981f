// Feeds arbitrary bytes to the decoders of everything a server sends: the Hello and a query's
// whole answer. Any crash, hang, leak or undefined behaviour is a bug; an error is fine.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/clickhouse/packets.h"
#include "db/clickhouse/response.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    db::clickhouse::wire::Reader in(bytes);
    (void)db::clickhouse::DecodeServerHello(in);
  }
  db::clickhouse::wire::Reader in(bytes);
  db::clickhouse::DecodeContext context{.server_timezone = "Europe/Moscow"};
  absl::StatusOr<db::clickhouse::Result> result = db::clickhouse::ReadResponse(in, context);
  if (result.ok()) {
    for (db::clickhouse::Row row : *result) {
      for (size_t c = 0; c < row.ColumnCount(); ++c) {
        (void)row.Text(c);
        (void)row.Int64(c);
        (void)row.Double(c);
        (void)row.Time(c);
      }
    }
  }
  return 0;
}
