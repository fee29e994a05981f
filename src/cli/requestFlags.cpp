/*
 * Maps command-line flags onto protobuf request fields by reflection. Collect flattens a request
 * type into dotted paths and marks how each can be set; --list and ApplyFlag both use that result,
 * so they agree on which flags exist. ApplyFlag finds the path, walks to the message holding the
 * field and lets SetScalar convert the text by field type. Named parameters take their own route
 * through AddParameter, which appends to a list and checks names against the client's table.
 */
#include "cli/requestFlags.h"

#include <charconv>
#include <optional>

#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"
#include "absl/strings/str_join.h"
#include "absl/strings/str_split.h"
#include "cli/namedParameters.h"
#include "cli/timeText.h"
#include "text/utf8.h"

namespace zarvel::cli {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// A singular sub-message of the same type as its parent would recurse forever.
constexpr int kMaxDepth = 8;

// The full name has no package part, so only a Parameter message declared without a package
// matches.
bool IsParameterList(const FieldDescriptor* f) {
  return f->is_repeated() && f->message_type() != nullptr &&
         f->message_type()->full_name() == "Parameter";
}

// Accepts null, since message_type() is null for fields that are not messages.
bool IsTimestamp(const Descriptor* d) {
  return d != nullptr && d->full_name() == "google.protobuf.Timestamp";
}

// Walks depth first in declaration order. `prefix` is empty or ends in a dot, so "ssid." and
// "name" give "ssid.name".
void Collect(const Descriptor* d, const std::string& prefix, int depth,
             std::vector<FlagField>* out) {
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    FlagField ff{prefix + f->name(), f};
    const Descriptor* sub = f->message_type();
    // Tested first, because this list would otherwise be reported as an ordinary JSON-only list.
    if (IsParameterList(f)) {
      ff.byParam = true;
    } else if (!f->is_repeated() && (sub == nullptr || IsTimestamp(sub))) {
      // One value that a flag can carry: a scalar, an enum or a Timestamp, which is a message but
      // is written as a single text.
      ff.settable = true;
    } else if (!f->is_repeated() && sub->file()->package() != "google.protobuf" &&
               depth < kMaxDepth) {
      // The request is depth 0 and messages down to depth 8 are expanded; one nested deeper is
      // listed as JSON only. An expanded message gets no entry of its own, just its fields.
      Collect(sub, ff.path + ".", depth + 1, out);
      continue;
    }
    // Anything else (lists, other well-known types) is listed as reachable by --json only.
    out->push_back(std::move(ff));
  }
}

absl::Status Bad(const FieldFlag& flag, std::string_view why) {
  return absl::InvalidArgumentError(absl::StrCat("--", flag.name, ": ", std::string(why)));
}

