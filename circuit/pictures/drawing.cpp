/*
 * Works out plane geometry for the pictures and draws the current arrows on curved wires.
 * DrawArrowLine takes two neighbouring points of each cubic piece from BezierPointAt, hands them
 * to ArrowHeadPoints as a short direction segment, and fills the resulting outline. Two angle
 * conventions live side by side: DialAngle works in degrees with y upwards, while SafeAtan works
 * in radians and takes y as given.
 */
#include "circuit/pictures/drawing.h"

#include <cmath>
#include <cstdint>

#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

constexpr double kPi = 3.14159265358979323846;

// v + 0.5 truncated toward zero: how the arrow corners reach the pixel grid.
int Round(double v) { return text::TruncToInt(v + 0.5); }

// The 64-bit parameter lets callers pass the difference of two ints without overflow.
int Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Angle in degrees of (x, y) about the centre, y measured upwards.
double DialAngle(int cx, int cy, int x, int y) {
  const double dx = static_cast<double>(x) - cx;
  const double dy = static_cast<double>(cy) - y;
  // Vertical directions are settled before the division by dx. The centre itself also lands here
  // and gives 270.
  if (dx == 0) return dy > 0 ? 90.0 : 270.0;
  if (dy == 0) return dx > 0 ? 0.0 : 180.0;
  // atan covers only -90 to 90 degrees, so the quadrant is put back afterwards: (-1, 1) gives -45
  // + 180 = 135, and (1, -1) gives -45 + 360 = 315.
  double a = std::atan(dy / dx) * 180.0 / kPi;
  if (dx < 0) {
    a += 180.0;
  } else if (dy < 0) {
    a += 360.0;
  }
  return a;
}

}  // namespace

gfx::Rect Shifted(const gfx::Rect& r, int64_t dx, int64_t dy) {
  // Each edge saturates on its own, so a rectangle pushed against the end of the range loses width
  // or height instead of wrapping.
  return {text::SaturatingPlus(r.left, dx), text::SaturatingPlus(r.top, dy),
          text::SaturatingPlus(r.right, dx), text::SaturatingPlus(r.bottom, dy)};
}

void CopyBitmap(const gfx::Bitmap& source, gfx::Bitmap& destination) { destination = source; }

void CutAtParenthesis(std::string& text) {
  const size_t at = text.find('(');
  if (at != std::string::npos) text.resize(at);
}

double PointDistance(int x1, int y1, int x2, int y2) {
  const auto dx = static_cast<double>(static_cast<int64_t>(x1) - x2);
  const auto dy = static_cast<double>(static_cast<int64_t>(y1) - y2);
  return std::sqrt(dx * dx + dy * dy);
}

double SafeAtan(double dx, double dy) {
  double a = 0;
  // A dx this close to zero counts as vertical, which keeps the division finite. Otherwise a
  // negative dx adds half a turn: (-1, -1) gives π/4 + π = 5π/4.
  if (std::fabs(dx) >= 1e-100) {
    a = std::atan(dy / dx);
    if (dx < 0) a += kPi;
  } else if (std::fabs(dy) >= 1e-100) {
    a = dy > 0 ? kPi / 2 : 3 * kPi / 2;
  }
  if (a < 0) a += 2 * kPi;
  return a;
}

int DialTurnDirection(int left, int top, int right, int bottom, std::span<const gfx::Point> markers, int index,
                      int x, int y) {
  if (index < 0 || static_cast<size_t>(index) >= markers.size()) return 2;
  const int cx = text::TruncToInt((static_cast<double>(left) + right) / 2);
  const int cy = text::TruncToInt((static_cast<double>(top) + bottom) / 2);
  const double a = DialAngle(cx, cy, markers[static_cast<size_t>(index)].x, markers[static_cast<size_t>(index)].y);
  const double c = DialAngle(cx, cy, x, y);
  // A difference above 180 means the short way crosses 0 degrees. With the marker at 350 and the
  // click at 10, a - c is 340, so the answer is 1: the click is really 20 degrees
  // counter-clockwise.
  if (c > a) return c - a > 180 ? 2 : 1;
  return a - c > 180 ? 1 : 2;
}

