// Damping media, gravitation centres, point charges, electric and magnetic
// field regions.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>

#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"
#include "platform/sys/random.h"

namespace mech {

namespace {

// The outline of a selected element once more, in the highlight colour.
void HighlightPen(gfx::Canvas& c, const ExperimentSettings& s, bool width_one = true) {
  c.pen.color = HighlightColor(s);
  c.pen.style = gfx::PenStyle::Solid;
  if (width_one) c.pen.width = 1;
  c.brush.style = gfx::BrushStyle::Clear;
}

// First of the lines start + s, start + 2s, ... that can touch the scene
// (arrow heads reach a few pixels beside their line).
int64_t FirstOnScene(int64_t start, int64_t s) {
  int64_t k = 1;
  if (start + s < -20) k = (-20 - start) / s;
  return start + std::max<int64_t>(k, 1) * s;
}

struct ScreenRect {
  int X1, Y1, X2, Y2;
};
template <class R>
ScreenRect RegionRect(const ExperimentSettings& s, const R& r) {
  return {PlainScreenX(s, r.left), PlainScreenY(s, r.top), PlainScreenX(s, r.right),
          PlainScreenY(s, r.bottom)};
}

// A damping medium's n dots: each a 1- or 2-pixel square at a place drawn
// from the generator within width x height pixels of (left, top), then its
// two sides, four draws a dot (NextInt of 0 draws nothing). Drawn in batches
// with the canvas made ready once; with none of the dots' box on the picture
// the generator is only moved on as drawing them would move it (a canvas
// weighing its work counts every dot wherever it lies).
void DrawDots(gfx::Canvas& c, sys::Random& random, long n, double left, double top, int width, int height) {
  // NextInt(w) is below 32768 whatever w is.
  const double reach_x = std::min(std::abs(static_cast<double>(width)), 32768.0) + 2;
  const double reach_y = std::min(std::abs(static_cast<double>(height)), 32768.0) + 2;
  const gfx::Rect clip = c.ClipRect();
  const bool counting = c.Counting();
  if (!counting && (left + reach_x < clip.left - 1 || left > clip.right + 1 || top + reach_y < clip.top - 1 ||
      top > clip.bottom + 1)) {
    const uint64_t draws_a_dot = 2 + (width != 0) + (height != 0);
    random.Skip(static_cast<uint64_t>(n) * draws_a_dot);
    return;
  }
  constexpr int kBatch = 1024;
  std::array<gfx::Rect, kBatch> boxes;
  int held = 0;
  // A dot off the picture changes no pixel; one weighed still counts.
  const gfx::Rect keep = counting ? gfx::Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX} : clip;
  const auto add = [&](const gfx::Rect& box) __attribute__((always_inline)) {
    if (box.right <= keep.left || box.left >= keep.right || box.bottom <= keep.top || box.top >= keep.bottom)
      return;
    boxes[held++] = box;
    if (held == kBatch) c.Rectangles(boxes), held = 0;
  };
  // Places well inside the far bound with a number drawn for each: Trunc is
  // the plain conversion and NextInt the plain remainder, the same numbers
  // with fewer tests a dot (a sanitized build spends most of a redraw here).
  constexpr double kPlain = gfx::kFar / 2;
  if (std::fabs(left) < kPlain && std::fabs(top) < kPlain && width != 0 && height != 0) {
    for (long k = 0; k < n; ++k) {
      const int rx = random.Next() % width;
      const int ry = random.Next() % height;
      const int ex = random.Next() & 1;
      const int ey = random.Next() & 1;
      add({static_cast<int>(left + rx), static_cast<int>(top + ry), static_cast<int>(ex + left + rx + 1),
           static_cast<int>(ey + top + ry + 1)});
    }
  } else {
    for (long k = 0; k < n; ++k) {
      const int rx = random.NextInt(width);
      const int ry = random.NextInt(height);
      const int ex = random.NextInt(2);
      const int ey = random.NextInt(2);
      add({Trunc(left + rx), Trunc(top + ry), Trunc(ex + left + rx + 1), Trunc(ey + top + ry + 1)});
    }
  }
  c.Rectangles(std::span(boxes.data(), held));
}

}  // namespace