// An optional "+", then what std::from_chars reads, all of the text and within T's range.
template <typename T>
std::optional<T> Number(std::string_view text) {
  // from_chars accepts a leading '-' but no '+'. After the plus is removed, "+5" reads as 5, but
  // "+-5" would read as -5 and is therefore refused.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12x" fails because the end is not reached, and "3000000000" fails for int32_t because it is
  // out of range.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// `set` runs only after a successful parse, so a bad value leaves the field alone. T has to match
// the field's C++ type, because protobuf reflection aborts on a setter of the wrong type.
template <typename T, typename Set>
absl::Status SetNumber(const FieldFlag& flag, std::string_view kind, Set set) {
  std::optional<T> n = Number<T>(flag.value);
  if (!n) return Bad(flag, absl::StrCat("\"", flag.value, "\": expected ", std::string(kind)));
  set(*n);
  return absl::OkStatus();
}

// The exact name is tried first, so values that differ only in letter case can all be reached;
// then any letter case, in declaration order; then a number.
absl::Status SetEnum(Message* m, const FieldDescriptor* f, const FieldFlag& flag) {
  const auto* e = f->enum_type();
  const auto* value = e->FindValueByName(flag.value);
  for (int i = 0; value == nullptr && i < e->value_count(); ++i) {
    if (absl::EqualsIgnoreCase(e->value(i)->name(), flag.value)) value = e->value(i);
  }
  if (value != nullptr) {
    m->GetReflection()->SetEnumValue(m, f, value->number());
    return absl::OkStatus();
  }
  // Numbers outside the enum are sent as given: the service answers them, usually with an
  // error, and an operator may want to see that answer.
  if (auto n = Number<int32_t>(flag.value)) {
    m->GetReflection()->SetEnumValue(m, f, *n);
    return absl::OkStatus();
  }
  return Bad(flag, absl::StrCat("\"", flag.value, "\": not a value of ", e->full_name(),
                                " (--list shows them)"));
}

// Parses before touching the message, then stores the seconds in whichever of the two forms the
// field has.
absl::Status SetTime(Message* m, const FieldDescriptor* f, const FieldFlag& flag) {
  absl::StatusOr<int64_t> seconds = ParseTimeText(flag.value);
  if (!seconds.ok()) return Bad(flag, std::string(seconds.status().message()));
  const Reflection* r = m->GetReflection();
  if (f->cpp_type() == FieldDescriptor::CPPTYPE_INT64) {
    r->SetInt64(m, f, *seconds);
    return absl::OkStatus();
  }
  // MutableMessage creates the Timestamp if it is absent, so time 0 is still sent as a present
  // field.
  Message* ts = r->MutableMessage(m, f);
  const Descriptor* d = ts->GetDescriptor();
  ts->GetReflection()->SetInt64(ts, d->FindFieldByName("seconds"), *seconds);
  // The JSON may have set a fraction of a second, which would otherwise be added to the new time.
  ts->GetReflection()->SetInt32(ts, d->FindFieldByName("nanos"), 0);
  return absl::OkStatus();
}

// Text fields of the schema carry UTF-8 only: the service would refuse the whole request.
absl::Status NotUtf8(const FieldFlag& flag) { return Bad(flag, "is not UTF-8 text"); }

// `f` must belong to the type of `m`. Times are handled before the switch, so that an int64 field
// also accepts ISO 8601 text.
absl::Status SetScalar(Message* m, const FieldDescriptor* f, const FieldFlag& flag) {
  if (IsTimeField(f)) return SetTime(m, f, flag);
  const Reflection* r = m->GetReflection();
  const std::string& v = flag.value;
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
      // Bytes fields share this C++ type but may hold arbitrary bytes, so only string fields are
      // checked.
      if (f->type() == FieldDescriptor::TYPE_STRING && !text::IsWellFormedUtf8(v)) return NotUtf8(flag);
      r->SetString(m, f, v);
      return absl::OkStatus();
    case FieldDescriptor::CPPTYPE_ENUM:
      return SetEnum(m, f, flag);
    case FieldDescriptor::CPPTYPE_BOOL:
      // Only these exact spellings count; "TRUE" is refused.
      if (v == "true" || v == "1") {
        r->SetBool(m, f, true);
      } else if (v == "false" || v == "0") {
        r->SetBool(m, f, false);
      } else {
        return Bad(flag, absl::StrCat("\"", v, "\": expected true or false"));
      }
      return absl::OkStatus();
    case FieldDescriptor::CPPTYPE_INT32:
      return SetNumber<int32_t>(flag, "a 32-bit integer", [&](int32_t n) { r->SetInt32(m, f, n); });
    case FieldDescriptor::CPPTYPE_UINT32:
      return SetNumber<uint32_t>(flag, "an unsigned 32-bit integer",
                                 [&](uint32_t n) { r->SetUInt32(m, f, n); });
    case FieldDescriptor::CPPTYPE_INT64:
      return SetNumber<int64_t>(flag, "a 64-bit integer", [&](int64_t n) { r->SetInt64(m, f, n); });
    case FieldDescriptor::CPPTYPE_UINT64:
      return SetNumber<uint64_t>(flag, "an unsigned 64-bit integer",
                                 [&](uint64_t n) { r->SetUInt64(m, f, n); });
    case FieldDescriptor::CPPTYPE_DOUBLE:
      return SetNumber<double>(flag, "a number", [&](double n) { r->SetDouble(m, f, n); });
    case FieldDescriptor::CPPTYPE_FLOAT:
      return SetNumber<float>(flag, "a number", [&](float n) { r->SetFloat(m, f, n); });
    // Timestamps have already gone to SetTime, so any other message ends in the error below.
    case FieldDescriptor::CPPTYPE_MESSAGE:
      break;
  }
  return Bad(flag, "cannot be set by a flag; use --json");
}

