/*
 * Gives the dialogs their message box, number formatting and input checks; the name field keeps
 * its last accepted text to fall back on.
 */
#include "thermal/dialogs/dialog_support.h"

#include <cfloat>
#include <cmath>

#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace thermal {

void Inform(const std::string& text) {
  sys::Ui().MessageBox(text, kCaptionTip, sys::Buttons::Ok, sys::Icon::Information);
}

std::string General(double v) { return text::FormatGeneral(v, 15); }

std::string Scientific(double v) {
  if (!std::isfinite(v)) return General(v);
  std::string t = text::CFormat("%.5e", v);  // "6.75500e+04"
  // Only the decimal point changes: with a comma in use, 67550 gives "6,75500e+04".
  if (text::DecimalSeparator() != '.') {
    const size_t dot = t.find('.');
    if (dot != std::string::npos) t[dot] = text::DecimalSeparator();
  }
  return t;
}

bool ParseSingle(const std::string& text, float& out) {
  double v = 0;
  // The negated comparison also refuses NaN, which fails every ordering test.
  if (!text::TryStrToFloat(text, v) || !(std::fabs(v) <= FLT_MAX)) return false;
  out = static_cast<float>(v);
  return true;
}

std::string NameField::Edited(const std::string& typed) {
  bool plain = typed.size() <= kMaxBytes;
  // Bytes are tested, not characters, so each byte of a multi-byte UTF-8 character fails the
  // ranges.
  for (unsigned char c : typed) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) plain = false;
  }
  if (plain) {
    accepted_ = typed;
    text_ = typed;
    return text_;
  }
  // accepted_ is untouched here, so repeated bad input keeps returning the same name.
  text_ = accepted_;
  Inform("请用英文字符和数字来定义变量");
  return text_;
}

bool IsNumberName(const std::string& name) {
  double v = 0;
  return text::TryStrToFloat(name, v);
}

}  // namespace thermal
