/*
 * Checks vessels, the cylinders with pistons and glass tubes with mercury columns of a gas scene,
 * through building, hit testing, moving, gas regions, stepping and drawing. Each test builds its
 * own vessels with the fixture helpers and shares nothing with the others. Within a test the order
 * of calls matters, since a hit or a lookup at a point also changes what is selected, and later
 * calls act on that selection. The drawing tests compare pixels of a page, the last of them
 * against what the canvas itself draws.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "thermal/vessels/tests/fixture.h"

namespace thermal {
namespace {

using namespace thermal::testing;

// The separators must come in the order comma, hyphen, comma. A hyphen directly after a number
// separates and the next one is a sign: "-5,-3--7,4" gives -5, -3, -7, 4, and in the last case the
// third number is therefore positive.
TEST(OutlineLine, ParsesFourIntegers) {
  const struct {
    const char* line;
    std::optional<Slice> slice;
  } cases[] = {
      {"12,30-40,30", Slice{12, 30, 40, 30}},
      {"-5,-3--7,4", Slice{-5, -3, -7, 4}},
      {" 1, 2- 3, 4", Slice{1, 2, 3, 4}},
      {"12,30,40,30", std::nullopt},
      {"12-30-40,30", std::nullopt},
      {"a,1-2,3", std::nullopt},
      {"1,2-3,", std::nullopt},
      {"", std::nullopt},
      // Places past a billion pixels are taken at it: a wall's length
      // added to them stays an int.
      {"2147483647,-2147483648-1000000001,-5", Slice{1000000000, -1000000000, 1000000000, -5}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseOutlineLine(c.line), c.slice) << c.line;
}

// One line over the limit drops the whole outline instead of cutting it to 2000, so the region is
// empty and no point hits the vessel.
TEST(GlassVessel, TakesAtMostTwoThousandOutlineLines) {
  EXPECT_EQ(Tube(2000, true)->outline.size(), 2000u);
  auto too_long = Tube(2001, true);
  EXPECT_TRUE(too_long->outline.empty());
  EXPECT_TRUE(too_long->region.Empty());
  EXPECT_EQ(too_long->HitTest(315, 100), 0);
}

// HitTest returns 0 for a miss, 1 for the vessel and 2 for a partition, and changes the selection
// as it goes: a vessel hit deselects the piston, a miss deselects the vessel.
TEST(Vessel, APistonIsHitBeforeItsVesselWhichKeepsItsSelection) {
  auto c = UprightCylinder();
  c->AddGas(IdealGas("a", 0.02, 300, 1));
  Piston& p = AddUprightPiston(*c, 300, 0.05);
  LinkCylinder(*c);
  EXPECT_EQ(c->HitTest(200, 305), 2);
  EXPECT_TRUE(p.selected);
  EXPECT_FALSE(c->selected);
  EXPECT_EQ(c->HitTest(200, 450), 1);
  EXPECT_TRUE(c->selected);
  EXPECT_FALSE(p.selected);
  EXPECT_EQ(c->HitTest(200, 305), 2);
  EXPECT_TRUE(c->selected);  // unchanged by a partition hit
  EXPECT_EQ(c->HitTest(50, 50), 0);
  EXPECT_FALSE(c->selected);
}

// Unlike HitTest, a grab never clears: the second piston joins the first, and a grab that finds
// nothing returns false and leaves both selected.
TEST(Vessel, GrabbingAddsPartitionsToThoseAlreadySelected) {
  auto c = UprightCylinder();
  Piston& p0 = AddUprightPiston(*c, 450, 0.05);
  Piston& p1 = AddUprightPiston(*c, 300, 0.05);
  EXPECT_TRUE(c->GrabPartitions(200, 455));
  EXPECT_TRUE(c->GrabPartitions(200, 305));
  EXPECT_TRUE(p0.selected && p1.selected);
  EXPECT_FALSE(c->GrabPartitions(200, 200));
  EXPECT_TRUE(p0.selected && p1.selected);
}

TEST(Vessel, MovingItMovesItsPartitionsAndRegions) {
  auto c = UprightCylinder();
  Piston& p = AddUprightPiston(*c, 300, 0.05);
  auto g = Tube(100, true);
  Mercury& m = AddColumn(*g, 10, 30);
  c->MoveBy(40, -20);
  g->MoveBy(-100, 10);
  EXPECT_EQ(c->x1, 140);
  EXPECT_EQ(c->y2, 580);
  EXPECT_EQ(p.y1, 280);
  // The top edge went from 100 to 80, so y 90 is inside only after the move.
  EXPECT_EQ(c->HitTest(150, 90), 1);
  EXPECT_EQ(c->HitTest(240, 285), 2);
  EXPECT_EQ(m.x1, 200);
  // 60 is the tube's top before the move, 10 the move and 20 a depth within the column, which
  // spans depths 10 to 30; depth 60 on the next line is below it.
  EXPECT_EQ(g->HitTest(215, 60 + 10 + 20), 2);
  EXPECT_EQ(g->HitTest(215, 60 + 10 + 60), 1);
}

// In the cylinder gases are numbered from the bottom up, as the pistons were added: y 500 lies
// below the piston at 450 and finds gas 0, y 400 lies between the two and finds gas 1. In the tube
// they run from the top down.
TEST(Vessel, GasRegionsLieBetweenThePartitions) {
  auto c = UprightCylinder();
  c->AddGas(IdealGas("low", 0.02, 300, 1));
  c->AddGas(IdealGas("high", 0.02, 300, 1));
  AddUprightPiston(*c, 450, 0.05);
  AddUprightPiston(*c, 300, 0.05);
  LinkCylinder(*c);
  c->Rebuild();
  GasState s;
  c->GetGasAt(200, 500, s);
  EXPECT_TRUE(c->gases[0]->selected);
  EXPECT_EQ(c->GetSelectedGas(), c->gases[0].get());
  c->GetGasAt(200, 400, s);
  EXPECT_EQ(c->GetSelectedGas(), c->gases[1].get());
  EXPECT_FALSE(c->gases[1]->HitTest(200, 590));  // the bottom wall
  EXPECT_FALSE(c->gases[0]->HitTest(110, 500));  // the side wall

  auto g = Tube(100, true);
  g->AddGas(IdealGas("above", 1e-5, 300, 1e-3));
  // A null gas still takes its place in the order, so "below" is gas 2, under both columns.
  g->AddGas(nullptr);
  g->AddGas(IdealGas("below", 1e-5, 300, 1e-3));
  AddColumn(*g, 20, 30);
  AddColumn(*g, 60, 70);
  g->Rebuild();
  EXPECT_TRUE(g->gases[0]->HitTest(315, 60 + 10));
  EXPECT_FALSE(g->gases[0]->HitTest(315, 60 + 25));
  EXPECT_TRUE(g->gases[2]->HitTest(315, 60 + 80));
}

TEST(Vessel, PropertyDialogReadsAndWritesTheSelectedGasAndPiston) {
  auto c = UprightCylinder();
  c->AddGas(IdealGas("a", 0.02, 300, 1));
  Piston& p = AddUprightPiston(*c, 300, 0.05);
  LinkCylinder(*c);
  c->Rebuild();
  p.SetForce(2, 7.5f);
  PistonForce f;
  EXPECT_TRUE(c->GetForceAt(200, 305, f));
  EXPECT_EQ(f.mode, 2);
  EXPECT_EQ(f.force, 7.5f);
  // PistonForce holds the force first and the mode second, the reverse of SetForce's arguments. No
  // position is passed: the change reaches the piston found by GetForceAt above.
  c->ApplyForce({3.0f, 1});
  EXPECT_EQ(p.GetForceMode(), 1);
  c->ToggleSelectedPistons();
  EXPECT_FALSE(p.free);
  EXPECT_FALSE(c->GetForceAt(-1, -1, f));
  GasState s;
  // This also selects the gas that SetSelectedGasValues writes to below.
  c->GetGasAt(200, 500, s);
  EXPECT_EQ(s.temperature, 300);
  c->SetSelectedGasValues({200000, 0.01, 240.5, true, 250});
  Air& gas = *c->gases[0];
  EXPECT_EQ(gas.GetPressure(), 200000);
  // The amount is derived as pressure times volume over temperature times the gas constant: 2000 /
  // (240.5 * 8.31441), about 1.0002.
  EXPECT_NEAR(gas.GetAmount(), 200000 * 0.01 / (240.5 * 8.31441), 1e-12);
  EXPECT_TRUE(gas.HasTarget());
  c->SetSelectedGasValues({1, 1, 0, false, 0});  // 0 K: the amount is left alone
  EXPECT_NEAR(gas.GetAmount(), 200000 * 0.01 / (240.5 * 8.31441), 1e-12);
}

TEST(Vessel, SteppingFreezesOnlyTheVesselWhosePistonLeft) {
  auto first = UprightCylinder();
  first->AddGas(IdealGas("a", 0.001, 300, 2));
  // The piston starts 20 pixels under the cylinder's top at 100, so five steps are enough to drive
  // it out; the one at 400 has room to keep rising.
  Piston& p = AddUprightPiston(*first, 120, 0.001, 0.01);
  LinkCylinder(*first);
  auto second = UprightCylinder();
  second->AddGas(IdealGas("b", 0.001, 300, 2));
  Piston& q = AddUprightPiston(*second, 400, 0.001, 0.001);
  LinkCylinder(*second);
  for (int i = 0; i < 5; ++i) {
    first->Step();
    second->Step();
  }
  EXPECT_FALSE(first->stepping);
  EXPECT_TRUE(second->stepping);
  EXPECT_LT(q.y1, 400);
  EXPECT_GE(p.y2, 100);
}

TEST(VesselDrawing, CylinderPictureWithItsFrameAndPistons) {
  auto c = UprightCylinder();
  c->picture.SetPixel(50, 100, gfx::clWhite);  // white shows the scene through
  Piston& p = AddUprightPiston(*c, 300, 0.05);
  p.picture = Picture(175, 10, gfx::clGreen);
  c->selected = true;
  gfx::Bitmap scene = Picture(500, 700, gfx::clYellow);
  c->Draw(scene.Canvas());
  EXPECT_EQ(scene.Pixel(120, 120), gfx::clSilver);
  // The picture's corner is at (100, 100), so its white pixel (50, 100) falls here.
  EXPECT_EQ(scene.Pixel(150, 200), gfx::clYellow);
  EXPECT_EQ(scene.Pixel(200, 305), gfx::clGreen);
  EXPECT_EQ(scene.Pixel(96, 300), gfx::clRed);  // 4 pixels out
  EXPECT_EQ(scene.Pixel(90, 300), gfx::clYellow);
}

// Rows two 32-bit pages differ in, the byte no drawing writes too.
int RowsApart(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  int rows = 0;
  // Height and row length are taken from the first bitmap, so both must have the same size and
  // depth.
  for (int y = 0; y < a.Height(); ++y)
    rows += std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.BytesPerLine())) != 0;
  return rows;
}

// A picture larger than the page, a photo put in for a cylinder, is turned
// into the page's pixels once and drawn from them at every redraw: each
// drawing shows what the canvas draws, through moves, a changed pixel,
// another key colour and pages of other sizes, a clip and another depth. It
// is made when the picture is drawn a second time as it was (a rendering
// draws it once, a drag at each place once), and not again until one of
// those changes.
TEST(VesselDrawing, APictureIsTurnedIntoThePagesPixelsOnce) {
  for (const int depth : {24, 16, 32}) {
    SCOPED_TRACE(depth);
    gfx::Bitmap photo(900, 760);
    photo.SetPixelFormat(depth);
    // Patches of 7 by 5 pixels, about a third of them white: (0, 0) gives 0 and is white, (7, 0)
    // gives 1 and is coloured. Key-coloured and opaque pixels thus meet all over the photo.
    for (int y = 0; y < photo.Height(); ++y)
      for (int x = 0; x < photo.Width(); ++x)
        photo.SetPixel(x, y, (x / 7 + y / 5) % 3 ? gfx::Rgb(x % 256, y % 256, (x * y) % 256) : gfx::clWhite);
    Cylinder c(photo, 100, 100, 100, 600);
    // Two background colours, so that a see-through pixel drawn with the wrong background shows
    // up.
    auto page_of = [](int w, int h) {
      gfx::Bitmap page(w, h);
      page.Fill(gfx::clYellow);
      page.Canvas().brush = {gfx::clBlue, gfx::BrushStyle::Solid};
      page.Canvas().FillRect({0, 0, w, h / 3});
      return page;
    };
    // The steps run in order on one cylinder and their changes add up. The changed pixel (100,
    // 350) was white, as 14 + 70 is divisible by 3, so it turns from see-through to opaque.
    const struct {
      const char* what;
      std::function<void()> change;
      int width, height;
    } steps[] = {
        {"the first drawings", [] {}, 640, 480},
        {"a move", [&] { c.MoveBy(-130, 17); }, 640, 480},
        {"partly above and left of the page", [&] { c.MoveBy(-50, -300); }, 640, 480},
        {"a changed pixel", [&] { c.picture.SetPixel(100, 350, gfx::clRed); }, 640, 480},
        {"another key colour", [&] { c.picture.transparent_color = gfx::clBlue; }, 640, 480},
        {"a larger page", [] {}, 1200, 900},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      step.change();
      // Read after the change and before the drawings, so the difference counts only what these
      // three drawings made.
      const uint64_t made = c.shown.Made();
      for (int drawing = 0; drawing < 3; ++drawing) {
        gfx::Bitmap page = page_of(step.width, step.height), canvas_page = page_of(step.width, step.height);
        c.Draw(page.Canvas());
        canvas_page.Canvas().Draw(c.Corner().x, c.Corner().y, c.picture);
        EXPECT_EQ(RowsApart(page, canvas_page), 0) << drawing;
      }
      EXPECT_EQ(c.shown.Made() - made, 1u);
    }
    // Within a clip, and on a page of 24 bits, as the canvas draws it.
    gfx::Bitmap page = page_of(640, 480), canvas_page = page_of(640, 480);
    // This drawing is not compared. The page size has just changed back from 1200 by 900, and the
    // clipped drawing must be the second one at this size to use the converted pixels.
    c.Draw(page.Canvas());
    page = page_of(640, 480);
    page.Canvas().SetClipRect({30, 40, 300, 200});
    canvas_page.Canvas().SetClipRect({30, 40, 300, 200});
    c.Draw(page.Canvas());
    canvas_page.Canvas().Draw(c.Corner().x, c.Corner().y, c.picture);
    EXPECT_EQ(RowsApart(page, canvas_page), 0);
    gfx::Bitmap shallow = page_of(640, 480), canvas_shallow = page_of(640, 480);
    shallow.SetPixelFormat(24);
    canvas_shallow.SetPixelFormat(24);
    c.Draw(shallow.Canvas());
    canvas_shallow.Canvas().Draw(c.Corner().x, c.Corner().y, c.picture);
    EXPECT_EQ(RowsApart(shallow, canvas_shallow), 0);
  }
}

}  // namespace
}  // namespace thermal
