#include "circuit/dialogs/meter_dialogs.h"

#include <cmath>

#include "circuit/engine/device_values.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

constexpr double kVoltPerSetting = 3333.3333333333336;  // 1 / 0.0003
constexpr double kAmpereFactor = 2.998500749625187;

std::string Ohms(const std::string& number) { return number + "欧姆"; }

// ---- the voltmeter: R = 15 / s --------------------------------------------------

float VoltSetting(double r) { return static_cast<float>(0.0003 / (r * 2e-5)); }
double VoltResistance(double s) { return 50000 / (s * kVoltPerSetting); }

std::pair<std::string, std::string> VoltRangeLabels(double f) {
  return {Ohms(std::to_string(text::TruncToInt(10000 * f + 0.1))),
          Ohms(std::to_string(text::TruncToInt(50000 * f + 0.1)))};
}

std::pair<std::string, std::string> VoltComputed(double r) {
  const double c = VoltSetting(r);
  return {Ohms(ShowValue(10000 / (c * kVoltPerSetting), Shown::Fixed0)),
          Ohms(ShowValue(50000 / (c * kVoltPerSetting), Shown::Fixed0))};
}

std::pair<std::string, std::string> VoltReset() { return VoltRangeLabels(1); }

// ---- the ammeter: s = R · 2.9985e-4 ------------------------------------------------

float AmpereSetting(double r) { return static_cast<float>(r * 0.0001 * kAmpereFactor); }
double AmpereResistance(double s) { return s * 9999.99999999999952 * 0.3335; }

std::pair<std::string, std::string> AmpereRangeLabels(double f) {
  // The resistances between the common terminal and the 0.6 A and the 3 A
  // terminals at each multiplier.
  static constexpr double kTable[5][2] = {{0.0033351, 0.00066800},
                                          {0.033350, 0.0066800},
                                          {0.33345, 0.066798},
                                          {3.3285, 1.4969},
                                          {32.792, 6.6342}};
  int i = RangeIndex(f);
  if (i < 0) i = 2;
  return {Ohms(ShowValue(kTable[i][0], Shown::Fixed4)), Ohms(ShowValue(kTable[i][1], Shown::Fixed4))};
}

std::pair<std::string, std::string> AmpereComputed(double r) {
  const float k = static_cast<float>(r * kAmpereFactor * 0.0001);
  const float g = static_cast<float>(0.6 * r / k);
  const float h = static_cast<float>(2.4 * g * k / (1.8 - 3 * k));
  const float l = static_cast<float>(k * g / (3 - 5 * k));
  const double sum = static_cast<double>(g) + h + l;
  return {Ohms(ShowValue(g * (static_cast<double>(h) + l) / sum, Shown::Fixed4)),
          Ohms(ShowValue(l * (static_cast<double>(g) + h) / sum, Shown::Fixed4))};
}

std::pair<std::string, std::string> AmpereReset() {
  return {Ohms(ShowValue(0.3335, Shown::General)), Ohms(ShowValue(0.0667, Shown::General))};
}

FieldFilter Between(double min, double max, const char* replacement) {
  FieldFilter f;
  f.min = min;
  f.max = max;
  f.replacement = replacement;
  return f;
}

const char* const kRangePanel[] = {"Label1", "ComboBox1", "Label3", "Label4",
                                   "Label5", "Label6",    "Label2", "Memo2"};

}  // namespace

const MeterWiringSpec kVoltmeterWiring{
    "TForm30",
    "电压表接线方式",
    0.0003f,
    50000,
    "50000",
    {{"Label10", "Label12"}},
    {{{"Edit1", "50000", Between(1e-6, 1e20, "50000"), Shown::Fixed0, 0.1}}},
    VoltSetting,
    VoltResistance,
    VoltRangeLabels,
    VoltComputed,
    VoltReset,
    {{"0-3示数接头内阻：", "0-15示数接头内阻："}},
    "0-15示数接头内阻：",
    {{"伏特表的读数乘以档位数值", "即是测量值。例如：档位为", "0.1。量程0-3V，表头读数",
      "为1.5，那么该次测量值是", "0.1×1.5伏特"}},
    {{"内阻调节时伏特表的量程并", "不改变，表头读数就是实际", "测量值"}},
};

