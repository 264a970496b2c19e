/*
 * Checks how currents, potentials and ratings in a part record become what is shown: switching
 * decisions, lamp pictures, captions, digital readings and needle angles. No circuit is solved;
 * each test fills a record by hand and compares the result of a readout function. Many cases sit
 * right at a limit, so swapping an inclusive comparison for an exclusive one fails a row.
 */
#include "classic/circuit/model/readouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace volt {
namespace {

// Fields not set here keep the record's initial values, and tests rely on them: the diode test
// expects open to start at 0.
PART_REC Part(int32_t kind, double current) {
  PART_REC p;
  p.kind = kind;
  p.orientation = 1;
  p.current = current;
  return p;
}

TEST(DrawingThresholds, FuseBlowsOnlyAboveItsLimitAndOnlyOnce) {
  struct Case {
    double current;
    int32_t open;
    bool blows;
  } cases[] = {{0.999, 0, false}, {1.0, 0, false}, {-1.0, 0, false}, {1.0000001, 0, true},
               {-1.5, 0, true},   {5.0, 1, false}};
  for (const Case& c : cases) {
    PART_REC fuse = Part(kFuse, c.current);
    // value[2] is the limit for the current's magnitude: -1.5 blows the fuse, exactly 1.0 does
    // not.
    fuse.value[2] = 1;
    fuse.open = c.open;
    EXPECT_EQ(FuseBlows(fuse), c.blows) << c.current << " open " << c.open;
  }
}

TEST(DrawingThresholds, BulbBurnsAboveItsMaximumAndPicksItsPicture) {
  PART_REC bulb = Part(kBulb, 0.5);
  bulb.value[2] = 0.5;
  EXPECT_FALSE(BulbBurnsOut(bulb));
  bulb.current = -0.5000001;
  EXPECT_TRUE(BulbBurnsOut(bulb));

  // Rated 3 W shown at level 8: the picture follows the power taken.
  struct Case {
    double volts, amps;
    int32_t open;
    int picture;
  } cases[] = {
      {0, 0, 0, 1},        // no power: dark
      {1, 0.3, 0, 1},      // level trunc(0.8) = 0
      {1.5, 0.3, 0, 1},    // level 1 shows dark too
      {2, 0.3, 0, 1},      // 1.6 -> 1
      {3, 0.3, 0, 2},      // 2.4 -> 2
      {6, 0.5, 0, 8},      // rated power, rated level
      {-6, -0.5, 0, 8},    // polarity plays no part
      {9, 0.5, 0, 10},     // 12 is beyond the brightest
      {6, 0.5, 1, 11},     // burnt
  };
  for (const Case& c : cases) {
    PART_REC b = Part(kBulb, c.amps);
    b.potential_a = 0;
    b.potential_b = c.volts;
    // value[3] is the rated power and value[4] the level shown at it: 2 V at 0.3 A takes 0.6 W,
    // and 0.6 / 3 * 8 = 1.6 truncates to level 1.
    b.value[3] = 3;
    b.value[4] = 8;
    b.open = c.open;
    EXPECT_EQ(BulbPicture(b), c.picture) << c.volts << " V " << c.amps << " A";
  }
  PART_REC unrated = Part(kBulb, 1);
  unrated.potential_b = 5;
  EXPECT_EQ(BulbPicture(unrated), 1);
}

TEST(DrawingThresholds, RelayPullsInAtExactlyItsCurrentAndLampsLightAtTheirs) {
  RELAY_REC relay;
  relay.pull_in_current = 0.1;
  // The coil current counts by magnitude and the limit itself is included, unlike the fuse and
  // bulb, which act only above theirs.
  for (const auto& [coil, in] : {std::pair{0.1, true}, {-0.1, true}, {0.0999999, false}, {0.0, false}}) {
    relay.solution[4] = coil;
    EXPECT_EQ(RelayPullsIn(relay), in) << coil;
  }
  PART_REC lamp = Part(kSignalLamp, 0.05);
  lamp.value[3] = 0.05;
  EXPECT_TRUE(LampLit(lamp));
  lamp.current = -0.0499;
  EXPECT_FALSE(LampLit(lamp));
}

TEST(DrawingThresholds, DiodeFollowsTheSignOfItsCurrent) {
  // The result is a change, not a state: a conducting diode (open 0) blocks on negative current, a
  // blocked one conducts once the current is no longer negative. Zero leaves a conducting diode
  // alone.
  PART_REC d = Part(kDiode, -1e-12);
  EXPECT_EQ(DiodeChangeOf(d), DiodeChange::kBlocks);
  d.open = 1;
  EXPECT_EQ(DiodeChangeOf(d), DiodeChange::kNone);
  d.current = 0;
  EXPECT_EQ(DiodeChangeOf(d), DiodeChange::kConducts);
  d.open = 0;
  EXPECT_EQ(DiodeChangeOf(d), DiodeChange::kNone);
}

TEST(CaptionNumbers, ResistanceBoxRatedVoltageAndTheGeneralForm) {
  struct Case {
    double r;
    const char* text;
  } boxes[] = {{47, "47.00"}, {99.995, "100"}, {99.996, "100.00"}, {12.3456, "12.35"}, {0, "0.00"}, {1e20, "1E20"}};
  for (const Case& c : boxes) EXPECT_EQ(ResistanceBoxText(c.r), c.text) << c.r;
  // The rated voltage comes from the rated resistance, not from the
  // resistance the lamp has while it is lit.
  PART_REC bulb = Part(kBulb, 0);
  bulb.value[0] = 4.2;
  bulb.value[3] = 3;
  // value[5] is the rated resistance, so the text is sqrt(3 * 12) = 6; value[0] would give about
  // 3.55.
  bulb.value[5] = 12;
  EXPECT_EQ(RatedVoltageText(bulb), "6");
  bulb.value[5] = 10;
  EXPECT_EQ(RatedVoltageText(bulb), "5.477");
  bulb.value[3] = 1e7;
  EXPECT_EQ(RatedVoltageText(bulb), "1e+04");
  EXPECT_EQ(GeneralNumber(1.5), "1.5");
  EXPECT_EQ(GeneralNumber(2), "2");
  EXPECT_EQ(SignificantNumber(-0.25, 3), "-0.25");
  EXPECT_EQ(SignificantNumber(1234.5, 3), "1.23e+03");
}

TEST(MeterReadings, DigitalVoltmeterAndAmmeter) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{1.5, "1.5"}, {-1.5, "-1.5"}, {0.00005, "0.00"}, {-0.00009, "0.00"}, {12.3456, "12.35"},
               {2e11, "max err"}, {1e10, "1e+10"}, {0.000123456, "0.0001235"}, {NAN, "max err"}};
  // Tiny values read 0.00 without their sign, and NaN shares the text of an overrange value.
  for (const Case& c : cases) EXPECT_EQ(DigitalReading(c.v), c.text) << c.v;
  PART_REC voltmeter = Part(kVoltmeter, 0);
  voltmeter.potential_a = 0.5;
  voltmeter.potential_b = 2;
  EXPECT_EQ(VoltmeterValue(voltmeter), 1.5);
  EXPECT_EQ(AmmeterValue(Part(kAmmeter, 0.25)), -0.25);
}

