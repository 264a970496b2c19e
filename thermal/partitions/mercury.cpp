#include "thermal/partitions/mercury.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gfx/region_frame.h"
#include "platform/text/number.h"
#include "thermal/partitions/cmpnt.h"

namespace thermal {

using text::TruncToInt;

Mercury::Mercury(Cmpnt* owner, const gfx::Bitmap& fill, int x, int y) : Mercury(owner, DeferredPicture(fill), x, y) {}

Mercury::Mercury(Cmpnt* owner, DeferredPicture fill, int x, int y) : fillPicture(std::move(fill)) {
  vessel = owner;
  x1 = x;
  y1 = y;
  area = kArea;
  volumeStep = static_cast<float>(kArea * 0.001);
  columnPicture.SetPixelFormat(24);
  columnPicture.transparent = true;
  columnPicture.transparent_color = gfx::clWhite;
}

std::unique_ptr<Compart> Mercury::Clone(Cmpnt* owner) const {
  auto copy = std::make_unique<Mercury>(owner, fillPicture, 0, 0);
  CopyCommonInto(*copy);
  copy->spanFirst = spanFirst;
  copy->spanLast = spanLast;
  copy->savedSpanFirst = savedSpanFirst;
  copy->savedSpanLast = savedSpanLast;
  copy->sliceLength = sliceLength;
  copy->density = density;
  copy->travel = travel;
  copy->spilling = spilling;
  copy->active = active;
  copy->slices = slices;
  copy->savedSlices = savedSlices;
  copy->RebuildRegion();
  return copy;
}

bool Mercury::SetSpan(const std::vector<Slice>* outline, int first, int last) {
  // A pouring column is spanned up to the outline's size, one past its last
  // slice: that is how its last slice, alone, stays for a tick.
  if (!outline || first < 0 || first >= last || static_cast<size_t>(last) > outline->size()) return false;
  last = std::min(last, static_cast<int>(outline->size()) - 1);
  spanFirst = first;
  spanLast = last;
  slices.assign(outline->begin() + first, outline->begin() + last + 1);
  RebuildRegion();
  picture_stale_ = true;
  return true;
}

void Mercury::RebuildRegion() {
  std::vector<gfx::Point> points;
  if (!slices.empty()) {
    points.reserve(2 * slices.size());
    for (const Slice& s : slices) points.push_back({TruncToInt(s.xa + x1), TruncToInt(s.ya + y1)});
    for (size_t i = slices.size() - 1; i >= 1; --i) {
      points.push_back({TruncToInt(slices[i].xb + x1), TruncToInt(slices[i].yb + y1)});
    }
  }
  region = gfx::Region::FromPolygon(points);
}

void Mercury::MoveBy(double dx, double dy) {
  x1 += dx;
  y1 += dy;
  RebuildRegion();
}

std::vector<gfx::Point> Mercury::PicturePolygon() const {
  std::vector<gfx::Point> points;
  points.reserve(2 * slices.size());
  for (const Slice& s : slices) points.push_back({s.xa, s.ya});
  for (auto it = slices.rbegin(); it != slices.rend(); ++it) points.push_back({it->xb, it->yb});
  return points;
}

void Mercury::RebuildPicture() {
  picture_stale_ = false;
  std::vector<gfx::Point> points = PicturePolygon();
  if (points.empty()) {
    columnPicture.SetSize(0, 0);
    return;
  }
  int min_x = points[0].x, min_y = points[0].y, max_x = points[0].x, max_y = points[0].y;
  for (const gfx::Point& p : points) {
    min_x = std::min(min_x, p.x);
    min_y = std::min(min_y, p.y);
    max_x = std::max(max_x, p.x);
    max_y = std::max(max_y, p.y);
  }
  // Only the mercury's picture has pixels to cut: beyond it the column is
  // white, which it is drawn without. An outline reaching a billion pixels
  // off asked for a picture no bitmap can hold.
  min_x = std::max(min_x, 0);
  min_y = std::max(min_y, 0);
  max_x = std::min(max_x, fillPicture.Width());
  max_y = std::min(max_y, fillPicture.Height());
  if (max_x <= min_x || max_y <= min_y) {
    columnPicture.SetSize(0, 0);
    return;
  }
  pictureX = min_x;
  pictureY = min_y;
  for (gfx::Point& p : points) p = {p.x - min_x, p.y - min_y};
  const int w = max_x - min_x, h = max_y - min_y;
  // The polygon in black on white; laid over the mercury picture with black
  // left out it whitens everything outside the column.
  gfx::Bitmap mask(w, h);
  mask.SetPixelFormat(24);
  mask.Fill(gfx::clWhite);
  gfx::Canvas& mc = mask.Canvas();
  mc.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  mc.brush = {gfx::clBlack, gfx::BrushStyle::Solid};
  mc.Polygon(points);
  mask.transparent = true;
  mask.transparent_color = gfx::clBlack;
  gfx::Bitmap scratch(w, h);
  scratch.SetPixelFormat(24);
  scratch.Fill(gfx::clWhite);
  gfx::Bitmap& fill = fillPicture.Get();
  fill.SetPixelFormat(24);
  scratch.Canvas().CopyRect({0, 0, w, h}, fill.Canvas(), {min_x, min_y, max_x, max_y});
  scratch.Canvas().Draw(0, 0, mask);
  columnPicture.SetSize(w, h);
  columnPicture.Canvas().CopyRect({0, 0, w, h}, scratch.Canvas(), {0, 0, w, h});
}

void Mercury::Draw(gfx::Canvas& canvas) {
  if (picture_stale_) RebuildPicture();
  if (!columnPicture.Empty())
    canvas.Draw(TruncToInt(pictureX + x1), TruncToInt(pictureY + y1), columnPicture);
  if (selected) {
    const gfx::Pen pen = canvas.pen;
    const gfx::Brush brush = canvas.brush;
    gfx::FrameRegion(canvas, region, gfx::clRed, 2, 2);
    canvas.pen = pen;
    canvas.brush = brush;
  }
}

void Mercury::SaveState() {
  SaveCommonState();
  savedSlices = slices;
  savedSpanFirst = spanFirst;
  savedSpanLast = spanLast;
  // The travel not yet turned into whole slices and the last weight carry
  // over from one run to the next, as the column left them.
}

void Mercury::RestoreState() {
  RestoreCommonState();
  slices = savedSlices;
  spanFirst = savedSpanFirst;
  spanLast = savedSpanLast;
  active = true;
  spilling = false;
  RebuildRegion();
  picture_stale_ = true;
}

double Mercury::WeightPressure() const {
  if (slices.empty()) return 0;
  const Slice& first = slices.front();
  const Slice& last = slices.back();
  const int drop = TruncToInt((last.ya + last.yb) / 2.0 - (first.ya + first.yb) / 2.0);
  return drop * sliceLength * density * kGravity;
}

bool Mercury::MoveAlong(const std::vector<Slice>& outline, int n) {
  const int64_t count = static_cast<int64_t>(slices.size());
  const int64_t f = spanFirst;
  if (n < 0) {
    if (f + n < 0) return gasA != nullptr;
    SetSpan(&outline, static_cast<int>(f + n), static_cast<int>(f + n + count - 1));
    return true;
  }
  if (static_cast<int64_t>(outline.size()) - f - n < count) return gasB != nullptr;
  return SetSpan(&outline, static_cast<int>(f + n), static_cast<int>(f + n + count - 1));
}

void Mercury::Step() {
  // A column without slices (its span was refused) has nothing to weigh.
  if (!active || slices.empty()) return;
  if (spilling) {
    PourStep();
    return;
  }
  NudgeTemperatures();
  const double pA = PressureA(), pB = PressureB(), w = WeightPressure();
  if ((w + pA - pB) * (lastPressureA + lastWeightPressure - lastPressureB) < 0) stepFactor /= 2;
  lastPressureA = pA;
  lastPressureB = pB;
  lastWeightPressure = w;
  if (std::fabs(pA + w - pB) < 1.0) return;
  const std::vector<Slice>* outline = vessel ? vessel->GetOutline() : nullptr;
  if (!outline) return;
  const double g = volumeStep, h = speedFactor, f = stepFactor;
  const float change = static_cast<float>(f * g * h);
  const float moved = static_cast<float>(f * g * h / area * 1000);
  if (pB < pA + w) {
    if (gasA) gasA->Change(kChangeVolume, change);
    if (gasB) gasB->Change(kChangeVolume, -change);
    travel += moved;
    if (travel >= sliceLength) {
      const int m = TruncToInt(travel / sliceLength);
      if (!MoveAlong(*outline, m)) spilling = true;
      travel -= static_cast<float>(m * sliceLength);
    }
  } else {
    if (gasA) gasA->Change(kChangeVolume, -change);
    if (gasB) gasB->Change(kChangeVolume, change);
    travel -= moved;
    if (std::fabs(travel) >= sliceLength) {
      const int m = TruncToInt(travel / sliceLength);
      if (!MoveAlong(*outline, m)) spilling = true;
      travel -= static_cast<float>(m * sliceLength);
    }
  }
}

void Mercury::PourStep() {
  const std::vector<Slice>* outline = vessel ? vessel->GetOutline() : nullptr;
  if (!outline) return;
  const double pA = PressureA(), pB = PressureB(), w = WeightPressure();
  const int64_t size = static_cast<int64_t>(outline->size());
  // A column pours out at the end it has reached: a last slice weighs
  // nothing, and turning back would span it along the whole tube.
  const bool at_start = spanFirst == 0;
  const bool at_end = spanFirst + static_cast<int64_t>(slices.size()) >= size;
  const bool toward_end = at_end != at_start ? at_end : w + pA > pB;
  const bool any_gas = gasA || gasB;
  if (any_gas) {
    Air* behind = toward_end ? gasA : gasB;
    if (behind) behind->Change(kChangeVolume, volumeStep);
    travel += static_cast<float>(volumeStep / area * 1000);
  }
  if (any_gas && travel < sliceLength) return;
  if (toward_end) {
    const int q = any_gas ? TruncToInt(travel / sliceLength) : 1;
    // The column keeps its last slice at the outline's end and loses slices
    // at its start; it has poured out once not even that slice is left.
    if (spanFirst + static_cast<int64_t>(q) < size) {
      SetSpan(outline, spanFirst + q, static_cast<int>(size));
    } else {
      PouredOut();
    }
    if (any_gas) travel -= static_cast<float>(q * sliceLength);
  } else {
    const int q = any_gas ? TruncToInt(-travel / sliceLength) : -1;
    if (spanLast + static_cast<int64_t>(q) > 0) {
      SetSpan(outline, 0, spanLast + q);
    } else {
      PouredOut();
    }
    if (any_gas) travel += static_cast<float>(q * sliceLength);
  }
}

void Mercury::PouredOut() {
  active = false;
  slices.clear();
  RebuildRegion();
  picture_stale_ = true;
  // The gases it held apart now open to the surroundings for the columns
  // beside them. A vessel links a gas to the two partitions next to each
  // other in its list that it lies between, so only the two beside this
  // column can hold one of its gases: a tube of many columns pouring out
  // does not search its list for each.
  if (!vessel) return;
  const auto& list = vessel->partitions;
  const auto release = [this](Compart& p) {
    if (gasA && p.gasB == gasA && &p != this) p.gasB = nullptr;
    if (gasB && p.gasA == gasB && &p != this) p.gasA = nullptr;
  };
  if (place < list.size() && list[place].get() == this) {
    if (place > 0) release(*list[place - 1]);
    if (place + 1 < list.size()) release(*list[place + 1]);
    return;
  }
  for (const auto& p : list) release(*p);  // not in the list where it was added
}

}  // namespace thermal
