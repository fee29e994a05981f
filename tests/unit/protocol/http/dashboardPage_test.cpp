// The dashboard page's files as the daemon holds them: found at their paths with a media type,
// and every script the page imports and every file index.html names is among them, so that a
// renamed file cannot leave the page broken in the browser alone.
#include <map>
#include <regex>
#include <set>
#include <string>

#include "gtest/gtest.h"
#include "protocol/http/dashboard/assets.h"
#include "protocol/http/dashboard/page.h"

namespace protocol::http::dashboard {
namespace {

TEST(DashboardPage, PathsToFiles) {
  struct Case {
    const char* path;
    const char* mediaType;  // empty: not found
  };
  // Paths are compared exactly as given: ".." is not resolved, case matters, and folder paths find
  // nothing.
  const Case cases[] = {
      {"/", "text/html; charset=utf-8"},
      {"/dashboard/app.js", "text/javascript; charset=utf-8"},
      {"/dashboard/lib/charts.js", "text/javascript; charset=utf-8"},
      {"/dashboard/dashboard.css", "text/css; charset=utf-8"},
      {"/dashboard/index.html", ""},  // the page is at "/" only
      {"/index.html", ""},
      {"/dashboard/", ""},
      {"/dashboard", ""},
      {"/dashboard/../dashboard/app.js", ""},
      {"/dashboard/APP.JS", ""},
      {"/getVersion", ""},
  };
  for (const Case& c : cases) {
    std::optional<PageAnswer> found = Find(c.path);
    // A missing file is turned into an empty media type, so one comparison covers both found and
    // not found.
    EXPECT_EQ(found ? std::string(found->contentType) : "", c.mediaType) << c.path;
    if (found) {
      EXPECT_FALSE(found->body.empty()) << c.path;
    }
  }
}

TEST(DashboardPage, EveryReferenceIsAFileOfThePage) {
  std::set<std::string> names;
  for (const Asset& a : Assets()) names.insert(std::string(a.name));
  ASSERT_TRUE(names.count("index.html"));
  // The first pattern takes src and href values under /dashboard/ and captures the name without
  // that prefix, as the asset list has it. The second takes single-quoted import paths that start
  // with "./" or "../".
  const std::regex absolute(R"re((?:src|href)="/dashboard/([^"]+)")re");
  const std::regex relative(R"re(from '(\.{1,2}/[^']+)')re");
  int references = 0;
  for (const Asset& a : Assets()) {
    // A named copy is needed because the regex iterators below point into it for the whole loop.
    const std::string body(a.body);
    const std::string name(a.name);
    // Imports are relative to the importing file, so its folder is kept with the final slash:
    // "lib/charts.js" gives "lib/", "app.js" gives an empty string.
    const std::string folder = name.find('/') == std::string::npos ? "" : name.substr(0, name.rfind('/') + 1);
    for (std::sregex_iterator m(body.begin(), body.end(), absolute), end; m != end; ++m, ++references) {
      EXPECT_TRUE(names.count((*m)[1])) << name << " names " << (*m)[1];
    }
    for (std::sregex_iterator m(body.begin(), body.end(), relative), end; m != end; ++m, ++references) {
      std::string target = (*m)[1];
      std::string base = folder;
      if (target.rfind("../", 0) == 0) {
        target = target.substr(3);
        // Goes up one folder: the search starts before the final slash, so "a/b/" becomes "a/",
        // and "lib/" becomes empty because npos + 1 is 0. From the top level there is no parent,
        // and "<outside>/" makes the lookup fail.
        base = base.empty() ? "<outside>/" : base.substr(0, base.rfind('/', base.size() - 2) + 1);
      } else {
        target = target.substr(2);
      }
      EXPECT_TRUE(names.count(base + target)) << name << " imports " << (*m)[1];
    }
  }
  // If the patterns stopped matching the way the files are written, the loops would check nothing
  // and pass; this minimum catches that.
  EXPECT_GT(references, 20);
}

TEST(DashboardPage, HeadersAllowNothingButThePagesOwnFiles) {
  std::map<std::string, std::string> headers;
  for (const auto& [name, value] : Headers()) headers.emplace(name, value);
  // Looking up a missing header yields an empty string, so its absence fails the comparison.
  EXPECT_EQ(headers["X-Content-Type-Options"], "nosniff");
  const std::string policy = headers["Content-Security-Policy"];
  // rfind from position 0 tests only the start of the policy, so these three directives must come
  // first and in this order.
  EXPECT_EQ(policy.rfind("default-src 'self'; script-src 'self'; style-src 'self';", 0), 0u) << policy;
  EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
  EXPECT_NE(policy.find("object-src 'none'"), std::string::npos) << policy;
}

}  // namespace
}  // namespace protocol::http::dashboard
