/*
 * Computes what the real-time data window and the output-object dialog show, and carries their
 * choices and run commands into the model. Each display update passes through Show, which stores
 * the texts and turns the velocity and acceleration vectors into dial lines with DialOf before
 * DrawDial paints them. The run commands act on the engine fields of the shared model and notify
 * the main window through the host. Both object lists come from MovingObjectNames, and the chosen
 * place in them becomes settings.output_object.
 */
#include "mechanics/app/real_time_window_state.h"

#include <cmath>

#include "mechanics/model/run_control.h"
#include "platform/gfx/canvas.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

std::vector<std::string> MovingObjectNames(const Model& model) {
  std::vector<std::string> names;
  for (int i = 0; i < kMaxMovingObjects && model.objects[i].m0 != 0; ++i) names.push_back(model.objects[i].name);
  return names;
}

namespace {
// In extended precision, as the arrows were drawn: an arrow along an axis
// then truncates to the axis itself (sin π is not pulled below zero).
using Real = long double;
constexpr Real kPi = 3.14159265358979323846264338327950288L;
// The centre is half of the 54-pixel dial, and a half shaft of 22 keeps the arrow between 5 and
// 49. The head lines are 14 long and stand 0.22 radians to either side of the shaft.
constexpr Real kCentre = 27, kShaft = 22, kHead = 14, kHeadSpread = 0.22L;
int Trunc(Real v) { return static_cast<int>(v); }

DialGeometry DialOfAngle(Real theta) {
  DialGeometry d;
  // A direction that is no number (an acceleration of 0/0 from a time step
  // of 0, an infinite velocity) has no arrow.
  if (!std::isfinite(theta)) return d;
  const Real c = std::cos(theta), s = std::sin(theta);
  d.arrow = true;
  // Screen y grows downward, so the sine is subtracted. For angle 0 the shaft runs from (5, 27) to
  // (49, 27), and the head lines go back from the tip to (35, 30) and (35, 23).
  const int tip_x = Trunc(kCentre + kShaft * c), tip_y = Trunc(kCentre - kShaft * s);
  d.shaft = {Trunc(kCentre - kShaft * c), Trunc(kCentre + kShaft * s), tip_x, tip_y};
  auto head = [&](Real a) {
    return DialLine{tip_x, tip_y, Trunc(tip_x - kHead * std::cos(a)), Trunc(tip_y + kHead * std::sin(a))};
  };
  d.head1 = head(theta + kHeadSpread);
  d.head2 = head(theta - kHeadSpread);
  return d;
}
}  // namespace

DialGeometry AngleDial(double theta) { return DialOfAngle(theta); }

DialGeometry DialOf(double x, double y) {
  // The arctangent covers the right half plane only, so π is added for a negative x: (-1, 1) gives
  // -45° + 180° = 135°. A NaN x also comes here, as it is unequal to 0, and ends without an arrow.
  if (x != 0) return DialOfAngle(std::atan(static_cast<Real>(y) / x) + (x < 0 ? kPi : 0));
  DialGeometry d;
  if (y == 0) return d;
  // Straight up and down have their own drawn arrows.
  d.arrow = true;
  d.shaft = {27, 5, 27, 49};
  // An upward vector has its tip at the small y, near the top edge; the shaft is the same for both
  // directions.
  const int tip = y > 0 ? 5 : 49, back = y > 0 ? 18 : 36;
  d.head1 = {27, tip, 24, back};
  d.head2 = {27, tip, 31, back};
  return d;
}

void DrawDial(gfx::Bitmap& picture, const DialGeometry& dial) {
  if (picture.Width() != kDialSize || picture.Height() != kDialSize) picture.SetSize(kDialSize, kDialSize);
  gfx::Canvas& c = picture.Canvas();
  c.pen.width = 1;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.color = gfx::clBlue;
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = gfx::clWhite;
  // The filled rectangle wipes out the previous arrow, so it must be drawn even when there is no
  // new one.
  c.Rectangle(0, 0, kDialSize, kDialSize);
  if (!dial.arrow) return;
  auto line = [&c](const DialLine& l, gfx::Color color) {
    c.pen.color = color;
    c.MoveTo(l.x1, l.y1);
    c.LineTo(l.x2, l.y2);
  };
  line(dial.shaft, gfx::clBlack);
  line(dial.head1, gfx::clRed);
  line(dial.head2, gfx::clRed);
}

