// Variables of terminals and of the clock, and the instance numbers that
// names end in.
#include "circuit/engine/variable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "circuit/engine/clock.h"
#include "circuit/engine/names.h"
#include "circuit/engine/twain_joint.h"
#include "platform/sys/clock.h"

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
  sys::SetClockForTests([&] { return now; });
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
  sys::SetClockForTests(nullptr);
}

TEST(Names, TrailingNumber) {
  EXPECT_EQ(TrailingNumber("电阻12"), 12);
  EXPECT_EQ(TrailingNumber("345"), 345);
  EXPECT_EQ(TrailingNumber("电阻"), 0);
  EXPECT_EQ(TrailingNumber(""), 0);
  EXPECT_EQ(TrailingNumber("R99999999999999999999"), INT_MAX);
}

}  // namespace
}  // namespace circuit
