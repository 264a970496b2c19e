// Variables of terminals and of the clock, and the instance numbers that
// names end in.
#include "circuit/engine/variable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "circuit/engine/clock.h"
#include "circuit/engine/names.h"
#include "circuit/engine/twain_joint.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace circuit {
namespace {

TEST(Variable, NamesDeriveFromTheDescription) {
  struct Case {
    const char* description;
    int terminal;
    const char* name;
  };
  const Case cases[] = {
      {"电阻12端点1通过电流", 1, "i_12_1"},
      {"电阻12端点2电势", 2, "v_12_2"},
      {"电阻端点1电势", 1, "v__1"},
      {"电阻3", 1, ""},
      {"3端点", 4, "3_4"},
  };
  for (const Case& c : cases) {
    Variable v(nullptr, 0, c.terminal, 1);
    v.SetDescription(c.description);
    EXPECT_EQ(v.GetName(), c.name) << c.description;
  }
}

TEST(Variable, ShownValuesKeepSevenDigitsAndSmallOnesReadZero) {
  Twain_Joint e;
  Variable v(&e, 0, 1, 1);
  e.Attach(&v);
  for (auto [stored, shown] : {std::pair{1.23456789, 1.234568}, {-2.5e-9, 0.0}, {3e-8, 3e-8}, {0.0, 0.0}}) {
    e.SetCurrentValue(stored);
    e.Notify();
    EXPECT_DOUBLE_EQ(v.GetValue(), shown) << stored;
  }
  e.Detach(&v);
}

// An element's variables go with it; a picture observing it stays.
TEST(Variable, AnElementTakesItsVariablesAlongAndLeavesItsPicture) {
  struct Counted : Variable {
    Counted(Twain_Joint* e, int* gone) : Variable(e, 0, 1, 1), gone_(gone) {}
    ~Counted() override { ++*gone_; }
    int* gone_;
  };
  struct Picture : Observer {
    void Update(Subject*) override { ++updates; }
    int updates = 0;
  };
  int gone = 0;
  Picture picture;
  auto* element = new Twain_Joint;
  element->Attach(new Counted(element, &gone));
  element->Attach(&picture);
  element->Attach(new Counted(element, &gone));
  element->Notify();
  EXPECT_EQ(picture.updates, 1);
  delete element;
  EXPECT_EQ(gone, 2);
  EXPECT_EQ(picture.updates, 1);
}

TEST(Variable, TimeFollowsItsClock) {
  uint32_t now = 5000;
  sys::SetClockSource([&] { return now; });
  TClock clock;
  Variable t(&clock);
  EXPECT_EQ(t.GetName(), "t");
  EXPECT_EQ(t.GetDescription(), "时间");
  EXPECT_EQ(t.GetValue(), 0.0);  // never started: starts now
  now += 1500;
  EXPECT_DOUBLE_EQ(t.GetValue(), 1.5);
  clock.restart_requested = true;
  EXPECT_EQ(t.GetValue(), 0.0);
  now += 250;
  EXPECT_DOUBLE_EQ(t.GetValue(), 0.25);
  clock.stopped = true;
  now += 1000;
  EXPECT_EQ(t.GetValue(), 0.0);  // stopped: 0, and not restarted
  clock.stopped = false;
  EXPECT_DOUBLE_EQ(t.GetValue(), 1.25);
  sys::SetClockSource(nullptr);
}

TEST(Names, TrailingNumber) {
  EXPECT_EQ(TrailingNumber("电阻12"), 12);
  EXPECT_EQ(TrailingNumber("345"), 345);
  EXPECT_EQ(TrailingNumber("电阻"), 0);
  EXPECT_EQ(TrailingNumber(""), 0);
  EXPECT_EQ(TrailingNumber("R99999999999999999999"), INT_MAX);
}

// Two resistors whose current variables formulas name: i_1_1 is the
// current through 电阻1, i_2_1 through 电阻2.
class Formulas : public ::testing::Test {
 protected:
  Formulas() {
    r1_.SetName("电阻1");
    r2_.SetName("电阻2");
    i1_ = r1_.MakeVariable(1, 0);
    i2_ = r2_.MakeVariable(1, 0);
    scene_ = {&t_, i1_, i2_};
  }
  ~Formulas() override {
    for (Variable* v : user_) delete v;
  }
  Variable* User(const std::string& name, const std::string& formula) {
    auto* v = new Variable;
    v->SetName(name);
    v->SetFormula(scene_, formula);
    scene_.push_back(v);
    user_.push_back(v);
    return v;
  }
  void Solve(double current1, double current2) {
    r1_.SetCurrentValue(current1);
    r2_.SetCurrentValue(current2);
    r1_.Notify();
    r2_.Notify();
    EvaluateNotifiedFormulas(scene_);
  }

  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  TClock clock_;
  Variable t_{&clock_};
  Twain_Joint r1_, r2_;
  Variable* i1_ = nullptr;
  Variable* i2_ = nullptr;
  std::vector<Variable*> scene_;
  std::vector<Variable*> user_;
};

TEST_F(Formulas, FollowTheElementsTheyName) {
  ASSERT_EQ(i1_->GetName(), "i_1_1");
  Variable* u = User("U", "i_1_1*2+i_2_1");
  EXPECT_EQ(u->GetFormula(), "i_1_1*2+i_2_1");
  EXPECT_EQ(u->GetDependencies(), (std::vector<Subject*>{&r1_, &r2_}));
  Solve(1.5, 0.25);
  EXPECT_DOUBLE_EQ(u->GetValue(), 3.25);
  // A negative value is put in as a subtraction from 0.
  Solve(-1.5, 0.25);
  EXPECT_DOUBLE_EQ(u->GetValue(), -2.75);
  // Values that need an exponent keep its sign, so "E12" is no name.
  Solve(2e12, 0);
  EXPECT_DOUBLE_EQ(u->GetValue(), 4e12);
  Solve(3e-7, 0);
  EXPECT_DOUBLE_EQ(u->GetValue(), 6e-7);
  // A formula over a formula observes that one's elements, each once.
  Variable* w = User("W", "U/2-(i_2_1)");
  EXPECT_EQ(w->GetDependencies(), (std::vector<Subject*>{&r1_, &r2_}));
  Solve(1, 4);
  EXPECT_DOUBLE_EQ(w->GetValue(), -1);
  EXPECT_TRUE(ui_.messages.empty());
}

// A formula over formulas observes their elements once each, in the order
// they first came, however often it names them and however deep they nest:
// W0 reads both resistors, each later W names the one before `mentions`
// times, so a list kept per mention would grow as mentions to the power of
// depth. The shallow chains come first and stop the test there, before a
// deep one could take the memory.
TEST_F(Formulas, ChainsOfFormulasObserveEachElementOnce) {
  struct Chain {
    int mentions, depth;
  };
  const Chain chains[] = {{2, 12}, {40, 3}, {2, 300}, {40, 6}, {3, 80}};
  std::vector<std::vector<Variable*>> built;
  for (size_t c = 0; c < std::size(chains); ++c) {
    std::vector<Variable*> links = {User("W" + std::to_string(c) + "_0", "i_2_1+i_1_1")};
    for (int k = 1; k < chains[c].depth; ++k) {
      std::string formula = links.back()->GetName();
      for (int m = 1; m < chains[c].mentions; ++m) formula += "+" + links.back()->GetName();
      links.push_back(User("W" + std::to_string(c) + "_" + std::to_string(k), formula));
    }
    for (Variable* w : links) ASSERT_EQ(w->GetDependencies(), (std::vector<Subject*>{&r2_, &r1_})) << w->GetName();
    built.push_back(links);
  }
  // Each follows both elements: W_k is (i1 + i2) * mentions^k.
  for (const auto& [i1, i2] : {std::pair{1.0, 0.5}, std::pair{0.25, 2.0}}) {
    Solve(i1, i2);
    for (size_t c = 0; c < built.size(); ++c) {
      double expected = i1 + i2;
      for (Variable* w : built[c]) {
        EXPECT_NEAR(w->GetValue(), expected, expected * 1e-3) << w->GetName();
        expected *= chains[c].mentions;
      }
    }
  }
  EXPECT_TRUE(ui_.messages.empty());
}

// A solve in which every element notifies works out each formula once,
// after the formulas it reads, whatever order the list hands them over in:
// each W names the one before and three element currents, so through the
// chain every W observes every element, and one worked out as each element
// notified would be worked out 24 times a solve, its box shown as often.
TEST_F(Formulas, EachIsWorkedOutOnceASolveAfterTheFormulasItReads) {
  constexpr int kElements = 24, kDepth = 40;
  std::vector<std::unique_ptr<Twain_Joint>> elements;
  std::vector<Variable*> listed = {&t_};
  for (int e = 1; e <= kElements; ++e) {
    elements.push_back(std::make_unique<Twain_Joint>());
    elements.back()->SetName("电阻" + std::to_string(e + 2));
    listed.push_back(elements.back()->MakeVariable(1, 0));
  }
  const auto named = [&](int k, int j) { return (3 * k + 5 * j) % kElements + 1; };
  std::vector<std::unique_ptr<Variable>> chain;
  for (int k = 0; k < kDepth; ++k) {
    std::string formula = k > 0 ? "W" + std::to_string(k - 1) + "/2" : "0";
    for (int j = 0; j < 3; ++j) formula += "+i_" + std::to_string(named(k, j) + 2) + "_1";
    chain.push_back(std::make_unique<Variable>());
    chain.back()->SetName("W" + std::to_string(k));
    chain.back()->SetFormula(listed, formula);
    listed.push_back(chain.back().get());
  }
  Variable shown;
  shown.SetFormula(listed, "pd(W" + std::to_string(kDepth - 1) + ")");
  listed.push_back(&shown);
  ASSERT_EQ(chain.back()->GetDependencies().size(), size_t{kElements});

  std::vector<Variable*> reversed(listed.rbegin(), listed.rend());
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // Element e carries e * round amperes; the elements notify first to
    // last, then last to first.
    for (int e = 1; e <= kElements; ++e) elements[size_t(e - 1)]->SetCurrentValue(e * round);
    for (int e = 0; e < kElements; ++e) elements[size_t(round % 2 ? e : kElements - 1 - e)]->Notify();
    EvaluateNotifiedFormulas(round == 2 ? reversed : listed);
    double expected = 0;
    for (int k = 0; k < kDepth; ++k) {
      expected /= 2;
      for (int j = 0; j < 3; ++j) expected += named(k, j) * round;
      EXPECT_NEAR(chain[size_t(k)]->GetValue(), expected, expected * 1e-6) << k;
      EXPECT_EQ(chain[size_t(k)]->EvaluationCount(), round) << k;
    }
    EXPECT_EQ(shown.EvaluationCount(), round);
    ASSERT_EQ(ui_.messages.size(), size_t(round));
    EXPECT_EQ(ui_.messages.back().text, "pd(" + text::FloatToStr(chain.back()->GetValue()) + ")");
  }
  // Nothing notified, nothing is worked out.
  EvaluateNotifiedFormulas(listed);
  EXPECT_EQ(chain.back()->EvaluationCount(), 3);
}

