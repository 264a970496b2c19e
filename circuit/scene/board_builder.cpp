#include "circuit/scene/board_builder.h"

#include <algorithm>

#include "circuit/documents/component_builder.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/device_setup.h"
#include "circuit/scene/placing.h"

namespace circuit {

namespace {

bool Closed(const Twain_Joint* part) { return part != nullptr && part->GetResistance() == ClosedResistance; }

// The frame that shows a switch's position: a single switch's second frame
// is closed; a double switch's frames are open, right closed, left closed.
void ShowSwitchPosition(Graphics_Entity& picture, const Circuit_Impl& model) {
  if (model.TypeCode() == 15 && Closed(model.TerminalPart(1))) picture.Graphics_Entity::NextFrame(1);
  if (model.TypeCode() == 16) {
    if (Closed(model.TerminalPart(3))) picture.Graphics_Entity::NextFrame(1);
    if (Closed(model.TerminalPart(1))) picture.Graphics_Entity::NextFrame(-1);
  }
}

void PlaceRecordedComponent(TManager& manager, const ComponentRecord& record, Circuit_Impl* model) {
  Graphics_Entity* picture = PlaceComponent(manager, record.type, model, record.x, record.y, record.view);
  if (picture == nullptr) {
    manager.AddModel(model);
    return;
  }
  SetUpDevicePicture(*picture, record.type, std::span<const float>(record.values.data(), record.values.size()));
  picture->SetLabels(record.label, record.label);
  const int turns = static_cast<int>(record.quarter_turns);
  for (int i = 0; i < turns; ++i) picture->Rotate90();
  const size_t leads = static_cast<size_t>(std::clamp(record.terminal_count, 0, kRecordTerminalCapacity));
  picture->OffsetTerminals(std::span<const int>(record.leads.data(), leads));
  picture->Zoom(record.zoom);
}

void PlaceRecordedWire(TManager& manager, const WireRecord& record, Wire* wire) {
  auto* line = new Graphics_Line(wire);
  for (const WirePoint& p : record.points) line->AddPoint(p.x, p.y);
  line->curve = record.curved;
  line->direction = record.direction_shown;
  line->SetColor(static_cast<gfx::Color>(record.color));
  line->SetStoredWidth(record.width);
  line->name = record.picture_name;
  manager.AddEntity(line, wire);
  // Each end rests on the terminal it lies on; a wire between two terminals
  // of one component rests on it twice.
  for (Graphics_Impl* p : manager.entities) {
    if (auto* component = dynamic_cast<Graphics_Entity*>(p)) {
      component->AttachLine(line);
      component->AttachLine(line);
    }
  }
}

}  // namespace

BoardOutcome BuildBoard(const ExperimentText& text, TManager& manager, int* id_count, int* column_count) {
  BuildHooks hooks;
  hooks.component = [&](const ComponentRecord& record, Circuit_Impl* model) {
    PlaceRecordedComponent(manager, record, model);
  };
  hooks.wire = [&](const WireRecord& record, Wire* wire) { PlaceRecordedWire(manager, record, wire); };
  const BuildOutcome built = BuildCircuit(text, manager, id_count, column_count, hooks);
  // The switches are in their recorded positions now; their pictures follow.
  for (Graphics_Impl* p : manager.entities) {
    auto* component = dynamic_cast<Graphics_Entity*>(p);
    if (component != nullptr && component->GetModel() != nullptr) ShowSwitchPosition(*component, *component->GetModel());
  }
  return {built.ok, built.unsupported};
}

}  // namespace circuit
