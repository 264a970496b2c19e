// The run buttons and switches of the player, and the wait of a slow run
// after each hit, driven through a scripted message loop: pause, stop and
// closing inside the wait, and the guard that keeps a waiting run's records
// from being edited or traced over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/optics/tests/scene_builder.h"
#include "classic/optics/tests/text_builder.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"

namespace light {
namespace {

using testing::SceneBuilder;
using testing::TextBuilder;

TEST(RunControl, AtStartDynamicRunIsDownTheOthersUpAndTheTimerOff) {
  LightPlayer player;
  EXPECT_TRUE(player.dynamic_run_down);
  EXPECT_FALSE(player.slow_run_down);
  EXPECT_FALSE(player.pause_down);
  // Nothing is animated before a command starts it: no ticks to wake up for.
  EXPECT_FALSE(player.timer1_enabled);
  EXPECT_EQ(player.Tables().RunState, 0);
}

// An idle player wakes nothing up: a tick without animations switches the
// timer off, and only what draws asks for the picture to be shown again.
TEST(RunControl, AnIdlePlayerRunsNoTimerAndShowsThePictureOnlyWhenItChanged) {
  SceneBuilder s;
  s.AddRay(SceneBuilder::Ray(100, 300, 200, 300));
  s.AddPlaneMirror(600, 100, 600, 500);
  LightPlayer& player = s.player;
  player.ReDraw();
  player.timer1_enabled = true;  // as the window's first tick finds it on
  player.Timer1Timer();
  EXPECT_FALSE(player.timer1_enabled);

  uint64_t version = player.PictureVersion();
  player.dynamic_run_down = false;
  player.Image1MouseMove(450, 250);  // only the status read-out changes
  EXPECT_EQ(player.status[0], "X:50");
  EXPECT_EQ(player.PictureVersion(), version);
  player.Image1MouseDown(false, 450, 250);
  player.Image1MouseUp(450, 250);
  EXPECT_EQ(player.PictureVersion(), version);

  // What draws does change it: a move in dynamic run (repaint and trace),
  // a left press, a drag's outline, a run.
  player.dynamic_run_down = true;
  player.Image1MouseMove(450, 250);
  EXPECT_GT(player.PictureVersion(), version);
  version = player.PictureVersion();
  player.Image1MouseDown(true, 600, 300);  // picks the mirror
  EXPECT_GT(player.PictureVersion(), version);
  version = player.PictureVersion();
  player.dynamic_run_down = false;
  player.Image1MouseMove(610, 300);
  EXPECT_GT(player.PictureVersion(), version);
  version = player.PictureVersion();
  player.SpeedButton8Click();
  EXPECT_GT(player.PictureVersion(), version);
}

TEST(RunControl, TheDrawingTakesTheScreenWhereItIsLarger) {
  const struct {
    int sw, sh, w, h;
  } cases[] = {{800, 600, 800, 600}, {1024, 768, 1024, 768}, {640, 480, 800, 600}, {1280, 500, 1280, 600}};
  for (const auto& c : cases) {
    const PictureSize s = PictureSizeForScreen(c.sw, c.sh);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
  }
}

TEST(RunControl, TheWebButtonOpensTheMakersSite) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  LightPlayer player;
  player.SpeedButton9Click();
  ASSERT_EQ(ui.shell_opens.size(), 1u);
  EXPECT_EQ(ui.shell_opens[0], kMakerSite);
}

// A lens and an object beyond twice its focal length, bound into a player
// file and read back as the player reads its own.
TEST(RunControl, ABoundPlayerKeepsItsImagesInDynamicRunUntilThatIsReleased) {
  TextBuilder b;
  b.Add(kConvexLens, {"L1", "400", "150", "400", "450", "100", "0", "0", "255"});
  std::vector<std::string> lens_object = {"A", "A", "150", "240", "0", "128", "0",
                                          "1", "0", "2",   "0",   "0", "2"};
  for (const auto& [x2, y2] : {std::pair{"180", "240"}, std::pair{"180", "247.2"}}) {
    for (const std::string& line :
         {std::string("A0"), std::string("150"), std::string("240"), std::string(x2), std::string(y2),
          std::string("1"), std::string("0"), std::string("128"), std::string("0")})
      lens_object.push_back(line);
  }
  b.Add(kLuminousObject, lens_object);
  const std::string text = b.Text();
  const std::string path = io::JoinPath(io::TempFolder(), "bound_lens");
  ASSERT_TRUE(io::WriteFileAtomic(
      path, BindText(std::vector<uint8_t>(100, 0x90), std::vector<uint8_t>(text.begin(), text.end()))));
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  LightPlayer player;
  ASSERT_TRUE(player.FormShow(ReadAppendedText(path)).complete);
  ObjectTables& t = player.Tables();
  player.Image1MouseMove(700, 500);
  ASSERT_EQ(t.ImagePointTable.count, 1);
  // The thin-lens image of an object 250 before a lens of focal length 100.
  EXPECT_NEAR(t.ImagePointTable.records[0].x, 400 + 250.0 * 100 / 150, 0.01);
  EXPECT_NEAR(t.ImagePointTable.records[0].y, 300 + 60 * 100.0 / 150, 0.01);
  // The repaint shows it: its circle of radius 3 in the object's colour.
  player.ReDraw();
  const int ix = static_cast<int>(t.ImagePointTable.records[0].x);
  const int iy = static_cast<int>(t.ImagePointTable.records[0].y);
  EXPECT_EQ(player.Picture().Pixel(ix - 3, iy), 0x008000u);
  player.dynamic_run_down = false;
  player.SpeedButton30Click();
  EXPECT_EQ(t.ImagePointTable.count, 0);
  EXPECT_EQ(t.ImageLinkLineTable.count, 0);
  EXPECT_EQ(player.Picture().Pixel(ix - 3, iy), 0xFFFFFFu) << "repainted without it";
}

class Switches : public ::testing::Test, public SceneBuilder {
 protected:
  Switches() {
    t.SlowRunDelay = 100;
    t.ShowReflectedExtensions = 1;
    AddPlaneMirror(600, 100, 600, 500);
    AddRay(SceneBuilder::RayFrom(500, 300, 0));
    AddRay(SceneBuilder::RayFrom(500, 350, 0));
    AddLuminous("A", 450, 250, {{470, 240}, {470, 260}});
  }
  // The wait's message loop, scripted: what happens at each pass.
  int messages = 0, waits = 0, repaints = 0;
  std::function<void()> at_message, at_wait;
  void Script() {
    player.message_loop.process_messages = [this] {
      ++messages;
      if (at_message) at_message();
      return true;
    };
    player.message_loop.wait_for_wake = [this] {
      ++waits;
      if (at_wait) at_wait();
      return true;
    };
    player.message_loop.repaint = [this] { ++repaints; };
  }
  void Pause(bool down) {
    player.pause_down = down;
    player.SpeedButton29Click();
  }
  void SlowRun() {
    player.slow_run_down = true;
    player.SpeedButton16Click();
  }
};

TEST_F(Switches, SlowRunAndDynamicRunReleaseEachOther) {
  player.Image1MouseMove(10, 10);
  ASSERT_EQ(t.ImagePointTable.count, 1);
  SlowRun();
  EXPECT_FALSE(player.dynamic_run_down);
  EXPECT_EQ(t.ImagePointTable.count, 1) << "the images stay";
  player.dynamic_run_down = true;
  t.ImagePointTable.count = 0;
  player.SpeedButton30Click();
  EXPECT_FALSE(player.slow_run_down);
  EXPECT_EQ(t.ImagePointTable.count, 1) << "and it ran once";
}

TEST_F(Switches, StopAndPauseOnlySetTheStateUntilTheNextRunResetsIt) {
  player.SpeedButton20Click();
  EXPECT_EQ(t.RunState, -1);
  const auto run = Trace();
  EXPECT_EQ(run.end, RunEnd::Complete);
  EXPECT_EQ(t.RunState, 0);
  EXPECT_EQ(run.hits.hits.size(), 4u);
  Pause(true);
  EXPECT_EQ(t.RunState, 1);
  EXPECT_EQ(Trace().end, RunEnd::Complete);
  EXPECT_FALSE(player.pause_down);
  EXPECT_EQ(t.RunState, 0);
}

TEST_F(Switches, ASlowRunWaitsAfterEachHitAndRepaintsEachTime) {
  Script();
  SlowRun();
  EXPECT_EQ(Trace().end, RunEnd::Complete);
  EXPECT_EQ(messages, 4 * 100);
  EXPECT_EQ(repaints, 4 * 100);
  EXPECT_EQ(waits, 0);
  // No delay, no wait.
  messages = repaints = 0;
  t.SlowRunDelay = 0;
  EXPECT_EQ(Trace().end, RunEnd::Complete);
  EXPECT_EQ(messages, 0);
}

TEST_F(Switches, APauseWaitsInTheBlockingLoopUntilItIsReleased) {
  Script();
  SlowRun();
  at_message = [&] {
    if (messages == 3) Pause(true);
  };
  at_wait = [&] {
    EXPECT_TRUE(player.Running());
    EXPECT_EQ(t.RunState, 1);
    Pause(false);
  };
  const auto run = Trace();
  EXPECT_EQ(run.end, RunEnd::Complete);
  EXPECT_EQ(waits, 1) << "one blocking wait, no spinning";
  EXPECT_EQ(run.hits.hits.size(), 4u);
}

TEST_F(Switches, AStopWhilePausedReleasesThePauseAndEndsTheRun) {
  Script();
  SlowRun();
  at_message = [&] {
    if (messages == 3) Pause(true);
  };
  at_wait = [&] { player.SpeedButton20Click(); };
  const auto run = Trace();
  EXPECT_EQ(run.end, RunEnd::Stopped);
  EXPECT_FALSE(player.pause_down);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(messages, 4) << "seen at the next repetition";
  EXPECT_TRUE(run.hits.hits.empty()) << "stopped before the first hit was logged";
  EXPECT_FALSE(player.Running());
}

TEST_F(Switches, ClosingTheWindowDuringTheWaitEndsTheRun) {
  Script();
  SlowRun();
  at_message = [&] { Pause(true); };
  at_wait = [&] { player.FormClose(); };
  EXPECT_EQ(Trace().end, RunEnd::Stopped);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(waits, 1);
  // The application ending inside the wait ends it too.
  LightPlayer other;
  other.Tables().SlowRunDelay = 100;
  other.Tables().Scale = 1;
  other.slow_run_down = true;
  other.Tables().PlaneMirrorTable = t.PlaneMirrorTable;
  other.Tables().LightRayTable = t.LightRayTable;
  int passes = 0;
  other.message_loop.process_messages = [&] { return ++passes < 3; };
  EXPECT_EQ(other.SpeedButton8Click(), RunEnd::Stopped);
  EXPECT_EQ(passes, 3);
}

TEST_F(Switches, NothingTracesOverOrEditsARunThatWaits) {
  Script();
  SlowRun();
  PlaneMirrorRecord& m = t.PlaneMirrorTable.records[0];
  at_message = [&] {
    if (messages != 1) return;
    EXPECT_EQ(player.SpeedButton8Click(), RunEnd::Refused);
    // Dynamic run pressed down inside the wait: its run is refused too.
    player.dynamic_run_down = true;
    player.SpeedButton30Click();
    EXPECT_FALSE(player.slow_run_down);
    // A drag inside the wait: no pick, no outline, no write.
    player.Image1MouseDown(true, 600, 300);
    EXPECT_EQ(t.PickedKind, 0);
    player.Image1MouseMove(650, 300);
    player.Image1MouseUp(650, 300);
    EXPECT_EQ(m.x1, 600);
    EXPECT_EQ(t.PointerX, 650);
    // An animation tick waits for the run as well.
    t.AnimationTable.count = 1;
    t.AnimationTable.records[0].target_kind = kPlaneMirror;
    t.AnimationTable.records[0].target_index = 0;
    t.AnimationTable.records[0].type = 0;
    player.Timer1Timer();
    EXPECT_EQ(t.AnimationTick, 0);
    t.AnimationTable.count = 0;
  };
  const auto run = Trace();
  EXPECT_EQ(run.end, RunEnd::Complete);
  EXPECT_EQ(run.hits.hits.size(), 4u) << "the first run went on to its end";
  EXPECT_EQ(m.x1, 600);
}

}  // namespace
}  // namespace light
