/*
 * Checks formulas from the bare evaluator up to variables that follow a gas. The first tests hand
 * number-only text to eval_formula_text and inspect the rows of FormulaTable; the next ones scan
 * names and count rows without any gas. The rest bind a Variable through SetFormula to the system
 * variable held by Bound, change the gas and expect the value to follow. Variables that name a
 * Bound's variable are declared after it, so they are destroyed first.
 */
#include "thermal/variables/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/sys/interaction.h"
#include "thermal/variables/variable.h"

namespace thermal {
namespace {

// Operands of one split are folded left to right, so "10-4-3" is 3 and "8/2/2" is 2. In "-5+3" the
// sign splits off an empty first operand, which counts as 0: 0-5+3 = -2. The '+' in "2.5E+2-50"
// follows an E and does not split, leaving 250-50.
TEST(FormulaEvaluation, FollowsPrecedenceParenthesesFunctionsAndExponents) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2+3*4", 14},          {"2*3+4", 10},       {"8/2/2", 2},         {"10-4-3", 3},
      {"-5+3", -2},           {"(0-2.5)*2", -5},   {"2*(3)", 6},         {"((2+3))*(4-1)", 15},
      {"pow(2,10)", 1024},    {"pow(2,0-1)", 0.5}, {"sqrt(16)", 4},      {"1e-3+1", 1.001},
      {"2.5E+2-50", 200},     {"signum(0-4)", -1}, {"fd(3)", 1},         {"signum(0)", 0},
      {"log10(100)", 2},      {"log(1)", 0},       {"exp(0)+cos(0)", 2}, {"abs(0-7)+fabs(0-1)", 8},
      {"acos(1)+asin(0)", 0}, {"2 * 3 + 1", 7},    {"42", 42},           {"tg(0)+atan(0)", 0},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_TRUE(eval_formula_text(c.text, v)) << c.text;
    // Partial results pass through text of 15 significant digits, so exact equality cannot be
    // expected.
    EXPECT_NEAR(v, c.value, 1e-12) << c.text;
  }
}

// The square root shares the logarithms' test, which refuses 0 as well as negatives. "exp(1000)"
// overflows and "pow(0-8,0.5)" has no real result; both are caught by the check for finite values
// after the group is folded.
TEST(FormulaEvaluation, FailsOutsideTheFunctionsDomainsAndOnAZeroDivisor) {
  for (const char* text : {"sqrt(0-4)", "sqrt(0)", "log(0)", "log10(0-1)", "acos(2)", "asin(0-1.5)", "3/0",
                           "1/(2-2)", "pow(0-8,0.5)", "exp(1000)", "pd(3)", "abc", ""}) {
    // The 7 must survive, because the evaluator writes its output only after everything has
    // succeeded.
    double v = 7;
    EXPECT_FALSE(eval_formula_text(text, v)) << text;
    EXPECT_EQ(v, 7) << text;
  }
}

TEST(FormulaEvaluation, ReportsALaterOperandThatIsNoNumberAndFails) {
  std::vector<std::string> told;
  double v = 0;
  // No function name matches "pd(3)", so it stays an unsplit row and fails as the second operand,
  // the place where the handler is called.
  EXPECT_FALSE(eval_formula_text("2*pd(3)", v, [&](const std::string& t) { told.push_back(t); }));
  EXPECT_EQ(told, std::vector<std::string>{"pd(3)"});
  // A first operand that is no number fails without a word.
  told.clear();
  EXPECT_FALSE(eval_formula_text("pd(3)*2", v, [&](const std::string& t) { told.push_back(t); }));
  EXPECT_TRUE(told.empty());
}

TEST(FormulaEvaluation, AFormulaBeyondTheTableFailsInsteadOfOverrunningIt) {
  std::string many = "1";
  // This makes 601 operands, 602 rows with row 0, against a capacity of 500; the 400 additions
  // below need only 402.
  for (int i = 0; i < 600; ++i) many += "+1";
  double v = 0;
  EXPECT_FALSE(eval_formula_text(many, v));
  std::string fits = "1";
  for (int i = 0; i < 400; ++i) fits += "+1";
  EXPECT_TRUE(eval_formula_text(fits, v));
  EXPECT_EQ(v, 401);
  // Deep nesting splits one row at a time.
  std::string deep = "1";
  // Each pass costs two rows, one for the nested part and one for the 1, so 200 passes take 401
  // rows. The evaluator itself does not apply kMaxFormulaDepth.
  for (int i = 0; i < 200; ++i) deep = "(" + deep + "+1)";
  EXPECT_TRUE(eval_formula_text(deep, v));
  EXPECT_EQ(v, 201);
}

