#pragma once
// Values the property dialogs derive from a device's parameters, with a
// defined answer where the plain formula would divide by zero (a value only
// a damaged or hand-made file can hold).
#include <optional>
#include <string>

namespace circuit {

// R = ρ·L/S of a resistance wire. A cross-section that is not above 0
// leaves no conductor: OpenResistance.
double WireResistance(double resistivity, double length, double area);

// A device's value as the board and the dialogs show it. Its settings are
// held in single precision, which vouches for about seven digits: shown
// with fifteen, 1.2 V set in a dialog reads 1.20000004768372. The value
// has the fewest significant digits (at most nine) that give back the same
// single-precision number, in the general format otherwise.
std::string SingleText(double v);

// A battery pack's cells (its source voltage over one cell's) and one
// cell's share of the pack's internal resistance. A pack of no cells (E = 0)
// counts as one cell, so its whole internal resistance is shown.
double PackCellCount(double emf, double cell_voltage);
double PerCellResistance(double internal_resistance, double emf, double cell_voltage);

// The galvanometer's scale factor from a typed sensitivity: 1 for a
// sensitivity of 1 or more, otherwise its inverse. A sensitivity that is
// not above 0 has no inverse and is refused (nothing).
std::optional<double> GalvanometerScaleFromSensitivity(double sensitivity);

}  // namespace circuit
