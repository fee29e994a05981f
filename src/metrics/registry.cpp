/*
 * Owns the metric families and renders them one after another into a single text. The typed Add
 * methods differ only in the factory they pass to the shared template, which a family calls
 * whenever it meets new label values. The family list has no lock of its own, so additions must be
 * over before other threads render.
 */
#include "metrics/registry.h"

namespace metrics {

template <class Metric>
MetricFamily<Metric>& Registry::Add(std::string name, std::string help, std::vector<std::string> labelNames,
                                    typename MetricFamily<Metric>::Make make) {
  auto family = std::make_unique<MetricFamily<Metric>>(std::move(name), std::move(help), std::move(labelNames),
                                                       std::move(make));
  // Taken before the move, which leaves `family` null. The object stays at its heap address when
  // the vector grows, so references returned earlier remain valid.
  MetricFamily<Metric>& added = *family;
  families_.push_back(std::move(family));
  return added;
}

MetricFamily<Counter>& Registry::AddCounter(std::string name, std::string help,
                                            std::vector<std::string> labelNames) {
  return Add<Counter>(std::move(name), std::move(help), std::move(labelNames),
                      [] { return std::make_unique<Counter>(); });
}

MetricFamily<Gauge>& Registry::AddGauge(std::string name, std::string help, std::vector<std::string> labelNames) {
  return Add<Gauge>(std::move(name), std::move(help), std::move(labelNames), [] { return std::make_unique<Gauge>(); });
}

MetricFamily<GaugeFunction>& Registry::AddGaugeFunction(std::string name, std::string help,
                                                        std::vector<std::string> labelNames) {
  return Add<GaugeFunction>(std::move(name), std::move(help), std::move(labelNames),
                            [] { return std::make_unique<GaugeFunction>(); });
}

MetricFamily<Histogram>& Registry::AddHistogram(std::string name, std::string help,
                                                std::vector<std::string> labelNames,
                                                std::vector<double> upperBounds) {
  // The factory keeps the bounds and copies them into each new histogram, so the series of one
  // family share the same buckets.
  return Add<Histogram>(std::move(name), std::move(help), std::move(labelNames),
                        [bounds = std::move(upperBounds)] { return std::make_unique<Histogram>(bounds); });
}

std::string Registry::Render() const {
  std::string out;
  // Each family locks only itself, so the text isn't one snapshot across families.
  for (const auto& family : families_) family->Render(out);
  return out;
}

}  // namespace metrics
