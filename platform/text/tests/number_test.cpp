/*
 * Pins down how numbers become text and text becomes numbers, mostly by tables of inputs with
 * exact expected results. Formatting and float parsing share one piece of state, the decimal
 * separator, which the fixture resets around each test and some tests switch to a comma. One test
 * joins the two directions by parsing what was formatted, under both separators. The last one
 * covers the conversions to int, which clamp at the ends of the range instead of overflowing.
 */
#include "platform/text/number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

using text::FormatFixed;
using text::FormatGeneral;

// Every test starts and ends with the default separator.
class Number : public ::testing::Test {
 protected:
  void SetUp() override { text::SetDecimalSeparator('.'); }
  // Runs even when a fatal assertion ends the test body early, so a comma set there cannot leak
  // into the next test.
  void TearDown() override { text::SetDecimalSeparator('.'); }
};

TEST_F(Number, GeneralFormat) {
  struct Case {
    double v;
    // Counts significant digits, not decimals, and also decides the notation. A value whose whole
    // part needs more digits than this takes an exponent: at 15, 1e14 is written out and 1e15
    // becomes "1E15". So does one that is below 0.0001 after rounding, as 0.00009 gives "9E-5".
    // Trailing zeros are dropped in both notations.
    int digits;
    const char* expected;
  } cases[] = {
      {0, 15, "0"},
      {-0.0, 15, "0"},
      {1.5, 15, "1.5"},
      {2, 15, "2"},
      {-0.5, 15, "-0.5"},
      {0.001, 15, "0.001"},
      {0.1 + 0.2, 15, "0.3"},
      {1.0 / 3, 15, "0.333333333333333"},
      {2.0 / 3, 15, "0.666666666666667"},
      {1.5e-5, 15, "1.5E-5"},
      {-1.5e-5, 15, "-1.5E-5"},
      {1e-50, 15, "1E-50"},
      {0.000123, 15, "0.000123"},
      {0.0001, 15, "0.0001"},
      {0.00009, 15, "9E-5"},
      {2e12, 15, "2000000000000"},
      {2e12, 3, "2E12"},
      {1e15, 15, "1E15"},
      {1e14, 15, "100000000000000"},
      {123456789012345.0, 15, "123456789012345"},
      {123456789012345678.0, 15, "1.23456789012346E17"},
      {12345, 3, "1.23E4"},
      {-12345, 3, "-1.23E4"},
      {100, 3, "100"},
      {1000, 3, "1E3"},
      {3.14159, 3, "3.14"},
      {3.14159, -3, "3.14"},  // the sign of digits plays no part
      {9.9996, 4, "10"},      // rounding first, then the choice of notation
      {999.96, 4, "1000"},
      {9999.6, 4, "1E4"},
      {0.000099996, 4, "0.0001"},
      {1.23456e-7, 2, "1.2E-7"},
      {0.125, 2, "0.13"},  // an exact tie rounds half up
      {2.5, 1, "3"},
      {-2.5, 1, "-3"},
      {99.5, 2, "1E2"},
      {1e300, 15, "1E300"},
      {std::numeric_limits<double>::denorm_min(), 15, "4.94065645841247E-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGeneral(c.v, c.digits), c.expected) << c.v << " at " << c.digits;
  }
  // The short form gives the same text as the general format at 15 digits.
  EXPECT_EQ(text::FloatToStr(1.0 / 3), "0.333333333333333");
}

TEST_F(Number, NonFiniteValuesAndExtremeDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FormatGeneral(inf, 15), "INF");
  EXPECT_EQ(FormatGeneral(-inf, 15), "-INF");
  EXPECT_EQ(FormatGeneral(std::nan(""), 15), "NAN");
  EXPECT_EQ(FormatFixed(inf, 2), "INF");
  EXPECT_EQ(FormatFixed(std::nan(""), 2), "NAN");
  // Out-of-range digit counts are clamped, never overflow.
  EXPECT_EQ(FormatGeneral(2.5, 0), "3");
  // INT_MIN has no positive counterpart in int, so dropping its sign by plain negation would
  // overflow. Both this call and the one with 1000 end at 18 significant digits, while 0 digits
  // above counts as 1.
  EXPECT_EQ(FormatGeneral(1.0 / 3, INT_MIN), "0.333333333333333315");
  EXPECT_EQ(FormatGeneral(1.0 / 3, 1000), "0.333333333333333315");
}

