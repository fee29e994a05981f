// The wire schema as an independent client sees it: names, numbers, method order and the
// declared HTTP mapping.
#include <string>
#include <vector>

#include "google/api/annotations.pb.h"
#include "google/protobuf/descriptor.h"
#include "gtest/gtest.h"
#include "statistic.grpc.pb.h"
#include "statistic.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;

// Reads the descriptors compiled into the test binary, so what is compared is the generated code's
// own view of the schema. The null check has to come first and has to be an ASSERT, because the
// lines after it dereference the file.
TEST(Schema, FileServiceAndMethods) {
  const auto* file = DescriptorPool::generated_pool()->FindFileByName("statistic.proto");
  ASSERT_NE(file, nullptr);
  // With no package, the full names carry no prefix: gRPC then calls a method as
  // "/Statistics/GetVersion". Adding a package would change that path for every client already
  // built.
  EXPECT_EQ(file->package(), "");
  ASSERT_EQ(file->service_count(), 1);
  const auto* service = file->service(0);
  EXPECT_EQ(service->full_name(), "Statistics");
  // The service name also exists in the code the gRPC plugin generates, apart from the
  // descriptors, so both are held to the same text.
  EXPECT_STREQ(Statistics::service_full_name(), "Statistics");

  // One expected row. Input and output are full names, which is why only the Empty type shows a
  // package.
  struct Method {
    const char* name;
    const char* input;
    const char* output;
    const char* verb;
    const char* path;
  };
  // Rows stand in the order of declaration, since row i is compared with method i. A method
  // inserted in the middle of the schema therefore needs its row at the same place.
  const Method methods[] = {
      {"GetRadiusCountValue", "ApDomainTimeActionValue", "DoubleResponse", "post", "/getRadiusCountValue"},
      {"GetRadiusKeyValueDiagram", "ApDomainTimeActionDiagram", "GraphResponse", "post", "/getRadiusKeyValueDiagram"},
      {"RetrieveTimeStatistic", "FunctionParam", "StatisticResponse", "post", "/retrieveTimeStatistic"},
      {"RetrieveAPDomainTimeStatistics", "DomainTreeWithSsid", "ApDomainStatisticResponse", "post", "/retrieveAPDomainTimeStatistics"},
      {"RetrieveApTimeStatistics", "DomainTimeSsid", "ApStatisticsResponse", "post", "/retrieveApTimeStatistics"},
      {"RetrieveGuestStatistics", "Ssid", "GuestStatisticResponse", "post", "/retrieveGuestStatistics"},
      {"RetrieveRadiusSSIDGroupStatistics", "DomainTime", "SsidStatisticResponse", "post", "/retrieveRadiusSSIDGroupStatistics"},
      {"RetrieveRadiusUserAccountsTimeStatistics", "UserDomainTimePage", "AccountStatisticsResponse", "post", "/retrieveRadiusUserAccountsTimeStatistics"},
      {"RetrieveTodayUsersCount", "SsidDomain", "BigIntegerResponse", "post", "/retrieveTodayUsersCount"},
      {"RetrieveTodayTraffic", "SsidDomain", "BigIntegerResponse", "post", "/retrieveTodayTraffic"},
      {"RetrieveRadiusUserAccountTimeStatistics", "UserDomain", "AccountStatisticResponse", "post", "/retrieveRadiusUserAccountTimeStatistics"},
      {"GetTopActiveUsers", "DomainWithCategory", "TopActiveUsersResponse", "post", "/getTopActiveUsers"},
      {"RetrieveUserSessions", "UserSessionRequest", "UserSessionResponse", "post", "/retrieveUserSessions"},
      {"RetrieveDomainSsidTypeStatistic", "DomainSsidTypeStatRequest", "DomainSsidTypeStatResponse", "post", "/retrieveDomainSsidTypeStatistic"},
      {"GetVersion", "google.protobuf.Empty", "VersionResponse", "get", "/getVersion"},
  };
  // The loop below runs to the descriptor's count but indexes this table, so a difference must
  // stop the test here; with 16 methods it would read past the 15 rows.
  ASSERT_EQ(service->method_count(), 15);
  for (int i = 0; i < service->method_count(); ++i) {
    const auto* m = service->method(i);
    const Method& want = methods[i];
    EXPECT_EQ(m->name(), want.name);
    EXPECT_EQ(m->input_type()->full_name(), want.input) << want.name;
    EXPECT_EQ(m->output_type()->full_name(), want.output) << want.name;
    // Each call is unary: one request, one response, no stream in either direction.
    EXPECT_FALSE(m->client_streaming() || m->server_streaming()) << want.name;
    // A method without the HTTP option yields a default rule here, not an error. Its path is then
    // empty and the comparison below fails with the method's name.
    const google::api::HttpRule& rule = m->options().GetExtension(google::api::http);
    // Turned into a string because comparing two char pointers would compare addresses, not text.
    // The verb picks which member of the rule to read: a rule declared with the other verb returns
    // an empty path and fails.
    if (std::string(want.verb) == "get") {
      EXPECT_EQ(rule.get(), want.path) << want.name;
      EXPECT_EQ(rule.body(), "") << want.name;
    } else {
      EXPECT_EQ(rule.post(), want.path) << want.name;
      // The star maps the whole HTTP body to the request message, whereas the one "get" method
      // expects no body mapping.
      EXPECT_EQ(rule.body(), "*") << want.name;
    }
  }
}

