/*
 * Holds one ready-made request per method, or per function of a method, and sends any of them
 * without a typed stub. CallCases gives the table, Request turns a row's protobuf text into a
 * message and can overwrite one of its inputs, and Call sends the bytes and decodes the answer.
 * Types are found by method name through descriptors, so a new call needs only a new row. The
 * table is the only state, and it does not change once built.
 */
#include "reliability/callTable.h"

#include "absl/strings/str_cat.h"
#include "absl/strings/string_view.h"
#include "absl/strings/str_split.h"
#include "absl/strings/strip.h"
#include "absl/strings/substitute.h"
#include "google/protobuf/dynamic_message.h"
#include "google/protobuf/text_format.h"
#include "reliability/dataSet.h"
#include "statistic.pb.h"
#include "support/rawCall.h"

namespace reliability {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::MethodDescriptor;

// SsidDomain merely leads to the file that declares the service. An unknown method name gives
// null, which Request reports as an error.
const MethodDescriptor* FindMethod(const std::string& name) {
  return SsidDomain::descriptor()->file()->FindServiceByName("Statistics")->FindMethodByName(name);
}

// The prototype belongs to the factory; New() makes an empty message of the same type that the
// caller owns.
std::unique_ptr<Message> NewMessage(const Descriptor* type) {
  return std::unique_ptr<Message>(google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

absl::Status SetText(Message& message, absl::string_view name, const std::string& value) {
  const FieldDescriptor* field = message.GetDescriptor()->FindFieldByName(std::string(name));
  // Checked beforehand because reflection does not return an error for a wrong field: SetString on
  // a missing, repeated or non-string field ends the process.
  if (field == nullptr || field->type() != FieldDescriptor::TYPE_STRING || field->is_repeated()) {
    return absl::InvalidArgumentError(absl::StrCat(message.GetTypeName(), " has no text field ", name));
  }
  message.GetReflection()->SetString(&message, field, value);
  return absl::OkStatus();
}

// "a.b.c": the text field c of the message b of the message a.
absl::Status SetPath(Message& request, absl::string_view path, const std::string& value) {
  // Each name but the last must be a message field to step into, and the last is the text field.
  // For "domains.leafs.domain" the loop enters domains, then leafs, and SetText writes domain. A
  // path of one name skips the loop and is set on the request itself.
  std::vector<absl::string_view> names = absl::StrSplit(path, '.');
  Message* message = &request;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    const FieldDescriptor* field = message->GetDescriptor()->FindFieldByName(std::string(names[i]));
    if (field == nullptr || field->type() != FieldDescriptor::TYPE_MESSAGE) {
      return absl::InvalidArgumentError(absl::StrCat(message->GetTypeName(), " has no message field ", names[i]));
    }
    const google::protobuf::Reflection* r = message->GetReflection();
    if (!field->is_repeated()) {
      message = r->MutableMessage(message, field);
    } else {
      // In a repeated field the path means the first element, which is added if there is none. So
      // "domains.leafs.domain" replaces the name of the leaf the case already has instead of
      // adding a second leaf.
      message = r->FieldSize(*message, field) > 0 ? r->MutableRepeatedMessage(message, field, 0)
                                                   : r->AddMessage(message, field);
    }
  }
  return SetText(*message, names.back(), value);
}

absl::Status AddParameter(Message& request, absl::string_view name, const std::string& value) {
  const FieldDescriptor* params = request.GetDescriptor()->FindFieldByName("params");
  if (params == nullptr) return absl::InvalidArgumentError(absl::StrCat(request.GetTypeName(), " has no params"));
  // The parameter is appended, not replaced: a request that already names "from" ends up with two
  // of that name, the new one last.
  Message* p = request.GetReflection()->AddMessage(&request, params);
  if (absl::Status s = SetText(*p, "name", std::string(name)); !s.ok()) return s;
  return SetText(*p, "value", value);
}

std::vector<CallCase> MakeCases() {
  // In a request text, $0 and $1 are the window of the data set in seconds, and $2 the same
  // window as the named parameters "from" and "to".
  const auto req = [](absl::string_view text) {
    // The inner call fills in the two parameters first and its result is put in as $2. Text put in
    // is not searched for placeholders again. Each parameter ends in a space, so further fields
    // can follow $2 directly.
    return absl::Substitute(text, kStart, kEnd,
                            absl::Substitute(R"(params { name: "from" value: "$0" } )"
                                             R"(params { name: "to" value: "$1" } )",
                                             kStart, kEnd));
  };
  // This text and `window` contain $0 and $1, so they make sense only inside req(). Rows without a
  // window give their text as it is.
  const std::string stamps = "startTime { seconds: $0 } endTime { seconds: $1 }";
  // These lists name the inputs of a request in the form Request takes: a field path, or
  // params[name] for a named parameter. A parameter may be listed though the row's text lacks it,
  // since AddParameter adds it.
  const std::vector<std::string> value = {"apDomain", "params[client_type]", "params[filter_nas_ip]",
                                          "params[traffic_type]", "params[return_period_s]"};
  const std::vector<std::string> diagram = {"apDomain", "params[client_type]", "params[COUNT]",
                                            "params[filter_nas_ip]", "params[traffic_type]",
                                            "params[return_period_s]"};
  const std::vector<std::string> series = {"params[from]", "params[to]", "params[step]",
                                           "params[filter_ap_domain]", "params[client_type]"};
  // The first list is taken by value, so the shared `series` stays as it is for the rows that
  // follow.
  auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string nas = R"(params { name: "filter_nas_ip" value: "10.0.%" } )";
  const std::string window = "timeStart: $0 timeEnd: $1 ";
  // A return period of one day, 86400 seconds. The rows that use it are the ones marked with both
  // databases.
  const std::string both = "params { name: \"return_period_s\" value: \"86400\" } ";
  // A row gives the method, the function or action where there is one, the request text, the
  // databases as flags that can be combined, a bool, and the inputs. The bool is true just for the
  // two rows whose window is written as startTime and endTime messages. An action or function
  // appears twice in its row, as a label and inside the text, and the two must agree.
  return {
      {"GetRadiusCountValue", "TOTAL_TRAFFIC", req("apDomain: '.ap.city' action: TOTAL_TRAFFIC " + window + nas),
       kClickHouse, false, value},
      {"GetRadiusCountValue", "TOTAL_UNIQUE_USERS_RETURNED",
       req("apDomain: '.ap.city' action: TOTAL_UNIQUE_USERS_RETURNED " + window + nas + both),
       kClickHouse | kMySql, false, value},
      {"GetRadiusCountValue", "AVERAGE_USER_RETURN_PER_DAY",
       req("apDomain: '.ap.city' action: AVERAGE_USER_RETURN_PER_DAY " + window + both), kClickHouse | kMySql,
       false, value},
      {"GetRadiusKeyValueDiagram", "TOP_TOTAL_SESSION_TRAFFIC_BY_APDOMAIN",
       req("apDomain: '.ap.city' action: TOP_TOTAL_SESSION_TRAFFIC_BY_APDOMAIN " + window + nas), kClickHouse,
       false, diagram},
      {"GetRadiusKeyValueDiagram", "TOTAL_CREATED_USERS_BY_DEV_TYPE",
       req("apDomain: '.ap.city' action: TOTAL_CREATED_USERS_BY_DEV_TYPE " + window + nas), kMySql, false,
       diagram},
      {"GetRadiusKeyValueDiagram", "AVERAGE_CREATED_USERS_BY_DAY_OF_WEEK",
       req("apDomain: '.ap.city' action: AVERAGE_CREATED_USERS_BY_DAY_OF_WEEK " + window + nas), kMySql, false,
       diagram},
      {"GetRadiusKeyValueDiagram", "TOP_TOTAL_USER_RETURN_BY_APDOMAIN",
       req("apDomain: '.ap.city' action: TOP_TOTAL_USER_RETURN_BY_APDOMAIN " + window + both),
       kClickHouse | kMySql, false, diagram},
      {"RetrieveTimeStatistic", "USER_RADIUS_STAT",
       req("function: USER_RADIUS_STAT $2" + nas +
           R"(params { name: "filter_user" value: "u%" } params { name: "filter_ssid" value: "Guest-WiFi@a.example" } )"
           R"(params { name: "role_domains" value: "a.example" })"),
       kClickHouse, false,
       plus(series, {"params[filter_user]", "params[filter_ssid]", "params[filter_nas_ip]", "params[role_domains]"})},
      {"RetrieveTimeStatistic", "COMMON_RADIUS_STATISTIC",
       req(R"(function: COMMON_RADIUS_STATISTIC $2 params { name: "role_domains" value: "a.example" })"),
       kClickHouse, false, {"params[from]", "params[to]", "params[role_domains]"}},
      {"RetrieveTimeStatistic", "TOTAL_CREATED_USERS_TIME_STAT",
       req("function: TOTAL_CREATED_USERS_TIME_STAT $2" + nas), kMySql, false,
       plus(series, {"params[filter_nas_ip]"})},
      {"RetrieveTimeStatistic", "TOTAL_TRAFFIC_TIME_STAT", req("function: TOTAL_TRAFFIC_TIME_STAT $2" + nas),
       kClickHouse, false, plus(series, {"params[filter_nas_ip]", "params[traffic_type]"})},
      // Twelve-hour buckets, and a range the other series cases vary: the user returns are
      // looked up bucket by bucket, a query or two per bucket.
      {"RetrieveTimeStatistic", "TOTAL_USER_RETURN_TIME_STAT",
       req("function: TOTAL_USER_RETURN_TIME_STAT $2" + both + R"(params { name: "step" value: "43200" })"),
       kClickHouse | kMySql, false, {"params[filter_ap_domain]", "params[client_type]", "params[return_period_s]"}},
      {"RetrieveTimeStatistic", "TOTAL_AUTH_TYPE_TIME_STAT", req("function: TOTAL_AUTH_TYPE_TIME_STAT $2"), kMySql,
       false, series},
      {"RetrieveAPDomainTimeStatistics", "",
       req("domains { domain: 'ap.city' leafs { domain: 'lobby.ap.city' } } isNested: true " + window +
           "ssid { name: 'Guest-WiFi' domain: 'a.example' }"),
       kClickHouse, false, {"domains.domain", "domains.leafs.domain", "ssid.name", "ssid.domain"}},
      {"RetrieveApTimeStatistics", "",
       req("domain: 'lobby.ap.city' " + window + "ssid { name: 'Guest-WiFi' domain: 'a.example' }"), kClickHouse,
       false, {"domain", "ssid.name", "ssid.domain"}},
      {"RetrieveGuestStatistics", "", "ssid: 'Guest-WiFi'", kClickHouse, false, {"ssid"}},
      {"RetrieveRadiusSSIDGroupStatistics", "", req("domain: '.example' count: 10 " + window), kClickHouse, false,
       {"domain"}},
      {"RetrieveRadiusUserAccountsTimeStatistics", "",
       req("username: 'u%' domain: '.example' count: 10 page: 1 orderBy: 'username' orderType: 'desc' " + window),
       kClickHouse, false, {"username", "domain", "orderBy", "orderType"}},
      {"RetrieveTodayUsersCount", "", "ssid: 'Guest-WiFi' domain: 'a.example b.example'", kClickHouse, false,
       {"ssid", "domain"}},
      {"RetrieveTodayTraffic", "", "ssid: 'Guest-WiFi' domain: 'a.example b.example'", kClickHouse, false,
       {"ssid", "domain"}},
      {"RetrieveRadiusUserAccountTimeStatistics", "", req("username: 'U1' domain: 'a.example' " + window),
       kClickHouse, false, {"username", "domain"}},
      {"GetTopActiveUsers", "",
       req("domain: '.example' count: 10 orderBy: 'octets_total' userCategory: 'Hotspot' " + window), kClickHouse,
       false, {"domain", "orderBy", "userCategory"}},
      {"RetrieveUserSessions", "",
       req("username: 'U1' mac: '02:00:00:00:00:01' apDomain: '.ap.city' count: 10 queryTotal: true " + stamps),
       kClickHouse, true, {"username", "mac", "apDomain"}},
      {"RetrieveDomainSsidTypeStatistic", "", req("apDomain: '.ap.city' " + stamps), kClickHouse, true,
       {"apDomain"}},
      {"GetVersion", "", "", kNoDatabase, false, {}},
  };
}

}  // namespace

const std::vector<CallCase>& CallCases() {
  // Built on the first call and kept to the end of the program, so references to its rows stay
  // valid. C++ makes this first use safe when several threads arrive together.
  static const std::vector<CallCase> cases = MakeCases();
  return cases;
}

absl::StatusOr<std::unique_ptr<Message>> Request(const CallCase& c, const std::string& input,
                                                 const std::string& value) {
  const MethodDescriptor* method = FindMethod(c.method);
  if (method == nullptr) return absl::NotFoundError(absl::StrCat("no method ", c.method));
  std::unique_ptr<Message> request = NewMessage(method->input_type());
  // The row's text is parsed first, so an input set below overrides what the row says while the
  // other fields keep their values.
  if (!google::protobuf::TextFormat::ParseFromString(c.request, request.get())) {
    return absl::InvalidArgumentError(absl::StrCat("the request of ", c.Name(), " does not parse"));
  }
  // An empty input asks for the row's request unchanged, and `value` is then ignored.
  if (input.empty()) return request;
  absl::string_view name = input;
  // ConsumePrefix and ConsumeSuffix shorten `name` in place: "params[step]" becomes "step" and
  // goes to AddParameter. Without the prefix the input is a path, such as "ssid.name", and SetPath
  // gets the untouched `input`.
  absl::Status set = absl::ConsumePrefix(&name, "params[") && absl::ConsumeSuffix(&name, "]")
                         ? AddParameter(*request, name, value)
                         : SetPath(*request, input, value);
  if (!set.ok()) return set;
  return request;
}

Answer Call(const std::shared_ptr<grpc::Channel>& channel, const std::string& method, const Message& request) {
  Answer answer;
  std::string bytes;
  // The method is addressed by its gRPC path, for example "/Statistics/GetVersion", and the
  // request travels as plain bytes, so this one function serves every row.
  answer.status = testsupport::RawCall(channel, "/Statistics/" + method, request.SerializeAsString(), &bytes);
  // A failed call leaves `response` null, so look at the status before using it.
  if (!answer.status.ok()) return answer;
  answer.response = NewMessage(FindMethod(method)->output_type());
  // Bytes that do not decode turn an OK status into DATA_LOSS and the half-read message is
  // dropped. An OK answer therefore comes with a decoded response.
  if (!answer.response->ParseFromString(bytes)) {
    answer.status = grpc::Status(grpc::StatusCode::DATA_LOSS, "the response does not decode");
    answer.response.reset();
  }
  return answer;
}

}  // namespace reliability
