// Liveness and readiness over HTTP, the standard gRPC health service following readiness, and
// server reflection, against the real daemon whose databases a test takes away and brings back.
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "fixtures/support/statisticsDaemon.h"
#include "google/protobuf/descriptor.pb.h"
#include "grpc/health/v1/health.grpc.pb.h"
#include "grpc/reflection/v1alpha/reflection.grpc.pb.h"
#include "gtest/gtest.h"

namespace operability {
namespace {

using grpc::health::v1::HealthCheckRequest;
using grpc::health::v1::HealthCheckResponse;

// Asks `check` again until it holds or the time is up; true when it held.
bool Eventually(const std::function<bool()>& check) {
  // The deadline is fixed once, so up to about 200 tries fit into the 20 seconds. The first try
  // comes at once, without a sleep. Time is tested between tries, so a slow check can run past the
  // deadline, and no last try follows a sleep that crosses it.
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
    if (check()) return true;
  }
  return false;
}

// gtest builds a new fixture for every test, so both tests get their own daemon and relays, and a
// relay taken down in one cannot disturb the other.
class Health : public ::testing::Test {
 protected:
  void SetUp() override {
    auto daemon = fixtures::StatisticsDaemon::Start(
        "op_health", {.relays = true, .switches = fixtures::Switches{.httpGateway = true, .grpcHealth = true}});
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use d_ without
    // checking it for null.
    ASSERT_TRUE(daemon.ok()) << daemon.status();
    d_ = *std::move(daemon);
    health_ = grpc::health::v1::Health::NewStub(d_->channel());
  }

  // The status the standard health client reads for `service`; UNKNOWN when the call fails.
  HealthCheckResponse::ServingStatus Status(const std::string& service, grpc::Status* call = nullptr) {
    HealthCheckRequest request;
    request.set_service(service);
    HealthCheckResponse response;
    grpc::ClientContext ctx;
    // A gRPC deadline is a point in time on the system clock. It bounds a single Check, so a
    // hanging call cannot stall Eventually for long.
    ctx.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
    grpc::Status status = health_->Check(&ctx, request, &response);
    if (call != nullptr) *call = status;
    // UNKNOWN is also a value the server itself could send, so a test that must tell a failed call
    // from such an answer reads `call` instead.
    return status.ok() ? response.status() : HealthCheckResponse::UNKNOWN;
  }

  std::unique_ptr<fixtures::StatisticsDaemon> d_;
  std::unique_ptr<grpc::health::v1::Health::Stub> health_;
};

TEST_F(Health, ReadinessAndGrpcHealthFollowTheDatabases) {
  EXPECT_EQ(d_->Get("/healthz").status, 200);
  fixtures::HttpReply ready = d_->Get("/readyz");
  EXPECT_EQ(ready.status, 200);
  EXPECT_EQ(ready.body, "clickhouse: ok\nmysql: ok\n");
  // By the health protocol's convention the empty name asks about the server as a whole. The
  // health service is polled here because its status need not change at the same moment as
  // /readyz.
  EXPECT_TRUE(Eventually([&] { return Status("") == HealthCheckResponse::SERVING; }));
  EXPECT_EQ(Status("Statistics"), HealthCheckResponse::SERVING);
  grpc::Status unknown;
  // The returned status is of no use here, as a failed call gives UNKNOWN; the RPC's own error
  // code is what is tested.
  Status("NoSuchService", &unknown);
  EXPECT_EQ(unknown.error_code(), grpc::StatusCode::NOT_FOUND);

  // The relay is held by reference, so Down and Up act on the daemon's own relay.
  struct Case {
    testsupport::TcpRelay& relay;
    std::string down;
    std::string up;
  };
  for (const Case& c : {Case{d_->chRelay(), "clickhouse", "mysql"}, Case{d_->mysqlRelay(), "mysql", "clickhouse"}}) {
    SCOPED_TRACE(c.down);
    c.relay.Down();
    fixtures::HttpReply notReady = d_->Get("/readyz");
    EXPECT_EQ(notReady.status, 503);
    // The two searches together want a line for the lost database with something other than ok
    // after the colon: "mysql: ok" fails the first, and a missing mysql line fails the second. The
    // text of the reason is left open.
    EXPECT_EQ(notReady.body.find(c.down + ": ok"), std::string::npos) << notReady.body;
    EXPECT_NE(notReady.body.find(c.down + ": "), std::string::npos) << notReady.body;
    EXPECT_NE(notReady.body.find(c.up + ": ok\n"), std::string::npos) << notReady.body;
    EXPECT_EQ(d_->Get("/healthz").status, 200);  // the process itself still serves
    EXPECT_TRUE(Eventually([&] { return Status("Statistics") == HealthCheckResponse::NOT_SERVING; }));
    EXPECT_EQ(Status(""), HealthCheckResponse::NOT_SERVING);

    // The database must be back before the next round, which expects its line to read ok while the
    // other one is down.
    c.relay.Up();
    EXPECT_TRUE(Eventually([&] { return d_->Get("/readyz").status == 200; }));
    EXPECT_TRUE(Eventually([&] { return Status("Statistics") == HealthCheckResponse::SERVING; }));
  }
  // A database that goes away is a warning for the operator, not an error of the service.
  EXPECT_NE(d_->process().Stdout().find("Database does not answer"), std::string::npos);
}

TEST_F(Health, ReflectionNamesTheServicesAndServesTheSchema) {
  auto reflection = grpc::reflection::v1alpha::ServerReflection::NewStub(d_->channel());
  grpc::ClientContext ctx;
  ctx.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
  auto stream = reflection->ServerReflectionInfo(&ctx);
  grpc::reflection::v1alpha::ServerReflectionRequest list;
  // Setting this field selects the kind of request, since the request types share a oneof.
  list.set_list_services("");
  grpc::reflection::v1alpha::ServerReflectionRequest file;
  file.set_file_containing_symbol("Statistics");
  // Both requests go out on one stream and the answers come back in the same order, so the first
  // Read below belongs to the list. WritesDone then lets the server end the stream, which Finish
  // waits for.
  ASSERT_TRUE(stream->Write(list) && stream->Write(file));
  stream->WritesDone();

  grpc::reflection::v1alpha::ServerReflectionResponse listed;
  ASSERT_TRUE(stream->Read(&listed));
  std::set<std::string> services;
  for (const auto& s : listed.list_services_response().service()) services.insert(s.name());
  // The sets must be equal, so a service newly registered in the daemon fails this test until it
  // is added here.
  EXPECT_EQ(services, (std::set<std::string>{"Statistics", "grpc.health.v1.Health",
                                             "grpc.reflection.v1alpha.ServerReflection"}));

  grpc::reflection::v1alpha::ServerReflectionResponse schema;
  ASSERT_TRUE(stream->Read(&schema));
  // A refused lookup carries an error response with no descriptors. The assertion prints it and
  // stops before index 0 is read.
  ASSERT_GE(schema.file_descriptor_response().file_descriptor_proto_size(), 1) << schema.ShortDebugString();
  google::protobuf::FileDescriptorProto statistic;
  ASSERT_TRUE(statistic.ParseFromString(schema.file_descriptor_response().file_descriptor_proto(0)));
  EXPECT_EQ(statistic.name(), "statistic.proto");
  ASSERT_EQ(statistic.service_size(), 1);
  // This is the exact number of RPCs in the service; adding or removing one in the schema means
  // changing it.
  EXPECT_EQ(statistic.service(0).method_size(), 15);
  EXPECT_TRUE(stream->Finish().ok());
}

}  // namespace
}  // namespace operability
