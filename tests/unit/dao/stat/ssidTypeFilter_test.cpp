/*
 * Checks that getSsidTypeFilter gives the right bare condition, with no leading "and", for the
 * three known SSID types and for numbers outside them, with and without the flag that adds the
 * registration categories.
 */
#include "dao/stat/ssidTypeFilter.h"

#include <string>

#include "gtest/gtest.h"

namespace dao {
namespace {

TEST(GetSsidTypeFilter, Table) {
  const std::string hotspot = "ssidtype=0";
  const std::string created =
      "ssidtype=0 and (category='hotspot' or category='bras' or category='pms')";
  struct Case {
    models::SsidType type;
    bool noVoucher;
    std::string want;
  };
  const Case cases[] = {
      {models::kHotspot, false, hotspot},
      {models::kHotspot, true, created},
      {models::kEnterprise, false, "ssidtype=1"},
      {models::kEnterprise, true, "ssidtype=1"},  // the flag is for hotspot only
      {models::kEquipment, false, "ssidtype=2"},
      {models::kEquipment, true, "ssidtype=2"},
      {5, true, created},  // anything else counts as hotspot
      {5, false, hotspot},
      {-1, true, created},
      {3, false, hotspot},
  };
  for (const Case& c : cases) {
    // The message names the type and flag because several rows expect the same text.
    EXPECT_EQ(getSsidTypeFilter(c.type, c.noVoucher).text(), c.want) << c.type << " " << c.noVoucher;
  }
}

}  // namespace
}  // namespace dao
