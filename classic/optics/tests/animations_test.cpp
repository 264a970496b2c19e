// Command buttons pressed as a user does it in dynamic run, and the
// animation timer driven tick by tick: moves along a path in each mode,
// rotations, the anchors of each kind, chains of buttons, the limits of the
// tables, and the trails of image points.
#include "classic/optics/animations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "classic/optics/tests/scene_builder.h"
#include "platform/sys/interaction.h"

namespace light {
namespace {

using testing::kDeg;
using testing::SceneBuilder;

// The closing bracket ends the last argument, because GetCommandArgument reads up to a comma or a
// bracket.
std::string Command(const std::string& args) { return std::string(kCommandMarker) + args + ")"; }

class Animating : public ::testing::Test, public SceneBuilder {
 protected:
  Animating() { player.ReDraw(); }
  // Presses the button whose box starts at (x, y).
  void Click(int x = 20, int y = 20) { player.Image1MouseDown(true, x + 30, y + 8); }
  // Calls the timer handler directly, so no real time passes and the handler runs even when
  // timer1_enabled is false. Tests of stopping therefore check the flag as well as the positions.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) player.Timer1Timer();
  }
  // Must be declared before scoped_, which takes its address: members are built in this order and
  // destroyed in reverse, so the scripted interaction outlives the scope that uses it.
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
};

// Arguments count from 1, and a number past the last one gives an empty string. In the last case
// each character takes 2 bytes in code page 936 and 3 in the UTF-8 source: 49 characters make 98
// bytes, a fiftieth would pass 99, so 49 * 3 source bytes are expected.
TEST(CommandArgument, IsThePieceAfterTheCommasBeforeItUpToACommaOrAClosingBracket) {
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "中";
  const struct {
    std::string command;
    int n;
    std::string expected;
  } cases[] = {
      {"移动动画,10,M,0,P,单向,5)", 1, "移动动画"},
      {"移动动画,10,M,0,P,单向,5)", 7, "5"},
      {"移动动画,10,M,0,P,单向,5)", 8, ""},
      {"a,b)c,d", 2, "b"},
      {"a,b)c,d", 3, "d"},  // commas count beyond the bracket
      {"abc", 1, "abc"},
      {"", 1, ""},
      {"a,,c", 2, ""},
      {"x," + std::string(150, 'y'), 2, std::string(99, 'y')},
      {"x," + sixty, 2, sixty.substr(0, 49 * 3)},  // 99 code page 936 bytes, whole characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " #" + std::to_string(c.n));
    EXPECT_EQ(GetCommandArgument(c.command, c.n), c.expected);
  }
}

// The path is 100 pixels long and the step is 5. Nineteen ticks reach 195; the twentieth finds the
// point within one step of the end and puts it back at 100, so 200 itself is never shown.
TEST_F(Animating, OneWayMovesStepByStepAndJumpsBackNearTheEnd) {
  PlaneMirrorRecord& m = AddPlaneMirror(100, 100, 100, 150);
  AddLine("P", 100, 100, 200, 100);
  AddButton("B", Command("移动动画,10,M,0,P,单向,5"));
  Click();
  ASSERT_EQ(t.AnimationTable.count, 1);
  EXPECT_TRUE(player.timer1_enabled);
  std::vector<float> xs;
  for (int i = 0; i < 21; ++i) {
    Tick();
    xs.push_back(m.x1);
  }
  EXPECT_EQ(xs[0], 105);
  EXPECT_EQ(xs[18], 195);
  EXPECT_EQ(xs[19], 100) << "5 pixels or less from the end";
  EXPECT_EQ(xs[20], 105);
  EXPECT_EQ(m.x2, 105) << "translated whole";
  EXPECT_EQ(m.y2, 150);
  EXPECT_EQ(t.AnimationTick, 21);
}

// Fourteen steps of 7 reach 198. The fifteenth would pass 200, so it is held at the path's end and
// the record is marked finished. The timer is still on then; the sixteenth tick finds nothing left
// to move and turns it off.
TEST_F(Animating, OnceEndsAtThePathsEndAndTheTimerStopsAtTheNextTick) {
  PlaneMirrorRecord& m = AddPlaneMirror(100, 100, 100, 150);
  AddLine("P", 100, 100, 200, 100);
  AddButton("B", Command("移动动画,10,M,0,P,一次,7"));
  Click();
  Tick(14);
  EXPECT_EQ(m.x1, 198);
  EXPECT_FALSE(t.AnimationTable.records[0].finished);
  Tick();
  EXPECT_EQ(m.x1, 200);
  EXPECT_TRUE(t.AnimationTable.records[0].finished);
  EXPECT_TRUE(player.timer1_enabled);
  Tick();
  EXPECT_FALSE(player.timer1_enabled);
  EXPECT_EQ(m.x1, 200);
}

TEST_F(Animating, BothWaysRunsToTheEndAndBack) {
  PlaneMirrorRecord& m = AddPlaneMirror(100, 100, 100, 150);
  AddLine("P", 100, 100, 130, 100);
  AddButton("B", Command("移动动画,10,M,0,P,双向,10"));
  Click();
  std::vector<float> xs;
  for (int i = 0; i < 8; ++i) {
    Tick();
    xs.push_back(m.x1);
  }
  // The ends, 130 and 100, each appear once per turn: the step that reaches an end only reverses
  // the direction, and the next tick already moves away.
  EXPECT_EQ(xs, (std::vector<float>{110, 120, 130, 120, 110, 100, 110, 120}));
}

TEST_F(Animating, TheMovingPointStartsAtTheAnchorsDistanceAlongThePath) {
  // 10 pixels to the side of the path's start: 10 along it, and the target
  // jumps onto the path at the first tick.
  PlaneMirrorRecord& m = AddPlaneMirror(100, 110, 100, 160);
  // M's end 1 is 10 pixels from the path's start, so the first step of 5 puts it 15 along, at
  // (115, 100). The reference m stays valid when more mirrors are added, since the tables are
  // fixed arrays that never move their records.
  AddLine("P", 100, 100, 200, 100);
  // 30 pixels from the start of a path only 20 long: from the start.
  PlaneMirrorRecord& n = AddPlaneMirror(330, 300, 330, 350);
  n.name = "N";
  // N's end 1 is 30 pixels from the start, more than the path's length of 20, so the distance is
  // dropped and the first step gives 305.
  AddLine("Q", 300, 300, 320, 300);
  AddButton("B", Command("同时动画,B1,B2"));
  AddButton("B1", Command("移动动画,10,M,1,P,单向,5"), 20, 100);
  AddButton("B2", Command("移动动画,10,N,1,Q,单向,5"), 20, 200);
  Click();
  ASSERT_EQ(t.AnimationTable.count, 2);
  Tick();
  EXPECT_EQ(m.x1, 115);
  EXPECT_EQ(m.y1, 100);
  EXPECT_EQ(m.x2, 100) << "anchor 1 moves end 1 alone";
  EXPECT_EQ(n.x1, 305);
}

// Anchor 0 shifts the point and both rays by 10. Anchor 1 moves only the point, so the rays start
// at 110 but still end at 150. Anchor 3 moves only the far end of the second ray, from 150 to 110,
// one step along the path, while the rays still start at 100.
TEST_F(Animating, ALuminousObjectFollowsByItsPointOrSwingsOneRay) {
  struct Case {
    int anchor;
    float ray_end_x[2];
    float ray_start_x;
  };
  // The object at (100, 200), rays towards (150, 200) and (150, 250); the
  // path from (100, 200) to the right, one step of 10.
  const Case cases[] = {{0, {160, 160}, 110}, {1, {150, 150}, 110}, {3, {150, 110}, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    // Each case needs untouched tables and its own player, so it builds a fresh scene instead of
    // using the fixture's. The press at (50, 28) below is the same point that Click() uses by
    // default.
    SceneBuilder s;
    s.player.ReDraw();
    LuminousObjectRecord& o = s.AddLuminous("A", 100, 200, {{150, 200}, {150, 250}});
    s.AddLine("P", 100, 200, 300, 200);
    s.AddButton("B", Command("移动动画,14,A," + std::to_string(c.anchor) + ",P,单向,10"));
    s.player.Image1MouseDown(true, 50, 28);
    s.player.Timer1Timer();
    EXPECT_EQ(o.rays[0].x2, c.ray_end_x[0]);
    EXPECT_EQ(o.rays[1].x2, c.ray_end_x[1]);
    EXPECT_EQ(o.rays[0].x1, c.ray_start_x);
  }
}

TEST_F(Animating, AMovedImageLinkTakesItsLuminousObjectsToItsEnds) {
  LuminousObjectRecord& a = AddLuminous("A", 100, 300, {{150, 300}});
  LuminousObjectRecord& b = AddLuminous("B", 300, 450, {{350, 450}});
  ImageLinkRecord& link = Add(t.ImageLinkTable);
  link.name = "K";
  link.first_name = "A";
  link.second_name = "B";
  AddLine("P", 100, 300, 300, 300);
  AddButton("G", Command("移动动画,15,K,0,P,单向,10"));
  // The path starts at A, so the link's first end has to be on A before the click for the moving
  // point to start at distance 0.
  player.ReDraw();  // puts the link's ends on A and B
  Click();
  Tick();
  // End 1 moves along the path, end 2 with it, and each object to its end.
  EXPECT_EQ(link.x1, 110);
  EXPECT_EQ(link.y1, 300);
  EXPECT_EQ(a.x, 110);
  EXPECT_EQ(a.y, 300);
  EXPECT_EQ(a.rays[0].x2, 160);
  // B is not on the path: it gets the same shift of (10, 0) as the first end, which takes it from
  // (300, 450) to (310, 450).
  EXPECT_EQ(b.x, 310);
  EXPECT_EQ(b.y, 450);
}

// Anchor 4 drags the corner that starts at (150, 150). Once it passes the fixed corner at (100,
// 100) the two change roles, so that (x1, y1) remains the upper left one, and the fraction is
// dropped: 86.4 becomes 86.
TEST_F(Animating, AGlassBlockMovedPastItsOppositeCornerStaysAWholePixelRectangle) {
  GlassBlockRecord& g = AddGlassBlock(100, 100, 150, 150, 1.5f);
  AddLine("P", 150, 150, 50.5f, 50.5f);
  AddButton("B", Command("移动动画,2,G,4,P,单向,30"), 500, 20);
  Click(500, 20);
  Tick(3);  // 30, 60, 90 along: past (100, 100) to (86.4, 86.4)
  EXPECT_EQ(g.x1, 86);
  EXPECT_EQ(g.y1, 86);
  EXPECT_EQ(g.x2, 100);
  EXPECT_EQ(g.y2, 100);
}

// The command gives its limits in degrees but its step in radians. 90 degrees is about 1.5708, so
// fifteen steps reach 1.5 and the sixteenth is held at the limit. Going down, fifteen steps leave
// about 0.07 and the next is held at 0.
TEST_F(Animating, ARotationTurnsAnArcAboutItsCentreKeepingItsSpan) {
  SphericalMirrorRecord& m = AddMirror(true, 400, 300, 100, 0, 30 * kDeg);
  m.name = "C";
  AddButton("B", Command("转动动画,9,C,0,90,双向,0.1"));
  Click();
  std::vector<float> starts;
  for (int i = 0; i < 40; ++i) {
    Tick();
    starts.push_back(m.start_angle);
    EXPECT_NEAR(m.end_angle - m.start_angle, 30 * kDeg, 1e-5);
    EXPECT_NEAR(m.x2, 400 + 100 * std::cos(m.end_angle), 1e-3);
    // The sine is subtracted because angles run counter-clockwise while y grows downwards.
    EXPECT_NEAR(m.y2, 300 - 100 * std::sin(m.end_angle), 1e-3);
  }
  // Up in steps of 0.1 to 90 degrees, down to 0, up again.
  EXPECT_NEAR(starts[0], 0.1, 1e-6);
  EXPECT_NEAR(starts[14], 1.5, 1e-5);
  EXPECT_EQ(starts[15], static_cast<float>(90 * kDeg));
  EXPECT_NEAR(starts[16], 90 * kDeg - 0.1, 1e-5);
  EXPECT_EQ(starts[31], 0);
  EXPECT_NEAR(starts[32], 0.1, 1e-5);
  EXPECT_TRUE(player.timer1_enabled);
}

// With limits from 90 down to 0, any step up is already past the end. One way therefore returns to
// 90 at each tick, and both ways jumps between the two limits: held at 0 on the way up, then at 90
// on the way down.
TEST_F(Animating, ARotationWhoseEndLiesBelowItsStartNeverTurnsSmoothly) {
  SphericalMirrorRecord& m = AddMirror(true, 400, 300, 100, 0, 0.5);
  m.name = "C";
  AddButton("B1", Command("转动动画,9,C,90,0,单向,0.1"));
  AddButton("B2", Command("转动动画,9,C,90,0,双向,0.1"), 20, 100);
  Click();
  Tick(3);
  EXPECT_EQ(m.start_angle, static_cast<float>(90 * kDeg));
  Click(20, 100);
  std::vector<float> starts;
  for (int i = 0; i < 4; ++i) {
    Tick();
    starts.push_back(m.start_angle);
  }
  EXPECT_EQ(starts, (std::vector<float>{0, static_cast<float>(90 * kDeg), 0, static_cast<float>(90 * kDeg)}));
}

// From 10 degrees, about 0.1745, steps of 0.15 give 0.3245 and 0.4745; the third would pass 30
// degrees, about 0.5236. Unlike a move made once, which stops at the path's end, the arc then
// returns to its start angle.
TEST_F(Animating, ARotationOnceEndsBackAtItsStartAngle) {
  ArcBlockRecord& a = AddArcBlock(400, 300, 100, 0, 1);
  a.name = "A";
  AddButton("B", Command("转动动画,4,A,10,30,一次,0.15"));
  Click();
  Tick();
  EXPECT_NEAR(a.start_angle, 10 * kDeg + 0.15, 1e-6);
  Tick(2);
  EXPECT_EQ(a.start_angle, static_cast<float>(10 * kDeg));
  EXPECT_TRUE(t.AnimationTable.records[0].finished);
  Tick();
  EXPECT_FALSE(player.timer1_enabled);
}

TEST_F(Animating, ACommandWithoutItsTargetOrPathIsDropped) {
  AddPlaneMirror(100, 100, 100, 150);
  AddLine("P", 100, 100, 200, 100);
  AddMirror(true, 400, 300, 100, 0, 0.5).name = "C";
  const std::string commands[] = {
      "移动动画,10,M,0,Nowhere,单向,5",  // no such path
      "移动动画,10,Nobody,0,P,单向,5",   // no such target
      "移动动画,11,P,0,P,单向,5",        // line objects do not move
      "移动动画,17,M,0,P,单向,5",        // no table
      "转动动画,10,M,0,90,单向,0.1",     // rotations turn arcs only
      "同时动画,Nobody",                 // no such button
  };
  for (const std::string& c : commands) {
    SCOPED_TRACE(c);
    // Removes the previous button, so that the click at the same place can only meet the one added
    // next.
    t.TextObjectTable.count = 0;
    AddButton("B", Command(c));
    Click();
    EXPECT_EQ(t.AnimationTable.count, 0);
    EXPECT_FALSE(player.timer1_enabled);
  }
  // A name or kind that cannot be used is passed over silently; only numbers that fail to convert
  // bring up a message.
  EXPECT_TRUE(ui_.messages.empty());
}

// One click adds a record for each named button before any tick, so a single tick advances both
// the mirror and the arc.
TEST_F(Animating, TogetherStartsEveryNamedButtonInTheSameTick) {
  PlaneMirrorRecord& m = AddPlaneMirror(100, 100, 100, 150);
  SphericalMirrorRecord& c = AddMirror(true, 400, 300, 100, 0, 0.5);
  c.name = "C";
  AddLine("P", 100, 100, 200, 100);
  AddButton("Go", Command("同时动画,Move,Turn"));
  AddButton("Move", Command("移动动画,10,M,0,P,单向,5"), 20, 100);
  AddButton("Turn", Command("转动动画,9,C,0,90,单向,0.2"), 20, 200);
  Click();
  ASSERT_EQ(t.AnimationTable.count, 2);
  Tick();
  EXPECT_EQ(m.x1, 105);
  EXPECT_NEAR(c.start_angle, 0.2, 1e-6);
}

// A button met again inside its own chain is not expanded a second time, which ends the cycles.
// Naming a move button repeatedly is no cycle: each mention adds a record until the five places
// are full, and the sixth is dropped.
TEST_F(Animating, ChainsOfTogetherButtonsEnd) {
  AddPlaneMirror(100, 100, 100, 150);
  AddLine("P", 100, 100, 200, 100);
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> buttons;  // the first is pressed
    int animations;
  } cases[] = {
      {"a button that names itself", {{"A", Command("同时动画,A")}}, 0},
      {"a cycle through a move button",
       {{"A", Command("同时动画,B")},
        {"B", Command("同时动画,A,C")},
        {"C", Command("移动动画,10,M,0,P,单向,5")}},
       1},
      {"six moves for five places",
       {{"A", Command("同时动画,C,C,C,C,C,C")}, {"C", Command("移动动画,10,M,0,P,单向,5")}},
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    t.TextObjectTable.count = 0;
    for (size_t i = 0; i < c.buttons.size(); ++i)
      AddButton(c.buttons[i].first, c.buttons[i].second, 20, 20 + 40 * static_cast<float>(i));
    Click();
    EXPECT_EQ(t.AnimationTable.count, c.animations);
  }
}

// The last level names L9, which no button has, so no animation can result. The test is about the
// work done on the way: a full expansion of the repeated names would keep the click from
// returning.
TEST_F(Animating, AChainThatFansOutAgainAndAgainEndsAtOnce) {
  // Nine levels of ten names each would be a billion expansions.
  for (int level = 0; level < 9; ++level) {
    std::string names;
    for (int i = 0; i < 10; ++i) names += ",L" + std::to_string(level + 1);
    AddButton("L" + std::to_string(level), Command("同时动画" + names), 20,
              20 + 30 * static_cast<float>(level));
  }
  Click();
  EXPECT_EQ(t.AnimationTable.count, 0);
}

TEST_F(Animating, ANumberThatDoesNotConvertEndsTheClickWithTheMessage) {
  AddPlaneMirror(100, 100, 100, 150);
  AddLine("P", 100, 100, 200, 100);
  AddButton("A", Command("同时动画,Good,Bad,Good"));
  AddButton("Good", Command("移动动画,10,M,0,P,单向,5"), 20, 100);
  // The step of a move must be a whole number, although the record stores it as a float. The
  // failure ends the whole chain, so the second Good is never reached and only one record is left.
  AddButton("Bad", Command("移动动画,10,M,0,P,单向,5.5"), 20, 200);
  // This object and its image meet the conditions for a trail, so the count of 0 below shows that
  // the click ended early and not that there was nothing to follow.
  AddLuminous("L", 500, 500, {{550, 500}, {550, 510}}).trail = 1;
  ImagePointRecord image;
  image.luminousIndex = 0;
  t.ImagePointTable.Append(image);
  Click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "'5.5' 不是有效的整数值");
  EXPECT_EQ(ui_.messages[0].title, "课件");
  EXPECT_EQ(t.AnimationTable.count, 1) << "the record before stays";
  EXPECT_TRUE(player.timer1_enabled);
  EXPECT_EQ(t.ImageTrailTable.count, 0) << "the click ended before the trails";
  ui_.messages.clear();
  t.TextObjectTable.count = 0;
  // This scene has no mirror named C, yet the message still appears, so a bad number is reported
  // even when the target does not exist. Angles are read as floating point, hence the different
  // wording from the whole-number message.
  AddButton("R", Command("转动动画,9,C,abc,90,单向,0.1"));
  Click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "'abc' 不是有效的浮点数值");
}

