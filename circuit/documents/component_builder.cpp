/*
 * Builds the engine's circuit models from the records of an experiment text and joins them with
 * wires. Each component record is turned into a model by its type code, named, numbered and put
 * into the scene, after which its switch position is applied; each wire record finds its two parts
 * by name and connects their terminals. The id and column counters are passed by pointer through
 * every step and advance across the whole build, so the order of the records decides the
 * numbering. Component records must come before the wires that name them.
 */
#include "circuit/documents/component_builder.h"

#include <algorithm>
#include <cmath>

#include "circuit/documents/component_types.h"
#include "circuit/engine/bell.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/machines.h"
#include "circuit/engine/meters.h"
#include "circuit/engine/models.h"
#include "circuit/engine/part_names.h"
#include "circuit/engine/rheostat.h"
#include "circuit/engine/signal_source.h"
#include "circuit/engine/switches.h"
#include "circuit/engine/twain_joint.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// The resistance a cell of each type is repaired to (its fresh internal
// resistance), by type code 1 to 7.
constexpr double kCellRepairResistance[8] = {0, 0.1, 0.4, 0.5, 2.0, 0.2, 0.1, 0.4};

// Takes the electromotive force before the resistance, whereas a cell's record holds them the
// other way round, hence the call with p2, p1. The part is allocated with new and belongs to
// whoever receives it.
Twain_Joint* Plain(int* id_count, double emf, double resistance) {
  auto* e = new Twain_Joint(id_count);
  e->SetEmf(emf);
  e->SetResistance(resistance);
  return e;
}

// The needle meters' model: the recorded multiplier (P2), then the
// internal-resistance mode when the recorded full-scale current (P3) is
// not the movement's own.
void SetUpNeedleMeter(ComponentType type, const ComponentRecord& record, Circuit_Impl* model) {
  const float p2 = record.values[1], p3 = record.values[2], p4 = record.values[3];
  // A multiplier below 0.001 counts as unset and becomes 1, which is the case for needle meters
  // converted from classic texts, whose second value is 0.
  const double multiplier = p2 >= 0.001f ? p2 : 1.0;
  const float full_scale = type == 17 ? 0.0003f : 0.0001f;
  // True only when P3 is neither the movement's own current nor zero. On a voltmeter, 0.0003 or 0
  // keeps the plain range scale, while 0.001 switches to the internal-resistance mode.
  const bool own_scale = std::fabs(p3 - full_scale) >= 1e-10f && std::fabs(p3) >= 1e-10f;
  if (type == 17) {
    auto* meter = static_cast<Voltmeter*>(model);
    meter->SetRangeMultiplier(multiplier);
    meter->ApplyRangeScale();
    if (own_scale) meter->ApplyInternalResistance(p3);
  } else {
    auto* meter = static_cast<Ammeter*>(model);
    meter->SetRangeMultiplier(multiplier);
    meter->ApplyRangeScale();
    // The ammeter's mode needs P4 as well, so a zero there also keeps the plain range scale.
    if (own_scale && std::fabs(p4) > 1e-10f) meter->ApplyInternalResistance(p3, p4);
  }
}

}  // namespace