// Field numbers and types of the messages whose numbering is irregular or easy to get wrong.
TEST(Schema, IrregularFieldNumbers) {
  // One expected field, found by message and name, then compared by number, type and repetition.
  struct Field {
    const char* message;
    const char* field;
    int number;
    FieldDescriptor::Type type;
    bool repeated;
  };
  // Similar messages do not agree with each other: totalCount is 11 and signed in
  // SsidStatisticResponse, 11 and unsigned in AccountStatisticsResponse, and 1 in
  // TopActiveUsersResponse. Copying a number from one message to another would break decoding for
  // existing clients.
  const Field fields[] = {
      {"SsidStatisticResponse", "item", 1, FieldDescriptor::TYPE_MESSAGE, true},
      {"SsidStatisticResponse", "totalCount", 11, FieldDescriptor::TYPE_INT64, false},
      {"AccountStatisticsResponse", "totalCount", 11, FieldDescriptor::TYPE_UINT64, false},
      {"AccountStatistics", "mac", 11, FieldDescriptor::TYPE_STRING, true},
      {"AccountStatistics", "sessionCount", 12, FieldDescriptor::TYPE_INT64, false},
      {"UserSessionRequest", "ssidType", 6, FieldDescriptor::TYPE_ENUM, false},
      {"UserSessionRequest", "offset", 8, FieldDescriptor::TYPE_UINT32, false},
      {"UserSessionRequest", "queryTotal", 11, FieldDescriptor::TYPE_BOOL, false},
      {"ApDomainStatistic", "leaf", 11, FieldDescriptor::TYPE_MESSAGE, true},
      {"ApDomainStatistic", "lostPackets", 6, FieldDescriptor::TYPE_UINT64, false},
      {"DomainSsidTypeStatItem", "ssidtype", 1, FieldDescriptor::TYPE_INT32, false},
      {"BInteger", "value", 1, FieldDescriptor::TYPE_BYTES, false},
      {"TopActiveUsersResponse", "totalCount", 1, FieldDescriptor::TYPE_UINT64, false},
      {"UserSessionItem", "sessionTime", 10, FieldDescriptor::TYPE_MESSAGE, false},
      {"DomainTreeWithSsid", "isNested", 2, FieldDescriptor::TYPE_BOOL, false},
  };
  for (const Field& f : fields) {
    // Both lookups return null for an unknown name, so each is asserted before use. A failed
    // assertion ends the whole test, leaving the later rows unchecked.
    const Descriptor* d = DescriptorPool::generated_pool()->FindMessageTypeByName(f.message);
    ASSERT_NE(d, nullptr) << f.message;
    const FieldDescriptor* fd = d->FindFieldByName(f.field);
    ASSERT_NE(fd, nullptr) << f.message << "." << f.field;
    EXPECT_EQ(fd->number(), f.number) << f.message << "." << f.field;
    // The number alone is not enough: int64 and uint64 share one encoding, so a switch between
    // them would decode without an error and only change how large values read.
    EXPECT_EQ(fd->type(), f.type) << f.message << "." << f.field;
    EXPECT_EQ(fd->is_repeated(), f.repeated) << f.message << "." << f.field;
    // The default JSON name drops underscores and capitalises the next letter, so "totalCount"
    // stays as it is, while a field declared total_count would differ from its JSON name and fail.
    EXPECT_EQ(fd->json_name(), f.field) << f.message << "." << f.field;
    EXPECT_FALSE(fd->is_packed()) << f.message << "." << f.field;
  }
  // Number 7 lies between ssidType (6) and offset (8) and belongs to no field. The decoding test
  // below relies on this gap.
  EXPECT_EQ(DescriptorPool::generated_pool()->FindMessageTypeByName("UserSessionRequest")->FindFieldByNumber(7),
            nullptr);
}

