// The expression and condition evaluator against hand-computed results.
#include <gtest/gtest.h>

#include <cmath>

#include "mechanics/script/tests/script_fixture.h"
#include "platform/sys/clock.h"
#include "platform/text/number.h"

namespace mech {
namespace {

using testing::ScriptFixture;

// The value is compared only when ok is true, so the failing rows carry NaN as a filler that no
// check reads.
struct ExprCase {
  const char* text;
  bool ok;
  double value;
};

// Each row is evaluated on its own against one shared variable table, and the failing rows sit
// beside passing neighbours to mark the edge of a function's domain, such as sqrt(0) and sqrt(16)
// or acos(1.5) and acos(1).
TEST(Evaluator, ArithmeticFunctionsAndFailures) {
  ScriptFixture f;
  f.Var("x", "3");
  f.Var("v", "-2.5");
  f.Var("tiny", "1E-25");
  f.Var("cost", "7");
  f.m().variables[0].value = "0.5";  // t
  f.script().find_bl("x");           // brings the index in step
  const double nan = std::nan("");
  const ExprCase cases[] = {
      {"2+3*4", true, 14},
      {"(2+3)*4", true, 20},
      {"8/2/2", true, 2},
      {"2-3-4", true, -5},
      {"-x", true, -3},
      {"2*-3", false, nan},
      {"2*(0-3)", true, -6},
      {"v*v", true, 6.25},
      {"v", true, -2.5},
      {"tiny+1", true, 1},
      {"1.5e-3*2", true, 0.003},
      {"1.5E+2-50", true, 100},
      {"pow(2;10)", true, 1024},
      {"pow(2;0.5)", true, std::sqrt(2.0)},
      {"pow(0-8;1/3)", false, nan},     // negative base, fractional exponent
      {"pow(10;400)", false, nan},      // overflow
      {"pow(2;0-2000)", false, nan},    // underflow
      {"pow(0;2)", true, 0},
      {"pow(2)", false, nan},           // no separator
      {"sqrt(0)", false, nan},
      {"sqrt(16)", true, 4},
      {"log(0)", false, nan},
      {"log(1)", true, 0},
      {"log10(1000)", true, 3},
      {"log10(0-1)", false, nan},
      {"acos(1.5)", false, nan},
      {"acos(1)", true, 0},
      {"arccos(0-1)", true, M_PI},
      {"asin(1.01)", false, nan},
      {"arcsin(1)", true, M_PI / 2},
      {"cos(0)", true, 1},
      {"sin(0)", true, 0},
      {"tan(0)", true, 0},
      {"tg(0)", true, 0},
      {"atan(1)*4", true, M_PI},
      {"arctan(0)", true, 0},
      {"signum(0-4)", true, -1},
      {"signum(0)", true, 0},
      {"fd(3)", true, 1},
      {"fabs(0-2)", true, 2},
      {"abs(v)", true, 2.5},
      {"exp(0)", true, 1},
      {"exp(1000)", false, nan},        // overflow fails, never -1
      {"exp(0-1000)", false, nan},      // underflow likewise
      {"random(0)", true, 0},
      {"clock", true, 0},               // no run going on
      {"clock(whatever)+1", true, 1},
      {"1/0", false, nan},
      {"y", false, nan},                // no such variable: a first node that is no number
      {"geta", false, nan},
      {"cost", false, nan},             // cos is reserved, so cost is never put in
      {"cos", false, nan},              // a mistyped call
      {"((2))", false, nan},            // one bracket pair per node
      {"(2)", true, 2},
      {"", false, nan},
      {"1e400", false, nan},
  };
  for (const ExprCase& c : cases) {
    double v = 0;
    const int ok = f.script().evaluator().eval_expr(c.text, v);
    EXPECT_EQ(ok, c.ok ? 1 : 0) << c.text;
    // The value is skipped after an unexpected failure, which the check above has already
    // reported.
    if (c.ok && ok) {
      // The tolerance is relative above magnitude 1 and absolute below it: 1024 may be off by
      // about 1e-9, 0.003 by 1e-12.
      EXPECT_NEAR(v, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.text;
    }
  }
}

// An assignment stores its result as text, so the comparisons here are on exact strings, not on
// doubles within a tolerance.
TEST(Evaluator, ValuesPassThroughFifteenDigitTexts) {
  ScriptFixture f;
  f.Var("y");
  f.script().find_bl("y");  // the index in step with the table
  ASSERT_TRUE(f.script().evaluator().exec_assignment("y=1/3"));
  EXPECT_EQ(f.Value("y"), "0.333333333333333");
  // Fifteen digits absorb the rounding: even 0.666666666666667*3, which is 2.000000000000001, is
  // written as 2.
  ASSERT_TRUE(f.script().evaluator().exec_assignment("y=2/3*3"));
  EXPECT_EQ(f.Value("y"), "2");
  // The stored text is the general form of the number, not a copy of what was typed, so 0.00001
  // comes back with an exponent.
  ASSERT_TRUE(f.script().evaluator().exec_assignment("y=0.00001"));
  EXPECT_EQ(f.Value("y"), "1E-5");
  // A failed expression leaves the value; an unknown target changes nothing.
  EXPECT_FALSE(f.script().evaluator().exec_assignment("y=sqrt(0)"));
  EXPECT_EQ(f.Value("y"), "1E-5");
  EXPECT_FALSE(f.script().evaluator().exec_assignment("z=1"));
  EXPECT_EQ(f.Value("y"), "1E-5");
}

TEST(Evaluator, ReservedWordsShadowNamesOnlyOnTheRightSide) {
  ScriptFixture f;
  f.Var("cost");
  f.Var("y");
  f.script().find_bl("cost");
  // The target is taken as a whole name, so the cos at its start does no harm; the same name read
  // as an operand fails below.
  EXPECT_TRUE(f.script().evaluator().exec_assignment("cost=3"));
  EXPECT_EQ(f.Value("cost"), "3");
  EXPECT_FALSE(f.script().evaluator().exec_assignment("y=cost"));
}

TEST(Evaluator, RandomDrawsFromTheInjectedGenerator) {
  ScriptFixture f;
  sys::Random random(7);
  f.script().SetRandom(&random);
  // A second generator with the same seed predicts the draws. The two stay in step only while one
  // evaluation takes exactly one number, so an extra draw inside random would show up in later
  // rounds.
  sys::Random expected(7);
  for (int i = 0; i < 20; ++i) {
    double v = -1;
    ASSERT_EQ(f.script().evaluator().eval_expr("random(5.9)", v), 1);
    // The argument 5.9 is cut to 5, not rounded to 6, before the remainder is taken.
    EXPECT_EQ(v, expected.Next() % 5);
  }
}

TEST(Evaluator, ClockCountsFromTheRunStart) {
  ScriptFixture f;
  uint32_t now = 1000;
  sys::SetClockSource([&now] { return now; });
  // The run start is fixed at 400 by the context, which is why the test builds its own Script
  // instead of using the one bound to the fixture's context. Both work on the same model, so
  // f.Running still switches the state this Script sees.
  struct Start : testing::RecordingContext {
    uint32_t RunStartClock() const override { return 400; }
  };
  Start context;
  Script script(f.m(), context);
  f.Running(true);
  double v = 0;
  ASSERT_EQ(script.evaluator().eval_expr("clock", v), 1);
  // 1000 - 400 = 600 milliseconds, given in seconds.
  EXPECT_DOUBLE_EQ(v, 0.6);
  f.Running(false);
  ASSERT_EQ(script.evaluator().eval_expr("clock()", v), 1);
  EXPECT_EQ(v, 0);
  // The source captures the local now by reference, so it has to be removed before the test
  // returns.
  sys::SetClockSource({});
}

// A result of 1 is true, 0 is false and -1 is a condition that could not be evaluated.
struct CondCase {
  const char* text;
  int result;
};

TEST(Evaluator, ComparisonsAndConnectives) {
  ScriptFixture f;
  // x lies 0.004 from 1 and far lies 0.02 from it, one on each side of the tolerance of "=".
  f.Var("x", "1.004");
  f.Var("a", "2");
  f.Var("b", "0");
  f.Var("c", "0");
  f.Var("far", "1.02");
  f.script().find_bl("x");
  const CondCase cases[] = {
      {"x=1", 1},
      {"far=1", 0},
      {"x!=1", 1},  // "=" has a tolerance, "!=" has none
      {"x>=1.004", 1},
      {"x<=1", 0},
      {"a>1||b>1&&c>1", 0},  // left to right: (a>1 || b>1) && c>1
      {"c>1&&b>1||a>1", 1},
      {"(a>1)&&(a>1)", 1},
      {"(a>1||b>1)&&(a>1)", 1},
      {"((a>1))", 1},
      {"a>1&&", -1},
      {"x==1", -1},
      {"a", -1},  // no comparison
      {"y>1", -1},
      {"sqrt(0)>1||a>1", -1},  // every piece is evaluated
  };
  for (const CondCase& c : cases) EXPECT_EQ(f.script().evaluator().eval_condition(c.text), c.result) << c.text;
}

TEST(Evaluator, CommaSeparatorSettingAppliesToNumbersAndNames) {
  ScriptFixture f;
  // The name is stored with a point and searched with a comma, which the index reads as a point;
  // the value 2,5 is a number only under the comma setting.
  f.Var("小球1.x", "2,5");
  text::SetDecimalSeparator(',');
  f.script().find_bl("t");
  double v = 0;
  EXPECT_EQ(f.script().evaluator().eval_expr("小球1,x*2", v), 1);
  EXPECT_DOUBLE_EQ(v, 5);
  // Arguments are parted by a semicolon, which leaves the comma free to be the decimal sign.
  EXPECT_EQ(f.script().evaluator().eval_expr("pow(2;0,5)", v), 1);
  EXPECT_NEAR(v, std::sqrt(2.0), 1e-14);
  f.Var("y");
  // y joined the table after the index was last brought in step, so it is synced again before the
  // assignment looks y up.
  f.script().find_bl("y");
  EXPECT_TRUE(f.script().evaluator().exec_assignment("y=1/4"));
  EXPECT_EQ(f.Value("y"), "0,25");
  // The separator is shared by the whole process, so later tests need the point back.
  text::SetDecimalSeparator('.');
}

TEST(Evaluator, OverlongTextsFailInsteadOfOverrunning) {
  ScriptFixture f;
  // The length grows from 1 in steps of 2, so the loop stops at 499: 250 ones joined by 249 plus
  // signs.
  std::string sum = "1";
  while (sum.size() < 498) sum += "+1";
  double v = 0;
  ASSERT_EQ(f.script().evaluator().eval_expr(sum, v), 1);  // 499 characters, 250 nodes
  EXPECT_EQ(v, 250);
  EXPECT_EQ(f.script().evaluator().eval_expr(sum + "+1", v), 0);  // 501 characters
  // A value put in that makes the text too long.
  f.Var("big", "123456789012345");
  f.script().find_bl("big");
  // The loop ends at 203 characters with 51 names, short enough as typed, but 51 * 15 digits and
  // 50 signs make 815 once the values are in.
  std::string refs = "big";
  while (refs.size() < 200) refs += "+big";
  EXPECT_EQ(f.script().evaluator().eval_expr(refs, v), 0);
  // More than 500 nodes within 499 characters cannot happen with + alone;
  // nested brackets cut one node per pair.
  std::string deep;
  // The text is 240 + 1 + 240 = 481 characters, shorter than the sum that passed above, so its
  // length is not what makes it fail.
  for (int i = 0; i < 240; ++i) deep += "(";
  deep += "1";
  for (int i = 0; i < 240; ++i) deep += ")";
  EXPECT_EQ(f.script().evaluator().eval_expr(deep, v), 0);
}

}  // namespace
}  // namespace mech
