#include <gtest/gtest.h>

#include <cmath>

#include "thermal/partitions/bridge.h"
#include "thermal/vessels/tests/fixture.h"

namespace thermal {
namespace {

using namespace thermal::testing;

constexpr double kRT300 = 8.31441 * 300;  // J/mol at 300 K

class UprightPiston : public ::testing::Test {
 protected:
  // One piston at y = 400 over gas A; its mouth side is open to 101325 Pa.
  Piston& Place(std::unique_ptr<Air> gas, double area, double length_step = 0.001) {
    cylinder_->AddGas(std::move(gas));
    Piston& p = AddUprightPiston(*cylinder_, 400, area, length_step);
    LinkCylinder(*cylinder_);
    cylinder_->SaveState();
    return p;
  }
  Air& GasA() { return *cylinder_->gases[0]; }
  std::unique_ptr<Cylinder> cylinder_ = UprightCylinder();
};

TEST_F(UprightPiston, IsothermalGasExpandsToAmbientKeepingPVConstant) {
  Piston& p = Place(IdealGas("a", kRT300 / 2e5, 300, 1), 0.1);
  const double y0 = p.y1;
  for (int tick = 0; tick < 3000; ++tick) {
    cylinder_->Step();
    ASSERT_NEAR(GasA().GetPressure() * GasA().GetVolume(), 2494.32, 0.005) << tick;
  }
  EXPECT_NEAR(GasA().GetPressure(), 101325, 0.1);
  EXPECT_NEAR(GasA().GetVolume(), 0.0246171, 1e-7);
  EXPECT_DOUBLE_EQ(GasA().GetTemperature(), 300);
  // One pixel is one millimetre of travel over the 0.1 m² piston.
  EXPECT_NEAR(y0 - p.y1, (GasA().GetVolume() - kRT300 / 2e5) / 0.1 * 1000, 1e-6);
  EXPECT_TRUE(cylinder_->stepping);
}

TEST_F(UprightPiston, InsulatedDiatomicGasExpandsAdiabatically) {
  Place(IdealGas("a", kRT300 / 2e5, 300, 1, false), 0.1);
  const double invariant = 300 * std::pow(kRT300 / 2e5, 0.4);
  for (int tick = 0; tick < 3000; ++tick) {
    cylinder_->Step();
    ASSERT_NEAR(GasA().GetTemperature() * std::pow(GasA().GetVolume(), 0.4) / invariant, 1, 1e-4) << tick;
  }
  EXPECT_NEAR(GasA().GetPressure(), 101325, 0.1);
  EXPECT_NEAR(GasA().GetVolume(), 0.0202703, 1e-7);
  EXPECT_NEAR(GasA().GetTemperature(), 247.028, 1e-3);
}

TEST_F(UprightPiston, FirstTickMovesAThousandLengthStepsTowardTheMouth) {
  Piston& p = Place(IdealGas("a", kRT300 / 2e5, 300, 1), 0.1, 0.002);
  const double v0 = GasA().GetVolume();
  cylinder_->Step();
  EXPECT_NEAR(p.y1, 398, 1e-6);  // 1000 x 0.002 pixels up
  EXPECT_NEAR(GasA().GetVolume() - v0, 0.1 * 0.002, 1e-9);
}

TEST_F(UprightPiston, AForceOnThePistonAddsItsPressure) {
  // 101.325 N on 0.001 m² inward: the gas is squeezed to twice ambient.
  Piston& p = Place(IdealGas("a", 0.001 * kRT300 / 101325, 300, 0.001), 0.001);
  p.SetForce(1, 101.325f);
  for (int tick = 0; tick < 2000; ++tick) cylinder_->Step();
  EXPECT_NEAR(GasA().GetPressure(), 202650, 0.1);
  EXPECT_GT(p.y1, 400);  // it went down
}

TEST_F(UprightPiston, AfterEachReversalTheStepHalvesAndAGrowingImbalanceSpeedsItUp) {
  // 0.01 m³ at 1.0327 atm under a 0.1 m² piston, one millimetre a step: four
  // whole steps up, then it overshoots and swings about the balance. Every
  // reversal halves the step factor; where the imbalance came out larger
  // than before, the speed factor grows by a quarter. The path, tick by
  // tick, as the step rule gives it (y of point 1, F, H, pressure).
  Piston& p = Place(IdealGas("a", 0.01, 300, Moles(101325 * 1.0327, 0.01, 300)), 0.1);
  const struct {
    double y, step, speed, pressure;
  } path[] = {
      {399.0000000253, 1, 1, 103602.304481},           {398.0000000505, 1, 1, 102586.595639},
      {397.0000000758, 1, 1, 101590.609298},           {396.0000001010, 1, 1, 100613.776540},
      {396.6250000853, 0.5, 1.25, 101222.082282},      {397.2500000695, 0.5, 1.25, 101837.788336},
      {396.8593750793, 0.25, 1.5625, 101452.097584},   {396.4687500892, 0.25, 1.5625, 101069.317267},
      {396.7128907080, 0.125, 1.953125, 101308.215663}, {396.9570313269, 0.125, 1.953125, 101548.246108},
      {396.8044434401, 0.0625, 2.44140625, 101398.093978}, {396.6518555533, 0.0625, 2.44140625, 101248.385230},
      {396.7472229826, 0.03125, 3.0517578125, 101341.901344}, {396.6995392679, 0.015625, 3.0517578125, 101295.121704},
      {396.7293415896, 0.0078125, 3.814697265625, 101324.353916},
  };
  int tick = 0;
  for (const auto& at : path) {
    cylinder_->Step();
    SCOPED_TRACE(++tick);
    EXPECT_NEAR(p.y1, at.y, 1e-6);
    EXPECT_EQ(p.stepFactor, at.step);
    EXPECT_EQ(p.speedFactor, at.speed);
    EXPECT_NEAR(GasA().GetPressure(), at.pressure, 1e-4);
  }
}

TEST_F(UprightPiston, AFixedPistonOnlyNudgesTemperaturesTowardTheirTarget) {
  auto gas = IdealGas("a", 0.02, 300, 1);
  gas->SetTarget(true, 310);
  Piston& p = Place(std::move(gas), 0.1);
  p.free = false;
  for (int tick = 1; tick <= 10; ++tick) {
    cylinder_->Step();
    EXPECT_NEAR(GasA().GetTemperature(), 300 + 0.01 * tick, 1e-6);
  }
  EXPECT_DOUBLE_EQ(p.y1, 400);
  EXPECT_DOUBLE_EQ(GasA().GetVolume(), 0.02);
}

TEST_F(UprightPiston, StopRestoresEveryQuantityAndPositionExactly) {
  Piston& p = Place(IdealGas("a", kRT300 / 2e5, 300, 1, false), 0.1);
  const double pr = GasA().GetPressure(), v = GasA().GetVolume(), t = GasA().GetTemperature();
  for (int tick = 0; tick < 50; ++tick) cylinder_->Step();
  ASSERT_NE(p.y1, 400);
  cylinder_->RestoreState();
  EXPECT_EQ(GasA().GetPressure(), pr);
  EXPECT_EQ(GasA().GetVolume(), v);
  EXPECT_EQ(GasA().GetTemperature(), t);
  EXPECT_EQ(p.y1, 400);
  EXPECT_EQ(p.y2, 410);
  EXPECT_TRUE(p.HitTest(200, 405));  // the region came back with it
}

TEST_F(UprightPiston, APistonThatLeavesTheMouthStopsItsVessel) {
  // So much gas that the piston runs out of the 300-pixel stroke.
  Piston& p = Place(IdealGas("a", 0.001, 300, 2), 0.001, 0.01);
  int ticks = 0;
  while (cylinder_->stepping && ticks < 1000) {
    cylinder_->Step();
    ++ticks;
  }
  EXPECT_FALSE(cylinder_->stepping);
  EXPECT_GE(p.y2, 100);  // point 2 never went past the mouth
  const double y = p.y1, v = GasA().GetVolume();
  cylinder_->Step();  // a stopped vessel does nothing
  EXPECT_EQ(p.y1, y);
  EXPECT_EQ(GasA().GetVolume(), v);
  cylinder_->RestoreState();
  EXPECT_TRUE(cylinder_->stepping);
}

TEST_F(UprightPiston, AStepNeverCarriesThePistonPastTheClosedEnd) {
  // A near vacuum under the piston: the surroundings push it down onto the
  // bottom, and no further.
  Piston& p = Place(IdealGas("a", 1.0, 300, 1e-6), 0.001, 0.01);
  for (int tick = 0; tick < 500; ++tick) {
    cylinder_->Step();
    ASSERT_LE(p.y2, 600) << tick;
  }
  EXPECT_DOUBLE_EQ(p.y2, 600);
  EXPECT_TRUE(cylinder_->stepping);
}

TEST(PistonNearTheBottom, CompressesOnToBoylesLawEquilibrium) {
  // Point 2 starts 20 px above the closed end over 0.002 m³ of air at the
  // surroundings' pressure (20 mm of a 0.1 m² bore). 10132.5 N inward
  // doubles the pressure, so Boyle's law puts the piston 10 px above the
  // end; steps that grow past the room left must not hold it short.
  auto c = UprightCylinder();
  c->AddGas(IdealGas("a", 0.002, 300, Moles(101325, 0.002, 300)));
  Piston& p = AddUprightPiston(*c, 570, 0.1);
  LinkCylinder(*c);
  p.SetForce(1, 10132.5f);
  c->SaveState();
  for (int tick = 0; tick < 3000; ++tick) {
    c->Step();
    ASSERT_LE(p.y2, 600) << tick;
  }
  Air& gas = *c->gases[0];
  EXPECT_NEAR(gas.GetPressure(), 202650, 0.1);
  EXPECT_NEAR(gas.GetVolume(), 0.001, 1e-9);
  EXPECT_NEAR(p.y2, 590, 1e-3);
}

TEST(PistonPair, TwoIsothermalBodiesMeetInTheMiddle) {
  auto c = UprightCylinder();
  c->AddGas(IdealGas("low", 0.01, 300, 1));
  c->AddGas(IdealGas("high", 0.03, 300, 1));
  Piston& p0 = AddUprightPiston(*c, 450, 0.1);
  Piston& p1 = AddUprightPiston(*c, 200, 0.1);
  p1.free = false;  // the wall above the second body
  LinkCylinder(*c);
  c->SaveState();
  for (int tick = 0; tick < 3000; ++tick) c->Step();
  EXPECT_NEAR(c->gases[0]->GetVolume(), 0.02, 1e-6);
  EXPECT_NEAR(c->gases[1]->GetVolume(), 0.02, 1e-6);
  EXPECT_NEAR(c->gases[0]->GetPressure(), 124716.15, 0.1);
  EXPECT_NEAR(c->gases[1]->GetPressure(), 124716.15, 0.1);
  EXPECT_NEAR(p0.y1, 350, 0.01);
}

TEST(PistonPair, AStepNeverCarriesAPistonIntoItsNeighbour) {
  auto c = UprightCylinder();
  c->AddGas(IdealGas("strong", 0.001, 300, 1));  // 2.5 MPa pushing up
  Piston& p0 = AddUprightPiston(*c, 450, 0.001, 0.005);
  Piston& p1 = AddUprightPiston(*c, 420, 0.001);
  p1.free = false;
  LinkCylinder(*c);
  p0.gasB = nullptr;  // nothing between them pushes back
  c->SaveState();
  for (int tick = 0; tick < 100; ++tick) c->Step();
  EXPECT_GE(p0.y1, p1.y2);
  EXPECT_LT(p0.y1, 450);
}

TEST(PistonDrag, VolumePerPixelIsTheStepsOneMillimetre) {
  // Whatever the length step, a pixel of piston travel is a millimetre of
  // the gas column, in a step and in a drag alike.
  auto c = UprightCylinder();
  c->AddGas(IdealGas("a", 0.02, 300, Moles(101325, 0.02, 300)));
  Piston& p = AddUprightPiston(*c, 400, 0.05, 0.004);
  LinkCylinder(*c);
  c->SaveState();
  const double v0 = c->gases[0]->GetVolume();
  p.Drag(-10);  // ten pixels up, toward the mouth
  EXPECT_DOUBLE_EQ(p.y1, 390);
  const double per_pixel_drag = (c->gases[0]->GetVolume() - v0) / 10;
  EXPECT_NEAR(per_pixel_drag, 0.05 * 0.001, 1e-10);
  c->gases[0]->SetPressure(2e5);
  const double y = p.y1, v = c->gases[0]->GetVolume();
  c->Step();
  EXPECT_NEAR((c->gases[0]->GetVolume() - v) / (y - p.y1), per_pixel_drag, 1e-10);
}

TEST(PistonDrag, StaysWithinItsBoundsAndAFixedPistonDoesNotFollow) {
  auto c = UprightCylinder();
  c->AddGas(IdealGas("a", 0.02, 300, 1));
  Piston& p = AddUprightPiston(*c, 400, 0.05);
  LinkCylinder(*c);
  p.Drag(170);  // point 1 to 570: within 25 pixels of the bottom at 600
  EXPECT_DOUBLE_EQ(p.y1, 570);
  p.Drag(10);
  EXPECT_DOUBLE_EQ(p.y1, 570);
  p.Drag(-470);  // point 1 to the mouth at 100: refused
  EXPECT_DOUBLE_EQ(p.y1, 570);
  p.Drag(-469);
  EXPECT_DOUBLE_EQ(p.y1, 101);
  p.free = false;
  p.Drag(50);
  EXPECT_DOUBLE_EQ(p.y1, 101);
}

TEST(PistonDrag, TheGasIsHeldFromRegulationWhileDragged) {
  auto c = UprightCylinder();
  auto gas = IdealGas("a", 0.02, 300, 1);
  gas->SetTarget(true, 350);
  c->AddGas(std::move(gas));
  Piston& p = AddUprightPiston(*c, 400, 0.05);
  LinkCylinder(*c);
  p.Drag(5);
  EXPECT_DOUBLE_EQ(c->gases[0]->GetTemperature(), 300);
  EXPECT_FALSE(c->gases[0]->held);
}

// A rod whose far side holds a gas and a force, standing in for the real one
// to show what the coupled step asks of it and does with its answers.
struct FakeRod : Bridge {
  Air* beyond = nullptr;
  double force_pressure = 0;
  bool can_move = true;
  std::vector<double> moves;
  Air* GasBeyond(Piston*) override { return beyond; }
  double ForcePressure(Piston*) override { return force_pressure; }
  bool CoupledMove(Piston*, double d) override {
    moves.push_back(d);
    return can_move;
  }
  bool CanCoupledMove(Piston*, double) override { return can_move; }
};

TEST(CoupledPiston, StepsAgainstTheGasBeyondItsRodAndMovesThePartner) {
  auto c = UprightCylinder();
  c->AddGas(IdealGas("a", 0.01, 300, Moles(2e5, 0.01, 300)));
  Piston& p = AddUprightPiston(*c, 400, 0.1);
  LinkCylinder(*c);
  auto beyond = IdealGas("far", 0.02, 300, Moles(101325, 0.02, 300));
  FakeRod rod;
  rod.beyond = beyond.get();
  p.rodB = &rod;
  c->SaveState();
  c->Step();
  ASSERT_EQ(rod.moves.size(), 1u);
  EXPECT_NEAR(rod.moves[0], -1, 1e-6);                   // one pixel up, passed on
  EXPECT_NEAR(beyond->GetVolume(), 0.02 - 1e-4, 1e-10);  // the far gas took the change
  EXPECT_TRUE(p.free);
  rod.can_move = false;
  const double y_before = p.y1, far_before = beyond->GetVolume(), near_before = c->gases[0]->GetVolume();
  c->Step();
  // A partner that cannot follow fixes the piston, and nothing moves or
  // changes volume: the gases stay in step with the positions.
  EXPECT_FALSE(p.free);
  EXPECT_EQ(rod.moves.size(), 1u);
  EXPECT_EQ(p.y1, y_before);
  EXPECT_EQ(beyond->GetVolume(), far_before);
  EXPECT_EQ(c->gases[0]->GetVolume(), near_before);
  // Coupled on both sides it is moved only by its partners.
  FakeRod other;
  p.free = true;
  p.rodA = &other;
  const double y = p.y1;
  c->Step();
  EXPECT_EQ(p.y1, y);
}

TEST(PistonDrawing, FixedPistonIsHatchedAndTheForceArrowStartsAtItsMiddle) {
  auto c = UprightCylinder();
  c->AddGas(IdealGas("a", 0.02, 300, 1));
  Piston& p = AddUprightPiston(*c, 300, 0.05);
  p.arrowInward = Picture(20, 40, gfx::clRed);
  p.SetForce(1, 12.5f);
  p.free = false;
  gfx::Bitmap scene = Picture(400, 700, gfx::clWhite);
  p.Draw(scene.Canvas());
  // The piston picture with blue hatching and a blue frame.
  EXPECT_EQ(scene.Pixel(116, 300), gfx::clBlue);
  int blue = 0, gray = 0;
  for (int x = 117; x < 290; ++x) {
    blue += scene.Pixel(x, 305) == gfx::clBlue;
    gray += scene.Pixel(x, 305) == gfx::clGray;
  }
  EXPECT_GT(blue, 20);
  EXPECT_GT(gray, 100);
  // Inward on a vertical axis in a mouth-up cylinder is downward: the arrow
  // hangs from the middle (y = 305), centred on the picture.
  EXPECT_EQ(scene.Pixel(116 + 87 - 10 + 5, 305 + 30), gfx::clRed);
  EXPECT_EQ(scene.Pixel(116 + 87 - 10 + 5, 305 - 10), gfx::clWhite);
}

TEST(PistonDrawing, TheForceIsWrittenBesideItsArrowClearOfThePiston) {
  const struct {
    bool upright;
    uint8_t mode;
  } cases[] = {{true, 1}, {true, 2}, {false, 1}, {false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.upright ? "upright" : "level") << " mode " << int{c.mode});
    auto cylinder = c.upright ? UprightCylinder() : LyingCylinder();
    Piston& p = c.upright ? AddUprightPiston(*cylinder, 300, 0.05) : AddLevelPiston(*cylinder, 410, 400, 116, 0.05);
    p.SetForce(c.mode, 1000);
    gfx::Bitmap scene = Picture(800, 700, gfx::clWhite);
    p.Draw(scene.Canvas());
    const gfx::Point at = p.Corner();
    const gfx::Rect piston{at.x, at.y, at.x + p.picture.Width(), at.y + p.picture.Height()};
    int written = 0, on_piston = 0;
    for (int y = 0; y < scene.Height(); ++y) {
      for (int x = 0; x < scene.Width(); ++x) {
        const gfx::Color px = scene.Pixel(x, y);
        if (px == gfx::clWhite || px == gfx::clGray || px == gfx::clRed) continue;
        ++written;
        if (x >= piston.left && x < piston.right && y >= piston.top && y < piston.bottom) ++on_piston;
      }
    }
    EXPECT_GT(written, 20);  // "1000牛" is there
    EXPECT_EQ(on_piston, 0);
  }
}

}  // namespace
}  // namespace thermal
