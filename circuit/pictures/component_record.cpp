/*
 * Gathers a picture's state into one record, with the model's values added before the device
 * picture's own, and writes that record to a text list on request.
 */
#include <algorithm>

#include "circuit/documents/component_builder.h"
#include "circuit/engine/circuit_impl.h"
#include "circuit/pictures/device_setup.h"
#include "circuit/pictures/graphics_entity.h"

namespace circuit {

ComponentRecord Graphics_Entity::Record() const {
  ComponentRecord r;
  const Circuit_Impl* model = GetModel();
  if (model != nullptr) {
    r.name = model->GetName();
    r.type = model->TypeCode();
  }
  r.x = x_;
  r.y = y_;
  r.label = label_flag_;
  r.view = symbol_view_;
  r.quarter_turns = quarter_turns_;
  r.zoom = zoom_;
  // Terminals beyond the capacity are dropped, and the clamped count is stored so that it matches
  // the leads filled in. Terminals count from 1, so terminal 1 goes to leads[0].
  r.terminal_count = std::min(TerminalCount(), kRecordTerminalCapacity);
  for (int k = 1; k <= r.terminal_count; ++k) r.leads[static_cast<size_t>(k - 1)] = LeadLength(k);
  if (model != nullptr) RecordModelValues(*model, r);
  RecordDevicePictureValues(*this, r);
  return r;
}

void Graphics_Entity::DumpState(text::StringList* list) const {
  if (list != nullptr) AppendComponentRecord(Record(), *list);
}

}  // namespace circuit
