/*
 * Turns user and access-point numbers into names by integer arithmetic, so a number gives the same
 * name on every call, while the draws take their randomness from the caller's generator.
 * Access-point names nest: the region ends the city, the city ends the site, and the site ends the
 * floor domain, so changing one part changes every longer name built on it. User domains use the
 * same region table and city formula.
 */
#include "dataSet.h"

#include <array>
#include <cmath>

namespace load {
namespace {

constexpr std::array<const char*, 5> kRegions = {"north", "south", "east", "west", "central"};
constexpr std::array<const char*, 4> kHotspotSsids = {"Guest-WiFi", "Free-WiFi", "Cafe-Free", "Hotel-Guest"};
constexpr std::array<const char*, 3> kEnterpriseSsids = {"Corp", "Staff", "Eduroam"};
constexpr std::array<const char*, 3> kEquipmentSsids = {"Sensors", "Cameras", "POS"};

}  // namespace

// Gives 0 to below - 1; `below` must be positive, since zero would divide by zero.
int Uniform(Rng& rng, int below) { return static_cast<int>(rng() % static_cast<uint64_t>(below)); }

bool Chance(Rng& rng, int percent) { return Uniform(rng, 100) < percent; }

int DataSet::User(Rng& rng) const {
  // The generator squares a uniform number in [0, 1) to pick the user of a row.
  const double u = std::uniform_real_distribution<double>(0, 1)(rng);
  // Squaring crowds the draws towards low numbers: u = 0.5 gives user 50000, so half the draws
  // land in the first quarter of the users.
  return static_cast<int>(std::floor(kUsers * u * u));
}

std::string DataSet::UserName(int user) { return "user" + std::to_string(user); }

std::string DataSet::UserDomain(int user) {
  return "city" + std::to_string(user / 5 % 4) + "." + kRegions[user % 5] + ".wifi.net";
}

int DataSet::AccessPoint(Rng& rng) const { return Uniform(rng, kAccessPoints); }

std::string DataSet::ApRegion(int ap) { return std::string(kRegions[ap % 5]) + ".wifi.net"; }

std::string DataSet::ApCity(int ap) { return "city" + std::to_string(ap / 5 % 4) + "." + ApRegion(ap); }

std::string DataSet::ApSite(int ap) { return "site" + std::to_string(ap / 20 % 5) + "." + ApCity(ap); }

std::string DataSet::ApDomain(int ap) {
  // The order matters for multiples of both: 77 stops here at city level. Access point 123 passes
  // both tests and becomes floor1.site1.city0.west.wifi.net.
  if (ap % 11 == 0) return ApCity(ap);
  if (ap % 7 == 0) return ApSite(ap);
  return "floor" + std::to_string(ap / 100 % 4) + "." + ApSite(ap);
}

std::string DataSet::Nas(int ap) {
  // The third number packs city (0 to 3) and site (0 to 4) into 0 to 19, so the floors of a site
  // share one address: 123 gives 10.3.1.1.
  return "10." + std::to_string(ap % 5) + "." + std::to_string(ap / 5 % 4 * 5 + ap / 20 % 5) + ".1";
}

std::string DataSet::DashboardDomain(Rng& rng) const {
  const int ap = AccessPoint(rng);
  const int level = Uniform(rng, 10);
  // Two draws are used even for the empty domain, so every outcome advances the generator equally.
  if (level < 2) return "";
  if (level < 6) return "." + ApRegion(ap);
  if (level < 9) return "." + ApCity(ap);
  return "." + ApSite(ap);
}

int DataSet::SsidType(Rng& rng) {
  const int p = Uniform(rng, 100);
  return p < 55 ? 0 : p < 88 ? 1 : 2;
}

std::string DataSet::Ssid(int ssidType, Rng& rng) {
  switch (ssidType) {
    case 1: return kEnterpriseSsids[Uniform(rng, kEnterpriseSsids.size())];
    case 2: return kEquipmentSsids[Uniform(rng, kEquipmentSsids.size())];
    default: return kHotspotSsids[Uniform(rng, kHotspotSsids.size())];
  }
}

std::string DataSet::ClientType(int ssidType) {
  switch (ssidType) {
    case 1: return "enterprise";
    case 2: return "equipment";
    default: return "hotspot";
  }
}

TimeRange DataSet::DashboardRange(Rng& rng) const {
  const int p = Uniform(rng, 10);
  const int64_t days = p < 5 ? 1 : p < 8 ? 7 : 30;
  return {end_ - days * 86400, end_};
}

}  // namespace load
