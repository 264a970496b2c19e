/*
 * Writes doubles as text and turns stored value texts into their displayed form, the sign of the
 * digits setting choosing between GeneralForm and format_fixed.
 */
#include "mechanics/script/value_text.h"

#include <cstdlib>

#include "platform/text/number.h"

namespace mech {

std::string GeneralForm(double v, int p) {
  if (p < 2) p = 2;
  if (p > 18) p = 18;
  return text::FormatGeneral(v, p);
}

std::string StandardValueText(double v) { return text::FormatGeneral(v, 15); }

std::string format_fixed(double v, int digits) {
  // Widened before the magnitude is taken, because that of the smallest int does not fit an int.
  const long long magnitude = std::llabs(static_cast<long long>(digits));
  const int d = magnitude > 9 ? 10 : static_cast<int>(magnitude);
  return text::CFormat("%.*f", d, v);
}

bool DisplayValue(std::string_view value_text, int digits, std::string& out) {
  if (digits == 0) {
    out.assign(value_text);
    return true;
  }
  double v = 0;
  if (!text::TryStrToFloat(value_text, v)) {
    out.assign(value_text);
    return false;
  }
  out = digits > 0 ? GeneralForm(v, digits) : format_fixed(v, digits);
  return true;
}

}  // namespace mech