TEST_F(Animating, TrailsFollowAtMostFiveImagesOfLuminousObjectsThatAskForThem) {
  for (int i = 0; i < 7; ++i) {
    LuminousObjectRecord& o = AddLuminous("L" + std::to_string(i), 100, 100, {});
    // Object 1 does not ask for a trail. Of the six images left, the first five in table order
    // fill the trail table, so the image of object 6 gets none.
    o.trail = i == 1 ? 0 : 1;
    ImagePointRecord image;
    image.luminousIndex = i;
    t.ImagePointTable.Append(image);
  }
  AddButton("B", "");
  Click();
  ASSERT_EQ(t.ImageTrailTable.count, 5);
  const int sources[] = {0, 2, 3, 4, 5};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(t.ImageTrailTable.records[k].source, sources[k]);
    EXPECT_EQ(t.ImageTrailTable.records[k].image_index, sources[k]);
    EXPECT_EQ(t.ImageTrailTable.records[k].point_count, 0);
  }
}

TEST_F(Animating, ATrailTakesTheImageEveryTickUpTo500Points) {
  // A lens moving to the right: the real image of A moves with it.
  LensRecord& lens = AddLens(true, 400, 150, 400, 450, 100);
  lens.name = "L";
  AddLuminous("A", 150, 240, {{180, 240}, {180, 247.2f}}, 2).trail = 1;
  AddLine("P", 400, 150, 600, 150);
  AddButton("B", Command("移动动画,6,L,0,P,双向,2"));
  // The run has to come before the click, because the click sets up trails from the image points
  // that exist at that moment.
  player.Image1MouseMove(700, 500);  // a run finds the image
  ASSERT_EQ(t.ImagePointTable.count, 1);
  Click();
  ASSERT_EQ(t.ImageTrailTable.count, 1);
  Tick(3);
  const ImageTrailRecord& trail = t.ImageTrailTable.records[0];
  ASSERT_EQ(trail.point_count, 3);
  // Each point is the image of that tick, by the thin-lens equation.
  for (int i = 0; i < 3; ++i) {
    // The object is at x = 150, 60 pixels above the lens axis at y = 300, and the focal length is
    // 100. After the first tick the lens is at 402: u = 252 and v is about 165.8, so the image is
    // near (567.8, 339.5), stored as whole pixels (567, 339).
    const double u = 400 + 2 * (i + 1) - 150, v = u * 100 / (u - 100);
    EXPECT_NEAR(trail.points[i][0], std::trunc(400 + 2 * (i + 1) + v), 1.0);
    EXPECT_NEAR(trail.points[i][1], std::trunc(300 + 60 * v / u), 1.0);
  }
  // Starts just short of the limit to avoid hundreds of ticks: two of the next five points fit,
  // and the other three are dropped.
  t.ImageTrailTable.records[0].point_count = 498;
  Tick(5);
  EXPECT_EQ(trail.point_count, 500);
}

