// The names and times of the benchmark data set (bench/dataset), so that requests ask for users,
// domains, SSIDs and NAS addresses that exist, with the same skew as the rows.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace load {

using Rng = std::mt19937_64;

struct TimeRange {
  int64_t start;
  int64_t end;
};

class DataSet {
 public:
  static constexpr int kUsers = 200000;
  static constexpr int kAccessPoints = 2000;

  // `end` is the instant the generated sessions run up to.
  explicit DataSet(int64_t end) : end_(end) {}

  int64_t end() const { return end_; }

  // A user drawn with the rows' skew: heavy users come up often.
  int User(Rng& rng) const;
  static std::string UserName(int user);
  static std::string UserDomain(int user);

  int AccessPoint(Rng& rng) const;
  static std::string ApDomain(int ap);    // the domain the access point sits in
  static std::string ApCity(int ap);      // its city, an ancestor of ApDomain or ApDomain itself
  static std::string ApRegion(int ap);    // its region
  static std::string ApSite(int ap);      // its site (a floor's parent)
  static std::string Nas(int ap);         // the NAS address serving it

  // An access-point domain for dashboards: everything, a region, a city or a site, with the
  // leading "." that asks for sub-domains too.
  std::string DashboardDomain(Rng& rng) const;

  static int SsidType(Rng& rng);                         // 0 hotspot, 1 enterprise, 2 equipment
  static std::string Ssid(int ssidType, Rng& rng);       // an SSID of that category
  static std::string ClientType(int ssidType);           // the request word for the category

  // The last day, week or month up to the end (one day most often).
  TimeRange DashboardRange(Rng& rng) const;

 private:
  int64_t end_;
};

// Uniform helpers over the generator.
int Uniform(Rng& rng, int below);
bool Chance(Rng& rng, int percent);

}  // namespace load
