/*
 * Puts gases through their setters and Change, then compares pressure, volume and temperature with
 * values worked out from the gas law. The gas tests build their own bodies with an ideal or a van
 * der Waals processor, so no state passes from one test to another. The setters store a state as
 * given and Change makes the quantities agree, which is why several tests call it with a zero
 * delta before reading. The cubic solver used for the van der Waals volume is also called
 * directly, against known roots and a slower bisection.
 */
#include "thermal/gases/air.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace thermal {
namespace {

// Counts notifications without looking at the sender, which is enough because a test attaches it
// to one gas only.
struct Counter : Observer {
  int updates = 0;
  void Update(Subject*) override { ++updates; }
};

// The state may start off the gas law: 100000 Pa with 0.01 m³ and one mole at 300 K is stored as
// it is, although the ideal law asks for 249432 Pa. A test that needs a consistent start computes
// p itself or calls Change first.
std::unique_ptr<Air> Gas(bool van, double p, double v, double t, double n, bool isothermal = true) {
  auto gas = std::make_unique<Air>(van ? std::unique_ptr<Processor>(new Van_der_wals)
                                       : std::unique_ptr<Processor>(new Ideal_Pr));
  gas->SetPressure(p);
  gas->SetVolume(v);
  gas->SetTemperature(t);
  gas->SetAmount(n);
  gas->SetIsothermal(isothermal);
  return gas;
}

// Checks for infinity as well as NaN, since a division by zero can leave either one.
bool AllFinite(const Air& g) {
  return std::isfinite(g.GetPressure()) && std::isfinite(g.GetVolume()) && std::isfinite(g.GetTemperature());
}

TEST(IdealGas, IsothermalCompressionFollowsBoylesLaw) {
  auto gas = Gas(false, 8.31441 * 300 / 0.0249, 0.0249, 300, 1);
  gas->Change(kChangeVolume, -0.0049f);
  // The delta is a single-precision float, so V is 0.02 to float accuracy.
  EXPECT_NEAR(gas->GetVolume(), 0.02, 1e-9);
  // nRT is 2494.323 J, and 2494.323 / 0.02 = 124716.15 Pa. The margin leaves room for the rounding
  // of the float delta.
  EXPECT_NEAR(gas->GetPressure(), 124716.15, 0.01);
  EXPECT_DOUBLE_EQ(gas->GetTemperature(), 300);
  // The product does not depend on how the delta was rounded, so it can be held to a much tighter
  // margin than the pressure alone.
  EXPECT_NEAR(gas->GetPressure() * gas->GetVolume(), 8.31441 * 300, 1e-9);
}

TEST(IdealGas, PressureAndTemperatureChangesKeepTheEquationOfState) {
  auto gas = Gas(false, 100000, 0.0249, 300, 1);
  gas->Change(kChangePressure, 24716.15f);
  // The delta raises the pressure to about 124716.15 Pa, and at a constant 300 K the volume gives
  // way to about 0.02 m³.
  EXPECT_NEAR(gas->GetVolume(), 8.31441 * 300 / gas->GetPressure(), 1e-12);
  const double v = gas->GetVolume();
  gas->Change(kChangeTemperature, 30.0f);
  EXPECT_DOUBLE_EQ(gas->GetTemperature(), 330);
  EXPECT_DOUBLE_EQ(gas->GetVolume(), v);  // heating at fixed volume
  EXPECT_NEAR(gas->GetPressure(), 8.31441 * 330 / v, 1e-6);
}

TEST(IdealGas, AVolumeThatWouldGoNegativeShrinksToTwoPercent) {
  auto gas = Gas(false, 100000, 0.01, 300, 1);
  // 0.01 - 0.05 would be -0.04, so the gas keeps 2% of its old volume instead: 0.01 * 0.02 =
  // 0.0002 m³. The pressure must follow from that volume and not from the requested one.
  gas->Change(kChangeVolume, -0.05f);
  EXPECT_NEAR(gas->GetVolume(), 0.0002, 1e-15);
  EXPECT_NEAR(gas->GetPressure(), 8.31441 * 300 / 0.0002, 1e-6);
}

// Without heat exchange T * V^exponent stays constant, so halving V multiplies T by 2^exponent.
// From 300 K that gives about 395.9, 477.3 and 377.1 K for kinds 0, 1 and 2.
TEST(InsulatedGas, HalvingTheVolumeHeatsByTheKindsExponent) {
  const struct {
    uint8_t kind;
    double exponent;
  } cases[] = {{0, 0.4}, {1, 0.67}, {2, 0.33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    auto gas = Gas(false, 8.31441 * 300 / 0.02, 0.02, 300, 1, false);
    gas->SetGasKind(c.kind);
    gas->Change(kChangeVolume, -0.01f);
    EXPECT_NEAR(gas->GetVolume(), 0.01, 1e-9);
    EXPECT_NEAR(gas->GetTemperature(), 300 * std::pow(2.0, c.exponent), 1e-4);
    EXPECT_NEAR(gas->GetPressure() * gas->GetVolume(), 8.31441 * gas->GetTemperature(), 1e-9);
  }
}

// Only a volume change uses the insulated exponent. Adding 10 K keeps the volume, and adding 1000
// Pa keeps the 310 K and moves the volume, just as in an isothermal gas.
TEST(InsulatedGas, HeatAndPressureChangesGoThroughTheEquationOfState) {
  auto gas = Gas(false, 8.31441 * 300 / 0.02, 0.02, 300, 1, false);
  gas->Change(kChangeTemperature, 10.0f);
  EXPECT_DOUBLE_EQ(gas->GetVolume(), 0.02);
  EXPECT_DOUBLE_EQ(gas->GetTemperature(), 310);
  gas->Change(kChangePressure, 1000.0f);
  EXPECT_DOUBLE_EQ(gas->GetTemperature(), 310);
  EXPECT_NEAR(gas->GetVolume(), 8.31441 * 310 / gas->GetPressure(), 1e-12);
}

// The zero volume delta changes nothing by itself, so a temperature that moves was moved by the
// regulation. A gap of 0.05 K is left alone, 299.8 and 300.3 each move 0.1 K towards 300, and a
// held gas stays a whole kelvin away.
TEST(GasRegulation, OneTenthKelvinStepBeforeAChangeUnlessCloseOrHeld) {
  const struct {
    double temperature;
    bool held;
    double after;
  } cases[] = {{299.95, false, 299.95}, {299.8, false, 299.9}, {300.3, false, 300.2}, {299.0, true, 299.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.temperature);
    auto gas = Gas(false, 100000, 0.02, c.temperature, 1);
    gas->SetTarget(true, 300);
    gas->held = c.held;
    gas->Change(kChangeVolume, 0.0f);
    EXPECT_NEAR(gas->GetTemperature(), c.after, 1e-5);
  }
  auto off = Gas(false, 100000, 0.02, 299, 1);
  off->SetTarget(false, 400);
  EXPECT_EQ(off->GetTargetTemperature(), 0.0f);  // the value is taken only with the flag
  off->Change(kChangeVolume, 0.0f);
  EXPECT_DOUBLE_EQ(off->GetTemperature(), 299);
}

TEST(GasRegulation, AnyGapOfATenthOrMoreTakesExactlyOneTenth) {
  // Between 0.1 and 0.2 K the step is still a whole tenth, never the gap
  // itself nor a second step; below a tenth (as a float) nothing moves.
  const struct {
    double temperature;
    double after;
  } cases[] = {{299.9, 300.0},    {299.85, 299.95}, {299.81, 299.91}, {300.12, 300.02},
               {300.19, 300.09}, {299.91, 299.91}, {300.09, 300.09}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.temperature);
    auto gas = Gas(false, 100000, 0.02, c.temperature, 1);
    gas->SetTarget(true, 300);
    gas->Change(kChangeVolume, 0.0f);
    // The margin is narrow enough to tell a whole tenth from the gap: 299.85 must land on 299.95
    // and not on 300.
    EXPECT_NEAR(gas->GetTemperature(), c.after, 2e-6);
    // An isothermal body takes the step through its equation of state.
    EXPECT_NEAR(gas->GetPressure(), 8.31441 * gas->GetTemperature() / 0.02, 1e-6);
  }
}

// Three notifications for four refused calls mean that not every setter notifies. The odd total
// also shows that the second Attach had no effect, since a doubly attached counter would grow by
// two each time.
TEST(GasSetters, RefuseNegativeValuesButStillNotify) {
  auto gas = Gas(false, 5000, 0.01, 300, 2);
  Counter counter;
  gas->Attach(&counter);
  gas->Attach(&counter);  // once only
  gas->SetPressure(-5);
  gas->SetVolume(-1);
  // NaN compares false with everything, so a plain test for a value below zero would let it
  // through.
  gas->SetTemperature(std::nan(""));
  gas->SetAmount(-3);
  EXPECT_EQ(counter.updates, 3);
  EXPECT_DOUBLE_EQ(gas->GetPressure(), 5000);
  EXPECT_DOUBLE_EQ(gas->GetVolume(), 0.01);
  EXPECT_DOUBLE_EQ(gas->GetTemperature(), 300);
  EXPECT_DOUBLE_EQ(gas->GetAmount(), 2);
  gas->SetName("air");
  // The name "0" is refused and the earlier name stays.
  gas->SetName("0");
  EXPECT_EQ(gas->GetName(), "air");
  gas->Detach(&counter);
  gas->SetPressure(1);
  EXPECT_EQ(counter.updates, 3);
}

// The saved state is off the gas law on purpose of the check: exact equality holds only if the
// three numbers are put back as stored, not recomputed. The counter is attached after the change,
// so a count could come only from RestoreState.
TEST(GasState, SaveAndRestoreBringPressureVolumeAndTemperatureBackSilently) {
  auto gas = Gas(false, 100000, 0.02, 300, 1, false);
  gas->SaveState();
  gas->Change(kChangeVolume, 0.005f);
  Counter counter;
  gas->Attach(&counter);
  gas->RestoreState();
  EXPECT_EQ(counter.updates, 0);
  EXPECT_EQ(gas->GetPressure(), 100000);
  EXPECT_EQ(gas->GetVolume(), 0.02);
  EXPECT_EQ(gas->GetTemperature(), 300);
}

TEST(VanDerWaals, DefaultConstantsAtNormalConditions) {
  // The stored constants keep their slots: 1.39 is taken off the molar
  // volume, 0.03913 divided by its square.
  auto gas = Gas(true, 0, 0.022414, 273.15, 1);
  EXPECT_FLOAT_EQ(gas->GetConstant1(), 1.39f);
  EXPECT_FLOAT_EQ(gas->GetConstant2(), 0.03913f);
  gas->Change(kChangeVolume, 0.0f);
  // The molar volume is 22.414 L, so p = 0.0821 * 273.15 / (22.414 - 1.39) - 0.03913 / 22.414² =
  // 1.06659 atm, which is 108072.2 Pa.
  EXPECT_NEAR(gas->GetPressure(), 108072.2, 0.05);
  // Setting that pressure back gives the same volume through the cubic.
  gas->Change(kChangePressure, 0.0f);
  EXPECT_NEAR(gas->GetVolume(), 0.022414, 1e-9);
}

TEST(VanDerWaals, SolveCubicAtOneAtmosphereTakesTheGasBranch) {
  // solve_cubic(a, b, c, d) solves ax³ - bx² + cx - d = 0, with the minus signs built in.
  // Multiplying (p + c2/V²)(V - c1) = RT by V² gives a = p, b = RT + c1 * p, c = c2 and d = c1 *
  // c2, here in litres and atmospheres.
  const double c1 = 1.39, c2 = 0.03913, rt = 0.0821 * 273.15;
  const double vm = solve_cubic(1, rt + c1, c2, c1 * c2);
  EXPECT_NEAR(vm, 23.814, 0.001);
  // Three real roots: the largest.
  const double big = solve_cubic(1, 6, 11, 6);  // (x-1)(x-2)(x-3)
  EXPECT_NEAR(big, 3, 1e-12);
}

TEST(VanDerWaals, SolveCubicFindsTheRootOfEveryBranch) {
  // Cubics whose roots are known, one for each way the turning points can
  // lie, and the condensing region of a real gas, where the only root is
  // the liquid one below the local maximum.
  const double co2_a = 25, co2_b = 0.0821 * 200 + 0.0427 * 25;  // CO2 at 200 K and 25 atm
  // The coefficients are written with the solver's signs: (x-5)(x²-2x+2) = x³ - 7x² + 12x - 10
  // becomes 1, 7, 12, 10. The double root at the minimum has a wider tolerance because the curve
  // only touches zero there, so a tiny error in its value shifts the root by about the square root
  // of that error.
  const struct {
    const char* what;
    double a, b, c, d, root, tolerance;
  } cases[] = {
      {"rising throughout: (x-1)(x²+1)", 1, 1, 1, 1, 1, 1e-12},
      {"one root beyond the minimum: (x-5)(x²-2x+2)", 1, 7, 12, 10, 5, 1e-12},
      {"one root below the maximum: (x-0.5)(x²-6x+10)", 1, 6.5, 13, 5, 0.5, 1e-12},
      {"three roots: the largest", 1, 6, 11, 6, 3, 1e-12},
      {"a double root at the minimum is the largest", 1, 7, 15, 9, 3, 1e-6},
      {"a double root at the maximum, the largest beyond", 1, 5, 7, 3, 3, 1e-12},
      {"condensing carbon dioxide", co2_a, co2_b, 3.59, 0.0427 * 3.59, 0.0574635066, 1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double x = solve_cubic(c.a, c.b, c.c, c.d);
    EXPECT_NEAR(x, c.root, c.tolerance);
  }
  // The liquid molar volume gives back the pressure it was solved for.
  const double vm = solve_cubic(co2_a, co2_b, 3.59, 0.0427 * 3.59);
  const std::optional<double> p = VanDerWaalsPressure(200, vm, 0.0427, 3.59);
  ASSERT_TRUE(p);
  EXPECT_NEAR(*p, 25 * 101325.0, 1e-3);
}

// The largest real root by bisection, from an upper bound that lies beyond
// every root.
double BisectLargest(double a, double b, double c, double d) {
  // The same polynomial and signs as solve_cubic, so both can be given the same four coefficients.
  auto f = [&](double x) { return ((a * x - b) * x + c) * x - d; };
  double hi = 1;
  // No root can exceed one plus the largest ratio of a coefficient to the leading one, so with a
  // positive a the function is positive at hi.
  const double bound = 1 + std::max({std::fabs(b / a), std::fabs(c / a), std::fabs(d / a)});
  while (hi < bound) hi *= 2;
  // Walk down to the last sign change seen from the right.
  const int n = 20000;
  double lo = hi;
  // Each step scales the current hi by (i - 1) / n, so the steps are finest at the top: the first
  // takes off 1/20000, the next 2/20000. The last would put lo at 0, where f is -d, so a positive
  // d guarantees a sign change.
  for (int i = n; i > 0; --i) {
    lo = hi * (i - 1) / n;
    if (f(lo) <= 0) break;
    hi = lo;
  }
  // The root stays between lo, where f is not positive, and hi, where it is not negative. 200
  // halvings go well past the precision of a double.
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (f(mid) >= 0 ? hi : lo) = mid;
  }
  return (lo + hi) / 2;
}

TEST(VanDerWaals, SolveCubicAgreesWithBisectionOnRandomGases) {
  std::mt19937 rng(42);
  // The exponent is drawn rather than the pressure, so that thin and dense gases from 0.001 to
  // 1000 atm come up equally often per decade.
  std::uniform_real_distribution<double> log_p(-3, 3), temp(50, 1200), c1d(0.01, 0.2), c2d(0.01, 20);
  for (int i = 0; i < 300; ++i) {
    const double p = std::pow(10.0, log_p(rng)), t = temp(rng), c1 = c1d(rng), c2 = c2d(rng);
    const double a = p, b = 0.0821 * t + c1 * p, c = c2, d = c1 * c2;
    const double expected = BisectLargest(a, b, c, d);
    const double got = solve_cubic(a, b, c, d);
    SCOPED_TRACE(testing::Message() << "p=" << p << " T=" << t << " c1=" << c1 << " c2=" << c2);
    // The tolerance is relative above 1 L/mol and absolute below it.
    EXPECT_NEAR(got, expected, 1e-7 * std::max(1.0, expected));
  }
}

TEST(VanDerWaals, AVeryThinGasIsSolvedQuickly) {
  // 1e-9 atm: a molar volume near 2.2e10 L/mol, far beyond any walk.
  const double vm = solve_cubic(1e-9, 0.0821 * 273.15 + 1.39e-9, 0.03913, 1.39 * 0.03913);
  // At this pressure the gas is practically ideal, so RT/p is the expected volume. The constants
  // shift it by little more than a litre, far inside the margin.
  EXPECT_NEAR(vm, 0.0821 * 273.15 / 1e-9, 1e4);
}

TEST(VanDerWaals, ASqueezeTowardsTheExcludedVolumeDoesNotRunAway) {
  auto gas = Gas(true, 0, 0.0025, 300, 1);  // Vm = 2.5 L/mol, constant 1 = 1.39
  gas->Change(kChangeVolume, 0.0f);
  double last = gas->GetPressure();
  for (int i = 0; i < 40; ++i) {
    // Each step asks for one litre less. The first goes from 2.5 to 1.5 L, and the second would
    // pass the 1.39 L limit, so from there on the volume must stop short of it while the pressure
    // may not fall.
    gas->Change(kChangeVolume, -0.001f);
    EXPECT_GE(gas->GetVolume(), gas->GetConstant1() * 1e-3) << i;
    EXPECT_GE(gas->GetPressure(), last) << i;
    last = gas->GetPressure();
    ASSERT_TRUE(AllFinite(*gas));
  }
  // 1e8 Pa at 300 K means that less than 0.025 L is left above the limit.
  EXPECT_GT(last, 1e8);
}

TEST(DegenerateGases, ZeroStatesNeverDivideByZero) {
  const struct {
    bool van, isothermal;
    double p, v, t, n;
  } cases[] = {
      {false, true, 0, 0.01, 300, 1},   {false, true, 1e5, 0, 300, 1},   {false, true, 1e5, 0.01, 0, 1},
      {false, true, 1e5, 0.01, 300, 0}, {false, false, 1e5, 0, 300, 1},  {true, true, 0, 0.01, 300, 1},
      {true, true, 1e5, 0, 300, 1},     {true, true, 1e5, 0.01, 300, 0}, {true, true, 1e5, 0.001, 300, 1},
      {true, false, 1e5, 0, 0, 0},
  };
  // One gas goes through all fifteen changes of its case, so each change also starts from whatever
  // the extreme deltas before it left behind. The 0.001 m³ case starts at 1 L/mol, already below
  // the 1.39 L limit.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.van << c.isothermal << " " << c.p << " " << c.v << " " << c.t << " "
                                    << c.n);
    auto gas = Gas(c.van, c.p, c.v, c.t, c.n, c.isothermal);
    for (int kind : {1, 2, 3}) {
      for (float delta : {-1e6f, -0.01f, 0.0f, 0.01f, 1e6f}) {
        gas->Change(kind, delta);
        ASSERT_TRUE(AllFinite(*gas)) << kind << " " << delta;
      }
    }
  }
}

}  // namespace
}  // namespace thermal
