#pragma once
// The player's main loop, without the window: whenever the message queue
// has drained, one idle step re-solves the circuit once if something asked
// for it (on a board with capacitors or coils, once their time step has
// passed), shows the overload warning, and tells the window which edit
// commands apply. A circuit whose elements keep asking is solved once per
// idle pass and painted every time, never in a loop inside one step; only
// a board whose capacitors have fallen behind their time makes it up within
// a pass, for a bounded while.
#include <cstdint>
#include <functional>

#include "circuit/scene/manager.h"
#include "platform/gfx/bitmap.h"

namespace circuit {

class PlayerIdle {
 public:
  explicit PlayerIdle(TManager& manager) : manager_(manager) {}

  // The idle handler: `done` is left true, so the next pass waits for the
  // next message.
  void IdleStep(bool& done);

  bool repaintRequest = false;  // a handler asks for one repaint
  bool mouseHeld = false;       // a rubber band is being dragged: nothing happens

  // What the window supplies: its repaint, whether its notice label shows
  // (the overload warning waits while it does), whether a modal box or
  // dialog is open (nothing happens meanwhile), and the enabling of the
  // paste and delete commands.
  std::function<void()> repaint;
  std::function<bool()> notice_visible;
  std::function<bool()> modal_open;
  std::function<void(bool paste, bool remove)> enable_edit_commands;
  // Asks for an idle pass again after so many milliseconds: a computation
  // that is not yet due waits for it rather than for the next message.
  std::function<void(int ms)> wake_after;

 private:
  // Whether the next computation is due. A capacitor or coil steps its
  // stored time by its time step at every computation, so a board holding
  // one is solved no faster than that time passes: its charging on the
  // screen takes the seconds RC says, and so does a curve over the time.
  // The steps keep to a fixed schedule (a late one does not push the rest
  // back) unless the board falls far behind it.
  bool ComputationDue();
  // Whether a further computation in the same pass is due: the board is
  // behind its schedule and the pass has not yet had its share of time.
  bool CatchingUp(uint32_t pass_start);

  TManager& manager_;
  bool in_step_ = false;
  bool paced_ = false;
  double next_due_ms_ = 0;
};

// The board as the window shows it: the picture sized to the board control,
// the cleared back buffer copied onto it, then the scene painted over.
void RepaintBoard(gfx::Bitmap& picture, int width, int height, gfx::Bitmap& back_buffer, TManager& manager);

// Solves as the idle loop would with no user input: one computation per
// pass while the scene is dirty, at most `limit` of them; the count run.
int RunIdlePasses(TManager& manager, int limit);

// The board after the start-up computation and the idle passes that follow
// it, painted into a board-sized bitmap (what the player shows when it has
// settled, or stopped after `limit` passes).
gfx::Bitmap RenderSettledBoard(TManager& manager, int limit = 1000);

}  // namespace circuit
