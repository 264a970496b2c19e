#include "thermal/dialogs/scene_dialogs.h"

#include <cfloat>

#include "platform/sys/interaction.h"
#include "platform/text/number.h"
#include "thermal/dialogs/dialog_support.h"

namespace thermal {

namespace {

void Warn() { sys::Ui().MessageBox(kMsgEnterNumber, kCaptionWarning, sys::Buttons::Ok, sys::Icon::Warning); }

}  // namespace

void EnvironmentDialog::Show() {
  pressure_text = General(environment_.ambient_pressure);
  temperature_text = General(environment_.ambient_temperature);
  focus = -1;
}

// A value typed key by key passes through texts that are no number ("-",
// "1e"): a box opened at such a key would take the keys typed after it.
// The texts are weighed at OK.
void EnvironmentDialog::PressureEdited(const std::string& typed) { pressure_text = typed; }

void EnvironmentDialog::TemperatureEdited(const std::string& typed) { temperature_text = typed; }

bool EnvironmentDialog::Confirm() {
  double p = 0, t = 0;
  focus = !text::TryStrToFloat(pressure_text, p) ? 0 : (!text::TryStrToFloat(temperature_text, t) ? 1 : -1);
  if (focus >= 0) {
    Warn();
    return false;
  }
  // The surroundings push every piston and column: at no pressure a column
  // pours out and a gas expands without end. The pistons step in 4-byte
  // floats, which hold no larger pressure than FLT_MAX.
  const char* refusal = nullptr;
  if (!(p > 0)) {
    refusal = kMsgAmbientPressure;
  } else if (!(t > 0)) {
    refusal = kMsgAmbientTemperature;
  } else if (p > FLT_MAX || t > FLT_MAX) {
    refusal = kMsgNumberTooLarge;
  }
  if (refusal) {
    focus = (p > 0 && p <= FLT_MAX) ? 1 : 0;
    sys::Ui().MessageBox(refusal, kCaptionWarning, sys::Buttons::Ok, sys::Icon::Warning);
    return false;
  }
  environment_.ambient_pressure = p;
  environment_.ambient_temperature = t;
  return true;
}

void TextDialog::Show() {
  if (!edit || !text) return;
  lines = text->GetLines();
  font = text->GetFont();
}

void TextDialog::ChooseFont() {
  font_dialog.font = font;
  if (font_dialog.Execute()) font = font_dialog.font;
}

void TextDialog::Confirm() {
  if (edit && text) text->SetContent(lines, manager_.GetVariables(), font);
}

void TextDialog::Close() {
  lines.clear();
  edit = false;
  text = nullptr;
}

}  // namespace thermal
