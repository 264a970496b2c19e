// Dragging objects as a user does it, through the player's mouse handlers:
// what a press picks and in which order, the handles it grabs, what the
// drop writes, the outline and read-outs while the pointer moves, and the
// live update that re-traces on every move in dynamic run.
#include "classic/optics/drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "classic/optics/record_visit.h"
#include "classic/optics/tests/scene_builder.h"
#include "platform/text/number.h"

namespace light {
namespace {

using testing::SceneBuilder;

// A scene with its picture drawn once, and the mouse.
struct Mouse : SceneBuilder {
  Mouse() { player.ReDraw(); }
  void Press(int x, int y) { player.Image1MouseDown(true, x, y); }
  void Move(int x, int y) { player.Image1MouseMove(x, y); }
  void Release(int x, int y) { player.Image1MouseUp(x, y); }
  // A whole press, move and release, as one drag.
  void Drag(int x1, int y1, int x2, int y2) {
    Press(x1, y1);
    Move(x2, y2);
    Release(x2, y2);
  }
  double AngleShown() {
    double v = 0;
    EXPECT_TRUE(text::TryStrToFloat(player.status[2], v)) << player.status[2];
    return v;
  }
};

class Dragging : public ::testing::Test, public Mouse {};

bool SamePicture(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.BytesPerLine())) != 0) return false;
  }
  return true;
}

// ---- picking ----

