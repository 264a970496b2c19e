#include <algorithm>
#include <cmath>
#include <string_view>

#include "mechanics/render/tests/scene_fixture.h"

namespace mech::testing {
namespace {

// Regions in these tests have their top-left corner at world (0, 0), the
// screen origin (200, 150), and extend right and down.
class Fields : public SceneTest {
 protected:
  void Magnetic(double shape, double b, int mark_style, int density, double size = 10) {
    m().magnetic_fields.rec[0] = {0, -size, size, 0, shape, b};
    m().magnetic_fields.names[0] = "B1";
    Attr("B1", kMagneticField, 0, mark_style, 0, density, 0, gfx::clLime);
  }
  void Electric(double deg, double e, int line_style, int arrow_style, int density) {
    m().electric_fields.rec[0] = {0, -10, 10, 0, deg, e};
    m().electric_fields.names[0] = "E1";
    Attr("E1", kElectricField, 0, line_style, arrow_style, density, gfx::clWhite, gfx::clYellow, gfx::clRed);
  }
};

TEST_F(Fields, MagneticMarksIntoThePageAreCrosses) {
  Magnetic(-1, 0.5, 1, 10);  // into the page, marks every 20 px from (205, 160)
  Clear();
  renderer_.Draw_BA();
  // First mark: strokes from (205, 160) to (212, 153) and from (205, 154) to (212, 161).
  EXPECT_EQ(Px(205, 160), gfx::clLime);
  EXPECT_EQ(Px(208, 157), gfx::clLime);
  EXPECT_EQ(Px(205, 154), gfx::clLime);
  EXPECT_EQ(Px(225, 160), gfx::clLime);  // next column
  EXPECT_EQ(Px(205, 180), gfx::clLime);  // next row
  EXPECT_EQ(Px(215, 170), gfx::clBlack);
}

TEST_F(Fields, MagneticMarksOutOfThePageAreDots) {
  Magnetic(1, 0.5, 2, 10);
  Clear();
  renderer_.Draw_BA();
  EXPECT_EQ(Px(205, 160), gfx::clLime);
  EXPECT_EQ(Px(204, 159), gfx::clLime);
  EXPECT_EQ(Px(212, 153), gfx::clBlack);
  // A circle region draws marks only inside the circle.
  m().magnetic_fields.rec[0].shape = 10;
  Clear();
  renderer_.Draw_BA();
  EXPECT_EQ(Px(200, 150), gfx::clBlack);  // the corner of the bounding square
  EXPECT_EQ(Px(240, 190), gfx::clLime);   // the centre (grid point 200 + 2·20)
}

TEST_F(Fields, DensestMagneticMarksStillEnd) {
  Magnetic(-1, 0.5, 1, 0, 1e4);  // density 0 on a region far larger than the scene
  Clear();
  renderer_.Draw_BA();
  // Marks of size 0 draw only their start pixels, two pixels apart.
  EXPECT_EQ(Px(205, 160), gfx::clLime);
  EXPECT_EQ(Px(207, 162), gfx::clLime);
  EXPECT_EQ(Px(206, 160), gfx::clBlack);
}

TEST_F(Fields, ElectricFieldLinesAndArrowHeads) {
  struct Case {
    double deg;
    double e;
    int line_x, line_y;    // on a field line
    int head_x, head_y;    // inside a filled head
    int clear_x, clear_y;  // between lines
  } cases[] = {
      // density 0: spacing 7; horizontal lines at y = 157, 164, ...
      {0, 1, 250, 157, 290, 157, 250, 160},
      {M_PI, 1, 250, 157, 203, 157, 250, 160},
      {0, -1, 250, 157, 203, 157, 250, 160},         // negative strength: reversed
      {M_PI / 2, 1, 207, 200, 207, 153, 210, 200},   // up: heads at the top
      {-M_PI / 2, 1, 207, 200, 207, 240, 210, 200},  // down: heads at the bottom
      {3 * M_PI / 2, 1, 207, 200, 207, 240, 210, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    m().registry.Clear();
    Electric(c.deg, c.e, 1, 1, 0);
    Clear();
    renderer_.Draw_EA();
    EXPECT_EQ(Px(c.line_x, c.line_y), gfx::clYellow);
    EXPECT_EQ(Px(c.head_x, c.head_y), gfx::clRed);
    EXPECT_EQ(Px(c.clear_x, c.clear_y), gfx::clBlack);
  }
}

TEST_F(Fields, ObliqueLinesRiseAndFallWithTheDirection) {
  // 45 degrees at density 0: steps of 7 px along both edges, 14 lines in run A.
  struct Case {
    double deg;
    int x, y;      // on the first line
    int x14, y14;  // on the fourteenth
  } cases[] = {
      {M_PI / 4, 202, 155, 249, 199},      // rising: (200, 157)-(207, 150) ... (200, 248)-(298, 150)
      {3 * M_PI / 4, 298, 155, 251, 199},  // falling: (300, 157)-(293, 150) ... (300, 248)-(202, 150)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    m().registry.Clear();
    Electric(c.deg, 1, 1, 0, 0);
    Clear();
    renderer_.Draw_EA();
    EXPECT_EQ(Px(c.x, c.y), gfx::clYellow);
    EXPECT_EQ(Px(c.x14, c.y14), gfx::clYellow);
    EXPECT_EQ(Px(250, 200), gfx::clBlack);  // between two lines
  }
}

TEST_F(Fields, SpacingFromAFileBelowOnePixelDrawsOnlyTheBorder) {
  Electric(0, 1, 1, 1, -5);
  m().registry.Edit(0).style1 = 1;
  Clear();
  renderer_.Draw_EA();
  EXPECT_EQ(Px(250, 150), gfx::clWhite);  // border
  EXPECT_EQ(Count(gfx::clYellow, 0, 0, 400, 300), 0);
  // A field of strength 0 also shows only the border.
  Electric(0, 0, 1, 1, 0);
  m().electric_fields.rec[0].e = 0;
  m().registry.Edit(1).style1 = 1;
  Clear();
  renderer_.Draw_EA();
  EXPECT_EQ(Px(250, 150), gfx::clWhite);
  EXPECT_EQ(Count(gfx::clYellow, 0, 0, 400, 300), 0);
}

TEST_F(Fields, ChargeSignsAndCentreLetters) {
  m().point_charges.rec[0] = {0, 0, 1e-6};
  m().point_charges.names[0] = "q1";
  m().point_charges.rec[1] = {10, 0, 0};
  m().point_charges.names[1] = "q2";
  Attr("q1", kPointCharge, 1, 1, 0, 10, gfx::clWhite, gfx::clBlue, gfx::clYellow);
  Attr("q2", kPointCharge, 1, 1, 0, 10, gfx::clWhite, gfx::clBlue, gfx::clYellow);
  Clear();
  renderer_.Draw_E();
  EXPECT_EQ(Px(196, 150), gfx::clYellow);  // bar of both signs
  EXPECT_EQ(Px(200, 146), gfx::clYellow);  // vertical bar of the plus
  EXPECT_EQ(Px(296, 150), gfx::clYellow);
  EXPECT_EQ(Px(300, 146), gfx::clBlue);   // q = 0: a minus sign
  EXPECT_EQ(Px(200, 140), gfx::clWhite);  // outline

  m().gravitation_centres.rec[0] = {-10, 0, 1e3};
  m().gravitation_centres.names[0] = "M1";
  Attr("M1", kGravitationCentre, 1, 0, 1, 12, gfx::clWhite, 0, gfx::clRed);
  Clear();
  renderer_.Draw_M();
  EXPECT_GT(Count(gfx::clRed, 90, 138, 110, 162), 10);  // the "M" inside the circle
}

TEST_F(Fields, SelectedRegionGetsHandlesAndHiddenOnesAreSkipped) {
  m().damping_media.rec[0] = {0, -10, 10, 0, 1, 1, 0};
  m().damping_media.names[0] = "Z1";
  SUB_STRUCT& a = Attr("Z1", kDampingMedium, 1, 1, 1, 20, gfx::clRed, gfx::clNavy, gfx::clWhite);
  Clear();
  renderer_.Draw_Z();
  EXPECT_EQ(Px(250, 150), gfx::clRed);
  EXPECT_GT(Count(gfx::clWhite, 201, 151, 299, 249), 0);  // noise dots
  m().edit.selected_kind = kDampingMedium;
  m().edit.current_element = 0;
  Clear();
  renderer_.Draw_Z();
  EXPECT_EQ(Px(250, 150), gfx::clWhite);          // outline in the inverted background
  EXPECT_EQ(Px(300 - 7, 250 - 7), gfx::clWhite);  // handle at the bottom-right corner
  a.visible = 0;
  Clear();
  renderer_.Draw_Z();
  EXPECT_EQ(Count(gfx::clBlack, 0, 0, 400, 300), 400 * 300);
}

// A damping medium's dots are the ones a canvas call a dot draws from the
// same numbers of the generator, and the generator moves on as far, wherever
// the medium lies: on the scene, across its edges, far larger than it,
// wholly beside it on every side (where nothing is drawn), or under a pixel
// wide (no number drawn for a place across).
TEST_F(Fields, DampingDotsAreTheOnesDrawnOneByOneWhereverTheMediumLies) {
  struct Case {
    const char* name;
    DampingMedium medium;  // left, bottom, right, top in metres; 10 px a metre
  };
  const Case cases[] = {
      {"on the scene", {0, -10, 10, 0}},         {"across its edges", {-25, -5, 5, 20}},
      {"far larger", {-5000, -5000, 5000, 5000}}, {"beside it, right", {30, -5, 40, 5}},
      {"beside it, left", {-40, -5, -21, 5}},    {"above it", {0, 16, 10, 30}},
      {"below it", {0, -30, 10, -16}},           {"under a pixel wide", {5, -5, 5.05, 5}},
      {"under a pixel wide, beside it", {30, -5, 30.05, 5}},
  };
  m().damping_media.names[0] = "Z1";
  Attr("Z1", kDampingMedium, 0, 0, 1, 20000, gfx::clBlack, 0, gfx::clYellow);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const DampingMedium& z = m().damping_media.rec[0] = k.medium;
    sys::Random& random = sys::DefaultRandom();
    random.Seed(kSceneSeed);
    Clear();
    renderer_.Draw_Z();
    const gfx::Bitmap drawn = surfaces_.back_buffer;
    const uint32_t after = random.State();

    random.Seed(kSceneSeed);
    Clear();
    const double w = z.left / s().scale - z.right / s().scale, h = z.bottom / s().scale - z.top / s().scale;
    const long n = static_cast<long>(std::min(std::fabs(w * h) * 0.001 * 0.05 * 20000 * 2, 400.0 * 300));
    const double lx = s().origin_x + z.left / s().scale, ty = s().origin_y - z.top / s().scale;
    gfx::Canvas& c = canvas();
    c.pen = {gfx::clYellow, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    c.brush = {gfx::clYellow, gfx::BrushStyle::Solid};
    for (long d = 0; d < n; ++d) {
      const int rx = random.NextInt(Trunc(std::fabs(w))), ry = random.NextInt(Trunc(std::fabs(h) - 1));
      const int ex = random.NextInt(2), ey = random.NextInt(2);
      c.Rectangle(Trunc(lx + rx), Trunc(ty + ry), Trunc(ex + lx + rx + 1), Trunc(ey + ty + ry + 1));
    }
    EXPECT_TRUE(drawn.SamePixelsAs(surfaces_.back_buffer));
    EXPECT_EQ(after, random.State());
    EXPECT_NE(after, kSceneSeed);
    if (std::string_view(k.name).starts_with("on")) {
      EXPECT_GT(Count(gfx::clYellow, 200, 150, 300, 250), 5000);
    }
  }
}

// The highlight of an electric region keeps the pen width its own lines left,
// and its handles are outlined with that width as well.
TEST_F(Fields, SelectedElectricRegionHighlightKeepsItsLineWidth) {
  Electric(0, 1, 2, 0, 0);  // thick field lines, no arrow heads
  m().registry.Edit(0).style1 = 2;
  m().edit.selected_kind = kElectricField;
  m().edit.current_element = 0;
  Clear(gfx::clNavy);
  renderer_.Draw_EA();
  // The top-left handle spans (192, 142)-(208, 158); a two-pixel outline
  // reaches column 191 and row 141.
  EXPECT_EQ(Px(191, 145), gfx::clBlack);
  EXPECT_EQ(Px(195, 141), gfx::clBlack);
  EXPECT_EQ(Px(194, 145), gfx::clWhite);
  EXPECT_EQ(Px(190, 145), gfx::clNavy);
}

}  // namespace
}  // namespace mech::testing
