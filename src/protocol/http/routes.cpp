/*
 * Reads the google.api.http option of each method of a service and turns it into a verb, a path
 * and a method name. RoutesOf walks the methods, and RouteOf accepts or refuses one rule, using
 * Pattern to split it. The result is all or nothing: one refused rule fails the whole service.
 */
#include "protocol/http/routes.h"

#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"
#include "google/api/annotations.pb.h"
#include "google/api/http.pb.h"

namespace protocol::http {
namespace {

// The verb and path of a rule, or empty texts for a custom verb or no pattern at all.
std::pair<std::string, std::string> Pattern(const google::api::HttpRule& rule) {
  switch (rule.pattern_case()) {
    case google::api::HttpRule::kGet:
      return {"GET", rule.get()};
    case google::api::HttpRule::kPost:
      return {"POST", rule.post()};
    case google::api::HttpRule::kPut:
      return {"PUT", rule.put()};
    case google::api::HttpRule::kDelete:
      return {"DELETE", rule.delete_()};
    case google::api::HttpRule::kPatch:
      return {"PATCH", rule.patch()};
    default:
      return {"", ""};
  }
}

absl::StatusOr<Route> RouteOf(const google::protobuf::MethodDescriptor& method, const google::api::HttpRule& rule) {
  const auto refuse = [&method](const std::string& why) {
    return absl::FailedPreconditionError(
        absl::StrCat("the HTTP mapping of ", method.full_name(), " cannot be served: ", why));
  };
  auto [verb, path] = Pattern(rule);
  if (verb.empty()) return refuse("no GET, POST, PUT, DELETE or PATCH path");
  // A brace marks a path variable and a colon a custom verb suffix, so "/getVersion" passes while
  // "/users/{id}" is refused.
  if (!absl::StartsWith(path, "/") || absl::StrContains(path, "{") || absl::StrContains(path, ":")) {
    return refuse(absl::StrCat("\"", path, "\" is not a fixed path"));
  }
  if (rule.additional_bindings_size() > 0) return refuse("additional bindings");
  if (!rule.response_body().empty()) return refuse("a response body field");
  const bool wholeBody = rule.body() == "*";
  // Without a body the mapping would put request fields in the query string, so this form needs a
  // request type with no fields. Body "*" passes with any of the five verbs.
  const bool noBody = rule.body().empty() && verb == "GET" && method.input_type()->field_count() == 0;
  if (!wholeBody && !noBody) return refuse("the request must be the whole body, or empty with GET");
  return Route{std::move(verb), std::move(path), method.name()};
}

}  // namespace

absl::StatusOr<std::vector<Route>> RoutesOf(const google::protobuf::ServiceDescriptor& service) {
  std::vector<Route> routes;
  for (int i = 0; i < service.method_count(); ++i) {
    const google::protobuf::MethodDescriptor& method = *service.method(i);
    // A method without the option simply has no HTTP route; that is not an error.
    if (!method.options().HasExtension(google::api::http)) continue;
    absl::StatusOr<Route> route = RouteOf(method, method.options().GetExtension(google::api::http));
    if (!route.ok()) return route.status();
    routes.push_back(*std::move(route));
  }
  return routes;
}

}  // namespace protocol::http
