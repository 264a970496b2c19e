/*
 * Checks how a sensor voltage becomes a physical value and how a channel number picks the raw
 * reading behind it. SensorValue takes volts, the kind as text and a SensorState holding the
 * offsets; get_usb_203_data first finds the raw value for a channel, turns it into volts and then
 * converts in the same way. The tests cover the conversion, the order of offset and limit, and the
 * channel mapping.
 */
#include <gtest/gtest.h>

#include "mechanics/model/model.h"

namespace mech {
namespace {

// A tolerance of 0 demands the exact value. Force at 3 V gives (3 - 2.5) * 8 = 4, and 6 V would
// give 28 but stops at 20. A kind in a full pair of quotes is accepted; an unknown kind or a lone
// quote gives 0.
TEST(ModelSensor, ConversionTable) {
  SensorState none;
  struct Case {
    const char* kind;
    double volts, value, tolerance;
  } cases[] = {
      {"力", 2.5, 0, 0},
      {"力", 5, 20, 0},
      {"力", 0, -20, 0},
      {"力", 6, 20, 0},
      {"力", 3, 4, 0},
      {"\"力\"", 3, 4, 0},
      {"水平加速度", 2.5, 0, 0},
      {"水平加速度", 10, 9.82, 1e-6},
      {"水平加速度", 3.5, 4.91, 1e-5},
      {"竖直加速度", 2.5, -9.82, 1e-6},
      {"竖直加速度", 0, -19.64, 1e-5},
      {"竖直加速度", 5, 9.82, 1e-5},
      {"电压", 2.5, 0, 0},
      {"电压", 3.5, 4.8, 1e-5},
      {"电压", 10, 10, 0},
      {"电流", 2.5, 0, 0},
      {"电流", 3, 1, 0},
      {"电流", 0, -3, 0},
      {"微电流", 2.5, 0, 0},
      {"微电流", 2.75, 10, 0},
      {"微电流", 9, 100, 0},
      {"温度", 0.9859, 0, 1e-4},
      {"温度", 2.3633, 40, 1e-4},
      {"温度", 5.0693, 120, 1e-3},
      {"温度", 1.1, 3.3, 0.01},
      {"温度", 0.2, -20, 0},
      {"温度", 5.1, -20, 0},
      {"气压", 0.8, 100, 1e-5},
      {"气压", 4.7, 700, 1e-4},
      {"磁", 3.5, 6, 1e-6},
      {"光电门", 2.5, 1, 0},
      {"光电门", 2.49, 0, 0},
      {"位移传感器", 1, 0.3071, 1e-7},
      {"光强传感器", 4.95, 20, 1e-5},
      // Past the first six rows only the reading is single precision.
      {"光强传感器", 1.3, static_cast<double>(1.3f) * 20 / 4.95, 1e-12},
      {"声波传感器", 2.22, 0, 1e-5},
      {"other", 3, 0, 0},
      {"\"力", 3, 0, 0},
      {"", 3, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SensorValue(c.volts, c.kind, none), c.value, c.tolerance) << c.kind << " at " << c.volts;
  }
}

TEST(ModelSensor, OffsetsAndLimits) {
  SensorState s;
  s.offsets = {1, 2, 3, 4, 0.5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(SensorValue(2.5, "力", s), 1);
  // The offset is added before limiting: 20 + 1 = 21 is cut back to 20.
  EXPECT_EQ(SensorValue(5, "力", s), 20);  // the limit holds with the offset
  EXPECT_NEAR(SensorValue(2.5, "竖直加速度", s), -9.82 + 3, 1e-5);
  EXPECT_EQ(SensorValue(5, "电流", s), 3);
  EXPECT_NEAR(SensorValue(0.9859, "温度", s), 7, 1e-4);
  // Outside the temperature range the fixed value -20 still receives the offset: -20 + 7 = -13.
  EXPECT_EQ(SensorValue(0.1, "温度", s), -13);
  EXPECT_NEAR(SensorValue(0.8, "气压", s), 108, 1e-5);
  EXPECT_NEAR(SensorValue(0, "光强传感器", s), 10, 1e-9);
  EXPECT_NEAR(SensorValue(0, "位移传感器", s), 11.0184, 1e-9);
  EXPECT_EQ(SensorValue(2.5, "光电门", s), 1);               // no offset
  EXPECT_NEAR(SensorValue(2.22, "声波传感器", s), 0, 1e-5);  // no offset
}

TEST(ModelSensor, ChannelsMapToHardwareIndexes) {
  SensorState s;
  for (int i = 0; i < 8; ++i) s.sensor_raw[i] = static_cast<int16_t>(i * 100);
  // raw * 100 / 4096 volts; the photogate shows which index was read.
  struct Case {
    int channel, index;
  } cases[] = {{1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 3}, {6, 2}, {7, 1}, {8, 0}, {0, 0}};
  for (const Case& c : cases) {
    // Index i holds i * 100, so channel 7 reads index 1: 100 * 100 / 4096 is about 2.441 V, which
    // gives a current of about -0.117.
    const double volts = c.index * 100 * 100 / 4096.0;
    EXPECT_NEAR(get_usb_203_data(c.channel, "电流", s), std::clamp((volts - 2.5) * 2, -3.0, 3.0), 1e-5)
        << c.channel;
  }
  EXPECT_EQ(get_usb_203_data(9, "光电门", s), 0);  // no such hardware channel
  EXPECT_EQ(get_usb_203_data(-3, "光电门", s), 0);
  // The line through (0, 0) and (2, 4) reaches y = 3 at x = 1.5.
  EXPECT_NEAR(InverseLinear(0, 0, 2, 4, 3), 1.5, 1e-7);
}

}  // namespace
}  // namespace mech
