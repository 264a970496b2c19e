/*
 * Drives the default mouse handlers on a scene of two horizontal mirrors and checks what each
 * gesture leaves in the selection, the object positions, the undo list and the drawn pixels. A
 * gesture is a press, moves and a release, in that order, since the press decides whether the
 * moves shift objects or stretch a selection band. The selection persists between gestures, so
 * several tests build on what an earlier click or band selected.
 */
#include <gtest/gtest.h>

#include "optics/edit/mouse_tools.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/glass.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/reference_frame.h"

namespace optics {
namespace {

// The scene must stay declared before the two mirrors, because their initializers append to it. It
// owns them, and the references point at the objects it holds.
struct Scene : testing::Test {
  OpticsScene scene{600, 400};
  FlatMirror& mirror = Add<FlatMirror>({100, 100}, {300, 100});
  FlatMirror& other = Add<FlatMirror>({100, 300}, {300, 300});

  template <class T = FlatMirror>
  T& Add(BaseDataStruct a, BaseDataStruct b) {
    auto m = std::make_unique<T>(nullptr);
    m->Points[0] = a;
    m->Points[1] = b;
    m->SkipNextDraw = 0;
    return static_cast<T&>(scene.Append(std::move(m)));
  }
  // Goes through the halfway point, so a result must not depend on how many moves the drag took:
  // (200, 100) to (230, 150) passes (215, 125) and still shifts by (30, 50) in total. For the
  // right button the moves report the left one as not held.
  void Drag(MouseButton button, BaseDataStruct from, BaseDataStruct to) {
    DefaultMouseDown(scene, button, int(from.x), int(from.y));
    DefaultMouseMove(scene, button == MouseButton::Left, int((from.x + to.x) / 2), int((from.y + to.y) / 2));
    DefaultMouseMove(scene, button == MouseButton::Left, int(to.x), int(to.y));
    DefaultMouseUp(scene, button, int(to.x), int(to.y));
  }
};

TEST_F(Scene, AClickSelectsAndAClickOnNothingClears) {
  // One pixel below the mirror's line, so the hit needs some tolerance.
  DefaultMouseDown(scene, MouseButton::Left, 200, 101);
  DefaultMouseUp(scene, MouseButton::Left, 200, 101);
  ASSERT_EQ(scene.SelectionList.size(), 1u);
  EXPECT_EQ(scene.SelectionList[0], &mirror);
  DefaultMouseDown(scene, MouseButton::Right, 500, 350);  // right button on nothing keeps it
  DefaultMouseUp(scene, MouseButton::Right, 500, 350);
  EXPECT_EQ(scene.SelectionList.size(), 1u);
  DefaultMouseDown(scene, MouseButton::Left, 500, 350);
  DefaultMouseUp(scene, MouseButton::Left, 500, 350);
  EXPECT_TRUE(scene.SelectionList.empty());
  EXPECT_TRUE(scene.UndoList.empty());
}

TEST_F(Scene, DraggingTheBodyMovesTheObjectAndTakesOneSnapshot) {
  Drag(MouseButton::Left, {200, 100}, {230, 150});
  EXPECT_EQ(mirror.Points[0], BaseDataStruct(130, 150));
  EXPECT_EQ(mirror.Points[1], BaseDataStruct(330, 150));
  EXPECT_EQ(scene.UndoList.size(), 1u);
  EXPECT_EQ(other.Points[0], BaseDataStruct(100, 300));
  // A drag that ends on the press's x moves but takes no snapshot.
  Drag(MouseButton::Left, {230, 150}, {230, 170});
  EXPECT_EQ(mirror.Points[0].y, 170);
  EXPECT_EQ(scene.UndoList.size(), 1u);
}

TEST_F(Scene, DraggingAHandleMovesOnlyThatEnd) {
  // The press lies exactly on the mirror's second point; on the body, the same drag would move
  // both ends.
  Drag(MouseButton::Left, {300, 100}, {350, 40});
  EXPECT_EQ(mirror.Points[0], BaseDataStruct(100, 100));
  EXPECT_EQ(mirror.Points[1], BaseDataStruct(350, 40));
}

TEST_F(Scene, TheRightButtonSelectsButMovesNothing) {
  Drag(MouseButton::Right, {200, 100}, {260, 160});
  EXPECT_EQ(scene.SelectionList.size(), 1u);
  EXPECT_EQ(mirror.Points[0], BaseDataStruct(100, 100));
}

TEST_F(Scene, ABandSelectsWhatItMeetsAndAGrabbedHandleThenMovesAllWhole) {
  Drag(MouseButton::Left, {50, 50}, {350, 350});
  ASSERT_EQ(scene.SelectionList.size(), 2u);
  // With one object selected this drag would stretch the mirror, but with two selected both shift
  // whole by (10, 10).
  Drag(MouseButton::Left, {300, 100}, {310, 110});  // at mirror's handle
  EXPECT_EQ(mirror.Points[1], BaseDataStruct(310, 110));
  EXPECT_EQ(mirror.Points[0], BaseDataStruct(110, 110));
  EXPECT_EQ(other.Points[0], BaseDataStruct(110, 310));
  // A band whose release shares the press's y selects nothing.
  DefaultMouseDown(scene, MouseButton::Left, 500, 20);
  // The band is 450 wide but has no height; the press on nothing has already dropped the two
  // mirrors.
  DefaultMouseUp(scene, MouseButton::Left, 50, 20);
  EXPECT_TRUE(scene.SelectionList.empty());
}

TEST_F(Scene, TheBandDrawnTwiceRestoresTheDrawingByteForByte) {
  scene.RedrawScene();
  const gfx::Bitmap before = scene.drawing;
  // The band stays right of x = 400 and the mirrors end at x = 300, so it meets neither.
  DefaultMouseDown(scene, MouseButton::Left, 400, 50);
  DefaultMouseMove(scene, true, 450, 120);
  EXPECT_NE(scene.drawing.ToBmpBytes(), before.ToBmpBytes());
  DefaultMouseMove(scene, true, 500, 180);
  DefaultMouseUp(scene, MouseButton::Left, 500, 180);  // nothing inside: the band is erased
  EXPECT_TRUE(scene.SelectionList.empty());
  EXPECT_EQ(scene.drawing.ToBmpBytes(), before.ToBmpBytes());
}

TEST_F(Scene, TheInvisibleAxesAreHitAndDraggedByTheirOrigin) {
  auto axes = std::make_unique<ReferenceFrame>(nullptr);
  ReferenceFrame& frame = static_cast<ReferenceFrame&>(scene.Append(std::move(axes)));
  // No origin is set above, so the press relies on where a new frame places it.
  Drag(MouseButton::Left, {20, 300}, {200, 200});
  EXPECT_EQ(frame.Origin, BaseDataStruct(200, 200));
  EXPECT_EQ(scene.axes.x, 200);
}

TEST_F(Scene, WhileRunningEveryDragStepReTraces) {
  auto beam = std::make_unique<LampHouse>(nullptr);
  beam->RayTemplate.start = {150, 250};
  beam->RayTemplate.direction = {150, 200};  // straight up onto the mirror at y = 100
  beam->SkipNextDraw = 0;
  scene.Append(std::move(beam));
  // The span from x = 100 to 300 is unchanged, so the ray at x = 150 still meets the mirror.
  std::swap(mirror.Points[0], mirror.Points[1]);  // front facing down
  scene.Page->DrawNormals = 0;
  scene.Page->DrawExtensionLines = 0;
  scene.Running = true;
  scene.RedrawScene();
  RetraceIfRunning(scene);
  EXPECT_EQ(scene.drawing.Pixel(150, 150), 0x0000FFu);  // the ray below the mirror
  // Drag the mirror up by 50: the ray now reaches y = 50 too.
  DefaultMouseDown(scene, MouseButton::Left, 200, 100);
  DefaultMouseMove(scene, true, 200, 50);
  // Between the old mirror height of 100 and the new one of 50, so the ray shows here only if the
  // move itself traced again, before the release.
  EXPECT_EQ(scene.drawing.Pixel(150, 75), 0x0000FFu);
  DefaultMouseUp(scene, MouseButton::Left, 200, 50);
  EXPECT_EQ(scene.drawing.Pixel(150, 75), 0x0000FFu);
}

}  // namespace
}  // namespace optics