// Returns a new model that the caller must place or release, or null for a type without a case.
// The meaning of P1 to P3 depends on the type, so each case reads them in its own order, and some
// types ignore them.
Circuit_Impl* BuildModelFromRecord(const ComponentRecord& record, int* id_count, int* column_count,
                                   bool* unsupported) {
  if (unsupported != nullptr) *unsupported = false;
  const ComponentType type = record.type;
  const double p1 = record.values[0], p2 = record.values[1], p3 = record.values[2];
  Circuit_Impl* model = nullptr;
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
      auto* cell = Plain(id_count, p2, p1);
      cell->SetMaxCurrent(12.0);
      // The cell starts with its recorded resistance, which may differ from the one it is repaired
      // to: a type 4 cell recorded at 50 runs at 50 but keeps 2.0 as its saved value.
      cell->SetSavedResistance(kCellRepairResistance[type]);
      model = cell;
      break;
    }
    case 8:
    case 19:
      model = Plain(id_count, 0, p1);
      break;
    case 9: {
      auto* line = Plain(id_count, 0, p1);
      line->SetWireGeometry(p2, p3, record.values[3]);
      model = line;
      break;
    }
    case 10:
      // The box's value as stored: a save writes R back, so anything added
      // here would grow with every save and load.
      model = Plain(id_count, 0, p1);
      break;
    case 11: {
      auto* c = new Capacitor(id_count);
      c->SetCapacitance(p1);
      c->SetTimeStep(p2);
      model = c;
      break;
    }
    case 12: {
      auto* l = new Coil(id_count);
      l->SetInductance(p1);
      l->SetTimeStep(p2);
      model = l;
      break;
    }
    case 13: {
      // As written: P1 the present capacitance, P2 the plates' position.
      auto* c = new Capacitor(id_count);
      c->SetCapacitance(p1);
      c->SetTimeStep(p3);
      model = c;
      break;
    }
    case 14: {
      auto* rheostat = new Potentiometer(120.0, id_count);
      // The tiny offset keeps the ratio off both ends of its range: 0 becomes 1e-10 through the
      // absolute value, and 1 becomes 1 - 1e-10, so neither share of the track is exactly zero.
      rheostat->SetResistance(p1, std::fabs(p2 - 1e-10));
      model = rheostat;
      break;
    }
    case 15: {
      auto* contact = new Twain_Joint(id_count);
      contact->SetResistance(p1);
      model = contact;
      break;
    }
    case 16: {
      auto* m = new Multi_Joint(id_count);
      m->SetName(record.name);
      Twain_Joint* one = m->AddPart(0, p1);
      Twain_Joint* two = m->AddPart(0, p2);
      // The inner wire joins the end of the first contact to the start of the second, making that
      // point the common terminal. The three terminals are added in the order the classic
      // designators "0_1", "0_2" and "1_2" number them, so the order must stay.
      m->AddInnerWire(one, two, one->Terminal2Id(), two->Terminal1Id());
      m->AddTerminal(one, one->Terminal1Id());
      m->AddTerminal(one, one->Terminal2Id());
      m->AddTerminal(two, two->Terminal2Id());
      model = m;
      break;
    }
    case 17:
    case 20:
      model = new Voltmeter(id_count);
      break;
    case 18:
    case 21:
      model = new Ammeter(id_count);
      break;
    case 22:
      model = Plain(id_count, 1.5, 1000.0);
      break;
    case 23:
      model = new Multimeter(id_count);
      break;
    case 24: {
      auto* bulb = new Light(id_count);
      bulb->SetRating(p1, p2, 1);
      bulb->SetMaxCurrent(p3);
      model = bulb;
      break;
    }
    case 25: {
      auto* bell = new Bell(id_count);
      bell->SetStartCurrent(p1);
      bell->SetResistance(p2);
      model = bell;
      break;
    }
    case 26:
      model = Plain(id_count, 0, p2);
      break;
    case 27: {
      auto* motor = new DC_Motor(id_count);
      motor->SetCoilFactor(p1);
      model = motor;
      break;
    }
    case 28: {
      auto* generator = new DC_Generator(id_count);
      generator->SetCoilFactor(p1);
      generator->SetSpeed(p2);
      model = generator;
      break;
    }
    case 29: {
      // As written: the field first, then the speed (as the DC generator).
      auto* generator = new AC_Generator(id_count);
      generator->SetFieldStrength(p1);
      generator->SetSpeed(p2);
      model = generator;
      break;
    }
    case 30: {
      // P1 is the current limit; the resistance is fixed at 1 and saved as the value to go back
      // to.
      auto* fuse = Plain(id_count, 0, 1.0);
      fuse->SetSavedResistance(1.0);
      fuse->SetMaxCurrent(p1);
      model = fuse;
      break;
    }
    case 31: {
      auto* relay = new Relay(id_count);
      relay->SetPullInCurrent(p1);
      relay->GetCoil()->SetResistance(p2);
      relay->RegisterRules();
      model = relay;
      break;
    }
    case 32:
    case 33:
      model = new Diode(id_count);
      break;
    case 34:
      model = Plain(id_count, 0, OpenResistance);
      break;
    case 35: {
      auto* transistor = new Dynatron(id_count);
      transistor->SetGain(p1);
      model = transistor;
      break;
    }
    case 36:
      model = new TransFormer(p1, p2, p3, id_count);
      break;
    case 39: {
      auto* source = new Voltage_Oscillator(id_count);
      source->SetSignal(p1, p2, p3);
      source->SetWaveType(text::TruncToInt(record.values[3]));
      model = source;
      break;
    }
    default:
      // Both kinds of failure return null; the flag separates a type the catalogue knows but this
      // switch cannot build from a code that is not in the catalogue.
      if (unsupported != nullptr) *unsupported = IsCatalogueType(type);
      return nullptr;
  }
  // Done here, once the case has added all parts of the model, so that composite models are
  // numbered as a whole.
  model->NumberUnknowns(column_count);
  model->SetName(record.name);
  model->SetTypeCode(type);
  if (type == 17 || type == 18) SetUpNeedleMeter(type, record, model);
  return model;
}

