// With no switch on, the daemon is the plain one: gRPC and the service Statistics only, nothing on
// the HTTP port, no health or reflection service, and SIGTERM ends it as the system's default does.
#include <signal.h>

#include <chrono>

#include "fixtures/support/statisticsDaemon.h"
#include "grpc/health/v1/health.grpc.pb.h"
#include "grpc/reflection/v1alpha/reflection.grpc.pb.h"
#include "gtest/gtest.h"

namespace operability {
namespace {

TEST(SwitchesOff, OnlyStatisticsOverGrpcAndNoSignalHandled) {
  auto started = fixtures::StatisticsDaemon::Start("op_off", {.relays = true, .switches = fixtures::Switches{}});
  ASSERT_TRUE(started.ok()) << started.status();
  fixtures::StatisticsDaemon& d = **started;

  VersionResponse version;
  grpc::ClientContext versionCtx;
  EXPECT_TRUE(d.stub().GetVersion(&versionCtx, google::protobuf::Empty(), &version).ok());
  EXPECT_EQ(d.Get("/healthz").status, 0);  // nothing listens on HTTPPort
  EXPECT_EQ(d.Get("/metrics").status, 0);

  grpc::health::v1::HealthCheckResponse health;
  grpc::ClientContext healthCtx;
  EXPECT_EQ(grpc::health::v1::Health::NewStub(d.channel())
                ->Check(&healthCtx, grpc::health::v1::HealthCheckRequest(), &health)
                .error_code(),
            grpc::StatusCode::UNIMPLEMENTED);
  grpc::ClientContext reflectionCtx;
  auto stream = grpc::reflection::v1alpha::ServerReflection::NewStub(d.channel())->ServerReflectionInfo(&reflectionCtx);
  grpc::reflection::v1alpha::ServerReflectionRequest list;
  list.set_list_services("");
  stream->Write(list);
  stream->WritesDone();
  grpc::reflection::v1alpha::ServerReflectionResponse listed;
  EXPECT_FALSE(stream->Read(&listed));
  EXPECT_EQ(stream->Finish().error_code(), grpc::StatusCode::UNIMPLEMENTED);

  d.process().Signal(SIGTERM);
  EXPECT_EQ(d.process().WaitForExit(std::chrono::seconds(10)), std::nullopt);  // no exit status: the signal ended it
  EXPECT_FALSE(d.process().Running());
  const std::string log = d.process().Stdout();
  EXPECT_EQ(log.find("HTTP-server"), std::string::npos) << log;
  EXPECT_EQ(log.find("serving ended"), std::string::npos) << log;
}

}  // namespace
}  // namespace operability
