#include "platform/text/letter_case.h"

#include <locale.h>
#include <wctype.h>

#include "platform/text/cp936.h"
#include "platform/text/utf8.h"

namespace text {

namespace {

// The system's case mappings for every character, told by a locale of its
// own so that no setting of the process (LANG, setlocale) changes them.
// Without one only ASCII letters fold.
locale_t UnicodeCase() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t Fold(char32_t code) {
  const locale_t locale = UnicodeCase();
  if (!locale) return code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code;
  const wint_t folded = towlower_l(towupper_l(static_cast<wint_t>(code), locale), locale);
  // A mapping that left the characters behind is no mapping.
  return folded <= 0x10FFFF && (folded < 0xD800 || folded > 0xDFFF) ? static_cast<char32_t>(folded) : code;
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t from = pos;
    const char32_t c = NextUtf8Char(utf8, pos);
    if (c == kMalformedUtf8)
      out += utf8[from];
    else
      AppendUtf8(out, Fold(c));
  }
  return out;
}

bool SameButForCase(std::string_view a, std::string_view b) { return a == b || FoldCase(a) == FoldCase(b); }

}  // namespace text
