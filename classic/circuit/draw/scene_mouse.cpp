/*
 * Turns mouse events over the circuit picture into changes of the scene. A press runs its hit
 * tests in a fixed order of priority and stores the winner in the scene's mouse state; moves act
 * on that stored state, and the release drops a part and ends the drag. Sliders, levels and
 * magnets change their record and solve the circuit again on each move, while a dragged part shows
 * just an outline until it is dropped. That outline and the band of a new wire are XOR drawings,
 * erased by drawing them a second time, so last_point has to hold the place where they were last
 * drawn.
 */
#include "classic/circuit/draw/scene_mouse.h"

#include "classic/circuit/model/graph_windows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "classic/circuit/model/readouts.h"
#include "classic/circuit/model/solver.h"
#include "platform/gfx/region.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace volt {

namespace {

// Both colours are combined with the picture by XOR, so what appears depends on the pixels
// underneath.
const gfx::Color kOutlinePen = gfx::Rgb(0, 255, 255);
const gfx::Color kBandPen = gfx::Rgb(150, 150, 250);

// All four comparisons are strict: a pixel on the edge is outside, and a box without width or
// height contains nothing. Records that yield a zero box can therefore not be hit.
bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return left < x && x < right && top < y && y < bottom;
}

// The box is relative to the record's reference point and is shifted by it here, so a box from
// PickOutline must be paired with the point ReferenceOf gives for the same code and index.
bool InBox(int x, int y, const gfx::Rect& box, WirePoint at) {
  return Inside(x, y, at.x + box.left, at.y + box.top, at.x + box.right, at.y + box.bottom);
}

// Orientations 1 to 8 select entries 0 to 7. Another value gives a zero size, which leaves the
// part without a hit area instead of reading past the array.
Offset HalfSize(const PART_REC& p) {
  return p.orientation >= 1 && p.orientation <= 8 ? p.half_size[size_t(p.orientation - 1)] : Offset{};
}

// The bends of a used straight or curved wire, or none.
int BendCount(const WIRE_REC& w) { return std::clamp<int>(w.point_count, 0, kWirePoints); }
// The wire loops skip a used record that fails this test and carry on, whereas the first unused
// record ends them.
bool Drawn(const WIRE_REC& w) { return w.wire_kind == kStraightWire || w.wire_kind == kCurvedWire; }

// Stops at the first unused record, so it relies on used records standing together from slot 0;
// one behind a gap would not be visited.
template <class Record, size_t N, class F>
void ForUsed(const std::array<Record, N>& table, F&& f) {
  for (int i = 0; i < int(N) && IsUsed(table[size_t(i)]); ++i) f(table[size_t(i)], i);
}

// Indexes the tables without a check. Callers run PickOutline first, which proves that the slot
// exists and is in use. Codes without a case of their own are taken as component kinds and read
// from part_table.
WirePoint ReferenceOf(const VoltScene& s, int code, int index) {
  switch (code) {
    case kSelectNote:
      return {s.note_table[size_t(index)].x, s.note_table[size_t(index)].y};
    case kSelectGraphWindow:
      return {s.graph_window_table[size_t(index)].x, s.graph_window_table[size_t(index)].y};
    case kSelectDualVoltmeter:
      return {s.dual_voltmeter_table[size_t(index)].x, s.dual_voltmeter_table[size_t(index)].y};
    case kSelectDualAmmeter:
      return {s.dual_ammeter_table[size_t(index)].x, s.dual_ammeter_table[size_t(index)].y};
    case kSelectRheostat:
      return {s.rheostat_table[size_t(index)].x, s.rheostat_table[size_t(index)].y};
    case kSelectRelay:
      return {s.relay_table[size_t(index)].x, s.relay_table[size_t(index)].y};
    case kSelectSpdt:
      return {s.spdt_table[size_t(index)].x, s.spdt_table[size_t(index)].y};
    case kSelectUserPicture:
      return {s.user_picture_table[size_t(index)].x, s.user_picture_table[size_t(index)].y};
    default:
      return {s.part_table[size_t(index)].x, s.part_table[size_t(index)].y};
  }
}

// Is the pick (code, index) one of a used record with a box? Bend points
// and black boxes have none.
bool ValidPick(const VoltScene& s, int code, int index) {
  gfx::Rect box;
  return PickOutline(s, code, index, box);
}

// A component's kind is its pick code, unless a damaged file gave it the
// code of another table.
bool IsComponentCode(int32_t kind) {
  // A part's kind is passed on as its pick code. Without this filter a part whose kind equalled
  // kSelectNote, say, would have its part index looked up in note_table. Requiring a positive kind
  // also keeps out 0 (nothing picked) and -1 (a wire picked).
  return kind > 0 && kind != kSelectRheostat && kind != kSelectDualVoltmeter && kind != kSelectDualAmmeter &&
         kind != kSelectSpdt && kind != kSelectRelay && kind != kSelectNote && kind != kSelectBlackBox &&
         kind != kSelectGraphWindow && kind != kSelectUserPicture;
}

