// The creation tool: the object waiting in PendingNode is drawn by press,
// drag and release, joins the scene at its tail selected alone with an undo
// snapshot, and the default tool takes the mouse again. A click makes
// nothing except a point source; other buttons neither start nor end a
// creation; freehand bodies refuse their 501st point with their message.
#include <gtest/gtest.h>

#include <functional>

#include "optics/edit/mouse_tools.h"
#include "optics/scene/annotation.h"
#include "optics/scene/curved_mirror.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/ideal_lens.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/protractor.h"
#include "optics/scene/ruler.h"
#include "optics/scene/thick_lens.h"
#include "platform/sys/interaction.h"

namespace optics {
namespace {

using Points = std::vector<BaseDataStruct>;

const BaseDataStruct kPress{200, 150}, kVia{260, 170}, kRelease{300, 230};

// The points the press, the drag and the release set, class by class.
Points Placed(DrawObjectUnit& o) {
  if (auto* m = dynamic_cast<FlatMirror*>(&o)) return {m->Points[0], m->Points[1]};
  if (auto* b = dynamic_cast<ParallelBeam*>(&o)) return {b->RayTemplate.start, b->RayTemplate.direction};
  if (auto* c = dynamic_cast<CurvedMirror*>(&o)) return {c->Centre, {c->Radius, c->StartAngle}};
  if (auto* l = dynamic_cast<ThickLens*>(&o)) return {l->Centre, {l->Radius, l->StartAngle}};
  if (auto* l = dynamic_cast<IdealLens*>(&o)) return {l->P0, l->P1};
  if (auto* p = dynamic_cast<ThreePrism*>(&o)) return {p->V.begin(), p->V.end()};
  if (auto* p = dynamic_cast<FourPrism*>(&o)) return {p->P.begin(), p->P.end()};
  if (auto* a = dynamic_cast<AnnotationBox*>(&o)) return {a->Corners.begin(), a->Corners.end()};
  if (auto* f = dynamic_cast<FitfulObject*>(&o)) return {f->Vertices.begin(), f->Vertices.begin() + f->Count()};
  if (auto* f = dynamic_cast<RayFibre*>(&o)) return {f->C.begin(), f->C.begin() + f->Count()};
  if (auto* t = dynamic_cast<TwoPointTool*>(&o)) return {t->Segment.start, t->Segment.end};
  if (auto* s = dynamic_cast<PointLampHouse*>(&o)) {
    return {s->RayTemplate.start, s->RayTemplate.direction, s->Points[0], s->Points[1], s->Points[2], s->Points[3]};
  }
  if (auto* s = dynamic_cast<RealObject*>(&o)) {
    return {s->RayTemplate.direction, s->Points[0], s->Points[1], s->Points[2], s->Points[4]};
  }
  if (auto* p = dynamic_cast<Protractor*>(&o)) return {p->Points[0], p->Points[1], p->Points[2]};
  ADD_FAILURE() << "no expectation for " << o.ClassName;
  return {};
}

const float kRadius = PointDistance(kPress, kRelease);
const float kAngle = LineAngle(kPress, kRelease);
const float kX = kRelease.x, kY = kRelease.y;

// Every class the tool makes, with what a press at kPress, a drag through
// kVia and a release at kRelease leave. Arcs give {centre, {radius, start
// angle}}; freehand bodies keep the press and every drag point.
const std::map<std::string, Points>& Expected() {
  static const std::map<std::string, Points> e = {
      {"FlatMirror", {kPress, kRelease}},
      {"LampHouse", {kPress, kRelease}},
      {"ComplexlH", {kPress, kRelease}},
      {"ConcaveMirror", {kPress, {kRadius, kAngle}}},
      {"ConvexityMirror", {kPress, {kRadius, kAngle}}},
      {"Concave", {kPress, {kRadius, kAngle}}},
      {"Magnifier", {kPress, {kRadius, kAngle}}},
      {"IdealConcave", {kPress, kRelease}},
      {"IdealMagnifier", {kPress, kRelease}},
      // An isosceles triangle, apex at the press, base level with the release.
      {"ThreePrism", {kPress, kRelease, {2 * kPress.x - kX, kY}}},
      {"FourPrism", {kPress, {kX, kPress.y}, kRelease, {kPress.x, kY}}},
      {"DrawString", {kPress, {kX, kPress.y}, kRelease, {kPress.x, kY}}},
      {"DrawImage", {kPress, {kX, kPress.y}, kRelease, {kPress.x, kY}}},
      {"FitfulObject", {kPress, kVia, kRelease}},
      {"RayFibre", {kPress, kVia, kRelease}},
      {"Ruler", {kPress, kRelease}},
      {"OPticsLine", {kPress, kRelease}},
      {"PointLampHouse", {kPress, kRelease, kRelease, {kX + 60, kY}, {kX + 60, kY - 20}, {kX + 60, kY + 20}}},
      {"RealObject", {kRelease, kPress, kRelease, {kPress.x + 60, kPress.y - 10}, {kX + 60, kY - 10}}},
      // No creation steps of its own: the constructor's points stay.
      {"Protractor", {{380, 300}, {300, 300}, {380, 220}}},
  };
  return e;
}

struct Creation : testing::Test {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  OpticsScene scene{600, 400};
  gfx::Bitmap background;

