// The drawing board on the main window: the 画布 commands, the scene's mouse
// served by the board first while it is armed (also during a run), and the
// stroke layer laid over every frame.
#include "mechanics/app/main_form.h"

namespace mech {

void TForm1::CreateDrawingBoard() {
  Form43 = std::make_unique<TForm43>(*this);
  Form43->redraw = [this] {
    Renderer().redraw();
    Image1.Invalidate();
  };
  Form43->set_scene_cursor = [this](int id) { SetSceneCursor(id); };
  N97.on_click = [this] { N97Click(); };
  NPal.on_click = [this] { N97Click(); };
  Allow(N97, true);
  Allow(NPal, true);

  // The board sees every press first; what the scene did before comes after.
  auto down = std::move(Image1.on_mouse_down);
  Image1.on_mouse_down = [this, down](ui::MouseButton b, ui::ShiftState s, int x, int y) {
    if (BoardMouseDown(b, x, y)) return;
    if (down) down(b, s, x, y);
  };
  auto move = std::move(Image1.on_mouse_move);
  Image1.on_mouse_move = [this, move](ui::ShiftState s, int x, int y) {
    if (BoardMouseMove(x, y)) return;
    if (move) move(s, x, y);
  };
  auto up = std::move(Image1.on_mouse_up);
  Image1.on_mouse_up = [this, up](ui::MouseButton b, ui::ShiftState s, int x, int y) {
    if (BoardMouseUp()) return;
    if (up) up(b, s, x, y);
  };
}

void TForm1::N97Click() { Form43->Show(); }

void TForm1::CloseAndClearDrawingBoard() {
  if (!Form43) return;
  Form43->Close();
  Form43->clear_board();
}

void TForm1::SetSceneCursor(int id) {
  if (id == 0) {
    Image1.SetCursor(ui::Cursor::Cross);
    return;
  }
  const BoardCursorShape c = BoardCursor(id);
  Image1.SetBitmapCursor(c.shape, c.hot_x, c.hot_y);
}

bool TForm1::BoardMouseDown(ui::MouseButton button, int x, int y) {
  DrawingBoard& b = Form43->board;
  if (!b.Armed()) return false;
  if (button == ui::MouseButton::Left) b.pen_down(x, y);
  // The scene once more without the strokes when one has just started; the
  // stroke's moves lay the layer over this picture.
  Renderer().redraw();
  b.scene_snapshot = surfaces.back_buffer;
  b.Draw_board(surfaces.back_buffer.Canvas());
  Image1.Repaint();
  // The component box's select tool.
  model->edit.current_tool = 0;
  model->edit.selected_kind = 0;
  return true;
}

bool TForm1::BoardMouseMove(int x, int y) {
  DrawingBoard& b = Form43->board;
  if (b.StrokeInProgress()) {
    b.pen_move(x, y);
    surfaces.back_buffer = b.scene_snapshot;
    b.Draw_board(surfaces.back_buffer.Canvas());
    Image1.Invalidate();
    return true;
  }
  if (!b.Armed()) return false;
  SetSceneCursor(b.board_cursor);
  return true;
}

bool TForm1::BoardMouseUp() {
  DrawingBoard& b = Form43->board;
  if (!b.Armed()) return false;
  b.pen_up();
  if (!b.scene_snapshot.Empty()) surfaces.back_buffer = b.scene_snapshot;
  b.Draw_board(surfaces.back_buffer.Canvas());
  Image1.Invalidate();
  return true;
}

}  // namespace mech
