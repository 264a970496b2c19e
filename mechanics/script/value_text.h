#pragma once
// The text forms of numbers that variables, measurements and note references
// use. Every variable value is held as text; these are the forms it is
// written in and shown in.
#include <string>
#include <string_view>

namespace mech {

// The general form with p significant digits, p brought into 2..18 (a request
// of 1 gives two digits), with the decimal separator of the setting: "1E20",
// "1.5E-5", "0.0001", "123.45".
std::string GeneralForm(double v, int p);
// The standard value text: the general form with 15 significant digits. What
// the refresh, the measurements and every assignment store.
std::string StandardValueText(double v);
// TForm1::format_fixed: exactly |digits| decimals (0..9; 10 for any larger
// magnitude), always with a point whatever the separator setting.
std::string format_fixed(double v, int digits);
// A value text as the display-digits setting shows it: n > 0 the general
// form with n significant digits, n < 0 the fixed form with -n decimals, 0 the
// text as stored. A text that is no number is shown as stored (false).
bool DisplayValue(std::string_view value_text, int digits, std::string& out);

}  // namespace mech
