/*
 * Loads device values into five dialogs and takes them back on OK. Show puts members into
 * controls, and Confirm reads the number fields into locals first, assigning the members only when
 * every field and extra rule has passed, so a refused OK leaves them unchanged. The field tables
 * give each edit its filter, its display format and what a zero turns into. The lamp's colour is
 * the exception: it is stored at the click, because the picture has to follow it.
 */
#include "circuit/dialogs/device_dialogs.h"

#include <cmath>

#include "circuit/dialogs/dialog_pictures.h"
#include "circuit/dialogs/passive_dialogs.h"
#include "circuit/engine/devices.h"

namespace circuit {

// The order carries meaning: the photocell stores a colour as index + 1, the signal lamp as the
// index itself.
const std::array<const char*, 7> kLampColourNames{{"红色", "橙色", "黄色", "绿色", "青色", "蓝色", "紫色"}};

namespace {

// Both limits are themselves accepted; a number outside them is replaced by the given text.
FieldFilter Between(double min, double max, const char* replacement) {
  FieldFilter f;
  f.min = min;
  f.max = max;
  f.replacement = replacement;
  return f;
}

// Zero passes this filter, so a dialog that cannot use it needs a zero replacement in its table or
// a check in Confirm.
FieldFilter NotNegative(const char* replacement) { return Between(0, kSingleMax, replacement); }

const FieldSpec kSignalFields[] = {
    {"Edit1", "", NotNegative("1.0"), Shown::Sci2, 1.0},                              // A
    {"Edit2", "", NotNegative("1.0"), Shown::Sci2, 1.0},                              // F
    {"Edit3", "", Between(-kSingleMax, kSingleMax, "0"), Shown::Sci2, std::nullopt},  // Q
};

const FieldSpec kTransistorFields[] = {
    {"Edit1", "30", NotNegative("30"), Shown::General, std::nullopt},
};

const FieldSpec kInductorFields[] = {
    {"Edit1", "0.1", NotNegative("0.1"), Shown::Fixed6, std::nullopt},
    {"Edit2", "0.1", NotNegative("0.1"), Shown::Fixed6, std::nullopt},
    {"Edit3", "0.1", Between(0, 1, "0.1"), Shown::Fixed6, std::nullopt},
};

// Keeps two replacements apart: in Edit1 of the lamp "abc" turns into "1", while "0", being below
// 1e-9, turns into "1.0".
FieldFilter LampFilter(const char* not_number, const char* out_of_range) {
  FieldFilter f = Between(1e-9, 1e10, out_of_range);
  f.not_number = not_number;
  return f;
}

const FieldSpec kLampFields[] = {
    {"Edit1", "", LampFilter("1", "1.0"), Shown::Fixed2, 0.001},
    {"Edit2", "", LampFilter("1E-6", "0.000001"), Shown::Fixed8, 1e-6},
};

const char* const kWaveButtons[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"};
const char* const kWaveNames[] = {"正弦波", "余弦波", "方波1", "方波2"};
const char* const kLampButtons[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                    "RadioButton5", "RadioButton6", "RadioButton7"};

}  // namespace

// ---- TForm27 ------------------------------------------------------------------

SignalSourceDialog::SignalSourceDialog() : PropertyDialog("TForm27", "信号源", kSignalFields) {
  for (int i = 0; i < 4; ++i) AddRadio(kWaveButtons[i], kWaveNames[i], 1, i == 0);
}

void SignalSourceDialog::Show() {
  // Check also clears the other three buttons of the group. A wave type outside 1 to 4 leaves the
  // buttons as they were.
  if (waveType >= 1 && waveType <= 4) Check(kWaveButtons[waveType - 1], true);
  PutValue("Edit1", amplitude);
  PutValue("Edit2", frequency);
  PutValue("Edit3", parameterQ);
}

bool SignalSourceDialog::Confirm() {
  float a = 0, f = 0, q = 0;
  // Stops at the first field that does not read, so the user gets one message and no member has
  // changed yet.
  if (!Read("Edit1", a) || !Read("Edit2", f) || !Read("Edit3", q)) return false;
  for (int i = 0; i < 4; ++i) {
    // Types count from 1, so the third button gives 3.
    if (Control(kWaveButtons[i]).checked) waveType = i + 1;
  }
  amplitude = a;
  frequency = f;
  parameterQ = q;
  return true;
}

// ---- TForm22 ------------------------------------------------------------------

TransistorDialog::TransistorDialog() : PropertyDialog("TForm22", "三极管", kTransistorFields) {}

void TransistorDialog::Show() { PutValue("Edit1", gain); }

bool TransistorDialog::Confirm() {
  float g = 0;
  if (!Read("Edit1", g)) return false;
  // The filter only keeps the gain from being negative; the narrower rule belongs to Dynatron and
  // is asked here, before the member changes.
  if (!Dynatron::GainAccepted(g)) {
    Refuse(Dynatron::kMsgGainRefused);
    return false;
  }
  gain = g;
  return true;
}

// ---- TForm21 ------------------------------------------------------------------

MutualInductorDialog::MutualInductorDialog() : PropertyDialog("TForm21", "互感元件", kInductorFields) {}

void MutualInductorDialog::Show() {
  PutValue("Edit1", inductance1);
  PutValue("Edit2", inductance2);
  PutValue("Edit3", coupling);
}

bool MutualInductorDialog::Confirm() {
  float l1 = 0, l2 = 0, k = 0;
  if (!Read("Edit1", l1) || !Read("Edit2", l2) || !Read("Edit3", k)) return false;
  // The filters let through 0 and a coupling of exactly 1, so these are caught here. The test is
  // on the single precision values that would be stored, so a coupling that rounds to 1 is refused
  // too.
  if (l1 == 0 || l2 == 0 || k == 0 || k >= 1) {
    Refuse(kMsgUnreasonable);
    return false;
  }
  inductance1 = l1;
  inductance2 = l2;
  coupling = k;
  return true;
}

// ---- TForm20 ------------------------------------------------------------------

PhotocellDialog::PhotocellDialog() : PropertyDialog("TForm20", "光电效应", {}) {
  AddCombo("ComboBox1", {kLampColourNames.begin(), kLampColourNames.end()}, "颜色");
  AddCombo("ComboBox2", {kMaterials.begin(), kMaterials.end()}, "材质");
}

void PhotocellDialog::Show() {
  // A colour of 0 becomes index -1, which Choose takes as no choice.
  Choose("ComboBox1", lampColour - 1);
  int material = -1;
  for (size_t i = 0; i < kCutOff.size(); ++i) {
    // The value is matched with a tolerance rather than exactly. At 1e11 it is far below the
    // smallest gap between two materials, 6.0e14 - 4.545e14 = 1.455e14, so at most one can match;
    // with none the box has no choice.
    if (std::fabs(static_cast<double>(kCutOff[i]) - cathodeValue) < 1e11) {
      material = static_cast<int>(i);
      break;
    }
  }
  Choose("ComboBox2", material);
}

bool PhotocellDialog::Confirm() {
  lampColour = Control("ComboBox1").position + 1;
  const int material = Control("ComboBox2").position;
  // Without a chosen material the old cathode value stays, whereas an unchosen colour is stored as
  // 0.
  if (material >= 0) cathodeValue = kCutOff[static_cast<size_t>(material)];
  return true;
}

// ---- TForm15 ------------------------------------------------------------------

SignalLampDialog::SignalLampDialog() : PropertyDialog("TForm15", "信号灯", kLampFields) {
  for (int i = 0; i < 7; ++i) AddRadio(kLampButtons[i], kLampColourNames[static_cast<size_t>(i)], 1, i == 0);
  AddControl("Image1", ControlState::Kind::Image);
  // All seven pictures are made once here, so a change of colour only copies one into the preview.
  for (int i = 0; i < 7; ++i) pictures_[static_cast<size_t>(i)] = SignalLampPreview(i);
  preview_ = pictures_[0];
}

const gfx::Bitmap* SignalLampDialog::Picture(const std::string& id) const {
  // The pointer is to the dialog's own bitmap, whose content changes with the colour; it lives as
  // long as the dialog.
  return id == "Image1" ? &preview_ : nullptr;
}

void SignalLampDialog::Show() {
  // The colour buttons keep what was chosen last; only the picture follows the lamp.
  PutValue("Edit1", lampResistance);
  PutValue("Edit2", lightCurrent);
  if (colourIndex >= 0 && colourIndex < 7) preview_ = pictures_[static_cast<size_t>(colourIndex)];
}

void SignalLampDialog::Clicked(const std::string& id) {
  for (int i = 0; i < 7; ++i) {
    // The engine has checked the button before this runs. An id that is no colour button leaves
    // the index alone, and the preview is simply set again.
    if (id == kLampButtons[i] && Control(id).checked) colourIndex = i;
  }
  if (colourIndex >= 0 && colourIndex < 7) preview_ = pictures_[static_cast<size_t>(colourIndex)];
}

bool SignalLampDialog::Confirm() {
  double r = 0, i = 0;
  if (!Read("Edit1", r) || !Read("Edit2", i)) return false;
  lampResistance = r;
  lightCurrent = i;
  return true;
}

}  // namespace circuit
