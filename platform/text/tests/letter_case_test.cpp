#include "platform/text/letter_case.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

// Names compare as a disk that ignores case compares them, over the whole
// of Unicode and whatever locale the process runs in; bytes that are no
// well-formed UTF-8 (a code page 936 name, a Latin-1 one) match only
// themselves.
TEST(LetterCase, NamesFoldAsADiskFoldsThem) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"LESSON.EXP", "lesson.exp", true},
      {"Été.exp", "été.exp", true},
      {"ΑΒ.exo", "αβ.exo", true},
      {"实验Ａ.exp", "实验ａ.exp", true},
      {"气体Ｂ.scp", "气体ｂ.scp", true},
      {"Σ", "σ", true},
      {"Σ", "ς", true},
      {"σ", "ς", true},
      {"Ω", "ω", true},
      {"\xE2\x84\xA6", "ω", true},  // the ohm sign
      {"ЖЁЛТЫЙ", "жёлтый", true},
      {"Ǆ", "ǅ", true},
      {"𐐀", "𐐨", true},  // beyond the first plane
      {"实验", "实验", true},
      {"实验Ａ", "实验Ｂ", false},
      {"实验Ａ", "实验A", false},  // full-width is not ASCII
      {"e", "é", false},
      {"lesson.exp", "lesson.ex", false},
      {"\xB5\xC6.EXP", "\xB5\xC6.exp", true},
      {"\xB5\xC6", "\xB5\xE6", false},
      {"\xC9", "\xE9", false},          // Latin-1, not UTF-8: no letters
      {"\xC3\xA9", "\xC9", false},      // é and a stray byte
      {"\xED\xA0\x80", "\xED\xA0\x81", false},  // surrogates are no characters
      {"\xE5\xAE", "\xE5\xAE", true},   // a character cut short matches itself
  };
  const std::string was = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    std::setlocale(LC_ALL, locale);
    for (const auto& c : cases) EXPECT_EQ(text::SameButForCase(c.a, c.b), c.same) << c.a << " " << c.b << " " << locale;
  }
  std::setlocale(LC_ALL, was.c_str());
  EXPECT_EQ(text::FoldCase("实验Ａ.EXP"), "实验ａ.exp");
  EXPECT_EQ(text::FoldCase("\xB5\xC6\xE5\xAE"), "\xB5\xC6\xE5\xAE");
}

}  // namespace
