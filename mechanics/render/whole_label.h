#pragma once
// Numbers written beside axes show whole or not at all: cut at the edge of
// their picture, "-4" reads as "4" and "-1.1" as "1.1".
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace mech {

// Where a label of width × height whose place is `at` (its top-left corner)
// stands wholly inside `area`: moved in by as little as it takes when it
// stands across an edge, none when it lies wholly outside or is larger than
// the area.
inline std::optional<gfx::Point> PlaceWhole(gfx::Point at, int width, int height, const gfx::Rect& area) {
  const auto along = [](int from, int size, int low, int high) -> std::optional<int> {
    if (from >= high || from + size <= low || size > high - low) return std::nullopt;
    return from < low ? low : (from + size > high ? high - size : from);
  };
  const std::optional<int> x = along(at.x, width, area.left, area.right);
  const std::optional<int> y = along(at.y, height, area.top, area.bottom);
  if (!x || !y) return std::nullopt;
  return gfx::Point{*x, *y};
}

// Writes `text` with its cell's top-left corner at (x, y), placed as
// PlaceWhole places it within `area`.
inline void TextOutWhole(gfx::Canvas& c, int x, int y, std::string_view text, const gfx::Rect& area) {
  const gfx::Canvas::Size size = c.TextExtent(text);
  if (const std::optional<gfx::Point> at = PlaceWhole({x, y}, size.cx, size.cy, area)) c.TextOut(at->x, at->y, text);
}

// Numbers written in a row each stand apart: one that would run into a
// number already written ("-0.0080.006") is left out instead. Each is placed
// whole within `area` (PlaceWhole) first, so one moved in from an edge is
// kept apart too.
class ApartLabels {
 public:
  ApartLabels(const gfx::Rect& area, int gap) : area_(area), gap_(gap) {}
  // The box a label of this size whose place is `at` takes, or none when it
  // lies outside the area or within `gap` pixels of a label already taken.
  std::optional<gfx::Rect> Take(gfx::Point at, int width, int height) {
    const std::optional<gfx::Point> placed = PlaceWhole(at, width, height, area_);
    if (!placed) return std::nullopt;
    const gfx::Rect box{placed->x, placed->y, placed->x + width, placed->y + height};
    for (const gfx::Rect& t : taken_) {
      const bool apart = box.right + gap_ <= t.left || t.right + gap_ <= box.left || box.bottom + gap_ <= t.top ||
                         t.bottom + gap_ <= box.top;
      if (!apart) return std::nullopt;
    }
    taken_.push_back(box);
    return box;
  }

 private:
  gfx::Rect area_;
  int gap_;
  std::vector<gfx::Rect> taken_;
};

}  // namespace mech
