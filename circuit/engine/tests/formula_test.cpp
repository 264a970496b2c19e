// The formula evaluator: precedence and associativity, functions and their
// domains, and the limits beyond which a formula does not evaluate.
#include "circuit/engine/formula.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "circuit/engine/formula_work.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace circuit {
namespace {

class Formula : public ::testing::Test {
 protected:
  // A formula worked out both ways with value(letter) put in for each name
  // at `places`: from the text the values make, as every computation did,
  // and by `work`, with what each gives and the message boxes each shows.
  struct BothWays {
    std::string text;
    bool text_ok = false, work_ok = false;
    double text_value = -77, work_value = -77;
    std::vector<std::string> text_boxes, work_boxes;
  };
  template <class Value>
  BothWays WorkOut(const std::string& formula, const std::vector<NamePlace>& places, FormulaWork& work,
                   Value&& value) {
    BothWays r;
    std::vector<PutIn> put(places.size());
    std::vector<const PutIn*> pointers;
    r.text = formula;
    for (size_t k = places.size(); k-- > 0;) {
      put[k] = MakePutIn(value(formula[places[k].at]));
      r.text.replace(places[k].at, 1, put[k].text);
    }
    for (const PutIn& p : put) pointers.push_back(&p);
    const auto boxes = [this] {
      std::vector<std::string> shown;
      for (const auto& m : ui_.messages) shown.push_back(m.text);
      ui_.messages.clear();
      return shown;
    };
    ui_.messages.clear();
    r.text_ok = ParseFormulaValue(r.text, r.text_value);
    r.text_boxes = boxes();
    r.work_ok = work.Evaluate(formula, places, pointers, r.work_value);
    r.work_boxes = boxes();
    return r;
  }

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


// A formula worked out from its plan gives what the text its values make
// gives, bit for bit, with the same boxes in the same order, whatever the
// values: positive and negative, with and without an exponent, too small
// (0.0), beyond the double range (partial results that read back as no
// number), outside a function's domain. Each template is worked out by one
// FormulaWork over every assignment of values in turn, so its one plan is
// used for all of them, whatever forms their texts take. The names are the
// capitals A, B and C of the templates.
TEST_F(Formula, WorkedOutFromItsPlanAsFromItsText) {
  struct Template {
    const char* text;
    bool planned;  // the values stand alone as rows of their own
  };
  const Template templates[] = {
      {"A+A+A", true},
      {"A*2-B/3", true},
      {"(A)", true},
      {"((A))*B", true},
      {"A", true},
      {"A-B", true},
      {" A - ( B ) ", true},
      {"sin(A)+cos(B)*tan(A)", true},
      {"pow(A,B)", true},
      {"pow(2,A)-pow(A,2)", true},
      {"sqrt(A)+log(B)+log10(A)", true},
      {"exp(A)/abs(B)", true},
      {"signum(A-B)+fd(B)", true},
      {"(A+B)*(A-B)/C", true},
      {"A/B/C", true},
      {"asin(A)+acos(B)", true},
      {"1e-3+A", true},
      {"2E+2*A", true},
      {"-A", true},
      {"A+", false},  // its empty last piece is shown
      {"A*(B+C*(A-(B/C)))", true},
      {"2A", false},     // runs into the 2 before it
      {"A B", false},    // blanks go, the values run together
      // A function name right before a value: only "(0-x)" makes a call, a
      // plain number none, so no one plan holds for both.
      {"sinA", false},
      {"logA", false},
      // A function's name could reach into the value: "log11.5)" calls log
      // on 1.5, "log10.5)" log10 on 5.
      {"log1A)", false},
      {"A>B", false},    // no operator between
      {"pd(A)", false},  // a function the evaluator does not know: shown
      {"A..", false},
      {"cos(A)B", false},
  };
  const double values[] = {1.5,   -1.5,  2,      -2,     0,         1e-25,  3e-7,   -3e-7,
                           2e12,  -2e12, 0.1,    7.538036, 1.23456789012345678, -9.87654321e-5,
                           1e300, -1e300, 1e-300, std::numeric_limits<double>::infinity(), 0.5, -0.25};
  int by_plan = 0;
  for (const Template& t : templates) {
    SCOPED_TRACE(t.text);
    const std::string formula = t.text;
    std::vector<NamePlace> places;
    for (size_t i = 0; i < formula.size(); ++i) {
      if (formula[i] == 'A' || formula[i] == 'B' || formula[i] == 'C') places.push_back({i, 1});
    }
    FormulaWork work;
    bool planned = false;
    for (size_t a = 0; a < std::size(values); ++a) {
      for (size_t b = 0; b < std::size(values); b += 3) {
        const double chosen[] = {values[a], values[b], values[(a + b) % std::size(values)]};
        const BothWays r = WorkOut(formula, places, work, [&](char name) { return chosen[name - 'A']; });
        planned = planned || work.LastByPlan();
        by_plan += work.LastByPlan();
        ASSERT_EQ(r.work_ok, r.text_ok) << r.text;
        ASSERT_EQ(std::bit_cast<uint64_t>(r.work_value), std::bit_cast<uint64_t>(r.text_value)) << r.text;
        ASSERT_EQ(r.work_boxes, r.text_boxes) << r.text;
      }
    }
    EXPECT_EQ(planned, t.planned);
    EXPECT_LE(work.PlansMade(), 1);
  }
  EXPECT_GT(by_plan, 500);
}

// Where a function's name could reach into the value that follows it, the
// function called depends on the value's digits: "log11.5)" calls log on
// 1.5, "log10.5)" log10 on 5. Such a formula is worked out from its text
// every time, and a plan made from one value never serves the next.
TEST_F(Formula, AFunctionNameReachingIntoAValueMakesNoPlan) {
  const std::vector<NamePlace> places = {{4, 1}};
  FormulaWork work;
  for (double value : {1.5, 0.5, 2.5, 0.25, -1.5, 0.75}) {
    const BothWays r = WorkOut("log1A)", places, work, [value](char) { return value; });
    EXPECT_EQ(r.work_ok, r.text_ok) << r.text;
    EXPECT_EQ(std::bit_cast<uint64_t>(r.work_value), std::bit_cast<uint64_t>(r.text_value)) << r.text;
    EXPECT_EQ(r.work_boxes, r.text_boxes) << r.text;
    EXPECT_FALSE(work.LastByPlan()) << r.text;
  }
}

// A value whose text changes its form at every computation, "(0-1)" then
// "0.0" then "(0-1)", costs no new plan: a sum of 83 mentions of it goes by
// its first plan every time, and gives what its text gives.
TEST_F(Formula, AValueChangingItsFormKeepsItsPlan) {
  std::string formula = "A";
  for (int k = 1; k < 83; ++k) formula += "+A";
  std::vector<NamePlace> places;
  for (size_t i = 0; i < formula.size(); i += 2) places.push_back({i, 1});
  FormulaWork work;
  const double values[] = {0, -1, 0, -1, 3, -7, 1e-25, -1, 5};
  for (double value : values) {
    const BothWays r = WorkOut(formula, places, work, [value](char) { return value; });
    ASSERT_TRUE(r.text_ok) << r.text;
    EXPECT_EQ(std::bit_cast<uint64_t>(r.work_value), std::bit_cast<uint64_t>(r.text_value)) << r.text;
    EXPECT_TRUE(work.LastByPlan()) << r.text;
  }
  EXPECT_EQ(work.PlansMade(), 1);
}

// A value is put in as the text the evaluator always read, and where it is
// a row of its own it reads as the number that text gives there.
TEST_F(Formula, AValuePutInIsItsTextAndTheNumberItReadsAs) {
  struct Case {
    double value;
    const char* text;
    PutIn::Shape shape;
  };
  const Case cases[] = {
      {2.5, "2.5", PutIn::Shape::kPlain},
      {-2.5, "(0-2.5)", PutIn::Shape::kNegative},
      {2e12, "2000000000000", PutIn::Shape::kPlain},
      {2e15, "2E+15", PutIn::Shape::kPlain},
      {-3e-7, "(0-3E-7)", PutIn::Shape::kNegative},
      {1e-21, "0.0", PutIn::Shape::kPlain},
      {std::nan(""), "0.0", PutIn::Shape::kPlain},
      {1.0 / 3, "0.333333333333333", PutIn::Shape::kPlain},
  };
  for (const Case& c : cases) {
    const PutIn p = MakePutIn(c.value);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.shape, c.shape) << c.text;
    double read = 0;
    ASSERT_TRUE(ParseFormulaValue(p.text, read)) << c.text;
    EXPECT_EQ(p.number, read) << c.text;
  }
  // Another decimal separator makes texts the plan does not take.
  text::SetDecimalSeparator(',');
  EXPECT_EQ(MakePutIn(2.5).shape, PutIn::Shape::kOther);
  EXPECT_EQ(MakePutIn(0).shape, PutIn::Shape::kOther);
  text::SetDecimalSeparator('.');
}


// Formulas made at random from the pieces formulas are made of, names
// anywhere among them: whatever the text, the plan, where it is made,
// gives what the text gives.
TEST_F(Formula, RandomFormulasWorkedOutFromTheirPlansAsFromTheirTexts) {
  const char* const pieces[] = {"A", "B", "A", "B", "+", "-", "*", "/", "(", ")", "(", ")", "2", "0.5", "1e-3",
                                "E+", "sin(", "pow(", ",", "sqrt(", "log", "10", " ", ".", "<", "abs", "log1", "0"};
  const double values[] = {1.5, -1.5, 2e12, -3e-7, 0, 7.538036, -1e300, 1e300, 0.25, -42, 0.5, 1};
  uint32_t seed = std::getenv("TORVANE_FORMULA_SEED") ? uint32_t(std::atoll(std::getenv("TORVANE_FORMULA_SEED"))) : 12345;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  int planned = 0;
  const int templates = std::getenv("TORVANE_FORMULA_ROUNDS") ? std::atoi(std::getenv("TORVANE_FORMULA_ROUNDS")) : 600;
  for (int round = 0; round < templates; ++round) {
    std::string formula;
    const uint32_t length = 1 + next(12);
    for (uint32_t i = 0; i < length; ++i) formula += pieces[next(std::size(pieces))];
    std::vector<NamePlace> places;
    for (size_t i = 0; i < formula.size(); ++i) {
      if (formula[i] == 'A' || formula[i] == 'B') places.push_back({i, 1});
    }
    FormulaWork work;
    bool used = false;
    for (int trial = 0; trial < 30; ++trial) {
      const double a = values[next(std::size(values))], b = values[next(std::size(values))];
      const BothWays r = WorkOut(formula, places, work, [&](char name) { return name == 'A' ? a : b; });
      used = used || work.LastByPlan();
      const std::string& text = r.text;
      ASSERT_EQ(r.work_ok, r.text_ok) << formula << " as " << text;
      ASSERT_EQ(std::bit_cast<uint64_t>(r.work_value), std::bit_cast<uint64_t>(r.text_value))
          << formula << " as " << text;
      ASSERT_EQ(r.work_boxes.size(), r.text_boxes.size()) << formula << " as " << text;
      if (!r.text_boxes.empty()) { ASSERT_EQ(r.work_boxes[0], r.text_boxes[0]) << formula << " as " << text; }
    }
    planned += used;
  }
  EXPECT_GT(planned, templates / 25);
}

}  // namespace
}  // namespace circuit