// Children are appended after their parent, which lets the evaluation fold from the last row back
// with every operand ready. Here rows 1 and 2 split row 0, rows 3 and 4 split row 2, and row 5 is
// the argument of row 3.
TEST(FormulaTableSplit, RowsCarryParentGroupAndOperator) {
  FormulaTable t;
  ASSERT_TRUE(t.Run("2-cos(0)*3"));
  const auto& r = t.Rows();
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[1].text, "2");
  // No operator precedes the first operand; it gets '+', which changes nothing when the group is
  // folded.
  EXPECT_EQ(r[1].op, '+');
  EXPECT_EQ(r[2].text, "cos(0)*3");
  EXPECT_EQ(r[2].op, '-');
  EXPECT_EQ(r[1].group, r[2].group);
  EXPECT_EQ(r[3].text, "cos(0)");
  EXPECT_EQ(r[3].parent, 2);
  EXPECT_EQ(r[4].op, '*');
  EXPECT_EQ(r[5].text, "0");
  EXPECT_EQ(r[5].op, kOpCos);
  EXPECT_EQ(r[5].parent, 3);
  EXPECT_NE(r[5].group, r[3].group);
}

TEST(FormulaNamesScan, PassesOverNumbersOperatorsAndFunctionNames) {
  auto names = [](const std::string& text) {
    std::vector<std::string> out;
    for (const FormulaName& n : FormulaNames(text)) out.push_back(text.substr(n.at, n.length));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names("2*var+p1"), (V{"var", "p1"}));
  EXPECT_EQ(names("1.5e-3*x"), V{"x"});
  EXPECT_EQ(names("sqrt(a)+pow(b,c)"), (V{"a", "b", "c"}));
  EXPECT_EQ(names("a.b >= c"), (V{"a.b", "c"}));
  // A name after a function name's character is passed over with it.
  EXPECT_EQ(names("cosx+y"), V{"y"});
  // "log10" is "log", its "1" and a digit.
  EXPECT_EQ(names("log10(t)"), V{"t"});
  // An exponent without a sign is a name.
  EXPECT_EQ(names("2E5"), V{"E5"});
  EXPECT_TRUE(names("").empty());
}

// `operands` copies of `name` joined by "+".
std::string SumOf(const std::string& name, int operands) {
  std::string sum = name;
  for (int i = 1; i < operands; ++i) sum += "+" + name;
  return sum;
}

// Row 0 is always counted. "2*p+cos(p)" adds two rows for the sum, two for the product and one for
// the argument, making 6. Wrapping parentheses add none, and a count above kFormulaRows, such as
// 513, is still reported in full.
TEST(FormulaMeasure, CountsTheTableWithEveryNameStandingForANumberAndTheNames) {
  const struct {
    std::string text;
    size_t rows, names;
  } cases[] = {
      {"p", 1, 1},
      {"(p)", 1, 1},
      {"p+p", 3, 2},
      {"2*p+cos(p)", 6, 2},
      {"pow(p,2)", 3, 1},
      // "pe" is a name: the '-' after it is an operator, not an exponent's sign.
      {"pe-q", 3, 2},
      {"2e-p", 1, 1},
      // Names side by side make one row that is no number.
      {"p p p", 1, 3},
      {"8.31441*2", 3, 0},
      {SumOf("p", 499), 500, 499},
      {SumOf("p", 512), 513, 512},
      {"(" + SumOf("ab", 10) + ")*" + SumOf("c", 3), 1 + 2 + 10 + 3, 13},
  };
  for (const auto& c : cases) {
    const FormulaSize size = MeasureFormula(c.text);
    EXPECT_EQ(size.rows, c.rows) << c.text;
    EXPECT_EQ(size.names, c.names) << c.text;
  }
}

// A gas body at temperature t with a system variable on its temperature.
struct Bound {
  Bound(double t, int code = kVarTemperature) {
    gas.SetVolume(0.01);
    gas.SetAmount(1);
    gas.SetTemperature(t);
    // Ideal gas law for an amount of 1 in a volume of 0.01, so the gas starts in a consistent
    // state.
    gas.SetPressure(kGasConstant * t / 0.01);
    var = std::make_unique<Variable>(&gas, code);
    var->SetName("var");
  }
  // Declared before the variable, so that the variable observing it is destroyed first.
  Air gas{std::make_unique<Ideal_Pr>()};
  std::unique_ptr<Variable> var;
};

TEST(UserFormula, FollowsTheVariablesItNamesAtOnce) {
  Bound b(300);
  Variable twice;
  twice.SetFormula({b.var.get()}, "2*var");
  EXPECT_EQ(twice.GetKind(), kVarFormula);
  EXPECT_EQ(twice.GetValue(), 600);
  ASSERT_EQ(twice.GetDependencies(), std::vector<Variable*>{b.var.get()});
  b.gas.Change(kChangeTemperature, 10.0f);
  EXPECT_DOUBLE_EQ(twice.GetValue(), 620);
  // A formula over a formula observes the gas behind it.
  twice.SetName("twice");
  Variable more;
  more.SetFormula({b.var.get(), &twice}, "twice+var");
  EXPECT_DOUBLE_EQ(more.GetValue(), 930);
  // Both names lead to the same gas, yet it is listed once.
  EXPECT_EQ(more.observed, std::vector<Air*>{&b.gas});
  b.gas.SetTemperature(100);
  // 200 + 100; a stale "twice" of 620 would give 720.
  EXPECT_DOUBLE_EQ(more.GetValue(), 300);
}

