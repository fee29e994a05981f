/*
 * Constant tables of named parameters, one for each method that has them, and the lookup that
 * picks a table by method name. Their order is the order in which --list and the error for an
 * unknown name show them.
 */
#include "cli/namedParameters.h"

namespace zarvel::cli {
namespace {

// Entries shared by several tables are defined once, so their wording stays the same in each.
constexpr NamedParameter kClientType{"client_type", "SSID category: hotspot, enterprise or equipment"};
constexpr NamedParameter kNasIp{"filter_nas_ip", "NAS address pattern (LIKE)"};
constexpr NamedParameter kTrafficType{"traffic_type", "\"in\" for input octets, else output"};
constexpr NamedParameter kReturnPeriod{"return_period_s", "return period, seconds"};

// Only "from" and "to" are marked as times. "step" is a width in seconds, so its text is passed on
// unconverted.
constexpr NamedParameter kTimeStatistic[] = {
    {"from", "range start (with \"to\"); default the last 30 days", true},
    {"to", "range end (with \"from\")", true},
    {"step", "bucket width, seconds; default from the range"},
    kNasIp,
    {"filter_ap_domain", "access-point domain"},
    kClientType,
    kTrafficType,
    kReturnPeriod,
    {"filter_user", "user name pattern"},
    {"filter_ssid", "SSID and its domain: ssid@domain"},
    {"role_domains", "domains the caller may see, separated by blanks"},
};

constexpr NamedParameter kCountValue[] = {kClientType, kNasIp, kReturnPeriod, kTrafficType};

constexpr NamedParameter kDiagram[] = {
    kClientType,
    {"COUNT", "keep the top N items and sum the rest into \"other_count\""},
    kNasIp,
    kTrafficType,
    kReturnPeriod,
};

}  // namespace

// The comparison is exact, so pass the schema's spelling. The spans refer to static arrays and
// stay valid for the whole run.
std::span<const NamedParameter> NamedParameters(std::string_view method) {
  if (method == "RetrieveTimeStatistic") return kTimeStatistic;
  if (method == "GetRadiusCountValue") return kCountValue;
  if (method == "GetRadiusKeyValueDiagram") return kDiagram;
  return {};
}

}  // namespace zarvel::cli