  void SetUp() override {
    scene.RedrawScene();
    background = scene.drawing;
  }
  void Press(BaseDataStruct p, MouseButton b = MouseButton::Left) {
    DrawSelectToolMouseDown(scene, b, int(p.x), int(p.y));
  }
  void Move(BaseDataStruct p, bool left = true) { DrawSelectToolMouseMove(scene, left, int(p.x), int(p.y)); }
  void Release(BaseDataStruct p, MouseButton b = MouseButton::Left) {
    DrawSelectToolMouseUp(scene, b, int(p.x), int(p.y));
  }
  // Compared in place: turning both into BMP bytes first took the sanitizer
  // build minutes.
  bool Drawing(const gfx::Bitmap& b) { return scene.drawing.SamePixelsAs(b); }
  void ExpectDefaultToolAgain() {
    EXPECT_EQ(scene.BoundTool, MouseTool::Default);
    EXPECT_FALSE(scene.PendingNode);
    EXPECT_FALSE(scene.MouseDown);
  }
};

TEST_F(Creation, EveryClassIsPlacedByPressDragAndRelease) {
  ASSERT_EQ(CreatableClassNames().size(), Expected().size());
  for (const std::string& name : CreatableClassNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Expected().count(name));
    scene.ResetScene();
    scene.RedrawScene();
    ASSERT_TRUE(StartCreation(scene, name));
    EXPECT_EQ(scene.BoundTool, MouseTool::Creation);
    ASSERT_TRUE(scene.PendingNode);
    EXPECT_EQ(scene.PendingNode->ClassName, name);
    Press(kPress);
    EXPECT_TRUE(scene.MouseDown);
    Move(kVia);
    Move(kRelease);
    Release(kRelease);
    ExpectDefaultToolAgain();
    ASSERT_EQ(scene.CountObjects(), 1);
    DrawObjectUnit& made = *scene.Objects.back();
    EXPECT_EQ(made.ClassName, name);
    EXPECT_EQ(Placed(made), Expected().at(name));
    ASSERT_EQ(scene.SelectionList.size(), 1u);
    EXPECT_EQ(scene.SelectionList[0], &made);
    ASSERT_EQ(scene.UndoList.size(), 1u);
    ASSERT_EQ(scene.UndoList[0].size(), 1u);
    EXPECT_EQ(scene.UndoList[0][0]->ClassName, name);
    EXPECT_EQ(scene.Page->Saved, 0);
    // Repainted: the object and its handles are on the drawing, and no
    // rubber figure is left over it.
    EXPECT_FALSE(Drawing(background));
    const gfx::Bitmap shown = scene.drawing;
    scene.RedrawScene();
    EXPECT_TRUE(Drawing(shown));
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Creation, TheRubberFigureFollowsTheDragAndErasesItsLastPlace) {
  for (const std::string& name : CreatableClassNames()) {
    // Freehand bodies keep every point; a point source and the protractor
    // draw no rubber figure.
    if (name == "FitfulObject" || name == "RayFibre" || name == "PointLampHouse" || name == "Protractor") continue;
    SCOPED_TRACE(name);
    auto drag = [&](const std::vector<BaseDataStruct>& moves) {
      scene.ResetScene();
      scene.RedrawScene();
      StartCreation(scene, name);
      Press(kPress);
      for (const BaseDataStruct& m : moves) Move(m);
      return scene.drawing;
    };
    const gfx::Bitmap straight = drag({kRelease});
    EXPECT_FALSE(Drawing(background));
    drag({kVia, {350, 90}, kRelease});
    EXPECT_TRUE(Drawing(straight));
  }
}

TEST_F(Creation, AClickMakesNothingExceptAPointSource) {
  for (const std::string& name : CreatableClassNames()) {
    SCOPED_TRACE(name);
    scene.ResetScene();
    scene.RedrawScene();
    StartCreation(scene, name);
    Press(kPress);
    Release(kPress);
    ExpectDefaultToolAgain();
    if (name == "PointLampHouse") {
      ASSERT_EQ(scene.CountObjects(), 1);
      EXPECT_EQ(Placed(*scene.Objects[0]), (Points{kPress, kPress, kPress, {kPress.x + 60, kPress.y},
                                                   {kPress.x + 60, kPress.y - 20}, {kPress.x + 60, kPress.y + 20}}));
      EXPECT_EQ(scene.UndoList.size(), 1u);
    } else {
      EXPECT_EQ(scene.CountObjects(), 0);
      EXPECT_TRUE(scene.UndoList.empty());
      EXPECT_TRUE(Drawing(background));
    }
  }
}

// Releasing where the press was makes nothing even after a drag; the rubber
// figure that drag drew is repainted away.
TEST_F(Creation, ADragBackToThePressPointMakesNothingAndLeavesNoRubberFigure) {
  for (const char* name : {"FlatMirror", "FitfulObject", "RealObject"}) {
    SCOPED_TRACE(name);
    scene.ResetScene();
    scene.RedrawScene();
    StartCreation(scene, name);
    Press(kPress);
    Move(kVia);
    Move(kRelease);
    Move(kPress);
    ASSERT_FALSE(Drawing(background));
    Release(kPress);
    ExpectDefaultToolAgain();
    EXPECT_EQ(scene.CountObjects(), 0);
    EXPECT_TRUE(Drawing(background));
  }
}

TEST_F(Creation, OnlyTheLeftButtonStartsAndEndsACreation) {
  auto& kept = scene.Append(std::make_unique<FlatMirror>(nullptr));
  scene.SelectionList.assign(1, &kept);
  StartCreation(scene, "FourPrism");
  // A right press only moves the press point; a right release repaints.
  Press({50, 50}, MouseButton::Right);
  EXPECT_FALSE(scene.MouseDown);
  EXPECT_EQ(scene.PressPoint, BaseDataStruct(50, 50));
  EXPECT_EQ(scene.SelectionList.size(), 1u);
  Move(kVia, false);
  Release({80, 90}, MouseButton::Right);
  EXPECT_EQ(scene.BoundTool, MouseTool::Creation);
  EXPECT_TRUE(scene.PendingNode);
  EXPECT_EQ(scene.CountObjects(), 1);
  // The left press starts it and empties the selection; a move without the
  // left button held changes nothing; a right release in between ends nothing.
  Press(kPress);
  EXPECT_TRUE(scene.SelectionList.empty());
  Move({400, 300}, false);
  Move(kRelease);
  Release({500, 350}, MouseButton::Right);
  EXPECT_TRUE(scene.MouseDown);
  EXPECT_EQ(scene.CountObjects(), 1);
  Release(kRelease);
  ExpectDefaultToolAgain();
  ASSERT_EQ(scene.CountObjects(), 2);
  EXPECT_EQ(Placed(*scene.Objects[1]), Expected().at("FourPrism"));
  EXPECT_EQ(scene.SelectionList, std::vector<DrawObjectUnit*>{scene.Objects[1].get()});
}

TEST_F(Creation, FreehandBodiesRefuseTheirFiveHundredAndFirstPoint) {
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"FitfulObject", kMsgBodyFull}, Case{"RayFibre", kMsgFibreFull}}) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    scene.ResetScene();
    StartCreation(scene, c.name);
    Press({10, 10});
    for (int i = 1; i <= kMaxFreehandPoints + 1; ++i) Move({10.0f + i % 400, 10.0f + i / 400});
    // The press and 499 drag steps fill it; each further step says so.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, c.message);
    Release({50, 300});
    ASSERT_EQ(scene.CountObjects(), 1);
    const Points placed = Placed(*scene.Objects[0]);
    ASSERT_EQ(placed.size(), size_t(kMaxFreehandPoints));
    EXPECT_EQ(placed.back(), BaseDataStruct(10 + 499 % 400, 10 + 499 / 400));
    EXPECT_EQ(ui.messages.size(), 2u);
  }
}