// Formulas bound again so that they read one another (no text can do this:
// it binds names to the variables read before) are each worked out once a
// solve, and the walk ends: the one reached first waits for the other,
// which reads it as it stood.
TEST_F(Formulas, FormulasBoundIntoALoopAreEachWorkedOutOnceASolve) {
  Variable* a = User("A", "i_1_1+1");
  Variable* b = User("B", "A+i_2_1");
  Solve(1, 10);
  ASSERT_DOUBLE_EQ(a->GetValue(), 2);
  ASSERT_DOUBLE_EQ(b->GetValue(), 12);
  a->SetFormula(scene_, "B+i_1_1");
  Solve(3, 20);
  EXPECT_DOUBLE_EQ(b->GetValue(), 2 + 20);
  EXPECT_DOUBLE_EQ(a->GetValue(), 22 + 3);
  EXPECT_EQ(a->EvaluationCount(), 2);
  EXPECT_EQ(b->EvaluationCount(), 2);
}

TEST_F(Formulas, ANameThatIsNobodysLeavesTheFormulaUnevaluated) {
  Variable* u = User("U", "i_1_1+nobody");
  EXPECT_EQ(u->GetFormula(), "0");
  Solve(1, 1);
  EXPECT_EQ(u->GetValue(), 0);
  // Only the last name decides; a missing earlier one counts as 0.0.
  Variable* v = User("V", "nobody+i_1_1");
  EXPECT_EQ(v->GetFormula(), "nobody+i_1_1");
  Solve(2, 0);
  EXPECT_DOUBLE_EQ(v->GetValue(), 2);
  // Function names are passed over, "pd" too, so it reaches the evaluator,
  // which does not know it: the value is 0 and the text was shown.
  Variable* p = User("P", "pd(i_1_1)");
  Solve(2, 0);
  EXPECT_EQ(p->GetValue(), 0);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "pd(2)");
}