// ---- real-time data window -----------------------------------------------------

RealTimeWindowState::RealTimeWindowState(Model& model, EngineHost& host) : m_(model), host_(host) {
  // Before the first update the fields are empty and the dials show their frames.
  DrawDial(velocity_dial, {});
  DrawDial(acceleration_dial, {});
}

void RealTimeWindowState::FormActivate() {
  objects = MovingObjectNames(m_);
  const int out = m_.settings.output_object;
  object_item = out >= 0 && out < static_cast<int>(objects.size()) ? out : -1;
}

void RealTimeWindowState::ComboBox1Change(int item) {
  // An empty choice (-1) leaves the output object as it was.
  if (item < 0 || item >= static_cast<int>(objects.size())) return;
  object_item = item;
  m_.settings.output_object = item;
}

void RealTimeWindowState::Show(const RealTimeSample& v, const std::array<std::string, 11>& texts) {
  // The fields count from 1: texts[0] goes to edit[1], and edit[0] stays unused.
  for (int i = 0; i < 11; ++i) edit[i + 1] = texts[i];
  DrawDial(velocity_dial, DialOf(v.vx, v.vy));
  DrawDial(acceleration_dial, DialOf(v.ax, v.ay));
}

void RealTimeWindowState::SpeedButton1Click() {
  EngineGlobals& eng = m_.engine;
  pause_down = false;
  m_.edit.selected_kind = 0;
  eng.next_pause = m_.settings.pause_time;
  // While a snapshot is held it is kept, so restarting in the middle of a run does not replace the
  // state Stop goes back to. A new one must be taken before the clock and the objects are reset
  // below.
  if (eng.snapshot_held == 0) {
    // Without a snapshot the run could never be undone by Stop.
    eng.snapshot_held = 1;
    TakeSnapshot(m_);
    ++eng.run_serial;
    eng.tick_enabled = 1;
    host_.ShowRunAppearance(true);
  }
  m_.RefreshHangingLengths();
  eng.engine_running = 1;
  m_.settings.t = 0;
  if (m_.variables.count > 0) m_.variables[0].value = "0";
  host_.SetStatusText("");
  host_.prepar_obj();
  // With the clock back at 0, the next strobe of each object is due one period from the start.
  for (S_OBJ& o : m_.objects) o.strobe_next = o.strobe_period;
  host_.ClearStrobeData();
  host_.RunStateChanged();
}

void RealTimeWindowState::SpeedButton3Click() {
  // The qualified name is needed: inside the class the plain name finds this member, which takes
  // no arguments.
  mech::SpeedButton3Click(m_, host_);
  // A stopped run is not running either; the held snapshot is what tells a paused run from it.
  pause_down = m_.engine.engine_running == 0 && m_.engine.snapshot_held == 1;
}

void RealTimeWindowState::AfterStop() {
  pause_down = false;
  if (m_.variables.count > 0) m_.variables[0].value = "0";
}

// ---- output-object dialog ---------------------------------------------------------

void OutputObjectDialogState::FormActivate(int current_element) {
  items = {sys::Tr(24, "不输出数据")};
  for (std::string& name : MovingObjectNames(m_)) items.push_back(std::move(name));
  // Items are one ahead of the objects: object 2 is item 3 and -1 is item 0. An object outside the
  // list also falls back to item 0, no output.
  item = current_element + 1 >= 0 && current_element + 1 < static_cast<int>(items.size()) ? current_element + 1 : 0;
}

void OutputObjectDialogState::BitBtn1Click() {
  if (item >= 0 && item < static_cast<int>(items.size())) m_.settings.output_object = item - 1;
}

}  // namespace mech
