// Field lines traced over small scenes: where they run, where they end, and
// that every walk ends.
#include "mechanics/render/field_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "visuals_fixture.h"

namespace mech::testing {
namespace {

constexpr gfx::Color kLine = gfx::clYellow;

class FieldLinesTest : public VisualsTest {
 protected:
  void SetUp() override {
    Size(101, 81);
    back().Fill(gfx::clBlack);
    s().k = 9e9;
    s().epsilon_r = 1;
    s().scale = 0.01;
    s().origin_x = 50;
    s().origin_y = 40;
    f_.fieldline_color = static_cast<int32_t>(kLine);
    f_.fieldline_width = 0;
  }
  bool Lit(int x, int y) { return back().Pixel(x, y) == kLine; }
  int LitCount() {
    int n = 0;
    for (int y = 0; y < back().Height(); ++y)
      for (int x = 0; x < back().Width(); ++x) n += Lit(x, y);
    return n;
  }
  FieldLineSettings f_;
};

TEST_F(FieldLinesTest, FourLinesFromOneChargeLeaveTheScene) {
  AddCharge(0, 0, 1e-9, 5);
  int repaints = 0, pumps = 0;
  m().edit.current_tool = kFieldLine;
  f_.fieldline_drawing = 1;
  Auto_Draw_dianlixian(m(), f_, surfaces_, 4, {[&] { ++repaints; }, [&] { ++pumps; }});
  EXPECT_EQ(repaints, 4);
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(m().edit.current_tool, 0);
  // Up, left, down and right of the charge, out to the border (upwards and
  // leftwards the last step truncates toward zero onto row or column 0, where
  // a line leaves out its last pixel).
  EXPECT_TRUE(Lit(50, 1));
  EXPECT_TRUE(Lit(1, 40));
  EXPECT_TRUE(Lit(50, 80));
  EXPECT_TRUE(Lit(100, 40));
  // Nothing inside the charge's circle, nothing off the four rays.
  for (int y = 0; y < 81; ++y) {
    for (int x = 0; x < 101; ++x) {
      const bool inside = std::hypot(x - 50, y - 40) < 5;
      const bool off_rays = std::abs(x - 50) > 1 && std::abs(y - 40) > 1;
      if (inside || off_rays) {
        EXPECT_FALSE(Lit(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(FieldLinesTest, ALineFromThePositiveChargeEndsAtTheNegativeOne) {
  AddCharge(-0.3, 0, 1e-9, 4);  // pixel (20, 40)
  AddCharge(0.3, 0, -1e-9, 4);  // pixel (80, 40)
  Draw_dianlixian(m(), f_, surfaces_, 27, 40);
  for (int x = 27; x <= 74; ++x) EXPECT_TRUE(Lit(x, 40)) << x;
  // The forward pass stops at the negative charge's radius + 1 pixel, the
  // backward one at the positive charge's.
  for (int x = 76; x < 101; ++x) EXPECT_FALSE(Lit(x, 40)) << x;
  for (int x = 0; x < 25; ++x) EXPECT_FALSE(Lit(x, 40)) << x;
  EXPECT_EQ(back().Canvas().pen.width, 1);
}

TEST_F(FieldLinesTest, WithoutChargesAClickDrawsAHorizontalLineAndAFanDrawsNothing) {
  f_.fieldline_width = 2;
  f_.fieldline_drawing = 1;
  Auto_Draw_dianlixian(m(), f_, surfaces_, 10);
  EXPECT_EQ(LitCount(), 0);
  f_.fieldline_width = 0;
  Draw_dianlixian(m(), f_, surfaces_, 30, 12);
  for (int x = 1; x < 101; ++x) EXPECT_TRUE(Lit(x, 12)) << x;
  EXPECT_EQ(LitCount(), 100);
}

TEST_F(FieldLinesTest, EscStopsBetweenCharges) {
  AddCharge(-0.3, 0.2, 1e-9, 3);
  AddCharge(0.3, -0.2, 1e-9, 3);
  AddCharge(0.3, 0.25, -1e-9, 3);
  int repaints = 0, pumps = 0;
  f_.fieldline_drawing = 1;
  // The Esc key arrives while the first charge's lines are drawn; they are
  // finished, then the drawing stops.
  Auto_Draw_dianlixian(m(), f_, surfaces_, 6,
                       {[&] {
                          if (++repaints == 2) f_.fieldline_drawing = 0;
                        },
                        [&] { ++pumps; }});
  EXPECT_EQ(repaints, 6);
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(m().edit.current_tool, 0);
}

TEST_F(FieldLinesTest, AsBackgroundDrawsEveryLineTwice) {
  surfaces_.background_picture.SetSize(101, 81);
  surfaces_.background_picture.Fill(gfx::clBlack);
  f_.fieldline_as_background = 1;
  f_.fieldline_width = 1;
  AddCharge(0, 0, 1e-9, 5);
  Draw_dianlixian(m(), f_, surfaces_, 70, 40);
  for (int x = 56; x < 101; ++x) {
    EXPECT_TRUE(Lit(x, 40)) << x;
    EXPECT_EQ(surfaces_.background_picture.Pixel(x, 40), kLine) << x;
  }
  EXPECT_EQ(surfaces_.background_picture.Canvas().pen.width, 1);
}

// Every walk ends: at a saddle point (the stall test), and with a scale that
// is no number (no position is ever finite).
TEST_F(FieldLinesTest, WalksEndAtSaddlesAndOnNumbersThatAreNone) {
  AddCharge(-0.3, 0, 1e-9, 3);
  AddCharge(0.3, 0, 1e-9, 3);
  // From the midpoint the forward pass swings to and fro about it until the
  // stall test ends it; the backward pass runs into the left charge.
  Draw_dianlixian(m(), f_, surfaces_, 50, 40);
  for (int x = 25; x <= 50; ++x) EXPECT_TRUE(Lit(x, 40)) << x;
  for (int x = 52; x < 101; ++x) EXPECT_FALSE(Lit(x, 40)) << x;

  s().scale = std::numeric_limits<double>::quiet_NaN();
  Draw_dianlixian(m(), f_, surfaces_, 10, 10);
  m().point_charges.rec[0].q = std::numeric_limits<double>::infinity();
  s().scale = 0.01;
  f_.fieldline_drawing = 1;
  Auto_Draw_dianlixian(m(), f_, surfaces_, 3);
}

}  // namespace
}  // namespace mech::testing
