#pragma once
// The needle meters' dialogs: how the voltmeter (TForm30 "电压表接线方式")
// and the ammeter (TForm29 "电流表连接方式") are wired and set up, either
// by a range multiplier (档位调节) or by the internal resistance of one
// terminal pair (内阻调节), and the galvanometer's internal resistance and
// sensitivity (TForm26 "电流计灵敏度").
//
// The two wiring dialogs are one dialog over two descriptions. The meter
// picture keeps its internal-resistance mode as a "setting" s, the
// full-scale current of its movement; the setting of range mode is
// 0.0003 (voltmeter) or 0.0001 (ammeter).
#include <array>
#include <utility>

#include "circuit/dialogs/dialog_engine.h"

namespace circuit {

inline constexpr const char* kMsgZeroSensitivity = "灵敏度不能为0";

struct MeterWiringSpec {
  const char* form;
  const char* caption;
  float range_setting;                      // s of range mode
  float range_resistance;                   // R of range mode
  const char* range_text;                   // Edit1's text in range mode
  std::array<const char*, 2> computed_ids;  // the labels of the two computed resistances
  std::array<FieldSpec, 1> fields;          // Edit1, the typed resistance
  float (*setting_of)(double resistance);
  double (*resistance_of)(double setting);
  // The range panel's two resistances at a multiplier (one of the five).
  std::pair<std::string, std::string> (*range_labels)(double factor);
  // The resistance panel's two resistances for a typed resistance.
  std::pair<std::string, std::string> (*computed_labels)(double resistance);
  // What the range panel shows when a wiring button resets it.
  std::pair<std::string, std::string> (*reset_labels)();
  std::array<const char*, 2> terminal_captions;  // the range panel's captions
  const char* edit_caption;                      // Edit1's caption
  std::array<const char*, 5> range_note;
  std::array<const char*, 3> resistance_note;
};

extern const MeterWiringSpec kVoltmeterWiring;
extern const MeterWiringSpec kAmmeterWiring;

// The multiplier the range box offers for a value: the first of 100, 10, 1,
// 0.1 and 0.01 within 1e-6 of it; -1 for none.
int RangeIndex(double factor);
inline constexpr std::array<double, 5> kRangeFactors{{100, 10, 1, 0.1, 0.01}};

// TForm30 and TForm29.
class MeterWiringDialog : public PropertyDialog {
 public:
  explicit MeterWiringDialog(const MeterWiringSpec& spec);
  const MeterWiringSpec& spec;

  bool reversed = false;
  float rangeFactor = 1.0f;
  float internalResistance = 0;
  float resistanceSetting = 0;
  bool resistanceMode = false;

  // What the properties command does to the wiring buttons before showing:
  // disabled while wires are attached, checked as the meter is wired.
  void SetWiring(bool is_reversed, bool wires_attached);

 protected:
  void Show() override;
  bool Confirm() override;
  void Changed(const std::string& id) override;
  void Clicked(const std::string& id) override;
  void Selected(const std::string& id) override;

 private:
  void EnablePanels(bool range_mode);
  void ShowRange(double factor);
  void ResetRange();
};

// TForm26: Edit1 the internal resistance (0 comes back as 0.95 ohm), Edit2
// the sensitivity, the inverse of the scale factor (1 or more counts as 1;
// 0 has no inverse and is refused).
class GalvanometerDialog : public PropertyDialog {
 public:
  GalvanometerDialog();
  float internalResistance = 0.1f;
  float scaleFactor = 10.0f;

 protected:
  void Show() override;
  bool Confirm() override;
};

}  // namespace circuit
