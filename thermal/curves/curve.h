#pragma once
// An x-y plot on the scene: a 350 x 350 picture with axes, an optional grid
// and axis numbers, on which up to eight pairs of variables leave a trace
// while the experiment runs. The trace lives only in the picture: every tick
// adds one segment and one marker per pair, and a redraw copies the picture.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "thermal/variables/variable.h"

namespace thermal {

inline constexpr int kCurveSize = 350;
inline constexpr int kCurveRange = 340;  // pixels of each axis
inline constexpr int kCurveMaxPairs = 8;
inline constexpr int kCurveColourSlots = 20;

// Each of the three low bytes b becomes 255 - b; the high byte stays.
gfx::Color invert_color(gfx::Color colour);

class Curve {
 public:
  Curve();
  Curve(const Curve&) = delete;
  Curve& operator=(const Curve&) = delete;
  // A copy for pasting: colours, pairs (the same variables), ranges, grid and
  // transparency; a new position, no selection, automatic axes off, and a
  // picture not yet drawn.
  static std::unique_ptr<Curve> Clone(const Curve& source);

  bool selected = false;
  gfx::Color back_colour = 0;
  gfx::Color axis_colour = 0;
  std::array<gfx::Color, kCurveColourSlots> pair_colour{};
  int32_t pair_count = 0;
  int32_t left = 0, top = 0;
  double x_scale = 0, y_scale = 0;  // variable units per pixel
  std::vector<Variable*> x_vars, y_vars;
  double x_min = 0, y_min = 0;      // the values at the origin
  std::array<double, kCurveColourSlots> last_x{}, last_y{};
  std::array<double, kCurveColourSlots> start_x{}, end_x{}, start_y{}, end_y{};
  bool grid = false, transparent = false, auto_range = false;
  gfx::Bitmap bitmap;

  bool GetGrid() const { return grid; }
  bool GetTransparent() const { return transparent; }
  const std::vector<Variable*>& GetXVariables() const { return x_vars; }
  const std::vector<Variable*>& GetYVariables() const { return y_vars; }
  void GetRanges(double& xmin, double& ymin, double& xscale, double& yscale) const;

  void SetGrid(bool on) { grid = on; }
  // Takes effect at the next SetRanges.
  void SetTransparent(bool on) { transparent = on; }
  // Switching it on clears the trace at once; the ranges change at the next stop.
  void SetAutoRange(bool on);
  // Refused (false, nothing changes) unless each start lies below its end.
  bool SetRanges(double x_start, double x_end, double y_start, double y_end);
  void MoveBy(int dx, int dy);
  // At most eight each; the caller counts the pair and stores its colour.
  bool AddXVariable(Variable* v);
  bool AddYVariable(Variable* v);
  void ClearVariables();
  // Every pair that uses the variable goes; the later pairs' colours move down.
  void RemoveVariable(const Variable* v);

  // Run start: the current values become the starting points.
  void SampleValues();
  // Every tick: one segment and a moving marker per pair.
  void Sample();
  // Run stop: clears the trace, keeps the end values and, with automatic
  // axes, fits the ranges to the run.
  void ResetPlot();
  // The ranges that cover the first and last sample of every pair.
  void FitAxes();
  void DrawGrid();
  void DrawAxisLabels();
  // The axis numbers: where each is written, its tick, and its text.
  struct AxisLabel {
    int x, y;
    int tick_x1, tick_y1, tick_x2, tick_y2;
    std::string text;
  };
  std::vector<AxisLabel> AxisLabels() const;

  // The names of what the horizontal and the upright axis plot ("V", "p"),
  // each cut after 64 characters with "…".
  std::pair<std::string, std::string> AxisNames() const;
  // The picture with the axes' names.
  void Draw(gfx::Canvas& canvas) const;
  bool HitTest(int x, int y);

  // The picture pixel of a value pair, before truncation.
  double PlotX(double x) const { return (x - x_min) / x_scale + 5; }
  double PlotY(double y) const { return kCurveRange - (y - y_min) / y_scale; }
};

}  // namespace thermal
