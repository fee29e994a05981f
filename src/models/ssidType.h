// The SSID category of a session or a registration. Its numbers are those of the wire enum
// SSIDType and of the ssidtype column that radacct and radstat both carry.
#pragma once

#include <cstdint>

namespace models {

using SsidType = int32_t;

inline constexpr SsidType kHotspot = 0;
inline constexpr SsidType kEnterprise = 1;
inline constexpr SsidType kEquipment = 2;

}  // namespace models
