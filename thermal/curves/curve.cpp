#include "thermal/curves/curve.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/text/number.h"
#include "thermal/gases/selection_frame.h"

namespace thermal {

namespace {

using text::TruncToInt;

// Values far outside the ranges plot far outside the picture; what is drawn
// there is clipped away, so coordinates are cut to a margin around the
// picture before they become pixels (keeping each segment's direction).
constexpr double kClipLow = -20, kClipHigh = kCurveSize + 20;

bool Inside(double v) { return v >= kClipLow && v <= kClipHigh; }

// The part of the segment a-b inside the clip box (Liang-Barsky); false when
// none of it is.
bool ClipSegment(double& ax, double& ay, double& bx, double& by) {
  double t0 = 0, t1 = 1;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - kClipLow, kClipHigh - ax, ay - kClipLow, kClipHigh - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double x0 = ax + t0 * dx, y0 = ay + t0 * dy;
  bx = ax + t1 * dx;
  by = ay + t1 * dy;
  ax = x0;
  ay = y0;
  return true;
}

void Marker(gfx::Canvas& c, double x, double y) {
  if (!Inside(x) || !Inside(y)) return;
  c.Ellipse(TruncToInt(x), TruncToInt(y), TruncToInt(x + 7), TruncToInt(y + 7));
}

}  // namespace

gfx::Color invert_color(gfx::Color colour) {
  return (colour & 0xFF000000u) | (~colour & 0x00FFFFFFu);
}

Curve::Curve() : bitmap(kCurveSize, kCurveSize) {
  bitmap.SetPixelFormat(24);
  bitmap.Fill(gfx::clWhite);
  bitmap.transparent = true;
  bitmap.transparent_color = gfx::clWhite;
}

std::unique_ptr<Curve> Curve::Clone(const Curve& source) {
  auto c = std::make_unique<Curve>();
  c->back_colour = source.back_colour;
  c->axis_colour = source.axis_colour;
  c->pair_colour = source.pair_colour;
  c->pair_count = source.pair_count;
  c->x_min = source.x_min;
  c->y_min = source.y_min;
  c->x_scale = source.x_scale;
  c->y_scale = source.y_scale;
  c->grid = source.grid;
  c->transparent = source.transparent;
  c->x_vars = source.x_vars;
  c->y_vars = source.y_vars;
  c->SampleValues();
  return c;
}

void Curve::GetRanges(double& xmin, double& ymin, double& xscale, double& yscale) const {
  xmin = x_min;
  ymin = y_min;
  xscale = x_scale;
  yscale = y_scale;
}

void Curve::SetAutoRange(bool on) {
  auto_range = on;
  if (on) {
    DrawGrid();
    DrawAxisLabels();
  }
}

bool Curve::SetRanges(double x_start, double x_end, double y_start, double y_end) {
  if (!(x_start < x_end) || !(y_start < y_end)) return false;
  x_min = x_start;
  y_min = y_start;
  x_scale = (x_end - x_start) / kCurveRange;
  y_scale = (y_end - y_start) / kCurveRange;
  DrawGrid();
  DrawAxisLabels();
  bitmap.transparent_color = back_colour;
  bitmap.transparent = transparent;
  return true;
}

void Curve::MoveBy(int dx, int dy) {
  left += dx;
  top += dy;
}

bool Curve::AddXVariable(Variable* v) {
  if (x_vars.size() >= kCurveMaxPairs) return false;
  x_vars.push_back(v);
  return true;
}

bool Curve::AddYVariable(Variable* v) {
  if (y_vars.size() >= kCurveMaxPairs) return false;
  y_vars.push_back(v);
  return true;
}

void Curve::ClearVariables() {
  x_vars.clear();
  y_vars.clear();
  pair_count = 0;
}

void Curve::RemoveVariable(const Variable* v) {
  size_t i = 0;
  while (i < x_vars.size() && i < y_vars.size()) {
    if (x_vars[i] != v && y_vars[i] != v) {
      ++i;
      continue;
    }
    x_vars.erase(x_vars.begin() + static_cast<std::ptrdiff_t>(i));
    y_vars.erase(y_vars.begin() + static_cast<std::ptrdiff_t>(i));
    std::copy(pair_colour.begin() + static_cast<std::ptrdiff_t>(i) + 1, pair_colour.end(),
              pair_colour.begin() + static_cast<std::ptrdiff_t>(i));
    --pair_count;
  }
}

void Curve::SampleValues() {
  size_t i = 0;
  for (; i < x_vars.size() && i < y_vars.size() && i < kCurveColourSlots; ++i) {
    start_x[i] = x_vars[i]->GetValue();
    start_y[i] = y_vars[i]->GetValue();
  }
  pair_count = static_cast<int32_t>(i);
  for (size_t k = 0; k < i; ++k) {
    last_x[k] = start_x[k];
    last_y[k] = start_y[k];
  }
}

void Curve::Sample() {
  gfx::Canvas& c = bitmap.Canvas();
  c.pen.width = 2;
  // A curve whose ranges were never set has no pixel for a value.
  const bool plottable = x_scale > 0 && y_scale > 0 && std::isfinite(x_scale) && std::isfinite(y_scale);
  for (size_t i = 0; i < x_vars.size() && i < y_vars.size() && i < kCurveColourSlots; ++i) {
    const double x = x_vars[i]->GetValue(), y = y_vars[i]->GetValue();
    if (plottable) {
      double nx = PlotX(x), ny = PlotY(y), ox = PlotX(last_x[i]), oy = PlotY(last_y[i]);
      c.pen.color = back_colour;
      c.brush = {back_colour, gfx::BrushStyle::Solid};
      Marker(c, ox, oy);
      const gfx::Color inverse = invert_color(pair_colour[i]);
      c.pen.color = inverse;
      c.brush.color = inverse;
      Marker(c, nx, ny);
      c.pen.color = pair_colour[i];
      if (ClipSegment(ox, oy, nx, ny)) {
        c.MoveTo(TruncToInt(ox), TruncToInt(oy));
        c.LineTo(TruncToInt(nx), TruncToInt(ny));
      }
    }
    last_x[i] = x;
    last_y[i] = y;
  }
}

void Curve::ResetPlot() {
  DrawGrid();
  DrawAxisLabels();
  for (size_t i = 0; i < x_vars.size() && i < y_vars.size() && i < kCurveColourSlots; ++i) {
    end_x[i] = x_vars[i]->GetValue();
    end_y[i] = y_vars[i]->GetValue();
  }
  if (auto_range) FitAxes();
}

void Curve::FitAxes() {
  double low_x = start_x[0], high_x = start_x[0], low_y = start_y[0], high_y = start_y[0];
  const int n = std::clamp(pair_count, 0, kCurveColourSlots);
  auto widen = [&](const auto& xs, const auto& ys) {
    for (int i = 0; i < n; ++i) {
      low_x = std::min(low_x, xs[i]);
      high_x = std::max(high_x, xs[i]);
      low_y = std::min(low_y, ys[i]);
      high_y = std::max(high_y, ys[i]);
    }
  };
  widen(start_x, start_y);
  widen(end_x, end_y);
  x_min = low_x;
  y_min = low_y;
  x_scale = (high_x - low_x) / kCurveRange;
  y_scale = (high_y - low_y) / kCurveRange;
  if (!(x_scale >= 1e-9)) x_scale = 1.0;
  if (!(y_scale >= 1e-9)) y_scale = 1.0;
  DrawGrid();
  DrawAxisLabels();
}

void Curve::DrawGrid() {
  gfx::Canvas& c = bitmap.Canvas();
  c.pen = {back_colour, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {back_colour, gfx::BrushStyle::Solid};
  c.Rectangle(0, 0, kCurveSize, kCurveSize);
  if (grid) {
    c.pen.color = 0xCACACA;
    int n = 0;
    for (int y = 335; y >= 15; y -= 5) {
      c.pen.width = ++n % 5 == 0 ? 2 : 1;
      c.MoveTo(335, y);
      c.LineTo(11, y);
    }
    n = 0;
    for (int x = 15; x <= 335; x += 5) {
      c.pen.width = ++n % 5 == 0 ? 2 : 1;
      c.MoveTo(x, 15);
      c.LineTo(x, 338);
    }
  }
  c.pen = {axis_colour, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  auto line = [&c](int ax, int ay, int bx, int by) {
    c.MoveTo(ax, ay);
    c.LineTo(bx, by);
  };
  line(10, 340, 10, 5);
  line(6, 19, 10, 5);
  line(14, 19, 10, 5);
  line(345, 340, 10, 340);
  line(334, 336, 345, 340);
  line(334, 344, 345, 340);
}

namespace {

// "%.2e" without the exponent's plus sign and leading zeros ("2.21e5",
// "7.35e-4"): seven numbers share the level axis 50 pixels apart, and with
// two exponent digits and a sign each they ran into one another.
std::string AxisNumber(double v) {
  const std::string t = text::CFormat("%.2e", v);
  const size_t e = t.find('e');
  if (e == std::string::npos || e + 1 >= t.size()) return t;
  const bool negative = t[e + 1] == '-';
  const size_t first = t.find_first_not_of("+-0", e + 1);
  return t.substr(0, e + 1) + (negative ? "-" : "") + (first == std::string::npos ? "0" : t.substr(first));
}

}  // namespace

std::vector<Curve::AxisLabel> Curve::AxisLabels() const {
  std::vector<AxisLabel> labels;
  for (int y = 290; y >= 40; y -= 50) {
    labels.push_back({12, y, 10, y, 12, y, AxisNumber((kCurveRange - y) * y_scale + y_min)});
  }
  for (int x = 10; x <= 310; x += 50) {
    labels.push_back({x, 339, x, 340, x, 338, AxisNumber((x - 10) * x_scale + x_min)});
  }
  return labels;
}

void Curve::DrawAxisLabels() {
  gfx::Canvas& c = bitmap.Canvas();
  c.font.SetSize(8);
  c.font.color = axis_colour;
  c.pen = {axis_colour, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush.style = gfx::BrushStyle::Clear;
  for (const AxisLabel& l : AxisLabels()) {
    c.MoveTo(l.tick_x1, l.tick_y1);
    c.LineTo(l.tick_x2, l.tick_y2);
    // A number near the right or bottom edge is pulled in whole rather than
    // cut off by the edge of the picture.
    const gfx::Canvas::Size extent = c.TextExtent(l.text);
    c.TextOut(std::max(0, std::min(l.x, kCurveSize - extent.cx)), std::max(0, std::min(l.y, kCurveSize - extent.cy)),
              l.text);
  }
  c.brush.style = gfx::BrushStyle::Solid;
}

namespace {

// An axis is named in at most this many characters, some hundreds of
// pixels past the curve's 350: a document's names may be of any length, and
// the names are laid out and drawn again at every tick.
constexpr size_t kAxisNameCharacters = 64;

// The first `count` characters of the text, with "…" after them when there
// were more.
std::string FirstCharacters(std::string_view utf8, size_t count) {
  size_t characters = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters++ == count) return std::string(utf8.substr(0, i)) + "…";
  }
  return std::string(utf8);
}

// What an axis plots: the names of its variables, each once, in pair order.
std::string AxisName(const std::vector<Variable*>& axis, size_t pairs) {
  std::vector<std::string> names;
  for (size_t i = 0; i < pairs && i < axis.size(); ++i) {
    if (!axis[i]) continue;
    std::string name = FirstCharacters(axis[i]->GetName(), kAxisNameCharacters);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return FirstCharacters(joined, kAxisNameCharacters);
}

}  // namespace

std::pair<std::string, std::string> Curve::AxisNames() const {
  const size_t pairs = std::min(x_vars.size(), y_vars.size());
  return {AxisName(x_vars, pairs), AxisName(y_vars, pairs)};
}

void Curve::Draw(gfx::Canvas& canvas) const {
  canvas.Draw(left, top, bitmap);
  // The names go on at every drawing, not into the picture: the pairs may
  // change after the axes were drawn, and the trace never covers them.
  const auto [x_name, y_name] = AxisNames();
  const gfx::Font font = canvas.font;
  const gfx::Brush brush = canvas.brush;
  canvas.font = gfx::Font();
  canvas.font.SetSize(12);
  canvas.font.style = gfx::kFontBold;
  canvas.font.color = axis_colour;
  canvas.brush.style = gfx::BrushStyle::Clear;
  // Beside the tip of the upright axis, and above the tip of the level one.
  canvas.TextOut(left + 18, top + 2, y_name);
  const gfx::Canvas::Size extent = canvas.TextExtent(x_name);
  canvas.TextOut(left + kCurveSize - 5 - extent.cx, top + kCurveRange - 6 - extent.cy, x_name);
  canvas.font = font;
  canvas.brush = brush;
  if (selected) DrawSelectionFrame(canvas, left, top, kCurveSize, kCurveSize);
}

bool Curve::HitTest(int x, int y) {
  selected = x >= left && x < static_cast<int64_t>(left) + kCurveSize && y >= top &&
             y < static_cast<int64_t>(top) + kCurveSize;
  return selected;
}

}  // namespace thermal
