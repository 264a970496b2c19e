/*
 * Turns the raw reading of a sensor channel into the quantity measured by the named kind of
 * sensor. get_usb_203_data picks the raw slot, scales it and passes it to SensorValue, which
 * chooses the formula by name and, for most kinds, adds an offset. Nothing is kept between calls:
 * readings and offsets come from the SensorState passed in.
 */
#include <array>
#include <string_view>

#include "mechanics/model/model.h"

namespace mech {

namespace {

// Positions in SensorState::offsets; reordering them would give a kind another's offset.
enum Offset {
  kOffForce,
  kOffAccH,
  kOffAccV,
  kOffVoltage,
  kOffCurrent,
  kOffMicroCurrent,
  kOffTemperature,
  kOffPressure,
  kOffMagnetic,
  kOffLight,
  kOffDisplacement
};

// Accepts the name bare or in double quotes. The length test comes first, so front() and back()
// never meet an empty view.
bool NameIs(std::string_view kind, std::string_view name) {
  if (kind == name) return true;
  return kind.size() == name.size() + 2 && kind.front() == '"' && kind.back() == '"' &&
         kind.substr(1, name.size()) == name;
}

// NaN fails both comparisons and is returned unchanged.
float Clamp(float v, float lo, float hi) { return v > hi ? hi : (v < lo ? lo : v); }

// Temperature sensor characteristic: (°C, V).
constexpr std::array<std::array<float, 2>, 15> kTemperature = {{{-20, 0.2608f},
                                                                {-10, 0.6091f},
                                                                {0, 0.9859f},
                                                                {10, 1.3316f},
                                                                {20, 1.6764f},
                                                                {30, 2.0203f},
                                                                {40, 2.3633f},
                                                                {50, 2.7055f},
                                                                {60, 3.0459f},
                                                                {70, 3.3855f},
                                                                {80, 3.7242f},
                                                                {90, 4.062f},
                                                                {100, 4.3989f},
                                                                {110, 4.735f},
                                                                {120, 5.0693f}}};

}  // namespace

// Finds the x at which the line through both points reaches y; the points must differ in x and in
// y. Between (0, 0.9859) and (10, 1.3316), y = 1.15875 gives about 5.
double InverseLinear(float x1, float y1, float x2, float y2, float y) {
  const float f = (y1 - y2) / (x1 - x2);
  return (y - (y1 - x1 * f)) / f;
}

double SensorValue(double v, std::string_view kind, const SensorState& state) {
  const float p = static_cast<float>(v);
  const auto off = [&](Offset o) { return static_cast<float>(state.offsets[o]); };
  // The offset is added before clamping, so it cannot push the result out of range: 3 gives 4, and
  // 5 with offset 1 gives 20.
  if (NameIs(kind, "力")) return Clamp((p - 2.5f) * 8 + off(kOffForce), -20, 20);
  if (NameIs(kind, "水平加速度")) return Clamp((p - 2.5f) * 9.82f * 0.5f + off(kOffAccH), -9.82f, 9.82f);
  // The extra 9.82 shifts the zero: 3.5 reads 0 and 2.5 reads -9.82.
  if (NameIs(kind, "竖直加速度")) return Clamp((p - 2.5f) * 9.82f - 9.82f + off(kOffAccV), -19.64f, 9.82f);
  if (NameIs(kind, "电压")) return Clamp((p - 2.5f) * 24 * 0.2f + off(kOffVoltage), -10, 10);
  if (NameIs(kind, "电流")) return Clamp((p - 2.5f) * 2 + off(kOffCurrent), -3, 3);
  if (NameIs(kind, "微电流")) return Clamp((p - 2.5f) * 40 + off(kOffMicroCurrent), -100, 100);
  if (NameIs(kind, "温度")) {
    const double offset = state.offsets[kOffTemperature];
    for (size_t s = 0; s + 1 < kTemperature.size(); ++s) {
      const float lo = kTemperature[s][1];
      const float hi = kTemperature[s + 1][1];
      const bool last = s + 2 == kTemperature.size();
      // Segments exclude their upper end, so a shared point belongs to one segment; the last
      // includes it, so 5.0693 still gives 120.
      if (p >= lo && (p < hi || (last && p <= hi))) {
        return InverseLinear(kTemperature[s][0], lo, kTemperature[s + 1][0], hi, p) + offset;
      }
    }
    return -20 + offset;
  }
  // Maps 0.8 to 100 and 4.7 to 700, without clamping.
  if (NameIs(kind, "气压")) return 100 + (p - 0.8) * (700 - 100) / (4.7 - 0.8) + state.offsets[kOffPressure];
  if (NameIs(kind, "磁")) return (p - 2.5) * 0.4 * 15 + state.offsets[kOffMagnetic];
  if (NameIs(kind, "光电门")) return p >= 2.5f ? 1 : 0;
  if (NameIs(kind, "位移传感器")) return p * 0.2887 + 0.0184 + state.offsets[kOffDisplacement];
  // Only the six clamped kinds are computed in single precision.
  if (NameIs(kind, "光强传感器")) return double{p} * 20 / 4.95 + state.offsets[kOffLight];
  if (NameIs(kind, "声波传感器")) return (p - 2.22) * 100 * 0.4;
  // An unknown kind is indistinguishable from a reading of 0.
  return 0;
}

double get_usb_203_data(int channel, std::string_view kind, const SensorState& state) {
  static constexpr int kHardwareIndex[] = {4, 5, 6, 7, 3, 2, 1, 0};
  // Channels 1-4 map to slots 4-7 and 5-8 to 3-0. Other numbers pass unchanged, so channel 0 reads
  // slot 0, as channel 8 does.
  const int index = channel >= 1 && channel <= 8 ? kHardwareIndex[channel - 1] : channel;
  // Only the eight hardware channels exist; another number reads nothing.
  const double raw = index >= 0 && index < 8 ? state.sensor_raw[index] : 0;
  // The factor is 1/4096, so a raw 128 becomes 3.125. A raw 0 from a missing channel is still
  // converted: force gives -20 with no offset.
  return SensorValue(raw * 0.000244140625 * 100, kind, state);
}

}  // namespace mech
