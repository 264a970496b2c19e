#pragma once
// The numbers written along two axes: the scene's coordinate system, a
// curve object's plot and the circuit player's curve lay theirs out by the
// same rules.
//
// - Where numbers wider (or taller) than a grid cell would run into one
//   another, an axis numbers every second, fifth, tenth, ... grid line only.
// - A number stands whole inside its picture, a few pixels in from its
//   edges, and on its side of its axis: under the x axis and right of the
//   y axis, or over it and left of it where that side leaves it no room (an
//   origin near the picture's bottom or right edge), never across an axis
//   line.
// - A number stands at its own grid line: one whose cell crosses an edge
//   is moved in, by at most a quarter of the room between two numbers; one
//   that would move further, or whose line is off the picture, is left out.
// - A number that would still touch another, an axis line or a blocked
//   box, is left out.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace gfx {

// A number written beside an axis, and the box its text cell takes.
struct PlotLabel {
  std::string text;
  Rect box;
};

// Blank pixels kept between two numbers, so that each reads as one.
inline constexpr int kLabelGap = 3;
// Blank pixels kept between a number and the edges of its picture.
inline constexpr int kFrameGap = 2;

// Every how many grid lines `step` pixels apart an axis writes its numbers:
// the fewest of 1, 2, 5, 10, 20, 50, ... lines that leave the numbers then
// written, `extent(every)` pixels across at the most, kLabelGap between
// them. `smallest` is what no number is narrower than: counts whose room is
// less are passed over without asking `extent`.
double LabelEvery(double step, int smallest, const std::function<int(double every)>& extent);

// Numbers taken in turn, each apart from those taken before it: one that
// would come within `gap` pixels of one already taken, or onto a box that is
// blocked, is left out. Each is placed whole within `area` first.
class ApartLabels {
 public:
  ApartLabels(const Rect& area, int gap) : area_(area), gap_(gap) {}
  // No label may have a pixel in `box`.
  void Block(const Rect& box) { blocked_.push_back(box); }
  // The box a label of this size whose place is `at` (its top-left corner)
  // takes, moved in from an edge it stands across (PlaceWhole); none when
  // it lies outside the area or is kept out as above.
  std::optional<Rect> Take(Point at, int width, int height);
  // The same for a box already placed, which must lie within the area.
  std::optional<Rect> TakeBox(const Rect& box);

 private:
  Rect area_;
  int gap_;
  std::vector<Rect> taken_;
  std::vector<Rect> blocked_;
};

// The numbers of a picture's two axes, laid out by the rules above. The
// axes are the lines drawn 2 pixels wide at `row` (the x axis) and `column`
// (the y axis) of `area`, grid lines `step` pixels apart on both.
class AxisNumbers {
 public:
  AxisNumbers(const Rect& area, int row, int column, double step);

  // A number of the x axis at grid line k, drawn at column `line`, its
  // cell's left edge at `left`; `drop` is how many rows under the axis row
  // its cell starts (at least the row after the axis line; over the axis,
  // as far above it). A number whose line is off the picture is left out:
  // moved in, it would stand where another line is.
  void AlongX(double k, int line, int left, std::string text, int drop);
  // A number of the y axis at grid line k, drawn at row `line`, its cell's
  // top edge at `top`; `shift` is how many columns right of the axis column
  // its cell starts (left of the axis, as far from the line). Left out as
  // above.
  void AlongY(double k, int line, int top, std::string text, int shift);
  // The number at the origin, its cell's top-left corner `drop` rows under
  // the axis row and `shift` columns right of the axis column; in whichever
  // corner by the origin has room for it, that one first, and moved in
  // from an edge the origin stands on.
  void AtOrigin(std::string text, int drop, int shift);

  // No number may have a pixel in `box` (a caption written beside the axes).
  void Block(const Rect& box) { blocked_.push_back(box); }

  // The numbers to write, measured in `c`'s font: the origin's, then the x
  // axis's and the y axis's, thinned and placed as above.
  std::vector<PlotLabel> LayOut(Canvas& c);

 private:
  struct Number {
    double k;
    int at;      // the cell's left (x axis) or top (y axis)
    int offset;  // its drop (x axis) or shift (y axis)
    std::string text;
    std::optional<Canvas::Size> size;
  };
  static const Canvas::Size& SizeOf(Number& n, Canvas& c);
  double Every(std::vector<Number>& numbers, bool across, Canvas& c) const;
  std::optional<Rect> PlaceAlongX(const Number& n, Canvas::Size size) const;
  std::optional<Rect> PlaceAlongY(const Number& n, Canvas::Size size) const;

  Rect area_, inner_;
  int row_, column_;
  double step_;
  struct Origin {
    std::string text;
    int drop, shift;
  };
  std::vector<Number> along_x_, along_y_;
  std::optional<Origin> origin_;
  std::vector<Rect> blocked_;
};

}  // namespace gfx
