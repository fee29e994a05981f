/*
 * Prints a response message as indented JSON by walking its fields through reflection. Object,
 * Field and Value call each other down the message tree and append to one shared string, passing
 * the indent along. Well-known types are handed to the protobuf printer, with a plain field
 * listing as the fallback. Each BInteger gets an extra "decimal" member, and fields without
 * presence are printed even at their default value.
 */
#include "cli/responseJson.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "absl/strings/escaping.h"
#include "absl/strings/str_cat.h"
#include "cli/bigInteger.h"
#include "google/protobuf/descriptor.h"
#include "google/protobuf/util/json_util.h"
#include "logging/jsonString.h"

namespace zarvel::cli {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

bool IsBInteger(const Descriptor* d) { return d->full_name() == "BInteger"; }

// Timestamp, Duration, Empty and the other well-known types have special JSON forms; the
// protobuf printer knows them all.
bool IsWellKnown(const Descriptor* d) {
  return d->file()->package() == "google.protobuf";
}

std::string Quoted(std::string_view text) {
  std::string out;
  logging::AppendJsonString(out, text);
  return out;
}

// JSON has no literals for NaN and the infinities, so they are written as strings, as the protobuf
// JSON mapping does.
template <typename Float>
std::string FloatText(Float v) {
  if (std::isnan(v)) return "\"NaN\"";
  if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char buf[64];
  // Without a precision to_chars writes the shortest text that reads back as the same value.
  // Keeping the type matters: the float 0.1 prints as 0.1, but widened to double it would print as
  // 0.10000000149011612.
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), v);
  return std::string(buf, end);
}

// Holds the output of one rendering. The text is never cleared, so use a new Writer for each
// message.
class Writer {
 public:
  std::string Render(const Message& message) {
    Object(message, 0);
    return out_ + "\n";
  }

 private:
  // `indent` is that of the line on which the opening brace stands: members go two deeper and the
  // closing brace returns to it. The brace itself is not indented, because it follows a member
  // name or an indent already written.
  void Object(const Message& m, int indent) {
    const Descriptor* d = m.GetDescriptor();
    // A refused well-known value has added nothing to the output, so the plain listing can start
    // here.
    if (IsWellKnown(d) && WellKnown(m)) return;
    const Reflection* r = m.GetReflection();
    std::vector<std::pair<std::string, const FieldDescriptor*>> shown;
    for (int i = 0; i < d->field_count(); ++i) {
      const FieldDescriptor* f = d->field(i);
      // An absent BInteger is shown all the same: GetMessage then returns the default instance,
      // which prints like any other.
      bool absentBInteger = f->message_type() != nullptr && IsBInteger(f->message_type());
      // Fields without presence cannot be told apart from unset ones, so a zero or empty text is
      // printed and not dropped.
      if (!f->is_repeated() && f->has_presence() && !r->HasField(m, f) && !absentBInteger) continue;
      shown.emplace_back(f->json_name(), f);
    }
    bool binteger = IsBInteger(d);
    // A BInteger is never cut short to {}, since its "decimal" member is still to come.
    if (shown.empty() && !binteger) {
      out_ += "{}";
      return;
    }
    out_ += "{";
    // Written before each member, so no comma trails the last one. "decimal" uses it too and
    // follows the real fields.
    const char* sep = "\n";
    for (const auto& [name, f] : shown) {
      out_ += sep;
      Indent(indent + 2);
      out_ += Quoted(name) + ": ";
      Field(m, f, indent + 2);
      sep = ",\n";
    }
    if (binteger) {
      out_ += sep;
      Indent(indent + 2);
      const FieldDescriptor* value = d->FindFieldByName("value");
      // GetStringReference may return a reference into `scratch`, so it has to outlive the use of
      // the result.
      std::string scratch;
      out_ += "\"decimal\": " + Quoted(BIntegerDecimal(r->GetStringReference(m, value, &scratch)));
    }
    out_ += "\n";
    Indent(indent);
    out_ += "}";
  }

