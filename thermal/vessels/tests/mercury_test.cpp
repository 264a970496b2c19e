#include <gtest/gtest.h>

#include "thermal/vessels/tests/fixture.h"

namespace thermal {
namespace {

using namespace thermal::testing;

constexpr double kWeight76 = 76 * 13.5951 * 9.8;  // a 76-slice vertical column, Pa

// A closed end with 10 mL of air at ambient pressure, then a 76-slice column,
// then the open end.
struct ClosedTube {
  explicit ClosedTube(bool closed_at_top) : tube(Tube(600, closed_at_top)) {
    tube->AddGas(IdealGas("air", 1e-5, 293.15, Moles(101325, 1e-5, 293.15)));
    tube->AddGas(nullptr);
    column = &AddColumn(*tube, 200, 276);
    LinkTube(*tube);
    tube->SaveState();
  }
  std::unique_ptr<GlassWare> tube;
  Mercury* column;
};

TEST(MercuryColumn, WeighsItsDropInPascals) {
  ClosedTube top(true), bottom(false);
  EXPECT_NEAR(top.column->WeightPressure(), kWeight76, 0.01);
  EXPECT_NEAR(bottom.column->WeightPressure(), -kWeight76, 0.01);
}

TEST(MercuryColumn, SettlesUnderAClosedTopAndOverAClosedBottom) {
  const struct {
    bool closed_at_top;
    double pressure;
  } cases[] = {{true, 91199.37}, {false, 111450.63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closed_at_top);
    ClosedTube t(c.closed_at_top);
    for (int tick = 0; tick < 2000; ++tick) t.tube->Step();
    EXPECT_NEAR(t.tube->gases[0]->GetPressure(), c.pressure, 1.0);
    EXPECT_TRUE(t.column->active);
    EXPECT_FALSE(t.column->spilling);
    EXPECT_EQ(t.column->slices.size(), 77u);  // it slid, it did not shrink
    EXPECT_NE(t.column->spanFirst, 200);
  }
}

TEST(MercuryColumn, AfterEachReversalTheStepHalvesAndTheTravelCarriesTheRest) {
  // The column under 10 mL of air at the surroundings' pressure slides down
  // one slice a tick until it has passed the balance, then swings back at
  // half a step and less, its travel holding the part of a slice not yet
  // moved. The path, tick by tick, as the step rule gives it.
  ClosedTube t(true);
  const struct {
    int first;
    float travel;
    double step, pressure;
  } path[] = {
      {201, 0, 1, 100321.782167},      {202, 0, 1, 99338.235271},       {203, 0, 1, 98373.786374},
      {204, 0, 1, 97427.884572},       {205, 0, 1, 96499.999946},       {206, 0, 1, 95589.622578},
      {207, 0, 1, 94696.261610},       {208, 0, 1, 93819.444363},       {209, 0, 1, 92958.715507},
      {210, 0, 1, 92113.636266},       {211, 0, 1, 91283.783678},       {212, 0, 1, 90468.749887},
      {212, -0.5f, 0.5, 90874.439352}, {211, 0, 0.5, 91283.783678},     {211, 0.25f, 0.25, 91078.651578},
      {211, 0.125f, 0.125, 91181.102256}, {211, 0, 0.125, 91283.783678}, {211, 0.0625f, 0.0625, 91232.414075},
      {211, 0.125f, 0.0625, 91181.102256}, {211, 0.09375f, 0.03125, 91206.750948},
      {211, 0.109375f, 0.015625, 91193.924799}, {211, 0.1015625f, 0.0078125, 91200.337423},
      // In balance within a pascal: the reversal still halves, nothing moves.
      {211, 0.1015625f, 0.00390625, 91200.337423}, {211, 0.1015625f, 0.00390625, 91200.337423},
  };
  int tick = 0;
  for (const auto& at : path) {
    t.tube->Step();
    SCOPED_TRACE(++tick);
    EXPECT_EQ(t.column->spanFirst, at.first);
    EXPECT_EQ(t.column->travel, at.travel);
    EXPECT_EQ(t.column->stepFactor, at.step);
    EXPECT_NEAR(t.tube->gases[0]->GetPressure(), at.pressure, 1e-4);
    EXPECT_EQ(t.column->slices.size(), 77u);
  }
}

TEST(MercuryColumn, BelowOneSliceOfTravelItStaysPut) {
  ClosedTube t(true);
  t.tube->gases[0]->SetPressure(101325 + 200);  // just over the balance
  t.column->stepFactor = 0.25;                  // a quarter slice a tick
  t.column->Step();
  EXPECT_EQ(t.column->spanFirst, 200);
  EXPECT_FLOAT_EQ(t.column->travel, 0.25f);
  for (int i = 0; i < 3; ++i) t.column->Step();
  EXPECT_EQ(t.column->spanFirst, 201);
}

TEST(MercuryColumn, TravelAndLastWeightCarryOverFromOneRunToTheNext) {
  // Closed at the bottom with 2 bar under the column: the imbalance pushes
  // up while the column's weight pulls down.
  ClosedTube t(false);
  t.tube->gases[0]->SetPressure(2e5);
  t.tube->SaveState();
  t.column->stepFactor = 0.25;  // a quarter slice a tick
  t.column->Step();
  ASSERT_FLOAT_EQ(t.column->travel, 0.25f);
  t.tube->RestoreState();  // stop
  t.tube->SaveState();     // run again
  EXPECT_FLOAT_EQ(t.column->travel, 0.25f);
  EXPECT_NEAR(t.column->lastWeightPressure, -kWeight76, 0.01);
  EXPECT_EQ(t.column->stepFactor, 1.0);
  // The kept weight against the fresh zero pressures reads as a reversal:
  // the first step of the new run goes at half a step.
  t.column->Step();
  EXPECT_EQ(t.column->stepFactor, 0.5);
  EXPECT_FLOAT_EQ(t.column->travel, 0.75f);
  EXPECT_EQ(t.column->spanFirst, 200);
}

TEST(MercuryColumn, PoursOutOfAnOpenEndSliceBySliceAndReleasesItsGases) {
  // Outline from the top; the column sits at the bottom end, pushed down by
  // 2 bar of air above it, with a second column further up whose gas B is
  // the first column's gas A.
  auto tube = Tube(300, true);
  tube->AddGas(IdealGas("top", 1e-5, 300, Moles(101325, 1e-5, 300)));
  tube->AddGas(IdealGas("middle", 1e-5, 300, Moles(2e5, 1e-5, 300)));
  tube->AddGas(nullptr);
  Mercury& upper = AddColumn(*tube, 50, 60);
  Mercury& lower = AddColumn(*tube, 279, 298);
  LinkTube(*tube);
  tube->SaveState();
  int ticks = 0;
  while (!lower.spilling && ticks < 50) {
    tube->Step();
    ++ticks;
  }
  ASSERT_TRUE(lower.spilling);
  EXPECT_EQ(lower.spanLast, 299);
  // Each tick the driving gas grows by one volume step: exactly one slice.
  size_t before = lower.slices.size();
  tube->Step();
  EXPECT_EQ(lower.slices.size(), before - 1);
  EXPECT_EQ(lower.spanLast, 299);
  while (lower.active && ticks < 200) {
    tube->Step();
    ++ticks;
  }
  EXPECT_FALSE(lower.active);
  EXPECT_TRUE(lower.slices.empty());
  EXPECT_EQ(upper.gasB, nullptr);  // now open to the surroundings
  EXPECT_FALSE(lower.HitTest(310, 50 + 10 + 290));
  // Stop puts it back whole.
  tube->RestoreState();
  EXPECT_TRUE(lower.active);
  EXPECT_FALSE(lower.spilling);
  EXPECT_EQ(lower.slices.size(), 20u);
  EXPECT_EQ(upper.gasB, tube->gases[1].get());
  EXPECT_TRUE(lower.HitTest(315, 50 + 10 + 285));
}

TEST(MercuryColumn, AColumnWithNoGasesPoursOneSlicePerTick) {
  auto tube = Tube(100, true);
  tube->AddGas(nullptr);
  tube->AddGas(nullptr);
  Mercury& m = AddColumn(*tube, 90, 99);  // at the bottom, its own weight pulls it down
  LinkTube(*tube);
  m.spilling = true;
  // Down to a single slice, which stays for one more tick.
  for (int tick = 1; tick <= 9; ++tick) {
    tube->Step();
    EXPECT_EQ(m.slices.size(), 10u - tick) << tick;
    EXPECT_TRUE(m.active) << tick;
  }
  EXPECT_EQ(m.spanFirst, 99);
  EXPECT_EQ(m.spanLast, 99);
  tube->Step();
  EXPECT_FALSE(m.active);
  EXPECT_TRUE(m.slices.empty());
}

TEST(MercuryColumn, ALongColumnMovesWithoutSpillingFalsely) {
  // 1500 slices: more than the 2048 points a column's picture once allowed.
  auto tube = Tube(2000, true);
  tube->AddGas(IdealGas("top", 1e-4, 300, Moles(3e5, 1e-4, 300)));
  tube->AddGas(nullptr);
  Mercury& m = AddColumn(*tube, 10, 1509);
  LinkTube(*tube);
  tube->SaveState();
  for (int tick = 0; tick < 5; ++tick) tube->Step();
  EXPECT_FALSE(m.spilling);
  EXPECT_TRUE(m.active);
  EXPECT_GT(m.spanFirst, 10);
  EXPECT_EQ(m.slices.size(), 1500u);
  EXPECT_TRUE(m.HitTest(320, 50 + 10 + m.spanFirst + 700));
}

TEST(MercuryColumn, SpansMustLieInsideTheOutline) {
  auto tube = Tube(100, true);
  Mercury& m = AddColumn(*tube, 10, 20);
  const struct {
    int first, last;
    bool ok;
  } cases[] = {{0, 99, true},   {5, 5, false},   {6, 5, false},   {90, 101, false},
               {-1, 10, false}, {98, 99, true},  {90, 100, true}, {99, 100, true}};
  for (const auto& c : cases) {
    const int before = m.spanFirst;
    EXPECT_EQ(m.SetSpan(&tube->outline, c.first, c.last), c.ok) << c.first << ".." << c.last;
    if (!c.ok) {
      EXPECT_EQ(m.spanFirst, before);
    }
  }
  EXPECT_FALSE(m.SetSpan(nullptr, 0, 5));
}

TEST(MercuryColumn, AMovePastAClosedEndIsRefusedAndHeld) {
  auto tube = Tube(100, true);
  tube->AddGas(IdealGas("top", 1e-5, 300, 1e-3));
  tube->AddGas(IdealGas("bottom", 1e-5, 300, 1e-3));
  Mercury& m = AddColumn(*tube, 80, 99);
  LinkTube(*tube);
  EXPECT_TRUE(m.MoveAlong(tube->outline, 1));  // a gas holds it there
  EXPECT_EQ(m.spanLast, 99);
  m.gasB = nullptr;
  EXPECT_FALSE(m.MoveAlong(tube->outline, 1));  // open: it must pour
  EXPECT_TRUE(m.MoveAlong(tube->outline, -80));
  EXPECT_EQ(m.spanFirst, 0);
  EXPECT_TRUE(m.MoveAlong(tube->outline, -1));  // gas A closes the start
}

TEST(MercuryDrawing, TheColumnIsCutFromTheMercuryPicture) {
  auto tube = Tube(100, true);
  Mercury& m = AddColumn(*tube, 40, 59, gfx::clNavy);
  gfx::Bitmap scene = Picture(400, 300, gfx::clYellow);
  m.Draw(scene.Canvas());
  // Slices 40..59 of the tube at (300, 50) lie on rows 100..119, columns 310..329.
  EXPECT_EQ(scene.Pixel(315, 105), gfx::clNavy);
  EXPECT_EQ(scene.Pixel(315, 95), gfx::clYellow);
  EXPECT_EQ(scene.Pixel(315, 125), gfx::clYellow);
  EXPECT_EQ(scene.Pixel(305, 110), gfx::clYellow);
  m.selected = true;
  m.Draw(scene.Canvas());
  EXPECT_EQ(scene.Pixel(310, 110), gfx::clRed);
}

}  // namespace
}  // namespace thermal
