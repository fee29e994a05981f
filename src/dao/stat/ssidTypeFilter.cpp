/*
 * Picks a fixed SQL condition by SSID type; the parentheses around the or-chain keep its meaning
 * when callers join further conditions.
 */
#include "dao/stat/ssidTypeFilter.h"

namespace dao {

std::string getSsidTypeFilter(models::SsidType ssidType, bool radstatNoVoucher) {
  switch (ssidType) {
    case models::kEnterprise:
      return "ssidtype=1";
    case models::kEquipment:
      return "ssidtype=2";
    default:
      break;
  }
  if (radstatNoVoucher) {
    return "ssidtype=0 and (category='hotspot' or category='bras' or category='pms')";
  }
  return "ssidtype=0";
}

}  // namespace dao
