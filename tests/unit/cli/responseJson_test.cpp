// Answers rendered for people: the exact layout for small cases, and for every answer type of
// the service a filled message that must survive rendering and parsing back unchanged.
#include "cli/responseJson.h"

#include <cmath>
#include <limits>
#include <string>

#include "cli/methods.h"
#include "google/protobuf/util/json_util.h"
#include "google/protobuf/util/message_differencer.h"
#include "gtest/gtest.h"
#include "statistic.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using zarvel::cli::ResponseJson;

// The value bytes are read with the most significant first: 01 00 is 1 * 256 + 0 = 256. "AQA=" is
// the base64 of the same two bytes. The length 2 is passed explicitly, since a plain C string
// would end at the zero byte.
TEST(ResponseJson, BIntegerCarriesItsDecimal) {
  BigIntegerResponse response;
  response.mutable_bigint()->set_value(std::string("\x01\x00", 2));
  EXPECT_EQ(ResponseJson(response),
            "{\n"
            "  \"bigint\": {\n"
            "    \"value\": \"AQA=\",\n"
            "    \"decimal\": \"256\"\n"
            "  }\n"
            "}\n");
}

// The message is never set here, yet it is printed in full. A reader of the output can therefore
// count on a "decimal" being there even when the answer left the number out.
TEST(ResponseJson, AbsentBIntegerIsZero) {
  EXPECT_EQ(ResponseJson(BigIntegerResponse()),
            "{\n"
            "  \"bigint\": {\n"
            "    \"value\": \"\",\n"
            "    \"decimal\": \"0\"\n"
            "  }\n"
            "}\n");
}

TEST(ResponseJson, DefaultsEmptyListsAndEscapes) {
  // The name mixes the characters JSON must escape (quote, line break, backslash, control byte 1)
  // with "ü", which has to pass through as raw UTF-8. The space after \x01 also ends the hex
  // escape.
  GraphResponse graph;
  ItemGraphSingle* item = graph.add_item();
  item->set_name("say \"hi\"\n\\ \x01 ü");
  item->set_value(0.1);
  graph.add_item();  // all defaults: still printed
  EXPECT_EQ(ResponseJson(graph),
            "{\n"
            "  \"item\": [\n"
            "    {\n"
            "      \"name\": \"say \\\"hi\\\"\\n\\\\ \\u0001 ü\",\n"
            "      \"value\": 0.1\n"
            "    },\n"
            "    {\n"
            "      \"name\": \"\",\n"
            "      \"value\": 0\n"
            "    }\n"
            "  ],\n"
            "  \"detail\": \"\"\n"
            "}\n");
  // Empty lists stay on one line as [], and unset strings appear as "", so the set of printed keys
  // does not depend on the data.
  EXPECT_EQ(ResponseJson(StatisticResponse()),
            "{\n  \"array\": [],\n  \"statistic\": \"\",\n  \"title\": \"\"\n}\n");
}

TEST(ResponseJson, NumbersFollowTheProtobufMapping) {
  DoubleResponse d;
  struct Case {
    double value;
    const char* text;
  };
  // JSON has no literal for NaN or the infinities, so these go out as quoted strings while finite
  // numbers stay bare. Whole doubles carry no ".0".
  const Case cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
      {std::numeric_limits<double>::infinity(), "\"Infinity\""},
      {-std::numeric_limits<double>::infinity(), "\"-Infinity\""},
      {1e21, "1e+21"},
      {-2.5, "-2.5"},
      {123456789.0, "123456789"},
  };
  for (const Case& c : cases) {
    d.set_value(c.value);
    EXPECT_EQ(ResponseJson(d), std::string("{\n  \"value\": ") + c.text + "\n}\n") << c.text;
  }
  // 64-bit integers are quoted, because many JSON readers hold numbers as doubles and lose digits
  // above 2^53. The largest uint64 would be rounded by such a reader.
  TopActiveUsersResponse top;
  top.set_totalcount(UINT64_MAX);
  EXPECT_NE(ResponseJson(top).find("\"totalCount\": \"18446744073709551615\""), std::string::npos);
}

