#include "circuit/dialogs/source_dialogs.h"

#include <cmath>

#include "circuit/engine/device_values.h"

namespace circuit {

namespace {

// A resistance of 0 would short the source's branch of the solver.
constexpr double kLeastInternalResistance = 1e-12;

FieldFilter NotNegative(const char* replacement) {
  FieldFilter f;
  f.replacement = replacement;
  return f;
}

const FieldSpec kCellFields[] = {
    {"Edit1", "0.2", NotNegative("0.2"), Shown::Fixed2, kLeastInternalResistance},
};

const FieldSpec kPackFields[] = {
    {"Edit1", "0.2", NotNegative("0.2"), Shown::Fixed2, kLeastInternalResistance},
    {"Edit2", "4", {FieldFilter::Kind::Whole, 0, kSingleMax, "4"}, Shown::General, std::nullopt},
};

const FieldSpec kSupplyFields[] = {
    {"Edit1", "20", NotNegative("20.0"), Shown::General, std::nullopt},
    {"Edit2", "0.2", NotNegative("0.2"), Shown::General, kLeastInternalResistance},
};

}  // namespace

// ---- TForm5 -------------------------------------------------------------------

CellDialog::CellDialog() : PropertyDialog("TForm5", "1.5伏干电池", kCellFields) {
  AddControl("Label1", ControlState::Kind::Label, "电压值：1.5 伏");
}

void CellDialog::SetCellType(const std::string& form_caption, const std::string& voltage_label) {
  caption = form_caption;
  Control("Label1").text = voltage_label;
}

void CellDialog::Show() { PutValue("Edit1", internalResistance); }

bool CellDialog::Confirm() { return Read("Edit1", internalResistance); }

// ---- TForm6 -------------------------------------------------------------------

PackDialog::PackDialog() : PropertyDialog("TForm6", "干电池组", kPackFields) {
  AddControl("Label1", ControlState::Kind::Label, "单节电压值：1.5 伏");
}

void PackDialog::SetCellType(const std::string& form_caption, const std::string& voltage_label) {
  caption = form_caption;
  Control("Label1").text = voltage_label;
}

void PackDialog::Show() {
  // A pack's source voltage is negative by the solver's sign rule; the
  // count of cells is not, and OK gives the voltage its sign back.
  negative_ = emf < 0;
  const float magnitude = std::fabs(emf);
  PutValue("Edit2", PackCellCount(magnitude, cellVoltage));
  PutValue("Edit1", PerCellResistance(internalResistance, magnitude, cellVoltage));
}

bool PackDialog::Confirm() {
  float r = 0;
  int n = 0;
  if (!Read("Edit1", r) || !ReadInt("Edit2", n)) return false;
  emf = static_cast<float>(n) * cellVoltage * (negative_ ? -1.0f : 1.0f);
  internalResistance = static_cast<float>(n) * r;
  return true;
}

// ---- TForm7 -------------------------------------------------------------------

SupplyDialog::SupplyDialog() : PropertyDialog("TForm7", "超级电源", kSupplyFields) {}

void SupplyDialog::Show() {
  // As for the pack: the field takes no sign, so the supply's polarity stays
  // what it was (a negative voltage would come back as the field's default).
  negative_ = emf < 0;
  PutValue("Edit1", std::fabs(emf));
  PutValue("Edit2", internalResistance);
}

bool SupplyDialog::Confirm() {
  float e = 0, r = 0;
  if (!Read("Edit1", e) || !Read("Edit2", r)) return false;
  emf = negative_ ? -e : e;
  internalResistance = r;
  return true;
}

}  // namespace circuit
