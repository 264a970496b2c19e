/*
 * Turns button and mouse events into manager calls while tracking whether a run is on. Run and
 * Stop set the flags a window can mirror. A plain left press that hits something starts a drag,
 * moves pass on the step since the last point, and a release ends it.
 */
#include "thermal/manager/player_control.h"

namespace thermal {

void PlayerControl::Run() {
  running = true;
  run_enabled = false;
  timer_enabled = true;
  manager_.Run();
}

bool PlayerControl::Stop() {
  // The stop button looks enabled during a pause, so it stops from there too.
  if (!running) return false;
  manager_.SelectAt(-1, -1);
  running = false;
  run_enabled = true;
  timer_enabled = false;
  manager_.Stop();
  return true;
}

void PlayerControl::Pause() {
  // Run clears run_enabled and Stop sets it, so a press outside a run leaves the timer off.
  if (!run_enabled) timer_enabled = !timer_enabled;
}

PlayerControl::Reply PlayerControl::MouseDown(bool right, bool ctrl, int x, int y) {
  Reply reply;
  if (running) return reply;
  if (ctrl) {
    manager_.GrabPartition(x, y);
    reply.redraw = true;
    last_x = x;
    last_y = y;
    if (right) reply.menu = Menu::Connect;
    return reply;
  }
  manager_.SelectAt(-1, -1);
  dragging = manager_.SelectAt(x, y);
  // A right press selects but never drags.
  if (right) dragging = false;
  if (dragging) manager_.SelectLinked();
  if (right) reply.menu = Menu::Properties;
  reply.redraw = true;
  last_x = x;
  last_y = y;
  return reply;
}

bool PlayerControl::MouseMove(int x, int y) {
  if (!dragging) return false;
  manager_.DragTo(x - last_x, y - last_y);
  last_x = x;
  last_y = y;
  return true;
}

bool PlayerControl::MouseUp() {
  if (!dragging) return false;
  dragging = false;
  return true;
}

}  // namespace thermal
