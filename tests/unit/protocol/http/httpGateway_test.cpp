// The HTTP face of Statistics without a database: the routes read from the schema, the JSON
// bodies, the status mapping and the answers the gateway gives before any query runs.
#include <memory>
#include <string>

#include "google/api/annotations.pb.h"
#include "google/protobuf/descriptor.h"
#include "google/protobuf/descriptor.pb.h"
#include "gtest/gtest.h"
#include "metrics/callMetrics.h"
#include "metrics/registry.h"
#include "protocol/http/gateway.h"
#include "protocol/http/httpStatus.h"
#include "protocol/http/jsonCodec.h"
#include "protocol/http/routes.h"
#include "statistic.grpc.pb.h"

namespace protocol::http {
namespace {

// The pool knows a service only by its full name, and "Statistics" without a prefix means the
// schema declares no package. The lookup gives null for a name it lacks, so the string here must
// follow the schema when the service is renamed.
const google::protobuf::ServiceDescriptor& StatisticsService() {
  return *google::protobuf::DescriptorPool::generated_pool()->FindServiceByName("Statistics");
}

TEST(HttpRoutes, EveryMethodAtItsDeclaredMapping) {
  // The routes come from the http options in the descriptors, so no server is needed. The fixed
  // count of 15 makes a method added to the schema fail here until its mapping has been
  // considered.
  absl::StatusOr<std::vector<Route>> routes = RoutesOf(StatisticsService());
  ASSERT_TRUE(routes.ok()) << routes.status();
  ASSERT_EQ(routes->size(), 15u);
  for (const Route& r : *routes) {
    // The schema maps each method to its name with a lower-case first letter.
    std::string expected = r.method;
    // "GetVersion" becomes "getVersion" and so the path "/getVersion". The rest of the name keeps
    // its case.
    expected[0] = static_cast<char>(std::tolower(expected[0]));
    EXPECT_EQ(r.path, "/" + expected);
    EXPECT_EQ(r.verb, r.method == "GetVersion" ? "GET" : "POST") << r.method;
  }
}

// A service built here with mappings the gateway cannot serve: each is refused, naming the method.
TEST(HttpRoutes, UnservableMappingsAreRefused) {
  // The setters capture nothing, so each lambda converts to a plain function pointer.
  struct Case {
    const char* name;
    void (*set)(google::api::HttpRule&);
  };
  // A case should be refused for the reason in its name, so the rest of its mapping is kept
  // ordinary where it can be. The path variable case, for instance, still sends the whole request
  // as its body with "*".
  const Case cases[] = {
      {"path variable", [](google::api::HttpRule& r) { r.set_post("/v1/{name}"), r.set_body("*"); }},
      {"custom verb", [](google::api::HttpRule& r) { r.mutable_custom()->set_kind("HEAD"), r.set_body("*"); }},
      {"body field", [](google::api::HttpRule& r) { r.set_post("/x"), r.set_body("name"); }},
      {"GET of a request with fields", [](google::api::HttpRule& r) { r.set_get("/x"); }},
      {"additional binding", [](google::api::HttpRule& r) {
         // The first binding is a plain POST of the whole body, which leaves the second one, "/y",
         // as the thing to refuse.
         r.set_post("/x"), r.set_body("*"), r.add_additional_bindings()->set_post("/y");
       }},
  };
  for (const Case& c : cases) {
    google::protobuf::FileDescriptorProto file;
    // The pointer difference is the index of the case, which names the files routes_0.proto to
    // routes_4.proto.
    file.set_name(std::string("routes_") + std::to_string(&c - cases) + ".proto");
    file.set_syntax("proto3");
    file.add_dependency("google/api/annotations.proto");
    auto* request = file.add_message_type();
    request->set_name("Req");
    // The one field serves two cases: "body field" needs a real field to name, and the GET case
    // needs a request that is not empty.
    auto* field = request->add_field();
    field->set_name("name"), field->set_number(1), field->set_type(google::protobuf::FieldDescriptorProto::TYPE_STRING);
    field->set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
    auto* method = file.add_service()->add_method();
    file.mutable_service(0)->set_name("Svc");
    // The leading dot marks a fully qualified type name. The file sets no package, so the message
    // is simply ".Req".
    method->set_name("Do"), method->set_input_type(".Req"), method->set_output_type(".Req");
    c.set(*method->mutable_options()->MutableExtension(google::api::http));
    // The generated pool lies beneath this one, which is how the import of annotations.proto is
    // found. A new pool for each case lets Req and Svc be defined again, and it must outlive the
    // descriptors built in it.
    google::protobuf::DescriptorPool pool(google::protobuf::DescriptorPool::generated_pool());
    const google::protobuf::FileDescriptor* built = pool.BuildFile(file);
    // BuildFile gives null for a schema that is itself invalid. Stopping here keeps a mistake in
    // the test's schema apart from a mapping that RoutesOf refuses.
    ASSERT_NE(built, nullptr) << c.name;
    absl::StatusOr<std::vector<Route>> routes = RoutesOf(*built->service(0));
    ASSERT_FALSE(routes.ok()) << c.name;
    EXPECT_NE(routes.status().message().find("Svc.Do"), std::string::npos) << routes.status();
  }
}

TEST(HttpStatus, StandardMappingAndErrorBody) {
  struct Case {
    ::grpc::StatusCode code;
    int http;
  };
  // All 17 gRPC codes are listed. Several share an HTTP status, such as 400 for INVALID_ARGUMENT,
  // FAILED_PRECONDITION and OUT_OF_RANGE, so a client can tell them apart only by the numeric code
  // in the body.
  const Case cases[] = {
      {::grpc::StatusCode::OK, 200},
      {::grpc::StatusCode::CANCELLED, 499},
      {::grpc::StatusCode::UNKNOWN, 500},
      {::grpc::StatusCode::INVALID_ARGUMENT, 400},
      {::grpc::StatusCode::DEADLINE_EXCEEDED, 504},
      {::grpc::StatusCode::NOT_FOUND, 404},
      {::grpc::StatusCode::ALREADY_EXISTS, 409},
      {::grpc::StatusCode::PERMISSION_DENIED, 403},
      {::grpc::StatusCode::RESOURCE_EXHAUSTED, 429},
      {::grpc::StatusCode::FAILED_PRECONDITION, 400},
      {::grpc::StatusCode::ABORTED, 409},
      {::grpc::StatusCode::OUT_OF_RANGE, 400},
      {::grpc::StatusCode::UNIMPLEMENTED, 501},
      {::grpc::StatusCode::INTERNAL, 500},
      {::grpc::StatusCode::UNAVAILABLE, 503},
      {::grpc::StatusCode::DATA_LOSS, 500},
      {::grpc::StatusCode::UNAUTHENTICATED, 401},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpStatusFromGrpc(c.code), c.http) << c.code;
  // The message holds a quote, a newline and a control character, each of which would break the
  // JSON if copied raw. UNKNOWN appears as its number, 2.
  EXPECT_EQ(ErrorBody(::grpc::StatusCode::UNKNOWN, "Code: 60. \"radacct\"\n\x01"),
            "{\"code\":2,\"message\":\"Code: 60. \\\"radacct\\\"\\n\\u0001\"}");
}

TEST(HttpJson, RequestBodies) {
  struct Case {
    const char* body;
    bool ok;
    // Compared only when the body parses; for a refused body the value is a filler.
    const char* ssid;
  };
  // The refusals differ in kind: text cut short, valid JSON that is not an object, a number where
  // a string belongs, and text left over after a complete object.
  const Case cases[] = {
      {"", true, ""},                                  // no body: the empty request
      {" \n ", true, ""},
      {"{\"ssid\": \"Guest\", \"domain\": \"a b\"}", true, "Guest"},
      {"{\"ssid\": \"Guest\", \"futureField\": 1}", true, "Guest"},  // unknown fields are ignored
      {"{\"ssid\": ", false, ""},
      {"[1, 2]", false, ""},
      {"{\"ssid\": 5}", false, ""},
      {"{\"ssid\": \"a\"} trailing", false, ""},
  };
  for (const Case& c : cases) {
    SsidDomain request;
    absl::Status parsed = ParseJsonRequest(c.body, &request);
    EXPECT_EQ(parsed.ok(), c.ok) << c.body << ": " << parsed;
    if (c.ok) {
      EXPECT_EQ(request.ssid(), c.ssid);
    } else {
      EXPECT_EQ(parsed.code(), absl::StatusCode::kInvalidArgument);
      // Position 0 makes this a test of the prefix, which names the message type that was
      // expected.
      EXPECT_EQ(parsed.message().find("invalid JSON body for SsidDomain: "), 0u) << parsed;
      // Protobuf's JSON errors can show the input and a caret on lines of their own; the message
      // given to the client must stay on one line.
      EXPECT_EQ(parsed.message().find('\n'), std::string::npos) << parsed;
    }
  }
}

TEST(HttpJson, ResponsesShowEveryScalarInTheJsonMapping) {
  TopActiveUsersResponse response;
  // The JSON mapping writes 64-bit integers as strings, because a JavaScript number cannot hold
  // all of them exactly. Hence the quotes around totalCount below.
  response.set_totalcount(12345678901234ull);
  ActiveUser* user = response.add_array();
  user->set_username("ann");
  // The length is given because building the string from the literal alone would stop at the zero
  // byte. The two bytes 01 00 encode to "AQA=" in base64.
  user->mutable_octetsin()->set_value(std::string("\x01\x00", 2));
  absl::StatusOr<std::string> json = PrintJsonResponse(response);
  ASSERT_TRUE(json.ok()) << json.status();
  // The domain and the three averages were never set, yet they appear as "" and 0, so a client
  // need not handle missing scalars. The whole text is compared, including the order of the
  // fields.
  EXPECT_EQ(*json,
            "{\"totalCount\":\"12345678901234\",\"array\":[{\"username\":\"ann\",\"domain\":\"\","
            "\"octetsIn\":{\"value\":\"AQA=\"},\"octetsTotalAvg\":0,\"octetsInAvg\":0,\"octetsOutAvg\":0}]}");
}

class GatewayWithoutDatabases : public ::testing::Test {
 protected:
  void SetUp() override {
    calls_ = std::make_shared<metrics::CallMetrics>(registry_);
    // No data-access objects: only what runs before any query may be asked.
    auto server = std::make_shared<const server::Server>(nullptr, nullptr, nullptr, "1.2.3-test");
    absl::StatusOr<std::unique_ptr<Gateway>> gateway = Gateway::Create(server, calls_);
    ASSERT_TRUE(gateway.ok()) << gateway.status();
    gateway_ = *std::move(gateway);
  }
  // Declared first, so it is destroyed last and outlives the metrics and the gateway built on it.
  metrics::Registry registry_;
  std::shared_ptr<metrics::CallMetrics> calls_;
  std::unique_ptr<Gateway> gateway_;
};

TEST_F(GatewayWithoutDatabases, AnswersAndRefusals) {
  struct Case {
    const char* verb;
    const char* path;
    const char* body;
    int status;
    std::string answer;
  };
  // Paths match exactly, down to case and a trailing slash. A known path with the wrong verb gives
  // 405 with code 12, although the plain mapping of UNIMPLEMENTED is 501, so this status does not
  // come from HttpStatusFromGrpc. The last case stops at the parser, before the missing
  // data-access objects matter.
  const Case cases[] = {
      {"GET", "/getVersion", "", 200, "{\"version\":\"1.2.3-test\"}"},
      {"GET", "/getVersion", "not json", 200, "{\"version\":\"1.2.3-test\"}"},  // a GET has no body
      {"POST", "/getVersion", "{}", 405, "{\"code\":12,\"message\":\"Method Not Allowed\"}"},
      {"GET", "/retrieveTodayTraffic", "", 405, "{\"code\":12,\"message\":\"Method Not Allowed\"}"},
      {"POST", "/RetrieveTodayTraffic", "{}", 404, "{\"code\":5,\"message\":\"Not Found\"}"},
      {"POST", "/retrieveTodayTraffic/", "{}", 404, "{\"code\":5,\"message\":\"Not Found\"}"},
      {"POST", "/retrieveTodayTraffic", "{\"ssid\":", 400,
       "{\"code\":3,\"message\":\"invalid JSON body for SsidDomain: Unexpected end of string. Expected a value.\"}"},
  };
  for (const Case& c : cases) {
    HttpAnswer answer = gateway_->Handle(c.verb, c.path, c.body);
    EXPECT_EQ(answer.status, c.status) << c.verb << " " << c.path;
    EXPECT_EQ(answer.body, c.answer) << c.verb << " " << c.path;
    EXPECT_EQ(answer.contentType, "application/json");
  }
  // Rendered once after all the cases, since the counters add up over them: the two GETs of
  // /getVersion give the 2, and the body cut short gives the 1.
  const std::string text = registry_.Render();
  EXPECT_NE(text.find("zarvel_calls_total{method=\"GetVersion\",transport=\"http\",code=\"OK\"} 2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("{method=\"RetrieveTodayTraffic\",transport=\"http\",code=\"INVALID_ARGUMENT\"} 1\n"),
            std::string::npos);
  EXPECT_EQ(text.find("NOT_FOUND"), std::string::npos);  // a path no method has is no call
}

}  // namespace
}  // namespace protocol::http
