#include "platform/text/conversion_message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using text::NumberKind;

TEST(ConversionMessage, SaysWhatWasFoundWhatWasWantedAndWhere) {
  struct Case {
    const char* value;
    NumberKind kind;
    std::size_t line;
    const char* expected;
  } cases[] = {
      {"1.5", NumberKind::Integer, 0, "'1.5' 不是有效的整数值"},
      {"abc", NumberKind::Real, 0, "'abc' 不是有效的浮点数值"},
      {"1e999", NumberKind::Real, 17, "'1e999' 不是有效的浮点数值（第 17 行）"},
      {"", NumberKind::Integer, 0, "缺少整数值：此处为空"},
      {"  ", NumberKind::Real, 3, "缺少数值：此处为空（第 3 行）"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::NotANumberMessage(c.value, c.kind, c.line), c.expected) << c.value;
}

// A line written as a number whose value the document cannot keep is said
// to be out of range, not to hold no number ("1e308" for a float32 was
// "不是有效的浮点数值"); anything else is no number.
TEST(ConversionMessage, ANumberOutOfRangeIsSaidAsOne) {
  using text::NumberRange;
  const std::string int32 = " 超出整数的范围 -2147483648 到 2147483647（第 5 行）";
  const std::string float32 = " 超出单精度浮点数的范围，绝对值至多约 3.4E+38（第 5 行）";
  const struct {
    std::string value;
    NumberRange range;
    std::string expected;
  } cases[] = {
      {"2147483648", NumberRange::kInt32, "'2147483648'" + int32},
      {"-2147483649", NumberRange::kInt32, "'-2147483649'" + int32},
      {" +99999999999 ", NumberRange::kInt32, "' +99999999999 '" + int32},
      {"1.5", NumberRange::kInt32, "'1.5' 不是有效的整数值（第 5 行）"},
      {"+-1", NumberRange::kInt32, "'+-1' 不是有效的整数值（第 5 行）"},
      {"-", NumberRange::kInt32, "'-' 不是有效的整数值（第 5 行）"},
      {"1e308", NumberRange::kFloat32, "'1e308'" + float32},
      {"-3.5E38", NumberRange::kFloat32, "'-3.5E38'" + float32},
      {"1e999", NumberRange::kFloat32, "'1e999'" + float32},
      {"1e999", NumberRange::kFloat64, "'1e999' 超出浮点数的范围，绝对值至多约 1.8E+308（第 5 行）"},
      {"nan", NumberRange::kFloat32, "'nan' 不是有效的浮点数值（第 5 行）"},
      {"INF", NumberRange::kFloat64, "'INF' 不是有效的浮点数值（第 5 行）"},
      {"1,5", NumberRange::kFloat32, "'1,5' 不是有效的浮点数值（第 5 行）"},
      {"0x10", NumberRange::kFloat32, "'0x10' 不是有效的浮点数值（第 5 行）"},
      {"", NumberRange::kFloat32, "缺少数值：此处为空（第 5 行）"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::NumberLineMessage(c.value, c.range, 5), c.expected) << c.value;
}

TEST(ConversionMessage, ShowsControlBytesAndCutsOnlyAHugeValue) {
  using namespace std::string_literals;
  // A NUL inside the value used to end the message wherever it was shown.
  EXPECT_EQ(text::NotANumberMessage("2.0\0x\t\x7f"s, NumberKind::Real, 1),
            "'2.0\\x00x\\x09\\x7F' 不是有效的浮点数值（第 1 行）");
  // A line of megabytes is quoted by its start, never splitting a character.
  const std::string huge = "1" + std::string(254, '2') + "汽" + std::string(1 << 20, '3');
  const std::string message = text::NotANumberMessage(huge, NumberKind::Integer, 9);
  EXPECT_EQ(message, "'1" + std::string(254, '2') + "…' 不是有效的整数值（第 9 行）");
  const std::string fits(256, '7');
  EXPECT_EQ(text::NotANumberMessage(fits, NumberKind::Integer), "'" + fits + "' 不是有效的整数值");
}

// Outside text in a message is well formed and, past its bound, cut at a
// character: a server's words in code page 936 or an address cut inside a
// Chinese name would otherwise show as broken bytes.
TEST(ConversionMessage, ShowsOutsideTextWellFormedAndCutAtACharacter) {
  const std::string bad = "\xEF\xBF\xBD";
  const struct {
    std::string text;
    size_t most;
    std::string shown;
  } cases[] = {
      {"http://h/课件.nxp", 100, "http://h/课件.nxp"},
      {"ab课件", 4, "ab…"},  // the bound falls inside 课
      {"ab课件", 5, "ab课…"},
      {"ab课件", 8, "ab课件"},
      {"\xD5\xD2不到", 100, bad + bad + "不到"},  // code page 936 bytes
      {"\xD5\xD2不到", 1, "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::ShownText(c.text, c.most), c.shown) << c.text << " " << c.most;
}

TEST(ConversionMessage, EndOfTextNamesTheMissingLine) {
  EXPECT_EQ(text::EndOfTextMessage(33), "文件不完整：第 33 行之前已到文件末尾");
}

// A text ends within a line when its last line has no line end, or when it
// ends with a CR where its lines end with CR LF (cut between the two); the
// line is the one cut. A zero byte ends the text where it stands.
TEST(ConversionMessage, TellsTheLineATextEndsWithin) {
  const struct {
    std::string_view text;
    size_t line;
  } cases[] = {
      {"", 0},
      {"2.0\r\n0\r\n", 0},
      {"2.0\n0\n", 0},
      {"2.0\r0\r", 0},        // lines ended by CR alone
      {"2.0\r\n0\r", 2},      // cut between CR and LF
      {"2.0\r\n0.08", 2},     // cut within its last line
      {"2.0", 1},
      {std::string_view("2.0\r\n\0rest", 9), 0},  // whole up to its zero byte
      {std::string_view("2.0\0\r\n", 6), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(text::LineEndedWithin(c.text), c.line) << c.text;
}

// A text cut after the lead byte of its last character ends within it; a
// last byte in the lead range that is the trail byte of a whole character
// does not, which only the walk from the line's start tells.
TEST(ConversionMessage, TellsATextCutInsideItsLastCharacter) {
  const struct {
    std::string_view text;
    bool within;
  } cases[] = {
      {"", false},
      {"160", false},
      {"\xBF\xD5\xC6\xF8\xCC\xE5", false},  // 空气体
      {"\xBF\xD5\xC6\xF8\xCC", true},      // its last character cut in half
      {"1\r\n\xCC", true},
      {"\xCC\r\n", false},                    // a stray lead byte the line end closes
      {"\xC6\xF8", false},                     // ends with a trail byte in the lead range
      {"a\xF8", true},
      {"\xB0\xB0\xB0\xB0", false},             // two characters, every byte in both ranges
      {"\xB0\xB0\xB0\xB0\xB0", true},
      {"x\r\n\xB0\xB0\xB0", true},
      {"\xB0\xB0\r\n\xB0\xB0\xB0\xB0", false},
      {"\x81\x7F", false},                     // 0x7F is no trail byte: two bytes alone
      {"\x81\x30\x81", true},
      {"\xFF", false},
      {"\xB0\xA1\x80", false},                  // 0x80 is a trail byte, never a lead one
  };
  for (const auto& c : cases)
    EXPECT_EQ(text::EndsWithinCharacter(c.text), c.within) << testing::PrintToString(std::string(c.text));
}

}  // namespace
