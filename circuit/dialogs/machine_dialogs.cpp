#include "circuit/dialogs/machine_dialogs.h"

#include <cstdint>

#include "platform/text/number.h"

namespace circuit {

// ---- TForm16 ------------------------------------------------------------------

MotorDialog::MotorDialog() : PropertyDialog("TForm16", "直流电动机", {}) {
  AddTrackBar("TrackBar1", 0, 10, 5);
}

// A coil a text gives any number of turns shows at the bar's nearer end.
void MotorDialog::Show() {
  SetPosition("TrackBar1", text::SaturateToInt((int64_t{coilTurns} - 200) / 10 + 5));
}

void MotorDialog::Moved(const std::string& id) {
  if (id == "TrackBar1") coilTurns = (Control(id).position - 5) * 10 + 200;
}

// ---- TForm17 ------------------------------------------------------------------

GeneratorDialog::GeneratorDialog() : PropertyDialog("TForm17", "发电机", {}) {
  AddRadio("RadioButton1", "顺时针", 1, true);
  AddRadio("RadioButton2", "逆时针", 1, false);
  AddTrackBar("TrackBar1", 0, 10, 5);
  AddTrackBar("TrackBar2", 0, 10, 5);
}

void GeneratorDialog::Show() {
  SetPosition("TrackBar1", text::TruncToInt((static_cast<double>(speed) - 0.2) * 50 + 9));
  SetPosition("TrackBar2", text::TruncToInt((static_cast<double>(fieldStrength) - 200) * 0.05 + 5));
  Check(direction < 1 ? "RadioButton2" : "RadioButton1", true);
}

void GeneratorDialog::Clicked(const std::string& id) {
  if (id == "RadioButton1" && Control(id).checked) direction = 1;
  if (id == "RadioButton2" && Control(id).checked) direction = -1;
}

bool GeneratorDialog::Confirm() {
  speed = static_cast<float>((Control("TrackBar1").position * 0.02 + 0.02) * direction);
  fieldStrength = static_cast<float>((Control("TrackBar2").position - 5) * 20 + 200);
  return true;
}

}  // namespace circuit
