#include "circuit/engine/device_values.h"

#include <cmath>

#include "circuit/engine/circuit_impl.h"

namespace circuit {

double WireResistance(double resistivity, double length, double area) {
  if (!(area > 0)) return OpenResistance;
  return resistivity * length / area;
}

double PackCellCount(double emf, double cell_voltage) {
  const double n = emf / cell_voltage;
  return std::isfinite(n) ? n : 0.0;
}

double PerCellResistance(double internal_resistance, double emf, double cell_voltage) {
  const double n = PackCellCount(emf, cell_voltage);
  return n != 0 ? internal_resistance / n : internal_resistance;
}

std::optional<double> GalvanometerScaleFromSensitivity(double sensitivity) {
  if (!(sensitivity > 0) || !std::isfinite(sensitivity)) return std::nullopt;
  if (std::trunc(sensitivity) != 0) return 1.0;
  return 1.0 / sensitivity;
}

}  // namespace circuit