const MeterWiringSpec kAmmeterWiring{
    "TForm29",
    "电流表连接方式",
    0.0001f,
    0.3335f,
    "0.3335",
    {{"Label11", "Label12"}},
    {{{"Edit1", "0.3335", Between(1e-6, 1000, "0.3333"), Shown::Fixed4, 0.1}}},
    AmpereSetting,
    AmpereResistance,
    AmpereRangeLabels,
    AmpereComputed,
    AmpereReset,
    {{"0-0.6示数接头内阻：", "0-3示数接头内阻："}},
    "0-0.6示数接头内阻：",
    {{"安培表的读数乘以档位数值", "即是测量值。例如：档位为", "0.1，量程0-3A，表头读数",
      "为1.5，那么该次测量值是", "0.1×1.5安培"}},
    {{"内阻调节时安培表的量程并", "不改变，表头读数就是实际", "测量值"}},
};

int RangeIndex(double factor) {
  for (size_t i = 0; i < kRangeFactors.size(); ++i) {
    if (std::fabs(factor - kRangeFactors[i]) < 1e-6) return static_cast<int>(i);
  }
  return -1;
}

// ---- TForm30, TForm29 ---------------------------------------------------------------

MeterWiringDialog::MeterWiringDialog(const MeterWiringSpec& s)
    : PropertyDialog(s.form, s.caption, s.fields), spec(s) {
  using K = ControlState::Kind;
  AddControl("GroupBox1", K::Label, "选取接线方式");
  AddControl("Image1", K::Image);
  AddControl("Image2", K::Image);
  AddRadio("RadioButton1", "正接", 1, true);
  AddRadio("RadioButton2", "反接", 1, false);
  AddControl("Edit2", K::Edit);
  // Range panel.
  AddRadio("RadioButton3", "档位调节", 2, true);
  AddControl("Label1", K::Label, "选择档位：");
  AddCombo("ComboBox1", {"100", "10", "1", "0.1", "0.01"}, "1");
  AddControl("Label3", K::Label, s.terminal_captions[0]);
  AddControl("Label4", K::Label, s.terminal_captions[1]);
  const auto [first, second] = s.range_labels(1);
  AddControl("Label5", K::Label, first);
  AddControl("Label6", K::Label, second);
  AddControl("Label2", K::Label, "说明：");
  std::string note;
  for (const char* line : s.range_note) note += std::string(note.empty() ? "" : "\n") + line;
  AddControl("Memo2", K::Memo, note);
  // Internal-resistance panel.
  AddRadio("RadioButton4", "内阻调节", 3, false);
  AddControl("Label7", K::Label, s.edit_caption);
  AddControl("Label8", K::Label, "欧姆");
  AddControl("Label13", K::Label, "说明：");
  note.clear();
  for (const char* line : s.resistance_note) note += std::string(note.empty() ? "" : "\n") + line;
  AddControl("Memo1", K::Memo, note);
  // The two computed resistances with their captions (those of the range panel).
  const bool volt = &s == &kVoltmeterWiring;
  AddControl("Label9", K::Label, s.terminal_captions[0]);
  AddControl(volt ? "Label11" : "Label10", K::Label, s.terminal_captions[1]);
  const auto [a, b] = s.computed_labels(s.range_resistance);
  AddControl(s.computed_ids[0], K::Label, a);
  AddControl(s.computed_ids[1], K::Label, b);
  EnablePanels(true);
}

void MeterWiringDialog::SetWiring(bool is_reversed, bool wires_attached) {
  Control("RadioButton1").enabled = !wires_attached;
  Control("RadioButton2").enabled = !wires_attached;
  Check(is_reversed ? "RadioButton2" : "RadioButton1", true);
  focus = "Edit2";
}

void MeterWiringDialog::EnablePanels(bool range_mode) {
  for (const char* id : kRangePanel) Control(id).enabled = range_mode;
  const bool volt = &spec == &kVoltmeterWiring;
  for (const char* id : {"Edit1", "Label7", "Label8", "Label9", volt ? "Label11" : "Label10",
                         spec.computed_ids[0], spec.computed_ids[1], "Label13", "Memo1"}) {
    Control(id).enabled = !range_mode;
  }
}

void MeterWiringDialog::ShowRange(double factor) {
  int i = RangeIndex(factor);
  // A multiplier none of the five is shown as 1, which is also what OK
  // then reads from the box.
  if (i < 0) i = 2;
  Choose("ComboBox1", i);
  const auto [a, b] = spec.range_labels(kRangeFactors[static_cast<size_t>(i)]);
  Control("Label5").text = a;
  Control("Label6").text = b;
}

