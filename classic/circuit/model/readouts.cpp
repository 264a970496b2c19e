/*
 * Turns the solved currents and potentials of circuit components into what the player sees:
 * picture numbers, needle angles in degrees and reading texts, plus tests for burning out,
 * blowing, conducting and pulling in. Each function works from the record it is given, so the
 * circuit has to be solved before its answer means anything. The tests only report a change and
 * leave the record as it was; turning the multimeter's selector is the one call here that writes
 * to it.
 */
#include "classic/circuit/model/readouts.h"

#include <cmath>

#include "classic/circuit/model/solver.h"
#include "platform/text/number.h"

namespace volt {

bool BulbBurnsOut(const PART_REC& bulb) { return std::fabs(bulb.current) > bulb.value[2]; }

int BulbPicture(const PART_REC& bulb) {
  if (bulb.open == 1) return 11;
  const double rated = bulb.value[3];
  // A bulb without a rated power has no brightness to compare with.
  if (!(rated > 0) || !std::isfinite(rated)) return 1;
  // With value[4] at 5, a rated power of 2 and a power of 1.5, the level is 3.75, cut to 3. High
  // levels stop at 10, since 11 stands for the open bulb.
  const double power = std::fabs((bulb.potential_b - bulb.potential_a) * bulb.current);
  const int level = text::TruncToInt(bulb.value[4] * power / rated);
  if (level == 0 || level == 1) return 1;
  if (level >= 2 && level <= 10) return level;
  return 10;
}

bool LampLit(const PART_REC& lamp) { return std::fabs(lamp.current) >= lamp.value[3]; }

bool FuseBlows(const PART_REC& fuse) { return fuse.open == 0 && std::fabs(fuse.current) > fuse.value[2]; }

// Checking the open flag as well means a change is reported only when the state disagrees with the
// current. Zero current counts as conducting.
DiodeChange DiodeChangeOf(const PART_REC& diode) {
  if (diode.current < 0 && diode.open == 0) return DiodeChange::kBlocks;
  if (diode.current >= 0 && diode.open == 1) return DiodeChange::kConducts;
  return DiodeChange::kNone;
}

bool RelayPullsIn(const RELAY_REC& relay) { return std::fabs(relay.solution[4]) >= relay.pull_in_current; }

std::string GeneralNumber(double v) { return text::FloatToStr(v); }

std::string SignificantNumber(double v, int digits) { return text::CFormat("%.*g", digits, v); }

std::string ResistanceBoxText(double r) {
  // Adding 0.005 before cutting after two decimals rounds instead of truncating: 12.346 becomes
  // 12.351, shown as 12.35.
  std::string s = GeneralNumber(r + 0.005);
  const size_t point = s.find(text::DecimalSeparator());
  if (point != std::string::npos && point + 3 < s.size()) s.resize(point + 3);
  return s;
}

double RatedVoltage(const PART_REC& bulb) { return std::sqrt(bulb.value[5] * bulb.value[3]); }

std::string RatedVoltageText(const PART_REC& bulb) { return SignificantNumber(RatedVoltage(bulb), 4); }

double NeedleStops(double degrees) {
  // A value that is no number rests the needle against its upper stop.
  if (std::isnan(degrees)) return 150;
  if (degrees > 150) degrees = 150;
  if (degrees < 30) degrees = 30;
  return degrees;
}

double VoltmeterValue(const PART_REC& meter) { return meter.potential_b - meter.potential_a; }

double AmmeterValue(const PART_REC& meter) { return -meter.current; }

std::string DigitalReading(double v) {
  if (std::fabs(v) < 0.0001) return "0.00";
  // The negated comparison also catches a NaN, which fails every ordering.
  if (!(std::fabs(v) <= 1e10)) return "max err";
  return SignificantNumber(v, 4);
}

double OhmmeterOhms(const PART_REC& meter) {
  const double i = meter.current;
  // A negative, tiny or NaN current gives 1e10, which OhmmeterReading shows as "max".
  if (!(i >= 1e-10)) return 1e10;
  // Equals 1/|i| - 10: a current of 0.05 reads 10 ohms, and 0.1 reads zero.
  return (1 - 10 * std::fabs(i)) / std::fabs(i);
}

std::string OhmmeterReading(const PART_REC& meter) {
  const double r = std::fabs(OhmmeterOhms(meter));
  if (r < 1e-5) return "0.00";
  if (!(r < 1e10)) return "max";
  return SignificantNumber(r, 3);
}

double DualMeterValue(const DUAL_METER_REC& m, bool ammeter) {
  const auto& s = m.solution;
  if (!ammeter) return s[1] - s[0];
  // A first range without resistance carries no voltage to read a current from.
  if (m.resistance_low == 0) return 0;
  return (s[3] - s[0]) / m.resistance_low;
}

double DualMeterAngle(const DUAL_METER_REC& m, bool ammeter) {
  // Zero rests at 143.664 degrees and a value of 3 at 36.336.
  return NeedleStops(143.664 - DualMeterValue(m, ammeter) / 3 * 107.328);
}

int MilliammeterScale(const PART_REC& meter) {
  const int s = text::TruncToInt(meter.value[3] + 0.5);
  return s >= 1 && s <= 3 ? s : 0;
}

std::optional<double> MilliammeterAngle(const PART_REC& meter) {
  const double i = meter.current;
  switch (MilliammeterScale(meter)) {
    case 1:
      return NeedleStops(144.744 - (-i) * 3333.3333 * 107.328);
    case 2:
      return NeedleStops(144.744 - (-i * meter.value[0]) * 33.333333 * 107.328);
    case 3:
      return NeedleStops(150 - i * 22.523 * 116);
    default:
      return std::nullopt;
  }
}

double GalvanometerAngle(const PART_REC& meter) {
  const double d = -meter.current * meter.value[3];
  // The constants put zero at 90 degrees, mid-scale, so the needle swings both ways.
  return NeedleStops(143.664 - (d / 6) * 10000 * 110.328 - 53.664);
}

double MultimeterDeflection(const PART_REC& meter) {
  const double i = meter.current, u = meter.potential_a - meter.potential_b;
  switch (MultimeterPosition(meter.value[3])) {
    case 0:
      return i * 148 * 90;
    case 1:
      return i * 14.8 * 90;
    case 2:
      return 10 * i * 90;
    case 3:
      return u * 0.1 * 90;
    case 4:
      return u * 0.02 * 90;
    case 5:
      return u * 0.004 * 90;
    case 7:
      return i * 1480 * 90;
    default:
      return 0;
  }
}

double MultimeterNeedleAngle(const PART_REC& meter) {
  // Rest is 135 degrees and a full deflection of 90 reaches 45; at position 3 that takes 10 volts.
  double a = 135 - MultimeterDeflection(meter);
  if (std::isnan(a)) return 135;
  if (a > 140) a = 140;
  if (a < 40) a = 40;
  return a;
}

bool InMultimeterSelector(const PART_REC& m, int x, int y) {
  return m.x - 48 < x && x < m.x + 24 && m.y + 49 < y && y < m.y + 121;
}

void TurnMultimeterSelector(PART_REC& meter, int direction) {
  double& position = meter.value[3];
  position += direction > 0 ? 1 : -1;
  // Positions run from 0 to 7 and wrap both ways; the half-step limits suit a position stored as a
  // double.
  if (position > 7.5) position = 0;
  if (position < -0.5) position = 7;
}

}  // namespace volt
