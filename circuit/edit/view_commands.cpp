// One-shot commands on the selected pictures (zoom, turn, view, labels,
// wire style and arrows), the repair of blown elements, and the double
// click that works a device's control.
#include <cmath>

#include "circuit/engine/clock.h"
#include "circuit/engine/meters.h"
#include "circuit/pictures/graphics_line.h"
#include "circuit/pictures/meter_faces.h"
#include "circuit/pictures/rheostat_picture.h"
#include "circuit/scene/board_geometry.h"
#include "circuit/scene/manager.h"

namespace circuit {

inline constexpr const char* kMsgRepairWithWire = "修复时请不要选中导线。";

namespace {

// The needle meters' movements: a face whose full-scale current differs
// from its movement's was in its internal-resistance mode.
constexpr float kVoltmeterMovement = 0.0003f;
constexpr float kAmmeterMovement = 0.0001f;
constexpr double kMovementTolerance = 1e-7;

bool Contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

}  // namespace

void TManager::ZoomSelection(double factor) {
  if (RefuseInClosedBox()) return;
  for (Graphics_Impl* p : selectedEntities) p->Zoom(static_cast<float>(factor));
}

void TManager::RotateSelection() {
  if (RefuseInClosedBox()) return;
  for (Graphics_Impl* p : selectedEntities) p->Rotate90();
}

void TManager::ToggleView() {
  if (RefuseInClosedBox()) return;
  for (Graphics_Impl* p : selectedEntities) p->ToggleView();
}

void TManager::ToggleLabels() {
  if (RefuseInClosedBox()) return;
  for (Graphics_Impl* p : selectedEntities) p->ToggleLabels();
}

void TManager::ToggleWireStyle() {
  if (RefuseInClosedBox()) return;
  for (Graphics_Impl* p : selectedEntities) {
    if (auto* line = dynamic_cast<Graphics_Line*>(p)) line->curve = !line->curve;
  }
}

void TManager::ToggleCurrentDirection() {
  if (RefuseInClosedBox()) return;
  for (Graphics_Impl* p : selectedEntities) {
    if (auto* line = dynamic_cast<Graphics_Line*>(p)) line->direction = !line->direction;
  }
}

void TManager::RepairSelection() {
  if (RefuseInClosedBox()) return;
  for (const Graphics_Impl* p : selectedEntities) {
    if (p->IsWirePicture()) {
      ShowMessage(kMsgRepairWithWire);
      return;
    }
  }
  for (Graphics_Impl* p : selectedEntities) {
    Circuit_Impl* model = p->GetModel();
    if (model == nullptr) continue;
    const std::string name = model->GetName();
    model->Repair();
    if (Contains(name, "滑动变阻器")) {
      if (auto* rheostat = dynamic_cast<Graphics_Potentiometer*>(p)) rheostat->UpdateSlider();
    }
    if (Contains(name, "指针式伏特表")) {
      auto* face = dynamic_cast<Niddle_Voltmeter*>(p);
      auto* meter = dynamic_cast<Voltmeter*>(model);
      if (face != nullptr && meter != nullptr &&
          std::fabs(face->full_scale - kVoltmeterMovement) > kMovementTolerance) {
        meter->ApplyInternalResistance(face->full_scale);
      }
    }
    if (Contains(name, "指针式安培表")) {
      auto* face = dynamic_cast<Niddle_Ammeter*>(p);
      auto* meter = dynamic_cast<Ammeter*>(model);
      if (face != nullptr && meter != nullptr &&
          std::fabs(face->full_scale - kAmmeterMovement) > kMovementTolerance) {
        meter->ApplyInternalResistance(face->full_scale, meter->GetInternalResistanceSetting());
      }
    }
  }
}

void TManager::DoubleClick() {
  const int x = lastClickX, y = lastClickY;
  // A switch or dial inside the closed box is not worked from outside it.
  if (blackBoxClosed && (PointInRect(blackBoxRect, x, y) || blackBoxHit)) return;
  for (Graphics_Impl* p : selectedEntities) {
    if (!p->HitTest(x, y) || InClosedBlackBox(*p)) continue;
    // The experiment's time starts again from 0, and so does every trace.
    if (clock != nullptr) {
      clock->Restart();
      clock->restart_requested = true;
    }
    for (Curve* c : curves) c->SampleValues();
    p->ClickAt(lastButton, x, y);
    return;
  }
  for (Curve* c : curves) {
    if (!c->HitTest(x, y)) continue;
    c->SetScales(c->XScale(), c->YScale());
    return;
  }
  PickCurrentObject();
}

}  // namespace circuit
