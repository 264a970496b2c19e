#pragma once
// The player's run state and mouse protocol, free of any window: the main
// window mirrors `timer_enabled` and `run_enabled` into its timer and run
// button, calls these on its events, and redraws or opens a menu as told.
#include "thermal/manager/manager.h"

namespace thermal {

class PlayerControl {
 public:
  explicit PlayerControl(TManager& manager) : manager_(manager) {}

  enum class Menu { None, Connect, Properties };
  struct Reply {
    bool redraw = false;
    Menu menu = Menu::None;
  };

  // Set by run, cleared by stop; while set, presses on the scene are ignored.
  bool running = false;
  bool timer_enabled = false;  // the 50 ms tick
  bool run_enabled = true;     // the run button
  bool dragging = false;
  // A run whose tick the pause button holds.
  bool Paused() const { return running && !timer_enabled; }
  int last_x = 0, last_y = 0;

  void Run();
  // One tick: a manager step (the window redraws after it).
  void Tick() { manager_.Step(); }
  // During a run, paused or not. Answers whether it stopped (and the scene
  // must be redrawn).
  bool Stop();
  // Only during a run: the timer goes off or on again.
  void Pause();

  Reply MouseDown(bool right, bool ctrl, int x, int y);
  bool MouseMove(int x, int y);
  bool MouseUp();

 private:
  TManager& manager_;
};

}  // namespace thermal
