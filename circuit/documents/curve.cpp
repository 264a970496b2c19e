/*
 * Draws a graph into its own bitmap and traces pairs of variables on it as their values change.
 * DrawGrid fills the picture afresh, so the trace, which exists only as pixels, is lost on a
 * redraw, while the last plotted values stay in arrays and let the next segment start in the right
 * place. Pairs, colours and last points share one index, which has to be kept in step. New pairs
 * need SampleValues before the first PlotStep, and DrawGrid has to precede DrawAxisLabels, which
 * paints without clearing.
 */
#include "circuit/documents/curve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "circuit/documents/text_annotation.h"
#include "circuit/engine/variable.h"
#include "platform/gfx/plot_label.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

constexpr int kGridStep = 50;
constexpr const char* kNoVariable = "无变量";

// Grid lines are visited only where they can be seen (a margin for the
// numbers written beside them): an origin far outside the picture, from a
// file or a drag, costs nothing.
constexpr int64_t kMargin = 200;

// oy + 50k for k = 0, 1, ... while below `end`, from the first that is at
// least `from`.
template <class F>
void StepUp(int64_t origin, int64_t from, int64_t end, F f) {
  int64_t v = origin;
  // Jumps ahead in whole cells, rounding up, so that v stays on the grid: an origin of -525 with
  // from = -200 gives (325 + 49) / 50 = 7 cells, and the first line is at -175. The 64-bit sums
  // hold even for an origin at the end of the int range.
  if (v < from) v += (from - v + kGridStep - 1) / kGridStep * kGridStep;
  for (; v < end; v += kGridStep) f(static_cast<int>(v));
}

// origin - 50k for k = 0, 1, ... while above `end`, from the first at most `from`.
template <class F>
void StepDown(int64_t origin, int64_t from, int64_t end, F f) {
  int64_t v = origin;
  if (v > from) v -= (v - from + kGridStep - 1) / kGridStep * kGridStep;
  for (; v > end; v -= kGridStep) f(static_cast<int>(v));
}

int Clamp(int v) { return std::clamp(v, kCurveMinSide, kCurveMaxSide); }

// A trace point's pixel, kept where drawing can take it.
int Pixel(double v) { return text::TruncToInt(std::clamp(v, -1e6, 1e6)); }

std::string Cut(const std::string& entry) { return entry.substr(0, entry.find('(')); }

}  // namespace

// Picks the format by size: 0.0005 becomes 5.00e-04, and anything up to 1e-7 in magnitude reads
// 0.00, so rounding residue near zero does not show as a tiny exponent.
std::string AxisNumber(double v) {
  if (std::fabs(v) >= 0.001) return text::CFormat("%.3f", v);
  if (std::fabs(v) > 1e-7) return text::CFormat("%.2e", v);
  return text::CFormat("%.2f", 0.0);
}

Curve::Curve() : picture_(kCurveSize, kCurveSize) {
  picture_.SetPixelFormat(24);
  picture_.transparent = true;
  picture_.transparent_color = gfx::clWhite;
}

// Starts from the default constructor, so selection, captions and name stay at their defaults. The
// variables are shared with the other curve, not duplicated. The size has to be set before the
// origin, which is taken from Width and Height.
Curve::Curve(const Curve& other) : Curve() {
  picture_.SetSize(other.Width(), other.Height());
  x = other.x;
  y = other.y;
  background = other.background;
  axis_color = other.axis_color;
  colors_ = other.colors_;
  pair_count_ = other.pair_count_;
  x_offset = other.x_offset;
  y_offset = other.y_offset;
  x_scale_ = other.x_scale_;
  y_scale_ = other.y_scale_;
  grid = other.grid;
  x_vars_ = other.x_vars_;
  y_vars_ = other.y_vars_;
  origin_x = Width() / 2;
  origin_y = Height() / 2;
  // The copy shows its grid at once rather than staying blank until redrawn.
  DrawGrid();
  DrawAxisLabels();
  SampleValues();
}

void Curve::SetScales(double x_scale, double y_scale) {
  x_scale_ = x_scale;
  y_scale_ = y_scale;
  DrawGrid();
  DrawAxisLabels();
}

bool Curve::AddXVariable(Variable* v) {
  if (x_vars_.size() >= kCurveMaxPairs) return false;
  x_vars_.push_back(v);
  return true;
}

bool Curve::AddYVariable(Variable* v) {
  if (y_vars_.size() >= kCurveMaxPairs) return false;
  y_vars_.push_back(v);
  return true;
}

