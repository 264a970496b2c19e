// Rubber shapes between creation presses, and the drag step that moves or
// reshapes the selection while the button is held.
#include <algorithm>
#include <cmath>

#include "mechanics/edit/scene_editor.h"
#include "mechanics/files/element_variables.h"
#include "mechanics/files/picture_budget.h"
#include "mechanics/render/scene_transform.h"
#include "platform/gfx/region.h"
#include "platform/text/number.h"

namespace mech::edit {

namespace {
int T(double v) { return text::TruncToInt(v); }
}  // namespace

// ---------------------------------------------------------------------------
// Rubber shapes
// ---------------------------------------------------------------------------

bool SceneEditor::RubberListed() const {
  const EditingState& e = model_.edit;
  // The answer depends on the tool and on how many creation presses have been made. Two-press
  // tools have a shape only at step 1. A rope has one at every step from 1 on, since each pulley
  // press starts another leg, and an angle has one at steps 1 and 2, for its two arms.
  switch (e.current_tool) {
    case kElectricField:
    case kMagneticField:
    case kDampingMedium:
    case kHangingSpring:
    case kConnectingSpring:
    case kHangingString:
    case kHangingRod:
    case kConnectingRod:
    case kStraightTrack:
    case kArcTrack:
    case kMeasureDistance:
      return e.creation_step == 1;
    case kConnectingRope:
      return e.creation_step >= 1;
    case kMeasureAngle:
      return e.creation_step == 1 || e.creation_step == 2;
    default:
      return false;
  }
}

namespace {
struct RubberPen {
  int r, g, b;
  gfx::PenStyle style;
  int width;
};
// Tools without a case of their own, such as springs, strings, rods, ropes and the two measuring
// tools, share the thin grey dotted pen.
RubberPen PenOf(int tool) {
  switch (tool) {
    case kElectricField: return {160, 160, 255, gfx::PenStyle::Dot, 1};
    case kMagneticField: return {180, 255, 160, gfx::PenStyle::Dot, 1};
    case kDampingMedium: return {220, 220, 200, gfx::PenStyle::Dot, 1};
    case kStraightTrack: return {250, 250, 150, gfx::PenStyle::Dot, 2};
    case kArcTrack: return {250, 250, 150, gfx::PenStyle::Dash, 2};
    default: return {180, 180, 180, gfx::PenStyle::Dot, 1};
  }
}
}  // namespace

// Draws the rope legs already fixed by presses. picks[0] is a moving object and picks[1] up to
// picks[creation_step - 1] are pulleys, so at step 3 the line runs from the object through two
// pulleys. The leg still following the pointer belongs to RubberShape, which is why nothing is
// drawn below step 2. The pen mode is Copy because these legs are redrawn on every pointer move,
// and in Xor they would vanish on every second one.
void SceneEditor::RopePolyline() {
  const EditingState& e = E();
  if (e.current_tool != kConnectingRope || e.creation_step < 2) return;
  gfx::Canvas& c = surfaces_.back_buffer.Canvas();
  const gfx::Pen old = c.pen;
  c.pen = {gfx::Rgb(180, 180, 180), 1, gfx::PenStyle::Dot, gfx::PenMode::Copy};
  // The clamp keeps a stray pick inside the table, at the price of drawing from the first or last
  // record instead.
  const S_OBJ& first = model_.objects[std::clamp(e.picks[0], 0, kMaxMovingObjects - 1)];
  c.MoveTo(first.screen_x, first.screen_y);
  for (int k = 1; k < e.creation_step && k < 100; ++k) {
    const HUA_LUN& p = model_.pulleys[std::clamp(e.picks[k], 0, kMaxPulleys - 1)];
    c.LineTo(T(ScreenXOf(S(), p.x)), T(ScreenYOf(S(), p.y)));
  }
  c.pen = old;
}

void SceneEditor::RubberShape(int X, int Y) {
  const EditingState& e = E();
  const ExperimentSettings& s = S();
  gfx::Canvas& c = surfaces_.back_buffer.Canvas();
  const RubberPen p = PenOf(e.current_tool);
  // In Xor mode, drawing the same shape twice restores the pixels beneath it. DrawRubber relies on
  // this, so the shape must depend only on the pointer position and on state that stays fixed
  // between the two calls.
  c.pen = {gfx::Rgb(p.r, p.g, p.b), p.width, p.style, gfx::PenMode::Xor};
  // With a clear brush the rectangle and ellipse leave their interiors untouched, so only the
  // outline is toggled.
  c.brush.style = gfx::BrushStyle::Clear;
  auto line_from = [&](int x0, int y0) {
    c.MoveTo(x0, y0);
    c.LineTo(X, Y);
  };
  auto object = [&](int pick) -> const S_OBJ& {
    return model_.objects[std::clamp(e.picks[pick], 0, kMaxMovingObjects - 1)];
  };
  switch (e.current_tool) {
    case kElectricField:
    case kMagneticField:
    case kDampingMedium: {
      const int ax = T(ScreenXOf(s, e.anchor1_x)), ay = T(ScreenYOf(s, e.anchor1_y));
      // The corners are sorted so that a drag in any direction from the anchor gives a rectangle
      // with left before right and top before bottom.
      c.Rectangle(std::min(ax, X), std::min(ay, Y), std::max(ax, X), std::max(ay, Y));
      break;
    }
    case kStraightTrack:
      line_from(T(ScreenXOf(s, e.anchor1_x)), T(ScreenYOf(s, e.anchor1_y)));
      break;
    case kArcTrack: {
      const double cx = ScreenXOf(s, e.anchor1_x), cy = ScreenYOf(s, e.anchor1_y);
      // The anchor is the centre and the pointer lies on the circle. With the centre at (100, 100)
      // and the pointer at (130, 140), r is 50 and the box runs from 50 to 150 both ways.
      const int r = T(std::hypot(X - cx, Y - cy));
      c.Ellipse(T(cx - r), T(cy - r), T(cx + r), T(cy + r));
      break;
    }
    case kConnectingRope:
      if (e.creation_step >= 2) {
        const HUA_LUN& last = model_.pulleys[std::clamp(e.picks[e.creation_step - 1], 0, kMaxPulleys - 1)];
        line_from(T(ScreenXOf(s, last.x)), T(ScreenYOf(s, last.y)));
      } else {
        line_from(object(0).screen_x, object(0).screen_y);
      }
      break;
    case kMeasureDistance:
    case kMeasureAngle:
      line_from(e.rubber_start_x, e.rubber_start_y);
      break;
    default:
      line_from(object(0).screen_x, object(0).screen_y);
      break;
  }
  // Xor must not outlast this call, or whatever is drawn next with this pen would combine with the
  // picture instead of covering it.
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.width = std::max(1, s.line_width);
}

// Moves the rubber shape to (X, Y). On entry drag_x and drag_y must be the end point of the shape
// now on the canvas; otherwise the erasing pass draws a second shape instead of removing the
// first.
void SceneEditor::DrawRubber(int X, int Y) {
  EditingState& e = E();
  RopePolyline();
  RubberShape(e.drag_x, e.drag_y);  // removes the shape drawn last
  RubberShape(X, Y);
  e.drag_x = X, e.drag_y = Y;
}

// ---------------------------------------------------------------------------
// Drag step
// ---------------------------------------------------------------------------

void SceneEditor::DragRegion(ElementTableBase& t, int slot, int Dx, int Dy, bool circular) {
  EditingState& e = E();
  const double wx = WorldXOf(S(), Dx), wy = WorldYOf(S(), Dy);
  double& left = t.Value(slot, 0);
  double& bottom = t.Value(slot, 1);
  double& right = t.Value(slot, 2);
  double& top = t.Value(slot, 3);
  // A reference, because a corner dragged across the opposite side changes which handle is held,
  // and the next step must see the new number. Handle 0 is the whole region, 1 top left, 2 top
  // right, 3 bottom left and 4 bottom right.
  int& h = e.grabbed_handle;
  switch (h) {
    case 0: {
      // The size is taken first because left and bottom refer to the stored values and are
      // overwritten on the next line.
      const double w = right - left, hh = top - bottom;
      left = wx, bottom = wy, right = left + w, top = bottom + hh;
      break;
    }
    case 1: left = wx, top = wy; break;
    case 2: right = wx, top = wy; break;
    case 3: left = wx, bottom = wy; break;
    case 4: right = wx, bottom = wy; break;
    default: break;
  }
  if (circular && h >= 1 && h <= 4) {
    // A circular region stays square by taking the shorter side and pulling the held corner in,
    // while the opposite corner stays put. With left 0, right 4, bottom 0, top 3 and handle 4, s
    // is 3 and right becomes 3. As s is not negative, the held corner ends on its own side of the
    // fixed one and the swaps below have nothing to do.
    const double s = std::min(std::fabs(right - left), std::fabs(top - bottom));
    switch (h) {
      case 1: left = right - s, top = bottom + s; break;
      case 2: right = left + s, top = bottom + s; break;
      case 3: left = right - s, bottom = top - s; break;
      case 4: right = left + s, bottom = top - s; break;
    }
  }
  // Keeps left <= right when the held corner crosses the other side, and mirrors the handle to
  // match. With left 2, right 5 and handle 2 pulled to 1, the region becomes 1 to 2 and the handle
  // becomes 1, so the drag carries on from the left corner.
  if (left > right) {
    std::swap(left, right);
    if (h == 1 || h == 2) h = 3 - h;
    else if (h == 3 || h == 4) h = 7 - h;
  }
  // The same for the vertical: top is the larger world value, and handles 1 and 3 or 2 and 4
  // change places.
  if (bottom > top) {
    std::swap(bottom, top);
    if (h == 1 || h == 3) h = h == 1 ? 3 : 1;
    else if (h == 2 || h == 4) h = h == 2 ? 4 : 2;
  }
  e.drag_x = Dx, e.drag_y = Dy;
}

namespace {
// Dividing by the scale turns world lengths into pixels, so the limits hold for the size on
// screen. A width of 1.0 at scale 0.01 is 100 pixels and passes. The bounds are exclusive, and a
// NaN fails the comparisons and is refused.
bool WithinLimits(double w, double h, double scale) {
  return w / scale > 20 && h / scale > 5 && w / scale < 800 && h / scale < 600;
}
}  // namespace

// Grows the plate by the pointer's movement since the last step, counted outward from the held
// corner. Only differences matter, so X and Y come without the grab offset taken off.
void SceneEditor::ResizePlate(S_OBJ& o, int X, int Y) {
  EditingState& e = E();
  const double sc = S().scale;
  const int h = e.grabbed_handle;
  const bool left = h == 1 || h == 3, top = h == 1 || h == 2;
  const double dw = (left ? e.drag_x - X : X - e.drag_x) * sc;
  const double dh = (top ? e.drag_y - Y : Y - e.drag_y) * sc;
  // Stored before the limit test, so the movement of a refused step is dropped rather than added
  // to the next one.
  e.drag_x = X, e.drag_y = Y;
  if (!WithinLimits(o.width + dw, o.height + dh, sc)) return;
  o.width += dw, o.height += dh;
  // The position is the plate's centre, so it moves by half the growth and the opposite corner
  // stays still. A right corner pulled 10 pixels at scale 0.01 adds 0.1 to the width and 0.05 to
  // x0.
  o.x0 += left ? -dw / 2 : dw / 2;
  o.y0 += top ? dh / 2 : -dh / 2;
  BuildPlatePicture(o, surfaces_.obj_bitmap[e.current_element]);
}

// Handles 1 and 2 are the lower left and lower right corners, and 3 is the top one. The top lies
// over the right end when side is 0 and over the left end otherwise, so the direction that widens
// the slope at handle 3 depends on side.
void SceneEditor::ResizeSlope(S_OBJ& o, int X, int Y) {
  EditingState& e = E();
  const double sc = S().scale;
  const int h = e.grabbed_handle;
  double dw = 0, dh = 0;
  if (h == 1) dw = (e.drag_x - X) * sc, dh = (Y - e.drag_y) * sc;
  if (h == 2) dw = (X - e.drag_x) * sc, dh = (Y - e.drag_y) * sc;
  if (h == 3) dw = (o.side == 0 ? X - e.drag_x : e.drag_x - X) * sc, dh = (e.drag_y - Y) * sc;
  e.drag_x = X, e.drag_y = Y;
  if (!WithinLimits(o.width + dw, o.height + dh, sc)) return;
  o.width += dw, o.height += dh;
  const bool o0 = o.side == 0;
  // x0 and y0 are the centroid of the right triangle, a third of the width from the upright side
  // and a third of the height above the base. These shares keep the edges not being dragged in
  // place. For side 0 and handle 1, dw 0.3 and dh 0.6 move x0 by -0.1 and y0 by -0.4.
  if (h == 1) o.x0 -= o0 ? dw / 3 : 2 * dw / 3, o.y0 -= 2 * dh / 3;
  if (h == 2) o.x0 += o0 ? 2 * dw / 3 : dw / 3, o.y0 -= 2 * dh / 3;
  if (h == 3) o.x0 += o0 ? 2 * dw / 3 : -2 * dw / 3, o.y0 += dh / 3;
  BuildSlopePicture(o, surfaces_.obj_bitmap[e.current_element]);
}

// Recomputes the slope's angle from its size, so it must run after the size has changed, and
// passes side and angle on to the sliders resting on it. A slope 3 high and 4 wide gives about
// 36.87 degrees.
void SceneEditor::SlopeFollowUp(int slope) {
  S_OBJ& o = model_.objects[slope];
  const double a = std::atan2(o.height, o.width) * 180 / M_PI;
  (o.side == 0 ? o.left_deg : o.right_deg) = a;
  // The object list ends at the first record whose kind is 0.
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) {
    S_OBJ& s = model_.objects[i];
    if (s.kind != kSlider || s.support != slope) continue;
    s.side = o.side;
    (o.side == 0 ? s.left_deg : s.right_deg) = a;
    BuildSliderPicture(i);
  }
}

