// The Prometheus text exposition format (version 0.0.4), written by hand: no client library is
// packaged for Debian, and the service needs no more than counters, gauges and histograms.
// Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace metrics {

// The label names and values of one series, in the order they are written.
using LabelPairs = std::vector<std::pair<std::string, std::string>>;

inline constexpr char kTextContentType[] = "text/plain; version=0.0.4; charset=utf-8";

// The "# HELP" and "# TYPE" lines that open a family; `type` is counter, gauge or histogram.
void AppendFamilyHeader(std::string& out, std::string_view name, std::string_view help, std::string_view type);

// One sample line: name{label="value",...} value. Label values may hold any text.
void AppendSample(std::string& out, std::string_view name, const LabelPairs& labels, double value);

// A sample value as the format writes it: whole numbers without a fraction or exponent, other
// numbers in their shortest exact form, and +Inf, -Inf and NaN by those names.
std::string FormatSampleValue(double value);

}  // namespace metrics
