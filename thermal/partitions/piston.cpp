#include "thermal/partitions/piston.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/number.h"
#include "thermal/gases/selection_frame.h"
#include "thermal/gases/shown_number.h"
#include "thermal/partitions/bridge.h"
#include "thermal/partitions/cmpnt.h"

namespace thermal {

namespace {

using text::TruncToInt;

// Whether e lies strictly between a and b.
bool StrictlyBetween(double e, double a, double b) { return (e - a) * (e - b) < 0; }

// A dragged piston changes its gases with their regulation held off.
void ChangeHeld(Air* gas, double volume) {
  if (!gas) return;
  gas->held = true;
  gas->Change(kChangeVolume, static_cast<float>(volume));
  gas->held = false;
}

struct VesselEnds {
  double x1o = 0, y1o = 0, x2o = 0, y2o = 0;
  bool horizontal = false, vertical = false;
};

VesselEnds EndsOf(const Cmpnt* vessel) {
  VesselEnds e;
  if (!vessel) return e;
  vessel->GetPoints(e.x1o, e.y1o, e.x2o, e.y2o);
  e.horizontal = TruncToInt(e.y1o) == TruncToInt(e.y2o);
  e.vertical = TruncToInt(e.x1o) == TruncToInt(e.x2o);
  return e;
}

// +1 when end 1 lies at the larger coordinate, -1 at the smaller, 0 when the
// ends coincide on that axis.
double Direction(double end1, double end2) {
  const double span = std::fabs(end1 - end2);
  return span > 0 ? (end1 - end2) / span : 0;
}

}  // namespace

Piston::Piston(Cmpnt* owner, const gfx::Bitmap& piston_picture, const gfx::Bitmap& arrow_inward,
               const gfx::Bitmap& arrow_outward, int px1, int py1, int px2, int py2, double piston_area,
               double length_step)
    : picture(piston_picture), arrowInward(arrow_inward), arrowOutward(arrow_outward) {
  vessel = owner;
  lengthStep = static_cast<float>(length_step);
  volumeStep = static_cast<float>(piston_area * length_step);
  area = piston_area;
  x1 = px1;
  y1 = py1;
  x2 = px2;
  y2 = py2;
  for (gfx::Bitmap* arrow : {&arrowInward, &arrowOutward}) {
    arrow->transparent = true;
    arrow->transparent_color = gfx::clWhite;
  }
  BuildRegion();
}

std::unique_ptr<Compart> Piston::Clone(Cmpnt* owner) const {
  auto copy =
      std::make_unique<Piston>(owner, picture, arrowInward, arrowOutward, 0, 0, 0, 0, area, lengthStep);
  CopyCommonInto(*copy);
  copy->free = free;
  copy->force = force;
  copy->forceMode = forceMode;
  copy->BuildRegion();
  return copy;
}

gfx::Point Piston::Corner() const { return CornerOf(x1, y1, x2, y2); }

void Piston::BuildRegion() {
  const gfx::Point c = Corner();
  const int w = x1 == x2 ? kPistonSpan : kPistonThickness;
  const int h = x1 == x2 ? kPistonThickness : kPistonSpan;
  region = gfx::Region::FromRect({c.x, c.y, c.x + w, c.y + h});
}

void Piston::MoveBy(double dx, double dy) {
  x1 += dx;
  x2 += dx;
  y1 += dy;
  y2 += dy;
  BuildRegion();
}

void Piston::Draw(gfx::Canvas& canvas) {
  const gfx::Point c = Corner();
  const bool was_transparent = picture.transparent;
  picture.transparent = false;
  canvas.Draw(c.x, c.y, picture);
  picture.transparent = was_transparent;
  const gfx::Pen pen = canvas.pen;
  const gfx::Brush brush = canvas.brush;
  if (selected) DrawSelectionFrame(canvas, c.x, c.y, picture.Width(), picture.Height());
  if (!free) {
    // Hatched in the frame's blue, so a fixed piston reads as fixed at a
    // distance whatever the canvas's brush last held.
    const gfx::Rect r{c.x, c.y, c.x + picture.Width(), c.y + picture.Height()};
    const gfx::Rect clip = canvas.ClipRect();
    canvas.SetClipRect(r);
    canvas.pen = {gfx::clBlue, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    for (int k = r.left - r.Height(); k < r.right; k += 6) {
      canvas.MoveTo(k, r.bottom);
      canvas.LineTo(k + r.Height() + 1, r.top - 1);
    }
    canvas.SetClipRect(clip);
    canvas.brush.style = gfx::BrushStyle::Clear;
    canvas.Rectangle(r);
    canvas.pen = pen;
    canvas.brush = brush;
  }
  if (forceMode == 1 || forceMode == 2) {
    const gfx::Bitmap& arrow = forceMode == 1 ? arrowInward : arrowOutward;
    int left = 0, top = 0;
    if (x1 != x2) {
      top = TruncToInt(y1 + picture.Height() / 2 - arrow.Height() / 2);
      const double m = (x1 + x2) / 2;
      const bool before = (forceMode == 1) == (x1 >= x2);
      left = TruncToInt(before ? m - arrow.Width() : m);
    } else {
      left = TruncToInt(x1 + picture.Width() / 2 - arrow.Width() / 2);
      const double m = (y1 + y2) / 2;
      const bool before = (forceMode == 1) == (y1 >= y2);
      top = TruncToInt(before ? m - arrow.Height() : m);
    }
    canvas.Draw(left, top, arrow);
    canvas.brush.style = gfx::BrushStyle::Clear;
    // The force is written beside the arrow, clear of the piston it would
    // otherwise cross: to the side of an arrow along a vertical axis, past
    // the tip of one along a horizontal axis.
    const std::string label = ShownNumber(force) + "牛";
    const auto extent = canvas.TextExtent(label);
    int text_x = left + arrow.Width() + 2, text_y = top + arrow.Height() / 2 - extent.cy / 2;
    if (x1 != x2 && left < (x1 + x2) / 2) text_x = left - extent.cx - 2;
    canvas.TextOut(text_x, text_y, label);
    canvas.pen = pen;
    canvas.brush = brush;
  }
}

void Piston::SaveState() { SaveCommonState(); }

void Piston::RestoreState() {
  RestoreCommonState();
  BuildRegion();
}

void Piston::Step() {
  NudgeTemperatures();
  if (!free) return;
  if (rodA && rodB) return;  // moved only by the pistons it is coupled to
  if (!rodA && !rodB) {
    FreeStep();
  } else {
    CoupledStep();
  }
}

double Piston::Room(double sign, bool check_a, bool check_b) const {
  const VesselEnds e = EndsOf(vessel);
  double room = std::numeric_limits<double>::infinity();
  // Toward end 2 point 2 may come up to neighbour A's point 1 or the closed
  // end itself; toward end 1 point 1 up to neighbour B's point 2. The mouth
  // is no limit here: passing it stops the vessel.
  auto axis = [&](double p1, double p2, double end1, double end2, double neighbour_a_p1, double neighbour_b_p2) {
    const double dir = Direction(end1, end2);
    if (dir == 0) return;
    if (sign < 0 && check_a) {
      const double limit = neighbourA ? neighbour_a_p1 : end2;
      room = std::min(room, std::max(0.0, (p2 - limit) * dir));
    }
    if (sign > 0 && check_b && neighbourB) room = std::min(room, std::max(0.0, (neighbour_b_p2 - p1) * dir));
  };
  const double nax = neighbourA ? neighbourA->x1 : 0, nay = neighbourA ? neighbourA->y1 : 0;
  const double nbx = neighbourB ? neighbourB->x2 : 0, nby = neighbourB ? neighbourB->y2 : 0;
  if (e.horizontal) axis(x1, x2, e.x1o, e.x2o, nax, nbx);
  if (e.vertical) axis(y1, y2, e.y1o, e.y2o, nay, nby);
  return room;
}

std::optional<double> Piston::MoveAlongVessel(double sign, double distance) {
  const VesselEnds e = EndsOf(vessel);
  double moved = 0;
  if (e.horizontal) {
    const double d = sign * Direction(e.x1o, e.x2o) * distance;
    const double n = x2 + d;
    if ((x1 >= x2 && n > e.x1o) || (x1 < x2 && n < e.x1o)) {
      vessel->SetStepping(false);  // the piston has left the cylinder
      return std::nullopt;
    }
    x1 += d;
    x2 += d;
    moved = d;
  }
  if (e.vertical) {
    const double d = sign * Direction(e.y1o, e.y2o) * distance;
    const double n = y2 + d;
    if ((y1 >= y2 && n > e.y1o) || (y1 < y2 && n < e.y1o)) {
      vessel->SetStepping(false);
      BuildRegion();
      return std::nullopt;
    }
    y1 += d;
    y2 += d;
    moved = d;
  }
  BuildRegion();
  return moved;
}

void Piston::FreeStep() {
  double pA = PressureA(), pB = PressureB();
  if (area > 0) {
    if (forceMode == 1) pB += force / area;
    if (forceMode == 2) pA += force / area;
  }
  if (std::fabs(pA - pB) < 0.1) {
    // In balance: the variables on both sides refresh all the same.
    if (gasA) gasA->Notify();
    if (gasB) gasB->Notify();
    return;
  }
  if ((lastPressureA - lastPressureB) * (pA - pB) < 0) stepFactor /= 2;
  const double r = std::fabs(lastPressureA - lastPressureB) / std::fabs(pA - pB);
  if (r > 0 && r < 1) speedFactor *= 1.25;
  lastPressureA = pA;
  lastPressureB = pB;
  MoveToward(pA > pB ? 1 : -1, gasA, gasB, true, true);
}

std::optional<double> Piston::StepDistance() const {
  const double g = volumeStep;
  // A piston without a cross-section or a step has no way to move.
  if (!(g > 0) || !(area > 0)) return std::nullopt;
  return stepFactor * 1000 * g * speedFactor / area;
}

void Piston::ChangeSides(double sign, Air* side_a, Air* side_b, double share) {
  const float change = static_cast<float>(stepFactor * volumeStep * speedFactor * share);
  if (side_a) side_a->Change(kChangeVolume, sign > 0 ? change : -change);
  if (side_b) side_b->Change(kChangeVolume, sign > 0 ? -change : change);
}

std::optional<double> Piston::MoveToward(double sign, Air* side_a, Air* side_b, bool check_a, bool check_b) {
  const std::optional<double> full = StepDistance();
  if (!full) return std::nullopt;
  // A step that would carry the piston past the closed end or into a
  // neighbour goes only as far as there, its volume change in proportion.
  const double distance = std::min(*full, Room(sign, check_a, check_b));
  if (!(distance > 0)) return std::nullopt;
  ChangeSides(sign, side_a, side_b, distance / *full);
  return MoveAlongVessel(sign, distance);
}

std::optional<double> Piston::PlannedMove(double sign, double distance) const {
  const VesselEnds e = EndsOf(vessel);
  std::optional<double> moved = 0.0;
  auto axis = [&](double p1, double p2, double end1, double end2) -> std::optional<double> {
    const double d = sign * Direction(end1, end2) * distance;
    const double n = p2 + d;
    if ((p1 >= p2 && n > end1) || (p1 < p2 && n < end1)) return std::nullopt;
    return d;
  };
  if (e.horizontal) moved = axis(x1, x2, e.x1o, e.x2o);
  if (moved && e.vertical) moved = axis(y1, y2, e.y1o, e.y2o);
  return moved;
}

void Piston::CoupledStep() {
  const double ambient = AmbientPressure();
  // The force on the far piston counts whether or not a gas lies beyond it:
  // a chain open to the surroundings is pushed by both.
  auto side_pressure = [&](Bridge* rod, Air* own) {
    if (rod) {
      Air* beyond = rod->GasBeyond(this);
      return (beyond ? beyond->GetPressure() : ambient) - rod->ForcePressure(this);
    }
    return own ? own->GetPressure() : ambient;
  };
  double pA = side_pressure(rodA, gasA), pB = side_pressure(rodB, gasB);
  if (area > 0) {
    if (forceMode == 1) pA -= force / area;
    if (forceMode == 2) pB -= force / area;
  }
  if (std::fabs(pA - pB) < 1.0) return;
  if ((lastPressureA - lastPressureB) * (pA - pB) < 0) stepFactor /= 2;
  lastPressureA = pA;
  lastPressureB = pB;
  const double sign = pA > pB ? 1 : -1;
  const std::optional<double> full = StepDistance();
  if (!full) return;
  const double distance = std::min(*full, Room(sign, !rodA, !rodB));
  if (!(distance > 0)) return;
  // Everything is checked before anything changes, so that the gases and
  // the chain's positions stay in step: a piston that would leave its
  // cylinder stops the vessel, a chain that cannot follow fixes the piston.
  const std::optional<double> planned = PlannedMove(sign, distance);
  if (!planned) {
    vessel->SetStepping(false);
    return;
  }
  Bridge* rod = rodA ? rodA : rodB;
  if (!rod->CanCoupledMove(this, *planned)) {
    free = false;
    return;
  }
  ChangeSides(sign, rodA ? rodA->GasBeyond(this) : gasA, rodB ? rodB->GasBeyond(this) : gasB,
              distance / *full);
  const std::optional<double> moved = MoveAlongVessel(sign, distance);
  if (moved && !rod->CoupledMove(this, *moved)) free = false;
}

void Piston::Drag(float d) {
  if (!free) return;
  if (rodA || rodB) {
    DragCoupled(d);
  } else {
    DragFree(d);
  }
}

void Piston::DragFree(float d) {
  const VesselEnds e = EndsOf(vessel);
  // One pixel is one millimetre of travel, as in a step.
  double volume = d * kMetresPerPixel * area;
  auto apply = [&](double& p1, double& p2, double k) {
    if (k < 0) volume = -volume;
    p1 += d;
    p2 += d;
    BuildRegion();
    ChangeHeld(gasA, volume);
    ChangeHeld(gasB, -volume);
  };
  if (e.horizontal) {
    const double k = e.x1o >= e.x2o ? 1 : -1;
    const int bound_a = neighbourA ? TruncToInt(neighbourA->x1 + 5 * k) : TruncToInt(e.x2o + 25 * k);
    const int bound_b = neighbourB ? TruncToInt(neighbourB->x2 - 5 * k) : TruncToInt(e.x1o);
    if (StrictlyBetween(TruncToInt(x1 + d), bound_a, bound_b)) apply(x1, x2, k);
  } else if (e.vertical) {
    const double k = e.y1o >= e.y2o ? 1 : -1;
    const int bound_a = neighbourA ? TruncToInt(neighbourA->y1 + 5 * k) : TruncToInt(e.y2o + 25 * k);
    const int bound_b = neighbourB ? TruncToInt(neighbourB->y2 - 5 * k) : TruncToInt(e.y1o);
    if (StrictlyBetween(TruncToInt(y1 + d), bound_a, bound_b)) apply(y1, y2, k);
  }
}

void Piston::DragCoupled(float d) {
  const VesselEnds e = EndsOf(vessel);
  const bool vertical_axis = x1 == x2;
  const double k = (vertical_axis ? y1 >= y2 : x1 >= x2) ? 1 : -1;
  std::vector<Compart*> chain{this};
  gfx::Point bound_a, extreme_a, bound_b, extreme_b;
  if (rodA) {
    rodA->CollectChain(this, bound_a, extreme_a, chain);
  } else {
    extreme_a = {TruncToInt(x2), TruncToInt(y2)};
    if (neighbourA) {
      bound_a = vertical_axis ? gfx::Point{TruncToInt(neighbourA->x1), TruncToInt(neighbourA->y1 + 5 * k)}
                              : gfx::Point{TruncToInt(neighbourA->x1 + 5 * k), TruncToInt(neighbourA->y1)};
    } else {
      bound_a = vertical_axis ? gfx::Point{TruncToInt(e.x2o), TruncToInt(e.y2o + 20 * k)}
                              : gfx::Point{TruncToInt(e.x2o + 20 * k), TruncToInt(e.y2o)};
    }
  }
  if (rodB) {
    rodB->CollectChain(this, bound_b, extreme_b, chain);
  } else {
    extreme_b = {TruncToInt(x1), TruncToInt(y1)};
    if (neighbourB) {
      bound_b = vertical_axis ? gfx::Point{TruncToInt(neighbourB->x2), TruncToInt(neighbourB->y2 - 5 * k)}
                              : gfx::Point{TruncToInt(neighbourB->x2 - 5 * k), TruncToInt(neighbourB->y2)};
    } else {
      bound_b = {TruncToInt(e.x1o), TruncToInt(e.y1o)};
    }
  }
  for (Compart* p : chain) {
    const auto* piston = dynamic_cast<const Piston*>(p);
    if (!piston || !piston->free) return;
  }
  const auto pick = [&](const gfx::Point& p) -> double { return vertical_axis ? p.y : p.x; };
  if (!StrictlyBetween(pick(extreme_a) + d, pick(bound_a), pick(bound_b)) ||
      !StrictlyBetween(pick(extreme_b) + d, pick(bound_a), pick(bound_b))) {
    return;
  }
  const bool forward = vertical_axis ? y1 > y2 : x1 > x2;
  const double volume = (forward ? 1 : -1) * d * kMetresPerPixel * area;
  for (Compart* p : chain) p->MoveBy(vertical_axis ? 0 : d, vertical_axis ? d : 0);
  ChangeHeld(rodA ? rodA->GasBeyond(this) : gasA, volume);
  ChangeHeld(rodB ? rodB->GasBeyond(this) : gasB, -volume);
}

}  // namespace thermal
