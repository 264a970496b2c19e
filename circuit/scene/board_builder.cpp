#include "circuit/scene/board_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "circuit/documents/component_builder.h"
#include "circuit/engine/part_names.h"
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
  Graphics_Entity* picture = nullptr;
  try {
    picture = PlaceComponent(manager, record.type, model, record.x, record.y, record.view);
  } catch (...) {
    // A frame that cannot be read: the model was never handed over.
    delete model;
    throw;
  }
  if (picture == nullptr) {
    manager.AddModel(model);
    return;
  }
  // The copies of its type's frames this component makes, at its zoom.
  ChargeFrameCopies(*manager.frames, record.type, record.zoom);
  // The record's numbers as the reader keeps them, in single precision.
  std::array<float, kRecordValueCapacity> values{};
  std::copy(record.values.begin(), record.values.end(), values.begin());
  SetUpDevicePicture(*picture, record.type, values);
  picture->SetLabels(record.label, record.label);
  // Four quarter turns bring a picture back: it turns what its count leaves
  // over, and keeps the count, however many turns a text stores.
  picture->TurnAsCounted(std::trunc(record.quarter_turns));
  picture->Zoom(static_cast<float>(record.zoom));
  // A lead length is written as the picture shows it, zoomed; so it is
  // put back after the zoom, and a text written again keeps it.
  const size_t leads = static_cast<size_t>(std::clamp(record.terminal_count, 0, kRecordTerminalCapacity));
  picture->OffsetTerminals(std::span<const int>(record.leads.data(), leads));
}

// The picture whose model has a part of a name (a component, or the
// multi-terminal component owning that inner part): the first such on the
// board.
auto PicturesByPartName(const TManager& manager) {
  return PartNameIndex(manager.entities, [](Graphics_Impl* p) -> const Circuit_Impl* {
    const auto* component = dynamic_cast<const Graphics_Entity*>(p);
    return component != nullptr ? component->GetModel() : nullptr;
  });
}
using PictureIndex = decltype(PicturesByPartName(std::declval<const TManager&>()));

Graphics_Entity* PictureOfPart(PictureIndex& pictures, const std::string& name) {
  return static_cast<Graphics_Entity*>(pictures.Find(name).first);
}

// Where terminal k of a picture ends on the board; (0, 0) for none.
gfx::Point TerminalOnBoard(const Graphics_Entity* picture, int k) {
  if (picture == nullptr || k < 1 || k > picture->TerminalCount()) return {0, 0};
  return picture->TerminalPoint(k);
}

void PlaceRecordedWire(TManager& manager, PictureIndex& pictures, const WireRecord& record, Wire* wire,
                       const int* column_count) {
  auto* line = new Graphics_Line(wire);
  Graphics_Entity* one = PictureOfPart(pictures, record.name1);
  Graphics_Entity* two = PictureOfPart(pictures, record.name2);
  if (record.classic) {
    // A converted wire runs from terminal to terminal through its points,
    // and keeps the look of a new wire.
    const gfx::Point from = TerminalOnBoard(one, record.classic_from);
    const gfx::Point to = TerminalOnBoard(two, record.classic_to);
    line->AddPoint(from.x, from.y);
    for (const WirePoint& p : record.points) line->AddPoint(p.x, p.y);
    line->AddPoint(to.x, to.y);
    line->name = std::to_string(*column_count);
  } else {
    for (const WirePoint& p : record.points) line->AddPoint(p.x, p.y);
    line->curve = record.curved;
    line->direction = record.direction_shown;
    line->SetColor(static_cast<gfx::Color>(record.color));
    line->SetStoredWidth(record.width);
  }
  manager.AddEntity(line, wire);
  // A wire between two terminals of one component rests on it twice.
  if (one != nullptr) one->AttachLine(line);
  if (two != nullptr) two->AttachLine(line);
}

}  // namespace

BoardOutcome BuildBoard(const ExperimentText& text, TManager& manager, int* id_count, int* column_count) {
  BuildHooks hooks;
  hooks.component = [&](const ComponentRecord& record, Circuit_Impl* model) {
    PlaceRecordedComponent(manager, record, model);
  };
  PictureIndex pictures = PicturesByPartName(manager);
  hooks.wire = [&](const WireRecord& record, Wire* wire) {
    PlaceRecordedWire(manager, pictures, record, wire, column_count);
  };
  const BuildOutcome built = BuildCircuit(text, manager, id_count, column_count, hooks);
  // The switches are in their recorded positions now; their pictures follow.
  for (Graphics_Impl* p : manager.entities) {
    auto* component = dynamic_cast<Graphics_Entity*>(p);
    if (component != nullptr && component->GetModel() != nullptr) ShowSwitchPosition(*component, *component->GetModel());
  }
  return {built.ok, built.unsupported};
}

}  // namespace circuit