TEST(MeterReadings, OhmmeterTable) {
  struct Case {
    double current;
    const char* text;
  } cases[] = {{0, "max"},       {-0.01, "max"},      {1e-11, "max"},      {0.1, "0.00"}, {0.001, "990"},
               {0.0002, "4.99e+03"}, {0.05, "10"},     {0.2, "5"}};
  // The reading is |1 / I - 10|: 0.001 A gives 990, and 0.2 A gives 5 - 10, shown as 5. Zero,
  // negative and minute currents read max.
  for (const Case& c : cases) EXPECT_EQ(OhmmeterReading(Part(kOhmmeter, c.current)), c.text) << c.current;
}

TEST(MeterReadings, GalvanometerTable) {
  struct Case {
    double current, factor, angle;
  } cases[] = {{0, 1, 90},          {1e-4, 1, 108.388},   {-1e-4, 1, 71.612},  {60.0 / 183880, 1, 150},
               {-1, 1, 30},         {1e-4, 2, 126.776},   {0.5e-4, -2, 71.612}};
  for (const Case& c : cases) {
    PART_REC g = Part(kGalvanometer, c.current);
    // The angle is 90 + current * factor * 183880, held within 30 to 150; 1e-4 A at factor 1 adds
    // 18.388 degrees, and a negative factor reverses the swing.
    g.value[3] = c.factor;
    EXPECT_NEAR(GalvanometerAngle(g), c.angle, 1e-9) << c.current << " x " << c.factor;
  }
}

