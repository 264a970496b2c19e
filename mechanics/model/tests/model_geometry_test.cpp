/*
 * Checks the model's geometry and string helpers against tables of cases. Free functions are
 * called directly, and UpdateTrackLine is also run through a Model slot. A track line is kept as x
 * + b*y + c = 0 together with its norm, so the track cases include the directions where a division
 * could fail: horizontal, vertical and zero length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mechanics/model/model.h"

namespace mech {
namespace {

constexpr double kPi = std::numbers::pi;

// Angles run from 0 up to but not including 2*pi. Components around 1e-101 count as zero: (1e-101,
// 1e-101) gives 0, where atan2 alone would give pi/4.
TEST(ModelGeometry, VectorAngleCoversEveryQuadrantAndAxis) {
  struct Case {
    double x, y, angle;
  } cases[] = {
      {0, 0, 0},
      {1, 0, 0},
      {1, 1, kPi / 4},
      {0, 1, kPi / 2},
      {-1, 1, 3 * kPi / 4},
      {-1, 0, kPi},
      {-1, -1, 5 * kPi / 4},
      {0, -1, 3 * kPi / 2},
      {1, -1, 7 * kPi / 4},
      {1e-101, 5, kPi / 2},
      {1e-101, 1e-101, 0},
      {-1e-101, -2, 3 * kPi / 2},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(VectorAngle(c.x, c.y), c.angle, 1e-12) << c.x << ", " << c.y;
    EXPECT_GE(VectorAngle(c.x, c.y), 0.0);
    EXPECT_LT(VectorAngle(c.x, c.y), 2 * kPi);
  }
}

TEST(ModelGeometry, TriangleCentroidIsTheMeanOfTheCorners) {
  struct Case {
    double x1, y1, x2, y2, x3, y3;
  } cases[] = {{0, 0, 3, 0, 0, 3}, {1, 1, 1, 1, 1, 1}, {-2, 5, 4, -1, 7, 9}, {0, 0, 6, 0, 3, 0}};
  for (const Case& c : cases) {
    // Starts at -1, which no case has as its centroid, so an output left unwritten is noticed.
    double cx = -1, cy = -1;
    EXPECT_EQ(TriangleCentroid(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, cx, cy), 0);
    EXPECT_NEAR(cx, (c.x1 + c.x2 + c.x3) / 3, 1e-12);
    EXPECT_NEAR(cy, (c.y1 + c.y2 + c.y3) / 3, 1e-12);
  }
}

// Distance of (x, y) from the track's line, as the contact routines compute it.
double LineDistance(const StraightTrack& t, double x, double y) {
  return std::fabs(x + t.b * y + t.c) / t.norm;
}

TEST(ModelGeometry, TrackLinePassesThroughBothEnds) {
  struct Case {
    double x1, y1, x2, y2;
    double angle;  // inclination in (-pi/2, pi/2]
  } cases[] = {
      {0, 0, 2, 2, kPi / 4},  {-1, 3, 2, 0, -kPi / 4},   {5, 1, -5, 1, 0},
      {2, -3, 2, 4, kPi / 2}, {0.5, 0, 1.5, 1e-3, 1e-3},
  };
  for (const Case& c : cases) {
    StraightTrack t{};
    t.x1 = c.x1, t.y1 = c.y1, t.x2 = c.x2, t.y2 = c.y2;
    UpdateTrackLine(t);
    EXPECT_EQ(t.a, 1.0);
    // The tolerance scales with norm, because the horizontal track of length 10 has a b of about
    // 1e71.
    EXPECT_NEAR(t.norm, std::sqrt(t.b * t.b + 1), 1e-12 * t.norm);
    EXPECT_NEAR(LineDistance(t, c.x1, c.y1), 0, 1e-9);
    EXPECT_NEAR(LineDistance(t, c.x2, c.y2), 0, 1e-9);
    // A point one unit off the track, along its normal, is one unit away.
    const double nx = -std::sin(c.angle), ny = std::cos(c.angle);
    EXPECT_NEAR(LineDistance(t, c.x1 + nx, c.y1 + ny), 1, 1e-9);
    // Compared modulo pi, as swapping the ends turns the direction round but leaves the line the
    // same.
    EXPECT_NEAR(std::fabs(std::remainder(t.angle - c.angle, kPi)), 0, 1e-9);
  }
}

TEST(ModelGeometry, TrackLineSubstitutesTinyDifferences) {
  // Horizontal: dy is replaced by 1e-70, so b = -dx / 1e-70 and c = -y1 * b.
  StraightTrack h{};
  h.x1 = 1, h.y1 = 2, h.x2 = 3, h.y2 = 2;
  UpdateTrackLine(h);
  EXPECT_EQ(h.b, 2 / 1e-70);
  // x1 = 1 has no effect here, since it vanishes in rounding beside 4e70.
  EXPECT_EQ(h.c, -2 * h.b);
  // Vertical: dx is replaced by 1e-70; b is tiny and the line is x = x1.
  StraightTrack v{};
  v.x1 = 4, v.y1 = 1, v.x2 = 4, v.y2 = 3;
  UpdateTrackLine(v);
  // dy is 1 - 3 = -2, so b = -dx / dy comes to 5e-71.
  EXPECT_EQ(v.b, -1e-70 / -2);
  EXPECT_NEAR(v.c, -4, 1e-12);
  EXPECT_NEAR(std::fabs(v.angle), kPi / 2, 1e-12);
  // Both ends the same point: both substitutes, nothing infinite or NaN.
  StraightTrack p{};
  p.x1 = p.x2 = 1, p.y1 = p.y2 = 1;
  UpdateTrackLine(p);
  EXPECT_EQ(p.b, -1.0);
  EXPECT_TRUE(std::isfinite(p.c) && std::isfinite(p.norm) && std::isfinite(p.angle));
}

TEST(ModelGeometry, ModelUpdateTrackLineWorksOnTheSlotAndIgnoresBadIndexes) {
  auto m = NewModel();
  m->straight_tracks.rec[3].x1 = 0, m->straight_tracks.rec[3].x2 = 1, m->straight_tracks.rec[3].y2 = 1;
  m->UpdateTrackLine(3);
  // Slot 3 runs from (0, 0) to (1, 1), so b = -1 / 1.
  EXPECT_NEAR(m->straight_tracks.rec[3].b, -1, 1e-12);
  m->UpdateTrackLine(-1);
  m->UpdateTrackLine(kMaxElements);
}

// Cuts at the first dot: part 0 is the text before it and part 1 all the rest, so "a.b.c" gives
// "a" and "b.c". Without a dot both parts are empty.
TEST(ModelGeometry, SplitVarName) {
  struct Case {
    const char* name;
    int part;
    const char* expect;
  } cases[] = {
      {"ball1.vx", 0, "ball1"},
      {"ball1.vx", 1, "vx"},
      {"ball1.vx", 2, ""},
      {"ball1.vx", -1, ""},
      {"a.b.c", 0, "a"},
      {"a.b.c", 1, "b.c"},
      {"novar", 0, ""},
      {"novar", 1, ""},
      {".x", 0, ""},
      {".x", 1, "x"},
      {"小球1.速度", 0, "小球1"},
      {"小球1.速度", 1, "速度"},
      {"ball.", 1, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitVarName(c.name, c.part), c.expect) << c.name << " " << c.part;
}

// A final p, g or f in either case decides, so photo.png comes out as jpg.
TEST(ModelGeometry, PictureFileTypeLooksAtTheLastLetterOnly) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"a.bmp", "bmp"}, {"A.BMP", "bmp"}, {"a.jpg", "jpg"}, {"a.jpeg", "jpg"}, {"a.JPG", "jpg"},
      {"a.gif", "gif"}, {"a.GiF", "gif"}, {"a.txt", ""},    {"", ""},          {"photo.png", "jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureFileType(c.name), c.type) << c.name;
}

}  // namespace
}  // namespace mech
