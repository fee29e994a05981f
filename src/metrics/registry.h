// The service's metrics and their text: families of counters, gauges and histograms, each
// series named by its label values.
//
// Families are added at start-up, before serving; from then on With() and Render() may be
// called from every thread at once. A series, once made, lives as long as its family, so
// callers may keep the reference With() returns.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "absl/base/thread_annotations.h"
#include "metrics/histogram.h"
#include "metrics/textFormat.h"

namespace metrics {

class Counter {
 public:
  static constexpr char kType[] = "counter";
  void Add(uint64_t n = 1) { value_.fetch_add(n, std::memory_order_relaxed); }
  uint64_t Value() const { return value_.load(std::memory_order_relaxed); }
  void Render(std::string& out, std::string_view name, const LabelPairs& labels) const {
    AppendSample(out, name, labels, static_cast<double>(Value()));
  }

 private:
  std::atomic<uint64_t> value_{0};
};

class Gauge {
 public:
  static constexpr char kType[] = "gauge";
  void Add(double d) { value_.fetch_add(d, std::memory_order_relaxed); }
  void Set(double v) { value_.store(v, std::memory_order_relaxed); }
  double Value() const { return value_.load(std::memory_order_relaxed); }
  void Render(std::string& out, std::string_view name, const LabelPairs& labels) const {
    AppendSample(out, name, labels, Value());
  }

 private:
  std::atomic<double> value_{0};
};

// A gauge read from elsewhere when the metrics are rendered (the connections a pool holds).
class GaugeFunction {
 public:
  static constexpr char kType[] = "gauge";
  // Set at start-up, before the first Render.
  void SetSource(std::function<double()> source) { source_ = std::move(source); }
  void Render(std::string& out, std::string_view name, const LabelPairs& labels) const {
    AppendSample(out, name, labels, source_ ? source_() : 0);
  }

 private:
  std::function<double()> source_;
};

class Family {
 public:
  virtual ~Family() = default;
  virtual void Render(std::string& out) const = 0;
};

// The series of one metric name, one per combination of label values, written in the order of
// their label values.
template <class Metric>
class MetricFamily final : public Family {
 public:
  using Make = std::function<std::unique_ptr<Metric>()>;

  MetricFamily(std::string name, std::string help, std::vector<std::string> labelNames, Make make)
      : name_(std::move(name)), help_(std::move(help)), labelNames_(std::move(labelNames)), make_(std::move(make)) {}

  // The series with these label values, one per label name, made on first use.
  Metric& With(const std::vector<std::string>& labelValues) {
    std::lock_guard lock(mu_);
    std::unique_ptr<Metric>& series = series_[labelValues];
    if (!series) series = make_();
    return *series;
  }

  void Render(std::string& out) const override {
    AppendFamilyHeader(out, name_, help_, Metric::kType);
    std::lock_guard lock(mu_);
    for (const auto& [values, series] : series_) {
      LabelPairs labels;
      for (size_t i = 0; i < labelNames_.size() && i < values.size(); ++i) {
        labels.emplace_back(labelNames_[i], values[i]);
      }
      series->Render(out, name_, labels);
    }
  }

 private:
  const std::string name_;
  const std::string help_;
  const std::vector<std::string> labelNames_;
  const Make make_;
  mutable std::mutex mu_;
  std::map<std::vector<std::string>, std::unique_ptr<Metric>> series_ ABSL_GUARDED_BY(mu_);
};

class Registry {
 public:
  MetricFamily<Counter>& AddCounter(std::string name, std::string help, std::vector<std::string> labelNames);
  MetricFamily<Gauge>& AddGauge(std::string name, std::string help, std::vector<std::string> labelNames);
  MetricFamily<GaugeFunction>& AddGaugeFunction(std::string name, std::string help,
                                                std::vector<std::string> labelNames);
  MetricFamily<Histogram>& AddHistogram(std::string name, std::string help, std::vector<std::string> labelNames,
                                        std::vector<double> upperBounds);

  // Every family in the order it was added, in the text format.
  std::string Render() const;

 private:
  template <class Metric>
  MetricFamily<Metric>& Add(std::string name, std::string help, std::vector<std::string> labelNames,
                            typename MetricFamily<Metric>::Make make);

  std::vector<std::unique_ptr<Family>> families_;
};

}  // namespace metrics
