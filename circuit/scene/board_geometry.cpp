/*
 * Tells whether board objects touch a rectangle and where a wire meets a terminal. Components,
 * curves and texts are reduced to boxes that go through one shared overlap test, while a wire is
 * tested point by point.
 */
#include "circuit/scene/board_geometry.h"

#include <algorithm>
#include <cstdint>

#include "circuit/documents/curve.h"
#include "circuit/documents/text_annotation.h"
#include "circuit/pictures/graphics_entity.h"
#include "circuit/pictures/graphics_line.h"

namespace circuit {

namespace {

// The overlap runs from the larger left to the smaller right and must not be empty: 0 to 10 beside
// 10 to 20 gives 10 < 10, so touching edges do not meet. The 64-bit parameters let callers add a
// size to a position without overflow.
bool Meet(int64_t l1, int64_t t1, int64_t r1, int64_t b1, int64_t l2, int64_t t2, int64_t r2, int64_t b2) {
  return std::max(l1, l2) < std::min(r1, r2) && std::max(t1, t2) < std::min(b1, b2);
}

}  // namespace

bool PointInRect(const gfx::Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool RectsMeet(const gfx::Rect& a, const gfx::Rect& b) {
  return Meet(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom);
}

bool PictureMeetsRect(const Graphics_Impl& picture, const gfx::Rect& r) {
  if (const auto* line = dynamic_cast<const Graphics_Line*>(&picture)) {
    const auto& points = line->Points();
    // An empty wire must not step past begin(), hence the 0.
    return std::any_of(points.begin() + (points.empty() ? 0 : 1), points.end(),
                       [&r](const gfx::Point& p) { return PointInRect(r, p.x, p.y); });
  }
  if (const auto* component = dynamic_cast<const Graphics_Entity*>(&picture)) {
    const gfx::Point at = component->GetPosition();
    return Meet(r.left, r.top, r.right, r.bottom, at.x, at.y, int64_t{at.x} + component->Width(),
                int64_t{at.y} + component->Height());
  }
  return false;
}

bool CurveMeetsRect(const Curve& curve, const gfx::Rect& r) {
  return Meet(r.left, r.top, r.right, r.bottom, curve.x, curve.y, int64_t{curve.x} + curve.Width(),
              int64_t{curve.y} + curve.Height());
}

bool TextMeetsRect(const BText& text, const gfx::Rect& r) {
  return Meet(r.left, r.top, r.right, r.bottom, int64_t{text.x} - 2, int64_t{text.y} - 2, text.right,
              text.bottom);
}

gfx::Point LaidOutTerminalPoint(const Graphics_Entity& picture, int end, int k) {
  // With k 0 and end 2, terminal 2 is meant, which is index 1 below.
  const int terminal = k == 0 ? end : k;
  if (terminal < 1 || terminal > picture.TerminalCount()) return {0, 0};
  return picture.OnBoard(picture.Terminals()[static_cast<size_t>(terminal - 1)].tip);
}

}  // namespace circuit
