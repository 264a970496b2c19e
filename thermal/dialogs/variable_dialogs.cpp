#include "thermal/dialogs/variable_dialogs.h"

namespace thermal {

namespace {

// A name that reads as a number is refused; the field offers "var" instead.
bool RefuseNumber(NameField& name) {
  if (!IsNumberName(name.Text())) return false;
  name.Set("var");
  Inform(kMsgNumberName);
  return true;
}

// The registry holds a fixed number of names: a variable it cannot list is
// not made.
bool RefuseFull(const VariableNames& names) {
  if (names.Count() < VariableNames::kCapacity) return false;
  Inform(kMsgRegistryFull);
  return true;
}

}  // namespace

void UserVariableDialog::Show() {
  defined.assign(1, kDefinedVariables);
  for (const std::string& n : names_.Names()) defined.push_back(n);
}

bool UserVariableDialog::Confirm() {
  if (RefuseNumber(name) || RefuseFull(names_)) return false;
  auto v = std::make_unique<Variable>();
  v->SetName(name.Text());
  v->SetFormula(manager_.GetVariables(), formula);
  manager_.AddVariable(std::move(v));
  names_.Add(name.Text());
  return true;
}

void SystemVariableDialog::Show() {
  static const char* const kPrompts[] = {"为压强定义变量", "为体积定义变量", "为温度定义变量"};
  if (code >= kVarPressure && code <= kVarTemperature) prompt = kPrompts[code - kVarPressure];
  name.Set("var");
  name_focused = false;
}

bool SystemVariableDialog::Confirm() {
  name_focused = false;
  if (!vessel) return true;
  if (names_.Contains(name.Text())) {
    name_focused = true;
    Inform(kMsgDuplicateName);
    return false;
  }
  if (RefuseNumber(name) || RefuseFull(names_)) return false;
  Air* gas = vessel->GetSelectedGas();
  if (!gas) {
    Inform(kMsgNoGasPicked);
    return true;
  }
  auto v = std::make_unique<Variable>(gas, code);
  v->SetName(name.Text());
  manager_.AddVariable(std::move(v));
  names_.Add(name.Text());
  return true;
}

}  // namespace thermal
