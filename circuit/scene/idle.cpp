#include "circuit/scene/idle.h"

#include <algorithm>
#include <cmath>

#include "platform/sys/clock.h"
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
  if (manager_.dirty && ComputationDue()) {
    manager_.ComputePending();
    // A paced board behind its schedule (its window was being drawn, say)
    // makes the time up in this pass, its curves plotting every step; only
    // the last state is painted.
    const uint32_t pass_start = sys::Milliseconds();
    while (manager_.dirty && CatchingUp(pass_start)) manager_.ComputePending();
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

bool PlayerIdle::ComputationDue() {
  const double step_ms = manager_.StepSeconds() * 1000;
  if (!(step_ms >= 1)) {
    paced_ = false;
    return true;
  }
  const double now = sys::Milliseconds();
  // The first step of a paced run, or one far behind its schedule (after a
  // dialog was up, say), starts a new schedule; a short stall, such as the
  // window being drawn for the first time, is made up.
  constexpr double kFallenBehindMs = 1000;
  if (!paced_ || now - next_due_ms_ > std::max(kFallenBehindMs, 2 * step_ms) || next_due_ms_ - now > step_ms) {
    paced_ = true;
    next_due_ms_ = now;
  }
  if (now < next_due_ms_) {
    if (wake_after) wake_after(static_cast<int>(std::ceil(next_due_ms_ - now)));
    return false;
  }
  next_due_ms_ += step_ms;
  return true;
}

bool PlayerIdle::CatchingUp(uint32_t pass_start) {
  if (!paced_) return false;
  const double step_ms = manager_.StepSeconds() * 1000;
  if (!(step_ms >= 1)) return false;
  const uint32_t now = sys::Milliseconds();
  // A pass gives the window its turn again after a while, caught up or not.
  constexpr uint32_t kPassBudgetMs = 40;
  if (now < next_due_ms_ || now - pass_start > kPassBudgetMs) return false;
  next_due_ms_ += step_ms;
  return true;
}

void RepaintBoard(gfx::Bitmap& picture, int width, int height, gfx::Bitmap& back_buffer, TManager& manager) {
  if (picture.Width() != width || picture.Height() != height) picture.SetSize(width, height);
  // The back buffer was cut to the window before it was maximised; grown
  // (white) to the picture, it clears what lies past the board too, such as
  // the last stroke of a rubber band dragged beyond it.
  if (back_buffer.Width() < width || back_buffer.Height() < height)
    back_buffer.SetSize(std::max(back_buffer.Width(), width), std::max(back_buffer.Height(), height));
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