TEST_F(Dragging, APressPicksTheFirstObjectInTableOrderAndTheLowerIndexWithinATable) {
  struct Case {
    const char* what;
    std::function<void(Mouse&)> scene;
    int x, y;
    int32_t kind;
    int index;
  };
  const Case cases[] = {
      {"a ray across a glass block is picked before the block",
       [](Mouse& s) {
         s.AddGlassBlock(100, 100, 300, 300, 1.5f);
         s.AddRay(SceneBuilder::Ray(50, 200, 350, 200));
       },
       200, 200, kLightRay, 0},
      {"of two overlapping blocks the first",
       [](Mouse& s) {
         s.AddGlassBlock(100, 100, 300, 300, 1.5f);
         s.AddGlassBlock(150, 150, 350, 350, 1.5f);
       },
       200, 200, kGlassBlock, 0},
      {"the second block where only it lies",
       [](Mouse& s) {
         s.AddGlassBlock(100, 100, 300, 300, 1.5f);
         s.AddGlassBlock(150, 150, 350, 350, 1.5f);
       },
       320, 320, kGlassBlock, 1},
      {"a mirror near the part of its circle the arc leaves out",
       [](Mouse& s) { s.AddMirror(true, 600, 300, 300, 150 * testing::kDeg, 210 * testing::kDeg); }, 893, 300,
       kConcaveMirror, 0},
      {"a luminous point just within 10 pixels", [](Mouse& s) { s.AddLuminous("A", 200, 200, {}); }, 209, 204,
       kLuminousObject, 0},
      {"a segment of length 0 at its point",
       [](Mouse& s) { s.AddRay(SceneBuilder::Ray(100, 100, 100, 100)); }, 100, 100, kLightRay, 0},
      {"a luminous point on its track before the track",
       [](Mouse& s) {
         s.AddLine("P", 200, 100, 200, 300);
         s.AddLuminous("A", 200, 200, {});
       },
       201, 203, kLuminousObject, 0},
      {"the track away from the point",
       [](Mouse& s) {
         s.AddLine("P", 200, 100, 200, 300);
         s.AddLuminous("A", 200, 200, {});
       },
       200, 260, kLineObject, 0},
      {"a line object crossing a button in dynamic run",
       [](Mouse& s) {
         s.AddButton("B", "");
         s.AddLine("L", 0, 28, 200, 28);
       },
       50, 28, kLineObject, 0},
      {"an arc block inside its segment",
       [](Mouse& s) { s.AddArcBlock(400, 300, 100, 60 * testing::kDeg, 120 * testing::kDeg); }, 400, 205,
       kArcBlock, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mouse s;
    c.scene(s);
    s.Press(c.x, c.y);
    EXPECT_EQ(s.t.PickedKind, c.kind);
    EXPECT_EQ(CurrentIndex(s.t, c.kind), c.index);
    EXPECT_EQ(s.t.DragMode, 1);
  }
}

TEST_F(Dragging, APressThatMissesDropsThePickStopsTheAnimationsAndRepaints) {
  struct Case {
    const char* what;
    std::function<void(Mouse&)> scene;
    int x, y;
  };
  const Case cases[] = {
      {"a luminous point 10 pixels away", [](Mouse& s) { s.AddLuminous("A", 200, 200, {}); }, 210, 200},
      {"a segment of length 0 half a pixel away",
       [](Mouse& s) { s.AddRay(SceneBuilder::Ray(100, 100, 100, 100)); }, 101, 100},
      {"a glass block whose corners are stored out of order",
       [](Mouse& s) { s.AddGlassBlock(300, 300, 100, 100, 1.5f); }, 200, 200},
      {"an arc block between its chord and its centre",
       [](Mouse& s) { s.AddArcBlock(400, 300, 100, 60 * testing::kDeg, 120 * testing::kDeg); }, 400, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mouse s;
    c.scene(s);
    s.t.PickedKind = kTextObject;  // a pick that names no record in use goes too
    s.t.AnimationTable.count = 2;
    s.t.ImageTrailTable.count = 1;
    s.player.Picture().SetPixel(700, 500, 0x123456);
    s.Press(c.x, c.y);
    EXPECT_EQ(s.t.PickedKind, 0);
    EXPECT_EQ(s.t.DragMode, 0);
    EXPECT_FALSE(s.player.timer1_enabled);
    EXPECT_EQ(s.t.AnimationTable.count, 0);
    EXPECT_EQ(s.t.ImageTrailTable.count, 0);
    EXPECT_EQ(s.player.Picture().Pixel(700, 500), 0xFFFFFFu) << "repainted";
    EXPECT_EQ(s.player.Painter().Canvas().pen.mode, gfx::PenMode::Xor);
  }
}

TEST_F(Dragging, AnotherButtonOnlyMovesThePointer) {
  AddGlassBlock(100, 100, 300, 300, 1.5f);
  t.AnimationTable.count = 1;
  player.timer1_enabled = true;  // as a command left it
  player.Image1MouseDown(false, 200, 200);
  EXPECT_EQ(t.PointerX, 200);
  EXPECT_EQ(t.PointerY, 200);
  EXPECT_EQ(t.PickedKind, 0);
  EXPECT_EQ(t.AnimationTable.count, 1);
  EXPECT_TRUE(player.timer1_enabled);
}

TEST_F(Dragging, ATextObjectIsAButtonInDynamicRunAndPickedOtherwise) {
  AddText("T", "plain", 100, 100, 200, 130);
  Press(150, 115);
  EXPECT_EQ(t.PickedKind, 0);
  EXPECT_EQ(t.DragMode, 0);
  player.dynamic_run_down = false;
  Press(150, 115);
  EXPECT_EQ(t.PickedKind, kTextObject);
  EXPECT_EQ(t.DragMode, 1);
  EXPECT_EQ(t.GrabWidth, 100);
  EXPECT_EQ(t.GrabHeight, 30);
}

TEST_F(Dragging, APickMarksTheObjectAndShowsTheDirectionOfLineLikeOnes) {
  player.dynamic_run_down = false;
  AddLens(true, 400, 150, 400, 450, 100);
  Press(400, 300);
  EXPECT_EQ(t.PickedKind, kConvexLens);
  // Blue handle squares at both ends, filled with the background.
  EXPECT_EQ(player.Picture().Pixel(395, 148), 0xFF0000u);
  EXPECT_EQ(player.Picture().Pixel(404, 452), 0xFF0000u);
  EXPECT_EQ(player.Picture().Pixel(398, 148), 0xFFFFFFu);
  EXPECT_NEAR(AngleShown(), 270, 1e-4);
  // Not the float arithmetic's noise in the last digits.
  EXPECT_EQ(player.status[2], "270");
  EXPECT_EQ(t.GrabDX, 0);
  EXPECT_EQ(t.GrabDY, 150);
  EXPECT_EQ(t.LastX, 400);
  EXPECT_EQ(t.LastY, 300);
}

TEST_F(Dragging, APressOnAHandleOfThePickedObjectGrabsIt) {
  player.dynamic_run_down = false;
  AddRay(SceneBuilder::Ray(100.7, 100, 300, 300.6));
  AddGlassBlock(280, 280, 400, 400, 1.5f);  // lies under the second end
  Press(200, 200);
  ASSERT_EQ(t.PickedKind, kLightRay);
  Press(297, 304);
  EXPECT_EQ(t.DragMode, 2);
  EXPECT_EQ(t.GrabHandle, 2);
  EXPECT_EQ(t.LastX, 300);
  EXPECT_EQ(t.LastY, 300);
  EXPECT_EQ(t.PickedKind, kLightRay);
  Press(111, 110);  // on the ray, more than 5 pixels off its end: picking again
  EXPECT_EQ(t.DragMode, 1);
  EXPECT_EQ(t.GrabDX, 10);
}

TEST_F(Dragging, HandlesInReachTogether) {
  player.dynamic_run_down = false;
  // Both ends of a short ray in reach: the second wins.
  AddRay(SceneBuilder::Ray(100, 100, 104, 100));
  Press(102, 100);
  Press(102, 101);
  EXPECT_EQ(t.GrabHandle, 2);
  // A ray end in reach beats the luminous point, and the reach is 3.
  SceneBuilder s;
  s.player.dynamic_run_down = false;
  s.player.ReDraw();
  s.AddLuminous("A", 200, 200, {{202, 200}, {260, 260}});
  s.t.LuminousObjectTable.records[0].rays[0].x2 = 202;
  s.t.LuminousObjectTable.records[0].rays[0].y2 = 200;
  s.player.Image1MouseDown(true, 200, 200);
  s.player.Image1MouseDown(true, 201, 200);
  EXPECT_EQ(s.t.GrabHandle, 2);
  s.player.Image1MouseDown(true, 196, 200);
  EXPECT_EQ(s.t.DragMode, 1) << "4 pixels off the point is no handle";
}

// ---- the drop ----

TEST_F(Dragging, AGlassBlockCornerDroppedAcrossTheOppositeOneKeepsTheBoxInOrder) {
  player.dynamic_run_down = false;
  GlassBlockRecord& g = AddGlassBlock(10, 10, 50, 50, 1.5f);
  Press(30, 30);
  Drag(10, 10, 70, 30);
  EXPECT_EQ(g.x1, 50);
  EXPECT_EQ(g.y1, 30);
  EXPECT_EQ(g.x2, 70);
  EXPECT_EQ(g.y2, 50);
  // A corner dropped in line with the opposite corner is refused.
  Drag(70, 50, 50, 40);
  EXPECT_EQ(g.x2, 70);
  EXPECT_EQ(g.y2, 50);
}

TEST_F(Dragging, ARefusedCornerStillPutsTheBoxInOrderAtTheDropButNotLive) {
  GlassBlockRecord& g = AddGlassBlock(10.5f, 10.5f, 50, 50, 1.5f);
  player.dynamic_run_down = false;
  Press(30, 30);
  Press(10, 10);
  ASSERT_EQ(t.GrabHandle, 1);
  player.dynamic_run_down = true;
  Move(50, 20);  // x of the opposite corner: refused, nothing changes
  EXPECT_EQ(g.x1, 10.5f);
  Release(50, 20);
  EXPECT_EQ(g.x1, 10);
  EXPECT_EQ(g.y1, 10);
  EXPECT_EQ(g.x2, 50);
  EXPECT_EQ(g.y2, 50);
}

TEST_F(Dragging, AnArcEndDropTurnsTheArcAboutItsCentreKeepingItsSpan) {
  player.dynamic_run_down = false;
  ArcBlockRecord& a = AddArcBlock(400, 300, 100, 1.0, 2.0);
  Press(405, 206);  // inside the segment
  ASSERT_EQ(t.PickedKind, kArcBlock);
  Press(static_cast<int>(a.x1), static_cast<int>(a.y1));
  ASSERT_EQ(t.GrabHandle, 1);
  // A point in direction 6.0 from the centre, far enough to name it closely.
  const int x = 400 + 96017, y = 300 + 27942;
  const double theta = VectorAngle(400, 300, static_cast<float>(x), static_cast<float>(y));
  ASSERT_NEAR(theta, 6.0, 1e-4);
  Release(x, y);
  EXPECT_NEAR(a.start_angle, -0.2832, 1e-4);
  EXPECT_NEAR(a.end_angle, 0.7168, 1e-4);
  EXPECT_NEAR(a.end_angle - a.start_angle, 1.0, 1e-6);
  // The ends lie on the circle at the new angles, not at the pointer.
  EXPECT_NEAR(a.x1, 400 + 100 * std::cos(theta), 1e-3);
  EXPECT_NEAR(a.y1, 300 - 100 * std::sin(theta), 1e-3);
  EXPECT_NEAR(a.x2, 400 + 100 * std::cos(theta + 1), 1e-3);
}

TEST_F(Dragging, AnEndDroppedOntoTheOtherIsRefusedForARayButNotForALine) {
  player.dynamic_run_down = false;
  LightRayRecord& r = AddRay(SceneBuilder::Ray(100, 100, 200, 100));
  Press(150, 100);
  Drag(200, 100, 100, 100);
  EXPECT_EQ(r.x2, 200);
  LineObjectRecord& l = AddLine("L", 100, 300, 200, 300);
  l.show_length = 1;
  l.length = 100;
  Press(150, 300);
  Drag(200, 300, 100, 300);
  EXPECT_EQ(l.x2, 100);
  EXPECT_EQ(l.length, 0);
  // A line that does not show its length keeps the stored one.
  l.show_length = 0;
  Drag(100, 300, 130, 340);
  EXPECT_EQ(l.length, 0);
  EXPECT_EQ(l.x2, 130);
}

TEST_F(Dragging, AnAngleToolStoresTheAngleAtItsVertexUpTo180) {
  player.dynamic_run_down = false;
  // Arms at about 10 and 350 degrees.
  AngleToolRecord& a = Add(t.AngleToolTable);
  a = {"T", 1385, 126, 400, 300, 1385, 474, 0, 0, 0, 0};
  Press(892, 213);
  ASSERT_EQ(t.PickedKind, kAngleTool);
  Drag(1385, 126, 1385, 126);
  EXPECT_NEAR(a.angle, 20, 0.05);
}

TEST_F(Dragging, DroppingALuminousPointTakesTheRayStartsAlong) {
  player.dynamic_run_down = false;
  LuminousObjectRecord& o = AddLuminous("A", 200, 200, {{260, 200}, {260, 260}});
  Press(205, 200);
  Drag(200, 200, 180, 150);
  EXPECT_EQ(o.x, 180);
  EXPECT_EQ(o.y, 150);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(o.rays[k].x1, 180);
    EXPECT_EQ(o.rays[k].y1, 150);
  }
  EXPECT_EQ(o.rays[1].x2, 260) << "the ray ends stay";
  EXPECT_EQ(o.rays[1].y2, 260);
}

// The track a button moves the point along goes with the point, whether the
// point is moved whole or by its handle, so the button then moves it from
// where it was left; a track that also carries another object stays.
TEST_F(Dragging, ALuminousPointTakesItsOwnAnimationTrackAlong) {
  player.dynamic_run_down = false;
  LuminousObjectRecord& a = AddLuminous("A", 200, 200, {});
  AddLuminous("B", 400, 200, {});
  const LineObjectRecord& own = AddLine("P", 200, 100, 200, 300);
  const LineObjectRecord& shared = AddLine("Q", 100, 250, 500, 250);
  AddButton("走", "}*v*e*s*{动画(移动动画,14,A,0,P,双向,5)", 20, 20);
  AddButton("同", "}*v*e*s*{动画(移动动画,14,A,1,Q,双向,5)", 20, 60);
  AddButton("乙", "}*v*e*s*{动画(移动动画,14,B,0,Q,双向,5)", 20, 100);
  Drag(203, 200, 153, 180);
  ASSERT_EQ(t.PickedKind, kLuminousObject);
  EXPECT_EQ(a.x, 150);
  EXPECT_EQ(a.y, 180);
  EXPECT_EQ(std::vector<float>({own.x1, own.y1, own.x2, own.y2}), std::vector<float>({150, 80, 150, 280}));
  EXPECT_EQ(std::vector<float>({shared.x1, shared.y1, shared.x2, shared.y2}),
            std::vector<float>({100, 250, 500, 250}));
  Drag(150, 180, 160, 170);
  ASSERT_EQ(t.GrabHandle, 1);
  EXPECT_EQ(std::vector<float>({own.x1, own.y1, own.x2, own.y2}), std::vector<float>({160, 70, 160, 270}));
}

TEST_F(Dragging, AWholeMoveKeepsTheGrabOffsetInWholePixels) {
  player.dynamic_run_down = false;
  // Fractional reference point: the press and release at one point moves it
  // to a whole pixel between itself and the pointer.
  LightRayRecord& r = AddRay(SceneBuilder::Ray(100.6, 200.3, 150.6, 250.3));
  Drag(120, 220, 120, 220);
  EXPECT_EQ(r.x1, 101);
  EXPECT_EQ(r.y1, 201);
  EXPECT_NEAR(r.x2, 151, 1e-4);
  EXPECT_NEAR(r.y2, 251, 1e-4);
  // A glass block 100.7 wide is 100 wide after a whole move.
  GlassBlockRecord& g = AddGlassBlock(300, 300, 400.7f, 350, 1.5f);
  Drag(350, 320, 360, 330);
  EXPECT_EQ(g.x1, 310);
  EXPECT_EQ(g.x2, 410);
  EXPECT_EQ(g.y2, 360);
}

TEST_F(Dragging, ALightSourceMovesItsSegmentAndRebuildsItsRays) {
  player.dynamic_run_down = false;
  LightSourceRecord& s = Add(t.LightSourceTable);
  s.x1 = 100;
  s.y1 = 100;
  s.x2 = 200;
  s.y2 = 100;
  s.spacing = 10;
  Drag(150, 100, 150, 200);
  EXPECT_EQ(s.y1, 200);
  EXPECT_EQ(s.y2, 200);
  EXPECT_EQ(s.rays[0].y1, 0) << "no rays to rebuild";
  s.ray_count = 2;
  Drag(150, 200, 150, 250);
  // Left-hand side of the direction, k + 1 spacings away: above a beam
  // that points right on the screen.
  EXPECT_NEAR(s.rays[0].y1, 240, 1e-4);
  EXPECT_NEAR(s.rays[1].y2, 230, 1e-4);
  EXPECT_NEAR(s.rays[1].x2, 200, 1e-4);
}

TEST_F(Dragging, AReleaseWithoutADragChangesAndRepaintsNothing) {
  player.dynamic_run_down = false;
  AddGlassBlock(100, 100, 300, 300, 1.5f);
  // A press that hit nothing.
  Press(500, 500);
  player.Picture().SetPixel(700, 500, 0x123456);
  Release(200, 200);
  EXPECT_EQ(player.Picture().Pixel(700, 500), 0x123456u);
  EXPECT_EQ(t.GlassBlockTable.records[0].x1, 100);
  EXPECT_EQ(player.Painter().Canvas().pen.mode, gfx::PenMode::Copy);
  // A second release after the first ended a drag does nothing either.
  Press(200, 200);
  player.Image1MouseUp(220, 220);  // the right button's release ends it
  EXPECT_EQ(t.GlassBlockTable.records[0].x1, 120);
  Release(260, 260);
  EXPECT_EQ(t.GlassBlockTable.records[0].x1, 120);
}

// ---- the feedback while the pointer moves ----

TEST_F(Dragging, TheStatusBarShowsThePointerInModelUnits) {
  t.OriginX = 100;
  t.OriginY = 300;
  t.Scale = 2;
  player.dynamic_run_down = false;
  Move(150, 200);
  EXPECT_EQ(player.status[0], "X:100");
  EXPECT_EQ(player.status[1], "Y:200");
  Move(50, 350);
  EXPECT_EQ(player.status[0], "X:-100");
  EXPECT_EQ(player.status[1], "Y:-100");
  EXPECT_EQ(t.PointerX, 50);
  EXPECT_EQ(t.PointerY, 350);
  // 32-bit arithmetic: a product beyond it wraps as the stored integers do.
  t.OriginX = -2147483647 - 1;
  t.OriginY = 2147483647;
  t.Scale = 3;
  Move(1, -1);
  EXPECT_EQ(player.status[0], "X:-2147483645");
  EXPECT_EQ(player.status[1], "Y:-2147483648");
}

TEST_F(Dragging, TheOutlineIsDrawnWithXorSoRedrawingItRestoresThePicture) {
  player.dynamic_run_down = false;
  AddLens(true, 400, 150, 400, 450, 100);
  AddMirror(true, 600, 300, 100, 150 * testing::kDeg, 210 * testing::kDeg);
  for (const auto& [x, y] : {std::pair{400, 300}, std::pair{505, 300}}) {
    Press(x, y);
    ASSERT_NE(t.PickedKind, 0);
    Move(x + 40, y + 25);
    const gfx::Bitmap shown = player.Picture();
    Move(x + 40, y + 25);
    EXPECT_TRUE(SamePicture(player.Picture(), shown)) << "kind " << t.PickedKind;
    // The outline stands where the object would go: the lens line 40 to the right.
    if (t.PickedKind == kConvexLens) {
      EXPECT_NE(player.Picture().Pixel(440, 250), 0xFFFFFFu);
    }
    Release(x + 40, y + 25);
  }
  EXPECT_EQ(t.ConvexLensTable.records[0].x1, 440);
  EXPECT_EQ(t.ConcaveMirrorTable.records[0].cx, 640);
}

TEST_F(Dragging, ADraggedEndShowsTheDirectionFromEndOneToEndTwo) {
  player.dynamic_run_down = false;
  AddLine("L", 200, 200, 300, 200);
  Press(250, 200);
  Press(300, 200);
  ASSERT_EQ(t.GrabHandle, 2);
  const std::pair<std::pair<int, int>, double> cases[] = {
      {{260, 200}, 0}, {{200, 150}, 90}, {{150, 200}, 180}, {{200, 250}, 270}, {{200, 200}, 0}};
  for (const auto& [at, degrees] : cases) {
    Move(at.first, at.second);
    EXPECT_NEAR(AngleShown(), degrees, 1e-4);
  }
  Release(300, 200);
  Press(200, 200);
  ASSERT_EQ(t.GrabHandle, 1);
  Move(400, 200);
  EXPECT_NEAR(AngleShown(), 180, 1e-4);
}

TEST_F(Dragging, AnAngleToolShowsItsVertexAngleNotTheReflexOne) {
  player.dynamic_run_down = false;
  // The second arm at about 350 degrees.
  AngleToolRecord& a = Add(t.AngleToolTable);
  a = {"T", 500, 300, 400, 300, 1385, 474, 0, 0, 0, 0};
  Press(450, 300);
  Press(500, 300);
  ASSERT_EQ(t.GrabHandle, 1);
  Move(1385, 126);  // about 10 degrees
  EXPECT_NEAR(AngleShown(), 20, 0.05);
  Move(500, 200);  // 45 degrees
  EXPECT_NEAR(AngleShown(), 55, 0.05);
}

// ---- the live update in dynamic run ----

TEST_F(Dragging, InDynamicRunEveryMoveWritesTheDragAndTracesAgain) {
  GlassBlockRecord& g = AddGlassBlock(10, 10, 50, 50, 1.5f);
  Press(30, 30);
  Press(10, 10);
  ASSERT_EQ(t.GrabHandle, 1);
  Move(70, 30);
  EXPECT_EQ(g.x1, 50);
  EXPECT_EQ(g.y1, 30);
  EXPECT_EQ(g.x2, 70);
  EXPECT_EQ(g.y2, 50);
  // Past the opposite side the box spans the last two pointer positions.
  Move(80, 30);
  EXPECT_EQ(g.x1, 70);
  EXPECT_EQ(g.y1, 30);
  EXPECT_EQ(g.x2, 80);
  EXPECT_EQ(g.y2, 50);
}

TEST_F(Dragging, AMoveWithoutADragTracesAndChangesNoRecord) {
  AddRay(SceneBuilder::Ray(100, 300, 200, 300));
  AddPlaneMirror(600, 100, 600, 500);
  EXPECT_NE(player.Picture().Pixel(400, 300), 0x0000FFu);
  Move(10, 10);
  EXPECT_EQ(player.Picture().Pixel(400, 300), 0x0000FFu) << "the ray is traced";
  EXPECT_EQ(t.LightRayTable.records[0].x1, 100);
  // Without dynamic run the same move draws nothing new.
  player.dynamic_run_down = false;
  player.ReDraw();
  Move(10, 10);
  EXPECT_NE(player.Picture().Pixel(400, 300), 0x0000FFu);
}

TEST_F(Dragging, WithoutDynamicRunADragChangesNothingUntilTheDrop) {
  player.dynamic_run_down = false;
  LensRecord& l = AddLens(true, 400, 150, 400, 450, 100);
  Press(400, 300);
  Move(450, 300);
  Move(480, 300);
  EXPECT_EQ(l.x1, 400);
  Release(480, 300);
  EXPECT_EQ(l.x1, 480);
  EXPECT_EQ(l.x2, 480);
}

// The drop repaints the whole picture; in dynamic run the rays and the
// image of the dropped scene are drawn again over it, with or without dynamic
// run the dropped mirror is where the release put it.
TEST_F(Dragging, ADropInDynamicRunLeavesTheRaysAndTheImageOnThePicture) {
  AddRay(SceneBuilder::Ray(100, 200, 200, 200));
  PlaneMirrorRecord& m = AddPlaneMirror(600, 100, 600, 500);
  AddLuminous("P", 450, 300, {{460, 295}, {460, 305}});
  t.ShowReflectedExtensions = 1;
  for (const bool dynamic : {true, false}) {
    SCOPED_TRACE(dynamic);
    player.dynamic_run_down = dynamic;
    m.x1 = m.x2 = 600;
    player.ReDraw();
    Drag(600, 300, 620, 300);
    ASSERT_EQ(m.x1, 620);
    // The ray comes back from the mirror along y = 200; the virtual image
    // of P lies as far behind the moved mirror: (790, 300).
    EXPECT_EQ(player.Picture().Pixel(500, 200) == 0x0000FFu, dynamic);
    if (dynamic) {
      ASSERT_EQ(t.ImagePointTable.count, 1);
      EXPECT_NEAR(t.ImagePointTable.records[0].x, 790, 0.01);
      EXPECT_GT(testing::InkAround(player.Picture(), 790, 300, 4, 0xFFFFFF), 0);
    }
  }
}

TEST_F(Dragging, ARayEndDraggedOntoTheOtherIsRefusedWhileTheOutlineFollows) {
  LightRayRecord& r = AddRay(SceneBuilder::Ray(100, 100, 200, 100));
  Press(150, 100);
  Press(200, 100);
  Move(100, 100);
  EXPECT_EQ(r.x2, 200);
  EXPECT_EQ(t.LastX, 100);
  Move(120, 100);
  EXPECT_EQ(r.x2, 120);
}

TEST_F(Dragging, ALuminousObjectMovedWholeStartsEveryRayAtItsPoint) {
  LuminousObjectRecord& o = AddLuminous("A", 200, 200, {{260, 200}, {260, 260}});
  o.rays[1].x1 = 190;  // a ray that started elsewhere
  Press(200, 200);
  Move(210, 230);
  EXPECT_EQ(o.x, 210);
  EXPECT_EQ(o.y, 230);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(o.rays[k].x1, 210);
    EXPECT_EQ(o.rays[k].y1, 230);
  }
  EXPECT_EQ(o.rays[0].x2, 270);
  EXPECT_EQ(o.rays[0].y2, 230);
}