// A formula that names a variable over and over puts its value in as the
// text it always did, and reads it as that text reads, but makes and reads
// that text once a computation: from the second computation on, a sum of
// a hundred mentions is folded from the numbers the texts stand for.
TEST_F(Formulas, ASumOfManyMentionsIsWorkedOutFromItsValuesNumbers) {
  std::string sum = "i_1_1";
  for (int k = 1; k < 100; ++k) sum += "+i_1_1";
  Variable* u = User("U", sum + "-i_2_1*2");
  for (const auto& [i1, i2, expected] : {std::tuple{1.5, 0.25, 149.5}, {2.5, -0.5, 251}, {0.5, -2, 54}}) {
    Solve(i1, i2);
    EXPECT_EQ(u->GetValue(), expected);
  }
  EXPECT_TRUE(u->LastEvaluatedByPlan());
  // A value whose text is too long for the evaluator: 0, as its text gives.
  Solve(1.23456, 0);
  EXPECT_EQ(u->GetValue(), 0);
  EXPECT_TRUE(ui_.messages.empty());
}

// A formula given anew is worked out as the new text has it, not by the
// plan the old text made, though its values take the forms they took.
TEST_F(Formulas, ANewFormulaIsWorkedOutByANewPlan) {
  Variable* u = User("U", "i_1_1+1");
  Solve(4, 0);
  Solve(4, 0);
  EXPECT_EQ(u->GetValue(), 5);
  EXPECT_TRUE(u->LastEvaluatedByPlan());
  u->SetFormula(scene_, "i_1_1*3");
  Solve(4, 0);
  EXPECT_EQ(u->GetValue(), 12);
  u->SetFormula(scene_, "i_1_1/i_2_1");
  Solve(4, 2);
  EXPECT_EQ(u->GetValue(), 2);
}

