#pragma once
// The three mouse events of the scene picture and what they carry: picking
// objects for the pop-up menus, dragging objects and wire bends, drawing new
// wires from terminal to terminal, moving rheostat sliders, pulling the
// magnet of a coil, setting gauge levels, the buttons and origin of graph
// windows, and the multimeter's selector. Free of any window: the window
// forwards its events here and lends its menus and cursor through a
// MouseHost; tests drive it with plain calls.
//
// Outlines of dragged objects and the rubber band of a wire being drawn go
// straight onto the drawing surface with an exclusive-or pen, so drawing
// them twice leaves the scene as it was.
#include <cstdint>
#include <optional>

#include "classic/circuit/draw/painter.h"
#include "platform/gfx/geometry.h"

namespace volt {

enum class SceneButton { kLeft, kRight, kMiddle };
enum class SceneCursor { kDefault, kCross, kHandPoint, kSizeNS };

inline constexpr const char* kMsgWiresUsedUp = "实验室中的导线已经用完了。";

class MouseHost {
 public:
  virtual ~MouseHost() = default;
  // Opens PopupMenu1 (the scene's) or PopupMenu2 (a black box's) at the
  // mouse pointer.
  virtual void PopupSceneMenu() {}
  virtual void PopupBoxMenu() {}
  virtual void SetCursor(SceneCursor /*cursor*/) {}
  // What was drawn onto the surface now shows.
  virtual void Refresh() {}
};

// ---- hit tests (pure) ------------------------------------------------------------
// Where a wire's end lies: the position of the terminal carrying its id.
bool wire_end_position(const VoltScene& scene, int wire, bool end_b, WirePoint& at);
// The segment test: |trunc(|P1P2|) - (|PP1| + |PP2|)| <= 1.
bool SegmentHit(WirePoint p1, WirePoint p2, int x, int y);
// The press test of a wire's body: its segments when straight, the region
// between its curve and its polyline when curved; a wire without bends is
// the segment between its ends either way.
bool WireBodyHit(const VoltScene& scene, int wire, int x, int y);
// The right-release test: every wire as a polyline, each inner segment also
// hit within 3 pixels of its far end.
bool WirePolylineHit(const VoltScene& scene, int wire, int x, int y);
// The parts a press grabs.
bool OnSlider(const VoltScene& scene, const RHEOSTAT_REC& rheostat, int x, int y);
bool OnMagnet(const PART_REC& coil, int x, int y);
bool OnLevelLine(const PART_REC& gauge, int x, int y);
std::optional<GraphButton> GraphButtonAt(const VoltScene& scene, int window, int x, int y);
// The rectangle a pick box covers and a drag outlines, relative to the
// object's reference point (a note's top-left corner, otherwise its centre);
// false for codes without one.
bool PickOutline(const VoltScene& scene, int code, int index, gfx::Rect& box);

class SceneMouse {
 public:
  SceneMouse(VoltPlayer& player, VoltPainter& painter, MouseHost& host)
      : player_(player), painter_(painter), host_(host) {}

  void Image1MouseDown(SceneButton button, int x, int y);
  // left_held: the shift state says the left button is down.
  void Image1MouseMove(bool left_held, int x, int y);
  void Image1MouseUp(SceneButton button, int x, int y);

  // The pick: -1 a wire bend, 0 a wire body or nothing, else the pick code.
  int find_obj_to_move(int x, int y);
  // 0 no terminal there, 1 a wire started (or the second press hit its own
  // first terminal), 2 a wire completed.
  int do_creat_dianxian(int x, int y);
  void do_found_lian1(int x, int y);
  void do_found_lian2();

 private:
  VoltScene& S() { return player_.Scene(); }
  gfx::Canvas& C() { return painter_.Surface()->Canvas(); }
  void Redraw();
  void XorOutline(WirePoint pointer);
  void XorBand(WirePoint to);
  void Resolve();
  bool PressLeft(int x, int y);
  void ReleaseRight(int x, int y);
  void SetCursorFor(int x, int y);
  int RightPick(int x, int y);

  VoltPlayer& player_;
  VoltPainter& painter_;
  MouseHost& host_;
};

}  // namespace volt