TEST_F(Dragging, AnImageLinkTakesTheLuminousObjectsItNamesEachOnce) {
  LuminousObjectRecord& a1 = AddLuminous("A", 100, 100, {{150, 100}});
  LuminousObjectRecord& a2 = AddLuminous("A", 300, 100, {{350, 100}});
  LuminousObjectRecord& b = AddLuminous("B", 500, 100, {{550, 100}});
  ImageLinkRecord& link = Add(t.ImageLinkTable);
  link.first_name = link.second_name = "A";
  link.x1 = 100;
  link.y1 = 300;
  link.x2 = 300;
  link.y2 = 300;
  Press(200, 300);
  ASSERT_EQ(t.PickedKind, kImageLink);
  Move(200, 310);
  EXPECT_EQ(a1.y, 110);
  EXPECT_EQ(a2.y, 110);
  EXPECT_EQ(a2.rays[0].y1, 110);
  EXPECT_EQ(a2.rays[0].y2, 110);
  EXPECT_EQ(b.y, 100);
}

TEST_F(Dragging, AnAngleToolHandleMoveKeepsTheVertexAngle) {
  AngleToolRecord& a = Add(t.AngleToolTable);
  a = {"T", 500, 300, 400, 300, 500, 400, 0, 0, 0, 45};
  Press(450, 300);
  Press(500, 400);
  Move(300, 301);
  EXPECT_NEAR(a.angle, 180 - std::atan(1.0 / 100) / testing::kDeg, 1e-3);
  EXPECT_LE(a.angle, 180);
}

}  // namespace
}  // namespace light