// A formula's own name is nobody's in it, bound alone or with every
// formula of the scene at once: it puts in 0.0, and as the last name keeps
// the formula unevaluated.
TEST_F(Formulas, AFormulaNamingItselfReadsNothingThere) {
  Variable* a = User("A", "i_1_1+A");
  EXPECT_EQ(a->GetFormula(), "0");
  Variable* b = User("B", "B+i_1_1*2");
  for (const bool all_at_once : {false, true}) {
    if (all_at_once) PlaceFormulaNames(scene_, true);
    Solve(3, 0);
    EXPECT_EQ(b->GetValue(), 6) << all_at_once;
    Solve(4, 0);
    EXPECT_EQ(b->GetValue(), 8) << all_at_once;
    EXPECT_EQ(b->FormulaVariables(), std::vector<Variable*>{i1_});
    EXPECT_EQ(a->GetFormula(), "0");
  }
}

TEST_F(Formulas, NumbersAloneAreConstantsAndKeptAsWritten) {
  EXPECT_DOUBLE_EQ(User("A", "2.5")->GetValue(), 2.5);
  Variable* b = User("B", "2+3*4");
  EXPECT_DOUBLE_EQ(b->GetValue(), 14);
  EXPECT_EQ(b->GetFormula(), "2+3*4");
  // The time variable has no element: a formula of it alone never changes.
  Variable* c = User("C", "t*2");
  EXPECT_TRUE(c->GetDependencies().empty());
  EXPECT_EQ(c->GetValue(), 0);
}