void SceneRenderer::Draw_Z() {
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  sys::Random& random = sys::DefaultRandom();
  ForEachVisibleElement(model_, model_.damping_media, [&](int i, const SUB_STRUCT& attributes) {
    const SUB_STRUCT* a = &attributes;
    const DampingMedium& m = model_.damping_media.rec[i];
    const ScreenRect r = RegionRect(s, m);
    SetShapePen(c, *a);
    c.Rectangle(r.X1, r.Y1, r.X2, r.Y2);
    if (a->style3 == 1) {
      double w = m.left / s.scale - m.right / s.scale, h = m.bottom / s.scale - m.top / s.scale;
      double dots = std::fabs(w * h) * 0.001 * 0.05 * Clip(a->density) * 2;
      // A region larger than any scene cannot be dotted more finely than its pixels.
      const double most = double(SceneWidth()) * SceneHeight();
      long n = dots > most ? static_cast<long>(most) : (dots > 0 ? static_cast<long>(dots) : 0);
      c.pen.style = gfx::PenStyle::Solid;
      c.pen.width = 1;
      c.pen.color = static_cast<gfx::Color>(a->color3);
      c.brush.style = gfx::BrushStyle::Solid;
      c.brush.color = static_cast<gfx::Color>(a->color3);
      const double lx = s.origin_x + m.left / s.scale, ty = s.origin_y - m.top / s.scale;
      DrawDots(c, random, n, lx, ty, Trunc(std::fabs(m.left / s.scale - m.right / s.scale)),
               Trunc(std::fabs(m.bottom / s.scale - m.top / s.scale) - 1));
    }
    if (Selected(kDampingMedium, i)) {
      HighlightPen(c, s);
      c.Rectangle(r.X1, r.Y1, r.X2, r.Y2);
      DrawCornerHandles(c, r.X1, r.Y1, r.X2, r.Y2);
    }
  });
}

void SceneRenderer::Draw_M() {
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  ForEachVisibleElement(model_, model_.gravitation_centres, [&](int i, const SUB_STRUCT& attributes) {
    const SUB_STRUCT* a = &attributes;
    const GravitationCentre& g = model_.gravitation_centres.rec[i];
    const int sx = PlainScreenX(s, g.x), sy = PlainScreenY(s, g.y), r = Clip(a->density);
    SetShapePen(c, *a);
    c.Ellipse(sx - r, sy - r, sx + r, sy + r);
    c.font = surfaces_.centre_font;
    c.font.SetHeight(Trunc(1.6 * r));
    c.font.color = static_cast<gfx::Color>(a->color3);
    c.brush.style = gfx::BrushStyle::Clear;
    if (a->style3 == 1 || a->style3 == 2) {
      const char* letter = a->style3 == 1 ? "M" : "m";
      int w = c.TextWidth(letter);
      c.TextOut(Trunc(sx - w * 0.5), Trunc(sy - 1.6 * r * 0.5), letter);
    }
    if (Selected(kGravitationCentre, i)) {
      HighlightPen(c, s);
      c.Ellipse(sx - r, sy - r, sx + r, sy + r);
    }
  });
}

void SceneRenderer::Draw_E() {
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  ForEachVisibleElement(model_, model_.point_charges, [&](int i, const SUB_STRUCT& attributes) {
    const SUB_STRUCT* a = &attributes;
    const PointCharge& q = model_.point_charges.rec[i];
    const int sx = PlainScreenX(s, q.x), sy = PlainScreenY(s, q.y), r = Clip(a->density);
    SetShapePen(c, *a);
    c.Ellipse(sx - r, sy - r, sx + r, sy + r);
    c.pen.style = gfx::PenStyle::Solid;
    c.pen.width = 1;
    c.pen.color = static_cast<gfx::Color>(a->color3);
    c.brush.style = gfx::BrushStyle::Solid;
    c.brush.color = static_cast<gfx::Color>(a->color3);
    c.Rectangle(Trunc(sx - 0.6 * r + 0.5), Trunc(sy - 0.1 * r + 0.5), Trunc(sx + 0.6 * r + 0.5),
                Trunc(sy + 0.1 * r + 0.5));
    if (q.q > 0)
      c.Rectangle(Trunc(sx - 0.1 * r + 0.5), Trunc(sy - 0.6 * r + 0.5), Trunc(sx + 0.1 * r + 0.5),
                  Trunc(sy + 0.6 * r + 0.5));
    if (Selected(kPointCharge, i)) {
      HighlightPen(c, s);
      c.Ellipse(sx - r, sy - r, sx + r, sy + r);
    }
  });
}