void ArrowHeadPoints(int x1, int y1, int x2, int y2, ArrowHead& points) {
  if (std::abs(static_cast<int64_t>(x1) - x2) < 1 && std::abs(static_cast<int64_t>(y1) - y2) < 1) return;
  // The head stands at the middle, within gfx's far bound as all drawing is.
  const gfx::Point m{gfx::Clip(Round((static_cast<double>(x1) + x2) / 2)),
                     gfx::Clip(Round((static_cast<double>(y1) + y2) / 2))};
  // The midpoint lies in front of the line between the side corners, so it forms the notch at the
  // back of the head.
  points[0] = m;
  if (x1 == x2) {
    const int s = Sign(int64_t{y2} - y1);
    points[1] = {m.x - 4 * s, m.y - 4 * s};
    points[2] = {m.x + 1, m.y + 10 * s};
    points[3] = {m.x + 4 * s, m.y - 4 * s};
    return;
  }
  // Axis-parallel segments use whole offsets and need no trigonometry. From (0, 0) to (20, 0) the
  // midpoint is (10, 0), the corners are (6, -4) and (6, 4), and the tip is (20, 0).
  if (y1 == y2) {
    const int s = Sign(int64_t{x2} - x1);
    points[1] = {m.x - 4 * s, m.y - 4 * s};
    points[2] = {m.x + 10 * s, m.y};
    points[3] = {m.x - 4 * s, m.y + 4 * s};
    return;
  }
  const double t = SafeAtan(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
  // b lies 4 pixels behind the midpoint. The side corners stand 4 pixels to either side of it, and
  // the tip 10 pixels ahead of the midpoint, since subtracting the cosine of t + π moves forwards.
  const gfx::Point b{Round(m.x - 4 * std::cos(t)), Round(m.y - 4 * std::sin(t))};
  points[1] = {Round(b.x - 4 * std::cos(t + kPi / 2)), Round(b.y - 4 * std::sin(t + kPi / 2))};
  points[3] = {Round(b.x - 4 * std::cos(t + 3 * kPi / 2)), Round(b.y - 4 * std::sin(t + 3 * kPi / 2))};
  points[2] = {Round(m.x - 10 * std::cos(t + kPi)), Round(m.y - 10 * std::sin(t + kPi))};
}

gfx::Point BezierPointAt(const gfx::Point& p0, const gfx::Point& p1, const gfx::Point& p2, const gfx::Point& p3,
                         int step) {
  // 13824 = 24³ times the cubic Hermite weights at t = step / 24.
  const int64_t j = step;
  // At step 0 only w0 is left and at step 24 only w3, each 13824, so the ends are met exactly. The
  // 64-bit type leaves room for int coordinates times these weights.
  const int64_t w0 = 2 * j * j * j - 72 * j * j + 13824;
  const int64_t w3 = -2 * j * j * j + 72 * j * j;
  const int64_t w1 = j * j * j - 48 * j * j + 576 * j;
  const int64_t w2 = j * j * j - 24 * j * j;
  auto along = [&](int64_t a0, int64_t a1, int64_t a2, int64_t a3) {
    const int64_t sum = a0 * w0 + a3 * w3 + 3 * (a1 - a0) * w1 + 3 * (a3 - a2) * w2;
    return static_cast<int>(sum / 13824);  // C++ division truncates toward zero
  };
  return {along(p0.x, p1.x, p2.x, p3.x), along(p0.y, p1.y, p2.y, p3.y)};
}

void DrawArrowLine(gfx::Canvas& canvas, std::span<const gfx::Point> points, bool show_value, float value,
                   int count, bool forward) {
  if (count > static_cast<int>(points.size())) count = static_cast<int>(points.size());
  // Neighbouring pieces share an end point, hence the stride of 3: seven points give pieces at 0
  // and 3, and fewer than four give none.
  for (int i = 0; i + 3 < count; i += 3) {
    const gfx::Point a = BezierPointAt(points[i], points[i + 1], points[i + 2], points[i + 3], 9);
    const gfx::Point b = BezierPointAt(points[i], points[i + 1], points[i + 2], points[i + 3], 10);
    ArrowHead head{};
    if (forward) {
      ArrowHeadPoints(a.x, a.y, b.x, b.y, head);
    } else {
      // Swapping the two points turns the head round while its midpoint stays where it was.
      ArrowHeadPoints(b.x, b.y, a.x, a.y, head);
    }
    canvas.brush.color = gfx::clRed;
    canvas.brush.style = gfx::BrushStyle::Solid;
    canvas.FillRegion(gfx::Region::FromPolygon(head, gfx::FillMode::Alternate));
    if (show_value) {
      const gfx::Color pen = canvas.pen.color;
      const gfx::Color brush = canvas.brush.color;
      canvas.pen.color = gfx::clBlue;
      canvas.brush.color = gfx::clAqua;
      canvas.TextOut(head[1].x, head[1].y, text::CFormat("%.6f", static_cast<double>(value)) + "A");
      canvas.pen.color = pen;
      canvas.brush.color = brush;
    }
    canvas.brush.color = gfx::clWhite;
  }
}

bool IsNumeric(const std::string& text) {
  double ignored = 0;
  return text::TryStrToFloat(text, ignored);
}

}  // namespace circuit
