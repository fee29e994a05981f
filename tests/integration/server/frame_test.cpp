// The real daemon over real gRPC: what every caller meets before any statistic.
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "buildVersion.h"
#include "grpcpp/grpcpp.h"
#include "gtest/gtest.h"
#include "statistic.grpc.pb.h"
#include "support/daemonProcess.h"
#include "support/rawCall.h"
#include "support/testEnv.h"

namespace {

using testsupport::DaemonProcess;

// A daemon on `port` that reaches the local databases and logs to standard output.
std::map<std::string, std::string> DaemonEnv(int port) {
  // No database name is set, so tests on this environment must not depend on stored rows.
  return {{"GrpcPort", std::to_string(port)},
          {"LogEnvironment", "k8s"},
          {"ClickHouseUrl", "tcp://127.0.0.1:" + std::to_string(testsupport::ClickHousePort())},
          {"MySQLUrl", "tcp(127.0.0.1:" + std::to_string(testsupport::MySqlPort()) + ")"}};
}

// One daemon serves every test of this suite, so a test must leave it running and must not count
// on a fresh process.
class Frame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    port_ = testsupport::FreeLoopbackPort();
    daemon_ = new DaemonProcess(DaemonEnv(port_));
    ASSERT_TRUE(daemon_->WaitForPort(port_)) << daemon_->Stderr() << daemon_->Stdout();
  }
  static void TearDownTestSuite() {
    delete daemon_;
    daemon_ = nullptr;
  }
  std::shared_ptr<grpc::Channel> Channel() const {
    return grpc::CreateChannel("127.0.0.1:" + std::to_string(port_),
                               grpc::InsecureChannelCredentials());
  }

  static inline int port_ = 0;
  static inline DaemonProcess* daemon_ = nullptr;
};

TEST_F(Frame, GetVersionAnswersTheBuildVersion) {
  auto stub = Statistics::NewStub(Channel());
  grpc::ClientContext ctx;
  VersionResponse response;
  grpc::Status status = stub->GetVersion(&ctx, google::protobuf::Empty(), &response);
  ASSERT_TRUE(status.ok()) << status.error_message();
  EXPECT_EQ(response.version(), zarvel::kBuildVersion);
  // Without this check, a build version left empty on both sides would pass the comparison above.
  EXPECT_FALSE(response.version().empty());
}

TEST_F(Frame, UnknownMethodIsUnimplemented) {
  // An unknown method of a real service, a real method name under an unknown service, and the
  // service name in the wrong case: the path has to match exactly.
  for (const char* method : {"/Statistics/NoSuchMethod", "/Other/GetVersion", "/statistics/GetVersion"}) {
    grpc::Status status = testsupport::RawCall(Channel(), method, "");
    EXPECT_EQ(status.error_code(), grpc::StatusCode::UNIMPLEMENTED) << method;
  }
}

// In the first payload the tag 0x0a is field 1 with wire type 2, and the length says 5 while only
// 2 bytes follow. In the second, 0x0f is field 1 with wire type 7.
TEST_F(Frame, UndecodablePayloadIsInternal) {
  // A truncated length-delimited field, then a field with wire type 7 (invalid).
  const std::string cases[] = {std::string("\x0a\x05" "ab", 4), std::string("\x0f\x01", 2)};
  for (const std::string& payload : cases) {
    grpc::Status status = testsupport::RawCall(Channel(), "/Statistics/RetrieveTodayTraffic", payload);
    EXPECT_EQ(status.error_code(), grpc::StatusCode::INTERNAL);
    // A result of 0 from rfind with start 0 means the message begins with this prefix; the
    // decoder's own text after it is left open.
    EXPECT_EQ(status.error_message().rfind("grpc: error unmarshalling request: ", 0), 0u)
        << status.error_message();
  }
  // The daemon keeps serving after bad input.
  std::string bytes;
  // An empty payload is a valid encoding of a message without set fields, so this call decodes.
  grpc::Status ok = testsupport::RawCall(Channel(), "/Statistics/GetVersion", "", &bytes);
  ASSERT_TRUE(ok.ok()) << ok.error_message();
  VersionResponse response;
  ASSERT_TRUE(response.ParseFromString(bytes));
  EXPECT_EQ(response.version(), zarvel::kBuildVersion);
}

// The test takes a port itself and keeps the socket listening until the daemon has exited, so the
// port cannot become free in between.
TEST(FrameStart, PortInUseEndsServing) {
  int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in6 addr{};
  addr.sin6_family = AF_INET6;
  addr.sin6_addr = in6addr_any;
  // Port 0 lets the kernel choose a free port; getsockname below reads back which one it was.
  addr.sin6_port = 0;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  socklen_t len = sizeof(addr);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  int port = ntohs(addr.sin6_port);

  DaemonProcess daemon(DaemonEnv(port));
  std::optional<int> code = daemon.WaitForExit();
  ::close(fd);
  ASSERT_TRUE(code.has_value()) << "the daemon kept running on a port in use";
  // A failed listen ends the process with code 0, so only the output tells it from a normal stop.
  EXPECT_EQ(*code, 0);
  EXPECT_NE((daemon.Stderr() + daemon.Stdout()).find(std::to_string(port)), std::string::npos)
      << daemon.Stderr() << daemon.Stdout();
}

// A second daemon on the port of a running one must fail to listen, not share the port.
TEST_F(Frame, SecondDaemonOnTheSamePortEndsServing) {
  // gRPC on Linux sets SO_REUSEPORT by default, and two servers that both set it can bind one port
  // and split the connections. The plain socket in the test above lacks the option, so only this
  // test would notice such sharing.
  DaemonProcess second(DaemonEnv(port_));
  std::optional<int> code = second.WaitForExit();
  ASSERT_TRUE(code.has_value()) << "a second daemon shares the port";
  EXPECT_EQ(*code, 0);
}

}  // namespace
