// The formula evaluator: precedence and associativity, functions and their
// domains, and the limits beyond which a formula does not evaluate.
#include "circuit/engine/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/sys/interaction.h"

namespace circuit {
namespace {

class Formula : public ::testing::Test {
 protected:
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
};

TEST_F(Formula, EvaluatesOperatorsFunctionsAndNumbers) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"2+3*4", 14},
      {"2*3+4", 10},
      {"8/2/2", 2},
      {"8/2*4", 16},  // left to right: (8/2)*4
      {"10-3-2", 5},
      {"-5+3", -2},
      {"(0-2.5)*2", -5},
      {"2*(3)", 6},
      {"((1+2))*(3-1)", 6},
      {"((0-1.5))*2", -3},  // a negative value put into parentheses
      {"pow(2,10)", 1024},
      {"pow(2,0-1)", 0.5},
      {"sqrt(16)", 4},
      {"1e-3+1", 1.001},
      {"2E+2-1", 199},
      {"3/0", 0},
      {"1/1e-12", 0},  // below 1e-11 counts as division by zero
      {"signum(0-4)", -1},
      {"fd(0-4)", -1},
      {"signum(0)", 0},
      {"abs(0-3)+fabs(0-1)", 4},
      {"log10(1000)", 3},
      {"log(1)", 0},
      {"exp(0)*cos(0)+sin(0)+tan(0)+atan(0)", 1},
      {"arccos(1)+acos(1)+arcsin(0)+asin(0)+arctan(0)+tg(0)", 0},
      {" 2 + 3 ", 5},
      {"42", 42},
      {"1.25E-5", 1.25e-5},
      {"2*(1+sqrt(9))", 8},
  };
  for (const Case& c : cases) {
    double v = -999;
    ASSERT_TRUE(ParseFormulaValue(c.text, v)) << c.text;
    EXPECT_NEAR(v, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.text;
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(Formula, OutsideTheDomainFailsQuietly) {
  for (const char* text : {"sqrt(0)", "sqrt(0-1)", "log(0-1)", "log10(0)", "acos(2)", "asin(0-1.5)"}) {
    double v = 7;
    EXPECT_FALSE(ParseFormulaValue(text, v)) << text;
    EXPECT_EQ(v, 7) << text;
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(Formula, APieceThatIsNoNumberIsShownAndFails) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // "pd" is a name the variables pass over, but no function here.
  const Case cases[] = {{"2+abc", "abc"}, {"pd(3)", "pd(3)"}, {"2+", ""}, {"1.2.3*2", "1.2.3"}};
  for (const Case& c : cases) {
    ui_.messages.clear();
    double v = 0;
    EXPECT_FALSE(ParseFormulaValue(c.text, v)) << c.text;
    ASSERT_EQ(ui_.messages.size(), 1u) << c.text;
    EXPECT_EQ(ui_.messages[0].text, c.shown);
  }
}

TEST_F(Formula, RowsAreSplitGroupByGroup) {
  FormulaTable table;
  RunFormulaTable("(0-2.5)*2", table);
  ASSERT_EQ(table.rows.size(), 5u);
  // Row 0 the whole; rows 1-2 its factors (group 1); rows 3-4 the unwrapped
  // difference of row 1 (group 2).
  EXPECT_EQ(table.rows[1].text, "(0-2.5)");
  EXPECT_EQ(table.rows[2].operation, '*');
  EXPECT_EQ(table.rows[3].parent, 1);
  EXPECT_EQ(table.rows[3].operation, '+');
  EXPECT_EQ(table.rows[4].operation, '-');
  EXPECT_EQ(table.rows[4].group, 2);
  EXPECT_EQ(table.rows[4].text, "2.5");
}

TEST_F(Formula, LimitsFailCleanly) {
  double v = 0;
  // 499 bytes evaluate, 500 do not.
  std::string sum = "1";
  while (sum.size() + 2 <= kFormulaMaxBytes) sum += "+1";
  ASSERT_EQ(sum.size(), kFormulaMaxBytes);
  ASSERT_TRUE(ParseFormulaValue(sum, v));
  EXPECT_EQ(v, 250);
  EXPECT_FALSE(ParseFormulaValue(sum + "0", v));
  // More rows than the table holds: 499 signs split into 500 empty pieces.
  EXPECT_FALSE(ParseFormulaValue(std::string(kFormulaMaxBytes, '+'), v));
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_FALSE(ParseFormulaValue("", v));
  EXPECT_FALSE(ParseFormulaValue("cos", v));
  EXPECT_FALSE(ParseFormulaValue("(((", v));
  EXPECT_FALSE(ParseFormulaValue(")))", v));
}

}  // namespace
}  // namespace circuit
