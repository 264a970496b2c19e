// What a component's model writes into its record: for every type the same
// values, in the same places, as building the model reads from them, so
// that a text written, read and written again is the same text.
#include <algorithm>

#include "circuit/documents/component_builder.h"
#include "circuit/documents/component_types.h"
#include "circuit/engine/bell.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/machines.h"
#include "circuit/engine/meters.h"
#include "circuit/engine/models.h"
#include "circuit/engine/rheostat.h"
#include "circuit/engine/signal_source.h"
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
      // E as the element keeps it: a cell's is negative.
      if (two != nullptr) v = {two->GetResistance(), two->GetEmf()};
      break;
    case 8:
    case 10:
    case 15:
      if (two != nullptr) v[0] = two->GetResistance();
      break;
    case 9:
      if (two != nullptr) v = {two->GetResistance(), two->WireLength(), two->WireArea(), two->WireResistivity()};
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
    case 14:
      if (const auto* rheostat = dynamic_cast<const Potentiometer*>(&model))
        v = {rheostat->GetTotalResistance(), rheostat->GetSliderRatio()};
      break;
    case 16:
      v = {Resistance(model.TerminalPart(1)), Resistance(model.TerminalPart(3))};
      break;
    case 17:
      if (const auto* meter = dynamic_cast<const Voltmeter*>(&model)) v[1] = meter->GetRangeMultiplier();
      break;
    case 18:
      // The internal resistance the mode was given, which building passes
      // back to it: the resistance between the terminals that follows from
      // it is a little less, and would shrink with every save and load.
      if (const auto* meter = dynamic_cast<const Ammeter*>(&model)) {
        v[1] = meter->GetRangeMultiplier();
        v[3] = meter->InInternalResistanceMode() ? meter->GetInternalResistanceSetting() : meter->InternalResistance();
      }
      break;
    case 24:
      if (const auto* bulb = dynamic_cast<const Light*>(&model))
        v = {bulb->GetRatedVoltage(), bulb->GetRatedPower(), bulb->GetMaxCurrent()};
      break;
    case 25:
      if (const auto* bell = dynamic_cast<const Bell*>(&model)) v = {bell->GetStartCurrent(), bell->GetResistance()};
      break;
    case 27:
      if (const auto* motor = dynamic_cast<const DC_Motor*>(&model)) v[0] = motor->GetCoilFactor();
      break;
    case 28:
      if (const auto* generator = dynamic_cast<const DC_Generator*>(&model))
        v = {generator->GetCoilFactor(), generator->GetSpeed()};
      break;
    case 29:
      if (const auto* generator = dynamic_cast<const AC_Generator*>(&model))
        v = {generator->GetFieldStrength(), generator->GetSpeed()};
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
    case 39:
      if (const auto* source = dynamic_cast<const Voltage_Oscillator*>(&model)) {
        v = {source->GetAmplitude(), source->GetFrequency(), source->GetParameterQ(),
             static_cast<double>(source->GetWaveType())};
      }
      break;
    default:
      break;
  }
}

}  // namespace circuit
