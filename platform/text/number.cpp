#include "platform/text/number.h"

#include <locale.h>

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace text {
namespace {

char decimal_separator = '.';

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c_locale;
}

}  // namespace

char DecimalSeparator() { return decimal_separator; }
void SetDecimalSeparator(char separator) { decimal_separator = separator; }

std::string FormatGeneral(double v, int digits) { return FormatGeneral(v, digits, decimal_separator); }

std::string FormatGeneral(double v, int digits, char separator) {
  if (!std::isfinite(v)) return NonFinite(v);
  if (v == 0) return "0";
  // Numbers are never shown with more than 18 digits, as stored files hold
  // them; clamping also keeps -INT_MIN from overflowing.
  int p = digits < 0 ? (digits < -18 ? 18 : -digits) : digits;
  if (p < 1) p = 1;
  if (p > 18) p = 18;

  // The value goes to 18 significant decimal digits first (rounded to
  // nearest) and those digits are then rounded half up to p, as numbers in
  // files written by older versions of this program were: ties such as 0.125
  // at 2 digits (0.13) and double roundings come out alike.
  // to_chars does not depend on the C locale, which a GUI toolkit may change.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 17);
  if (ec != std::errc()) return NonFinite(std::nan(""));
  const std::string_view sci(buf, end - buf);
  const size_t e_pos = sci.find('e');
  std::string mantissa;
  for (char c : sci.substr(0, e_pos)) {
    if (IsDigit(c)) mantissa += c;
  }
  int exponent = 0;
  const char* exp_begin = sci.data() + e_pos + 1;
  if (*exp_begin == '+') ++exp_begin;
  std::from_chars(exp_begin, sci.data() + sci.size(), exponent);
  if (static_cast<size_t>(p) < mantissa.size()) {
    const bool up = mantissa[p] >= '5';
    mantissa.resize(p);
    if (up) {
      int i = p - 1;
      while (i >= 0 && mantissa[i] == '9') mantissa[i--] = '0';
      if (i >= 0) {
        ++mantissa[i];
      } else {
        mantissa.insert(mantissa.begin(), '1');
        mantissa.pop_back();
        ++exponent;
      }
    }
  }
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out = v < 0 ? "-" : "";
  if (exponent < p && exponent >= -4) {
    if (exponent >= 0) {
      const size_t int_digits = static_cast<size_t>(exponent) + 1;
      if (mantissa.size() <= int_digits) {
        out += mantissa;
        out.append(int_digits - mantissa.size(), '0');
      } else {
        out += mantissa.substr(0, int_digits);
        out += separator;
        out += mantissa.substr(int_digits);
      }
    } else {
      out += '0';
      out += separator;
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += mantissa;
    }
  } else {
    out += mantissa[0];
    if (mantissa.size() > 1) {
      out += separator;
      out += mantissa.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  }
  return out;
}

std::string FloatToStr(double v) { return FormatGeneral(v, 15); }

std::string FormatFixed(double v, int decimals) {
  if (!std::isfinite(v)) return NonFinite(v);
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  // The largest double has 309 integer digits.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return NonFinite(std::nan(""));
  std::string out(buf, end);
  if (const size_t dot = out.find('.'); dot != std::string::npos) out[dot] = decimal_separator;
  return out;
}

bool TryStrToFloat(std::string_view s, double& out) { return TryStrToFloat(s, out, decimal_separator); }

namespace {

// The number `s` is written as, in strtod's "C" spelling; nothing when it
// is not written as one: we check the shape ourselves (sign, digits with at
// most one separator and at least one digit, then an optional exponent that
// has digits), so that strtod's hex, "inf" and "nan" are not taken.
std::optional<std::string> NumberSpelling(std::string_view s, char separator) {
  s = TrimBlanks(s);
  std::string normal;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') normal += '-';
    ++i;
  }
  bool mantissa_digits = false;
  bool separator_seen = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      mantissa_digits = true;
      normal += s[i];
    } else if (s[i] == separator && !separator_seen) {
      separator_seen = true;
      normal += '.';
    } else {
      break;
    }
  }
  if (!mantissa_digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal += s[i++];
    bool exponent_digits = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      exponent_digits = true;
      normal += s[i];
    }
    if (!exponent_digits) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  return normal;
}

}  // namespace

bool WrittenAsNumber(std::string_view s, char separator) { return NumberSpelling(s, separator).has_value(); }

bool TryStrToFloat(std::string_view s, double& out, char separator) {
  const std::optional<std::string> spelled = NumberSpelling(s, separator);
  if (!spelled) return false;
  const std::string& normal = *spelled;
  // strtod in the "C" locale: the separator was already normalised to '.',
  // and a GUI toolkit may have changed the process locale.
  char* end = nullptr;
  const double value = strtod_l(normal.c_str(), &end, CLocale());
  if (end != normal.c_str() + normal.size()) return false;
  // Too large is an error; too small underflows towards zero, so a stored 1e-400 reads as 0.
  if (std::isinf(value)) return false;
  out = value;
  return true;
}

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

bool TryStrToInt(std::string_view s, int& out) {
  s = TrimBlanks(s);
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return false;
  }
  if (s.empty()) return false;
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

std::string CFormat(const char* format, ...) {
  const locale_t previous = uselocale(CLocale());
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (size > 0) {
    out.resize(static_cast<size_t>(size));
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  uselocale(previous);
  return out;
}

int RoundToInt(double v) {
  if (std::isnan(v)) return 0;
  return TruncToInt(std::round(v));
}

}  // namespace text
