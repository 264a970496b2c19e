// The drawing board: its stroke layer read back pixel by pixel, its tool
// window, and the main window's scene mouse going to it first.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "mechanics/app/board_window.h"
#include "mechanics/app/drawing_board.h"
#include "mechanics/model/run_control.h"

namespace {

using mech::DrawingBoard;

// A white scene with the board's layer laid over it.
gfx::Bitmap Composite(const DrawingBoard& b, int w = 400, int h = 300) {
  gfx::Bitmap scene(w, h);
  scene.Fill(gfx::clWhite);
  b.Draw_board(scene.Canvas());
  return scene;
}

DrawingBoard ArmedPen(int width, gfx::Color colour = gfx::clRed) {
  DrawingBoard b;
  b.make_board();
  b.pen_state = mech::kBoardArmed;
  b.pen_width = width;
  b.pen_colour = colour;
  return b;
}

void Stroke(DrawingBoard& b, std::initializer_list<gfx::Point> points) {
  auto it = points.begin();
  b.pen_down(it->x, it->y);
  for (++it; it != points.end(); ++it) b.pen_move(it->x, it->y);
  b.pen_up();
}

int RedInColumn(const gfx::Bitmap& s, int x) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y) n += s.Pixel(x, y) == gfx::clRed;
  return n;
}

TEST(DrawingBoard, NewLayerIsAllKeyColourAndLeavesTheSceneAsItWas) {
  DrawingBoard b;
  EXPECT_EQ(Composite(b).Pixel(5, 5), gfx::clWhite);  // no layer yet: nothing
  b.make_board();
  ASSERT_TRUE(b.stroke_bitmap);
  EXPECT_EQ(b.stroke_bitmap->Width(), 1200);
  EXPECT_EQ(b.stroke_bitmap->Height(), 900);
  for (gfx::Point p : {gfx::Point{0, 0}, {1199, 899}, {600, 450}})
    EXPECT_EQ(b.stroke_bitmap->Pixel(p.x, p.y), gfx::Rgb(0, 0, 2));
  const gfx::Bitmap s = Composite(b);
  for (int y = 0; y < s.Height(); y += 7)
    for (int x = 0; x < s.Width(); x += 7) ASSERT_EQ(s.Pixel(x, y), gfx::clWhite) << x << "," << y;
  // Strokes before a layer exists do nothing.
  DrawingBoard none;
  none.pen_state = mech::kBoardArmed;
  none.pen_down(1, 1);
  EXPECT_EQ(none.pen_state, mech::kBoardArmed);
}

TEST(DrawingBoard, PenWidthsAreTheLineThicknessAndTheKeyColourIsInvisible) {
  for (int width : {1, 3, 5, 7}) {
    DrawingBoard b = ArmedPen(width);
    Stroke(b, {{20, 100}, {300, 100}});
    const gfx::Bitmap s = Composite(b);
    EXPECT_EQ(RedInColumn(s, 150), width) << width;
    EXPECT_EQ(b.pen_state, mech::kBoardArmed);  // armed again for the next stroke
  }
  DrawingBoard key = ArmedPen(7, gfx::Rgb(0, 0, 2));
  Stroke(key, {{20, 100}, {300, 100}});
  EXPECT_EQ(Composite(key).Pixel(150, 100), gfx::clWhite);
}

TEST(DrawingBoard, SpeedDependentWidthThinsWithDistance) {
  EXPECT_EQ(mech::SpeedPenWidth(0), 10);
  EXPECT_EQ(mech::SpeedPenWidth(10), 6);
  EXPECT_EQ(mech::SpeedPenWidth(24), 0);
  EXPECT_EQ(mech::SpeedPenWidth(25), 0);
  EXPECT_EQ(mech::SpeedPenWidth(30), -2);
  // A slow short move draws wide, a fast long one still draws a line.
  DrawingBoard b = ArmedPen(1);
  b.speed_width = true;
  b.pen_down(50, 50);
  b.pen_move(55, 50);  // 5 px: width 8
  b.pen_move(155, 50);  // 100 px: at least one pixel
  b.pen_up();
  const gfx::Bitmap s = Composite(b);
  EXPECT_EQ(RedInColumn(s, 52), 8);
  EXPECT_EQ(RedInColumn(s, 120), 1);
}

