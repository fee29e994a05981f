// Requests that never reach a method: bytes that do not decode, a message over the receive
// limit, a tree nested past the decoder's depth; and enum numbers the schema does not name.
#include <string>
#include <utility>

#include "absl/strings/match.h"
#include "gtest/gtest.h"
#include "reliability/dataSet.h"
#include "reliability/hostile.h"
#include "support/rawCall.h"

namespace reliability {
namespace {

// GoogleTest builds a new fixture object for each test, so each one starts its own daemon and
// fills its own data set. TearDown runs even when SetUp failed.
class HostileBytes : public HostileDaemon, public ::testing::Test {
 protected:
  void SetUp() override { StartDaemon("hostile_bytes"); }
  void TearDown() override { ExpectStillServing(); }
};

TEST_F(HostileBytes, BytesThatAreNoRequestAreRefusedByEveryMethod) {
  // A tag is field number * 8 + wire type: 0x10 is field 2 as a varint, 0x0a field 1 with a
  // length, 0x0c field 1 as a group end. The faults lie in the wire format itself, so they hold
  // for any request type, even one without fields. Field number 0 needs the explicit length 2: as
  // a plain literal it would be an empty string, which is a valid empty message.
  const std::pair<const char*, std::string> payloads[] = {
      {"truncated varint", std::string("\x10\xff", 2)},
      {"varint of eleven bytes", "\x10" + std::string(10, '\xff') + "\x01"},
      {"field number 0", std::string("\x00\x01", 2)},
      {"length beyond the end", std::string("\x0a\x7f" "ab", 4)},
      {"length of 2^32 - 1", "\x0a\xff\xff\xff\xff\x0f" "ab"},
      {"end of a group never started", "\x0c"},
      {"wire type 6", "\x0e\x01"},
  };
  // Methods are listed from the schema's descriptor, so one added to the service is tested without
  // a change here.
  const google::protobuf::ServiceDescriptor* service =
      SsidDomain::descriptor()->file()->FindServiceByName("Statistics");
  for (int m = 0; m < service->method_count(); ++m) {
    for (const auto& [name, bytes] : payloads) {
      grpc::Status s = testsupport::RawCall(d_->channel(), "/Statistics/" + service->method(m)->name(), bytes);
      EXPECT_EQ(s.error_code(), grpc::StatusCode::INTERNAL) << service->method(m)->name() << ", " << name;
      // The prefix shows that decoding refused the call; INTERNAL alone could also come from a
      // method that ran and failed.
      EXPECT_TRUE(absl::StartsWith(s.error_message(), "grpc: error unmarshalling request: "))
          << service->method(m)->name() << ", " << name << ": " << s.error_message();
    }
  }
}

TEST_F(HostileBytes, ARequestOverTheReceiveLimitIsRefused) {
  SsidDomain request;
  // The SSID alone is 4194305 bytes, one over 4 MiB, before its tag and length are added.
  request.set_ssid(std::string((4 << 20) + 1, 'x'));
  BigIntegerResponse response;
  grpc::ClientContext over;
  grpc::Status s = stub_->RetrieveTodayTraffic(&over, request, &response);
  EXPECT_EQ(s.error_code(), grpc::StatusCode::RESOURCE_EXHAUSTED) << s.error_message();
  // Just under the limit the request is read and its SSID reaches the database as a value.
  request.set_ssid(std::string((4 << 20) - 64, 'x'));
  // A ClientContext serves a single call, hence a second one. The 64 bytes held back leave room
  // for the field's tag and length.
  grpc::ClientContext under;
  s = stub_->RetrieveTodayTraffic(&under, request, &response);
  EXPECT_TRUE(s.ok()) << s.error_code() << " " << s.error_message().substr(0, 300);
}

// Builds a chain with one leaf per level; depth counts the root, so depth 1 is a root without
// leafs. Below the root every node names the access-point domain of the data set's sessions, so
// each level has connections to count.
DomainTreeWithSsid NestedTree(int depth) {
  DomainTreeWithSsid request;
  request.set_isnested(true);
  request.set_timestart(kStart);
  request.set_timeend(kEnd);
  DomainTree* node = request.mutable_domains();
  node->set_domain("ap.city");
  for (int level = 1; level < depth; ++level) {
    node = node->add_leafs();
    node->set_domain("lobby.ap.city");
  }
  return request;
}

// Follows the first leaf only, which is enough for an answer to the single chain of NestedTree; a
// node without leafs counts 1.
int Depth(const ApDomainStatistic& s) { return 1 + (s.leaf_size() == 0 ? 0 : Depth(s.leaf(0))); }

TEST_F(HostileBytes, ATreeNestedPastTheDecoderIsRefusedWhole) {
  ApDomainStatisticResponse response;
  grpc::ClientContext deep;
  grpc::Status s = stub_->RetrieveAPDomainTimeStatistics(&deep, NestedTree(150), &response);
  EXPECT_EQ(s.error_code(), grpc::StatusCode::INTERNAL) << s.error_message();
  EXPECT_TRUE(absl::StartsWith(s.error_message(), "grpc: error unmarshalling request: ")) << s.error_message();
  // A tree the decoder takes is answered level for level.
  grpc::ClientContext taken;
  // The answer nests as deep as the request, and the client has to decode it too: 90 levels plus
  // the enclosing response stay under the default limit of 100 in protobuf's C++ parser.
  s = stub_->RetrieveAPDomainTimeStatistics(&taken, NestedTree(90), &response);
  ASSERT_TRUE(s.ok()) << s.error_code() << " " << s.error_message();
  ASSERT_EQ(response.statistic_size(), 1);
  EXPECT_EQ(Depth(response.statistic(0)), 90);
  EXPECT_GT(response.statistic(0).leaf(0).connections(), 0u);
}

TEST_F(HostileBytes, EnumNumbersOutsideTheSchema) {
  constexpr int kUnnamed = 999;
  ApDomainTimeActionValue value;
  value.set_action(static_cast<ApDomainTimeActionValue::Action>(kUnnamed));
  ApDomainTimeActionDiagram diagram;
  diagram.set_action(static_cast<ApDomainTimeActionDiagram::Action>(kUnnamed));
  FunctionParam function;
  function.set_function(static_cast<FunctionParam::Function>(kUnnamed));
  // The list is built first, so all three calls are made before the first check. Ask keeps the
  // numeric gRPC code, which is why UNKNOWN compares equal to kUnknown.
  for (absl::Status s : {Ask(*stub_, &Statistics::Stub::GetRadiusCountValue, value).status(),
                         Ask(*stub_, &Statistics::Stub::GetRadiusKeyValueDiagram, diagram).status(),
                         Ask(*stub_, &Statistics::Stub::RetrieveTimeStatistic, function).status()}) {
    EXPECT_EQ(s.code(), absl::StatusCode::kUnknown) << s;
    EXPECT_EQ(s.message(), "unsupported action");
  }
  // An SSID category no session has finds none; an order the schema does not name is ascending.
  UserSessionRequest sessions;
  sessions.mutable_starttime()->set_seconds(kStart);
  sessions.mutable_endtime()->set_seconds(kEnd);
  sessions.set_count(100);
  sessions.set_querytotal(true);
  absl::StatusOr<UserSessionResponse> ascending = Ask(*stub_, &Statistics::Stub::RetrieveUserSessions, sessions);
  ASSERT_TRUE(ascending.ok()) << ascending.status();
  // With fewer than two sessions the order check below would prove nothing, and the zero expected
  // for the unnamed category could come from an empty window.
  ASSERT_GT(ascending->total(), 1u);
  sessions.set_ordertype(static_cast<OrderType>(kUnnamed));
  absl::StatusOr<UserSessionResponse> unnamedOrder = Ask(*stub_, &Statistics::Stub::RetrieveUserSessions, sessions);
  ASSERT_TRUE(unnamedOrder.ok()) << unnamedOrder.status();
  ASSERT_EQ(unnamedOrder->items_size(), ascending->items_size());
  for (int i = 1; i < unnamedOrder->items_size(); ++i) {
    // Equal neighbours must pass: the guest session is a copy of u0's first one and starts at the
    // same second.
    EXPECT_LE(unnamedOrder->items(i - 1).starttime().seconds(), unnamedOrder->items(i).starttime().seconds());
  }
  // The request still carries the unnamed order, but its window is the one that just returned
  // sessions, so the category alone accounts for the empty result.
  sessions.set_ssidtype(static_cast<SSIDType>(kUnnamed));
  absl::StatusOr<UserSessionResponse> unnamedType = Ask(*stub_, &Statistics::Stub::RetrieveUserSessions, sessions);
  ASSERT_TRUE(unnamedType.ok()) << unnamedType.status();
  EXPECT_EQ(unnamedType->total(), 0u);
  EXPECT_EQ(unnamedType->items_size(), 0);
}

}  // namespace
}  // namespace reliability
