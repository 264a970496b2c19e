/*
 * Drives a source's EMF from its own clock in a loop with the solver: ReadBack takes in a
 * solution, sets the EMF for the present time through SourceVoltage and WaveValue, and requests
 * the next solution while on_ holds. SwitchOn and SwitchOff keep on_ and the clock's stopped flag
 * in step.
 */
#include "circuit/engine/signal_source.h"

#include <cmath>
#include <numbers>

#include "circuit/engine/message_media.h"

namespace circuit {

Voltage_Oscillator::Voltage_Oscillator(int* id_counter) : clock_(std::make_unique<TClock>()) {
  name_ = "信号源";
  TakeIds(id_counter);
  SetResistance(1.0);
  SetSavedResistance(1.0);
  SetMaxCurrent(1e10);
  clock_->stopped = true;
}

Voltage_Oscillator::~Voltage_Oscillator() = default;

void Voltage_Oscillator::SetSignal(double amplitude, double frequency, double phase) {
  amplitude_ = amplitude;
  // The lower bound also catches zero, negative and NaN values, so the period 1 / frequency stays
  // finite.
  frequency_ = frequency >= 0.001 ? frequency : 1.0;
  phase_ = phase;
  if (on_) clock_->Restart();
}

void Voltage_Oscillator::SwitchOn() {
  on_ = true;
  clock_->stopped = false;
  clock_->Restart();
}

void Voltage_Oscillator::SwitchOff() {
  on_ = false;
  clock_->stopped = true;
}

double Voltage_Oscillator::WaveValue(int type, double amplitude, double frequency, double phase, double t) {
  const double angle = 2 * std::numbers::pi * frequency * t + phase;
  switch (type) {
    case kSine:
      return amplitude * std::sin(angle);
    case kCosine:
      return amplitude * std::cos(angle);
    case kSquare1:
    case kSquare2: {
      // With frequency 1, t = 2.7 gives k = 2 and p = 0.7, the high part; t = 2.3 gives p = 0.3,
      // the low part. Before t = T, p is negative, so the whole first period is low.
      const double period = 1 / frequency;
      // p = t − k·T for the smallest whole k ≥ 1 with t − k·T ≤ T: the first
      // two periods give t − T, later ones 0 < p ≤ T.
      // Rounding may leave the estimate one off either way; at frequencies
      // where whole periods no longer resolve, the estimate stands.
      double k = std::max(1.0, std::ceil(t / period - 1));
      for (int n = 0; n < 2 && t - k * period > period; ++n) k += 1;
      for (int n = 0; n < 2 && k > 1 && t - (k - 1) * period <= period; ++n) k -= 1;
      const double p = t - k * period;
      // The bounds are strict, so p equal to a full period counts as low.
      const bool high = 0.51 * period < p && p < period;
      if (type == kSquare1) return high ? amplitude : -amplitude;
      // With a positive amplitude both levels are negative, so this wave never swaps the poles.
      return high ? -amplitude : -0.0001;
    }
    default:
      return 0.0;
  }
}

double Voltage_Oscillator::SourceVoltage(double* time) {
  const double t = clock_->ElapsedSeconds();
  // The time is handed out even while the source is off.
  if (time != nullptr) *time = t;
  if (!on_) return 0.0;
  return WaveValue(wave_type_, amplitude_, frequency_, phase_, t);
}

bool Voltage_Oscillator::ReadBack(Matrix& matrix) {
  // The solution was made with the present EMF, so it is read back before the EMF changes.
  const bool ok = Twain_Joint::ReadBack(matrix);
  double t = 0;
  // After SwitchOff the next read-back sets the EMF to 0 here and asks for no further solution.
  SetEmf(SourceVoltage(&t));
  if (on_) NotifyRecompute(this);
  return ok;
}

void Voltage_Oscillator::GetLabelTexts(std::string& state_text, std::string& second_text) const {
  state_text = on_ ? "开" : "关";
  second_text.clear();
}

Circuit_Impl* Voltage_Oscillator::Clone() {
  auto* copy = new Voltage_Oscillator(id_counter_);
  copy->NumberUnknowns(unknown_counter_);
  copy->wave_type_ = wave_type_;
  copy->name_ = name_;
  copy->SetTypeCode(TypeCode());
  // The copy is off, so this stores the values without restarting its clock.
  copy->SetSignal(amplitude_, frequency_, phase_);
  copy->SetResistance(resistance_);
  copy->SetMaxCurrent(max_current_);
  return copy;
}

}  // namespace circuit
