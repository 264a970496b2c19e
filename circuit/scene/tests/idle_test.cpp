#include "circuit/scene/idle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "circuit/engine/message_media.h"
#include "platform/sys/clock.h"
#include "scene_fixture.h"

namespace circuit {
namespace {

using testing::Restless;
using testing::SceneTest;

class IdleTest : public SceneTest {
 protected:
  IdleTest() : idle_(*manager_) {
    idle_.repaint = [this] { ++repaints_; };
    idle_.enable_edit_commands = [this](bool paste, bool remove) {
      paste_ = paste;
      remove_ = remove;
    };
  }
  int Step() {
    const int before = manager_->ComputationCount();
    bool done = false;
    idle_.IdleStep(done);
    EXPECT_TRUE(done);
    return manager_->ComputationCount() - before;
  }

  PlayerIdle idle_;
  int repaints_ = 0;
  bool paste_ = true, remove_ = true;
};

TEST_F(IdleTest, OneComputationPerPassForAsLongAsTheCircuitAsks) {
  manager_->AddEntity(new Graphics_Entity(), Cell("电池1", 1.5));
  manager_->AddEntity(new Graphics_Entity(), new Restless(&ids_));
  manager_->ComputeCircuit();  // a handler's computation: it leaves the next one asked for
  ASSERT_TRUE(manager_->dirty);
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(Step(), 1) << pass;
    EXPECT_TRUE(manager_->dirty);
  }
  EXPECT_EQ(repaints_, 3);
  // A circuit at rest is not solved again.
  TManager calm;
  PlayerIdle calm_idle(calm);
  bool done = false;
  calm_idle.IdleStep(done);
  EXPECT_EQ(calm.ComputationCount(), 0);
}

TEST_F(IdleTest, NothingHappensWhileTheMouseIsHeldOrAModalBoxIsUp) {
  manager_->AddEntity(new Graphics_Entity(), new Restless(&ids_));
  manager_->dirty = true;
  idle_.repaintRequest = true;
  idle_.mouseHeld = true;
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(repaints_, 0);
  idle_.mouseHeld = false;
  bool modal = true;
  idle_.modal_open = [&] { return modal; };
  EXPECT_EQ(Step(), 0);
  modal = false;
  EXPECT_EQ(Step(), 1);
  EXPECT_FALSE(idle_.repaintRequest);
  EXPECT_EQ(repaints_, 2);  // the asked-for repaint and the computation's
}

// The warning's box runs a nested loop that idles again; nothing is solved
// until it is gone.
class BoxThatIdles : public sys::ScriptedInteraction {
 public:
  std::function<void()> inside;
  int MessageBox(const std::string& text, const std::string& title, sys::Buttons buttons, sys::Icon icon) override {
    if (inside) inside();
    return ScriptedInteraction::MessageBox(text, title, buttons, icon);
  }
};

TEST_F(IdleTest, TheOverloadWarningNamesEveryOverloadedElementOnceAndWaitsForTheNoticeLabel) {
  BoxThatIdles box;
  sys::ScopedUi use_box(&box);
  int inside_computations = -1;
  box.inside = [&] { inside_computations = Step(); };
  Twain_Joint* r1 = Resistor("电阻1", 10);
  Twain_Joint* r2 = Resistor("电阻2", 10);
  r1->SetMaxCurrent(0.01);
  r2->SetMaxCurrent(0.01);
  Twain_Joint* cell = Cell("电池1", 1.5);
  for (Twain_Joint* e : {cell, r1, r2}) manager_->AddEntity(new Graphics_Entity(), e);
  for (auto [a, ta, b, tb] : {std::tuple{cell, 2, r1, 1}, std::tuple{r1, 2, r2, 1}, std::tuple{r2, 2, cell, 1}}) {
    auto* w = new Wire(a, b, a->TerminalId(ta), b->TerminalId(tb), &ids_);
    manager_->AddEntity(new Graphics_Line(w), w);
  }
  bool notice = true;
  idle_.notice_visible = [&] { return notice; };
  manager_->ComputeCircuit();  // both blow in the same computation
  EXPECT_EQ(manager_->overloadNames, " 电阻1  电阻2 ");
  Step();
  EXPECT_TRUE(box.messages.empty());  // the notice label shows: the names wait
  notice = false;
  manager_->dirty = true;
  Step();
  ASSERT_EQ(box.messages.size(), 1u);
  EXPECT_EQ(box.messages[0].text, " 电阻1  电阻2 由于通过电流过大而处于保护状态，请切断电源并修复。");
  EXPECT_EQ(box.messages[0].title, "警告");
  EXPECT_EQ(box.messages[0].icon, sys::Icon::Warning);
  EXPECT_EQ(inside_computations, 0);
  EXPECT_TRUE(manager_->overloadNames.empty());
  manager_->dirty = true;
  Step();
  EXPECT_EQ(box.messages.size(), 1u);
}

TEST_F(IdleTest, PasteAndDeleteFollowTheCopyBufferAndTheSelection) {
  Step();
  EXPECT_FALSE(paste_);
  EXPECT_FALSE(remove_);
  auto* picture = new Graphics_Entity();
  manager_->AddEntity(picture, Resistor("电阻1", 1));
  manager_->selectedEntities = {picture};
  Step();
  EXPECT_FALSE(paste_);
  EXPECT_TRUE(remove_);
  manager_->copiedEntities = {picture};
  Step();
  EXPECT_TRUE(paste_);
}

// The capacitor example as the player runs it, on a clock that moves a
// millisecond per idle pass: a computation charges its capacitor by one
// 0.01 s time step and falls due only once that time has passed (a stall
// is made up at once), so its
// voltage after one time constant (RC = 1 s) is the 63 % its note says,
// at t = 1 s on the curve's time axis, and the trace runs across the
// curve's whole width before the charging settles.
TEST_F(IdleTest, ACapacitorChargesInTheTimeItsTimeStepsStandFor) {
  uint32_t now_ms = 5000;
  sys::SetClockSource([&] { return now_ms; });
  LoadExample("capacitor_charging");
  ASSERT_NEAR(manager_->StepSeconds(), 0.01, 1e-6);
  ASSERT_EQ(manager_->curves.size(), 1u);
  const Curve& curve = *manager_->curves[0];
  Variable* uc = manager_->FindVariable("uc");
  ASSERT_NE(uc, nullptr);
  std::vector<int> waits;
  idle_.wake_after = [&](int ms) { waits.push_back(ms); };
  // As the window shows the board: the time starts, one computation.
  clock_.restart_requested = true;
  manager_->curves[0]->SampleValues();
  manager_->ComputeCircuit();
  const double rc = (1000 + 0.5) * 1e-3;
  // After its first step the window takes 300 ms to appear: the next pass
  // makes the time up, painting once.
  now_ms += 10;
  EXPECT_EQ(Step(), 1);
  now_ms += 300;
  const int repaints = repaints_;
  EXPECT_NEAR(Step(), 30, 1);
  EXPECT_EQ(repaints_, repaints + 1);
  auto run_until = [&](uint32_t ms) {
    while (now_ms < 5000 + ms) {
      ++now_ms;
      Step();
    }
  };
  run_until(1000);
  EXPECT_NEAR(manager_->ComputationCount(), 101, 1);
  EXPECT_NEAR(clock_.ElapsedSeconds(), 1.0, 1e-9);
  EXPECT_NEAR(uc->GetValue(), 3 * (1 - std::exp(-1 / rc)), 0.01 * 3);
  // The curve's grid cell of 50 pixels is that one second.
  EXPECT_NEAR(curve.XScale() * 50, 1.0, 1e-6);
  ASSERT_FALSE(waits.empty());
  EXPECT_LE(*std::max_element(waits.begin(), waits.end()), 10);

  // The trace reaches the picture's right edge, then the charging settles.
  run_until(12000);
  EXPECT_FALSE(manager_->dirty);
  const gfx::Bitmap& picture = curve.Picture();
  bool traced = false;
  for (int y = 0; y < picture.Height(); ++y) traced = traced || picture.Pixel(picture.Width() - 3, y) == gfx::clRed;
  EXPECT_TRUE(traced);
  sys::SetClockSource(nullptr);
}

TEST_F(IdleTest, IdlePassesStopWhenTheCircuitRestsOrAtTheLimit) {
  manager_->AddEntity(new Graphics_Entity(), new Restless(&ids_));
  manager_->dirty = true;
  EXPECT_EQ(RunIdlePasses(*manager_, 7), 7);
  TManager calm;
  EXPECT_EQ(RunIdlePasses(calm, 7), 0);
}

}  // namespace
}  // namespace circuit
