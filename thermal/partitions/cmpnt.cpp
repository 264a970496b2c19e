/*
 * Carries out what a vessel does to its contents as a whole: saving and restoring around a run,
 * stepping, moving, hit testing and copying, by walking the gas and partition lists. RestoreState
 * relies on an earlier SaveState for the ends it puts back. Hit tests leave their answer in the
 * selected flags, which the dialog's calls then act on. Subclasses supply BuildOutline and
 * LinkPartitions, which moving and copying depend on.
 */
#include "thermal/partitions/cmpnt.h"

#include "platform/text/number.h"
#include "thermal/partitions/bridge.h"
#include "thermal/partitions/piston.h"

namespace thermal {

Cmpnt::~Cmpnt() = default;

Compart& Cmpnt::AddPartition(std::unique_ptr<Compart> partition) {
  // The index is taken before the push: the third partition gets place 2, and a mercury column
  // that has poured out uses it to reach its neighbours at 1 and 3 without a search.
  partition->place = partitions.size();
  partitions.push_back(std::move(partition));
  return *partitions.back();
}

void Cmpnt::GetPoints(double& px1, double& py1, double& px2, double& py2) const {
  px1 = x1;
  py1 = y1;
  px2 = x2;
  py2 = y2;
}

// Truncation decides, not distance: 100.2 and 100.9 count as the same x, 99.9 and 100.1 do not.
bool Cmpnt::IsUpright() const { return text::TruncToInt(x1) == text::TruncToInt(x2); }
bool Cmpnt::IsLevel() const { return text::TruncToInt(y1) == text::TruncToInt(y2); }

void Cmpnt::SaveState() {
  savedX1 = x1;
  savedY1 = y1;
  savedX2 = x2;
  savedY2 = y2;
  for (const auto& gas : gases) {
    if (gas) gas->SaveState();
  }
  for (const auto& p : partitions) {
    p->SaveState();
    if (p->rodA) p->rodA->SaveState();
    if (p->rodB) p->rodB->SaveState();
  }
}

void Cmpnt::RestoreState() {
  // The shift is measured before the ends are overwritten, so the outline is rebuilt only when end
  // 1 has moved.
  const double dx = savedX1 - x1, dy = savedY1 - y1;
  x1 = savedX1;
  y1 = savedY1;
  x2 = savedX2;
  y2 = savedY2;
  if (dx != 0 || dy != 0) BuildOutline();
  for (const auto& gas : gases) {
    if (gas) gas->RestoreState();
  }
  for (const auto& p : partitions) {
    p->RestoreState();
    // A rod that both its partitions point at is reached twice, so restoring it must be
    // repeatable.
    if (p->rodA) p->rodA->RestoreState();
    if (p->rodB) p->rodB->RestoreState();
  }
  stepping = true;
}

void Cmpnt::Step() {
  // The flag is read once per tick: when one partition clears it, those after it in the list still
  // take their step.
  if (!stepping) return;
  for (const auto& p : partitions) p->Step();
}

void Cmpnt::MoveBy(double dx, double dy) {
  x1 += dx;
  x2 += dx;
  y1 += dy;
  y2 += dy;
  BuildOutline();
  for (const auto& p : partitions) p->MoveBy(dx, dy);
}

int Cmpnt::HitTest(int x, int y) {
  for (const auto& p : partitions) {
    p->selected = false;
    if (p->HitTest(x, y)) return 2;
  }
  selected = region.Contains(x, y);
  return selected ? 1 : 0;
}

bool Cmpnt::GrabPartitions(int x, int y) {
  bool any = false;
  for (const auto& p : partitions) {
    // HitTest overwrites the selected flag, so testing an already selected partition again could
    // deselect it. The loop runs on after a hit, so overlapping partitions are all taken.
    if (!p->selected && p->HitTest(x, y)) any = true;
  }
  return any;
}

bool Cmpnt::GetForceAt(int x, int y, PistonForce& out) {
  for (const auto& p : partitions) {
    if (p->HitTest(x, y)) {
      out.force = p->GetForce();
      out.mode = p->GetForceMode();
      return true;
    }
  }
  return false;
}

void Cmpnt::ToggleSelectedPistons() {
  for (const auto& p : partitions) {
    if (auto* piston = dynamic_cast<Piston*>(p.get()); piston && piston->selected)
      piston->free = !piston->free;
  }
}

void Cmpnt::GetGasAt(int x, int y, GasState& out) {
  for (const auto& gas : gases) {
    // The first gas under the point wins; when there is none, the record keeps what the caller put
    // in it.
    if (!gas || !gas->HitTest(x, y)) continue;
    out.pressure = gas->GetPressure();
    out.volume = gas->GetVolume();
    out.temperature = gas->GetTemperature();
    out.target_on = gas->HasTarget();
    out.target = gas->GetTargetTemperature();
    return;
  }
}

Air* Cmpnt::GetSelectedGas() const {
  for (const auto& gas : gases) {
    if (gas && gas->selected) return gas.get();
  }
  return nullptr;
}

void SetGasState(Air& gas, const GasState& state) {
  gas.SetPressure(state.pressure);
  gas.SetVolume(state.volume);
  gas.SetTemperature(state.temperature);
  gas.SetTarget(state.target_on, state.target);
  // The amount follows from the three; at 0 K there is nothing to divide by.
  if (state.temperature > 0)
    gas.SetAmount(state.pressure * state.volume / (state.temperature * kGasConstant));
}

void Cmpnt::SetSelectedGasValues(const GasState& state) {
  if (Air* gas = GetSelectedGas()) SetGasState(*gas, state);
}

void Cmpnt::CopyContentsInto(Cmpnt& copy) const {
  copy.kind = kind;
  copy.pictureName = pictureName;
  copy.name = name;
  copy.x1 = x1;
  copy.y1 = y1;
  copy.x2 = x2;
  copy.y2 = y2;
  copy.savedX1 = savedX1;
  copy.savedY1 = savedY1;
  copy.savedX2 = savedX2;
  copy.savedY2 = savedY2;
  copy.BuildOutline();
  // Empty places are copied as null because gases and partitions are joined by index; dropping one
  // would shift every later gas. Linking comes last, once both lists are filled.
  for (const auto& gas : gases) copy.AddGas(gas ? gas->Clone() : nullptr);
  for (const auto& p : partitions) copy.AddPartition(p->Clone(&copy));
  copy.LinkPartitions();
}

void Cmpnt::DrawContents(gfx::Canvas& canvas) const {
  for (const auto& p : partitions) p->Draw(canvas);
  for (const auto& gas : gases) {
    if (gas) gas->Draw(canvas);
  }
}

}  // namespace thermal