void SceneEditor::ResizeFunGraph(int X, int Y) {
  EditingState& e = E();
  const int i = e.current_element;
  FUN_GRAPH& f = model_.fun_graphs[i];
  gfx::Bitmap& b = surfaces_.fun_bitmap[i];
  // The frame's size is the size of its bitmap, so a resize works from there.
  int W = b.Width(), H = b.Height();
  const int dx = e.drag_x - X, dy = e.drag_y - Y;
  const int h = e.grabbed_handle;
  if (h >= 1 && h <= 4) {
    const int sx = (h == 1 || h == 3) ? 1 : -1;  // left corners grow leftwards
    const int sy = (h == 1 || h == 2) ? 1 : -1;  // top corners grow upwards
    // The frame keeps at least one pixel each way and grows no larger than
    // a file keeps it: the increment that would take it past is dropped.
    const int new_w = W + sx * dx, new_h = H + sy * dy;
    // The room left limits only a frame that gains area, so one already beyond it can still be
    // shrunk. The products are 64-bit because two sides multiplied could overflow an int.
    const bool grows = int64_t{new_w} * new_h > int64_t{W} * H;
    if (new_w >= 1 && new_h >= 1 && new_w <= kMaxFunGraphSide && new_h <= kMaxFunGraphSide &&
        (!grows || uint64_t(new_w) * uint64_t(new_h) <= fun_graph_room_)) {
      W = new_w, H = new_h;
      // The plot origin and the frame centre each shift by half the change. Pulling handle 1 left
      // by 10 pixels widens the frame by 10, adds 5 to origin_px and takes 5 from center_x, so the
      // right edge stays where it was.
      f.origin_px += sx * dx / 2.0;
      f.origin_py += sy * dy / 2.0;
      f.center_x = T(f.center_x - dx / 2.0);
      f.center_y = T(f.center_y - dy / 2.0);
    }
  } else if (h == 5) {
    // Handle 5 shifts the plot inside an unchanged frame. origin_py counts upward while Y grows
    // downward, hence the minus.
    f.origin_px += X - e.drag_x;
    f.origin_py -= Y - e.drag_y;
  }
  e.drag_x = X, e.drag_y = Y;
  if (W != b.Width() || H != b.Height()) b.SetSize(W, H);
  renderer_.DrawFunGraphFrame(b, i);
}