// Component kinds a drag moves.
bool Movable(int32_t kind) {
  // Kinds missing from this list can still be picked and outlined; on release their position is
  // left alone and the redraw takes the outline away.
  switch (kind) {
    case kResistor:
    case kPowerSupply:
    case kVoltmeter:
    case kAmmeter:
    case kBulb:
    case kSwitch:
    case kFuse:
    case kResistanceWire:
    case kResistanceBox:
    case kDryCell:
    case kAccumulator:
    case kDryCellPack:
    case kAccumulatorPack:
    case kBattery9V:
    case kGalvanometer:
    case kOhmmeter:
    case kMultimeter:
    case kMilliammeter:
    case kSignalLamp:
    case kBell:
    case kDiode:
    case kLeadOutLine:
    case kWaterLevelGauge:
    case kThermometer:
    case kCoilAndMagnet:
    case kRodOnRails:
    case kAcGenerator:
    case kDcMotor:
    case kDcGenerator:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- hit tests ------------------------------------------------------------------

bool wire_end_position(const VoltScene& s, int wire, bool end_b, WirePoint& at) {
  if (wire < 0 || wire >= kWires) return false;
  const WIRE_REC& w = s.wire_table[size_t(wire)];
  return TerminalPosition(s, end_b ? w.end_b_id : w.end_a_id, at);
}

// Compares the sum of the distances to both ends with the segment's length, which makes the hit
// area a thin ellipse, widest at the middle. For a level segment of 100 pixels, a pointer 7 pixels
// off the middle gives 100.98 and hits; at 8 pixels the sum is 101.27 and misses. A longer segment
// has a wider middle.
bool SegmentHit(WirePoint p1, WirePoint p2, int x, int y) {
  // The length loses its fraction before the comparison, so the room left for the pointer also
  // depends on how much was cut off.
  const double length = std::trunc(std::hypot(double(p2.x) - p1.x, double(p2.y) - p1.y));
  const double d1 = std::hypot(double(x) - p1.x, double(y) - p1.y);
  const double d2 = std::hypot(double(x) - p2.x, double(y) - p2.y);
  return std::fabs(length - (d1 + d2)) <= 1;
}

namespace {

// The wire's corner list: end a, its bends, end b. False when an end lies on
// no terminal.
bool CornerList(const VoltScene& s, int wire, std::vector<WirePoint>& out) {
  WirePoint a, b;
  // On failure the caller's list stays untouched, since it is first written after both ends are
  // known.
  if (!wire_end_position(s, wire, false, a) || !wire_end_position(s, wire, true, b)) return false;
  const WIRE_REC& w = s.wire_table[size_t(wire)];
  // A filled list has at least the two ends; the hit tests count on that when they read
  // corners[0], corners[1] and corners[n - 2].
  out.assign(1, a);
  for (int k = 0; k < BendCount(w); ++k) out.push_back(w.points[size_t(k)]);
  out.push_back(b);
  return true;
}

// The hit area of a curved wire is the whole surface between the curve and the polyline of its
// control points, not a band along the curve. A pointer well off the drawn line can thus still
// hit.
bool CurveRegionHit(const std::vector<WirePoint>& corners, int x, int y) {
  std::vector<gfx::Point> list;
  for (const WirePoint& p : corners) list.push_back({p.x, p.y});
  const std::vector<gfx::Point> pts = CurvedWirePoints(list);
  // The curve out and the polyline back: the region between them.
  std::vector<gfx::Point> outline = gfx::FlattenBezier(pts);
  // The control points are added backwards so that the outline returns from the curve's end to its
  // start. In forward order it would jump back across the area and enclose a different shape.
  outline.insert(outline.end(), pts.rbegin(), pts.rend());
  return gfx::Region::FromPolygon(outline, gfx::FillMode::Alternate).Contains(x, y);
}

}  // namespace

// Used by the left-button pick. A wire without bends is tested as one segment even if its kind is
// curved, since the region of a curve needs at least one bend.
bool WireBodyHit(const VoltScene& s, int wire, int x, int y) {
  std::vector<WirePoint> corners;
  if (!CornerList(s, wire, corners)) return false;
  if (corners.size() == 2) return SegmentHit(corners[0], corners[1], x, y);
  if (s.wire_table[size_t(wire)].wire_kind == kCurvedWire) return CurveRegionHit(corners, x, y);
  for (size_t k = 0; k + 1 < corners.size(); ++k)
    if (SegmentHit(corners[k], corners[k + 1], x, y)) return true;
  return false;
}

// Used when the right button is released. Unlike WireBodyHit it ignores the wire kind: a curved
// wire is tested along the straight lines through its bends.
bool WirePolylineHit(const VoltScene& s, int wire, int x, int y) {
  std::vector<WirePoint> corners;
  if (!CornerList(s, wire, corners)) return false;
  const size_t n = corners.size();
  // The first and last segments. Without bends n is 2 and both tests look at the same segment;
  // with two bends n is 4, these cover corners 0-1 and 2-3, and the loop adds 1-2.
  if (SegmentHit(corners[0], corners[1], x, y) || SegmentHit(corners[n - 2], corners[n - 1], x, y)) return true;
  // Inner segments run from bend j to bend j + 1 (corners 1 .. n - 2).
  for (size_t k = 1; k + 2 < n; ++k) {
    const WirePoint far = corners[k + 1];
    // A square reaching 3 pixels each way round the far bend, because SegmentHit leaves hardly any
    // room near the ends of a segment.
    if (std::abs(x - far.x) < 4 && std::abs(y - far.y) < 4) return true;
    if (SegmentHit(corners[k], far, x, y)) return true;
  }
  return false;
}

// The test box follows the column that SliderColumn returns, with a separate scale and box for
// each kind of view. In view 0 its middle is at - 46, the same 46 that Image1MouseMove takes off
// as r.x - 96 + 50 when it turns the pointer back into a position.
bool OnSlider(const VoltScene& s, const RHEOSTAT_REC& r, int x, int y) {
  if (s.view_mode == 0) {
    const int at = SliderColumn(r, 93);
    return Inside(x, y, at - 53, r.y - 30, at - 39, r.y - 9);
  }
  const int at = SliderColumn(r, 60);
  return Inside(x, y, at - 37, r.y - 22, at - 25, r.y + 2);
}

// The strip reaches from 45 pixels above the part's point up to value[3] pixels above it. Dragging
// changes value[3] within 120 to 195, so the strip grows and shrinks with the magnet, between 75
// and 150 pixels high.
bool OnMagnet(const PART_REC& p, int x, int y) {
  return p.kind == kCoilAndMagnet && p.x - 32 < x && x < p.x + 8 && p.y - p.value[3] < y && y < p.y - 45;
}

// value[4] is the level in pixels below the part's point, the same field a level drag writes. The
// line has to be met to within less than 2 pixels, over a width that depends on the kind.
bool OnLevelLine(const PART_REC& p, int x, int y) {
  const bool on_line = std::fabs(y - (p.y + p.value[4])) < 2;
  if (p.kind == kWaterLevelGauge) return p.x - 50 < x && x < p.x + 50 && on_line;
  if (p.kind == kThermometer) return p.x - 21 < x && x < p.x - 7 && on_line;
  return false;
}

// The index is not checked here, so w must be a valid slot. Buttons are measured from the bitmap's
// right edge: with the corner at x 100 and a width of 300, that edge is 400, clear spans 364 to
// 392, stop 332 to 360 and record 300 to 328. A pointer between two buttons gets nullopt.
std::optional<GraphButton> GraphButtonAt(const VoltScene& s, int w, int x, int y) {
  const GRAPH_WINDOW_REC& g = s.graph_window_table[size_t(w)];
  const Picture* canvas = s.graph_bitmaps[size_t(w)].get();
  // Hit where the buttons are drawn: along the top of the bitmap, which lies
  // at the window's corner whatever its size (not centred on its point).
  const int width = canvas ? canvas->Width() : 0;
  const GraphPoint corner = GraphWindowCorner(g);
  const int right = corner.x + width, top = corner.y;
  if (y < top || y > top + 17) return std::nullopt;
  if (right - 36 <= x && x <= right - 8) return GraphButton::kClear;
  if (right - 68 <= x && x <= right - 40) return GraphButton::kStop;
  if (right - 100 <= x && x <= right - 72) return GraphButton::kRecord;
  return std::nullopt;
}

// Gives the pick box relative to the record's reference point. True also promises that the index
// is in range and the record in use, which callers rely on before indexing a table. On false the
// box is not set.
bool PickOutline(const VoltScene& s, int code, int index, gfx::Rect& box) {
  const auto used = [index](const auto& table) {
    return index >= 0 && index < int(table.size()) && IsUsed(table[size_t(index)]);
  };
  switch (code) {
    case kSelectNote:
      if (!used(s.note_table)) return false;
      // A note's reference point is its top left corner, so its box starts at 0, 0 rather than
      // reaching out on both sides.
      box = {0, 0, s.note_table[size_t(index)].width, s.note_table[size_t(index)].height};
      return true;
    case kSelectGraphWindow: {
      if (!used(s.graph_window_table)) return false;
      // The window as drawn: its bitmap from the corner, whatever its size.
      const Picture* canvas = s.graph_bitmaps[size_t(index)].get();
      // The reference point of a graph window is not its corner: the box starts
      // kGraphWindowCornerOffset to the left of and above it.
      const int corner = -kGraphWindowCornerOffset;
      box = {corner, corner, corner + (canvas ? canvas->Width() : 0), corner + (canvas ? canvas->Height() : 0)};
      return true;
    }
    case kSelectDualVoltmeter:
    case kSelectDualAmmeter:
      if (!used(code == kSelectDualVoltmeter ? s.dual_voltmeter_table : s.dual_ammeter_table)) return false;
      box = {-60, -54, 60, 54};
      return true;
    case kSelectRheostat:
      if (!used(s.rheostat_table)) return false;
      box = {-96, -34, 97, 34};
      return true;
    case kSelectRelay:
      if (!used(s.relay_table)) return false;
      box = {-43, -29, 43, 29};
      return true;
    case kSelectSpdt:
      if (!used(s.spdt_table)) return false;
      box = {-53, -34, 53, 34};
      return true;
    case kSelectUserPicture: {
      if (!used(s.user_picture_table)) return false;
      const Picture* b = s.user_picture_table[size_t(index)].bitmap.get();
      // Without a bitmap the box is empty and the picture cannot be hit. Halving drops an odd
      // pixel: a width of 51 gives a box from -25 to 25.
      const int hw = b ? b->Width() / 2 : 0, hh = b ? b->Height() / 2 : 0;
      box = {-hw, -hh, hw, hh};
      return true;
    }
    default: {
      // The record's kind must still equal the code, so an old pick fails once its slot holds a
      // part of another kind. Codes 0 and -1 are turned away before the table is read.
      if (code <= 0 || !used(s.part_table) || s.part_table[size_t(index)].kind != code) return false;
      const Offset h = HalfSize(s.part_table[size_t(index)]);
      box = {-h.dx, -h.dy, h.dx, h.dy};
      return true;
    }
  }
}

// ---- drawing on the surface ---------------------------------------------------------

void SceneMouse::Redraw() {
  // Puts a complete picture in place of the old one, together with the outline drawn on it. Only
  // the band is restored here; a caller that still needs the outline has to draw it again, as
  // PressLeft does.
  painter_.Draw_obj();
  // A wire being drawn keeps its band on the fresh picture.
  if (S().mouse.wire_in_progress != 0) XorBand(S().mouse.last_point);
  host_.Refresh();
}

// Calls come in pairs: the same pointer position drawn twice restores the picture. The pick and
// grab_offset must not change between the two calls, or the second would draw another rectangle
// and leave the first behind.
void SceneMouse::XorOutline(WirePoint pointer) {
  const MouseState& m = S().mouse;
  gfx::Rect box;
  if (!painter_.Surface() || !PickOutline(S(), m.picked_kind, m.picked_index, box)) return;
  gfx::Canvas& c = C();
  c.pen = {kOutlinePen, 1, gfx::PenStyle::Solid, gfx::PenMode::Xor};
  c.brush.style = gfx::BrushStyle::Clear;
  // Taking off the grab offset gives the place where the reference point would land. For a part at
  // 100, 100 pressed at 110, 95 the offset is 10, -5; with the pointer at 150, 120 the outline
  // stands around 140, 125.
  const int x = pointer.x - m.grab_offset.x, y = pointer.y - m.grab_offset.y;
  c.Rectangle(x + box.left, y + box.top, x + box.right, y + box.bottom);
  // The canvas is shared with the rest of the drawing, so the pen must not stay in XOR mode.
  c.pen.mode = gfx::PenMode::Copy;
}

// Draws from the fixed band_start to the given end and, like the outline, vanishes when drawn
// again with the same end. Width and mode are put back because later drawing uses the same pen.
void SceneMouse::XorBand(WirePoint to) {
  const MouseState& m = S().mouse;
  if (!painter_.Surface()) return;
  gfx::Canvas& c = C();
  c.pen = {kBandPen, 2, gfx::PenStyle::Solid, gfx::PenMode::Xor};
  c.MoveTo(m.band_start.x, m.band_start.y);
  c.LineTo(to.x, to.y);
  c.pen.width = 1;
  c.pen.mode = gfx::PenMode::Copy;
}

void SceneMouse::Resolve() {
  // Drags solve at once, without the step's sound stop and event program;
  // the solve itself tells the bound variables, and so the notes showing
  // them, that they are behind (VoltScene::solves).
  player_.last_solve = SolveCircuit(S());
  // Comes after the solve, so that the picture is drawn from the scene as just solved.
  Redraw();
}

// ---- the pick ----------------------------------------------------------------------------

int SceneMouse::find_obj_to_move(int x, int y) {
  // Returns -1 for a bend, the pick code for a record with a box, and 0 otherwise. 0 covers two
  // cases: nothing was hit, or a wire's body was, which sets wire_selected but starts no drag.
  VoltScene& s = S();
  MouseState& m = s.mouse;
  // Bends of all the wires are tested before any wire's body. A bend lies on its own wire, so the
  // body test would otherwise take the press and the bend could not be dragged.
  for (int w = 0; w < kWires && IsUsed(s.wire_table[size_t(w)]); ++w) {
    const WIRE_REC& wire = s.wire_table[size_t(w)];
    if (!Drawn(wire)) continue;
    for (int j = 0; j < BendCount(wire); ++j) {
      // A square reaching 8 pixels each way round the bend. For this pick selected_wire names the
      // wire and picked_index the bend within it, not a table slot.
      if (std::abs(x - wire.points[size_t(j)].x) < 9 && std::abs(y - wire.points[size_t(j)].y) < 9) {
        m.wire_selected = 1;
        m.selected_wire = w;
        m.picked_kind = -1;
        m.picked_index = j;
        m.dragging = 1;
        return -1;
      }
    }
  }
  for (int w = 0; w < kWires && IsUsed(s.wire_table[size_t(w)]); ++w) {
    if (!Drawn(s.wire_table[size_t(w)]) || !WireBodyHit(s, w, x, y)) continue;
    // dragging is left at 0, so the wire is selected but later moves do nothing to it.
    m.wire_selected = 1;
    m.selected_wire = w;
    m.picked_kind = -1;
    return 0;
  }

  // The tables in pick order: the first hit wins. Components pass three
  // times: the machines first, the coil and the rod only when nothing else
  // lies under the pointer.
  std::pair<int, int> hit{0, -1};
  // PickOutline has to come first: it checks the slot that ReferenceOf then reads unchecked.
  const auto hits = [&](int code, int i) {
    gfx::Rect box;
    return PickOutline(s, code, i, box) && InBox(x, y, box, ReferenceOf(s, code, i));
  };
  // The test of hit.first turns every later pass into a no-op once something is found, and within
  // a table the lowest slot wins.
  const auto try_table = [&](int code, int count) {
    for (int i = 0; hit.first == 0 && i < count; ++i)
      if (hits(code, i)) hit = {code, i};
  };
  const auto try_parts = [&](auto wanted) {
    for (int i = 0; hit.first == 0 && i < UsedCount(s.part_table); ++i) {
      const int32_t kind = s.part_table[size_t(i)].kind;
      if (IsComponentCode(kind) && wanted(kind) && hits(kind, i)) hit = {kind, i};
    }
  };
  const auto machine = [](int32_t k) { return k == kAcGenerator || k == kDcMotor || k == kDcGenerator; };
  const auto rails = [](int32_t k) { return k == kCoilAndMagnet || k == kRodOnRails; };
  try_table(kSelectNote, UsedCount(s.note_table));
  try_table(kSelectGraphWindow, UsedCount(s.graph_window_table));
  try_parts(machine);
  try_table(kSelectDualAmmeter, UsedCount(s.dual_ammeter_table));
  try_table(kSelectDualVoltmeter, UsedCount(s.dual_voltmeter_table));
  try_table(kSelectRheostat, UsedCount(s.rheostat_table));
  try_table(kSelectRelay, UsedCount(s.relay_table));
  try_table(kSelectSpdt, UsedCount(s.spdt_table));
  // The machines are visited a second time here, but they have already failed the same test, so
  // this pass can only find other parts.
  try_parts([&](int32_t k) { return !rails(k); });
  try_parts(rails);
  try_table(kSelectUserPicture, UsedCount(s.user_picture_table));
  if (hit.first == 0) {
    m.picked_kind = 0;
    return 0;
  }
  // Pick, last_point and grab offset are all set before XorOutline, which reads the pick and the
  // offset. last_point then remembers where the outline stands, for the move that erases it.
  m.picked_kind = hit.first;
  m.picked_index = hit.second;
  m.last_point = {x, y};
  const WirePoint ref = ReferenceOf(s, hit.first, hit.second);
  m.grab_offset = {x - ref.x, y - ref.y};
  m.dragging = 1;
  // More than 10 pixels above the reference point is side 0; below that, left is 1 and right is 2.
  // With the point at 200, 150, a press at 190, 139 gives 0 and one at 190, 145 gives 1.
  if (hit.first == kSelectSpdt) m.spdt_press_side = y < ref.y - 10 ? 0 : x < ref.x ? 1 : 2;
  XorOutline(m.last_point);
  return hit.first;
}

// ---- wires -------------------------------------------------------------------------------

int SceneMouse::do_creat_dianxian(int x, int y) {
  // One press on a terminal starts a wire and a second one ends it. Returns 0 when the press was
  // not used, 1 when a wire is started or still open, and 2 when it is complete.
  VoltScene& s = S();
  MouseState& m = s.mouse;
  int32_t id = 0;
  if (m.wire_in_progress == 0) {
    int slot = 0;
    while (slot < kWires && s.wire_table[size_t(slot)].wire_kind != 0) ++slot;
    // The warning comes while the last two slots can still be used; the wire is refused only when
    // no slot is free.
    if (slot >= kWires - 2) sys::Ui().MessageBox(kMsgWiresUsedUp, "", sys::Buttons::Ok);
    if (slot >= kWires) return 0;
    m.pending_wire = slot;
    if (!TerminalNear(s, x, y, id)) return 0;
    // Only the end is written, while wire_kind stays 0. The slot therefore still counts as free to
    // the search above, and an abandoned wire takes up no place.
    s.wire_table[size_t(slot)].end_a_id = id;
    do_found_lian1(x, y);
    return 1;
  }
  // A press away from any terminal leaves the wire open and goes on to the ordinary pick.
  if (!TerminalNear(s, x, y, id)) return 0;
  WIRE_REC& wire = s.wire_table[size_t(m.pending_wire)];
  wire.end_b_id = id;
  // A wire may not end on the terminal it began on. It stays open, and the next press on a
  // terminal overwrites end_b_id.
  if (id == wire.end_a_id) return 1;
  do_found_lian2();
  return 2;
}

// The band starts at the pressed pixel, not at the terminal's own position. last_point starts
// there too, so that the first move has a defined band end to erase.
void SceneMouse::do_found_lian1(int x, int y) {
  MouseState& m = S().mouse;
  m.wire_in_progress = 1;
  m.band_start = m.last_point = {x, y};
}

// Turns the pending slot into a real wire. The slot may have served an earlier wire, so its bends
// and solution are cleared as well; the ends were stored by do_creat_dianxian.
void SceneMouse::do_found_lian2() {
  VoltScene& s = S();
  MouseState& m = s.mouse;
  WIRE_REC& wire = s.wire_table[size_t(m.pending_wire)];
  wire.own_id = NewNodeId(s);
  wire.wire_kind = kStraightWire;
  wire.point_count = 0;
  wire.colour = Rgb(150, 150, 250);
  wire.solution = {};
  m.wire_in_progress = 0;
}

// ---- the three events -------------------------------------------------------------------

bool SceneMouse::PressLeft(int x, int y) {
  // Tries the possible targets in order and stops at the first that takes the press. True means
  // the press is dealt with; false lets Image1MouseDown finish with its own redraw, also when only
  // a wire's body was selected.
  VoltScene& s = S();
  MouseState& m = s.mouse;
  m.left_down = 1;
  for (int g = 0; g < kGraphWindows && IsUsed(s.graph_window_table[size_t(g)]); ++g) {
    // Image1MouseUp does not clear this flag. It is reset here on the next press, and
    // Image1MouseMove also demands a held left button and a used window before it acts on it.
    m.graph_origin_drag = false;
    const GRAPH_WINDOW_REC& window = s.graph_window_table[size_t(g)];
    // The origin as drawn: the bitmap's centre moved by the offsets.
    const Picture* canvas = s.graph_bitmaps[size_t(g)].get();
    const GraphPoint corner = GraphWindowCorner(window);
    const double origin_x = corner.x + (canvas ? canvas->Width() / 2 : 0) + double(window.origin_dx);
    const double origin_y = corner.y + (canvas ? canvas->Height() / 2 : 0) + double(window.origin_dy);
    if (std::fabs(x - origin_x) < 4 && std::fabs(y - origin_y) < 4) {
      m.graph_origin_drag = true;
      m.graph_origin_window = g;
      m.last_point = {x, y};
      return true;
    }
    // A button acts and the press goes on.
    if (const std::optional<GraphButton> button = GraphButtonAt(s, g, x, y)) {
      // Because the press is not used up, the window under the button can be picked up by the same
      // press further down.
      painter_.PressGraphButton(g, *button);
      host_.Refresh();
    }
  }
  // Slider, magnet and level line are tested ahead of find_obj_to_move, which would otherwise take
  // the press as a drag of the whole part.
  for (int r = 0; r < kRheostats && IsUsed(s.rheostat_table[size_t(r)]); ++r) {
    if (OnSlider(s, s.rheostat_table[size_t(r)], x, y)) {
      m.slider_drag = 1;
      m.slider_index = r;
      return true;
    }
  }
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    if (OnMagnet(s.part_table[size_t(i)], x, y)) {
      m.magnet_drag = 1;
      m.magnet_index = i;
      // The magnet is moved by differences between pointer positions, so the drag needs the
      // starting y.
      m.magnet_last_y = y;
      return true;
    }
  }
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    if (OnLevelLine(s.part_table[size_t(i)], x, y)) {
      m.level_drag = 1;
      m.level_index = i;
      return true;
    }
  }
  switch (do_creat_dianxian(x, y)) {
    case 1:
      return true;
    case 2:
      // The finished wire is not solved here; the request is left with the player.
      player_.step_request = 1;
      return true;
    default:
      break;
  }
  // A bend returns -1 and counts as a hit too. It has no box, hence no outline below.
  if (find_obj_to_move(x, y) != 0) {
    Redraw();
    // The outline at the starting place, which the first move takes away.
    if (m.picked_kind != -1) XorOutline(m.last_point);
    host_.Refresh();
    return true;
  }
  return false;
}

