// The SQL condition on the ssidtype column for one SSID category. Pure; safe from any thread.
#pragma once

#include "dao/utils/sql.h"
#include "models/ssidType.h"

namespace dao {

// "ssidtype=1" for enterprise, "ssidtype=2" for equipment, and "ssidtype=0" for hotspot and for
// every other value. With `radstatNoVoucher`, hotspot also requires a registration category of
// hotspot, bras or pms, which is how radstat tells created hotspot users from voucher ones; the
// flag means nothing for the other categories. No leading or trailing blank and no leading
// "and": callers join it with " and " themselves. The text holds no placeholder.
Sql getSsidTypeFilter(models::SsidType ssidType, bool radstatNoVoucher);

}  // namespace dao
