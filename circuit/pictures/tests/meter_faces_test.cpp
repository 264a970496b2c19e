// The meter faces: where the needles end for a reading (against the needle
// rotated independently about its pivot), the digital meters' texts, the
// multimeter's dial, and what zoom, wiring and copies do to a face.
#include "circuit/pictures/meter_faces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "circuit/engine/meters.h"
#include "circuit/pictures/tests/device_fixture.h"

namespace circuit::testing {
namespace {

constexpr double kPi = std::numbers::pi;

// The zero point turned clockwise on the screen by `degrees` about the pivot.
gfx::Point Turned(const gfx::Point& pivot, const gfx::Point& zero, double degrees) {
  // Screen y grows downwards, so the usual rotation formula turns clockwise as seen. For the pivot
  // (64, 73), zero (16, 38) and 106 degrees, dx = -48 and dy = -35, which gives x = 64 + 13.2 +
  // 33.6 = 111 and y = 73 - 46.1 + 9.6 = 37 after rounding.
  const double a = degrees * kPi / 180;
  const double dx = zero.x - pivot.x, dy = zero.y - pivot.y;
  return {static_cast<int>(std::lround(pivot.x + dx * std::cos(a) - dy * std::sin(a))),
          static_cast<int>(std::lround(pivot.y + dx * std::sin(a) + dy * std::cos(a)))};
}

bool IsRed(gfx::Color c) { return c == gfx::clRed; }

// Whether the segment from `a` to `b` (the end left out) is drawn red in
// the picture's work image, checked at a few points along it.
bool RedAlong(const gfx::Bitmap& image, const gfx::Point& a, const gfx::Point& b) {
  // The samples keep away from the ends, where the pivot or the pinned ends of other needles could
  // confuse the result.
  for (double t : {0.2, 0.5, 0.8}) {
    const int x = static_cast<int>(std::lround(a.x + (b.x - a.x) * t));
    const int y = static_cast<int>(std::lround(a.y + (b.y - a.y) * t));
    bool near = false;
    // A neighbour one pixel away counts as well, since line drawing may round differently from the
    // computation here.
    for (int dy = -1; dy <= 1 && !near; ++dy) {
      for (int dx = -1; dx <= 1 && !near; ++dx) near = IsRed(image.Pixel(x + dx, y + dy));
    }
    // All three samples must be red, so a needle that merely crosses the segment is not enough.
    if (!near) return false;
  }
  return true;
}

// At 0 degrees the zero point must come back exactly; for other angles one pixel of rounding is
// allowed on each axis.
TEST(NeedleGeometry, NeedleEndTurnsTheZeroPointAboutThePivot) {
  const gfx::Point pivot{64, 73}, zero{16, 38};
  EXPECT_EQ(NeedleEnd(pivot, zero, 0), zero);
  for (double degrees : {10.0, 53.0, 90.0, 106.0}) {
    const gfx::Point got = NeedleEnd(pivot, zero, degrees);
    const gfx::Point want = Turned(pivot, zero, degrees);
    EXPECT_LE(std::abs(got.x - want.x), 1) << degrees;
    EXPECT_LE(std::abs(got.y - want.y), 1) << degrees;
  }
  // Full scale ends near the face's full-scale point.
  const gfx::Point full = NeedleEnd(pivot, zero, 106);
  EXPECT_LE(std::abs(full.x - 110), 1);
  EXPECT_LE(std::abs(full.y - 38), 2);
}

// Adds a plain pale face to the device board, so red pixels in the work image can only come from
// what the meter draws.
class Faces : public DeviceBoard {
 protected:
  Faces() : face_(ColourFrame(120, 115, gfx::Rgb(250, 246, 228))) {}

  // Builds a meter picture over the given element. The terminals are parsed from the text stored
  // just before, and the same face serves both views. The picture gets the address of face_, which
  // lives in the fixture and so outlasts the pictures a test holds.
  template <typename P>
  std::unique_ptr<P> Picture(Circuit_Impl* model) {
    auto picture = std::make_unique<P>();
    picture->SetTerminalTexts("*26,100,26,113*70,100,70,113*97,100,97,113*",
                              "*0,32,0,33*71,32,71,33*85,32,85,33*");
    picture->ParseTerminals(picture->PictureTerminalText());
    picture->SetModel(model);
    picture->SetPosition(0, 0);
    picture->AddPictureFrame(&face_);
    picture->AddSymbolFrame(&face_);
    return picture;
  }

