#include "platform/gfx/plot_label.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/whole_label.h"

namespace gfx {

double LabelEvery(double step, int smallest, const std::function<int(double every)>& extent) {
  for (double tens = 1; tens < 1e12; tens *= 10) {
    for (const double n : {1.0, 2.0, 5.0}) {
      const double room = step * n * tens;
      if (room < smallest + kLabelGap) continue;
      if (room >= extent(n * tens) + kLabelGap) return n * tens;
    }
  }
  return 1e12;
}

std::optional<Rect> ApartLabels::Take(Point at, int width, int height) {
  const std::optional<Point> placed = PlaceWhole(at, width, height, area_);
  if (!placed) return std::nullopt;
  return TakeBox({placed->x, placed->y, placed->x + width, placed->y + height});
}

std::optional<Rect> ApartLabels::TakeBox(const Rect& box) {
  if (box.left < area_.left || box.top < area_.top || box.right > area_.right || box.bottom > area_.bottom)
    return std::nullopt;
  for (const Rect& t : taken_) {
    const bool apart = box.right + gap_ <= t.left || t.right + gap_ <= box.left ||
                       box.bottom + gap_ <= t.top || t.bottom + gap_ <= box.top;
    if (!apart) return std::nullopt;
  }
  for (const Rect& b : blocked_)
    if (!IsEmpty(Intersect(box, b))) return std::nullopt;
  taken_.push_back(box);
  return box;
}

namespace {

// The pixels a line 2 pixels wide takes beside the one it is drawn at: the
// one before it (rows above a horizontal line, columns left of a vertical).
constexpr int kAxisBefore = 1, kAxisAfter = 1;

// The first pixel of a cell `offset` after an axis line at `line` (at least
// the first one after the line), and the first of a cell of `size` that
// keeps as many blank pixels before the line.
int After(int line, int offset) { return line + std::max(kAxisAfter, offset); }
int Before(int line, int offset, int size) {
  const int blank = std::max(kAxisAfter, offset) - kAxisAfter;
  return line - kAxisBefore - blank - size;
}

// Of a cell's two places across its axis, `preferred` and `other`, the one
// that lies within [low, high), the preferred one first; when neither does,
// the one that a move into the range moves least, moved in.
int Across(int preferred, int other, int size, int low, int high) {
  const auto moved = [&](int from) { return std::clamp(from, low, std::max(low, high - size)); };
  const int a = moved(preferred), b = moved(other);
  if (a == preferred) return a;
  if (b == other) return b;
  return std::abs(a - preferred) <= std::abs(b - other) ? a : b;
}

}  // namespace

// An axis stored as far off the picture as an int goes keeps the numbers
// beside it as far off, without overflowing them.
AxisNumbers::AxisNumbers(const Rect& area, int row, int column, double step)
    : area_(area),
      inner_{area.left + kFrameGap, area.top + kFrameGap, area.right - kFrameGap, area.bottom - kFrameGap},
      row_(Clip(row)),
      column_(Clip(column)),
      step_(step) {}

void AxisNumbers::AlongX(double k, int line, int left, std::string text, int drop) {
  if (line < area_.left || line >= area_.right) return;
  along_x_.push_back({k, left, drop, std::move(text), {}});
}

void AxisNumbers::AlongY(double k, int line, int top, std::string text, int shift) {
  if (line < area_.top || line >= area_.bottom) return;
  along_y_.push_back({k, top, shift, std::move(text), {}});
}

void AxisNumbers::AtOrigin(std::string text, int drop, int shift) {
  origin_ = Origin{std::move(text), drop, shift};
}

const Canvas::Size& AxisNumbers::SizeOf(Number& n, Canvas& c) {
  if (!n.size) n.size = c.TextExtent(n.text);
  return *n.size;
}

double AxisNumbers::Every(std::vector<Number>& numbers, bool across, Canvas& c) const {
  const Canvas::Size zero = c.TextExtent("0");
  return LabelEvery(step_, across ? zero.cy : zero.cx, [&](double every) {
    int extent = 0;
    for (Number& n : numbers) {
      if (std::fmod(n.k, every) != 0) continue;
      const Canvas::Size& size = SizeOf(n, c);
      extent = std::max(extent, across ? size.cy : size.cx);
    }
    return extent;
  });
}

std::optional<Rect> AxisNumbers::PlaceAlongX(const Number& n, Canvas::Size size) const {
  const int top =
      Across(After(row_, n.offset), Before(row_, n.offset, size.cy), size.cy, inner_.top, inner_.bottom);
  const std::optional<Point> at = PlaceWhole({n.at, top}, size.cx, size.cy, inner_);
  if (!at) return std::nullopt;
  return Rect{at->x, at->y, at->x + size.cx, at->y + size.cy};
}

std::optional<Rect> AxisNumbers::PlaceAlongY(const Number& n, Canvas::Size size) const {
  const int left = Across(After(column_, n.offset), Before(column_, n.offset, size.cx), size.cx, inner_.left,
                          inner_.right);
  const std::optional<Point> at = PlaceWhole({left, n.at}, size.cx, size.cy, inner_);
  if (!at) return std::nullopt;
  return Rect{at->x, at->y, at->x + size.cx, at->y + size.cy};
}

std::vector<PlotLabel> AxisNumbers::LayOut(Canvas& c) {
  ApartLabels apart(inner_, kLabelGap);
  apart.Block({area_.left, row_ - kAxisBefore, area_.right, row_ + kAxisAfter});
  apart.Block({column_ - kAxisBefore, area_.top, column_ + kAxisAfter, area_.bottom});
  for (const Rect& b : blocked_) apart.Block(b);
  std::vector<PlotLabel> out;
  const auto add = [&](const std::string& text, const std::optional<Rect>& box) {
    if (box && apart.TakeBox(*box)) out.push_back({text, *box});
  };

  // The origin's number in the corner by the origin that has room for it,
  // under and right of the axes first, and first of all numbers.
  if (origin_) {
    const Canvas::Size size = c.TextExtent(origin_->text);
    const int top = Across(After(row_, origin_->drop), Before(row_, origin_->drop, size.cy), size.cy,
                           inner_.top, inner_.bottom);
    const int left = Across(After(column_, origin_->shift), Before(column_, origin_->shift, size.cx), size.cx,
                            inner_.left, inner_.right);
    add(origin_->text, Rect{left, top, left + size.cx, top + size.cy});
  }

  // A number moved in from an edge along its axis stands beside its own
  // line only while the move is small beside the room between two numbers:
  // moved further, the steps between the numbers look uneven ("93.5" 16
  // pixels above "88" where every other step was 27), and it is left out.
  const auto near_its_place = [&](int placed, int at, double every) {
    return 4.0 * std::abs(static_cast<double>(placed) - at) <= every * step_;
  };
  const double x_every = Every(along_x_, false, c), y_every = Every(along_y_, true, c);
  for (Number& n : along_x_) {
    if (std::fmod(n.k, x_every) != 0) continue;
    const std::optional<Rect> box = PlaceAlongX(n, SizeOf(n, c));
    if (box && near_its_place(box->left, n.at, x_every)) add(n.text, box);
  }
  for (Number& n : along_y_) {
    if (std::fmod(n.k, y_every) != 0) continue;
    const std::optional<Rect> box = PlaceAlongY(n, SizeOf(n, c));
    if (box && near_its_place(box->top, n.at, y_every)) add(n.text, box);
  }
  return out;
}

}  // namespace gfx