// Enum values travel as bare numbers, so renumbering one would silently change what an existing
// client asks for.
TEST(Schema, EnumNamesAndNumbers) {
  EXPECT_EQ(FunctionParam::Function_descriptor()->full_name(), "FunctionParam.Function");
  // Number 3 is a gap in this enum, which makes it the unknown function for the decoding test
  // below.
  EXPECT_EQ(FunctionParam::Function_descriptor()->FindValueByNumber(3), nullptr);
  EXPECT_EQ(FunctionParam::TOTAL_AUTH_TYPE_TIME_STAT, 15);
  EXPECT_EQ(ApDomainTimeActionValue::AVERAGE_USER_RETURN_PER_DAY, 13);
  EXPECT_EQ(ApDomainTimeActionDiagram::TOP_TOTAL_USER_RETURN_BY_APDOMAIN, 36);
  // Counts declared values, so adding one fails here whatever its number.
  EXPECT_EQ(ApDomainTimeActionDiagram::Action_descriptor()->value_count(), 37);
  EXPECT_EQ(SSIDType_descriptor()->full_name(), "SSIDType");
  EXPECT_EQ(EQUIPMENT, 2);
  EXPECT_EQ(DESC, 1);
}

// An unknown function number, and the unassigned field 7, survive decoding as the schema
// says: the number reaches the method; field 7 is ignored.
TEST(Schema, UnknownNumbersDecode) {
  // field 1 (function) = 3, varint
  const std::string functionThree("\x08\x03", 2);
  // The tag byte is the field number shifted left by three plus the wire type: 1 * 8 + 0 = 0x08.
  // The enum is open, so a number without a name is stored in the field and not dropped.
  FunctionParam fp;
  ASSERT_TRUE(fp.ParseFromString(functionThree));
  EXPECT_EQ(static_cast<int>(fp.function()), 3);

  // field 7 varint 1, then field 9 (count) = 5
  const std::string withSeven("\x38\x01\x48\x05", 4);
  // The tags are 7 * 8 + 0 = 0x38 and 9 * 8 + 0 = 0x48. The wire type tells the parser how to step
  // over the unknown field, so it still finds count behind it.
  UserSessionRequest req;
  ASSERT_TRUE(req.ParseFromString(withSeven));
  EXPECT_EQ(req.count(), 5u);

  // Zero bytes are a valid message with each field at its default, so an empty request must decode
  // and not fail.
  SsidDomain empty;
  ASSERT_TRUE(empty.ParseFromString(""));
  EXPECT_EQ(empty.ssid(), "");
}

}  // namespace