TEST_F(Creation, WhileRunningTheNewMirrorTurnsTheBeamAtOnce) {
  auto beam = std::make_unique<LampHouse>(nullptr);
  beam->RayTemplate.start = {100, 300};
  beam->RayTemplate.direction = {100, 250};  // straight up
  beam->SkipNextDraw = 0;
  scene.Append(std::move(beam));
  scene.Page->DrawNormals = scene.Page->DrawExtensionLines = 0;
  scene.Running = true;
  scene.RedrawScene();
  RetraceIfRunning(scene);
  ASSERT_EQ(scene.drawing.Pixel(100, 60), 0x0000FFu);
  // A mirror across the beam at y = 100, front facing down, drawn right to left.
  StartCreation(scene, "FlatMirror");
  Press({200, 100});
  Move({0, 100});
  Release({0, 100});
  EXPECT_NE(scene.drawing.Pixel(100, 60), 0x0000FFu);  // nothing passes the mirror
  EXPECT_EQ(scene.drawing.Pixel(100, 150), 0x0000FFu);
  // A dropped drag repaints, and the rays come back with the picture.
  StartCreation(scene, "FourPrism");
  Press({300, 200});
  Move({350, 260});
  Move({300, 200});
  Release({300, 200});
  EXPECT_EQ(scene.drawing.Pixel(100, 150), 0x0000FFu);
  EXPECT_EQ(scene.CountObjects(), 2);
}

TEST_F(Creation, OnlyTheClassesTheToolMakesAreStarted) {
  for (const char* name : {"ImagingSystem", "ReferenceFrame", "NoSuchClass", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(StartCreation(scene, name));
    EXPECT_EQ(scene.BoundTool, MouseTool::Default);
    EXPECT_FALSE(scene.PendingNode);
  }
  // A second start replaces the object still pending; a reset drops it.
  ASSERT_TRUE(StartCreation(scene, "Ruler"));
  ASSERT_TRUE(StartCreation(scene, "OPticsLine"));
  EXPECT_EQ(scene.PendingNode->ClassName, "OPticsLine");
  Press(kPress);
  scene.ResetScene();
  ExpectDefaultToolAgain();
}

}  // namespace
}  // namespace optics