void MeterWiringDialog::ResetRange() {
  Choose("ComboBox1", 2);
  const auto [a, b] = spec.reset_labels();
  Control("Label5").text = a;
  Control("Label6").text = b;
}

void MeterWiringDialog::Show() {
  // The setting keeps a focus the command may have given: FormShow clears it.
  const std::string wanted_focus = focus;
  if (std::fabs(static_cast<double>(resistanceSetting) - spec.range_setting) >= 1e-7) {
    internalResistance = static_cast<float>(spec.resistance_of(resistanceSetting));
    resistanceMode = true;
    Check("RadioButton4", true);
    Check("RadioButton3", false);
    EnablePanels(false);
  } else {
    internalResistance = spec.range_resistance;
    resistanceSetting = spec.range_setting;
    Put("Edit1", spec.range_text);
    resistanceMode = false;
    Check("RadioButton3", true);
    Check("RadioButton4", false);
    EnablePanels(true);
  }
  PutValue("Edit1", internalResistance);
  ShowRange(rangeFactor);
  focus = wanted_focus;
}

void MeterWiringDialog::Changed(const std::string& id) {
  if (id != "Edit1") return;
  double r = 0;
  if (!ParseDecimal(Text(id), r)) return;
  const auto [a, b] = spec.computed_labels(r);
  Control(spec.computed_ids[0]).text = a;
  Control(spec.computed_ids[1]).text = b;
}

void MeterWiringDialog::Selected(const std::string& id) {
  if (id != "ComboBox1") return;
  double f = 1;
  if (ParseDecimal(Text(id), f)) rangeFactor = static_cast<float>(f);
  int i = RangeIndex(rangeFactor);
  const auto [a, b] = spec.range_labels(i < 0 ? 1.0 : kRangeFactors[static_cast<size_t>(i)]);
  Control("Label5").text = a;
  Control("Label6").text = b;
}

void MeterWiringDialog::Clicked(const std::string& id) {
  // Each mode button is alone in its panel, so the dialog clears the other.
  if (id == "RadioButton3") {
    resistanceSetting = spec.range_setting;
    Put("Edit1", spec.range_text);
    resistanceMode = false;
    Check("RadioButton4", false);
    EnablePanels(true);
    ResetRange();
  } else if (id == "RadioButton4") {
    resistanceMode = true;
    Check("RadioButton3", false);
    EnablePanels(false);
    ResetRange();
  }
}

bool MeterWiringDialog::Confirm() {
  float r = 0;
  if (!Read("Edit1", r)) return false;
  double f = 0;
  if (!ParseDecimal(Text("ComboBox1"), f)) {
    ConversionError(Text("ComboBox1"), false);
    return false;
  }
  reversed = !Control("RadioButton1").checked;
  internalResistance = r;
  rangeFactor = static_cast<float>(f);
  resistanceSetting = resistanceMode ? spec.setting_of(r) : spec.range_setting;
  return true;
}

// ---- TForm26 ---------------------------------------------------------------------

namespace {

std::string ResistanceBack(const PropertyDialog& d) {
  return ShowValue(static_cast<const GalvanometerDialog&>(d).internalResistance, Shown::General);
}

std::string SensitivityBack(const PropertyDialog& d) {
  return ShowValue(1.0 / static_cast<const GalvanometerDialog&>(d).scaleFactor, Shown::General);
}

FieldFilter FollowingMember(std::string (*back)(const PropertyDialog&)) {
  FieldFilter f;
  f.replacement_of = back;
  return f;
}

const FieldSpec kGalvanometerFields[] = {
    {"Edit1", "", FollowingMember(ResistanceBack), Shown::Fixed6, 0.95},
    {"Edit2", "", FollowingMember(SensitivityBack), Shown::Fixed4, std::nullopt},
};

}  // namespace

GalvanometerDialog::GalvanometerDialog() : PropertyDialog("TForm26", "电流计灵敏度", kGalvanometerFields) {}

void GalvanometerDialog::Show() {
  PutValue("Edit1", internalResistance);
  PutValue("Edit2", 1.0 / scaleFactor);
}

bool GalvanometerDialog::Confirm() {
  float r = 0;
  double s = 0;
  if (!Read("Edit1", r) || !Read("Edit2", s)) return false;
  const std::optional<double> scale = GalvanometerScaleFromSensitivity(s);
  if (!scale) {
    Refuse(kMsgZeroSensitivity);
    return false;
  }
  internalResistance = r;
  scaleFactor = static_cast<float>(*scale);
  return true;
}

}  // namespace circuit
