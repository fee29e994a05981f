/*
 * Finds service methods in the compiled-in descriptors and renders the --list text from them. Each
 * method's request type is flattened by FlagFields, and every resulting field is sorted into a
 * flag, a JSON-only path or, for large enums, a flag plus a value table. The named parameters come
 * from the separate table in NamedParameters, looked up by the method's schema name.
 */
#include "cli/methods.h"

#include <utility>
#include <vector>

#include "absl/strings/match.h"
#include "absl/strings/str_cat.h"
#include "absl/strings/str_format.h"
#include "absl/strings/str_join.h"
#include "cli/namedParameters.h"
#include "cli/requestFlags.h"
#include "statistic.pb.h"

namespace zarvel::cli {
namespace {

using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::MethodDescriptor;

// Enums up to this size fit on the flag's line; longer ones (functions, actions) get a
// numbered list of their own.
constexpr int kInlineEnumValues = 4;

std::string EnumInline(const EnumDescriptor* e) {
  std::vector<std::string> names;
  for (int i = 0; i < e->value_count(); ++i) names.push_back(e->value(i)->name());
  return absl::StrJoin(names, "|");
}

// The time test comes first: an int64 or Timestamp field would otherwise fall to the default and
// be labelled NUMBER.
std::string ValueLabel(const FieldDescriptor* f) {
  if (IsTimeField(f)) return "TIME";
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING: return "TEXT";
    case FieldDescriptor::CPPTYPE_BOOL: return "true|false";
    case FieldDescriptor::CPPTYPE_ENUM:
      // An enum of four values is spelled out as "A|B|C|D"; with a fifth the label becomes
      // NAME|NUMBER and DescribeMethod prints the table.
      return f->enum_type()->value_count() <= kInlineEnumValues ? EnumInline(f->enum_type())
                                                                 : "NAME|NUMBER";
    default: return "NUMBER";
  }
}

// Collects first and prints afterwards, so that all flags share one line and the enum tables
// follow it whatever the field order.
void DescribeMethod(const MethodDescriptor* m, std::string* out) {
  absl::StrAppend(out, m->name(), "  ", m->input_type()->full_name(), " -> ",
                  m->output_type()->full_name(), "\n");
  std::vector<std::string> flags;
  std::vector<std::string> jsonOnly;
  std::vector<const FieldDescriptor*> longEnums;
  for (const FlagField& ff : FlagFields(m->input_type())) {
    const FieldDescriptor* f = ff.field;
    // Must precede the settable test: the parameter list is not settable either and would be
    // listed as JSON only.
    if (ff.byParam) {
      flags.push_back("--param NAME=VALUE");
    } else if (!ff.settable) {
      jsonOnly.push_back(ff.path);
    } else {
      flags.push_back(absl::StrCat("--", ff.path, " ", ValueLabel(f)));
      // The same limit as in ValueLabel, so that each enum flag labelled NAME|NUMBER gets its
      // table.
      if (f->enum_type() != nullptr && f->enum_type()->value_count() > kInlineEnumValues) {
        longEnums.push_back(f);
      }
    }
  }
  if (flags.empty() && jsonOnly.empty()) absl::StrAppend(out, "  (no request fields)\n");
  if (!flags.empty()) absl::StrAppend(out, "  ", absl::StrJoin(flags, "  "), "\n");
  if (!jsonOnly.empty()) {
    absl::StrAppend(out, "  in --json only: ", absl::StrJoin(jsonOnly, ", "), "\n");
  }
  // The heading is the field's own name, without the dotted path that the flag line shows.
  for (const FieldDescriptor* f : longEnums) {
    absl::StrAppend(out, "  ", f->name(), ":\n");
    for (int i = 0; i < f->enum_type()->value_count(); ++i) {
      const auto* v = f->enum_type()->value(i);
      absl::StrAppend(out, absl::StrFormat("    %3d  %s\n", v->number(), v->name()));
    }
  }
  auto params = NamedParameters(m->name());
  if (!params.empty()) {
    absl::StrAppend(out, "  parameters (--param NAME=VALUE):\n");
    for (const NamedParameter& p : params) {
      absl::StrAppend(out, absl::StrFormat("    %-17s %s%s\n", p.name, p.meaning,
                                           p.isTime ? " (TIME)" : ""));
    }
  }
}

}  // namespace

// FindServiceByName gives null for an absent name, so BInteger and Statistics have to stay in the
// same schema file.
const google::protobuf::ServiceDescriptor& StatisticsService() {
  // Going through a generated message also makes the linker keep the generated schema code.
  return *BInteger::descriptor()->file()->FindServiceByName("Statistics");
}

// The result points into the descriptor pool and is not the caller's to free. Its name() has the
// schema's spelling, which the exact comparison in NamedParameters needs even when the operator
// typed another letter case.
absl::StatusOr<const MethodDescriptor*> FindMethod(std::string_view name) {
  const auto& service = StatisticsService();
  for (int i = 0; i < service.method_count(); ++i) {
    if (absl::EqualsIgnoreCase(service.method(i)->name(), std::string(name))) {
      return service.method(i);
    }
  }
  return absl::InvalidArgumentError(
      absl::StrCat("unknown method \"", std::string(name), "\" (--list shows the methods)"));
}

// For a single method the heading is left out; otherwise a blank line precedes each method, in
// schema order.
std::string MethodList(const MethodDescriptor* only) {
  std::string out;
  if (only != nullptr) {
    DescribeMethod(only, &out);
    return out;
  }
  const auto& service = StatisticsService();
  absl::StrAppend(&out, "Methods of ", service.full_name(),
                  " (METHOD  request -> response). TIME is Unix seconds or ISO 8601.\n");
  for (int i = 0; i < service.method_count(); ++i) {
    absl::StrAppend(&out, "\n");
    DescribeMethod(service.method(i), &out);
  }
  return out;
}

}  // namespace zarvel::cli