TEST(ResponseJson, TimesAsTextAndOutOfRangeTimesByTheirFields) {
  // startTime is a Timestamp and becomes UTC text; sessionTime is a Duration and becomes seconds
  // with an "s". endTime is left unset to show that, unlike an absent BInteger, an absent time has
  // no key at all.
  UserSessionItem item;
  item.mutable_starttime()->set_seconds(1714521600);
  item.mutable_sessiontime()->set_seconds(90);
  std::string json = ResponseJson(item);
  EXPECT_NE(json.find("\"startTime\": \"2024-05-01T00:00:00Z\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"sessionTime\": \"90s\""), std::string::npos) << json;
  EXPECT_EQ(json.find("\"endTime\""), std::string::npos) << "an absent Timestamp is not printed";

  // The text form of a Timestamp ends with year 9999, at second 253402300799. For 10^12 the
  // renderer falls back to the message's own fields, with seconds quoted as an int64.
  item.mutable_starttime()->set_seconds(1000000000000);  // beyond year 9999
  json = ResponseJson(item);
  EXPECT_NE(json.find("\"seconds\": \"1000000000000\""), std::string::npos) << json;
}

// Sets every field of `m` to a value other than its default, lists to two elements, down to
// `depth` levels of messages. Values stay valid for their types (Timestamp nanos, enums).
void Fill(Message* m, int depth, int* counter) {
  // Works through reflection alone, so a field added to the schema is filled without a change
  // here.
  const Descriptor* d = m->GetDescriptor();
  const auto* r = m->GetReflection();
  // Timestamp and Duration have a limited range in JSON, so their seconds need ordinary values in
  // place of the extreme ones used for other int64 fields.
  bool wellKnown = d->file()->package() == "google.protobuf";
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    int n = f->is_repeated() ? 2 : 1;
    for (int k = 0; k < n; ++k) {
      // The counter is shared by the whole recursion, so each value has its own number and a
      // renderer that mixed up two fields would usually show in the comparison.
      int v = ++*counter;
      bool one = !f->is_repeated();
      switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
          one ? r->SetInt32(m, f, v) : r->AddInt32(m, f, -v);
          break;
        case FieldDescriptor::CPPTYPE_UINT32:
          one ? r->SetUInt32(m, f, UINT32_MAX - v) : r->AddUInt32(m, f, v);
          break;
        case FieldDescriptor::CPPTYPE_INT64:
          // INT64_MIN + v tests the far end of the range. A well-known type gets 1714521600 + v, a
          // moment in 2024 that is also within the limits of a Duration.
          one ? r->SetInt64(m, f, wellKnown ? 1714521600 + v : INT64_MIN + v)
              : r->AddInt64(m, f, v);
          break;
        case FieldDescriptor::CPPTYPE_UINT64:
          one ? r->SetUInt64(m, f, UINT64_MAX - v) : r->AddUInt64(m, f, v);
          break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
          // Neither form has an exact binary value, so the rendered text must carry enough digits
          // for the parser to land on the same double.
          one ? r->SetDouble(m, f, v + 0.1) : r->AddDouble(m, f, -v / 3.0);
          break;
        case FieldDescriptor::CPPTYPE_FLOAT:
          one ? r->SetFloat(m, f, v + 0.5f) : r->AddFloat(m, f, v + 0.25f);
          break;
        case FieldDescriptor::CPPTYPE_BOOL:
          // A single bool can only be true, as false is the default. List elements are kept
          // whatever their value, so they may alternate.
          one ? r->SetBool(m, f, true) : r->AddBool(m, f, v % 2 == 0);
          break;
        case FieldDescriptor::CPPTYPE_ENUM: {
          const auto* e = f->enum_type();
          // Skips index 0, the default in a proto3 enum. With four values and v = 7 the index is 1
          // + 7 % 3 = 2. An enum with just one value has no other choice.
          int index = e->value_count() > 1 ? 1 + v % (e->value_count() - 1) : 0;
          int number = e->value(index)->number();
          one ? r->SetEnumValue(m, f, number) : r->AddEnumValue(m, f, number);
          break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
          // Bytes fields get a zero byte and 0xff, which are not valid text and must survive
          // base64. Strings get the characters that need escaping plus a non-ASCII letter.
          std::string s = f->type() == FieldDescriptor::TYPE_BYTES
                              ? std::string("\x00\xff\x10", 3) + std::string(1, static_cast<char>(v))
                              : "t\"\\\t ü " + std::to_string(v);
          one ? r->SetString(m, f, s) : r->AddString(m, f, s);
          break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
          // The depth limit ends the recursion for messages that contain themselves. At depth 0 a
          // nested message stays unset and its list stays empty.
          if (depth > 0) Fill(one ? r->MutableMessage(m, f) : r->AddMessage(m, f), depth - 1, counter);
          break;
      }
    }
  }
}

