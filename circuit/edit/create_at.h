#pragma once
// A new object of a type placed at a board point with its defaults: a
// component of the catalogue, named after its type and the running number,
// recorded for undo and computed; or a text or a curve that a dialog made.
#include <functional>
#include <utility>

#include "circuit/catalogue/catalogue.h"
#include "circuit/scene/manager.h"

namespace circuit {

// Where a new component's picture goes, relative to the click.
std::pair<int, int> CreationOffset(ComponentType type);

// The model of a catalogue type with its defaults, its ids from *id_count,
// numbered from *column_count, named and typed; null for any other code.
Circuit_Impl* NewDefaultModel(ComponentType type, const std::string& name, int* id_count, int* column_count);

struct CreateAtHooks {
  // The text dialog's new text (without a place yet), or null when it was
  // cancelled; the same for a curve, with whether it has variable pairs
  // (a curve without them is not recorded for undo).
  std::function<BText*()> new_text;
  std::function<Curve*(bool& has_pairs)> new_curve;
};

// Nothing for code 0 or a code that names nothing.
void CreateComponentAt(TManager& manager, ComponentType type, int x, int y, int* id_count, int* column_count,
                       const CreateAtHooks& hooks = {});

}  // namespace circuit
