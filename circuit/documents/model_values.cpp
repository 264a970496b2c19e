// What a component's model writes into its record: for every type the same
// values, in the same places, as building the model reads from them, so
// that a text written, read and written again is the same text.
#include <algorithm>

#include "circuit/documents/component_builder.h"
#include "circuit/documents/component_types.h"
#include "circuit/engine/bell.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/models.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {

namespace {

double Resistance(const Twain_Joint* part) { return part != nullptr ? part->GetResistance() : 0.0; }

}  // namespace

void RecordModelValues(const Circuit_Impl& model, ComponentRecord& r) {
  const ComponentType type = r.type;
  r.value_count = PerTypeValueCount(type) + ExtraValueCount(type);
  auto& v = r.values;
  const auto* two = dynamic_cast<const Twain_Joint*>(&model);
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      if (two != nullptr) v = {two->GetResistance(), two->GetEmf()};
      break;
    case 8:
    case 15:
      if (two != nullptr) v[0] = two->GetResistance();
      break;
    case 9:
      if (two != nullptr) v = {two->GetResistance(), two->WireLength(), two->WireArea(), two->WireResistivity()};
      break;
    case 10:
      // The box is built with R := value + contact; the record holds the value.
      if (two != nullptr) v[0] = two->GetResistance() - kResistanceBoxContact;
      break;
    case 11:
    case 13:
      if (const auto* c = dynamic_cast<const Capacitor*>(&model)) {
        v[0] = c->GetCapacitance();
        v[type == 11 ? 1 : 2] = c->GetTimeStep();
      }
      break;
    case 12:
      if (const auto* l = dynamic_cast<const Coil*>(&model)) v = {l->GetInductance(), l->GetTimeStep()};
      break;
    case 16:
      v = {Resistance(model.TerminalPart(1)), Resistance(model.TerminalPart(3))};
      break;
    case 24:
      if (const auto* bulb = dynamic_cast<const Light*>(&model))
        v = {bulb->GetRatedVoltage(), bulb->GetRatedPower(), bulb->GetMaxCurrent()};
      break;
    case 25:
      if (const auto* bell = dynamic_cast<const Bell*>(&model)) v = {bell->GetStartCurrent(), bell->GetResistance()};
      break;
    case 30:
      if (two != nullptr) v[0] = two->GetMaxCurrent();
      break;
    case 31:
      if (const auto* relay = dynamic_cast<const Relay*>(&model))
        v = {relay->GetPullInCurrent(), Resistance(relay->GetCoil())};
      break;
    case 35:
      if (const auto* transistor = dynamic_cast<const Dynatron*>(&model)) v[0] = transistor->GetGain();
      break;
    case 36:
      if (const auto* t = dynamic_cast<const TransFormer*>(&model))
        v = {t->GetInductance1(), t->GetInductance2(), t->GetCoupling()};
      break;
    default:
      break;
  }
}

}  // namespace circuit