TEST(DrawingBoard, EraserSquareIsSizePlusOneFromOneUpAndLeft) {
  // The middle size rubs out (x - 1, y - 1) to (x + 21, y + 21) inclusive.
  DrawingBoard b = ArmedPen(7);
  // A red field to erase from.
  for (int y = 80; y < 140; y += 6) Stroke(b, {{60, y}, {160, y}});
  gfx::Canvas& c = b.stroke_bitmap->Canvas();
  c.pen.color = c.brush.color = gfx::clRed;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Rectangle(60, 60, 160, 160);
  b.pen_state = mech::kBoardOff;
  b.eraser_state = mech::kBoardArmed;
  b.eraser_size = 22;
  b.pen_down(100, 100);
  b.pen_up();
  const gfx::Bitmap s = Composite(b);
  EXPECT_EQ(s.Pixel(99, 99), gfx::clWhite);
  EXPECT_EQ(s.Pixel(121, 121), gfx::clWhite);
  EXPECT_EQ(s.Pixel(121, 99), gfx::clWhite);
  EXPECT_EQ(s.Pixel(98, 98), gfx::clRed);
  EXPECT_EQ(s.Pixel(122, 121), gfx::clRed);
  EXPECT_EQ(s.Pixel(121, 122), gfx::clRed);
  int cleared = 0;
  for (int y = 90; y < 130; ++y)
    for (int x = 90; x < 130; ++x) cleared += s.Pixel(x, y) == gfx::clWhite;
  EXPECT_EQ(cleared, 23 * 23);
}

TEST(DrawingBoard, EraserSweepClearsTheWholeBandBetweenEvents) {
  DrawingBoard b = ArmedPen(1);
  gfx::Canvas& c = b.stroke_bitmap->Canvas();
  c.pen.color = c.brush.color = gfx::clRed;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Rectangle(0, 0, 300, 300);
  b.pen_state = mech::kBoardOff;
  b.eraser_state = mech::kBoardArmed;
  b.eraser_size = 10;
  // One fast diagonal move: the squares at both ends and the band between.
  b.pen_down(20, 20);
  EXPECT_EQ(b.eraser_state, mech::kBoardStroke);
  b.pen_move(120, 120);
  b.pen_up();
  const gfx::Bitmap s = Composite(b);
  for (int t = 19; t <= 129; ++t) {
    // Every point of the square's diagonal path and its corners' tracks.
    EXPECT_EQ(s.Pixel(t, t), gfx::clWhite) << t;
    if (t + 10 <= 129) {
      EXPECT_EQ(s.Pixel(t + 10, t), gfx::clWhite) << t;
      EXPECT_EQ(s.Pixel(t, t + 10), gfx::clWhite) << t;
    }
  }
  EXPECT_EQ(s.Pixel(70 + 14, 70 - 14), gfx::clRed);  // off the band
  // The quadrilaterals' outlines reach their corner (x + s, y + s) itself.
  EXPECT_EQ(s.Pixel(131, 131), gfx::clRed);
  EXPECT_EQ(s.Pixel(131, 120), gfx::clRed);
  EXPECT_EQ(s.Pixel(18, 18), gfx::clRed);
}

TEST(DrawingBoard, AStrokeErasedHalfKeepsTheOtherHalf) {
  DrawingBoard b = ArmedPen(5);
  Stroke(b, {{20, 150}, {120, 150}, {220, 150}});
  b.pen_state = mech::kBoardOff;
  b.eraser_state = mech::kBoardArmed;
  b.eraser_size = 32;
  // Rub from the stroke's middle over its right half, in a few moves.
  b.pen_down(121, 130);
  for (int x = 140; x <= 260; x += 40) b.pen_move(x, 130);
  b.pen_up();
  const gfx::Bitmap s = Composite(b);
  for (int x = 20; x < 120; ++x) ASSERT_EQ(RedInColumn(s, x), 5) << x;
  for (int x = 120; x < 220; ++x) ASSERT_EQ(RedInColumn(s, x), 0) << x;
}

// ---- the tool window ----------------------------------------------------------

