/*
 * Checks the quantities read from components, dual-range meters and rheostats once a circuit is
 * solved. No solver runs: each test writes potentials, currents or resistances straight into a
 * record, then asks for a quantity by its Chinese word. The expected values fix the sign
 * conventions and the results where a resistance is zero.
 */
#include "classic/circuit/model/quantities.h"

#include <gtest/gtest.h>

namespace volt {
namespace {

PART_REC Solved(int32_t kind, double potential_a, double potential_b, double current) {
  PART_REC p;
  p.kind = kind;
  p.orientation = 1;
  p.potential_a = potential_a;
  p.potential_b = potential_b;
  p.current = current;
  return p;
}

TEST(BoundQuantities, ComponentsByKindAndWord) {
  struct Case {
    int32_t kind;
    std::string_view word;
    double expected;
  };
  // Voltage 3 V at a, 1 V at b, current -0.5 A (flowing b to a).
  const Case cases[] = {
      {kResistor, kWordVoltage, 2},     {kResistor, kWordCurrent, -0.5}, {kBulb, kWordPower, 1},
      {kBell, "额定功率", 1},            {kDryCell, kWordVoltage, -2},   {kDryCell, kWordCurrent, -0.5},
      {kOhmmeter, kWordPower, 1},       {kGalvanometer, kWordVoltage, -2}, {kMilliammeter, kWordCurrent, 0.5},
      {kGalvanometer, kWordPower, -1},  {kVoltmeter, kWordCurrent, -2},  {kAmmeter, kWordVoltage, 0.5},
  };
  // The sign depends on the kind: with 3 V and 1 V a resistor reads 3 - 1 = 2, a dry cell 1 - 3 =
  // -2.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::string(c.word));
    const std::optional<double> v = ComponentQuantity(Solved(c.kind, 3, 1, -0.5), c.word);
    // Ends the whole test on an empty result, since the next line dereferences it.
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(*v, c.expected);
  }
  // These kinds must give no value at all, which differs from a reading of 0.
  for (int32_t kind : {kSwitch, kFuse, kMultimeter, kDiode, kLeadOutLine, kWaterLevelGauge, kThermometer,
                       kCoilAndMagnet, kRodOnRails, kAcGenerator, kDcMotor, kDcGenerator})
    EXPECT_FALSE(ComponentQuantity(Solved(kind, 3, 1, -0.5), kWordVoltage)) << kind;
}

TEST(BoundQuantities, DualMeterMeasuresWithTheRangeInUse) {
  DUAL_METER_REC m;
  m.resistance_low = 990;
  m.resistance_high = 4000;
  m.solution = {0, 2, 2, 2};  // no current through the second resistor
  EXPECT_DOUBLE_EQ(DualMeterQuantity(m, kWordVoltage), 2);
  EXPECT_DOUBLE_EQ(DualMeterQuantity(m, kWordCurrent), 2 / 990.0);
  EXPECT_DOUBLE_EQ(DualMeterQuantity(m, kWordPower), 4 / 990.0);
  m.solution = {0, 1.98, 1.98, 10};  // both in series
  EXPECT_DOUBLE_EQ(DualMeterQuantity(m, kWordVoltage), 10);
  // The whole 10 V over 990 + 4000 ohms; the first resistor alone would give 1.98 / 990, slightly
  // less.
  EXPECT_DOUBLE_EQ(DualMeterQuantity(m, kWordCurrent), 10 / 4990.0);
}

TEST(BoundQuantities, RheostatPartsWithoutResistanceReadZero) {
  RHEOSTAT_REC r;
  r.solution = {0, 0, 0, 0, 3, 3, 3, 9};
  r.resistance_parts = {0, 0, 0, 12};
  // 3 V lies across a part of 0 ohms, so the current is given as 0 instead of dividing by zero.
  EXPECT_EQ(RheostatQuantity(r, "左电流"), 0);
  EXPECT_EQ(RheostatQuantity(r, "左电压"), 3);
  EXPECT_EQ(RheostatQuantity(r, "右电流"), 0.75);
  EXPECT_EQ(RheostatQuantity(r, "功率"), 12 * 12 / 12.0);  // (UL + UR)^2 / (RL + RR)
  r.resistance_parts = {0, 0, 4, 12};
  // With both parts above zero each adds its own U^2 / R: 2.25 + 6.75 = 9.
  EXPECT_EQ(RheostatQuantity(r, "功率"), 9 / 4.0 + 81 / 12.0);
  r.resistance_parts = {0, 0, 0, 0};
  EXPECT_EQ(RheostatQuantity(r, "功率"), 0);
  EXPECT_EQ(RheostatQuantity(r, "右电阻"), 0);
}

}  // namespace
}  // namespace volt
