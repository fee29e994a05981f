/*
 * Publishes how many callers wait in a db::Admission queue and how long they waited. Watch ties
 * both figures to one admission: the gauge gets a function that asks for the current count, and
 * the histogram gets an observer that records each wait passed to it. Databases are told apart by
 * a label; heavy calls have none.
 */
#include "metrics/admissionMetrics.h"

namespace metrics {
namespace {

class Observer final : public db::AdmissionObserver {
 public:
  explicit Observer(Histogram& wait) : wait_(wait) {}
  void Waited(std::chrono::steady_clock::duration waited) override {
    // Converted to fractional seconds, the unit in the metric names: 250 ms is recorded as 0.25.
    wait_.Observe(std::chrono::duration<double>(waited).count());
  }

 private:
  // Not owned: the histogram must outlive this observer, which is handed to the admission.
  Histogram& wait_;
};

void Watch(GaugeFunction& waiting, Histogram& wait, const std::shared_ptr<db::Admission>& admission) {
  // The captured pointer keeps the admission alive while the gauge holds this function.
  waiting.SetSource([admission] { return static_cast<double>(admission->Waiting()); });
  admission->SetObserver(std::make_shared<Observer>(wait));
}

}  // namespace

AdmissionMetrics::AdmissionMetrics(Registry& registry)
    : dbWaiting_(registry.AddGaugeFunction("zarvel_db_queue_length",
                                           "Queries waiting for their turn (MaxConcurrentQueries).", {"database"})),
      dbWait_(registry.AddHistogram("zarvel_db_queue_wait_seconds",
                                    "Time a query waited for its turn, 0 when it did not wait; waits given up "
                                    "included.",
                                    {"database"}, CallDurationBounds())),
      heavyWaiting_(registry.AddGaugeFunction("zarvel_heavy_calls_queue_length",
                                              "Heavy calls waiting for their turn (MaxConcurrentHeavyCalls).", {})),
      heavyWait_(registry.AddHistogram("zarvel_heavy_calls_queue_wait_seconds",
                                       "Time a heavy call waited for its turn, 0 when it did not wait; waits given "
                                       "up included.",
                                       {}, CallDurationBounds())) {}

void AdmissionMetrics::WatchDatabase(const std::string& database, const std::shared_ptr<db::Admission>& queries) {
  Watch(dbWaiting_.With({database}), dbWait_.With({database}), queries);
}

void AdmissionMetrics::WatchHeavyCalls(const std::shared_ptr<db::Admission>& heavyCalls) {
  Watch(heavyWaiting_.With({}), heavyWait_.With({}), heavyCalls);
}

}  // namespace metrics
