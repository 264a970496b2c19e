#include "platform/gfx/plot_label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

}  // namespace
}  // namespace gfx
