#pragma once
// The experiment settings dialog (TForm6) without its window: the texts and
// switches its controls show, filling them from the settings, and the checks
// of 确定. Nothing is stored until every field has passed, and a constant
// whose text was not touched keeps its exact value (the edits show only four
// significant digits).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "mechanics/model/tables.h"
#include "platform/sys/interaction.h"

namespace mech {

// The edits of the dialog by their numbers (Edit1 time step, Edit2
// sub-steps, Edit3 pause time, Edit4 decimals, Edit6..Edit9 g, G, k, c,
// Edit10 significant digits).
enum class SettingsEdit { None = 0, Edit1 = 1, Edit2 = 2, Edit3 = 3, Edit4 = 4, Edit6 = 6, Edit7 = 7, Edit8 = 8,
                          Edit9 = 9, Edit10 = 10 };

struct SettingsEntries {
  // CheckBox1..CheckBox9 at their numbers (index 0 unused): 1 axes, 2
  // gravity, 3 relativity, 4 mutual gravitation, 5 mutual Coulomb, 6
  // collisions, 7 thick lines, 8 grid, 9 fine grid.
  std::array<bool, 10> check{};
  int32_t axis_color = 0;  // the swatch
  std::array<std::string, 11> edit;  // Edit1..Edit10 at their numbers
  bool significant = true;  // RadioButton1 (else RadioButton2, decimals)
  bool edit10_enabled = true, edit4_enabled = false;
};

// A refusal: the message as shown and the edit that gets the focus.
struct SettingsRefusal {
  std::string text;
  std::string title;  // empty: a plain message
  sys::Buttons buttons = sys::Buttons::Ok;
  SettingsEdit focus = SettingsEdit::None;
};

class SettingsDialogState {
 public:
  explicit SettingsDialogState(ExperimentSettings& settings) : s_(settings) {}

  SettingsEntries entries;

  // Fills the entries from the settings; display digits 0 become 3 (stored).
  void FormActivate();
  // The checks of 确定 in order; the first failure is returned and nothing
  // is stored. Success stores every field.
  std::optional<SettingsRefusal> BitBtn1Click();
  // 还原为默认值: the default constants into the four constant edits.
  void BitBtn4Click();
  void RadioButton1Click();
  void RadioButton2Click();
  // The help texts of the three timing values (SpeedButton1..3).
  static std::string HelpText(int button);

 private:
  ExperimentSettings& s_;
  // The constants' texts as shown, and the values they stand for.
  std::array<std::string, 4> shown_;
  std::array<double, 4> shown_values_{};
};

// Shows a refusal through the interaction object.
void ShowSettingsRefusal(const SettingsRefusal& refusal);

}  // namespace mech
