#pragma once
// The engine's side of building a scene from an experiment text: the element
// model of every component record, with the record's parameters, and a wire
// element for every wire record, joined by name to the parts it names. The
// component pictures, their frames and the variables come with the scene
// manager of the player.
#include <functional>
#include <string>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "circuit/engine/circuit_scene.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {

// The model of a component record, its ids from *id_count and its columns
// from *column_count, named and typed as the record says; nothing for a code
// that names no component, and for a device type the engine does not model
// (then *unsupported is set). Switches are put in their recorded position,
// and the needle meters in their recorded range or internal-resistance
// mode, each of which asks for a computation as the pictures do.
Circuit_Impl* BuildModelFromRecord(const ComponentRecord& record, int* id_count, int* column_count,
                                   bool* unsupported = nullptr);

// The record's values that the model of its type keeps (record.type says
// which), in the order the text holds them: the inverse of building the
// model from them. Values a picture keeps are left to the picture.
void RecordModelValues(const Circuit_Impl& model, ComponentRecord& record);

// The plates' position of a variable capacitor's record (its second value,
// truncated), kept within the picture's positions 1 to 9.
int VariableCapacitorPosition(double recorded);

// Puts a switch's model in the position its record gives (other types are
// left alone), asking for a computation as the switch pictures do.
void SetSwitchPosition(const ComponentRecord& record, Circuit_Impl* model);

// A wire element for the record between the parts of `scene` it names; nothing
// when a name or terminal number finds no part terminal.
Wire* BuildWireFromRecord(const WireRecord& record, const CircuitScene& scene, int* id_count,
                          int* column_count);

// What becomes of each built element instead of being added to the scene
// (a player adds it with its picture); the hook takes the element.
struct BuildHooks {
  std::function<void(const ComponentRecord&, Circuit_Impl*)> component;
  std::function<void(const WireRecord&, Wire*)> wire;
};

struct BuildOutcome {
  bool ok = true;
  std::vector<ComponentType> unsupported;  // device types met that the engine does not model yet
};

// Every record in order into the scene (components before the wires that
// name them, as the text keeps them).
BuildOutcome BuildCircuit(const ExperimentText& text, CircuitScene& scene, int* id_count, int* column_count,
                          const BuildHooks& hooks = {});

}  // namespace circuit