TEST_F(Formulas, EqualNamesBindEveryElementAndReadTheFirst) {
  Twain_Joint other;
  other.SetName("灯泡1");
  Variable* twin = other.MakeVariable(1, 0);
  ASSERT_EQ(twin->GetName(), "i_1_1");
  scene_.push_back(twin);
  Variable* u = User("U", "i_1_1*1");
  EXPECT_EQ(u->GetDependencies(), (std::vector<Subject*>{&r1_, &other}));
  other.SetCurrentValue(9);
  other.Notify();
  Solve(3, 0);
  EXPECT_DOUBLE_EQ(u->GetValue(), 3);
  // `other` takes `u` with it when it goes (u observes it).
  user_.clear();
}

// Variables of one name, each naming that name again and again, bind each
// variable of the name once, read the first and observe its elements once:
// bound per mention, the last of 500 such variables held 125,000 entries,
// the text took 260 MB and seconds to read and to solve.
TEST_F(Formulas, ANameNamedAgainAndAgainBindsEachOfItsVariablesOnce) {
  constexpr int kCount = 100, kMentions = 100;
  std::vector<Variable*> xs = {User("X", "i_1_1+i_2_1")};
  std::string formula = "X";
  for (int m = 1; m < kMentions; ++m) formula += "+X";
  for (int k = 1; k < kCount; ++k) xs.push_back(User("X", formula));
  for (int k = 1; k < kCount; ++k) {
    ASSERT_EQ(xs[size_t(k)]->FormulaVariables(), std::vector<Variable*>(xs.begin(), xs.begin() + k));
    ASSERT_EQ(xs[size_t(k)]->GetDependencies(), (std::vector<Subject*>{&r1_, &r2_}));
  }
  Solve(1, 2);
  EXPECT_DOUBLE_EQ(xs.back()->GetValue(), 3 * kMentions);
  EXPECT_EQ(xs.back()->EvaluationCount(), 1);
}

TEST_F(Formulas, LimitsAndTheRecord) {
  std::string long_formula = "i_1_1";
  while (long_formula.size() < kFormulaTextLimit) long_formula += "+1";
  EXPECT_EQ(User("L", long_formula)->GetFormula(), "0");
  // A name longer than any a formula may use matches nothing.
  Variable* named = User(std::string(kFormulaNameLimit + 1, 'x'), "1");
  EXPECT_EQ(User("N", "i_1_1+" + named->GetName())->GetFormula(), "0");

  Variable* u = User("U", "i_1_1*2");
  u->SetDescriptionText("两倍电流");
  EXPECT_EQ(u->GetName(), "U");
  text::StringList lines;
  u->SaveToStrings(&lines);
  u->SaveToStrings(nullptr);
  ASSERT_EQ(lines.Count(), 53u);
  EXPECT_EQ(lines[0], "U");
  EXPECT_EQ(lines[1], "两倍电流");
  EXPECT_EQ(lines[2], "i_1_1*2");
  for (size_t i = 3; i < 53; ++i) EXPECT_EQ(lines[i], "0");
}

}  // namespace
}  // namespace circuit