void SceneMouse::Image1MouseDown(SceneButton button, int x, int y) {
  VoltScene& s = S();
  MouseState& m = s.mouse;
  // Cleared before the black box test, so a press on a closed box cannot continue an earlier drag.
  // picked_kind keeps its old value; with dragging at 0 the release will not move that pick.
  m.dragging = m.slider_drag = m.magnet_drag = m.level_drag = 0;
  m.wire_selected = m.selected_wire = 0;
  // What a closed box covers cannot be touched.
  for (int b = 0; b < kBlackBoxes && IsUsed(s.black_box_table[size_t(b)]); ++b) {
    const BLACK_BOX_REC& box = s.black_box_table[size_t(b)];
    if (Inside(x, y, box.left, box.top, box.left + box.width, box.top + box.height)) return;
  }
  if (button == SceneButton::kLeft && PressLeft(x, y)) return;
  if (button == SceneButton::kRight) {
    // The pick may set dragging here as well, but a move also needs left_down, which this branch
    // does not set.
    if (find_obj_to_move(x, y) != 0) Redraw();
    if (m.wire_in_progress != 0) {
      // Gives up the open wire. This has to come before the last Redraw, which would otherwise put
      // the band back on the fresh picture.
      m.wire_in_progress = 0;
      s.wire_table[size_t(m.pending_wire)].point_count = 0;
    }
  }
  rotate_pin_offsets(s);
  Redraw();
}