bool Curve::AddPair(Variable* xv, Variable* yv, gfx::Color color) {
  // Both lists are checked before either grows, so a refusal cannot leave one variable without its
  // partner. The last point is not set here: SampleValues has to follow, or the first segment
  // would start from whatever the slot held.
  if (xv == nullptr || yv == nullptr || x_vars_.size() >= kCurveMaxPairs || y_vars_.size() >= kCurveMaxPairs)
    return false;
  const size_t i = x_vars_.size();
  AddXVariable(xv);
  AddYVariable(yv);
  colors_[i] = color;
  pair_count_ = static_cast<int>(x_vars_.size());
  return true;
}

void Curve::ClearVariables() {
  x_vars_.clear();
  y_vars_.clear();
  pair_count_ = 0;
}

void Curve::RemoveVariable(const Variable* variable) {
  size_t i = 0;
  while (i < x_vars_.size() && i < y_vars_.size()) {
    if (x_vars_[i] != variable && y_vars_[i] != variable) {
      ++i;
      continue;
    }
    // i is not advanced after an erase, because the next pair has moved into this slot: removing a
    // from (a,b), (a,c), (d,e) erases at 0 twice and leaves (d,e) at 0.
    x_vars_.erase(x_vars_.begin() + static_cast<long>(i));
    y_vars_.erase(y_vars_.begin() + static_cast<long>(i));
    for (size_t j = i; j + 1 < kCurveColorSlots; ++j) {
      colors_[j] = colors_[j + 1];
      last_x_[j] = last_x_[j + 1];
      last_y_[j] = last_y_[j + 1];
    }
    if (pair_count_ > 0) --pair_count_;
  }
}

void Curve::SampleValues() {
  const size_t pairs = std::min(x_vars_.size(), y_vars_.size());
  for (size_t i = 0; i < pairs; ++i) {
    last_x_[i] = x_vars_[i]->GetValue();
    last_y_[i] = y_vars_[i]->GetValue();
  }
  pair_count_ = static_cast<int>(pairs);
}

void Curve::PlotStep() {
  // A scale of 0 has no pixels to plot on.
  if (x_scale_ == 0 || y_scale_ == 0) return;
  gfx::Canvas& c = picture_.Canvas();
  c.pen.width = 2;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.mode = gfx::PenMode::Copy;
  const size_t pairs =
      std::min({static_cast<size_t>(std::max(pair_count_, 0)), x_vars_.size(), y_vars_.size()});
  for (size_t i = 0; i < pairs; ++i) {
    const double xv = x_vars_[i]->GetValue(), yv = y_vars_[i]->GetValue();
    // Scales are values per pixel and rows grow downwards, hence the minus for y: with scale 0.1
    // and origin 175, the value 2 lands on column 195 or row 155. The last point is stored as a
    // value and converted anew, so it still fits after the origin or scale has changed.
    const double nx = xv / x_scale_ + origin_x, ny = origin_y - yv / y_scale_;
    const double px = last_x_[i] / x_scale_ + origin_x, py = origin_y - last_y_[i] / y_scale_;
    // A value that is not finite draws nothing and leaves the last point, so the line later
    // resumes from there.
    if (!std::isfinite(nx) || !std::isfinite(ny)) continue;
    // The last point moves only when a segment is drawn, which lets small steps add up: at 0.4
    // pixel a step, the third one reaches 1.2 and draws.
    if (std::fabs(nx - px) >= 1 || std::fabs(ny - py) >= 1) {
      c.pen.color = colors_[i];
      c.MoveTo(Pixel(px), Pixel(py));
      c.LineTo(Pixel(nx), Pixel(ny));
      last_x_[i] = xv;
      last_y_[i] = yv;
    }
  }
}

