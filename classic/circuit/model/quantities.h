#pragma once
// What a variable bound to an object reads: the object's solved results
// turned into a voltage, a current or a power by the object's kind and the
// binding's quantity word ("电压", "电流", any other word a power).
#include <optional>
#include <string_view>

#include "classic/circuit/model/scene.h"

namespace volt {

inline constexpr std::string_view kWordVoltage = "电压";
inline constexpr std::string_view kWordCurrent = "电流";
// Any other word selects the power row; the tools use this one.
inline constexpr std::string_view kWordPower = "功率";

// Nothing for kinds that give no value (switch, fuse, multimeter, diode,
// lead-out line, gauges, the electromagnetic devices).
std::optional<double> ComponentQuantity(const PART_REC& part, std::string_view word);
// Both dual-range tables.
double DualMeterQuantity(const DUAL_METER_REC& meter, std::string_view word);

// The rheostat's words: "左电压", "左电流", "左电阻", "右电压", "右电流",
// "右电阻"; any other word is the power of the two coil parts. A current or
// power that would divide by a part of (almost) no resistance reads "0",
// which these give as 0.
double RheostatQuantity(const RHEOSTAT_REC& rheostat, std::string_view word);

}  // namespace volt
