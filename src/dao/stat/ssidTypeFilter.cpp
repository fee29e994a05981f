/*
 * Maps an SSID type to one fixed condition; enterprise and equipment return inside the switch, so
 * `radstatNoVoucher` is looked at only after it.
 */
#include "dao/stat/ssidTypeFilter.h"

namespace dao {

Sql getSsidTypeFilter(models::SsidType ssidType, bool radstatNoVoucher) {
  switch (ssidType) {
    case models::kEnterprise:
      return Sql("ssidtype=1");
    case models::kEquipment:
      return Sql("ssidtype=2");
    default:
      break;
  }
  if (radstatNoVoucher) {
    return Sql("ssidtype=0 and (category='hotspot' or category='bras' or category='pms')");
  }
  return Sql("ssidtype=0");
}

}  // namespace dao
