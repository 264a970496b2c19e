#pragma once
// The measuring instruments as networks of ordinary parts: a meter loads
// the circuit exactly as its internal resistance says, and one inner current
// is its reading (the current through its movement, in amperes), which the
// picture turns into a needle angle or digits.
//
// The needle voltmeter and ammeter have two modes. In range mode the
// movement keeps its 0-3/0-15 V or 0-0.6/0-3 A scale and a multiplier (100,
// 10, 1, 0.1 or 0.01) scales the series resistors or shunts: the measured
// value is the reading times the multiplier. In internal-resistance mode
// the full-scale current I of the movement is chosen instead, which sets
// the meter's internal resistance; the needle then reads the value itself.
#include <array>
#include <string>

#include "circuit/engine/multi_joint.h"

namespace circuit {

class Capacitor;
class Diode;

// The five range multipliers; anything else counts as 1.
double ValidRangeMultiplier(double multiplier);
// "当前档位为" and the multiplier with two decimals, or "" at multiplier 1.
std::string RangeLabelText(double multiplier);

// Parts: the 10 ohm movement from terminal 1 (the common terminal), then
// two series resistors; terminal 2 is 10 kΩ from terminal 1 (3 V at
// 0.3 mA), terminal 3 50 kΩ (15 V).
class Voltmeter : public Multi_Joint {
 public:
  static constexpr double kFullScaleCurrent = 0.0003;

  explicit Voltmeter(int* id_counter);

  double GetRangeMultiplier() const { return range_multiplier_; }
  void SetRangeMultiplier(double multiplier) { range_multiplier_ = multiplier; }
  // Range mode: the multiplier validated, movement 10 ohm, the series
  // resistors of the multiplier; asks for a recompute.
  void ApplyRangeScale();
  // Internal-resistance mode with full-scale current I: every resistance
  // scaled by 0.0003 / I, and I becomes the overload current. A current
  // that is not above 0 (or not a number) is refused (false) and changes
  // nothing.
  bool ApplyInternalResistance(float full_scale_current);
  bool InInternalResistanceMode() const { return internal_mode_; }
  double GetInternalResistanceSetting() const { return internal_setting_; }
  double GetOverloadCurrent() const { return overload_current_; }

  // The movement's current as the part stores it: positive when current
  // enters at terminal 2 or 3 and leaves at terminal 1.
  double CoilCurrent() const;
  // Potential of terminal 2 less that of terminal 1.
  double TerminalVoltage() const;
  Twain_Joint* Movement() const { return movement_; }
  Twain_Joint* Series1() const { return series1_; }
  Twain_Joint* Series2() const { return series2_; }

  // A movement that carries more than the overload current opens (1e17
  // ohm); false then.
  bool IsSettled() override;
  void Repair() override;
  void GetLabelTexts(std::string& emf_text, std::string& resistance_text) const override;
  // The movement's resistance (above 1e16 once it has blown).
  double ReadResistance() const override;
  // The same multiplier or internal-resistance mode, name and type.
  Circuit_Impl* Clone() override;

 private:
  double range_multiplier_ = 1.0;
  double overload_current_ = kFullScaleCurrent;
  double internal_setting_ = 0;  // the full-scale current of internal-resistance mode
  bool internal_mode_ = false;
  Twain_Joint* movement_ = nullptr;
  Twain_Joint* series1_ = nullptr;
  Twain_Joint* series2_ = nullptr;
};

// Parts: movement half 1, shunt 1, shunt 2, movement half 2 (2000 ohm of
// movement between terminals 2 and 1, a ring shunt around it). Terminal 1
// is common, terminal 2 the 0.6 A terminal, terminal 3 the 3 A terminal.
class Ammeter : public Multi_Joint {
 public:
  static constexpr double kFullScaleCurrent = 0.0001;
  static constexpr double kDefaultOverloadCurrent = 0.00012;

  explicit Ammeter(int* id_counter);

  double GetRangeMultiplier() const { return range_multiplier_; }
  void SetRangeMultiplier(double multiplier) { range_multiplier_ = multiplier; }
  void ApplyRangeScale();
  // Internal-resistance mode: the movement's full-scale current I and the
  // internal resistance r on the 0.6 A terminals (both single precision).
  // The shunts divide by 3 − 5·I and 1.8 − 3·I, so I must lie strictly
  // between 0 and 0.6; any other I is refused (false) and changes nothing.
  bool ApplyInternalResistance(float full_scale_current, float resistance);
  bool InInternalResistanceMode() const { return internal_mode_; }
  float GetInternalResistanceSetting() const { return internal_setting_; }
  double GetOverloadCurrent() const { return overload_current_; }
  // Between terminals 1 and 2: the movement in parallel with both shunts.
  double InternalResistance() const;