// Dragging the tip leaves the point where it is and changes the variables its vector is read from.
void SceneEditor::DragVectorTip(int Dx, int Dy) {
  EditingState& e = E();
  e.drag_x = Dx, e.drag_y = Dy;
  GU_DING_DIAN& p = model_.points[e.current_element];
  if (p.vector_shown == 0) return;
  const double sc = S().scale;
  // The vector from point to tip, in pixels with y upward.
  const double vx = (WorldXOf(S(), Dx) - p.x) / sc, vy = (WorldYOf(S(), Dy) - p.y) / sc;
  auto set = [&](const std::string& name, double v) {
    // A component given as "0" has no variable behind it, and an unknown name is passed over, so a
    // vector may be only partly draggable.
    if (name == "0") return;
    const int k = model_.variables.find_bl(name);
    if (k < 0) return;
    model_.variables[k].value = model_.variables[k].initial = text::FormatGeneral(v, 15);
  };
  // Form 0 stores the two components, the other form length and angle. For a tip 30 right and 40
  // up at vector_scale 1, that is 0.6 and 0.8, or a length of 1.0 with its angle.
  if (p.vector_form == 0) {
    set(p.x_var, 0.02 * vx * p.vector_scale);
    set(p.y_var, 0.02 * vy * p.vector_scale);
  } else {
    set(p.x_var, 0.02 * std::sqrt(vx * vx + vy * vy) * p.vector_scale);
    set(p.y_var, VectorAngle(vx, vy));
  }
  host_.WriteBack(model_);
}

