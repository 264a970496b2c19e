// The plots of function objects: frame, reset of the curves and one tick's
// segments, each drawn into the object's own bitmap.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mechanics/render/scene_transform.h"
#include "mechanics/render/scene_view.h"
#include "platform/text/number.h"

namespace mech {

namespace {

// Pixels between neighbouring grid lines. The curves use the same number: a value equal to x_scale
// or y_scale lies exactly 30 pixels from the origin, so changing it moves the grid, numbers and
// curves together.
constexpr int kGrid = 30;

// Two spellings mark an axis with no variable. A curve counts as empty only when both its axes are
// unset; with one variable chosen it is still plotted.
bool NoVariable(const std::string& name) { return name == "数值0" || name == "NULL"; }
bool EmptyCurve(const FUN_GRAPH& f, int s) { return NoVariable(f.x_vars[s]) && NoVariable(f.y_vars[s]); }

// k = 1, 2, ... with origin + sign·30k inside [0, limit]; far-away origins
// skip straight to the first line inside.
template <class F>
void GridSteps(double origin, double sign, double limit, F&& f) {
  if (!std::isfinite(origin)) return;
  double k = 1;
  // The first k that reaches the near edge. Going right from origin -100, ceil(100 / 30) = 4 gives
  // v = 20; going left from 700 with limit 600, 4 gives 580. With the origin inside, k stays 1, so
  // the axis itself is never passed to f.
  double first = sign > 0 ? std::ceil(-origin / kGrid) : std::ceil((origin - limit) / kGrid);
  if (first > k) k = first;
  // At most one line per grid step inside: beyond 2^53 adding 1 to k would
  // no longer move it.
  for (int n = 0; n <= limit / kGrid + 1; ++n, k += 1) {
    double v = origin + sign * kGrid * k;
    if (sign > 0 ? v > limit : v < 0) break;
    if (v >= 0 && v <= limit) f(k, v);
  }
}

}  // namespace

// Line k stands for k times the axis scale: with x_scale 0.5, the third line right of the origin
// reads 1.5. origin_py counts up from the bottom edge, hence H - origin_py for the row.
std::vector<gfx::PlotLabel> FunGraphLabels(const FUN_GRAPH& f, int W, int H, gfx::Canvas& c) {
  const double ox = f.origin_px, x_axis_row = H - f.origin_py;
  gfx::AxisNumbers numbers({0, 0, W, H}, Trunc(x_axis_row), Trunc(ox), kGrid);
  // Where the numbers stand by their grid lines: an x axis's under the axis,
  // 2 pixels left of its line, a y axis's 3 right of the axis, 8 above its
  // line; "0" right under the origin.
  numbers.AtOrigin("0", 0, 2);
  GridSteps(ox, +1, W, [&](double k, double x) {
    if (x > 0 && x < W) numbers.AlongX(k, Trunc(x), Trunc(x - 2), text::FloatToStr(k * f.x_scale), 0);
  });
  GridSteps(ox, -1, W, [&](double k, double x) {
    numbers.AlongX(k, Trunc(x), Trunc(x - 2), text::FloatToStr(-k * f.x_scale), 0);
  });
  // Rows grow downwards, so sign -1 walks up the bitmap and gets the positive numbers.
  GridSteps(x_axis_row, -1, H, [&](double k, double y) {
    if (y > 0 && y < H) numbers.AlongY(k, Trunc(y), Trunc(y - 8), text::FloatToStr(k * f.y_scale), 3);
  });
  GridSteps(x_axis_row, +1, H, [&](double k, double y) {
    if (y > 0 && y < H) numbers.AlongY(k, Trunc(y), Trunc(y - 8), text::FloatToStr(-k * f.y_scale), 3);
  });
  return numbers.LayOut(c);
}

void SceneRenderer::DrawFunGraphFrame(gfx::Bitmap& bitmap, int i) {
  const FUN_GRAPH& f = model_.fun_graphs[i];
  gfx::Canvas& c = bitmap.Canvas();
  const int W = bitmap.Width(), H = bitmap.Height();
  const double ox = f.origin_px, oy = f.origin_py;
  const auto back = static_cast<gfx::Color>(f.back_color), axis = static_cast<gfx::Color>(f.axis_color);
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.color = back;
  c.brush.color = back;
  c.brush.style = gfx::BrushStyle::Solid;
  // Filling the whole bitmap also wipes the curves drawn so far, since they live only in these
  // pixels.
  c.Rectangle(0, 0, W, H);

  const int grid_width = model_.settings.line_width;
  c.pen.width = grid_width;
  // Three quarters background, one quarter axis colour. Dividing before multiplying keeps a
  // channel at 3 * 63 + 63 = 252 at most, so none spills into the next. The background's top byte
  // is carried over.
  c.pen.color = gfx::Rgb(3 * (gfx::GetR(back) / 4) + gfx::GetR(axis) / 4,
                         3 * (gfx::GetG(back) / 4) + gfx::GetG(axis) / 4,
                         3 * (gfx::GetB(back) / 4) + gfx::GetB(axis) / 4) |
                (back & 0xFF000000u);
  const double x_axis_row = H - oy;
  GridSteps(x_axis_row, -1, H, [&](double, double y) { Line(c, 0, Trunc(y), W, Trunc(y)); });
  GridSteps(x_axis_row, +1, H, [&](double, double y) { Line(c, 0, Trunc(y), W, Trunc(y)); });
  GridSteps(ox, -1, W, [&](double, double x) { Line(c, Trunc(x), 0, Trunc(x), H); });
  GridSteps(ox, +1, W, [&](double, double x) { Line(c, Trunc(x), 0, Trunc(x), H); });

  c.pen.color = axis;
  c.pen.width = 2;
  if (oy >= 0 && oy <= H) Line(c, 0, Trunc(x_axis_row), W, Trunc(x_axis_row));
  if (ox >= 0 && ox <= W) Line(c, Trunc(ox), 0, Trunc(ox), H);
  c.pen.width = grid_width;

  // Set before FunGraphLabels is called, because that hands this canvas to the label layout.
  c.font = surfaces_.fun_graph_font;
  c.font.color = axis;
  c.brush.style = gfx::BrushStyle::Clear;
  for (const gfx::PlotLabel& label : FunGraphLabels(f, W, H, c)) c.TextOut(label.box.left, label.box.top, label.text);
  c.pen.width = 1;
}

void SceneRenderer::DrawFunGraphFrames() {
  for (int i = 0; i < kMaxFunGraphsCreated && model_.fun_graphs[i].used != 0; ++i)
    DrawFunGraphFrame(surfaces_.fun_bitmap[i], i);
}

// Starts each curve at its variables' present values; otherwise the next segment would run from
// the last point of the wiped plot.
void SceneRenderer::ResetFunGraphs() {
  DrawFunGraphFrames();
  for (int i = 0; i < kMaxFunGraphsCreated && model_.fun_graphs[i].used != 0; ++i) {
    FUN_GRAPH& f = model_.fun_graphs[i];
    for (int s = 0; s < kFunGraphCurves; ++s) {
      if (EmptyCurve(f, s)) continue;
      f.prev_x[s] = VariableValue(f.x_vars[s]);
      f.prev_y[s] = VariableValue(f.y_vars[s]);
    }
  }
}

// Adds one segment per curve, from the previous point to the present one. ResetFunGraphs has to
// supply the first previous point.
void SceneRenderer::DrawFunGraphSegments() {
  for (int i = 0; i < kMaxFunGraphsCreated && model_.fun_graphs[i].used != 0; ++i) {
    FUN_GRAPH& f = model_.fun_graphs[i];
    gfx::Bitmap& b = surfaces_.fun_bitmap[i];
    gfx::Canvas& c = b.Canvas();
    const double H = b.Height(), ox = f.origin_px, oy = f.origin_py;
    c.pen.width = 2;
    for (int s = 0; s < kFunGraphCurves; ++s) {
      if (EmptyCurve(f, s)) continue;
      f.cur_x[s] = VariableValue(f.x_vars[s]);
      f.cur_y[s] = VariableValue(f.y_vars[s]);
      c.pen.color = static_cast<gfx::Color>(f.series_colors[s]);
      // With x_scale 0.5 a value of 2 lands 2 / 0.5 * 30 = 120 pixels right of the origin. The
      // added 0.5 makes Trunc round positive coordinates to the nearest pixel.
      const double x1 = f.prev_x[s] / f.x_scale * kGrid + ox + 0.5,
                   y1 = H - oy - f.prev_y[s] / f.y_scale * kGrid + 0.5;
      const double x2 = f.cur_x[s] / f.x_scale * kGrid + ox + 0.5,
                   y2 = H - oy - f.cur_y[s] / f.y_scale * kGrid + 0.5;
      // A scale of 0 puts the points at infinity: such a segment is left out.
      if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))
        Line(c, Trunc(x1), Trunc(y1), Trunc(x2), Trunc(y2));
      // Moved on even when the segment was left out, so drawing resumes from the latest point.
      f.prev_x[s] = f.cur_x[s];
      f.prev_y[s] = f.cur_y[s];
    }
    c.pen.width = 1;
  }
}

}  // namespace mech
