#include "thermal/variables/variable.h"

namespace thermal {

Variable::Variable(Air* bound, int code) : gas(bound), kind(code) {
  if (gas) gas->Attach(this);
  Update(gas);
}

Variable::Variable() = default;

Variable::~Variable() {
  if (gas) gas->Detach(this);
  for (Air* a : observed) a->Detach(this);
}

void Variable::Update(Subject* subject) {
  if (subject && subject == gas) {
    pressure = gas->GetPressure();
    volume = gas->GetVolume();
    temperature = gas->GetTemperature();
    amount = gas->GetAmount();
    aux = gas->GetAuxValue();
  }
}

namespace {

// The field the kind selects, for a const or a changeable variable alike.
template <class V>
auto FieldOf(V& v) -> decltype(&v.pressure) {
  switch (v.kind) {
    case kVarPressure:
      return &v.pressure;
    case kVarVolume:
      return &v.volume;
    case kVarTemperature:
      return &v.temperature;
    case kVarAmount:
      return &v.amount;
    case kVarAux:
      return &v.aux;
    case kVarFormula:
      return &v.user_value;
    default:
      return nullptr;
  }
}

}  // namespace

double Variable::GetValue() const {
  const double* f = FieldOf(*this);
  return f ? *f : 0;
}

void Variable::SaveValue() {
  Update(gas);
  if (double* f = FieldOf(*this)) saved_value = *f;
}

void Variable::RestoreValue() {
  if (double* f = FieldOf(*this)) *f = saved_value;
}

}  // namespace thermal