// Later tests override earlier ones, so the order is the priority: a magnet beats a graph button,
// then come the level line, the slider and last the terminal's cross.
void SceneMouse::SetCursorFor(int x, int y) {
  const VoltScene& s = S();
  SceneCursor cursor = SceneCursor::kDefault;
  int32_t id = 0;
  if (TerminalNear(s, x, y, id)) cursor = SceneCursor::kCross;
  ForUsed(s.rheostat_table, [&](const RHEOSTAT_REC& r, int) {
    if (OnSlider(s, r, x, y)) cursor = SceneCursor::kHandPoint;
  });
  ForUsed(s.part_table, [&](const PART_REC& p, int) {
    if (OnLevelLine(p, x, y)) cursor = SceneCursor::kSizeNS;
  });
  ForUsed(s.graph_window_table, [&](const GRAPH_WINDOW_REC&, int g) {
    if (GraphButtonAt(s, g, x, y)) cursor = SceneCursor::kHandPoint;
  });
  ForUsed(s.part_table, [&](const PART_REC& p, int) {
    if (OnMagnet(p, x, y)) cursor = SceneCursor::kHandPoint;
  });
  host_.SetCursor(cursor);
}

void SceneMouse::Image1MouseMove(bool left_held, int x, int y) {
  VoltScene& s = S();
  MouseState& m = s.mouse;
  SetCursorFor(x, y);
  // At most one of the drags down to the magnet runs per move, since each returns. Only this one
  // looks at left_held; the others rely on flags that the release clears.
  if (left_held && m.graph_origin_drag && m.graph_origin_window >= 0 && m.graph_origin_window < kGraphWindows &&
      IsUsed(s.graph_window_table[size_t(m.graph_origin_window)])) {
    GRAPH_WINDOW_REC& g = s.graph_window_table[size_t(m.graph_origin_window)];
    // Adding the pointer's steps instead of its position keeps the origin from jumping when it was
    // grabbed a few pixels off.
    g.origin_dx += float(x - m.last_point.x);
    g.origin_dy += float(y - m.last_point.y);
    m.last_point = {x, y};
    // Moving the origin does not change the circuit, so this path neither solves nor draws the
    // whole scene.
    painter_.draw_graph_window(m.graph_origin_window);
    painter_.Draw_fungraph();
    painter_.Draw_zhu_shi_s();
    host_.Refresh();
    return;
  }
  if (m.slider_drag != 0 && m.slider_index >= 0 && m.slider_index < kRheostats) {
    RHEOSTAT_REC& r = s.rheostat_table[size_t(m.slider_index)];
    // The picture's 93-pixel travel, in hundredths, in both views.
    const double position = std::trunc((x - (r.x - 96 + 50)) / 93.0 * 100) * 0.01;
    // With r.x at 200 the zero lies at x 154. A pointer at 200 gives 46 / 93, cut to 0.49; one at
    // 300 gives 1.56 and is held at 1.
    r.slider_position = std::clamp(position, 0.0, 1.0);
    Resolve();
    return;
  }
  if (m.level_drag != 0 && m.level_index >= 0 && m.level_index < kParts) {
    PART_REC& p = s.part_table[size_t(m.level_index)];
    const double level = y - p.y;
    if (p.kind == kWaterLevelGauge) {
      p.value[4] = std::clamp(level, -38.0, 68.0);
      // The two kinds differ by one pixel. With value[3] at 10, a gauge level of 11 leaves open at
      // 0 and 12 sets it to 1, while for the other kind 11 is enough. The flag is set before
      // Resolve so that the solve runs with it.
      p.open = p.value[4] > p.value[3] + 1 ? 1 : 0;
    } else {
      // Only OnLevelLine starts this drag, and it accepts two kinds, so this branch is the
      // thermometer.
      p.value[4] = std::clamp(level, -90.0, 92.0);
      p.open = p.value[4] > p.value[3] ? 1 : 0;
    }
    Resolve();
    return;
  }
  if (m.magnet_drag != 0 && m.magnet_index >= 0 && m.magnet_index < kParts) {
    PART_REC& p = s.part_table[size_t(m.magnet_index)];
    const double old = std::trunc(p.value[3]);
    // Moving the pointer up raises the magnet: from 150, a move from y 300 to 290 gives 160, and
    // the voltage below is built on 150 - 160 = -10. At a stop, with value[3] held at 195, the
    // difference is 0 and so is the voltage.
    p.value[3] = std::clamp(p.value[3] - (y - m.magnet_last_y), 120.0, 195.0);
    // The magnet's motion induces a voltage for one step.
    p.value[1] = (old - p.value[3]) * p.value[4] * p.value[5] * 0.005;
    // Follows the pointer even past a stop, so the magnet answers at once when the pointer turns
    // back.
    m.magnet_last_y = y;
    Resolve();
    return;
  }
  if (m.wire_in_progress != 0) {
    // The old band must be erased with the very end it was drawn to, before last_point moves on.
    XorBand(m.last_point);
    XorBand({x, y});
    m.last_point = {x, y};
    host_.Refresh();
  }
  if (m.left_down != 0 && m.dragging != 0) {
    // A bend follows the pointer directly, so the release has nothing left to store for it. The
    // range checks guard the two indexes, which come from the stored mouse state.
    if (m.picked_kind == -1) {
      if (m.wire_selected == 1 && m.selected_wire >= 0 && m.selected_wire < kWires && m.picked_index >= 0 &&
          m.picked_index < kWirePoints) {
        s.wire_table[size_t(m.selected_wire)].points[size_t(m.picked_index)] = {x, y};
        Redraw();
      }
      return;
    }
    // Only the outline moves; the record keeps its old position until Image1MouseUp drops it.
    XorOutline(m.last_point);
    XorOutline({x, y});
    m.last_point = {x, y};
    host_.Refresh();
  }
}