  gfx::Bitmap face_;
};

// The needle turns in proportion to the current, 106 degrees for 0.0003: half of that current
// gives 53. Beyond either end the angle is no longer used and the needle goes to a fixed pin, so
// 0.00031 does not give 109.5 degrees.
TEST_F(Faces, VoltmeterNeedleFollowsTheMovementCurrent) {
  auto* v = Add(new Voltmeter(&ids_), "电压表1");
  auto meter = Picture<Niddle_Voltmeter>(v);
  const gfx::Point pivot{64, 73}, zero{16, 38};
  struct Case {
    double current;
    gfx::Point end;
  };
  const Case cases[] = {
      {0, zero},
      {0.00015, Turned(pivot, zero, 53)},  // half scale
      {0.0003, Turned(pivot, zero, 106)},  // full scale
      {0.00031, {115, 40}},                // pinned right
      {-0.00001, {13, 40}},                // pinned left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    // The current is set before drawing, and the needle is then looked for in the picture's work
    // image, in face coordinates.
    v->Movement()->SetCurrentValue(c.current);
    Drawn(*meter, 10, 10);
    EXPECT_TRUE(RedAlong(meter->WorkImage(), pivot, c.end));
  }
}

// The coil current has the opposite sign of the current set on half 1. Close to zero, a small
// negative current still shows the zero needle; only a larger one pins it left.
TEST_F(Faces, AmmeterZeroBandAndLeftPin) {
  auto* a = Add(new Ammeter(&ids_), "电流表1");
  auto meter = Picture<Niddle_Ammeter>(a);
  const gfx::Point pivot{64, 73};
  a->MovementHalf1()->SetCurrentValue(5e-8);  // coil current −5e-8: only the zero needle
  Drawn(*meter, 10, 10);
  EXPECT_TRUE(RedAlong(meter->WorkImage(), pivot, {16, 38}));
  // The zero and pinned needles lie close together, and only the sample at 0.8 separates them:
  // (26, 45) against (23, 47).
  EXPECT_FALSE(RedAlong(meter->WorkImage(), pivot, {13, 40}));
  a->MovementHalf1()->SetCurrentValue(2e-7);  // −2e-7: pinned left
  Drawn(*meter, 10, 10);
  EXPECT_TRUE(RedAlong(meter->WorkImage(), pivot, {13, 40}));
}

// The zero point is upright above the pivot, at the needle's length: the square root of 47² + 33²
// is about 57.4, so the top is at y = 16. The sign of the current chooses the side.
TEST_F(Faces, GalvanometerSwingsBothWaysAndKeepsAUsableScale) {
  auto* g = Resistor("电流计1", 0.95);
  auto meter = Picture<Niddle_Galvanometer>(g);
  const gfx::Point pivot{63, 73};
  const double length = std::hypot(63 - 16, 73 - 40);
  const gfx::Point top{63, static_cast<int>(std::lround(73 - length))};
  struct Case {
    double scale, current;
    gfx::Point end;
  };
  // 54.93 degrees is the arctangent of 47 / 33, the angle at which the needle is as high as the
  // scale's end at y = 40. A scale factor of 2 halves the swing for the same current, and beyond
  // full scale the needle goes to its pins.
  const Case cases[] = {
      {1, 0, top},
      {1, 0.0015, Turned(pivot, top, 54.93)},
      {1, -0.0015, Turned(pivot, top, -54.93)},
      {2, 0.0015, Turned(pivot, top, 54.93 / 2)},
      {1, 0.0017, {113, 40}},
      {1, -0.0017, {12, 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scale << " " << c.current);
    ASSERT_TRUE(meter->SetScaleFactor(c.scale));
    g->SetCurrentValue(c.current);
    Drawn(*meter, 10, 10);
    EXPECT_TRUE(RedAlong(meter->WorkImage(), pivot, c.end));
  }
  // A sensitivity of 0 would leave no scale: refused, the face draws on.
  EXPECT_FALSE(meter->SetScaleFactor(0));
  EXPECT_FALSE(meter->SetScaleFactor(-1));
  EXPECT_FALSE(meter->SetScaleFactor(INFINITY));
  // The refused values leave the factor from the last case in place.
  EXPECT_EQ(meter->GetScaleFactor(), 1);
  meter->internal_resistance = 5;
  std::unique_ptr<Graphics_Impl> copy(meter->Clone());
  auto* copied = static_cast<Niddle_Galvanometer*>(copy.get());
  EXPECT_EQ(copied->GetScaleFactor(), 1);
  // The copy's element takes the resistance set on the picture, not the 0.95 the original element
  // was made with.
  EXPECT_EQ(copied->GetModel()->ReadResistance(), 5);
  delete copied->GetModel();
}

// The voltmeter text adds 0.0000009 whatever the sign, so 1.0 reads 1.0000009 and -2.5 reads
// -2.4999991. The ammeter text shows 0.25 without such an addition. Readings as small as 5e-7
// become a plain 0 in both.
TEST(DigitalTexts, NumbersAsTheDisplaysBuildThem) {
  EXPECT_EQ(DigitalVoltmeterText(1.0), "1.0000009");
  EXPECT_EQ(DigitalVoltmeterText(1.5), "1.5000009");
  EXPECT_EQ(DigitalVoltmeterText(-2.5), "-2.4999991");
  EXPECT_EQ(DigitalVoltmeterText(5e-7), "0");
  EXPECT_EQ(DigitalAmmeterText(0.25), "0.25");
  EXPECT_EQ(DigitalAmmeterText(-5e-7), "0");
  // 100 Ω measured with 1.5 V behind 1000 Ω: five pairs of zeros, cut.
  const double i = 1.5 / 1100;
  EXPECT_EQ(DigitalOhmText(i, 100 * i, 0), "100.000");
  // Current and potentials are both reversed here, so the signs cancel and the resistance stays
  // positive.
  EXPECT_EQ(DigitalOhmText(-i, 0, 100 * i), "100.000");
  EXPECT_EQ(DigitalOhmText(1e-3, 0.0123456, 0), "12.3456009");
  EXPECT_EQ(DigitalOhmText(0, 1, 0), "∞");
  EXPECT_EQ(DigitalOhmText(5e-8, 1, 0), "∞");  // below 1e-7 A
}

// The ohmmeter's own circuit: 1.5 V behind 1000 Ω across the resistor.
TEST_F(Faces, OhmmeterMeasuresItsResistor) {
  auto* ohm = Add(new Twain_Joint(&ids_), "欧姆表1");
  ohm->SetEmf(1.5);
  ohm->SetResistance(1000);
  auto* r = Resistor("电阻1", 100);
  // The two joints close a loop through the meter and the resistor, so the current is 1.5 / 1100,
  // about 1.36 mA. It has to be computed before the current and potentials can be read.
  JoinAt(ohm, 1, r, 1);
  JoinAt(r, 2, ohm, 2);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(DigitalOhmText(ohm->CurrentValue(), ohm->Potential1(), ohm->Potential2()), "100.000");
}

// The dial has positions 0 to 17 and wraps both ways. A click moves it one position towards the
// side of the pointer that was clicked, however far away the click is, and the element's range
// follows the dial.
TEST_F(Faces, MultimeterDialTurnsOnePositionTowardsTheClick) {
  gfx::Bitmap face = ColourFrame(240, 290, gfx::Rgb(250, 246, 228));
  auto* m = Add(new Multimeter(&ids_), "万用表1");
  Niddle_Multimeter meter;
  meter.SetModel(m);
  meter.SetPosition(0, 0);
  meter.AddPictureFrame(&face);
  const gfx::Point centre{117, 230};
  // Just counter-clockwise of the pointer at 0: down to 17; just clockwise
  // of the one at 17: up to 0, all contacts open.
  const auto click_beside = [&](int position, double turn) {
    const gfx::Point tip = meter.tips[static_cast<size_t>(position)];
    // y is negated so that angles grow counter-clockwise on the screen; a positive turn in radians
    // therefore lies counter-clockwise of the pointer. The click is made 20 pixels from the
    // centre.
    const double a = std::atan2(-(tip.y - centre.y), tip.x - centre.x) + turn;
    meter.ClickAt(MouseButton::Left, centre.x + static_cast<int>(std::lround(20 * std::cos(a))),
                  centre.y - static_cast<int>(std::lround(20 * std::sin(a))));
  };
  click_beside(0, 0.2);
  EXPECT_EQ(meter.dial, 17);
  EXPECT_EQ(m->GetRange(), 17);
  click_beside(17, -0.2);
  EXPECT_EQ(meter.dial, 0);
  EXPECT_EQ(m->GetRange(), 0);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(m->Contact(k)->GetResistance(), OpenResistance);
  meter.ClickAt(MouseButton::Left, 5, 5);  // outside the dial
  EXPECT_EQ(meter.dial, 0);
  // Clockwise from 0 leads to 1, so the copy is checked with a position that differs from the
  // starting one.
  click_beside(0, -0.2);
  std::unique_ptr<Graphics_Impl> copy(meter.Clone());
  EXPECT_EQ(static_cast<Niddle_Multimeter*>(copy.get())->dial, 1);
  delete copy->GetModel();
}

// The needle points and terminal layout must scale together with the image, and stay put when the
// picture refuses a zoom. The pivot (64, 73) doubles to (128, 146).
TEST_F(Faces, ZoomScalesTheFaceOnlyWhereThePictureZooms) {
  auto* v = Add(new Voltmeter(&ids_), "电压表1");
  auto meter = Picture<Niddle_Voltmeter>(v);
  meter->Zoom(2);
  EXPECT_EQ(meter->needle[0], (gfx::Point{128, 146}));
  EXPECT_EQ(meter->layout[2], (gfx::Point{40, 186}));
  // 2 x 4 = 8 is refused, so the face must not be scaled either.
  meter->Zoom(4);  // beyond 4: nothing
  EXPECT_EQ(meter->ZoomFactor(), 2);
  EXPECT_EQ(meter->needle[0], (gfx::Point{128, 146}));
  meter->Zoom(0.3f);  // 0.6: taken
  // Fractions are cut off: 64 x 0.6 = 38.4 gives 38 and 73 x 0.6 = 43.8 gives 43.
  EXPECT_EQ(meter->needle[0], (gfx::Point{38, 43}));
}

TEST_F(Faces, ReversedWiringLaysTheTerminalsOutMirrored) {
  auto* v = Add(new Voltmeter(&ids_), "电压表1");
  auto meter = Picture<Niddle_Voltmeter>(v);
  meter->Zoom(2);
  meter->reversed = true;
  // The flag is a plain field, so the terminals are laid out again by this call, at the zoom the
  // picture already has.
  meter->UpdateFace();
  EXPECT_EQ(meter->Terminals()[0].tip, (gfx::Point{192, 224}));  // "*96,99,96,112*..." at zoom 2
  EXPECT_EQ(meter->ZoomFactor(), 2);
  meter->full_scale = 0.0006f;
  std::unique_ptr<Graphics_Impl> copy(meter->Clone());
  auto* copied = static_cast<Niddle_Voltmeter*>(copy.get());
  EXPECT_TRUE(copied->reversed);
  EXPECT_EQ(copied->full_scale, 0.0006f);
  // The copy must lay out its terminals mirrored as well, not just carry the flag.
  EXPECT_EQ(copied->Terminals()[0].tip, (gfx::Point{192, 224}));
  EXPECT_EQ(copied->AttachedLineCount(), 0);
  delete copied->GetModel();
  meter->reversed = false;
  meter->UpdateFace();
  // Back to the ordinary layout: the tip (26, 113) from the terminal text, doubled.
  EXPECT_EQ(meter->Terminals()[0].tip, (gfx::Point{52, 226}));
}

}  // namespace
}  // namespace circuit::testing
