#include "circuit/engine/device_values.h"

#include <cmath>
#include <cstdlib>

#include "circuit/engine/circuit_impl.h"
#include "platform/text/number.h"

namespace circuit {

double WireResistance(double resistivity, double length, double area) {
  if (!(area > 0)) return OpenResistance;
  return resistivity * length / area;
}

std::string SingleText(double v) {
  const auto single = static_cast<float>(v);
  // Beyond the single-precision range: as it is.
  if (!std::isfinite(v) || !std::isfinite(single)) return text::FloatToStr(v);
  // The value rounded to the fewest digits that keep the single, then shown
  // as every value is (so 20 stays 20 rather than 2E1).
  for (int digits = 1; digits < 9; ++digits) {
    const double rounded = std::strtod(text::CFormat("%.*e", digits - 1, v).c_str(), nullptr);
    if (static_cast<float>(rounded) == single) return text::FloatToStr(rounded);
  }
  return text::FloatToStr(std::strtod(text::CFormat("%.8e", v).c_str(), nullptr));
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