  void Field(const Message& m, const FieldDescriptor* f, int indent) {
    const Reflection* r = m.GetReflection();
    // Index -1 makes Value use the singular getters; calling a repeated getter on a singular
    // field, or the reverse, aborts in protobuf.
    if (!f->is_repeated()) return Value(m, f, -1, indent);
    int n = r->FieldSize(m, f);
    // An empty list is printed as [], so the reader sees the field exists.
    if (n == 0) {
      out_ += "[]";
      return;
    }
    out_ += "[";
    for (int i = 0; i < n; ++i) {
      out_ += i == 0 ? "\n" : ",\n";
      Indent(indent + 2);
      Value(m, f, i, indent + 2);
    }
    out_ += "\n";
    Indent(indent);
    out_ += "]";
  }

  // One value of field f: the singular value when index is -1, else element `index`.
  void Value(const Message& m, const FieldDescriptor* f, int index, int indent) {
    const Reflection* r = m.GetReflection();
    bool one = index < 0;
    switch (f->cpp_type()) {
      case FieldDescriptor::CPPTYPE_INT32:
        out_ += absl::StrCat(one ? r->GetInt32(m, f) : r->GetRepeatedInt32(m, f, index));
        break;
      case FieldDescriptor::CPPTYPE_UINT32:
        out_ += absl::StrCat(one ? r->GetUInt32(m, f) : r->GetRepeatedUInt32(m, f, index));
        break;
      // 64-bit integers are text in the protobuf JSON mapping: JavaScript readers would round
      // them as numbers.
      case FieldDescriptor::CPPTYPE_INT64:
        out_ += Quoted(absl::StrCat(one ? r->GetInt64(m, f) : r->GetRepeatedInt64(m, f, index)));
        break;
      case FieldDescriptor::CPPTYPE_UINT64:
        out_ += Quoted(absl::StrCat(one ? r->GetUInt64(m, f) : r->GetRepeatedUInt64(m, f, index)));
        break;
      case FieldDescriptor::CPPTYPE_DOUBLE:
        out_ += FloatText(one ? r->GetDouble(m, f) : r->GetRepeatedDouble(m, f, index));
        break;
      case FieldDescriptor::CPPTYPE_FLOAT:
        out_ += FloatText(one ? r->GetFloat(m, f) : r->GetRepeatedFloat(m, f, index));
        break;
      case FieldDescriptor::CPPTYPE_BOOL:
        out_ += (one ? r->GetBool(m, f) : r->GetRepeatedBool(m, f, index)) ? "true" : "false";
        break;
      case FieldDescriptor::CPPTYPE_ENUM: {
        // The number is read and not the descriptor, because a newer service may send a value this
        // schema lacks; such a value is printed as a bare number.
        int number = one ? r->GetEnumValue(m, f) : r->GetRepeatedEnumValue(m, f, index);
        const auto* value = f->enum_type()->FindValueByNumber(number);
        out_ += value != nullptr ? Quoted(value->name()) : absl::StrCat(number);
        break;
      }
      case FieldDescriptor::CPPTYPE_STRING: {
        std::string scratch;
        const std::string& s = one ? r->GetStringReference(m, f, &scratch)
                                   : r->GetRepeatedStringReference(m, f, index, &scratch);
        // Bytes need not be valid text, so they are written in Base64, as in the protobuf JSON
        // mapping.
        out_ += Quoted(f->type() == FieldDescriptor::TYPE_BYTES ? absl::Base64Escape(s) : s);
        break;
      }
      case FieldDescriptor::CPPTYPE_MESSAGE:
        // The same indent is passed on, since the nested brace opens on the current line.
        Object(one ? r->GetMessage(m, f) : r->GetRepeatedMessage(m, f, index), indent);
        break;
    }
  }

  // False when the protobuf printer refuses the value (a Timestamp beyond year 9999, say);
  // the caller then prints its plain fields, which still tell the reader what was sent.
  bool WellKnown(const Message& m) {
    // A separate buffer keeps partial printer output out of the result when the conversion fails.
    std::string json;
    if (!google::protobuf::util::MessageToJsonString(m, &json).ok()) return false;
    out_ += json;
    return true;
  }

  void Indent(int n) { out_.append(static_cast<size_t>(n), ' '); }

  std::string out_;
};

}  // namespace

// The temporary Writer starts empty, so calls share no state.
std::string ResponseJson(const google::protobuf::Message& message) {
  return Writer().Render(message);
}

}  // namespace zarvel::cli
