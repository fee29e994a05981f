// The files of the dashboard page, built into the binary from the folder web/.
#pragma once

#include <span>
#include <string_view>

namespace protocol::http::dashboard {

struct Asset {
  std::string_view name;       // path under web/, such as "app.js" or "charts/line.js"
  std::string_view mediaType;  // Content-Type, with the charset for text
  std::string_view body;
};

// Every file, sorted by name.
std::span<const Asset> Assets();

}  // namespace protocol::http::dashboard
