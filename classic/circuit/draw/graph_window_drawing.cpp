// Graph windows: painting a window's bitmap (grid, axes, labels and its
// three buttons), restarting and sampling its curves, its buttons, and
// showing the windows on the scene.
#include <cmath>
#include <string>

#include "classic/circuit/draw/painter.h"
#include "platform/text/number.h"
#include "classic/circuit/model/graph_windows.h"
#include "classic/circuit/model/variables.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/gfx/region.h"

namespace volt {

namespace {

// Stands in a curve's x_name or y_name for an axis without a variable. Such an axis reads as 0,
// and a curve with it on both axes is skipped.
constexpr const char* kNoVariable = "无变量";
// However small a step, a sweep draws no more lines than this.
constexpr int kMaxSweepLines = 5000;

int T(double v) { return text::TruncToInt(v); }

// Positions origin + dir k step (k = 1, 2, ...) for as long as they stay
// on the bitmap's side of 0 (dir < 0) or of `extent` (dir > 0). Positions
// that lie beyond the far side are skipped rather than walked through.
template <class F>
void Sweep(double origin, double step, int dir, double extent, F&& f) {
  // k starts at the first multiple that reaches the bitmap. With origin 500, extent 320, step 50
  // and dir -1, ceil(180 / 50) gives k = 4 and p = 300. The step must be positive, since it
  // divides here and moves p below. k is never 0, so the origin itself is not visited.
  double k = 1;
  if (dir < 0 && origin > extent) k = std::max(1.0, std::ceil((origin - extent) / step));
  if (dir > 0 && origin < 0) k = std::max(1.0, std::ceil(-origin / step));
  for (int n = 0; n < kMaxSweepLines; ++n, ++k) {
    const double p = origin + dir * k * step;
    if (dir < 0 ? p < 0 : p > extent) return;
    f(p, k);
  }
}

void Line(gfx::Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

enum class Style { kNone, kGrid, kRuler };

// Any other text gives kNone, for which Layer draws nothing.
Style StyleOf(const std::string& s) {
  if (s == "网格") return Style::kGrid;
  if (s == "标尺") return Style::kRuler;
  return Style::kNone;
}

// One layer of grid lines or ruler ticks.
void Layer(gfx::Canvas& c, Style style, int ox, int oy, double dx, double dy, int width, int height, int tick) {
  if (style == Style::kNone) return;
  const bool grid = style == Style::kGrid;
  for (int dir : {-1, 1}) {
    Sweep(oy, dy, dir, height, [&](double p, double) {
      const int y = T(p);
      if (grid && p >= 0 && p <= height) Line(c, 0, y, width, y);
      // Ruler ticks stay out of the top 15 pixels, and below out of the right 15, where the
      // arrowheads of the axes lie. They point left from the vertical axis and up from the
      // horizontal one.
      if (!grid && p >= 15 && p <= height) Line(c, ox, y, ox - tick, y);
    });
    Sweep(ox, dx, dir, width, [&](double p, double) {
      const int x = T(p);
      if (grid && p >= 0 && p <= width) Line(c, x, 0, x, height);
      if (!grid && p >= 0 && p <= width - 15) Line(c, x, oy, x, oy - tick);
    });
  }
}

}  // namespace

// Repaints the whole bitmap from the window's record, layer by layer, so later layers cover
// earlier ones. Curves are not stored as points: whatever sample_graph_windows has drawn is wiped
// here.
void VoltPainter::draw_graph_window(int w) {
  if (w < 0 || w >= kGraphWindows) return;
  gfx::Bitmap* b = BitmapOf(S().graph_bitmaps[size_t(w)].get());
  if (!b) return;
  GRAPH_WINDOW_REC& g = S().graph_window_table[size_t(w)];
  // Has to come before the origin is computed and before the sweeps divide by the steps.
  KeepGraphScaleUsable(g);
  gfx::Canvas& c = b->Canvas();
  const int width = b->Width(), height = b->Height();
  const gfx::Color back = gfx::Color(uint32_t(g.back_colour)), axis = gfx::Color(uint32_t(g.axis_colour));
  c.pen = {back, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {back, gfx::BrushStyle::Solid};
  c.Rectangle(0, 0, width, height);
  // Half the line width, but at least 1, serves the minor layer and a major grid. Only major ruler
  // ticks get the full width.
  c.pen.width = std::max(g.line_width / 2, 1);
  const GraphPoint o = GraphOrigin(g, width, height);
  if (g.show_minor) {
    const Style style = StyleOf(g.minor_style);
    c.pen.color = gfx::Color(uint32_t(style == Style::kGrid ? GraphGridColour(g.back_colour, g.axis_colour, 3, 7, 3, 1)
                                                            : GraphGridColour(g.back_colour, g.axis_colour, 2, 3, 2, 1)));
    // Ten minor steps make one major step. The major layer comes afterwards and covers the lines
    // that coincide.
    Layer(c, style, o.x, o.y, 0.1 * g.x_step, 0.1 * g.y_step, width, height, 4);
  }
  if (g.show_major) {
    const Style style = StyleOf(g.major_style);
    c.pen.color = gfx::Color(uint32_t(style == Style::kGrid ? GraphGridColour(g.back_colour, g.axis_colour, 2, 3, 2, 1)
                                                            : GraphGridColour(g.back_colour, g.axis_colour, 2, 2, 2, 2)));
    if (style == Style::kRuler) c.pen.width = g.line_width;
    Layer(c, style, o.x, o.y, g.x_step, g.y_step, width, height, 5);
  }
  if (g.show_axes) {
    c.pen = {axis, g.line_width, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    c.brush = {axis, gfx::BrushStyle::Solid};
    // An axis outside the bitmap is left out with its arrowhead, while the grid and labels are
    // still placed from the same origin.
    if (o.y >= 0 && o.y <= height) {
      Line(c, 0, o.y, width, o.y);
      const gfx::Point head[] = {{width - 15, o.y - 5}, {width, o.y - 1}, {width, o.y}, {width - 15, o.y + 4},
                                 {width - 13, o.y}};
      c.FillRegion(gfx::Region::FromPolygon(head, gfx::FillMode::Alternate));
    }
    if (o.x >= 0 && o.x <= width) {
      Line(c, o.x, 0, o.x, height);
      const gfx::Point head[] = {{o.x - 5, 15}, {o.x - 1, 0}, {o.x, 0}, {o.x + 4, 15}, {o.x, 12}};
      c.FillRegion(gfx::Region::FromPolygon(head, gfx::FillMode::Alternate));
    }
  }
  if (g.show_labels) {
    c.font = gfx::Font();
    c.font.color = gfx::Color(uint32_t(g.label_colour));
    // Only the colour is saved, because the buttons take their fill from it. The clear style keeps
    // label text from painting a background box.
    const gfx::Color brush = c.brush.color;
    c.brush.style = gfx::BrushStyle::Clear;
    c.TextOut(text::SaturatingPlus(o.x, 2), o.y, "0");
    // A label shows the step count times the unit: with x_unit 0.5 the third step reads 1.5. On
    // the vertical axis, the sweep towards smaller y carries the positive values, as y grows
    // downwards on the bitmap.
    Sweep(o.x, g.x_step, 1, width, [&](double p, double k) {
      if (p > 0 && p < width) c.TextOut(T(p - 3), o.y, text::FloatToStr(k * g.x_unit));
    });
    Sweep(o.x, g.x_step, -1, width, [&](double p, double k) { c.TextOut(T(p - 3), o.y, text::FloatToStr(-k * g.x_unit)); });
    Sweep(o.y, g.y_step, -1, height, [&](double p, double k) {
      if (p > 0 && p < height) c.TextOut(text::SaturatingPlus(o.x, 3), T(p - 8), text::FloatToStr(k * g.y_unit));
    });
    Sweep(o.y, g.y_step, 1, height, [&](double p, double k) {
      if (p > 0 && p < height) c.TextOut(text::SaturatingPlus(o.x, 3), T(p - 8), text::FloatToStr(-k * g.y_unit));
    });
    c.brush = {brush, gfx::BrushStyle::Solid};
  }
  // The buttons, in the colour the brush was last given (the axes' when
  // they were drawn). Black captions would vanish on the default black
  // axes' fill: on a dark fill they are white.
  c.pen = {gfx::clRed, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush.style = gfx::BrushStyle::Solid;
  c.font = gfx::Font();
  c.font.name = "宋体";
  c.font.SetSize(9);
  const gfx::Color fill = gfx::ColorToRgb(c.brush.color);
  // Weighted brightness from 0 to 255. Pure red gives 255 * 299 / 1000 = 76 and so a white
  // caption, pure green gives 149 and a black one.
  const int luma = (gfx::GetR(fill) * 299 + gfx::GetG(fill) * 587 + gfx::GetB(fill) * 114) / 1000;
  c.font.color = luma < 100 ? gfx::clWhite : gfx::clBlack;
  // Offsets are from the right edge. Buttons are 28 wide and 32 apart, which leaves gaps of 4
  // pixels: in a bitmap 320 wide the first spans 284 to 312.
  static constexpr struct {
    int left;
    const char* caption;
  } kButtons[] = {{36, "清除"}, {68, "停止"}, {100, "记录"}};
  for (const auto& button : kButtons) c.Rectangle(width - button.left, 0, width - button.left + 28, 17);
  c.brush.style = gfx::BrushStyle::Clear;
  for (const auto& button : kButtons) c.TextOut(width - button.left + 2, 2, button.caption);
}

// Sets the elapsed time to zero in every case, but a window that is unused or stopped (state 2)
// keeps its picture and its curves' start points.
void VoltPainter::reset_graph_window(int w) {
  if (w < 0 || w >= kGraphWindows) return;
  VoltScene& s = S();
  GRAPH_WINDOW_REC& g = s.graph_window_table[size_t(w)];
  g.elapsed = 0;
  if (g.in_use == 0 || g.state == 2) return;
  draw_graph_window(w);
  for (GraphCurve& curve : g.curve) {
    // A name that no longer matches a variable is overwritten in the record itself, so the curve
    // stays without it even if the variable comes back.
    for (std::string* name : {&curve.x_name, &curve.y_name})
      if (find_variable(s.allbl, *name) < 0) *name = kNoVariable;
    if (curve.x_name == kNoVariable && curve.y_name == kNoVariable) continue;
    const auto start = [&s](const std::string& name) {
      return name == kNoVariable ? 0.0 : VariableNumber(s.allbl, find_variable(s.allbl, name));
    };
    // The first sampled segment starts from the variable's present value, not from a leftover of
    // the previous run.
    curve.prev_x = start(curve.x_name);
    curve.prev_y = start(curve.y_name);
  }
}

// Adds one line segment per curve to each recording window, from the previous sample to the
// present one. The loop ends at the first unused record, so used windows must stand together at
// the front of the table.
void VoltPainter::sample_graph_windows() {
  VoltScene& s = S();
  for (int w = 0; w < kGraphWindows && IsUsed(s.graph_window_table[size_t(w)]); ++w) {
    GRAPH_WINDOW_REC& g = s.graph_window_table[size_t(w)];
    if (g.state != 1) continue;
    gfx::Bitmap* b = BitmapOf(s.graph_bitmaps[size_t(w)].get());
    if (!b) continue;
    KeepGraphScaleUsable(g);
    gfx::Canvas& c = b->Canvas();
    c.pen.width = 2;
    c.pen.style = gfx::PenStyle::Solid;
    c.pen.mode = gfx::PenMode::Copy;
    for (GraphCurve& curve : g.curve) {
      if (curve.x_name == kNoVariable && curve.y_name == kNoVariable) continue;
      const auto sample = [&](const std::string& name) {
        if (name == kNoVariable) return 0.0;
        // Time comes from the window's own counter, which restarts with the window, and not from
        // the variable table.
        if (name == "t") return g.elapsed;
        const int32_t k = find_variable(s.allbl, name);
        return k < 0 ? 0.0 : VariableNumber(s.allbl, k);
      };
      curve.cur_x = sample(curve.x_name);
      curve.cur_y = sample(curve.y_name);
      // A sample beyond what a pixel can show stops the window.
      const auto beyond = [](double v) { return !(std::fabs(v) <= kGraphSampleLimit); };
      if (beyond(curve.cur_x) || beyond(curve.cur_y)) {
        g.state = 2;
        c.pen.width = 1;
        return;
      }
      c.pen.color = gfx::Color(uint32_t(curve.colour));
      const GraphPoint from = GraphPixel(g, b->Width(), b->Height(), curve.prev_x, curve.prev_y);
      const GraphPoint to = GraphPixel(g, b->Width(), b->Height(), curve.cur_x, curve.cur_y);
      Line(c, from.x, from.y, to.x, to.y);
      curve.prev_x = curve.cur_x;
      curve.prev_y = curve.cur_y;
    }
    c.pen.width = 1;
  }
}

void VoltPainter::PressGraphButton(int w, GraphButton button) {
  if (w < 0 || w >= kGraphWindows) return;
  VoltScene& s = S();
  GRAPH_WINDOW_REC& g = s.graph_window_table[size_t(w)];
  switch (button) {
    case GraphButton::kRecord:
      // The state must change before reset_graph_window runs, which would return early for a
      // stopped window. Variable 0 is also zeroed first, because the reset reads the curves' start
      // values from the table.
      g.state = 1;
      s.allbl.bl.SetValue(0, "0");
      s.allbl.bl.Edit(0)->initial = "0";
      g.elapsed = 0;
      draw_graph_window(w);
      reset_graph_window(w);
      break;
    case GraphButton::kStop:
      // Stopping leaves the drawn curves in place; only sampling ends.
      g.state = 2;
      break;
    case GraphButton::kClear:
      // State 3 lets the reset wipe the picture, yet sampling needs state 1, so the window stays
      // empty until recording is pressed.
      g.state = 3;
      reset_graph_window(w);
      break;
  }
}

// Copies the finished bitmaps to the scene without repainting them, stopping at the first unused
// record.
void VoltPainter::Draw_fungraph() {
  VoltScene& s = S();
  for (int w = 0; w < kGraphWindows && IsUsed(s.graph_window_table[size_t(w)]); ++w) {
    const GRAPH_WINDOW_REC& g = s.graph_window_table[size_t(w)];
    gfx::Bitmap* b = BitmapOf(s.graph_bitmaps[size_t(w)].get());
    if (!b) continue;
    b->transparent = g.transparent == 1;
    // The same colour draw_graph_window fills the background with, so a transparent window shows
    // the scene behind its lines.
    b->transparent_color = gfx::Color(uint32_t(g.back_colour));
    const GraphPoint corner = GraphWindowCorner(g);
    C().Draw(corner.x, corner.y, *b);
    // The index alone is not enough, since notes use the same picked_index with another kind.
    if (s.mouse.picked_kind == kSelectGraphWindow && s.mouse.picked_index == w)
      SelectionFrame(corner.x, corner.y, corner.x + b->Width(), corner.y + b->Height());
  }
}

}  // namespace volt
