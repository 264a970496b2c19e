#include "circuit/scene/idle.h"

#include "platform/sys/interaction.h"

namespace circuit {

void PlayerIdle::IdleStep(bool& done) {
  done = true;
  // A message box or dialog runs its own loop, which idles too; the scene
  // stays as it is until the box is gone. So does a step's own warning box.
  if (in_step_ || mouseHeld || (modal_open && modal_open())) return;
  in_step_ = true;
  if (repaintRequest) {
    if (repaint) repaint();
    repaintRequest = false;
  }
  if (manager_.dirty) {
    manager_.dirty = false;
    manager_.ComputeCircuit();
    if (manager_.canvas != nullptr) {
      manager_.canvas->pen.mode = gfx::PenMode::Copy;
      manager_.canvas->pen.color = gfx::clBlack;
    }
    if (repaint) repaint();
    if (!manager_.overloadNames.empty() && !(notice_visible && notice_visible())) {
      const std::string warning = manager_.TakeOverloadWarning();
      sys::Ui().MessageBox(warning, kOverloadWarningTitle, sys::Buttons::Ok, sys::Icon::Warning);
    }
  }
  if (enable_edit_commands) enable_edit_commands(manager_.CopyBufferCount() > 0, manager_.SelectionCount() > 0);
  in_step_ = false;
}

void RepaintBoard(gfx::Bitmap& picture, int width, int height, gfx::Bitmap& back_buffer, TManager& manager) {
  if (picture.Width() != width || picture.Height() != height) picture.SetSize(width, height);
  picture.Canvas().CopyRect({0, 0, width, height}, back_buffer.Canvas(),
                            {0, 0, width, height});
  manager.PaintScene();
}

int RunIdlePasses(TManager& manager, int limit) {
  int count = 0;
  while (manager.dirty && count < limit) {
    manager.ComputePending();
    ++count;
  }
  return count;
}

gfx::Bitmap RenderSettledBoard(TManager& manager, int limit) {
  gfx::Bitmap board(kBoardWidth, kBoardHeight);
  gfx::Canvas* previous = manager.canvas;
  manager.SetCanvas(&board.Canvas());
  manager.ComputeCircuit();
  RunIdlePasses(manager, limit);
  manager.PaintScene();
  manager.SetCanvas(previous);
  return board;
}

}  // namespace circuit
