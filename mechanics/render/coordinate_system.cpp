// The coordinate system (grids, axes, labels, origin crosshair) and the
// gravity sign.
#include <cmath>
#include <cstdlib>

#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"

namespace mech {

// Vertical and horizontal lines every `cell` / zoom pixels from the origin,
// out to the main window's edges; line k lies at cell · k / zoom, so every
// tenth fine line falls on the pixel of a grid line. A step below one pixel
// covers every pixel of the scene, so the area is filled instead of drawn
// line by line.
void SceneRenderer::GridLines(double cell) {
  gfx::Canvas& c = BackCanvas();
  const ExperimentSettings& s = model_.settings;
  const double step = cell / s.zoom;
  auto at = [&](double origin, double k) { return origin + cell * k / s.zoom; };
  if (!(step > 0) || !std::isfinite(step)) return;
  int W = SceneWidth(), H = SceneHeight();
  if (step < 1.0) {
    gfx::Brush saved = c.brush;
    c.brush.color = c.pen.color;
    c.brush.style = gfx::BrushStyle::Solid;
    c.FillRect({0, 0, W, H});
    c.brush = saved;
    return;
  }
  // Lines k·step from the origin, k <= 0 towards 0 and k >= 1 towards the
  // window's edge; lines that would fall far outside the scene are skipped
  // (an origin far off the scene would otherwise cost a loop per pixel).
  auto run = [&](double origin, double limit, int length, bool vertical) {
    const double margin = 4;
    double k_first = std::min(0.0, std::floor((limit - origin) / step) + margin);
    for (double k = k_first; at(origin, k) >= 0; k -= 1) {
      int v = Trunc(at(origin, k));
      vertical ? Line(c, v, 0, v, length) : Line(c, 0, v, length, v);
    }
    k_first = std::max(1.0, std::ceil(-origin / step) - margin);
    for (double k = k_first; at(origin, k) <= limit; k += 1) {
      int v = Trunc(at(origin, k));
      vertical ? Line(c, v, 0, v, length) : Line(c, 0, v, length, v);
    }
  };
  run(s.origin_x, WindowWidth(), H, true);
  run(s.origin_y, WindowHeight(), W, false);
}

std::vector<gfx::PlotLabel> SceneAxisLabels(const ExperimentSettings& s, const gfx::Rect& scene, int window_width,
                                       int window_height, gfx::Canvas& c) {
  const double step = 100.0 / s.zoom;
  auto at = [&](double origin, double k) { return origin + 100 * k / s.zoom; };
  // Grid lines closer than a pixel apart fill the scene; they carry no
  // numbers.
  if (!(step >= 1.0) || !std::isfinite(step)) return {};
  // The format takes the magnitude itself, the most negative stored count too.
  const int p = s.digits;
  // x numbers 10 pixels left of their grid line and 3 under the axis, y
  // numbers 3 right of the axis and 8 above their line; the x axis's
  // include the origin's "0".
  gfx::AxisNumbers numbers(scene, s.origin_y, s.origin_x, step);
  auto label_x = [&](double k) {
    const double gx = at(s.origin_x, k);
    numbers.AlongX(k, Trunc(gx), Trunc(gx - 10), text::FormatGeneral(k * s.scale * 100 / s.zoom, p), 3);
  };
  auto label_y = [&](double k) {
    const double gy = at(s.origin_y, k);
    numbers.AlongY(k, Trunc(gy), Trunc(gy - 8), text::FormatGeneral(-k * s.scale * 100 / s.zoom, p), 3);
  };
  // Only the lines that can be drawn are visited: the numbers of the others
  // are left out, and an origin far off the scene costs nothing.
  auto run = [&](double origin, double limit, double k_high, auto&& label) {
    for (double k = std::min(k_high, std::floor((limit - origin) / step) + 1); at(origin, k) >= 0; k -= 1)
      label(k);
    for (double k = std::max(1.0, std::ceil(-origin / step) - 1); at(origin, k) <= limit; k += 1) label(k);
  };
  run(s.origin_x, window_width, 0.0, label_x);
  run(s.origin_y, window_height, -1.0, label_y);
  return numbers.LayOut(c);
}

void SceneRenderer::AxisLabels() {
  gfx::Canvas& c = BackCanvas();
  for (const gfx::PlotLabel& label :
       SceneAxisLabels(model_.settings, {0, 0, SceneWidth(), SceneHeight()}, WindowWidth(), WindowHeight(), c))
    c.TextOut(label.box.left, label.box.top, label.text);
}

void SceneRenderer::Draw_Cross(int mode) {
  gfx::Canvas& c = BackCanvas();
  const ExperimentSettings& s = model_.settings;
  c.brush.style = gfx::BrushStyle::Clear;
  c.pen.width = s.line_width;
  if (mode == 1) {
    c.pen.mode = gfx::PenMode::Xor;
    c.pen.color = gfx::Rgb(180, 180, 180);
    Line(c, 0, s.origin_y, SceneWidth(), s.origin_y);
    Line(c, s.origin_x, 0, s.origin_x, SceneHeight());
    c.pen.mode = gfx::PenMode::Copy;
    return;
  }
  gfx::Color axis = static_cast<gfx::Color>(s.axis_color);
  int r = gfx::GetR(axis), g = gfx::GetG(axis), b = gfx::GetB(axis);
  c.pen.mode = gfx::PenMode::Copy;
  if (s.show_fine_grid == 1) {
    c.pen.color = gfx::Rgb(r / 3, g / 3, b / 3);
    GridLines(10.0);
  }
  if (s.show_grid == 1) {
    c.pen.color = gfx::Rgb(2 * r / 3, 2 * g / 3, 2 * b / 3);
    GridLines(100.0);
  }
  if (s.show_axes == 1) {
    c.pen.color = axis;
    c.pen.width = 2;
    Line(c, s.origin_x, 0, s.origin_x, SceneHeight());
    Line(c, 0, s.origin_y, SceneWidth(), s.origin_y);
    c.pen.width = s.line_width;
    c.font = surfaces_.axis_font;
    c.font.color = axis;
    AxisLabels();
  }
}

void SceneRenderer::Draw_G() {
  if (model_.settings.use_gravity != 1) return;
  gfx::Canvas& c = BackCanvas();
  c.pen.color = gfx::Rgb(200, 200, 200);
  Line(c, 40, 40, 40, 80);
  Line(c, 40, 80, 36, 70);
  Line(c, 40, 80, 44, 70);
  c.brush.style = gfx::BrushStyle::Clear;
  c.font = surfaces_.gravity_font;
  c.TextOut(20, 50, "G");
}

}  // namespace mech