void SceneRenderer::Draw_EA() {
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  ForEachVisibleElement(model_, model_.electric_fields, [&](int i, const SUB_STRUCT& attributes) {
    const SUB_STRUCT* a = &attributes;
    const ElectricField& e = model_.electric_fields.rec[i];
    const ScreenRect r = RegionRect(s, e);
    if (e.e > 1e-100 || e.e < -1e-100) {
      double angle = e.e > 0 ? e.deg : (e.deg >= 0 ? e.deg - M_PI : e.deg + M_PI);
      _z_line(r.X1, r.Y1, r.X2, r.Y2, angle, a->color1, a->color2, a->color3, a->style1, a->style2, a->style3,
              Clip(a->density));
    } else if (a->style1 != 0) {
      c.brush.style = gfx::BrushStyle::Clear;
      SetLineStyle(c, a->style1);
      c.pen.color = static_cast<gfx::Color>(a->color1);
      c.Rectangle(r.X1, r.Y1, r.X2, r.Y2);
    }
    if (Selected(kElectricField, i)) {
      HighlightPen(c, s, false);
      c.Rectangle(r.X1, r.Y1, r.X2, r.Y2);
      DrawCornerHandles(c, r.X1, r.Y1, r.X2, r.Y2);
    }
  });
}

void SceneRenderer::_z_line(int X1, int Y1, int X2, int Y2, double angle, int border_color, int line_color,
                            int arrow_color, int border_style, int line_style, int arrow_style, int density) {
  gfx::Canvas& c = BackCanvas();
  if (border_style != 0) {
    c.brush.style = gfx::BrushStyle::Clear;
    SetLineStyle(c, border_style);
    c.pen.color = static_cast<gfx::Color>(border_color);
    c.Rectangle(X1, Y1, X2, Y2);
  }
  if (line_style == 0 || !std::isfinite(angle)) return;
  const double K = (density + 3) * 2.5;
  // A spacing below one pixel (a density below -2 from a file) would never
  // leave the region: no lines then.
  if (Trunc(K) < 1) return;
  const double a1 = angle + 0.1745, a2 = angle - 0.1745;
  angle = std::fmod(angle, 2 * M_PI);
  if (angle < 0) angle += 2 * M_PI;
  if (angle >= 2 * M_PI) angle = 0;

  auto segment = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t tx, int64_t ty) {
    SetOutlinePen(c, line_style, static_cast<gfx::Color>(line_color));
    Line(c, Trunc(double(x1)), Trunc(double(y1)), Trunc(double(x2)), Trunc(double(y2)));
    d_line(Trunc(double(tx)), Trunc(double(ty)), a1, a2, arrow_color, arrow_style);
  };
  const int s = Trunc(K);
  if (angle == 0 || std::fabs(angle - M_PI) < 0.001) {
    for (int64_t y = FirstOnScene(Y1, s); y < Y2 && y < SceneHeight() + 20; y += s)
      segment(X2, y, X1, y, angle == 0 ? X2 : X1, y);
    return;
  }
  if (std::fabs(angle - M_PI / 2) < 0.001 || std::fabs(angle - 3 * M_PI / 2) < 0.001) {
    const bool up = angle - M_PI / 2 < 0.001;
    for (int64_t x = FirstOnScene(X1, s); x < X2 && x < SceneWidth() + 20; x += s)
      segment(x, Y2, x, Y1, x, up ? Y1 : Y2);
    return;
  }

  const double t = std::tan(angle);
  const int64_t W0 = int64_t(X2) - X1, H0 = int64_t(Y2) - Y1;
  const double sn = std::sin(angle), cs = std::cos(angle);
  int64_t hx, hy;
  if (sn * sn > 0.5) {
    hx = Trunc(K);
    hy = Trunc(K * std::fabs(t));
  } else {
    hx = Trunc(K / std::fabs(t));
    hy = Trunc(K);
  }
  // An empty or inverted region (a negative scale) has no lines, as the
  // horizontal and vertical cases find by themselves.
  if (hx <= 0 || hy <= 0 || W0 <= 0 || H0 <= 0) return;
  int64_t cx = W0 / hx, cy = H0 / hy;
  const bool rising = sn * cs > 0;
  // A region many times the scene's size (zoomed far in) would take a line
  // per lattice step far outside the scene: its anchor corner is moved by
  // whole steps towards the scene, which keeps the lattice of the lines, and
  // its far edges are brought in to just outside the scene.
  if (cx + cy > 20000) {
    const int64_t margin = 64, right = SceneWidth() + margin, bottom = SceneHeight() + margin;
    if (Y1 < -margin) Y1 = static_cast<int>(Y1 + ((-margin - Y1) / hy) * hy);
    if (Y2 > bottom) Y2 = static_cast<int>(bottom);
    if (rising) {
      if (X1 < -margin) X1 = static_cast<int>(X1 + ((-margin - X1) / hx) * hx);
      if (X2 > right) X2 = static_cast<int>(right);
    } else {
      if (X2 > right) X2 = static_cast<int>(X2 - ((X2 - right) / hx) * hx);
      if (X1 < -margin) X1 = static_cast<int>(-margin);
    }
    if (X2 <= X1 || Y2 <= Y1) return;
    cx = (int64_t(X2) - X1) / hx;
    cy = (int64_t(Y2) - Y1) / hy;
  }
  const int64_t W = int64_t(X2) - X1, H = int64_t(Y2) - Y1;
  const bool upper_tip = sn > 0;
  // Draws a segment and puts the head on its upper or lower end.
  auto line = [&](double x1, double y1, double x2, double y2) {
    int64_t ix1 = Trunc(x1), iy1 = Trunc(y1), ix2 = Trunc(x2), iy2 = Trunc(y2);
    bool first_upper = iy1 < iy2;
    bool tip_first = upper_tip ? first_upper : !first_upper;
    segment(ix1, iy1, ix2, iy2, tip_first ? ix1 : ix2, tip_first ? iy1 : iy2);
  };
  auto yk = [&](int64_t k) { return double(Y1 + k * hy); };
  if (rising) {
    auto xk = [&](int64_t k) { return double(X1 + k * hx); };
    for (int64_t k = 1; k <= std::min(cx, cy); ++k) line(X1, yk(k), xk(k), Y1);
    if (cx > cy) {
      for (int64_t k = cy + 1; k <= cx; ++k) line(Trunc(xk(k) - H / t), Y2, xk(k), Y1);
      double R = Trunc(Y1 - t * (X2 - xk(cx + 1)));
      for (int64_t k = cx + 1; k <= cx + cy - 1; ++k, R += hy) line(Trunc(xk(k) - H / t), Y2, X2, R);
    } else {
      for (int64_t k = cx + 1; k <= cy; ++k) line(X2, Trunc(yk(k) - W * t), X1, yk(k));
      const double R = Trunc(X1 - (Y2 - yk(cy + 1)) / t);
      int64_t j = 0;
      for (int64_t k = cy + 1; k <= cx + cy - 1; ++k, ++j)
        line(X2, Trunc(yk(cy + 1) + j * hy - W * t), R + j * hx, Y2);
    }
  } else {
    auto xk = [&](int64_t k) { return double(X2 - k * hx); };
    for (int64_t k = 1; k <= std::min(cx, cy); ++k) line(X2, yk(k), xk(k), Y1);
    if (cx > cy) {
      for (int64_t k = cy + 1; k <= cx; ++k) line(Trunc(xk(k) - H / t), Y2, xk(k), Y1);
      double R = Trunc(xk(cx + 1) - H / t);
      double S = Trunc(Y2 + t * (R - X1));
      for (int64_t k = cx + 1; k <= cx + cy - 1; ++k, R -= hx, S += hy) line(R, Y2, X1, S);
    } else {
      for (int64_t k = cx + 1; k <= cy; ++k) line(X1, Trunc(yk(k) + W * t), X2, yk(k));
      double R = Trunc(yk(cy + 1) + W * t);
      double S = Trunc(X1 - (Y2 - R) / t);
      for (int64_t k = cy + 1; k <= cx + cy - 1; ++k, R += hy, S -= hx) line(X1, R, S, Y2);
    }
  }
}