// Looks first for a multimeter selector, which the right button turns one step forward, then for
// the record the menu is to act on. -1 tells ReleaseRight to show no menu.
int SceneMouse::RightPick(int x, int y) {
  VoltScene& s = S();
  MouseState& m = s.mouse;
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    PART_REC& p = s.part_table[size_t(i)];
    if (p.kind == kMultimeter && InMultimeterSelector(p, x, y)) {
      TurnMultimeterSelector(p, +1);
      m.left_down = 0;
      player_.doing();
      return -1;
    }
  }
  // The last match wins.
  const auto take = [&](int code, int i) {
    // Each match replaces the one before, the reverse of find_obj_to_move, so tables listed later
    // lie on top: notes beat meters, and both beat ordinary parts.
    gfx::Rect box;
    if (!PickOutline(s, code, i, box) || !InBox(x, y, box, ReferenceOf(s, code, i))) return;
    m.picked_kind = code;
    m.picked_index = i;
  };
  for (int i = 0; i < UsedCount(s.part_table); ++i)
    if (IsComponentCode(s.part_table[size_t(i)].kind)) take(s.part_table[size_t(i)].kind, i);
  for (const auto& [code, count] : {std::pair{kSelectSpdt, UsedCount(s.spdt_table)},
                                    std::pair{kSelectRelay, UsedCount(s.relay_table)},
                                    std::pair{kSelectRheostat, UsedCount(s.rheostat_table)},
                                    std::pair{kSelectDualVoltmeter, UsedCount(s.dual_voltmeter_table)},
                                    std::pair{kSelectDualAmmeter, UsedCount(s.dual_ammeter_table)},
                                    std::pair{kSelectNote, UsedCount(s.note_table)}})
    for (int i = 0; i < count; ++i) take(code, i);
  // When nothing matched, this is still the pick made by the press. Graph windows and user
  // pictures are not searched above and reach the menu that way.
  return m.picked_kind;
}

