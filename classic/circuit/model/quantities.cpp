/*
 * Turns an object's solved potentials, currents or node results into the one number a bound
 * variable reads, under a sign rule that depends on the kind; nothing in the record is changed.
 */
#include "classic/circuit/model/quantities.h"

#include <cmath>

namespace volt {

std::optional<double> ComponentQuantity(const PART_REC& p, std::string_view word) {
  const double i = p.current;
  switch (p.kind) {
    case kResistor:
    case kResistanceWire:
    case kResistanceBox:
    case kBulb:
    case kSignalLamp:
    case kBell: {
      const double u = p.potential_a - p.potential_b;
      if (word == kWordVoltage) return u;
      if (word == kWordCurrent) return i;
      // Taken from magnitudes, so it is not negative whichever way current runs: u = -3, i = 0.5
      // gives 1.5.
      return std::fabs(u) * std::fabs(i);
    }
    case kPowerSupply:
    case kDryCell:
    case kAccumulator:
    case kDryCellPack:
    case kAccumulatorPack:
    case kBattery9V:
    case kOhmmeter: {
      const double u = p.potential_b - p.potential_a;
      if (word == kWordVoltage) return u;
      if (word == kWordCurrent) return i;
      // Keeps its sign, unlike the resistive kinds: u = 6, i = -0.5 gives -3.
      return u * i;
    }
    case kGalvanometer:
    case kMilliammeter: {
      const double u = p.potential_b - p.potential_a;
      if (word == kWordVoltage) return u;
      if (word == kWordCurrent) return -i;
      // Stays the product of the two readings above, the current being negated.
      return -(u * i);
    }
    // From here the word is ignored: a voltmeter always gives its voltage, an ammeter its negated
    // current.
    case kVoltmeter:
      return p.potential_b - p.potential_a;
    case kAmmeter:
      return -i;
    default:
      return std::nullopt;
  }
}

double DualMeterQuantity(const DUAL_METER_REC& m, std::string_view word) {
  const auto& s = m.solution;
  // With current through the second-range resistor both resistors measure.
  const bool both = std::fabs(s[2] - s[3]) >= 1e-10;
  const double u = both ? s[3] - s[0] : s[1] - s[0];
  // Must cover the same resistors as u: parts 1 and 4 with u = 10 make 5, hence a current of 2.
  const double r = both ? m.resistance_low + m.resistance_high : m.resistance_low;
  if (word == kWordVoltage) return u;
  if (word == kWordCurrent) return u / r;
  return u * u / r;
}

double RheostatQuantity(const RHEOSTAT_REC& r, std::string_view word) {
  const auto& s = r.solution;
  const double ul = s[4] - s[0], ur = s[7] - s[3];
  const double rl = r.resistance_parts[2], rr = r.resistance_parts[3];
  if (word == "左电压") return ul;
  if (word == "左电流") return rl >= 1e-10 ? ul / rl : 0;
  if (word == "左电阻") return rl;
  if (word == "右电压") return ur;
  if (word == "右电流") return rr >= 1e-10 ? ur / rr : 0;
  if (word == "右电阻") return rr;
  const bool left = rl >= 1e-10, right = rr >= 1e-10;
  if (!left && !right) return 0;
  if (left && right) return ul * ul / rl + ur * ur / rr;
  // One part is near zero, so summing avoids dividing by it alone: 6 across 3, 0 across 0 gives 36
  // / 3 = 12.
  return (ul + ur) * (ul + ur) / (rl + rr);
}

}  // namespace volt