TEST(DrawingBoardWindow, ControlsSetPenEraserAndKeepStrokesAcrossShowings) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  ASSERT_TRUE(w.N97.Enabled());
  w.N97.Click();
  mech::TForm43& board = *w.Form43;
  EXPECT_TRUE(board.Visible());
  EXPECT_EQ(board.Caption(), "画板");
  EXPECT_EQ(board.board.pen_state, mech::kBoardArmed);
  EXPECT_EQ(board.board.pen_width, 5);  // 粗2
  EXPECT_TRUE(board.ComboBox2.Enabled());
  EXPECT_FALSE(board.ComboBox1.Enabled());
  board.ComboBox2.Select(3);
  EXPECT_EQ(board.board.pen_width, 7);
  board.CheckBox1.Click();
  EXPECT_FALSE(board.ComboBox2.Enabled());
  EXPECT_TRUE(board.board.speed_width);
  board.SpeedButton2.Click();
  EXPECT_EQ(board.board.pen_state, 0);
  EXPECT_EQ(board.board.eraser_state, mech::kBoardArmed);
  EXPECT_EQ(board.board.eraser_size, 22);
  EXPECT_EQ(board.board.board_cursor, mech::kMiddleEraserCursor);
  board.ComboBox1.Select(2);
  EXPECT_EQ(board.board.eraser_size, 32);
  EXPECT_EQ(board.board.board_cursor, mech::kBigEraserCursor);
  EXPECT_FALSE(board.SpeedButton3.Enabled());
  // The colour dialog sets the pen's colour.
  board.SpeedButton1.Click();
  ui::ColorDialog::SetScript([](gfx::Color& c) {
    c = gfx::clBlue;
    return true;
  });
  board.SpeedButton3.Click();
  ui::ColorDialog::SetScript(nullptr);
  EXPECT_EQ(board.board.pen_colour, gfx::clBlue);

  // A stroke, then close and reopen: the strokes stay, the pen is armed.
  board.CheckBox1.Click();
  w.Image1.on_mouse_down(ui::MouseButton::Left, {}, 30, 40);
  w.Image1.on_mouse_move({}, 130, 40);
  w.Image1.on_mouse_up(ui::MouseButton::Left, {}, 130, 40);
  EXPECT_EQ(w.surfaces.back_buffer.Pixel(80, 40), gfx::clBlue);
  board.Close();
  EXPECT_FALSE(board.board.Armed());
  w.prepar_obj();
  EXPECT_EQ(w.surfaces.back_buffer.Pixel(80, 40), gfx::clBlue);  // still laid over the scene
  w.N97.Click();
  EXPECT_EQ(board.board.pen_state, mech::kBoardArmed);
  EXPECT_TRUE(board.SpeedButton1.Down());
  // 清除画板 empties it.
  board.Button1.Click();
  EXPECT_NE(w.surfaces.back_buffer.Pixel(80, 40), gfx::clBlue);
}

TEST(DrawingBoardWindow, TakesEveryPressFirstAlsoDuringARun) {
  MainWindowFixture f;
  const std::string file = SaveMovingBall(f.folder);
  mech::TForm1& w = f.Start(file);
  w.N97.Click();
  w.SpeedButton1Click();  // run
  ASSERT_EQ(w.model->engine.engine_running, 1);
  EXPECT_FALSE(w.Form43->Visible());  // a run closes the board
  w.NPal.Click();  // and it can be opened again during the run, from the popup menu
  w.model->edit.current_tool = 5;
  w.Image1.on_mouse_down(ui::MouseButton::Right, {}, 200, 200);
  EXPECT_EQ(w.model->edit.current_tool, 0);  // the select tool, nothing drawn
  EXPECT_EQ(w.Form43->board.pen_state, mech::kBoardArmed);
  w.Image1.on_mouse_up(ui::MouseButton::Right, {}, 200, 200);
  w.Image1.on_mouse_down(ui::MouseButton::Left, {}, 10, 60);
  EXPECT_TRUE(w.Form43->board.StrokeInProgress());
  w.Image1.on_mouse_move({}, 110, 60);
  w.Image1.on_mouse_up(ui::MouseButton::Left, {}, 110, 60);
  EXPECT_EQ(w.surfaces.back_buffer.Pixel(60, 60), gfx::clRed);
  // The next run frame still shows the stroke over the scene.
  w.deal_going_pic();
  mech::Timing(*w.model, w.Host());
  EXPECT_EQ(w.surfaces.back_buffer.Pixel(60, 60), gfx::clRed);
  w.SpeedButton2Click();
}

TEST(DrawingBoardWindow, NewAndOpenCloseTheBoardAndEmptyIt) {
  MainWindowFixture f;
  const std::string file = SaveMovingBall(f.folder);
  mech::TForm1& w = f.Start(file);
  mech::TForm43& board = *w.Form43;
  auto stroke = [&] {
    w.N97.Click();
    w.Image1.on_mouse_down(ui::MouseButton::Left, {}, 30, 40);
    w.Image1.on_mouse_move({}, 130, 40);
    w.Image1.on_mouse_up(ui::MouseButton::Left, {}, 130, 40);
    ASSERT_TRUE(board.board.stroke_bitmap);
    ASSERT_NE(board.board.stroke_bitmap->Pixel(80, 40), board.board.key_colour);
  };
  stroke();
  f.scripted.file_answers.push_back(file);
  w.N3Click();  // 打开
  EXPECT_FALSE(board.Visible());
  EXPECT_EQ(board.board.stroke_bitmap->Pixel(80, 40), board.board.key_colour);
  stroke();
  w.N2Click();  // 新建
  EXPECT_FALSE(board.Visible());
  EXPECT_EQ(board.board.stroke_bitmap->Pixel(80, 40), board.board.key_colour);
  EXPECT_EQ(w.model->edit.current_tool, 0);
}

}  // namespace
