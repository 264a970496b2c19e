#pragma once
// What the drawing pass decides and shows, as plain functions of the solved
// records: the thresholds that change a component's state (bulb, fuse,
// diode, relay, lamp), the captions' number forms, the digital read-outs
// and the needle angles of the meters. The drawing code calls these, and so
// do the tests, without drawing anything.
#include <cstdint>
#include <optional>
#include <string>

#include "classic/circuit/model/scene.h"

namespace volt {

// ---- thresholds ------------------------------------------------------------------
// A bulb burns out strictly above its maximum current value[2].
bool BulbBurnsOut(const PART_REC& bulb);
// Which of the eleven bulb pictures shows: 1 dark, 2..10 brighter and
// brighter, 11 burnt out. The level is the power taken as a fraction of the
// rated power value[3], times the level value[4] shown at rated power.
int BulbPicture(const PART_REC& bulb);
// A signal lamp is lit, a bell rings, from its threshold value[3] on.
bool LampLit(const PART_REC& lamp);
// An intact fuse blows strictly above its blowing current value[2].
bool FuseBlows(const PART_REC& fuse);
enum class DiodeChange { kNone, kBlocks, kConducts };
// A conducting diode blocks once its current is negative; a blocking one
// conducts again once it is not.
DiodeChange DiodeChangeOf(const PART_REC& diode);
// The armature is in while the coil current reaches the pull-in current;
// the same threshold pulls in and releases.
bool RelayPullsIn(const RELAY_REC& relay);

// ---- number forms of the captions ---------------------------------------------------
// The general form (up to 15 significant digits).
std::string GeneralNumber(double v);
// The C library's %g with the given significant digits: fixed notation
// unless the exponent is below -4 or at least `digits`, trailing zeros dropped.
std::string SignificantNumber(double v, int digits);
// The resistance box's two decimals: the general form of r + 0.005 cut two
// characters after its decimal point; a text without one is used whole.
std::string ResistanceBoxText(double r);
// The bulb's rated voltage sqrt(R0 P) from its rated resistance value[5] and
// rated power value[3], with 4 significant digits.
double RatedVoltage(const PART_REC& bulb);
std::string RatedVoltageText(const PART_REC& bulb);

// ---- meters --------------------------------------------------------------------------
// Needles rest against stops at 30 and 150 degrees.
double NeedleStops(double degrees);
// The digital read-out of the voltmeter (potential_b - potential_a) and the
// ammeter (-current): "0.00" near zero, "max err" beyond 1e10, else 4
// significant digits.
double VoltmeterValue(const PART_REC& meter);
double AmmeterValue(const PART_REC& meter);
std::string DigitalReading(double v);
// The ohmmeter's read-out: 1/I - 10 ohms (1 V behind 10 ohms), "max" when
// no current flows forward, "0.00" near zero, else 3 significant digits.
double OhmmeterOhms(const PART_REC& meter);
std::string OhmmeterReading(const PART_REC& meter);
// The dual-range meters' needle: 0 at 143.664 degrees, 3 units at 36.336,
// after the stops. The voltmeter reads the first-range resistor's voltage,
// the ammeter the current through its first range.
double DualMeterValue(const DUAL_METER_REC& meter, bool ammeter);
double DualMeterAngle(const DUAL_METER_REC& meter, bool ammeter);
// The milliammeter's scale: 1 microamperes, 2 millivolts, 3 ohms, 0 none.
int MilliammeterScale(const PART_REC& meter);
// Its needle on that scale after the stops; nothing without a scale.
std::optional<double> MilliammeterAngle(const PART_REC& meter);
// The centre-zero galvanometer: upright at no current, 183880 x S degrees
// per ampere, after the stops.
double GalvanometerAngle(const PART_REC& meter);
// The multimeter's deflection D (full scale 90 degrees) on its selector's
// range, and its needle 135 - D limited to 40..140.
double MultimeterDeflection(const PART_REC& meter);
double MultimeterNeedleAngle(const PART_REC& meter);
// The selector knob: a point inside it, and one position forward (+1) or
// back (-1), wrapping between 7 and 0.
bool InMultimeterSelector(const PART_REC& meter, int x, int y);
void TurnMultimeterSelector(PART_REC& meter, int direction);

}  // namespace volt
