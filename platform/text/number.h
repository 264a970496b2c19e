#pragma once
// Number to text and back as stored files and displays write it: a general
// format with a given number of significant digits, a fixed format, and
// strict parsing. The decimal separator is a setting ("." by default).
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

char DecimalSeparator();
void SetDecimalSeparator(char separator);

// General format with p = |digits| significant digits (1..18, clamped):
// fixed notation when the integer part needs no more than p digits and
// |v| >= 0.0001, otherwise "1.5E-5", "2E12", "-1.23E4". Trailing zeros and a
// bare separator are dropped; 0 gives "0"; infinities and NaN give "INF",
// "-INF" and "NAN".
std::string FormatGeneral(double v, int digits);
// The same with a given separator instead of the setting (for file formats
// that always store '.').
std::string FormatGeneral(double v, int digits, char separator);
// FormatGeneral(v, 15).
std::string FloatToStr(double v);
// Fixed notation with exactly `decimals` digits after the separator (0..18).
std::string FormatFixed(double v, int decimals);

// Strict: the whole text, apart from leading and trailing spaces, must be one
// decimal number: an optional sign, digits with at most one decimal separator
// (the current one only, as the programs read numbers) and at least one
// digit, then an optional exponent "E-5" with digits. Empty text, "1.2.3",
// "abc", "1e", "inf", "nan" and values beyond the double range are refused
// and out is left unchanged; values too small for a double become 0.
bool TryStrToFloat(std::string_view s, double& out);
// The same with a given separator instead of the setting.
bool TryStrToFloat(std::string_view s, double& out, char separator);
double StrToFloatDef(std::string_view s, double def);
// Whether the text is written as such a number, whatever its value (1e999
// is, "inf" and "1,5" with '.' are not): a value out of range is said as
// that, not as text that is no number.
bool WrittenAsNumber(std::string_view s, char separator);
// Optionally signed decimal integer within int's range, blanks around allowed
// as above; out is unchanged on failure.
bool TryStrToInt(std::string_view s, int& out);
int StrToIntDef(std::string_view s, int def);

// printf-style formatting ("%.6e", "%.3f", "%d") that always writes '.' as
// the C locale does, whatever locale a GUI toolkit has switched the process to.
std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Toward zero, saturating: NaN -> 0, beyond the int range -> INT_MAX / INT_MIN.
// Inline: the engine converts every object's screen position at each sub-step.
inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0) return INT_MAX;
  if (v <= -2147483649.0) return INT_MIN;
  return static_cast<int>(v);
}
// Nearest, halves away from zero, saturating as TruncToInt.
int RoundToInt(double v);
// A sum or difference of ints worked out in 64 bits, held at the end of the
// int range it passes: places a document stores may lie at either end, and
// one moved on from there stays there rather than wrapping.
inline int SaturateToInt(int64_t v) {
  return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v));
}
// An int moved by an offset, held at the end of the int range it passes:
// a place a document stores at either end, moved on, stays there. The
// offset may be any int64_t; the sum is never worked out past its range.
inline int SaturatingPlus(int v, int64_t offset) {
  int64_t sum = 0;
  if (__builtin_add_overflow(int64_t{v}, offset, &sum)) return offset < 0 ? INT_MIN : INT_MAX;
  return SaturateToInt(sum);
}

}  // namespace text