// Closed boxes come first, since what they cover cannot be touched, then wires, then parts. The
// first box or wire under the pointer ends the search.
void SceneMouse::ReleaseRight(int x, int y) {
  VoltScene& s = S();
  MouseState& m = s.mouse;
  for (int b = 0; b < kBlackBoxes && IsUsed(s.black_box_table[size_t(b)]); ++b) {
    const BLACK_BOX_REC& box = s.black_box_table[size_t(b)];
    if (Inside(x, y, box.left, box.top, box.left + box.width, box.top + box.height)) {
      m.left_down = 1;
      m.picked_kind = kSelectBlackBox;
      m.picked_index = b;
      host_.PopupBoxMenu();
      return;
    }
  }
  for (int w = 0; w < kWires && IsUsed(s.wire_table[size_t(w)]); ++w) {
    if (!Drawn(s.wire_table[size_t(w)]) || !WirePolylineHit(s, w, x, y)) continue;
    m.wire_selected = 1;
    m.selected_wire = w;
    // Drops the pick left by the press, so that only the wire stays selected when the menu opens.
    m.picked_kind = 0;
    Redraw();
    host_.PopupSceneMenu();
    return;
  }
  if (RightPick(x, y) == -1) return;
  m.left_down = 0;
  host_.PopupSceneMenu();
}