void Curve::DrawGrid() {
  const int w = Width(), h = Height();
  const int64_t ox = origin_x, oy = origin_y;
  gfx::Canvas& c = picture_.Canvas();
  c.pen = {background, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {background, gfx::BrushStyle::Solid};
  c.Rectangle(0, 0, w, h);
  if (grid) {
    c.pen = {kCurveGridColor, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    // Grid lines run between the outermost crossing lines, not to the edge: with width 350 and
    // origin 175 the ends are 350 - 175 % 50 = 325 and 175 % 50 = 25.
    const int from_x = static_cast<int>(w - (w - ox) % kGridStep), to_x = static_cast<int>(ox % kGridStep);
    const auto horizontal = [&](int gy) {
      c.MoveTo(from_x, gy);
      c.LineTo(to_x, gy);
    };
    StepDown(oy, h + kMargin, -1, horizontal);
    StepUp(oy, -kMargin, h + 1, horizontal);
    const int from_y = static_cast<int>(oy % kGridStep), to_y = static_cast<int>(h - (h - oy) % kGridStep);
    const auto vertical = [&](int gx) {
      c.MoveTo(gx, from_y);
      c.LineTo(gx, to_y);
    };
    StepUp(ox, -kMargin, w + 1, vertical);
    StepDown(ox, w + kMargin, -1, vertical);
  }
  c.pen = {axis_color, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.font.SetSize(kCurveAxisTextSize);
  c.font.color = axis_color;
  c.brush.style = gfx::BrushStyle::Clear;
  const int ax = AxisColumn(), ay = AxisRow();
  c.MoveTo(ax, h);
  c.LineTo(ax, 0);
  c.MoveTo(ax - 4, 9);
  c.LineTo(ax, 0);
  c.MoveTo(ax + 4, 9);
  c.LineTo(ax, 0);
  const CaptionBoxes captions = Captions(c);
  c.TextOut(captions.y.left, captions.y.top, y_caption);
  c.MoveTo(w, ay);
  c.LineTo(0, ay);
  c.MoveTo(w - 9, ay - 4);
  c.LineTo(w, ay);
  c.MoveTo(w - 9, ay + 4);
  c.LineTo(w, ay);
  c.TextOut(captions.x.left, captions.x.top, x_caption);
  c.brush.style = gfx::BrushStyle::Solid;
}

// Keeps the axis in view when the origin is off the picture: in a width of 350, an origin of -30
// gives 5 and one of 400 gives 345. Plotting still goes by the real origin.
int Curve::AxisColumn() const {
  const int w = Width();
  return origin_x < 0 ? 5 : (origin_x > w ? w - 5 : origin_x);
}

int Curve::AxisRow() const {
  const int h = Height();
  return origin_y < 0 ? 5 : (origin_y > h ? h - 5 : origin_y);
}

// Measures with the font the canvas has at the time, so callers set the axis text size first.
// DrawGrid places the captions by these boxes and AxisLabels keeps numbers out of them, so the two
// agree.
Curve::CaptionBoxes Curve::Captions(gfx::Canvas& c) const {
  const int w = Width();
  const auto box = [&](int left, int top, const std::string& text) {
    const gfx::Canvas::Size size = c.TextExtent(text);
    return gfx::Rect{left, top, left + size.cx, top + size.cy};
  };
  CaptionBoxes captions;
  captions.y = box(AxisColumn() + 6, 9, y_caption);
  // Above the axis and clear of its arrow, however long the caption.
  const int caption_x = std::min(w - 29, w - 12 - c.TextWidth(x_caption));
  const int caption_y = static_cast<int>(
      std::clamp<int64_t>(int64_t{origin_y} - 4 - c.TextHeight(x_caption.empty() ? " " : x_caption),
                          -kCurveMaxSide, 2 * kCurveMaxSide));
  captions.x = box(caption_x, caption_y, x_caption);
  return captions;
}

void Curve::DrawAxisLabels() {
  const int w = Width(), h = Height();
  const int64_t ox = origin_x, oy = origin_y;
  gfx::Canvas& c = picture_.Canvas();
  c.font.SetSize(kCurveAxisTextSize);
  c.font.color = axis_color;
  c.pen = {axis_color, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush.style = gfx::BrushStyle::Clear;
  const auto tick = [&](int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  };
  // A tick at every grid line, on the axis or by the edge it is clamped to.
  const int64_t lx = ox + 4;
  const auto y_tick = [&](int gy) {
    if (lx > 0 && lx < w - 5) {
      tick(origin_x, gy, static_cast<int>(lx), gy);
    } else if (lx < 0) {
      tick(1, gy, 3, gy);
    } else {
      tick(w - 10, gy, w - 8, gy);
    }
  };
  StepUp(oy, -kMargin, h, y_tick);
  StepDown(oy, h + kMargin, 0, y_tick);
  const auto x_tick = [&](int gx) {
    if (oy > 0 && oy < h) {
      tick(gx, origin_y, gx, origin_y - 4);
    } else if (oy < 0) {
      tick(gx, 6, gx, 4);
    } else {
      tick(gx, h - 8, gx, h - 6);
    }
  };
  StepUp(ox + kGridStep, -kMargin, w, x_tick);
  StepDown(ox - kGridStep, w + kMargin, 0, x_tick);
  for (const gfx::PlotLabel& label : AxisLabels()) c.TextOut(label.box.left, label.box.top, label.text);
  c.brush.style = gfx::BrushStyle::Solid;
}

std::vector<gfx::PlotLabel> Curve::AxisLabels() {
  const int w = Width(), h = Height();
  const int64_t ox = origin_x, oy = origin_y;
  gfx::Canvas& c = picture_.Canvas();
  c.font.SetSize(kCurveAxisTextSize);
  // Numbers of the grid lines in the picture, thinned where they would run
  // together ("10.00020.000" at 10 s a cell): x numbers under the axis,
  // right of their line, y numbers right of the axis and clear of its ticks,
  // under their line, so that no grid line crosses one. The origin carries
  // only its y number.
  gfx::AxisNumbers numbers({0, 0, w, h}, AxisRow(), AxisColumn(), kGridStep);
  const auto y_number = [&](int gy) {
    // k counts cells from the origin, positive upwards: with origin 175, scale 0.1 and no offset,
    // the line at 75 has k = 2 and the number 100 * 0.1 = 10.000.
    const double k = static_cast<double>((oy - gy) / kGridStep);
    numbers.AlongY(k, gy, gy + 1, AxisNumber((oy - gy) * y_scale_ + y_offset), 6);
  };
  const auto x_number = [&](int gx) {
    const double k = static_cast<double>((gx - ox) / kGridStep);
    numbers.AlongX(k, gx, gx + 1, AxisNumber((gx - ox) * x_scale_ + x_offset), 2);
  };
  if (oy >= 0 && oy < h) {
    if (ox >= 0 && ox < w) {
      numbers.AtOrigin(AxisNumber(y_offset), 2, 6);
    } else {
      // The sweeps below start a cell away from the origin, so its row would go without a number
      // when the y axis is outside the picture.
      y_number(origin_y);
    }
  }
  StepUp(oy + kGridStep, 0, h, y_number);
  StepDown(oy - kGridStep, h - 1, -1, y_number);
  StepUp(ox + kGridStep, 0, w, x_number);
  StepDown(ox - kGridStep, w - 1, -1, x_number);
  // Nor over a caption.
  const CaptionBoxes captions = Captions(c);
  if (!y_caption.empty()) numbers.Block(captions.y);
  if (!x_caption.empty()) numbers.Block(captions.x);
  return numbers.LayOut(c);
}

void Curve::Draw(gfx::Canvas& canvas) {
  // Drawn where gfx draws, within its far bound: a curve a text puts past
  // it is drawn there, off the board as it is.
  const int left = gfx::Clip(x), top = gfx::Clip(y);
  canvas.Draw(left, top, picture_);
  if (!selected) return;
  const gfx::Pen pen = canvas.pen;
  const gfx::BrushStyle brush = canvas.brush.style;
  canvas.pen = {gfx::clRed, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  canvas.brush.style = gfx::BrushStyle::Clear;
  canvas.Rectangle(left - 4, top - 4, left + Width() + 4, top + Height() + 4);
  canvas.pen = pen;
  canvas.brush.style = brush;
}

bool Curve::HitTest(int px, int py) {
  const int64_t ax = int64_t{x} + origin_x, ay = int64_t{y} + origin_y;
  origin_drag = std::llabs(px - ax) < 10 || std::llabs(py - ay) < 10;
  const int64_t right = int64_t{x} + Width(), bottom = int64_t{y} + Height();
  selected = px >= x && px < right && py >= y && py < bottom;
  // The middle that moves the whole picture begins 40 pixels inside each edge, columns 40 to 309
  // of 350. A picture 80 pixels wide or less has no such middle, so a press on it resizes or drags
  // the origin.
  resize =
      selected && !(px >= int64_t{x} + 40 && px < right - 40 && py >= int64_t{y} + 40 && py < bottom - 40);
  return selected;
}

bool Curve::SelectByRect(int x1, int y1, int x2, int y2) {
  const int64_t right = int64_t{x} + Width(), bottom = int64_t{y} + Height();
  // A rectangle without extent is a click and toggles the selection; a real one sets it by
  // overlap, and merely touching an edge does not count.
  if (x1 == x2 && y1 == y2) {
    if (x1 >= x && x1 < right && y1 >= y && y1 < bottom) selected = !selected;
  } else {
    const int64_t l = std::min(x1, x2), t = std::min(y1, y2), r = std::max(x1, x2), b = std::max(y1, y2);
    selected = std::max<int64_t>(l, x) < std::min(r, right) && std::max<int64_t>(t, y) < std::min(b, bottom);
  }
  resize = false;
  return selected;
}

// The origin is tested first, so a press near both an axis and an edge drags the origin.
void Curve::MoveBy(int dx, int dy) {
  // A place a text puts at either end of the int range stays there.
  if (origin_drag) {
    origin_x = text::SaturatingPlus(origin_x, dx);
    origin_y = text::SaturatingPlus(origin_y, dy);
  } else if (resize) {
    picture_.SetSize(Clamp(Width() + dx), Clamp(Height() + dy));
  } else {
    x = text::SaturatingPlus(x, dx);
    y = text::SaturatingPlus(y, dy);
    // Moving on the board leaves the bitmap alone, so the trace survives; the other two drags
    // redraw and lose it.
    return;
  }
  DrawGrid();
  DrawAxisLabels();
}

// The origin keeps its pixel position, so it may end up outside a smaller picture, where
// AxisColumn and AxisRow take over.
void Curve::Resize(int width, int height) {
  picture_.SetSize(Clamp(width), Clamp(height));
  DrawGrid();
  DrawAxisLabels();
}

CurveDialogState Curve::DialogState(const std::vector<Variable*>& variables) const {
  CurveDialogState state;
  state.x_per_cell = x_scale_ * kGridStep;
  state.y_per_cell = y_scale_ * kGridStep;
  state.origin_x = origin_x;
  state.origin_y = origin_y;
  state.entries.push_back(kNoVariable);
  for (const Variable* v : variables) {
    if (v != nullptr) state.entries.push_back(VariableEntry(*v));
  }
  const auto entry_of = [&](const Variable* v) {
    for (size_t k = 0; k < state.entries.size(); ++k) {
      if (Cut(state.entries[k]) == v->GetName()) return static_cast<int>(k);
    }
    return -1;
  };
  for (size_t row = 0; row < 4 && row < x_vars_.size() && row < y_vars_.size(); ++row) {
    state.selected[2 * row] = entry_of(x_vars_[row]);
    state.selected[2 * row + 1] = entry_of(y_vars_[row]);
    state.row_colors[row] = colors_[row];
  }
  state.x_caption = x_caption;
  state.y_caption = y_caption;
  return state;
}

// Replaces all pairs by those of the dialog, at most four. The old ones are cleared first so that
// AddPair fills from slot 0, and sampling comes last so that the new trace starts at present
// values.
void Curve::ApplyDialog(const CurveDialogState& state, const std::vector<Variable*>& variables) {
  ClearVariables();
  origin_x = state.origin_x;
  origin_y = state.origin_y;
  x_scale_ = state.x_per_cell / kGridStep;
  y_scale_ = state.y_per_cell / kGridStep;
  const auto chosen = [&](int box) -> Variable* {
    const int k = state.selected[static_cast<size_t>(box)];
    // Covers both -1 and 0, the entry for no variable; AddPair then turns the null away.
    if (k <= 0 || static_cast<size_t>(k) >= state.entries.size()) return nullptr;
    return FindVariableNamed(variables, Cut(state.entries[static_cast<size_t>(k)]));
  };
  // Rows without both of their variables are left out; the rest close up.
  for (int row = 0; row < 4; ++row)
    AddPair(chosen(2 * row), chosen(2 * row + 1), state.row_colors[static_cast<size_t>(row)]);
  x_caption = state.x_caption;
  y_caption = state.y_caption;
  DrawGrid();
  DrawAxisLabels();
  SampleValues();
}

CurveRecord Curve::Record() const {
  CurveRecord r;
  r.x = x;
  r.y = y;
  r.origin_x = origin_x;
  r.origin_y = origin_y;
  r.x_scale = x_scale_;
  r.y_scale = y_scale_;
  for (size_t i = 0; i < x_vars_.size() && i < y_vars_.size(); ++i) {
    r.pairs.push_back({static_cast<int>(colors_[i]), x_vars_[i]->GetName(), x_vars_[i]->GetDescription(),
                       y_vars_[i]->GetName(), y_vars_[i]->GetDescription()});
  }
  r.x_caption = x_caption;
  r.y_caption = y_caption;
  // Size is recorded as the difference from the default 350, so a width of 400 gives 50 and an
  // untouched curve 0.
  r.width_change = Width() - kCurveSize;
  r.height_change = Height() - kCurveSize;
  return r;
}

void Curve::SaveToStrings(text::StringList* list) const {
  if (list != nullptr) AppendCurveRecord(Record(), *list);
}

}  // namespace circuit
