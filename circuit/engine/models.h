#pragma once
// Two-terminal elements whose behaviour depends on time or on their own
// state. Each computation makes them linear (a capacitor or coil becomes a
// source and a resistance from its last values, a bulb takes the resistance
// its last voltage gives it, a diode conducts or blocks); after the solution
// they check their new state and ask for another computation while it still
// changes. Every computation is one time step for capacitors and coils.
#include "circuit/engine/twain_joint.h"

namespace circuit {

// A second-order backward-difference companion model: its voltage is
// V2 - V1.
class Capacitor : public Twain_Joint {
 public:
  explicit Capacitor(int* id_counter);

  double GetCapacitance() const { return capacitance_; }
  void SetCapacitance(double capacitance) { capacitance_ = capacitance; }
  double GetTimeStep() const { return time_step_; }
  void SetTimeStep(double time_step) { time_step_ = time_step; }
  // The start voltage, and the present voltage with it.
  void SetInitialVoltage(double voltage);
  double GetInitialVoltage() const { return initial_voltage_; }
  double PresentVoltage() const { return present_voltage_; }
  double PreviousVoltage() const { return previous_voltage_; }

  Circuit_Impl* Clone() override;
  bool Stamp(Matrix& matrix) override;
  bool ReadBack(Matrix& matrix) override;
  // The last step changed the voltage by less than 1e-6 V.
  bool IsSettled() override;
  void ResetState() override;
  void GetLabelTexts(std::string& emf_text, std::string& resistance_text) const override;

 private:
  double initial_voltage_ = 0;
  double present_voltage_ = 0;
  double previous_voltage_ = 0;
  double capacitance_ = 2e-5;
  double time_step_ = 0.001;
};

// The same companion model for a coil; its history keeps the stored current
// with its sign, so the coil behaves the same whichever way it is wired.
class Coil : public Twain_Joint {
 public:
  explicit Coil(int* id_counter);

  double GetInductance() const { return inductance_; }
  void SetInductance(double inductance) { inductance_ = inductance; }
  double GetTimeStep() const { return time_step_; }
  void SetTimeStep(double time_step) { time_step_ = time_step; }
  void SetInitialCurrent(double current);
  double GetInitialCurrent() const { return initial_current_; }
  double PresentCurrent() const { return present_current_; }
  double PreviousCurrent() const { return previous_current_; }

  Circuit_Impl* Clone() override;
  bool Stamp(Matrix& matrix) override;
  bool ReadBack(Matrix& matrix) override;
  // The last step changed the current by less than 1e-4 of it; a coil that
  // carries no current at all is settled too.
  bool IsSettled() override;
  void ResetState() override;
  void GetLabelTexts(std::string& emf_text, std::string& resistance_text) const override;

 private:
  double initial_current_ = 0;
  double present_current_ = 0;
  double previous_current_ = 0;
  double inductance_ = 0.001;
  double time_step_ = 0.001;
};

// The bulb: cold below half its rated voltage, up to about 1.22 times as
// resistive when hot, burnt (OpenResistance) above 1.5 times its rated
// voltage or its maximum current until repaired. Its stored current is the
// solution's own sign.
// It takes the resistance of the voltage the last computation left, and asks
// for another computation while the voltage solved calls for another one.
//
// A bulb in a circuit may come to rest on more than one step: hotter, it
// takes a larger share of the voltage, which keeps it hot. Lit from cold,
// as when the circuit is read, it rests on the coolest of them, so after a
// change that moves a hot bulb's voltage the settling begins afresh, every
// bulb cold, and the reading is the one the circuit read with those
// settings gives, whatever the way the settings came.
class Light : public Twain_Joint {
 public:
  explicit Light(int* id_counter);

  // R := U²/P (a thirteenth of that in mode 2), the cold resistance, the
  // heating threshold U/2 and the maximum current 1.5·P/U. A rating without
  // a positive, finite U and P is refused (false) and changes nothing.
  bool SetRating(double voltage, double power, int mode);
  double GetRatedVoltage() const { return rated_voltage_; }
  double GetRatedPower() const { return rated_power_; }
  int GetMode() const { return mode_; }
  double HeatingThreshold() const { return heating_threshold_; }
  // 0 dark, 1 to 9 ever brighter, 10 burnt (or driven beyond 1.5 U).
  int BrightnessLevel() const;

  Circuit_Impl* Clone() override;
  bool Stamp(Matrix& matrix) override;
  bool ReadBack(Matrix& matrix) override;
  // True when the bulb has just burnt out (or holds more than
  // OpenResistance); a burnt bulb is not reported by name.
  bool CheckOverload() override;
  void Repair() override;
  void BeginComputation(Computation why) override { why_ = why; }

 private:
  // Computations in a row after which a bulb whose resistance still
  // disagrees with its voltage stops asking for another: one more than its
  // resistance has steps, cold to burnt.
  static constexpr int kMostUnsettledComputations = 101;
  // The resistance the voltage dv across a whole bulb gives it, whatever it
  // held before (OpenResistance past 1.5 times its rating). It does not ask
  // whether the bulb is burnt: Stamp keeps a burnt bulb's own until repaired.
  double ResistanceForVoltage(double dv) const;
  bool Burnt() const { return resistance_ >= 1e6; }

  double rated_voltage_ = 0;
  double rated_power_ = 0;
  int mode_ = 1;
  double heating_threshold_ = 0;
  double current_before_ = 0;
  double voltage_before_ = 0;
  double resistance_before_ = 0;
  int unsettled_computations_ = 0;
  Computation why_ = Computation::kSettling;
};

// Terminal 1 is the anode. Off it blocks (OpenResistance); it turns on when
// more than 0.69 V drive it forwards, as 3 ohm below 6 V and 1e-4 ohm from
// 6 V on. Its stored current is the solution's own sign (anode to cathode).
//
// On, the diode is a plain resistor, so the voltage across it says little
// about whether it should conduct: it stays on while the open-circuit drive
// that switched it on, scaled by how its voltage has moved since, still
// exceeds 0.69 V. A diode only asks for another computation when it
// changes, so a circuit with diodes comes to rest.
class Diode : public Twain_Joint {
 public:
  explicit Diode(int* id_counter);

  bool IsOn() const { return on_; }

  // A diode with the same name, type and maximum current, off.
  Circuit_Impl* Clone() override;
  bool Stamp(Matrix& matrix) override;
  bool ReadBack(Matrix& matrix) override;
  void GetLabelTexts(std::string& emf_text, std::string& resistance_text) const override;

 private:
  bool on_ = false;
  double drive_ = 0;        // open-circuit forward voltage when last switched
  double drive_ratio_ = 0;  // drive over the on-state voltage; 0 = not known yet
  bool lowered_ = false;    // went from 3 ohm to 1e-4 ohm in this conducting spell
};

}  // namespace circuit
