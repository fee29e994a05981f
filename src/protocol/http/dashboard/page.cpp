#include "protocol/http/dashboard/page.h"

#include <algorithm>

#include "protocol/http/dashboard/assets.h"

namespace protocol::http::dashboard {
namespace {

constexpr std::string_view kIndexFile = "index.html";

// 'self' only: the page's own scripts and styles, and the gateway on the same origin. Nothing
// inline and no eval, so that a text from the databases can never become code.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

std::optional<PageAnswer> FindFile(std::string_view name) {
  std::span<const Asset> assets = Assets();
  auto it = std::lower_bound(assets.begin(), assets.end(), name,
                             [](const Asset& a, std::string_view n) { return a.name < n; });
  if (it == assets.end() || it->name != name) return std::nullopt;
  return PageAnswer{it->mediaType, it->body};
}

}  // namespace

std::optional<PageAnswer> Find(std::string_view path) {
  if (path == kIndexPath) return FindFile(kIndexFile);
  if (!path.starts_with(kAssetPrefix)) return std::nullopt;
  std::string_view name = path.substr(kAssetPrefix.size());
  // The page itself is at "/" only.
  if (name == kIndexFile) return std::nullopt;
  return FindFile(name);
}

const std::vector<std::pair<std::string_view, std::string_view>>& Headers() {
  static const auto* const headers = new std::vector<std::pair<std::string_view, std::string_view>>{
      {"Content-Security-Policy", kContentSecurityPolicy},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
      // The files change with the binary; a browser asks again rather than run an old script
      // against a new gateway.
      {"Cache-Control", "no-cache"},
  };
  return *headers;
}

}  // namespace protocol::http::dashboard