TEST(UserFormula, InsertsNegativeAndTinyValuesSoTheyStillParse) {
  // Pasted in bare, -2.5 would turn "3-var" into "3--2.5", whose empty middle operand is no
  // number.
  for (const auto& [value, formula, expected] : {std::tuple{-2.5, "var*2", -5.0},
                                                 {-2.5, "3-var", 5.5},
                                                 {1e-25, "var+1", 1.0},
                                                 {-1e-25, "1-var", 1.0},
                                                 {4.0, "log10(var*25)", 2.0}}) {
    Bound b(1.0, kVarAux);
    b.gas.SetAuxValue(value);
    b.gas.Notify();
    Variable v;
    v.SetFormula({b.var.get()}, formula);
    EXPECT_NEAR(v.GetValue(), expected, 1e-12) << formula;
  }
}

TEST(UserFormula, AFormulaTheTableTakesKeepsItsValueWhenItsNamesTurnNegative) {
  // Each negative value is put in as a difference, two rows more where it
  // stands: a formula at the table's size must still be evaluated.
  Bound b(1.0, kVarAux);
  const std::string sum = SumOf("var", 499);
  // 499 operands and row 0 fill the table exactly, so any extra row for a negative value would
  // exceed the default capacity.
  ASSERT_EQ(MeasureFormula(sum).rows, kFormulaRows);
  Variable v;
  v.SetFormula({b.var.get()}, sum);
  for (const double value : {2.5, -2.5, 1e-30, -7.25e-12}) {
    b.gas.SetAuxValue(value);
    b.gas.Notify();
    // Magnitudes below 1e-20 count as 0. The tolerance scales with the value, so for 1e-30 the
    // result must be 0 to within about 5e-40.
    EXPECT_NEAR(v.GetValue(), std::fabs(value) < 1e-20 ? 0 : 499 * value, 1e-12 * std::fabs(499 * value)) << value;
  }
}

TEST(UserFormula, ANameThatIsNoVariableRejectsTheFormula) {
  Bound b(300);
  b.var->SetName("ab");
  for (const char* formula : {"ab+zz", "zz", "2E5*ab", "cosx"}) {
    Variable v;
    v.SetFormula({b.var.get()}, formula);
    if (std::string(formula) == "cosx") {
      // cos and the x after it are passed over: a variable named so cannot
      // be used, and nothing is looked up.
      EXPECT_EQ(v.GetKind(), kVarFormula);
      EXPECT_TRUE(v.GetDependencies().empty());
      continue;
    }
    EXPECT_EQ(v.GetKind(), kVarRejected) << formula;
    EXPECT_EQ(v.formula, "0");
    EXPECT_TRUE(v.GetDependencies().empty());
    // In "ab+zz" the first name is known, yet rejection must leave no observed gas behind.
    EXPECT_TRUE(v.observed.empty());
    EXPECT_EQ(v.GetValue(), 0);
  }
  EXPECT_EQ(b.gas.Observers().size(), 1u);  // only the system variable
}

TEST(UserFormula, ShowsAnOperandThatIsNoNumberOnceNotAtEveryChange) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  Bound b(300);
  Variable v;
  v.SetFormula({b.var.get()}, "var*pd(2)");
  for (int i = 0; i < 20; ++i) b.gas.Change(kChangeTemperature, 1.0f);
  // The evaluation fails again at each of the 20 changes, but only one message may appear.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "pd(2)");
  EXPECT_EQ(v.GetValue(), 0);
}

TEST(UserFormula, AConstantFormulaHasItsValueAndRestoresAroundARun) {
  Variable k;
  k.SetFormula({}, "8.31441*2");
  EXPECT_DOUBLE_EQ(k.GetValue(), 16.62882);
  Bound b(300);
  Variable v;
  v.SetFormula({b.var.get()}, "var/3");
  v.SaveValue();
  b.gas.SetTemperature(600);
  EXPECT_DOUBLE_EQ(v.GetValue(), 200);
  v.RestoreValue();
  // The gas is still at 600, where the formula gives 200, so 100 can only be the saved value.
  EXPECT_DOUBLE_EQ(v.GetValue(), 100);
}

TEST(UserFormula, DetachesFromEveryObservedGasWhenDestroyed) {
  Bound b(300);
  {
    Variable v;
    v.SetFormula({b.var.get()}, "var");
    EXPECT_EQ(b.gas.Observers().size(), 2u);
  }
  EXPECT_EQ(b.gas.Observers().size(), 1u);
  // An observer left behind would be notified here after its destruction.
  b.gas.SetTemperature(5);
}

}  // namespace
}  // namespace thermal