  // The current through the movement from the terminal 2 side to terminal 1.
  double CoilCurrent() const;
  // The current that enters the meter at terminal 1.
  double TerminalCurrent() const;
  Twain_Joint* MovementHalf1() const { return movement1_; }
  Twain_Joint* MovementHalf2() const { return movement2_; }
  Twain_Joint* Shunt1() const { return shunt1_; }
  Twain_Joint* Shunt2() const { return shunt2_; }

  // The read-back of the parts, then the overload test: an overloaded
  // ammeter reports itself by name.
  bool ReadBack(Matrix& matrix) override;
  // A movement current above the overload current opens the meter
  // (movement 1e17 ohm, both shunts open); false then.
  bool IsSettled() override;
  // Back to range mode with the default movement and overload current.
  void Repair() override;
  void GetLabelTexts(std::string& emf_text, std::string& resistance_text) const override;
  double ReadResistance() const override;
  Circuit_Impl* Clone() override;

 private:
  double range_multiplier_ = 1.0;
  float internal_setting_ = 0;  // r of internal-resistance mode
  double overload_current_ = kDefaultOverloadCurrent;
  bool internal_mode_ = false;
  Twain_Joint* movement1_ = nullptr;
  Twain_Joint* shunt1_ = nullptr;
  Twain_Joint* shunt2_ = nullptr;
  Twain_Joint* movement2_ = nullptr;
};

// The needle multimeter: a selector of four contacts from terminal 1 onto
// an ohm circuit (movement and battery), a direct-voltage circuit, a
// current circuit (movement and shunt) and an alternating-voltage circuit
// (a diode network, a smoothing capacitor, movement and series resistor),
// all returning to terminal 2. Eighteen ranges; 0 is off. Every movement
// reads 0.1 mA at full scale.
class Multimeter : public Multi_Joint {
 public:
  static constexpr int kRangeCount = 18;
  static constexpr double kOverloadCurrent = 0.00012;
  // Kind: 0 off, 1 resistance (value: the multiplier), 2 alternating
  // voltage, 3 direct voltage (volts), 4 direct current (amperes).
  struct Range {
    int kind;
    float value;
  };
  static const std::array<Range, kRangeCount> kRanges;

  explicit Multimeter(int* id_counter);

  // One position down for a direction of 0 or less (0 goes to 17), up for a
  // positive one (17 goes to 0); the contacts and the range's resistances
  // follow and a recompute is requested.
  void StepRange(int direction);
  int GetRange() const { return range_; }
  // The reading of the selected range, in amperes.
  double MovementCurrent() const;

  Twain_Joint* Contact(int k) const { return contacts_[k - 1]; }  // 1 to 4
  Twain_Joint* OhmMovement() const { return ohm_movement_; }
  Twain_Joint* OhmBattery() const { return ohm_battery_; }
  Twain_Joint* VoltMovement() const { return volt_movement_; }
  Twain_Joint* VoltSeries() const { return volt_series_; }
  Twain_Joint* CurrentMovement() const { return current_movement_; }
  Twain_Joint* CurrentShunt() const { return current_shunt_; }
  Twain_Joint* AcMovement() const { return ac_movement_; }
  Twain_Joint* AcSeries() const { return ac_series_; }
  Capacitor* SmoothingCapacitor() const { return capacitor_; }

  // False while the reading exceeds the overload current; changes nothing.
  bool IsSettled() override;
  // The same range, name and type.
  Circuit_Impl* Clone() override;

 private:
  void ApplyRange();

  int range_ = 0;
  Twain_Joint* contacts_[4] = {};
  Twain_Joint* ohm_movement_ = nullptr;
  Twain_Joint* volt_movement_ = nullptr;
  Twain_Joint* current_movement_ = nullptr;
  Twain_Joint* ac_movement_ = nullptr;
  Twain_Joint* ohm_battery_ = nullptr;
  Twain_Joint* volt_series_ = nullptr;
  Twain_Joint* current_shunt_ = nullptr;
  Twain_Joint* ac_series_ = nullptr;
  Diode* diodes_[4] = {};
  Capacitor* capacitor_ = nullptr;
};

}  // namespace circuit
