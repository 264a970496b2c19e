#pragma once
// An x-y graph on the circuit board: its own picture (350 x 350 by default)
// with a 50-pixel grid, axes, axis numbers and captions, on which up to
// eight pairs of variables are traced, one straight segment per pair after
// every solved computation. Movements of less than a pixel accumulate until
// they reach one, so a slowly changing value still draws its line.
#include <array>
#include <string>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/plot_label.h"

namespace circuit {

class Variable;

inline constexpr int kCurveSize = 350;
inline constexpr size_t kCurveMaxPairs = 8;
inline constexpr size_t kCurveColorSlots = 20;
// A picture is kept within these sides whatever a record or a drag asks.
inline constexpr int kCurveMinSide = 1;
inline constexpr int kCurveMaxSide = 4096;
// The grid's olive.
inline constexpr gfx::Color kCurveGridColor = 0x008080;
// The point size of the axis numbers and captions: read from the back of a
// classroom off a projector, where six points (digits 5 pixels high) is a
// smudge; at twelve a number still fits its 50-pixel grid cell.
inline constexpr int kCurveAxisTextSize = 12;

// The exchange of the curve dialog: scales per grid cell, the origin, the
// variables offered ("name(description)") with "无变量" first, the four rows
// of pairs (an entry index per box, -1 for none) with their colours, and
// the two captions.
struct CurveDialogState {
  double x_per_cell = 50, y_per_cell = 50;
  int origin_x = 175, origin_y = 175;
  std::vector<std::string> entries;
  std::array<int, 8> selected{-1, -1, -1, -1, -1, -1, -1, -1};  // x and y box of rows 1-4
  std::array<gfx::Color, 4> row_colors{};
  std::string x_caption, y_caption;
};

class Curve {
 public:
  // A 350 x 350 picture, origin at its centre, scales 1, grid on, no pairs.
  Curve();
  // A copy for pasting: the same size, place, colours, scales and pairs of
  // the same variables; origin at the centre, no captions; its grid drawn
  // and its trace started.
  explicit Curve(const Curve& other);
  virtual ~Curve() = default;
  Curve& operator=(const Curve&) = delete;

  // Stores both scales and redraws the grid and numbers (which clears the trace).
  void SetScales(double x_scale, double y_scale);
  // Appends a variable to the x (y) list; false, and nothing added, when
  // the list holds kCurveMaxPairs.
  bool AddXVariable(Variable* v);
  bool AddYVariable(Variable* v);
  // A pair of the two with its colour; false (nothing added) when either
  // is missing or the curve is full.
  bool AddPair(Variable* x, Variable* y, gfx::Color color);
  void ClearVariables();
  // Every pair that uses the variable goes; later pairs move down with
  // their colours and last points.
  virtual void RemoveVariable(const Variable* variable);

  // The trace starts from the variables' present values.
  void SampleValues();
  // One segment per pair from its last point, when it has moved a pixel.
  virtual void PlotStep();
  void DrawGrid();
  // Ticks at the grid lines and the numbers of AxisLabels.
  void DrawAxisLabels();
  // The axis numbers and their boxes, measured in the picture's font: one
  // at a grid line in the picture, thinned and placed as gfx::AxisNumbers
  // does, clear of the axes and the captions.
  std::vector<gfx::PlotLabel> AxisLabels();
  // The picture, white transparent, at its position; selected, a red frame.
  virtual void Draw(gfx::Canvas& canvas);

  // A press at (x, y): selected when it lies on the picture; within 10
  // pixels of an axis it grabs the origin, within 40 of an edge the size.
  bool HitTest(int x, int y);
  bool SelectByRect(int x1, int y1, int x2, int y2);
  // Drags the origin, the size or the whole picture, as the last press chose.
  void MoveBy(int dx, int dy);
  // The picture's new size (kept within the side limits), grid redrawn.
  void Resize(int width, int height);

  // The curve dialog's side of editing the curve.
  CurveDialogState DialogState(const std::vector<Variable*>& variables) const;
  void ApplyDialog(const CurveDialogState& state, const std::vector<Variable*>& variables);

  CurveRecord Record() const;
  void SaveToStrings(text::StringList* list) const;

  const gfx::Bitmap& Picture() const { return picture_; }
  const std::vector<Variable*>& XVariables() const { return x_vars_; }
  const std::vector<Variable*>& YVariables() const { return y_vars_; }
  gfx::Color PairColor(size_t i) const { return i < colors_.size() ? colors_[i] : 0; }
  int PairCount() const { return pair_count_; }
  double XScale() const { return x_scale_; }
  double YScale() const { return y_scale_; }
  int Width() const { return picture_.Width(); }
  int Height() const { return picture_.Height(); }

  int x = 0, y = 0;                    // the picture's top-left corner on the board
  int origin_x = 175, origin_y = 175;  // the axes' crossing in the picture
  double x_offset = 0, y_offset = 0;   // the values at the origin
  gfx::Color background = 0;
  gfx::Color axis_color = 0;
  bool grid = true;
  std::string x_caption, y_caption;
  bool selected = false;
  bool origin_drag = false;
  bool resize = false;
  std::string name;  // given to a pasted copy

 private:
  // Where the axes are drawn: at the origin, or 5 pixels in from the edge
  // it lies beyond.
  int AxisColumn() const;
  int AxisRow() const;
  // Where the captions stand: the y caption right of the y axis's arrow
  // head, the x caption over the x axis and clear of its arrow.
  struct CaptionBoxes {
    gfx::Rect x, y;
  };
  CaptionBoxes Captions(gfx::Canvas& c) const;

  gfx::Bitmap picture_;
  double x_scale_ = 1, y_scale_ = 1;
  std::vector<Variable*> x_vars_, y_vars_;
  std::array<gfx::Color, kCurveColorSlots> colors_{};
  std::array<double, kCurveColorSlots> last_x_{}, last_y_{};
  int pair_count_ = 0;
};

// The axis number of a grid line: "%.3f" from 0.001, "%.2e" above 1e-7,
// else 0.00.
std::string AxisNumber(double v);

}  // namespace circuit
