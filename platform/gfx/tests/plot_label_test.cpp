#include "platform/gfx/plot_label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/whole_label.h"

namespace gfx {
namespace {

// A label across an edge of its picture is moved in by as little as it
// takes; one wholly outside, or larger than the picture, is left out.
TEST(WholeLabels, AreMovedInOrLeftOut) {
  const Rect area{0, 0, 100, 50};
  struct Case {
    Point at;
    int width, height;
    std::optional<Point> placed;
  } cases[] = {
      {{10, 10}, 20, 12, Point{10, 10}},  // inside: where it was
      {{0, 0}, 20, 12, Point{0, 0}},     {{80, 38}, 20, 12, Point{80, 38}},
      {{-6, 10}, 20, 12, Point{0, 10}},  // "-1.1" at the left edge
      {{-19, 10}, 20, 12, Point{0, 10}}, {{90, 10}, 20, 12, Point{80, 10}},
      {{10, -5}, 20, 12, Point{10, 0}},  {{10, 45}, 20, 12, Point{10, 38}},
      {{-3, -3}, 20, 12, Point{0, 0}},   {{95, 45}, 20, 12, Point{80, 38}},
      {{-20, 10}, 20, 12, std::nullopt}, {{100, 10}, 20, 12, std::nullopt},
      {{10, -12}, 20, 12, std::nullopt}, {{10, 50}, 20, 12, std::nullopt},
      {{-5, 10}, 101, 12, std::nullopt}, {{0, 0}, 100, 51, std::nullopt},
      {{0, 0}, 100, 50, Point{0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceWhole(c.at, c.width, c.height, area), c.placed)
        << c.at.x << "," << c.at.y << " " << c.width << "x" << c.height;
  }
}

// Labels taken in turn keep their gap from every label taken before them,
// after being moved in from an edge.
TEST(WholeLabels, ApartLabelsLeaveOutOnesThatWouldTouch) {
  ApartLabels apart({0, 0, 100, 50}, 3);
  struct Step {
    Point at;
    int width, height;
    std::optional<Rect> taken;
  } steps[] = {
      {{10, 10}, 20, 12, Rect{10, 10, 30, 22}},
      {{32, 10}, 20, 12, std::nullopt},          // 2 pixels after the first
      {{33, 10}, 20, 12, Rect{33, 10, 53, 22}},  // 3 pixels after it
      {{10, 24}, 20, 12, std::nullopt},          // 2 rows under the first
      {{10, 25}, 20, 12, Rect{10, 25, 30, 37}},
      {{90, 10}, 20, 12, Rect{80, 10, 100, 22}},  // moved in from the right edge
      {{95, 25}, 30, 12, Rect{70, 25, 100, 37}},
      {{35, 40}, 20, 12, Rect{35, 38, 55, 50}},  // moved up from the bottom edge
      {{100, 38}, 20, 12, std::nullopt},         // outside
      {{60, 10}, 20, 12, std::nullopt},          // touching the one moved in
  };
  for (const Step& s : steps)
    EXPECT_EQ(apart.Take(s.at, s.width, s.height), s.taken) << s.at.x << "," << s.at.y;
}

// Every how many grid lines an axis is numbered: the fewest of 1, 2, 5, 10,
// ... whose numbers keep 3 pixels between them, asking only about counts
// that leave room for the narrowest number.
TEST(PlotLabels, EveryHowManyGridLinesAnAxisIsNumbered) {
  struct Case {
    double step;
    int smallest;
    std::function<int(double)> extent;
    double every;
    double narrowest_asked;  // the smallest count asked about
  } cases[] = {
      {30, 6, [](double) { return 27; }, 1, 1},
      {30, 6, [](double) { return 28; }, 2, 1},  // 30 pixels hold 27 and the gap, not 28
      {30, 6, [](double) { return 34; }, 2, 1},
      {30, 6, [](double) { return 90; }, 5, 1},
      {100, 7, [](double) { return 500; }, 10, 1},
      // The numbers shown at every fifth line are narrower than all of them.
      {10, 7, [](double n) { return n < 5 ? 60 : 40; }, 5, 1},
      // Grid lines a pixel apart: counts below 10 are not asked about.
      {1, 7, [](double) { return 20; }, 50, 10},
      {27.9, 7, [](double) { return 24; }, 1, 1},
      {27.9, 7, [](double) { return 25; }, 2, 1},
  };
  for (const Case& c : cases) {
    double asked = 1e300;
    const double every = LabelEvery(c.step, c.smallest, [&](double n) {
      asked = std::min(asked, n);
      return c.extent(n);
    });
    EXPECT_EQ(every, c.every) << c.step;
    EXPECT_EQ(asked, c.narrowest_asked) << c.step;
  }
}

// A blocked box keeps labels off it whatever the gap, and only off it.
TEST(WholeLabels, ApartLabelsKeepOffBlockedBoxes) {
  ApartLabels apart({0, 0, 100, 50}, 3);
  apart.Block({0, 19, 100, 21});                         // an axis line, rows 19 and 20
  EXPECT_EQ(apart.Take({10, 8}, 20, 12), std::nullopt);  // its last row on the line
  EXPECT_EQ(apart.Take({10, 7}, 20, 12), (Rect{10, 7, 30, 19}));
  EXPECT_EQ(apart.Take({40, 21}, 20, 12), (Rect{40, 21, 60, 33}));
  EXPECT_EQ(apart.TakeBox({70, 20, 90, 32}), std::nullopt);
  EXPECT_EQ(apart.TakeBox({70, 40, 90, 52}), std::nullopt);  // past the area
}

// The numbers of a picture's axes, 30 pixels a grid line, as the curve
// object writes them: each x number 2 pixels left of its line and right
// under the axis, each y number 8 above its line and 3 right of the axis,
// "0" under and right of the origin.
std::vector<PlotLabel> Numbers(int W, int H, int row, int column) {
  Bitmap measure(1, 1);
  Canvas& c = measure.Canvas();
  c.font.SetSize(9);
  AxisNumbers numbers({0, 0, W, H}, row, column, 30);
  numbers.AtOrigin("0", 0, 2);
  for (int k = -40; k <= 40; ++k) {
    if (k == 0) continue;
    const int64_t x = int64_t{column} + 30 * k, y = int64_t{row} + 30 * k;
    if (x >= 0 && x < W) numbers.AlongX(k, int(x), int(x) - 2, std::to_string(10 * k), 0);
    if (y >= 0 && y < H) numbers.AlongY(k, int(y), int(y) - 8, std::to_string(-10 * k), 3);
  }
  return numbers.LayOut(c);
}

// No number stands on an axis line (its two pixels, the row or column before
// the one it is drawn at and that one), nor on the frame, even where neither
// side of an axis has room for a number's cell: a plot shorter than two
// cells, narrower than two numbers, or both. There the number is left out;
// "0" in a plot 20 pixels high had the x axis through it.
TEST(AxisNumbers, NoneStandsOnAnAxisLineWhereNeitherSideHasRoom) {
  struct Case {
    int W, H, row, column;
    size_t at_least;  // numbers that do fit somewhere
  } cases[] = {
      {200, 20, 10, 100, 0}, {200, 24, 12, 40, 0}, {200, 44, 22, 100, 1},   {24, 200, 100, 12, 0},
      {30, 200, 90, 15, 0},  {40, 40, 20, 20, 0},  {200, 200, 100, 100, 8}, {90, 60, 30, 45, 1},
      {200, 20, 19, 100, 1}, {200, 20, 1, 100, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << k.W << "x" << k.H << " axes at row " << k.row << ", column " << k.column);
    const std::vector<PlotLabel> labels = Numbers(k.W, k.H, k.row, k.column);
    EXPECT_GE(labels.size(), k.at_least);
    for (const PlotLabel& l : labels) {
      const Rect& b = l.box;
      EXPECT_TRUE(b.bottom <= k.row - 1 || b.top > k.row)
          << l.text << " on the x axis, rows " << b.top << "-" << b.bottom;
      EXPECT_TRUE(b.right <= k.column - 1 || b.left > k.column)
          << l.text << " on the y axis, columns " << b.left << "-" << b.right;
      EXPECT_TRUE(b.left >= kFrameGap && b.top >= kFrameGap && b.right <= k.W - kFrameGap &&
                  b.bottom <= k.H - kFrameGap)
          << l.text;
    }
  }
}

// An axis as far off the picture as an int goes: its numbers stand by the
// edge nearest it (under an axis above the picture, over one below it,
// right of one left of it, left of one right of it), whole and within the
// frame. Without
// keeping the axis's place within reach of an int, the cell's place beside
// it wrapped round and numbers of an axis far below stood at the top.
TEST(AxisNumbers, AnAxisAsFarOffAsAnIntGoesIsNumberedFromTheNearestEdge) {
  constexpr int W = 300, H = 200;
  const int far[] = {INT_MIN, INT_MIN + 1, -(1 << 28) - 1, -5000, 5000, (1 << 28) + 1, INT_MAX - 1, INT_MAX};
  // The y axis far off while the x axis runs through the middle, and the
  // other way round.
  for (const int off : far) {
    SCOPED_TRACE(off);
    const std::vector<PlotLabel> far_y = Numbers(W, H, 100, off), far_x = Numbers(W, H, off, 150);
    ASSERT_FALSE(far_y.empty());
    ASSERT_FALSE(far_x.empty());
    for (const PlotLabel& l : far_y) {
      if (l.box.top <= 100 && l.box.bottom > 99) continue;  // an x number
      EXPECT_EQ(l.box.left, off < 0 ? kFrameGap : W - kFrameGap - (l.box.right - l.box.left)) << l.text;
    }
    for (const PlotLabel& l : far_x) {
      if (l.box.left <= 150 && l.box.right > 149) continue;  // a y number
      EXPECT_EQ(l.box.top, off < 0 ? kFrameGap : H - kFrameGap - (l.box.bottom - l.box.top)) << l.text;
    }
  }
}

}  // namespace
}  // namespace gfx