// Absent BIntegers are printed as zero, which reads back as a present zero: make them present
// in the original too, so the comparison is about values.
void MakeBIntegersPresent(Message* m) {
  // Fill leaves BIntegers below its depth limit unset, and those are the ones this walk has to
  // reach.
  const Descriptor* d = m->GetDescriptor();
  const auto* r = m->GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (f->is_repeated()) {
      for (int k = 0; k < r->FieldSize(*m, f); ++k) MakeBIntegersPresent(r->MutableRepeatedMessage(m, f, k));
    } else if (f->message_type()->full_name() == "BInteger") {
      // MutableMessage creates the message when it is absent and leaves an existing value as it
      // is.
      r->MutableMessage(m, f);
    } else if (r->HasField(*m, f)) {
      // Entered only for messages already present: MutableMessage on an absent one would create it
      // and change what the original says.
      MakeBIntegersPresent(r->MutableMessage(m, f));
    }
  }
}

TEST(ResponseJson, EveryAnswerTypeParsesBackUnchanged) {
  // Takes the types from the service descriptor, so a new method's answer is covered as soon as it
  // is in the schema.
  const auto& service = zarvel::cli::StatisticsService();
  for (int i = 0; i < service.method_count(); ++i) {
    const Descriptor* type = service.method(i)->output_type();
    std::unique_ptr<Message> original(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
    int counter = 0;
    // Depth 3 fills the answer and up to three levels of messages inside it. The counter restarts
    // for each type, so a failure repeats with the same values.
    Fill(original.get(), 3, &counter);
    MakeBIntegersPresent(original.get());
    std::string json = ResponseJson(*original);

    std::unique_ptr<Message> back(original->New());
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = true;  // "decimal" is ours, not the schema's
    auto parsed = google::protobuf::util::JsonStringToMessage(json, back.get(), options);
    ASSERT_TRUE(parsed.ok()) << type->full_name() << ": " << parsed.ToString() << "\n" << json;
    // Equality after the round trip shows that no field was dropped, renamed or rounded on the
    // way.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*original, *back))
        << type->full_name() << "\n" << json;
  }
}

TEST(ResponseJson, DecimalsOfNestedAndRepeatedBIntegers) {
  AccountStatisticsResponse response;
  AccountStatistics* a = response.add_account();
  // Sixteen bytes of 0xff are 2^128 - 1, far more than a 64-bit integer holds, so the conversion
  // to decimal must work on numbers wider than that.
  a->mutable_inputoctets()->set_value(std::string(16, '\xff'));
  a->mutable_outputoctets()->set_value("\x05");
  std::string json = ResponseJson(response);
  EXPECT_NE(json.find("\"decimal\": \"340282366920938463463374607431768211455\""), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"decimal\": \"5\""), std::string::npos) << json;
  // AccountStatistics has eight BInteger fields; the six absent ones read as zero.
  size_t zeros = 0;
  // The closing quote in the pattern keeps longer numbers that begin with 0 from being counted.
  // Searching from at + 1 moves past the match just found.
  for (size_t at = json.find("\"decimal\": \"0\""); at != std::string::npos;
       at = json.find("\"decimal\": \"0\"", at + 1)) {
    ++zeros;
  }
  EXPECT_EQ(zeros, 6u) << json;
}

}  // namespace