TEST(MeterReadings, DualMeterNeedle) {
  DUAL_METER_REC m;
  m.resistance_low = 990;
  for (const auto& [volts, angle] : {std::pair{0.0, 143.664}, {3.0, 36.336}, {1.5, 90.0}, {-1.0, 150.0}, {4.0, 30.0}}) {
    // Only differences from solution[0] count, so the 1 V offset cancels. Going from 0 to 3 V
    // swings the needle down 107.328 degrees; past the scale it stops at 30 or 150.
    m.solution = {1, 1 + volts, 1 + volts, 1 + volts};
    EXPECT_NEAR(DualMeterAngle(m, false), angle, 1e-9) << volts;
  }
  // The ammeter divides the voltage across both ranges by the first.
  m.resistance_low = 0.025;
  m.solution = {0, 0, 0, 0.6 * 0.125};
  EXPECT_NEAR(DualMeterAngle(m, true), 36.336, 1e-9);
  m.resistance_low = 0;
  EXPECT_NEAR(DualMeterAngle(m, true), 143.664, 1e-12);
}

TEST(MeterReadings, MilliammeterScales) {
  struct Case {
    double selector, current, resistance;
    std::optional<double> angle;
  } cases[] = {
      {1, 0, 0, 144.744},     {1, -0.0003, 0, 144.744 - 0.0003 * 3333.3333 * 107.328},
      {2.4, -0.01, 3, 144.744 - 0.03 * 33.333333 * 107.328},     {3, 0.02, 0, 150 - 0.02 * 22.523 * 116},
      {1, 0.001, 0, 150},     {0, 0.001, 0, std::nullopt},     {4, 0.001, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    PART_REC m = Part(kMilliammeter, c.current);
    m.value[0] = c.resistance;
    // Selector 1 swings the full 107.328 degrees for 0.0003 A. Selector 2 uses current times
    // value[0], 0.01 * 3 = 0.03 V for the same swing, and 2.4 acts as 2.
    m.value[3] = c.selector;
    const std::optional<double> a = MilliammeterAngle(m);
    // A mismatch ends the test here, so *c.angle below is read only when it holds a value.
    ASSERT_EQ(a.has_value(), c.angle.has_value()) << c.selector;
    if (a) { EXPECT_NEAR(*a, *c.angle, 1e-9) << c.selector << " " << c.current; }
  }
}

TEST(MeterReadings, MultimeterNeedleOnEveryRange) {
  // Potentials a = 5 V, b = 0 V, current 1 / 296 A through the meter.
  const double i = 1.0 / 296;
  struct Case {
    double selector, deflection;
  } cases[] = {{0, i * 148 * 90}, {1, i * 14.8 * 90}, {2, 10 * i * 90}, {3, 45},   {4, 9},
               {5, 1.8},          {6, 0},             {7, i * 1480 * 90}, {8, 0}, {-1.6, 0}};
  for (const Case& c : cases) {
    PART_REC m = Part(kMultimeter, i);
    m.potential_a = 5;
    m.value[3] = c.selector;
    // Selectors 3 to 5 use the voltage, with 90 degrees for 10, 50 and 250 V: 5 V gives 45, 9 and
    // 1.8. The deflection is not clamped, only the needle: selector 7 gives 450 and the needle
    // stops at 40.
    EXPECT_NEAR(MultimeterDeflection(m), c.deflection, 1e-12) << c.selector;
    EXPECT_NEAR(MultimeterNeedleAngle(m), std::clamp(135 - c.deflection, 40.0, 140.0), 1e-12) << c.selector;
  }
  PART_REC reversed = Part(kMultimeter, 0);
  reversed.potential_b = 0.56;
  reversed.value[3] = 3;
  EXPECT_EQ(MultimeterNeedleAngle(reversed), 140);
}

TEST(MeterReadings, MultimeterSelectorWrapsBothWays) {
  PART_REC m = Part(kMultimeter, 0);
  m.x = 500;
  m.y = 300;
  EXPECT_TRUE(InMultimeterSelector(m, 453, 350));
  EXPECT_FALSE(InMultimeterSelector(m, 452, 350));
  EXPECT_FALSE(InMultimeterSelector(m, 524, 350));
  EXPECT_FALSE(InMultimeterSelector(m, 500, 421));
  for (int k = 1; k <= 8; ++k) {
    TurnMultimeterSelector(m, +1);
    // Positions run from 0 to 7, and the eighth step lands on 0 again.
    EXPECT_EQ(m.value[3], k % 8) << k;
  }
  TurnMultimeterSelector(m, -1);
  EXPECT_EQ(m.value[3], 7);
}

}  // namespace
}  // namespace volt