void SceneMouse::Image1MouseUp(SceneButton button, int x, int y) {
  VoltScene& s = S();
  MouseState& m = s.mouse;
  // These drags wrote their values during the moves, so ending them takes no more than clearing
  // the flags.
  m.slider_drag = m.magnet_drag = m.level_drag = 0;
  if (button == SceneButton::kRight) {
    ReleaseRight(x, y);
    return;
  }
  if (button == SceneButton::kLeft && m.picked_kind != 0 && m.left_down != 0 && m.dragging != 0) {
    m.dragging = 0;
    const int width = painter_.Surface() ? painter_.Surface()->Width() : 0;
    const int height = painter_.Surface() ? painter_.Surface()->Height() : 0;
    // Dropped outside the picture: just inside its edge.
    const int px = x <= 0 ? 10 : x >= width ? width - 10 : x;
    const int py = y <= 0 ? 10 : y >= height ? height - 10 : y;
    // The same offset the outline used, so the part lands where the outline stood, and a click
    // without movement leaves it in place.
    const int rx = px - m.grab_offset.x, ry = py - m.grab_offset.y;
    const int i = m.picked_index;
    // The switch indexes the tables unchecked and depends on this test. A bend is left out because
    // its picked_index counts bends, not table slots.
    if (m.picked_kind != -1 && ValidPick(s, m.picked_kind, i)) {
      switch (m.picked_kind) {
        case kSelectNote:
          s.note_table[size_t(i)].x = rx;
          s.note_table[size_t(i)].y = ry;
          break;
        case kSelectGraphWindow:
          s.graph_window_table[size_t(i)].x = rx;
          s.graph_window_table[size_t(i)].y = ry;
          break;
        case kSelectDualVoltmeter:
          s.dual_voltmeter_table[size_t(i)].x = rx;
          s.dual_voltmeter_table[size_t(i)].y = ry;
          break;
        case kSelectDualAmmeter:
          s.dual_ammeter_table[size_t(i)].x = rx;
          s.dual_ammeter_table[size_t(i)].y = ry;
          break;
        case kSelectRheostat:
          s.rheostat_table[size_t(i)].x = rx;
          s.rheostat_table[size_t(i)].y = ry;
          break;
        case kSelectRelay:
          s.relay_table[size_t(i)].x = rx;
          s.relay_table[size_t(i)].y = ry;
          break;
        case kSelectSpdt:
          s.spdt_table[size_t(i)].x = rx;
          s.spdt_table[size_t(i)].y = ry;
          break;
        case kSelectUserPicture:
          s.user_picture_table[size_t(i)].x = rx;
          s.user_picture_table[size_t(i)].y = ry;
          break;
        default:
          if (Movable(s.part_table[size_t(i)].kind)) {
            s.part_table[size_t(i)].x = rx;
            s.part_table[size_t(i)].y = ry;
          }
          break;
      }
    }
  }
  m.left_down = 0;
  // While a wire is open the picture is left as it is, with the band on it.
  if (m.wire_in_progress == 0) Redraw();
  // The left button turns the selector one step back, the right one forward. The test comes after
  // the drop, so the selector is looked for at the meter's new place.
  if (button == SceneButton::kLeft && m.picked_kind == kMultimeter && m.picked_index >= 0 &&
      m.picked_index < kParts) {
    PART_REC& p = s.part_table[size_t(m.picked_index)];
    if (IsUsed(p) && p.kind == kMultimeter && InMultimeterSelector(p, x, y)) {
      m.dragging = 0;
      TurnMultimeterSelector(p, -1);
      player_.doing();
    }
  }
}

}  // namespace volt
