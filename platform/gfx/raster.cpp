/*
 * Turns capsules, ellipses and polygons into inclusive column spans, row by row, and supplies the
 * functions that write spans into rows of 16, 24 or 32 bits. The shapes share one rule: a pixel
 * belongs when its centre, at half-integer coordinates, lies inside. Spans are appended to a
 * SpanSet and may overlap or be out of order until Normalize runs. That step matters for
 * operations such as Xor, where a pixel written twice would return to its old value. The span
 * function and the device value handed to it must be chosen for the same depth.
 */
#include "platform/gfx/raster.h"

#include <cmath>

namespace gfx::raster {

void SpanSet::Normalize() {
  if (spans_.size() < 2) return;
  const auto in_order = [](const Span& a, const Span& b) {
    // Touching spans count as out of order too, hence the + 1: [2, 4] and [5, 7] on one row must
    // become [2, 7], while [2, 4] and [6, 7] may stay apart.
    return a.y < b.y || (a.y == b.y && a.x1 + 1 < b.x0);
  };
  if (std::adjacent_find(spans_.begin(), spans_.end(),
                         [&](const Span& a, const Span& b) { return !in_order(a, b); }) == spans_.end()) {
    return;  // already one span per pixel run, in order (a single shape)
  }
  std::sort(spans_.begin(), spans_.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  // The merge works in place: out marks the last merged span and stays below i, so a store through
  // ++out never overwrites a span still to be read.
  size_t out = 0;
  for (size_t i = 1; i < spans_.size(); ++i) {
    Span& cur = spans_[out];
    const Span& next = spans_[i];
    if (next.y == cur.y && next.x0 <= cur.x1 + 1) {
      // The next span may lie wholly inside the current one, as [2, 4] does in [0, 9], so the
      // larger end wins.
      cur.x1 = std::max(cur.x1, next.x1);
    } else {
      spans_[++out] = next;
    }
  }
  spans_.resize(out + 1);
}

// --- pixels -----------------------------------------------------------------

uint32_t DeviceValue(int bits, Color c) {
  const uint32_t r = GetR(c), g = GetG(c), b = GetB(c);
  // Packs 5, 6 and 5 bits and drops the low ones: (255, 128, 8) gives 31, 32 and 1, which is
  // 0xFC01.
  if (bits == 16) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
  return (r << 16) | (g << 8) | b;
}

Color ReadPixel(const uint8_t* row, int bits, int x) {
  switch (bits) {
    case 16: {
      const uint32_t p = row[2 * x] | (row[2 * x + 1] << 8);
      // The bits lost in packing come back as zeros, so 0xFFFF reads as (248, 252, 248) and not as
      // full white.
      return Rgb(static_cast<int>((p >> 11) << 3), static_cast<int>((p & 0x7E0) >> 3),
                 static_cast<int>((p & 0x1F) << 3));
    }
    case 24: {
      const uint8_t* p = row + 3 * x;
      return Rgb(p[2], p[1], p[0]);
    }
    default: {
      const uint8_t* p = row + 4 * x;
      return Rgb(p[2], p[1], p[0]);
    }
  }
}

void WritePixel(uint8_t* row, int bits, int x, Color c) {
  switch (bits) {
    case 16: {
      const uint32_t v = DeviceValue(16, c);
      row[2 * x] = static_cast<uint8_t>(v);
      row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    case 24: {
      uint8_t* p = row + 3 * x;
      p[0] = static_cast<uint8_t>(GetB(c));
      p[1] = static_cast<uint8_t>(GetG(c));
      p[2] = static_cast<uint8_t>(GetR(c));
      break;
    }
    default: {
      // The fourth byte keeps its value here, whereas a Copy span sets it to 0xFF.
      uint8_t* p = row + 4 * x;
      p[0] = static_cast<uint8_t>(GetB(c));
      p[1] = static_cast<uint8_t>(GetG(c));
      p[2] = static_cast<uint8_t>(GetR(c));
      break;
    }
  }
}

namespace {

// Combines pen p with destination d on all 32 bits. The complementing modes also set bits above
// the pixel's depth, so SpanOp has to mask or truncate the result.
template <PenMode M>
inline uint32_t Rop(uint32_t p, uint32_t d) {
  switch (M) {
    case PenMode::Black:
      return 0;
    case PenMode::White:
      return ~0u;
    case PenMode::Nop:
      return d;
    case PenMode::Not:
      return ~d;
    case PenMode::Copy:
      return p;
    case PenMode::NotCopy:
      return ~p;
    case PenMode::MergePenNot:
      return p | ~d;
    case PenMode::MaskPenNot:
      return p & ~d;
    case PenMode::MergeNotPen:
      return ~p | d;
    case PenMode::MaskNotPen:
      return ~p & d;
    case PenMode::Merge:
      return p | d;
    case PenMode::NotMerge:
      return ~(p | d);
    case PenMode::Mask:
      return p & d;
    case PenMode::NotMask:
      return ~(p & d);
    case PenMode::Xor:
      return p ^ d;
    case PenMode::NotXor:
      return ~(p ^ d);
  }
  return p;
}

// Writes columns x0 to x1, both included, with no check against the row's width, so the caller
// must clip first. Depth and mode are template arguments, which keeps their choice out of the
// pixel loop.
template <int Bits, PenMode M>
void SpanOp(uint8_t* row, int x0, int x1, uint32_t v) {
  if constexpr (Bits == 32) {
    auto* px = reinterpret_cast<uint32_t*>(row);
    if constexpr (M == PenMode::Copy) {
      // A plain store; the fourth byte becomes 0xFF, the toolkit's opaque value.
      std::fill(px + x0, px + x1 + 1, 0xFF000000u | v);
      return;
    }
    for (int x = x0; x <= x1; ++x) {
      const uint32_t d = px[x];
      // Without the mask, modes such as White or Not would change the fourth byte as well.
      px[x] = (d & 0xFF000000u) | (Rop<M>(v, d) & 0xFFFFFFu);
    }
  } else if constexpr (Bits == 24) {
    for (int x = x0; x <= x1; ++x) {
      uint8_t* p = row + 3 * x;
      const uint32_t d = p[0] | (p[1] << 8) | (p[2] << 16);
      const uint32_t n = Rop<M>(v, d);
      p[0] = static_cast<uint8_t>(n);
      p[1] = static_cast<uint8_t>(n >> 8);
      p[2] = static_cast<uint8_t>(n >> 16);
    }
  } else {
    for (int x = x0; x <= x1; ++x) {
      uint8_t* p = row + 2 * x;
      const uint32_t d = p[0] | (p[1] << 8);
      const uint32_t n = Rop<M>(v, d);
      p[0] = static_cast<uint8_t>(n);
      p[1] = static_cast<uint8_t>(n >> 8);
    }
  }
}

template <int Bits>
SpanFn SelectFor(PenMode mode) {
  switch (mode) {
    case PenMode::Black:
      return SpanOp<Bits, PenMode::Black>;
    case PenMode::White:
      return SpanOp<Bits, PenMode::White>;
    case PenMode::Nop:
      return SpanOp<Bits, PenMode::Nop>;
    case PenMode::Not:
      return SpanOp<Bits, PenMode::Not>;
    case PenMode::Copy:
      return SpanOp<Bits, PenMode::Copy>;
    case PenMode::NotCopy:
      return SpanOp<Bits, PenMode::NotCopy>;
    case PenMode::MergePenNot:
      return SpanOp<Bits, PenMode::MergePenNot>;
    case PenMode::MaskPenNot:
      return SpanOp<Bits, PenMode::MaskPenNot>;
    case PenMode::MergeNotPen:
      return SpanOp<Bits, PenMode::MergeNotPen>;
    case PenMode::MaskNotPen:
      return SpanOp<Bits, PenMode::MaskNotPen>;
    case PenMode::Merge:
      return SpanOp<Bits, PenMode::Merge>;
    case PenMode::NotMerge:
      return SpanOp<Bits, PenMode::NotMerge>;
    case PenMode::Mask:
      return SpanOp<Bits, PenMode::Mask>;
    case PenMode::NotMask:
      return SpanOp<Bits, PenMode::NotMask>;
    case PenMode::Xor:
      return SpanOp<Bits, PenMode::Xor>;
    case PenMode::NotXor:
      return SpanOp<Bits, PenMode::NotXor>;
  }
  return SpanOp<Bits, PenMode::Copy>;
}

// Whole pixels whose centres lie in [lo, hi], as a clamped column range.
inline bool CentreColumns(double lo, double hi, int& x0, int& x1) {
  // Converting a double outside the range of int is undefined, and LinearRange can yield 1e18; the
  // clamp keeps both casts valid.
  constexpr double kFar = 1e9;
  lo = std::clamp(lo, -kFar, kFar);
  hi = std::clamp(hi, -kFar, kFar);
  // For lo = 2.5 and hi = 5.4 this gives ceil(2.0) = 2 and floor(4.9) = 4, the columns with
  // centres 2.5 to 4.5.
  x0 = static_cast<int>(std::ceil(lo - 0.5));
  x1 = static_cast<int>(std::floor(hi - 0.5));
  return x0 <= x1;
}

// x range where lo <= c1 * x + c0 <= hi; false when empty.
inline bool LinearRange(double c1, double c0, double lo, double hi, double& xa, double& xb) {
  // With almost no slope the value is the same along the whole row, so either every x qualifies or
  // none does; the division below would blow up.
  if (std::fabs(c1) < 1e-12) {
    if (c0 < lo || c0 > hi) return false;
    xa = -1e18;
    xb = 1e18;
    return true;
  }
  xa = (lo - c0) / c1;
  xb = (hi - c0) / c1;
  // A negative slope turns the two limits round.
  if (xa > xb) std::swap(xa, xb);
  return true;
}

}  // namespace

SpanFn SelectSpanFn(int bits, PenMode mode) {
  switch (bits) {
    case 16:
      return SelectFor<16>(mode);
    case 24:
      return SelectFor<24>(mode);
    default:
      return SelectFor<32>(mode);
  }
}

// --- geometry ----------------------------------------------------------------

void AddCapsule(SpanSet& out, double ax, double ay, double bx, double by, double r, int top, int bottom) {
  // The extra row on each side is only a margin against rounding; a row the shape misses leaves lo
  // above hi and adds nothing.
  const double upper = std::min(ay, by) - r - 1;
  const double lower = std::max(ay, by) + r + 1;
  const int y_first = static_cast<int>(std::max<double>(top, std::floor(upper)));
  const int y_last = static_cast<int>(std::min<double>(bottom - 1, std::ceil(lower)));
  const double dx = bx - ax, dy = by - ay;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Coinciding end points have no direction; the shape is then a single disc and the middle part
  // is skipped.
  const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
  const double r2 = r * r;
  for (int y = y_first; y <= y_last; ++y) {
    const double yc = y + 0.5;
    // The shape is two end discs and the rectangle between them. Their union is convex, so each
    // row holds a single run, and widening lo and hi over the three parts finds it.
    double lo = 1e300, hi = -1e300;
    auto disc = [&](double cx, double cy) {
      const double d = yc - cy;
      if (d * d > r2) return;
      const double half = std::sqrt(r2 - d * d);
      lo = std::min(lo, cx - half);
      hi = std::max(hi, cx + half);
    };
    disc(ax, ay);
    disc(bx, by);
    if (len > 0) {
      double t0, t1, s0, s1;
      // For a point (x, yc), the first range limits its distance along the segment to 0..len and
      // the second its distance across to -r..r. Both are linear in x, so the rectangle's run is
      // where the two ranges overlap.
      if (LinearRange(ux, (-ax) * ux + (yc - ay) * uy, 0, len, t0, t1) &&
          LinearRange(-uy, (-ax) * -uy + (yc - ay) * ux, -r, r, s0, s1)) {
        const double a = std::max(t0, s0), b = std::min(t1, s1);
        if (a <= b) {
          lo = std::min(lo, a);
          hi = std::max(hi, b);
        }
      }
    }
    int x0, x1;
    if (lo <= hi && CentreColumns(lo, hi, x0, x1)) out.Add(y, x0, x1);
  }
}

EllipseBox EllipseBox::FromEdges(double x1, double y1, double x2, double y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  EllipseBox e;
  e.cx = (x1 + x2) / 2;
  e.cy = (y1 + y2) / 2;
  e.a = (x2 - x1) / 2;
  e.b = (y2 - y1) / 2;
  // Edges 1.5 and 4.2 give top 1 and bottom 5, so rows 1 to 4 are tried; Row still decides whether
  // a centre is covered.
  e.top = static_cast<int>(std::clamp(std::floor(y1), -1e9, 1e9));
  e.bottom = static_cast<int>(std::clamp(std::ceil(y2), -1e9, 1e9));
  return e;
}

bool EllipseBox::Row(int y, int& left, int& right) const {
  if (a <= 0 || b <= 0 || y < top || y >= bottom) return false;
  const double d = (y + 0.5 - cy) / b;
  const double t = 1 - d * d;
  if (t < 0) return false;
  // The tiny widening keeps a centre that lies exactly on the outline from being lost to rounding.
  // In a box from 0 to 4 both ways, row 0 has half = 1.32 and covers columns 1 to 2.
  const double half = a * std::sqrt(t) + 1e-9;
  return CentreColumns(cx - half, cx + half, left, right);
}

void EllipseFillAndBoundary(const EllipseBox& e, int top, int bottom, SpanSet* interior, SpanSet* boundary) {
  const int y_first = std::max(e.top, top);
  const int y_last = std::min(e.bottom, bottom) - 1;
  for (int y = y_first; y <= y_last; ++y) {
    int l, r;
    if (!e.Row(y, l, r)) continue;
    int lu, ru, ld, rd;
    // The neighbouring rows are tested against the ellipse's own limits, not against top and
    // bottom, so a row cut by clipping does not turn into boundary.
    const bool up = e.Row(y - 1, lu, ru);
    const bool down = e.Row(y + 1, ld, rd);
    int il = l + 1, ir = r - 1;
    if (up && down) {
      // An interior pixel needs covered neighbours on all four sides. In a 4 by 4 box, row 1
      // covers 0 to 3 and row 0 covers 1 to 2, so columns 1 to 2 are interior and 0 and 3
      // boundary.
      il = std::max({il, lu, ld});
      ir = std::min({ir, ru, rd});
    } else {
      il = r + 1;  // an edge row is all boundary
      ir = r;
    }
    if (il > ir) {
      if (boundary) boundary->Add(y, l, r);
      continue;
    }
    if (boundary) {
      boundary->Add(y, l, il - 1);
      boundary->Add(y, ir + 1, r);
    }
    if (interior) interior->Add(y, il, ir);
  }
}

void EllipseRing(const EllipseBox& outer, const EllipseBox& inner, int top, int bottom, SpanSet& out) {
  const int y_first = std::max(outer.top, top);
  const int y_last = std::min(outer.bottom, bottom) - 1;
  for (int y = y_first; y <= y_last; ++y) {
    int l, r, il, ir;
    if (!outer.Row(y, l, r)) continue;
    if (!inner.Row(y, il, ir)) {
      out.Add(y, l, r);
      continue;
    }
    // The min and max hold both pieces within the outer row even when the inner ellipse sticks out
    // of it; Add drops a piece that comes out empty.
    out.Add(y, l, std::min(r, il - 1));
    out.Add(y, std::max(l, ir + 1), r);
  }
}

void PolygonRow(std::span<const Point> points, FillMode mode, int y,
                std::vector<std::pair<double, int>>& scratch, SpanSet& out) {
  scratch.clear();
  const size_t n = points.size();
  if (n < 3) return;
  const double yc = y + 0.5;
  for (size_t i = 0; i < n; ++i) {
    const Point& p = points[i];
    const Point& q = points[(i + 1) % n];
    int dir;
    // The points are whole and yc is a half, so no vertex lies on the sampled line and a
    // horizontal edge never matches. An edge from y = 2 to y = 5 is crossed by rows 2, 3 and 4.
    if (p.y <= yc && yc < q.y) {
      dir = 1;
    } else if (q.y <= yc && yc < p.y) {
      dir = -1;
    } else {
      continue;
    }
    scratch.emplace_back(EdgeCrossing(p, q, yc), dir);
  }
  SpansFromCrossings(scratch, mode, y, out);
}

// The edge must not be horizontal, or the division is by zero; both callers skip such edges. The
// differences are taken in double so that distant int coordinates cannot overflow.
double EdgeCrossing(const Point& p, const Point& q, double yc) {
  return p.x + (yc - p.y) * (static_cast<double>(q.x) - p.x) / (static_cast<double>(q.y) - p.y);
}

void SpansFromCrossings(std::vector<std::pair<double, int>>& crossings, FillMode mode, int y, SpanSet& out) {
  std::vector<std::pair<double, int>>& scratch = crossings;
  std::sort(scratch.begin(), scratch.end());
  auto emit = [&](double xa, double xb) {
    // Pixels whose centres lie in [xa, xb).
    const int x0 = static_cast<int>(std::ceil(std::clamp(xa, -1e9, 1e9) - 0.5));
    // The right end is open: crossings 2.5 and 5.5 give columns 2 to 4, so two spans that meet at
    // one crossing share no column.
    const int x1 = static_cast<int>(std::ceil(std::clamp(xb, -1e9, 1e9) - 0.5)) - 1;
    out.Add(y, x0, x1);
  };
  if (mode == FillMode::Alternate) {
    for (size_t i = 0; i + 1 < scratch.size(); i += 2) emit(scratch[i].first, scratch[i + 1].first);
  } else {
    int winding = 0;
    double start = 0;
    // A span runs from where the sum leaves zero to where it returns. Crossings at 1, 3, 6 and 9
    // with directions +1, +1, -1, -1 give one span from 1 to 9; Alternate would leave out 3 to 6.
    for (const auto& [x, dir] : scratch) {
      const int before = winding;
      winding += dir;
      if (before == 0 && winding != 0) start = x;
      if (before != 0 && winding == 0) emit(start, x);
    }
  }
}

}  // namespace gfx::raster
