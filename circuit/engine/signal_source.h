#pragma once
// The signal source: a two-terminal source (1 ohm) whose EMF follows the
// time of its own clock: a sine or cosine of amplitude A, frequency F and
// phase Q, or one of two square waves. Switched on, every solution sets the
// EMF for the clock's present time and asks for the next solution, so the
// circuit is re-solved once per idle pass for as long as it runs. As for a
// cell, a negative EMF makes terminal 1 the positive pole.
#include <memory>

#include "circuit/engine/clock.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {

class Voltage_Oscillator : public Twain_Joint {
 public:
  enum WaveType { kSine = 1, kCosine = 2, kSquare1 = 3, kSquare2 = 4 };

  explicit Voltage_Oscillator(int* id_counter);
  ~Voltage_Oscillator() override;

  int GetWaveType() const { return wave_type_; }
  void SetWaveType(int type) { wave_type_ = type; }
  double GetAmplitude() const { return amplitude_; }
  double GetFrequency() const { return frequency_; }
  double GetParameterQ() const { return phase_; }
  // A and Q as given; F when it is at least 0.001, otherwise 1. Restarts
  // the clock of a source that is on.
  void SetSignal(double amplitude, double frequency, double phase);

  bool IsOn() const { return on_; }
  // The clock runs again from 0.
  void SwitchOn();
  // The clock stops; the EMF stays until the caller sets it.
  void SwitchOff();
  TClock& Clock() { return *clock_; }

  // The EMF for the clock's present time, which goes to *time; 0 while off.
  double SourceVoltage(double* time);
  // The EMF of a wave at time t (seconds since switching on).
  static double WaveValue(int type, double amplitude, double frequency, double phase, double t);

  // The read-back, then the EMF for the next solution; a source that is on
  // asks for that solution.
  bool ReadBack(Matrix& matrix) override;
  // "开" or "关"; the second text empty.
  void GetLabelTexts(std::string& state_text, std::string& second_text) const override;
  // The same wave, A, F, Q and resistance, switched off.
  Circuit_Impl* Clone() override;

 private:
  bool on_ = false;
  std::unique_ptr<TClock> clock_;
  double frequency_ = 1.0;
  double phase_ = 0.0;
  double amplitude_ = 1.0;
  int wave_type_ = kSine;
};

}  // namespace circuit