// Values outside the range are pulled to its ends: 0 gives 1 and 12 gives 9.
int VariableCapacitorPosition(double recorded) { return std::clamp(text::TruncToInt(recorded), 1, 9); }

// The recorded switch positions, as the switch pictures step into them.
void SetSwitchPosition(const ComponentRecord& record, Circuit_Impl* model) {
  // A recorded resistance below 1 stands for a thrown contact. For a two-way switch, 0.5 and 1000
  // give one throw with -1; if both are 1 or more, the switch stays as built.
  const float p1 = record.values[0], p2 = record.values[1];
  if (record.type == 15 && p1 < 1) ToggleSingleSwitch(*static_cast<Twain_Joint*>(model));
  if (record.type == 16) {
    auto* m = static_cast<Multi_Joint*>(model);
    if (p1 < 1) ThrowDoubleSwitch(*m, -1);
    if (p2 < 1) ThrowDoubleSwitch(*m, +1);
  }
}

namespace {

// The wire of a record between the parts its names found.
Wire* WireBetween(const WireRecord& record, Twain_Joint* one, Twain_Joint* two, int* id_count, int* column_count) {
  // Both checks come before the wire is created, so a missing part or an unknown terminal uses up
  // no id.
  if (one == nullptr || two == nullptr) return nullptr;
  const int id1 = one->TerminalId(record.terminal1);
  const int id2 = two->TerminalId(record.terminal2);
  if (id1 == 0 || id2 == 0) return nullptr;
  auto* wire = new Wire(one, two, id1, id2, id_count);
  wire->SetResistance(ClosedResistance);
  wire->NumberUnknowns(column_count);
  return wire;
}

}  // namespace

Wire* BuildWireFromRecord(const WireRecord& record, const CircuitScene& scene, int* id_count,
                          int* column_count) {
  return WireBetween(record, scene.FindPart(record.name1), scene.FindPart(record.name2), id_count, column_count);
}

BuildOutcome BuildCircuit(const ExperimentText& text, CircuitScene& scene, int* id_count, int* column_count,
                          const BuildHooks& hooks) {
  BuildOutcome outcome;
  // The parts the wire records name, as FindPart finds them.
  PartNameIndex parts(scene.models, [](const Circuit_Impl* model) { return model; });
  for (const CircuitRecord& record : text.records) {
    if (const auto* c = std::get_if<ComponentRecord>(&record)) {
      bool unsupported = false;
      Circuit_Impl* model = BuildModelFromRecord(*c, id_count, column_count, &unsupported);
      if (unsupported && std::find(outcome.unsupported.begin(), outcome.unsupported.end(), c->type) ==
                             outcome.unsupported.end()) {
        outcome.unsupported.push_back(c->type);
      }
      // A type that could not be built is skipped and the rest of the text is still processed.
      if (model == nullptr) continue;
      // A component hook takes over adding the model. It must still put it into the scene, because
      // later wires look for their parts among scene.models.
      if (hooks.component) {
        hooks.component(*c, model);
      } else {
        scene.AddModel(model);
      }
      // Applied after the model is handed over, so a hook receives the switch before its recorded
      // throw.
      SetSwitchPosition(*c, model);
    } else {
      const auto& w = std::get<WireRecord>(record);
      Wire* wire = WireBetween(w, parts.Find(w.name1).second, parts.Find(w.name2).second, id_count, column_count);
      if (wire != nullptr && hooks.wire) {
        hooks.wire(w, wire);
      } else {
        scene.AddModel(wire);
      }
    }
  }
  // Only catalogue types that could not be built clear ok; each is listed once, however many
  // records use it.
  outcome.ok = outcome.unsupported.empty();
  return outcome;
}

}  // namespace circuit
