// Equipotential pixels against the formulas worked out here independently:
// the potential of each pixel, the level step from the four outer corners,
// the level test on the remainder by 255, the blend with the level byte.
#include "mechanics/render/equipotential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "visuals_fixture.h"

namespace mech::testing {
namespace {

struct Charge {
  double x, y, q;
};

double Potential(const std::vector<Charge>& cs, double k, double x, double y, bool* near, double scale) {
  double v = 0;
  for (const Charge& c : cs) {
    const double r = std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y));
    if (near && r / scale < 20) *near = true;
    if (r <= 1e-5)
      v = 0;
    else
      v += -k * c.q / r;
  }
  return v;
}

// The expected bytes of `before` (already in the target format) after the
// drawing, computed pixel by pixel.
std::vector<std::vector<uint8_t>> Expected(const gfx::Bitmap& before, const std::vector<Charge>& cs,
                                           const ExperimentSettings& s, const EquipotentialSettings& e) {
  const int W = before.Width(), H = before.Height(), bits = before.PixelFormat(), bytes = bits / 8;
  double step = 0;
  for (auto [sx, sy] : {std::pair{-1, -1}, {W + 1, -1}, {-1, H + 1}, {W + 1, H + 1}})
    step += std::fabs(
        Potential(cs, s.k, (sx - s.origin_x) * s.scale, (s.origin_y - sy) * s.scale, nullptr, s.scale));
  step = step * 0.25 / 128;
  std::vector<std::vector<uint8_t>> rows;
  for (int sy = 0; sy < H; ++sy) {
    std::vector<uint8_t> row(before.ScanLine(sy), before.ScanLine(sy) + W * bytes);
    for (int sx = 0; sx < W; ++sx) {
      bool near = false;
      const double v =
          Potential(cs, s.k, (sx - s.origin_x) * s.scale, (s.origin_y - sy) * s.scale, &near, s.scale);
      if (near || step == 0) continue;
      const double n = std::trunc(v / step);
      if (!std::isfinite(n)) continue;
      const double u = std::fabs(n);
      if (std::fmod(u, 255) <= 250 - 12 * e.eqline_width) continue;
      const int a = static_cast<int>(std::fmod(u, 256));
      uint8_t* p = row.data() + sx * bytes;
      int r, g, b;
      if (bits == 16) {
        const int px = p[0] | p[1] << 8;
        r = (px >> 11) << 3 & 0xFF;
        g = (px & 0x7E0) >> 3;
        b = (px & 0x1F) << 3;
      } else {
        r = p[2], g = p[1], b = p[0];
      }
      const double f = e.eqline_opacity * 0.05;
      auto mix = [&](int line, int under) {
        return e.eqline_opacity == 20 ? static_cast<int>(a * line / 255.0)
                                      : static_cast<int>(a * line / 255.0 * f + under * (1 - f));
      };
      const gfx::Color lc = static_cast<gfx::Color>(e.eqline_color);
      r = mix(gfx::GetR(lc), r), g = mix(gfx::GetG(lc), g), b = mix(gfx::GetB(lc), b);
      if (bits == 16) {
        const int px = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        p[0] = px & 0xFF;
        p[1] = px >> 8;
      } else {
        p[0] = b, p[1] = g, p[2] = r;
        if (bits == 32) p[3] = 0;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

class EquipotentialTest : public VisualsTest {
 protected:
  void SetUp() override {
    Size(60, 40);
    s().k = 9e9;
    s().scale = 0.01;
    s().origin_x = 30;
    s().origin_y = 20;
    m().eqline_given = 1;
    // A colourful background so that the blend shows in every channel.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) back().SetPixel(x, y, gfx::Rgb(x * 4, y * 6, 255 - x * 3));
    // Sentinel fourth bytes: the drawing writes 0 into the ones it touches.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) back().ScanLine(y)[x * 4 + 3] = 0x5A;
  }
  // Draws and compares every byte with the independent computation; returns
  // the number of pixels that changed.
  int DrawAndCompare(const std::vector<Charge>& cs, const EquipotentialSettings& e, int depth) {
    for (const Charge& c : cs) AddCharge(c.x, c.y, c.q);
    gfx::Bitmap before = back();
    before.SetPixelFormat(depth == 16 || depth == 24 ? depth : 32);
    const auto expected = Expected(before, cs, s(), e);
    Draw_deng_shi_mian(m(), e, surfaces_, depth);
    EXPECT_EQ(back().PixelFormat(), before.PixelFormat());
    int changed = 0;
    const int bytes = before.PixelFormat() / 8;
    for (int y = 0; y < back().Height(); ++y) {
      EXPECT_EQ(0, std::memcmp(back().ScanLine(y), expected[y].data(), expected[y].size())) << "row " << y;
      for (int x = 0; x < back().Width(); ++x)
        changed += std::memcmp(back().ScanLine(y) + x * bytes, before.ScanLine(y) + x * bytes, bytes) != 0;
    }
    return changed;
  }
};

using Depths = std::tuple<int, int, int>;  // screen depth, width, opacity

class EquipotentialPixels : public EquipotentialTest, public ::testing::WithParamInterface<Depths> {};

// Two unlike charges and a third exactly on the world point of the top-left
// outer corner, which the level step must skip by its reset rule.
TEST_P(EquipotentialPixels, MatchTheFormulasAtEveryDepth) {
  const auto [depth, width, opacity] = GetParam();
  EquipotentialSettings e;
  e.eqline_color = static_cast<int32_t>(gfx::Rgb(255, 200, 40));
  e.eqline_width = width;
  e.eqline_opacity = opacity;
  const double corner_x = (-1 - 30) * 0.01, corner_y = (20 + 1) * 0.01;
  const int changed =
      DrawAndCompare({{-0.1, 0.02, 2e-9}, {0.12, -0.05, -1e-9}, {corner_x, corner_y, 3e-10}}, e, depth);
  if (opacity > 0) {
    EXPECT_GT(changed, width == 0 ? 0 : 20) << "the fixture must show some lines";
  }
}

INSTANTIATE_TEST_SUITE_P(DepthsWidthsOpacities, EquipotentialPixels,
                         ::testing::Values(Depths{32, 16, 16}, Depths{24, 16, 16}, Depths{16, 16, 16},
                                           Depths{8, 20, 20}, Depths{24, 0, 20}, Depths{32, 10, 0},
                                           Depths{16, 20, 7}));

TEST_F(EquipotentialTest, LeavesEveryPixelWithinTwentyPixelsOfACharge) {
  EquipotentialSettings e;
  e.eqline_color = static_cast<int32_t>(gfx::clWhite);
  e.eqline_width = 20;  // nearly every level is a line
  e.eqline_opacity = 20;
  AddCharge(0, 0, 1e-9);
  AddCharge(0.2, 0.1, -1e-9);
  const gfx::Bitmap before = back();
  Draw_deng_shi_mian(m(), e, surfaces_, 32);
  int changed_outside = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const double d1 = std::hypot(x - 30, y - 20), d2 = std::hypot(x - 50, y - 10);
      const bool same = (back().Pixel(x, y) & 0xFFFFFF) == (before.Pixel(x, y) & 0xFFFFFF);
      if (d1 < 19.9 || d2 < 19.9) {
        EXPECT_TRUE(same) << x << "," << y;
      } else {
        changed_outside += !same;
      }
    }
  }
  EXPECT_GT(changed_outside, 50);
}

TEST_F(EquipotentialTest, AZeroChargeEndsTheWalk) {
  EquipotentialSettings e;
  e.eqline_color = static_cast<int32_t>(gfx::clYellow);
  e.eqline_width = 16;
  e.eqline_opacity = 16;
  // Slot 1 holds a named charge of 0: the charge in slot 2 must play no part.
  AddCharge(-0.1, 0.0, 1e-9);
  AddCharge(0.0, 0.0, 0.0);
  AddCharge(0.1, 0.1, -5e-9);
  gfx::Bitmap before = back();
  const auto expected = Expected(before, {{-0.1, 0.0, 1e-9}}, s(), e);
  Draw_deng_shi_mian(m(), e, surfaces_, 32);
  for (int y = 0; y < 40; ++y) EXPECT_EQ(0, std::memcmp(back().ScanLine(y), expected[y].data(), 60 * 4)) << y;
}

TEST_F(EquipotentialTest, DrawsNothingWithoutConfirmedSettingsOrAFirstCharge) {
  EquipotentialSettings e;
  e.eqline_width = 20;
  e.eqline_opacity = 20;
  AddCharge(0, 0, 0.0);  // slot 0 with no charge
  AddCharge(0.1, 0, 1e-9);
  const gfx::Bitmap before = back();
  Draw_deng_shi_mian(m(), e, surfaces_, 16);
  m().point_charges.rec[0].q = 1e-9;
  m().eqline_given = 0;
  Draw_deng_shi_mian(m(), e, surfaces_, 16);
  EXPECT_EQ(back().PixelFormat(), 32) << "an early return converts nothing";
  for (int y = 0; y < 40; ++y) ASSERT_EQ(0, std::memcmp(back().ScanLine(y), before.ScanLine(y), 60 * 4));
}

// Four charges whose potentials cancel exactly at the four outer corners give
// a step of 0; a slightly uneven set gives a step so small that the level
// counts run far beyond any integer. Neither may reach an integer conversion.
TEST_F(EquipotentialTest, ZeroStepAndHugeLevelCounts) {
  Size(40, 40);
  s().origin_x = 20;
  s().origin_y = 20;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) back().SetPixel(x, y, gfx::Rgb(x * 6, y * 6, 90));
  EquipotentialSettings e;
  e.eqline_color = static_cast<int32_t>(gfx::clWhite);
  e.eqline_width = 20;
  e.eqline_opacity = 20;
  const double a = 0.05;
  std::vector<Charge> quad{{a, 0, 1e-9}, {0, a, -1e-9}, {-a, 0, 1e-9}, {0, -a, -1e-9}};
  const gfx::Bitmap before = back();
  for (const Charge& c : quad) AddCharge(c.x, c.y, c.q);
  Draw_deng_shi_mian(m(), e, surfaces_, 32);
  for (int y = 0; y < 40; ++y) ASSERT_EQ(0, std::memcmp(back().ScanLine(y), before.ScanLine(y), 40 * 4)) << y;

  model_ = NewModel();
  s().k = 9e9;
  s().scale = 0.01;
  s().origin_x = 20;
  s().origin_y = 20;
  m().eqline_given = 1;
  quad[3].q = -1.0000000001e-9;
  const int changed = DrawAndCompare(quad, e, 24);
  EXPECT_GT(changed, 0);
}

// A negative scale mirrors the scene; every distance divided by it is below
// 20, so every pixel counts as near a charge and none changes.
TEST_F(EquipotentialTest, ANegativeScaleLeavesEveryPixel) {
  s().scale = -0.01;
  EquipotentialSettings e;
  e.eqline_width = 20;
  e.eqline_opacity = 20;
  e.eqline_color = static_cast<int32_t>(gfx::clWhite);
  const int changed = DrawAndCompare({{0.1, 0.05, 1e-9}, {-0.05, 0, -2e-9}}, e, 32);
  EXPECT_EQ(changed, 0);
}

TEST_F(EquipotentialTest, AsBackgroundDrawsTheSameLinesOnTheBackgroundColour) {
  s().back_color = static_cast<int32_t>(gfx::Rgb(10, 20, 30));
  EquipotentialSettings e;
  e.eqline_color = static_cast<int32_t>(gfx::clAqua);
  e.eqline_width = 16;
  e.eqline_opacity = 10;
  e.eqline_as_background = 1;
  AddCharge(0, 0, 1e-9);
  gfx::Bitmap plain(60, 40);
  plain.Fill(gfx::Rgb(10, 20, 30));
  const auto expected = Expected(plain, {{0, 0, 1e-9}}, s(), e);
  Draw_deng_shi_mian(m(), e, surfaces_, 32);
  gfx::Bitmap& bg = surfaces_.background_picture;
  ASSERT_EQ(bg.Width(), 60);
  ASSERT_EQ(bg.Height(), 40);
  // Colours only: what the fill leaves in the fourth byte is the canvas's affair.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      for (int ch = 0; ch < 3; ++ch)
        ASSERT_EQ(bg.ScanLine(y)[x * 4 + ch], expected[y][x * 4 + ch]) << x << "," << y;
}

}  // namespace
}  // namespace mech::testing