// Makes every check before AddMessage, so a refused parameter adds no half-filled entry to the
// request.
absl::Status AddParameter(std::string_view method, const FieldFlag& flag, Message* request) {
  const Descriptor* d = request->GetDescriptor();
  const FieldDescriptor* list = nullptr;
  // Takes the first parameter list among the request's top-level fields.
  for (int i = 0; i < d->field_count() && list == nullptr; ++i) {
    if (IsParameterList(d->field(i))) list = d->field(i);
  }
  auto known = NamedParameters(method);
  if (list == nullptr || known.empty()) {
    return Bad(flag, absl::StrCat(std::string(method), " takes no named parameters"));
  }
  // Only the first '=' splits: "filter_user=a=b" gives the name "filter_user" and the value "a=b".
  std::pair<std::string, std::string> nv = absl::StrSplit(flag.value, absl::MaxSplits('=', 1));
  auto [name, value] = nv;
  // Without an '=' the split leaves the value empty, just as "NAME=" does. The find tells them
  // apart: an empty value is allowed, a missing '=' is not.
  if (name.empty() || flag.value.find('=') == std::string::npos) {
    return Bad(flag, absl::StrCat("\"", flag.value, "\": expected NAME=VALUE"));
  }
  const NamedParameter* which = nullptr;
  for (const NamedParameter& p : known) {
    if (p.name == name) which = &p;
  }
  // The service ignores names it does not read (names are case-sensitive: "count" is not
  // "COUNT"), so a typo would silently change the answer. --json still sends any name.
  if (which == nullptr) {
    std::vector<std::string> names;
    for (const NamedParameter& p : known) names.emplace_back(p.name);
    return Bad(flag, absl::StrCat("\"", name, "\": ", std::string(method), " reads only ",
                                  absl::StrJoin(names, ", ")));
  }
  // "from=1970-01-02T00:00:00Z" is sent as the text "86400".
  if (which->isTime) {
    absl::StatusOr<int64_t> seconds = ParseTimeText(value);
    if (!seconds.ok()) return Bad(flag, std::string(seconds.status().message()));
    value = absl::StrCat(*seconds);
  }
  // Checking the whole flag text covers the name and the value at once.
  if (!text::IsWellFormedUtf8(flag.value)) return NotUtf8(flag);
  // Always appends, so the same name given twice yields two entries in the order typed.
  Message* p = request->GetReflection()->AddMessage(request, list);
  const Descriptor* pd = p->GetDescriptor();
  p->GetReflection()->SetString(p, pd->FindFieldByName("name"), name);
  p->GetReflection()->SetString(p, pd->FindFieldByName("value"), value);
  return absl::OkStatus();
}

}  // namespace

std::vector<FlagField> FlagFields(const Descriptor* request) {
  std::vector<FlagField> out;
  Collect(request, "", 0, &out);
  return out;
}

// Lists are excluded first: a repeated int64 has the same C++ type but no single value to set.
bool IsTimeField(const FieldDescriptor* f) {
  if (f->is_repeated()) return false;
  return f->cpp_type() == FieldDescriptor::CPPTYPE_INT64 || IsTimestamp(f->message_type());
}

// "param" is handled before the field search, so it always means a named parameter. Other names
// must equal a path from FlagFields exactly, including letter case.
absl::Status ApplyFlag(std::string_view method, const FieldFlag& flag, Message* request) {
  if (flag.name == "param") return AddParameter(method, flag, request);
  const Descriptor* d = request->GetDescriptor();
  for (const FlagField& ff : FlagFields(d)) {
    if (ff.path != flag.name) continue;
    if (ff.byParam) return Bad(flag, "give named parameters as --param NAME=VALUE");
    if (!ff.settable) return Bad(flag, "is a list or a message; give it in --json");
    Message* target = request;
    // "ssid.name" splits into "ssid" and "name"; the last part is the field itself and is dropped,
    // leaving the messages to step through. For "timeStart" nothing is left and the target stays
    // the request.
    std::vector<std::string> parts = absl::StrSplit(ff.path, '.');
    parts.pop_back();
    for (const std::string& part : parts) {
      const FieldDescriptor* f = target->GetDescriptor()->FindFieldByName(part);
      // Creates the sub-message if absent and keeps the fields it already has, so several flags
      // can fill one message. It stays present even if the value is then refused; BuildRequest
      // drops the whole request in that case.
      target = target->GetReflection()->MutableMessage(target, f);
    }
    return SetScalar(target, ff.field, flag);
  }
  return Bad(flag, absl::StrCat(d->full_name(), " has no such field (--list ",
                                std::string(method), " shows the flags)"));
}

}  // namespace zarvel::cli