void SceneRenderer::d_line(int x, int y, double a1, double a2, int color, int style) {
  if (style == 0) return;
  gfx::Canvas& c = BackCanvas();
  c.pen.color = static_cast<gfx::Color>(color);
  c.pen.width = 1;
  c.pen.style = gfx::PenStyle::Solid;
  gfx::Point b1{Trunc(x - 15 * std::cos(a1)), Trunc(y + 15 * std::sin(a1))};
  gfx::Point b2{Trunc(x - 15 * std::cos(a2)), Trunc(y + 15 * std::sin(a2))};
  if (style == 2) {
    Line(c, b1.x, b1.y, x, y);
    Line(c, b2.x, b2.y, x, y);
  } else {
    c.brush.style = gfx::BrushStyle::Solid;
    c.brush.color = static_cast<gfx::Color>(color);
    gfx::Point p[3] = {{x, y}, b1, b2};
    c.Polygon(p);
  }
}

void SceneRenderer::Draw_BA() {
  const ExperimentSettings& s = model_.settings;
  gfx::Canvas& c = BackCanvas();
  PenStyleGuard guard(c);
  ForEachVisibleElement(model_, model_.magnetic_fields, [&](int i, const SUB_STRUCT& attributes) {
    const SUB_STRUCT* a = &attributes;
    const MagneticField& m = model_.magnetic_fields.rec[i];
    const ScreenRect r = RegionRect(s, m);
    const double x1 = ExactScreenX(s, m.left), y1 = ExactScreenY(s, m.top);
    const double x2 = ExactScreenX(s, m.right), y2 = ExactScreenY(s, m.bottom);
    const bool circle = IsCircularRegion(m.shape);
    SetOutlinePen(c, a->style1, static_cast<gfx::Color>(a->color1));
    if (circle)
      c.Ellipse(r.X1, r.Y1, r.X2, r.Y2);
    else
      c.Rectangle(r.X1, r.Y1, r.X2, r.Y2);

    // Marks need grid positions a double can step through.
    const bool steppable =
        std::fabs(x1) < 1e12 && std::fabs(y1) < 1e12 && std::fabs(x2) < 1e12 && std::fabs(y2) < 1e12;
    if (a->style2 != 0 && steppable) {
      // The densest setting (0) would make the step 0 and the grid endless:
      // it is drawn as the next one, marks two pixels apart.
      const int d = std::max(Clip(a->density), 1);
      const double step = 2.0 * d;
      c.pen.color = static_cast<gfx::Color>(a->color2);
      const bool out_of_page = m.shape * m.b >= 0;
      auto mark = [&](double px, double py) {
        c.pen.style = gfx::PenStyle::Solid;
        c.pen.width = a->style2 == 2 ? 2 : 1;
        if (out_of_page) {
          if (a->style2 == 1) {
            c.Ellipse(Trunc(px - 1), Trunc(py - 1), Trunc(px + 1), Trunc(py + 1));
          } else {
            c.pen.width = 1;
            c.brush.style = gfx::BrushStyle::Solid;
            c.brush.color = static_cast<gfx::Color>(a->color2);
            c.Ellipse(Trunc(px - 2), Trunc(py - 2), Trunc(px + 2), Trunc(py + 2));
          }
        } else {
          Line(c, Trunc(px), Trunc(py), Trunc(px + 0.7 * d + 0.5), Trunc(py - 0.7 * d + 0.5));
          Line(c, Trunc(px), Trunc(py - 0.6 * d + 0.5), Trunc(px + 0.7 * d + 0.5), Trunc(py + 0.1 * d + 0.5));
        }
      };
      // Grid points far outside the scene are skipped: a region zoomed far
      // beyond the scene would otherwise take a loop per invisible mark.
      const double lo = -step - 40, hix = SceneWidth() + 40.0, hiy = SceneHeight() + 40.0;
      auto first = [&](double start) {
        return start >= lo ? start : start + std::floor((lo - start) / step) * step;
      };
      if (!circle) {
        for (double px = first(x1 + 5); px < x2 - 10 && px < hix; px += step)
          for (double py = first(y1 + 10); py < y2 - 10 && py < hiy; py += step) mark(px, py);
      } else {
        const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        const double reach = (m.right - m.left) * 0.5 / s.scale - 5;
        for (double px = first(x1); px < x2 && px < hix; px += step)
          for (double py = first(y1); py < y2 && py < hiy; py += step)
            if (std::hypot(px - cx, py - cy) < reach) mark(px, py);
      }
      c.brush.style = gfx::BrushStyle::Clear;
    }
    if (Selected(kMagneticField, i)) {
      HighlightPen(c, s);
      if (circle)
        c.Ellipse(r.X1, r.Y1, r.X2, r.Y2);
      else
        c.Rectangle(r.X1, r.Y1, r.X2, r.Y2);
      DrawCornerHandles(c, r.X1, r.Y1, r.X2, r.Y2);
    }
  });
}

}  // namespace mech