void SceneEditor::DragStep(int X, int Y) {
  EditingState& e = E();
  // Taking off the grab offset keeps the element from jumping to the pointer: with grab_dx 4, a
  // pointer at 104 places it at 100.
  const int Dx = X - e.grab_dx, Dy = Y - e.grab_dy;
  const double wx = WorldXOf(S(), Dx), wy = WorldYOf(S(), Dy);
  const int i = e.current_element;
  auto move = [&](double& x, double& y) {
    x = wx, y = wy;
    e.drag_x = Dx, e.drag_y = Dy;
  };
  auto in = [&](int cap) { return i >= 0 && i < cap; };
  switch (e.selected_kind) {
    case kOrigin:
      // Here drag_x and drag_y are a fixed offset between pointer and origin, so unlike the other
      // cases this one must not update them.
      model_.settings.origin_x = X - e.drag_x;
      model_.settings.origin_y = Y - e.drag_y;
      break;
    case kMovingObject: {
      if (!in(kMaxMovingObjects)) break;
      S_OBJ& o = model_.objects[i];
      if (e.grabbed_handle == 0) {
        move(o.x0, o.y0);
      } else if (o.kind == kPlate) {
        ResizePlate(o, X, Y);
      } else if (o.kind == kSlope) {
        ResizeSlope(o, X, Y);
      }
      if (o.kind == kSlope) SlopeFollowUp(i);
      break;
    }
    case kPointCharge:
    case kGravitationCentre:
    case kHangingSpring:
    case kHangingString:
    case kHangingRod:
    case kArcTrack:
      if (in(kMaxElements)) {
        // Values 0 and 1 of these tables are the position in world units.
        ElementTableBase* t = model_.ElementTableOf(e.selected_kind);
        move(t->Value(i, 0), t->Value(i, 1));
      }
      break;
    case kNail:
      if (in(kMaxNails)) move(model_.nails[i].x, model_.nails[i].y);
      break;
    case kPulley:
      if (in(kMaxPulleys)) move(model_.pulleys[i].x, model_.pulleys[i].y);
      break;
    case kAuxPoint:
      if (in(kMaxAuxPoints)) move(model_.points[i].x, model_.points[i].y);
      break;
    case kElectricField:
    case kDampingMedium:
    case kMagneticField:
      if (in(kMaxElements)) {
        const bool circular =
            e.selected_kind == kMagneticField && IsCircularRegion(model_.magnetic_fields.rec[i].shape);
        DragRegion(*model_.ElementTableOf(e.selected_kind), i, Dx, Dy, circular);
      }
      break;
    case kStraightTrack:
      if (in(kMaxElements)) {
        StraightTrack& t = model_.straight_tracks.rec[i];
        if (e.grabbed_handle == 0) {
          // The span is taken before either end is changed, so the track keeps its length and
          // direction.
          const double dx = t.x2 - t.x1, dy = t.y2 - t.y1;
          t.x1 = wx, t.y1 = wy, t.x2 = wx + dx, t.y2 = wy + dy;
        } else if (e.grabbed_handle == 1) {
          t.x1 = wx, t.y1 = wy;
        } else {
          t.x2 = wx, t.y2 = wy;
        }
        // Must follow the change of the ends, as it works on the track just edited.
        model_.UpdateTrackLine(i);
        e.drag_x = Dx, e.drag_y = Dy;
      }
      break;
    case kAuxPointVectorTip:
      if (in(kMaxAuxPoints)) DragVectorTip(Dx, Dy);
      break;
    case kNote:
      // Notes are placed in pixels, so Dx and Dy are stored without conversion to world units.
      if (in(kMaxNotes)) model_.notes[i].x = Dx, model_.notes[i].y = Dy, e.drag_x = Dx, e.drag_y = Dy;
      break;
    case kMultiLineNote:
      if (in(kMaxMultiLineNotes))
        model_.multi_notes[i].x = Dx, model_.multi_notes[i].y = Dy, e.drag_x = Dx, e.drag_y = Dy;
      break;
    case kMeasureObject:
      e.drag_x = Dx, e.drag_y = Dy;
      break;
    case kFunGraph:
      if (!in(kMaxFunGraphs)) break;
      if (e.grabbed_handle == 0) {
        model_.fun_graphs[i].center_x = Dx, model_.fun_graphs[i].center_y = Dy;
        e.drag_x = Dx, e.drag_y = Dy;
      } else {
        // Gets the raw pointer, since the resize works from differences between steps.
        ResizeFunGraph(X, Y);
      }
      break;
    default:
      break;  // connecting springs, ropes and rods are not dragged
  }
}

}  // namespace mech::edit