TEST_F(Animating, ReleasingDynamicRunStopsTheStepsAtTheNextTick) {
  PlaneMirrorRecord& m = AddPlaneMirror(100, 100, 100, 150);
  AddLine("P", 100, 100, 200, 100);
  AddButton("B", Command("移动动画,10,M,0,P,单向,5"));
  Click();
  Tick(2);
  // The flag stands for the button's pressed state, which the handler reads, so it is set before
  // the handler is called.
  player.dynamic_run_down = false;
  player.SpeedButton30Click();
  Tick();
  EXPECT_FALSE(player.timer1_enabled);
  // Two steps of 5 were made before the release; the tick that turns the timer off adds none.
  EXPECT_EQ(m.x1, 110);
  // Pressing dynamic run again does not start the timer: only a click does.
  player.dynamic_run_down = true;
  player.SpeedButton30Click();
  EXPECT_FALSE(player.timer1_enabled);
}

TEST_F(Animating, WithoutDynamicRunAButtonIsPickedAndItsCommandDoesNotRun) {
  AddPlaneMirror(100, 100, 100, 150);
  AddLine("P", 100, 100, 200, 100);
  AddButton("B", Command("移动动画,10,M,0,P,单向,5"));
  player.dynamic_run_down = false;
  Click();
  EXPECT_EQ(t.AnimationTable.count, 0);
  // A command button is a record of the text table, so an ordinary click picks it as a text
  // object.
  EXPECT_EQ(t.PickedKind, kTextObject);
}

}  // namespace
}  // namespace light
