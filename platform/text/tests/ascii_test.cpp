#include "platform/text/ascii.h"

#include <gtest/gtest.h>

namespace {

// Only ASCII letters change case: the bytes of a Chinese name (UTF-8 or
// code page 936) stay as they are, whatever the locale.
TEST(Ascii, LetterCaseOfAsciiAloneInNamesAndEndings) {
  EXPECT_EQ(text::LowerAscii("灯泡3.Bmp"), "灯泡3.bmp");
  EXPECT_EQ(text::LowerAscii("\xB5\xC6\xC5\xDD.EXP"), "\xB5\xC6\xC5\xDD.exp");
  struct Case {
    const char* text;
    const char* ending;
    bool ends;
  };
  for (const Case& c : {Case{"灯泡3.Bmp", ".bmp", true}, Case{"a.BMP", ".bmp", true}, Case{"a.bMp", ".bmp", true},
                        Case{".bmp", ".bmp", true}, Case{"bmp", ".bmp", false}, Case{"a.bmpx", ".bmp", false},
                        Case{"x.GIF", "gif", true}, Case{"", "", true}, Case{"灯泡", ".bmp", false},
                        // An ending written in upper or mixed case matches as well.
                        Case{"a.bmp", ".BMP", true}, Case{"灯泡3.Bmp", ".bMP", true}, Case{"lab.exp", ".EXP", true},
                        Case{"a.bmpx", ".BMP", false}, Case{"\xB5\xC6.bmp", "\xD5\xC6.BMP", false}}) {
    EXPECT_EQ(text::EndsWithAnyCase(c.text, c.ending), c.ends) << c.text << " " << c.ending;
  }
  EXPECT_TRUE(text::StartsWithAnyCase("HTTP://a", "http://"));
  EXPECT_TRUE(text::StartsWithAnyCase("mailTo:b", "mailto:"));
  EXPECT_FALSE(text::StartsWithAnyCase("http:", "http://"));
  EXPECT_FALSE(text::StartsWithAnyCase("\xC8TTP://", "http://"));
  EXPECT_TRUE(text::StartsWithAnyCase("http://a", "HTTP://"));
  EXPECT_TRUE(text::StartsWithAnyCase("Mailto:b", "MAILto:"));
  EXPECT_FALSE(text::StartsWithAnyCase("\xE8ttp://", "\xC8TTP://"));
  EXPECT_TRUE(text::SameAnyCase("Content-Length", "content-LENGTH"));
  EXPECT_TRUE(text::SameAnyCase("\xB5\xC6", "\xB5\xC6"));
  EXPECT_FALSE(text::SameAnyCase("\xB5\xC6", "\xB5\xE6"));  // only ASCII letters fold
  EXPECT_FALSE(text::SameAnyCase("Location", "Locations"));
}

}  // namespace