TEST_F(Number, FixedFormat) {
  struct Case {
    double v;
    // Digits after the point, padded with zeros. The doubles nearest 1.005 and 2.675 lie just
    // below those decimals, so they round down to "1.00" and "2.67". Unlike the general format,
    // which writes -0.0 as "0", a negative value that rounds to zero keeps its sign here.
    int decimals;
    const char* expected;
  } cases[] = {
      {3.14159, 2, "3.14"},
      {3.14159, 0, "3"},
      {-1.5, 3, "-1.500"},
      {0, 3, "0.000"},
      {1.005, 2, "1.00"},
      {2.675, 2, "2.67"},
      {1e20, 1, "100000000000000000000.0"},
      {-0.0001, 3, "-0.000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.v, c.decimals), c.expected) << c.v << " with " << c.decimals;
  }
  // The largest double has 309 digits before the point, and the minus sign makes 310 characters.
  EXPECT_EQ(FormatFixed(-1.7976931348623157e308, 0).size(), 310u);
}

TEST_F(Number, StrictParsing) {
  struct Good {
    const char* s;
    // Underflow is accepted and overflow is not: "1e-400" reads as 0, while "1e400" is in the
    // refused list below.
    double v;
  } good[] = {
      {"1.5", 1.5}, {" 2 ", 2}, {"-3e2", -300}, {"+4", 4},
      {".5", 0.5},  {"5.", 5},  {"1E-5", 1e-5}, {"1e+3", 1000},
      {"007", 7},   {"-0", 0},  {"1e-400", 0},  {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& g : good) {
    double v = -99;
    EXPECT_TRUE(text::TryStrToFloat(g.s, v)) << g.s;
    EXPECT_EQ(v, g.v) << g.s;
  }
  const char* bad[] = {"",     " ",   "1.2.3", "abc",   "1e",  "1e+", "-",    ".",  "+-1", "1 2",
                       "0x10", "inf", "nan",   "1e400", "1,5", "\t1", "1.5x", "e5", "--1", "1e5.0"};
  for (const char* s : bad) {
    // A marker that none of the inputs spells, so finding it afterwards shows that a refused text
    // left the output untouched.
    double v = -99;
    EXPECT_FALSE(text::TryStrToFloat(s, v)) << s;
    EXPECT_EQ(v, -99) << s;
  }
  EXPECT_EQ(text::StrToFloatDef("x", 7.5), 7.5);
  EXPECT_EQ(text::StrToFloatDef("2.25", 7.5), 2.25);
}

TEST_F(Number, IntegerParsing) {
  struct Good {
    const char* s;
    int v;
  } good[] = {{"42", 42}, {" -7 ", -7}, {"+5", 5}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}};
  for (const auto& g : good) {
    int v = -99;
    EXPECT_TRUE(text::TryStrToInt(g.s, v)) << g.s;
    EXPECT_EQ(v, g.v) << g.s;
  }
  // Includes the first value past each end of the int range, next to the accepted 2147483647 and
  // -2147483648 above.
  for (const char* s : {"", "-", "+", "+-1", "2147483648", "-2147483649", "1.0", "12a", "1e3", "0x1F"}) {
    int v = -99;
    EXPECT_FALSE(text::TryStrToInt(s, v)) << s;
    EXPECT_EQ(v, -99) << s;
  }
  EXPECT_EQ(text::StrToIntDef("q", 3), 3);
}

TEST_F(Number, CommaSeparator) {
  text::SetDecimalSeparator(',');
  EXPECT_EQ(text::DecimalSeparator(), ',');
  EXPECT_EQ(text::FloatToStr(1.5), "1,5");
  EXPECT_EQ(text::FloatToStr(-1.5e-5), "-1,5E-5");
  EXPECT_EQ(FormatGeneral(12345, 3), "1,23E4");
  EXPECT_EQ(FormatFixed(2.5, 2), "2,50");
  double v = 0;
  EXPECT_TRUE(text::TryStrToFloat("1,25", v));
  EXPECT_EQ(v, 1.25);
  EXPECT_FALSE(text::TryStrToFloat("1.25", v));  // only the current separator
  EXPECT_EQ(v, 1.25);
}

TEST_F(Number, ExplicitSeparatorIgnoresTheSetting) {
  // The setting differs from the separator passed below, so a call that fell back on the setting
  // would show a comma or refuse "0.25".
  text::SetDecimalSeparator(',');
  EXPECT_EQ(FormatGeneral(-1.5e-5, 15, '.'), "-1.5E-5");
  EXPECT_EQ(FormatGeneral(0.25, 15, '.'), "0.25");
  double v = 0;
  EXPECT_TRUE(text::TryStrToFloat("0.25", v, '.'));
  EXPECT_EQ(v, 0.25);
  EXPECT_FALSE(text::TryStrToFloat("0,25", v, '.'));
}

TEST_F(Number, CFormatWritesTheCLocaleForm) {
  // The separator setting is for the general format only; printf forms keep '.'.
  text::SetDecimalSeparator(',');
  EXPECT_EQ(text::CFormat("%.6e", 1234.5), "1.234500e+03");
  EXPECT_EQ(text::CFormat("%.3f欧", 2.0), "2.000欧");
  EXPECT_EQ(text::CFormat("%.2e", 0.0005), "5.00e-04");
  EXPECT_EQ(text::CFormat("%d%%", 25), "25%");
  EXPECT_EQ(text::CFormat("%s", ""), "");
  // 1e300 has 301 digits before the point; with the point and ten decimals that makes 312
  // characters, all of which must come back.
  EXPECT_EQ(text::CFormat("%.10f", 1e300).size(), 312u);
}

TEST_F(Number, GeneralFormatReadsBackWithEitherSeparator) {
  const double values[] = {1.0 / 3, -2.0 / 7, 6.02214076e23, 1.602e-19, 9.8, 123456.789, -1e-5, 0.0001};
  for (char separator : {'.', ','}) {
    text::SetDecimalSeparator(separator);
    for (double x : values) {
      double back = 0;
      ASSERT_TRUE(text::TryStrToFloat(text::FloatToStr(x), back)) << text::FloatToStr(x);
      // Rounding to 15 significant digits moves a value by at most 5e-15 of its size, so the text
      // cannot promise the identical double, only one within this bound.
      EXPECT_NEAR(back, x, std::fabs(x) * 1e-14);
    }
  }
}

TEST_F(Number, SaturatingConversions) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    // Truncation drops the fraction toward zero, and rounding takes halves away from zero, so -2.5
    // gives -2 and -3. The largest double below 0.5 must round to 0: adding 0.5 to it and
    // truncating would give 1, because that sum itself rounds up to 1.0.
    int trunc, round;
  } cases[] = {
      {std::nan(""), 0, 0},
      {inf, INT_MAX, INT_MAX},
      {-inf, INT_MIN, INT_MIN},
      {1e300, INT_MAX, INT_MAX},
      {-1e300, INT_MIN, INT_MIN},
      {2147483647.4, INT_MAX, INT_MAX},
      {2147483647.6, INT_MAX, INT_MAX},
      {-2147483648.6, INT_MIN, INT_MIN},
      {2.5, 2, 3},
      {-2.5, -2, -3},
      {2.7, 2, 3},
      {-2.7, -2, -3},
      {0.49999999999999994, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::TruncToInt(c.v), c.trunc) << c.v;
    EXPECT_EQ(text::RoundToInt(c.v), c.round) << c.v;
  }
  // The braces widen INT_MAX before the addition; in plain int the sum would overflow before the
  // call.
  EXPECT_EQ(text::SaturateToInt(int64_t{INT_MAX} + 1), INT_MAX);
  EXPECT_EQ(text::SaturateToInt(int64_t{INT_MIN} - INT_MAX), INT_MIN);
  EXPECT_EQ(text::SaturateToInt(int64_t{INT_MAX}), INT_MAX);
  EXPECT_EQ(text::SaturateToInt(-12345), -12345);
  // An offset of any int64_t, however far past the int range the sum lies.
  const struct {
    int v;
    // Offsets at the ends of int64_t would overflow even a 64-bit sum, as INT_MAX + INT64_MAX
    // does. INT_MIN plus UINT32_MAX lands exactly on INT_MAX, -2147483648 + 4294967295 =
    // 2147483647, so that row reaches the limit without clamping.
    int64_t offset;
    int sum;
  } moves[] = {{INT_MAX, 1, INT_MAX},
               {INT_MIN, -1, INT_MIN},
               {INT_MAX, INT64_MAX, INT_MAX},
               {-5, INT64_MAX, INT_MAX},
               {INT_MIN, INT64_MIN, INT_MIN},
               {5, INT64_MIN, INT_MIN},
               {INT_MAX, INT64_MIN, INT_MIN},
               {INT_MIN, INT64_MAX, INT_MAX},
               {INT_MAX, -1, INT_MAX - 1},
               {INT_MIN, int64_t{UINT32_MAX}, INT_MAX},
               {-3, 5, 2}};
  for (const auto& m : moves)
    EXPECT_EQ(text::SaturatingPlus(m.v, m.offset), m.sum) << m.v << " + " << m.offset;
}

}  // namespace
