// What the dashboard page answers on the HTTP port: the page itself at "/" and its scripts and
// style sheet under "/dashboard/". Everything comes from the binary; the page calls nothing but
// the JSON gateway of the same daemon, and the headers tell the browser to run nothing else:
// scripts and styles from this origin only, no inline code, no plugins, no framing. Pure.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace protocol::http::dashboard {

inline constexpr std::string_view kIndexPath = "/";
inline constexpr std::string_view kAssetPrefix = "/dashboard/";

struct PageAnswer {
  std::string_view contentType;
  std::string_view body;
};

// The file served at `path`, or nothing for a path that is not the page's.
std::optional<PageAnswer> Find(std::string_view path);

// The headers that go with every answer of the page.
const std::vector<std::pair<std::string_view, std::string_view>>& Headers();

}  // namespace protocol::http::dashboard
