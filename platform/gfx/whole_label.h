#pragma once
// Numbers written beside axes show whole or not at all: cut at the edge of
// their picture, "-4" reads as "4" and "-1.1" as "1.1".
#include <optional>
#include <string_view>

#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace gfx {

// Where a label of width × height whose place is `at` (its top-left corner)
// stands wholly inside `area`: moved in by as little as it takes when it
// stands across an edge, none when it lies wholly outside or is larger than
// the area.
inline std::optional<Point> PlaceWhole(Point at, int width, int height, const Rect& area) {
  const auto along = [](int from, int size, int low, int high) -> std::optional<int> {
    if (from >= high || from + size <= low || size > high - low) return std::nullopt;
    return from < low ? low : (from + size > high ? high - size : from);
  };
  const std::optional<int> x = along(at.x, width, area.left, area.right);
  const std::optional<int> y = along(at.y, height, area.top, area.bottom);
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

// Writes `text` with its cell's top-left corner at (x, y), placed as
// PlaceWhole places it within `area`.
inline void TextOutWhole(Canvas& c, int x, int y, std::string_view text, const Rect& area) {
  const Canvas::Size size = c.TextExtent(text);
  if (const std::optional<Point> at = PlaceWhole({x, y}, size.cx, size.cy, area))
    c.TextOut(at->x, at->y, text);
}

}  // namespace gfx
