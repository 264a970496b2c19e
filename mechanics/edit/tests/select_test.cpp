// The select-mode hit-test on a scene with overlapping elements, the hover
// feedback and the coordinate read-out.
#include "mechanics/edit/tests/editor_fixture.h"
#include "mechanics/files/tests/crafted_fonts.h"

namespace mech::edit::test {
namespace {

struct Select : EditorFixture {
  int ball = -1, plate = -1;
  Select() {
    // A string from (400, 300) down to a ball at (400, 400), with a nail on
    // it; an electric field (100..300 x 100..250) holding an auxiliary point;
    // a plate at (600, 500), 400 x 20 pixels; a note; a function object.
    ball = Object(kBall, 400, 400);
    Tool(kNail);
    Click(400, 350);
    Tool(kHangingString);
    Click(400, 400);
    Click(400, 300);
    Tool(kElectricField);
    Click(100, 100);
    Click(300, 250);
    Tool(kAuxPoint);
    Click(200, 180);
    plate = Object(kPlate, 600, 500);
    ZHU_SHI& n = m().notes[0];
    n.frame = 1, n.x = 600, n.y = 100, n.width = 60, n.font_height = -14, n.text = "note";
    FUN_GRAPH& f = m().fun_graphs[0];
    f.used = 1, f.center_x = 650, f.center_y = 300, f.origin_px = 20, f.origin_py = 20;
    surfaces.fun_bitmap[0].SetSize(100, 80);
    renderer.prepar_obj();
  }
  Hit At(int x, int y) { return HitTest(m(), surfaces, x, y); }
  int DifferingPixels(const gfx::Bitmap& other) {
    int n = 0;
    for (int y = 0; y < other.Height(); ++y)
      for (int x = 0; x < other.Width(); ++x) n += surfaces.back_buffer.Pixel(x, y) != other.Pixel(x, y);
    return n;
  }
};

TEST_F(Select, OverlapsAreResolvedByTheFixedOrder) {
  struct Case {
    int x, y;
    int kind, index, handle;
    const char* what;
  } cases[] = {
      {400, 350, kNail, 0, 0, "a nail lying on a string is the nail"},
      {400, 330, kHangingString, 0, 0, "the string elsewhere"},
      {403, 303, kHangingString, 0, 0, "disc of 6 around the suspension point"},
      {400, 400, kMovingObject, 0, 0, "the ball over the string's end"},
      {200, 180, kAuxPoint, 0, 0, "a point inside a field is the point"},
      {150, 200, kElectricField, 0, 0, "the field's interior"},
      {105, 104, kElectricField, 0, 1, "left-top corner"},
      {296, 246, kElectricField, 0, 4, "right-bottom corner"},
      {420, 500, kMovingObject, 1, 0, "inside the plate"},
      {403, 492, kMovingObject, 1, 1, "the plate's top-left handle"},
      {797, 509, kMovingObject, 1, 4, "the plate's bottom-right handle"},
      {610, 105, kNote, 0, 0, "a note's text box (height stored negative)"},
      {620, 320, kFunGraph, 0, 5, "the function object's axis origin"},
      {601, 261, kFunGraph, 0, 1, "its top-left corner"},
      {660, 300, kFunGraph, 0, 0, "its frame"},
      {50, 550, kOrigin, 0, 0, "empty space is the origin"},
  };
  for (const Case& c : cases) {
    const Hit h = At(c.x, c.y);
    EXPECT_EQ(h.kind, c.kind) << c.what;
    if (c.kind != kOrigin) {
      EXPECT_EQ(h.index, c.index) << c.what;
    }
    EXPECT_EQ(h.handle, c.handle) << c.what;
  }
}

// Places, sizes and fonts a lesson stores may be any int: every hit test
// takes them as the drawing does, within the range positions are drawn in
// (the sanitizer build says nothing overflows). A note stored with a cell
// height (positive) is found in the box drawn for it; a ball whose picture
// box lies as far off as an int goes, a note, a text box and a label placed
// there are found nowhere on the scene.
TEST_F(Select, StoredPlacesAndFontsOfAnyIntAreTakenAsDrawn) {
  using namespace crafted;
  PutCraftedFonts(m());
  S_OBJ& far = m().objects[ball];
  far.pic_left = far.pic_top = kIntMax - 10;
  far.pic_right = far.pic_bottom = kIntMax;
  DU_LIANG& label = m().measurements[0];
  label.kind = 1, label.ref_type = 1, label.object1 = far.name, label.quantity = 100;
  label.label_x = kFarX, label.label_y = kIntMin, label.label_width = kIntMax, label.label_height = kIntMax;
  renderer.prepar_obj();
  for (int y = -10; y <= 610; y += 5) {
    for (int x = -10; x <= 810; x += 5) {
      HoverHit(m(), surfaces, x, y);
      const Hit click = At(x, y), popup = PopupHit(m(), surfaces, x, y);
      EXPECT_FALSE(click.kind == kMovingObject && click.index == ball) << x << "," << y;
      EXPECT_FALSE(popup.kind == kMovingObject && popup.index == ball) << x << "," << y;
      EXPECT_NE(AttachObjectAt(m(), x, y), ball) << x << "," << y;
      EXPECT_NE(click.kind, kMeasureObject) << x << "," << y;
      EXPECT_NE(NoteAt(m(), x, y), 2) << x << "," << y;
    }
  }
  const ZHU_SHI& cell = m().notes[3];
  ASSERT_GT(cell.width, 4);
  EXPECT_EQ(NoteAt(m(), kCellNoteX + 2, kCellNoteY + 19), 3);
  EXPECT_EQ(NoteAt(m(), kCellNoteX + cell.width - 2, kCellNoteY + 1), 3);
  EXPECT_NE(NoteAt(m(), kCellNoteX + 2, kCellNoteY - 1), 3) << "the box goes down from where the note stands";
  const Hit h = At(kCellNoteX + 2, kCellNoteY + 10);
  EXPECT_EQ(h.kind, kNote);
  EXPECT_EQ(h.index, 3);
  EXPECT_EQ(h.outline_t, kCellNoteY - 2);
  EXPECT_EQ(h.outline_b, kCellNoteY + 20 + 2);
}

TEST_F(Select, StrictSquaresAndInclusiveDiscs) {
  // Corners are squares of ±8 with strict edges; discs include their rim.
  EXPECT_EQ(At(108, 100).handle, 0) << "exactly 8 pixels right of the corner misses it";
  EXPECT_EQ(At(107, 100).handle, 1);
  EXPECT_EQ(At(408, 350).kind, kNail) << "exactly 8 pixels from a nail hits it";
  EXPECT_NE(At(409, 350).kind, kNail);
}

TEST_F(Select, ThePressSetsSelectionDragPointAndOffset) {
  editor.MouseDown(Button::Left, 203, 183);
  const EditingState& e = m().edit;
  EXPECT_EQ(e.selected_kind, kAuxPoint);
  EXPECT_EQ(e.drag_x, 200);
  EXPECT_EQ(e.drag_y, 180);
  EXPECT_EQ(e.grab_dx, 3);
  EXPECT_EQ(e.grab_dy, 3);
  editor.MouseUp(Button::Left, 203, 183);

  const int before = e.current_element;
  editor.MouseDown(Button::Left, 50, 550);
  EXPECT_EQ(e.selected_kind, kOrigin);
  EXPECT_EQ(e.current_element, before) << "the origin grab keeps the index";
  EXPECT_EQ(e.drag_x, 50 - 400);
  EXPECT_EQ(e.drag_y, 550 - 300);
  editor.MouseUp(Button::Left, 50, 550);
}

TEST_F(Select, ZoomScalesTheBoxesOfBallsAndPlates) {
  // The pick offsets are those of the zoomed picture: at zoom 2 a ball's
  // 11-pixel half-box is drawn (and hit) 5.5 pixels wide.
  m().settings.zoom = 2;
  EXPECT_NE(At(406, 400).kind, kMovingObject) << "outside the box at zoom 2";
  EXPECT_EQ(At(405, 400).kind, kMovingObject);
  EXPECT_EQ(At(405, 400).index, ball);
  EXPECT_EQ(At(501, 495).handle, 1) << "the plate's top-left handle at zoom 2";
}

TEST_F(Select, HoverShowsTheHandAndTheReadOut) {
  m().settings.scale = 0.1;
  editor.MouseMove(450, 270);
  EXPECT_EQ(host.coordinates, "坐标:(5.000,3.000)");
  EXPECT_EQ(host.cursor, SceneCursor::Scene);
  editor.MouseMove(403, 302);
  EXPECT_EQ(host.cursor, SceneCursor::Hand) << "the hanging string's suspension point";
  editor.MouseMove(402, 297);

  // During a run only notes show the hand, and the read-out stands still.
  m().engine.engine_running = 1;
  host.coordinates.clear();
  editor.MouseMove(610, 105);
  EXPECT_EQ(host.cursor, SceneCursor::Hand);
  editor.MouseMove(200, 180);
  EXPECT_EQ(host.cursor, SceneCursor::Scene);
  EXPECT_TRUE(host.coordinates.empty());
  m().engine.engine_running = 0;

  // In creation mode there is no hand.
  Tool(kPointCharge);
  editor.MouseMove(200, 180);
  EXPECT_EQ(host.cursor, SceneCursor::Scene);
}

TEST_F(Select, PressesDuringARunOrAPauseSelectNothing) {
  m().settings.t = 0.5;
  editor.MouseDown(Button::Left, 200, 180);
  EXPECT_EQ(m().edit.selected_kind, 0);
  EXPECT_EQ(m().edit.mouse_x, 200);
  EXPECT_EQ(m().edit.mouse_pressed, 0);
}

TEST_F(Select, RubberShapesDrawnTwiceLeaveThePictureAsItWas) {
  Tool(kDampingMedium);
  editor.MouseDown(Button::Left, 500, 150);
  editor.MouseUp(Button::Left, 500, 150);
  // The picture with the rubber rectangle to the press point.
  const gfx::Bitmap after_press = surfaces.back_buffer;
  editor.MouseMove(560, 190);
  EXPECT_GT(DifferingPixels(after_press), 0) << "the rectangle follows the pointer";
  editor.MouseMove(700, 20);
  editor.MouseMove(500, 150);
  EXPECT_EQ(DifferingPixels(after_press), 0) << "drawn twice, every pixel is restored";

  // A right release abandons the creation: the next move draws nothing.
  editor.MouseUp(Button::Right, 500, 150);
  const gfx::Bitmap rebuilt = surfaces.back_buffer;
  editor.MouseMove(600, 200);
  EXPECT_EQ(DifferingPixels(rebuilt), 0);
  EXPECT_EQ(m().edit.current_tool, 0);
}

}  // namespace
}  // namespace mech::edit::test
