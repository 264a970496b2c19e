#include <gtest/gtest.h>

#include "optics/scene/curved_mirror.h"
#include "optics/scene/factory.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/optics_scene.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/reference_frame.h"
#include "optics/scene/thick_lens.h"

namespace optics {
namespace {

TEST(Undo, HoldsAtMostThirtySnapshotsDroppingTheOldest) {
  OpticsScene scene(200, 200);
  auto& axes = static_cast<ReferenceFrame&>(scene.Append(std::make_unique<ReferenceFrame>(nullptr)));
  for (int i = 0; i < 31; ++i) {
    axes.Origin = {static_cast<float>(i), 0};
    scene.PushUndoSnapshot();
  }
  ASSERT_EQ(scene.UndoList.size(), 30u);
  EXPECT_EQ(scene.UndoCursor, 29);
  // The first snapshot (origin 0) went; the oldest now holds origin 1.
  EXPECT_EQ(static_cast<ReferenceFrame&>(*scene.UndoList.front()[0]).Origin.x, 1);
  EXPECT_EQ(static_cast<ReferenceFrame&>(*scene.UndoList.back()[0]).Origin.x, 30);
  EXPECT_EQ(scene.Page->Saved, 0);
  // Snapshots are copies: changing the scene leaves them alone.
  axes.Origin = {99, 99};
  EXPECT_EQ(static_cast<ReferenceFrame&>(*scene.UndoList.back()[0]).Origin.x, 30);
}

// Every drag copies the whole scene for a snapshot: thirty copies of a scene
// of tens of thousands of objects would be gigabytes, so a large scene keeps
// as many of the newest as hold 30,000 objects, and a huge one its newest.
TEST(Undo, SnapshotsOfALargeSceneHoldThirtyThousandObjectsInAll) {
  struct Case {
    int objects;
    size_t kept;
  } cases[] = {{1000, 30}, {2000, 15}, {7000, 4}, {40000, 1}};
  for (const Case& c : cases) {
    OpticsScene scene(100, 100);
    for (int i = 0; i < c.objects; ++i) scene.Append(std::make_unique<ReferenceFrame>(nullptr));
    auto& axes = static_cast<ReferenceFrame&>(*scene.Objects[0]);
    for (int i = 0; i < 31; ++i) {
      axes.Origin = {static_cast<float>(i), 0};
      scene.PushUndoSnapshot();
    }
    ASSERT_EQ(scene.UndoList.size(), c.kept) << c.objects;
    EXPECT_EQ(scene.UndoCursor, static_cast<int>(c.kept) - 1) << c.objects;
    EXPECT_EQ(static_cast<ReferenceFrame&>(*scene.UndoList.back()[0]).Origin.x, 30) << c.objects;
  }
}

TEST(Undo, APushAfterTheCursorDropsTheRedoSide) {
  OpticsScene scene(100, 100);
  for (int i = 0; i < 5; ++i) scene.PushUndoSnapshot();
  scene.UndoCursor = 1;
  scene.PushUndoSnapshot();
  EXPECT_EQ(scene.UndoList.size(), 3u);
  EXPECT_EQ(scene.UndoCursor, 2);
}

TEST(SceneLists, FindByClassNameIsExactAndResetEmptiesEverything) {
  OpticsScene scene(100, 100);
  scene.Append(CreateObjectByClassName(scene, "ReferenceFrame"));
  EXPECT_EQ(scene.FindObjectByClassName("ReferenceFrame"), 0);
  EXPECT_EQ(scene.FindObjectByClassName("referenceframe"), -1);
  EXPECT_EQ(scene.FindObjectByClassName("ReferenceFrame", 1), -1);
  EXPECT_EQ(CreateObjectByClassName(scene, "NoSuchClass"), nullptr);
  scene.SelectionList.push_back(scene.Objects[0].get());
  scene.PushUndoSnapshot();
  scene.Running = true;
  scene.Page->BackgroundColor = 0x123456;
  scene.ResetScene();
  EXPECT_EQ(scene.CountObjects(), 0);
  EXPECT_TRUE(scene.SelectionList.empty());
  EXPECT_TRUE(scene.UndoList.empty());
  EXPECT_FALSE(scene.Running);
  EXPECT_EQ(scene.Page->BackgroundColor, 0u);
  EXPECT_EQ(scene.Page->RayWidth, 2);
  EXPECT_EQ(scene.Page->NormalColor, 0xCACACAu);
}

TEST(SceneLists, NewObjectsTakeTheToolLineWidth) {
  OpticsScene scene(100, 100);
  EXPECT_EQ(CreateObjectByClassName(scene, "ReferenceFrame")->LineWidth, 2);
  ToolLineWidth = 5;
  EXPECT_EQ(CreateObjectByClassName(scene, "ReferenceFrame")->LineWidth, 5);
  ToolLineWidth = 2;
}

TEST(SelectByRect, TheBandNeverSelectsTheAxesButAClickHitsTheirOrigin) {
  OpticsScene scene(400, 400);
  DrawObjectUnit& axes = scene.Append(CreateObjectByClassName(scene, "ReferenceFrame"));
  EXPECT_FALSE(scene.SelectByRect(0, 0, 400, 400));
  EXPECT_TRUE(scene.SelectionList.empty());
  EXPECT_EQ(scene.HitTestObject(0, 22, 302), kHitHandle);
  EXPECT_EQ(scene.HitTestObject(0, 26, 300), kHitNone);  // 6 px off: HandleSize / 2 is 5
  EXPECT_EQ(axes.GrabbedHandle, -1);
}

TEST(ReferenceFrame, MovingTheOriginMovesTheScenesAxisOrigin) {
  OpticsScene scene(400, 400);
  DrawObjectUnit& axes = scene.Append(CreateObjectByClassName(scene, "ReferenceFrame"));
  axes.MoveBy(2, 500, 500);  // dragging a selection leaves the axes put
  axes.MoveBy(3, 10, 10);
  EXPECT_EQ(static_cast<ReferenceFrame&>(axes).Origin, BaseDataStruct(20, 300));
  EXPECT_EQ(ScreenToAxis(scene.axes, 250, 1), 230);
  axes.MoveBy(1, 200, 200);
  EXPECT_EQ(static_cast<ReferenceFrame&>(axes).Origin, BaseDataStruct(200, 200));
  EXPECT_EQ(ScreenToAxis(scene.axes, 250, 1), 50);
  EXPECT_EQ(ScreenToAxis(scene.axes, 250, 2), -50);
  // A clone shares the scene's origin but not the object's.
  ObjectPtr copy = axes.CloneOffset(30, 30);
  EXPECT_EQ(static_cast<ReferenceFrame&>(*copy).Origin, BaseDataStruct(200, 200));
}

TEST(ReferenceFrame, IsInvisibleAndDrawsMarksEveryFiftyPixels) {
  OpticsScene scene(400, 500);
  DrawObjectUnit& axes = scene.Append(CreateObjectByClassName(scene, "ReferenceFrame"));
  EXPECT_FALSE(axes.Visible);
  scene.RedrawScene();
  EXPECT_EQ(scene.drawing.Pixel(200, 300), 0u);  // invisible: background only
  axes.Visible = true;
  scene.RedrawScene();
  const gfx::Bitmap& d = scene.drawing;
  const gfx::Color c = axes.Color;
  EXPECT_EQ(d.Pixel(200, 300), c);  // X axis
  EXPECT_EQ(d.Pixel(20, 100), c);   // Y axis
  // Marks 3 px long above the X axis at 70, 120, ... and left of the Y axis at 350, 250 ...
  for (int x : {70, 120, 370}) EXPECT_EQ(d.Pixel(x, 298), c) << x;
  for (int x : {45, 95, 71}) EXPECT_NE(d.Pixel(x, 298), c) << x;
  for (int y : {350, 400, 250, 50}) EXPECT_EQ(d.Pixel(18, y), c) << y;
  EXPECT_NE(d.Pixel(18, 325), c);
  // The origin ring is red: some of it shows beside the axes.
  int red = 0;
  for (int y = 296; y <= 304; ++y)
    for (int x = 16; x <= 24; ++x) red += d.Pixel(x, y) == gfx::clRed;
  EXPECT_GT(red, 0);
}

TEST(ReferenceFrame, AFarOriginStillDrawsAndEnds) {
  OpticsScene scene(300, 300);
  auto& axes = static_cast<ReferenceFrame&>(scene.Append(CreateObjectByClassName(scene, "ReferenceFrame")));
  axes.Visible = true;
  for (BaseDataStruct o : {BaseDataStruct(-2e9f, -2e9f), BaseDataStruct(2e9f, 2e9f), BaseDataStruct(-1e30f, 5)}) {
    axes.Origin = o;
    scene.RedrawScene();
  }
  axes.Origin = {-120, 100};
  scene.RedrawScene();
  EXPECT_EQ(scene.drawing.Pixel(30, 98), axes.Color);  // first mark in view: -120 + 150
}

// A document may put a mirror's or a thick lens's centre, or a point
// source, anywhere a float reaches: the dot that marks it is drawn where
// ints still hold its corners (off the picture, as before), and one in view
// is drawn.
TEST(Drawing, AFarDotStillDrawsAndOneInViewShows) {
  for (const char* name : {"ConcaveMirror", "ConvexityMirror", "Magnifier", "Concave", "PointLampHouse"}) {
    SCOPED_TRACE(name);
    OpticsScene scene(300, 300);
    DrawObjectUnit& object = scene.Append(CreateObjectByClassName(scene, name));
    BaseDataStruct* dot = nullptr;
    if (auto* mirror = dynamic_cast<CurvedMirror*>(&object)) dot = &mirror->Centre;
    if (auto* lens = dynamic_cast<ThickLens*>(&object)) dot = &lens->Centre;
    if (auto* source = dynamic_cast<PointLampHouse*>(&object)) dot = &source->Points[0];
    ASSERT_TRUE(dot);
    for (BaseDataStruct far : {BaseDataStruct(3e9f, 3e9f), BaseDataStruct(-3e9f, 5), BaseDataStruct(5, 2147483648.f)}) {
      *dot = far;
      scene.RedrawScene();
    }
    *dot = {150, 150};
    scene.RedrawScene();
    int drawn = 0;
    for (int y = 147; y <= 153; ++y)
      for (int x = 147; x <= 153; ++x) drawn += scene.drawing.Pixel(x, y) != scene.Page->BackgroundColor;
    EXPECT_GT(drawn, 0);
  }
  // An imaging system's screen there too: its stroke ends past the picture.
  OpticsScene scene(800, 500);
  auto& system = dynamic_cast<ImagingSystem&>(scene.Append(CreateObjectByClassName(scene, "ImagingSystem")));
  system.P[9] = {400, 2147483648.f};
  scene.RedrawScene();
  // Its lens at the largest int and a focal length that leaps to the least:
  // the mark at the lens is all each way has.
  for (int i : {1, 2, 6, 7}) system.P[i].x = 3e9f;
  system.FocalLength = -3e38f;
  EXPECT_EQ(system.FocalMarkCount(), 2);
}

TEST(Drawing, BackgroundTakesThePageColour) {
  OpticsScene scene(50, 50);
  scene.Page->BackgroundColor = 0x00FF00;
  scene.DrawAllObjects();
  EXPECT_EQ(scene.drawing.Pixel(0, 0), 0x00FF00u);
  EXPECT_EQ(scene.drawing.Pixel(49, 49), 0x00FF00u);
}

}  // namespace
}  // namespace optics
