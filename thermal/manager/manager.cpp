#include "thermal/manager/manager.h"

#include <algorithm>

namespace thermal {

namespace {

template <class T>
void EraseOwned(std::vector<std::unique_ptr<T>>& list, const T* item) {
  const auto it = std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

TManager::TManager() = default;

TManager::~TManager() { Clear(); }

void TManager::Clear() {
  // Variables first: they detach from the gases they observe.
  variables.clear();
  vessels.clear();
  curves.clear();
  texts.clear();
  rods.clear();
  first_vessels.clear();
  second_vessels.clear();
  linked_rods.clear();
  rod_records.clear();
  selected_vessel = copy_vessel = nullptr;
  selected_curve = copy_curve = nullptr;
  selected_text = copy_text = nullptr;
  partition_grabbed = false;
  background_colour = 0xFFFFFF;
  format = 0;
}

void TManager::AddVessel(std::unique_ptr<Cmpnt> vessel) {
  if (!vessel) return;
  vessel->environment = &environment;
  vessels.push_back(std::move(vessel));
}

void TManager::AddVariable(std::unique_ptr<Variable> variable) {
  if (variable) variables.push_back(std::move(variable));
}

void TManager::AddCurve(std::unique_ptr<Curve> curve) {
  if (curve) curves.push_back(std::move(curve));
}

void TManager::AddText(std::unique_ptr<BText> text) {
  if (text) texts.push_back(std::move(text));
}

void TManager::AddRod(std::unique_ptr<Bridge> rod) {
  if (rod) rods.push_back(std::move(rod));
}

void TManager::RemoveVariable(const Variable* variable) { EraseOwned(variables, variable); }

void TManager::RemoveCurve(const Curve* curve) {
  if (selected_curve == curve) selected_curve = nullptr;
  if (copy_curve == curve) copy_curve = nullptr;
  EraseOwned(curves, curve);
}

void TManager::RemoveText(const BText* text) {
  if (selected_text == text) selected_text = nullptr;
  if (copy_text == text) copy_text = nullptr;
  EraseOwned(texts, text);
}

std::vector<Variable*> TManager::GetVariables() const {
  std::vector<Variable*> out;
  out.reserve(variables.size());
  for (const auto& v : variables) out.push_back(v.get());
  return out;
}

Variable* TManager::FindVariable(const std::string& name) const {
  for (const auto& v : variables) {
    if (v->GetName() == name) return v.get();
  }
  return nullptr;
}

Air* TManager::FindGas(const std::string& name) const {
  for (const auto& vessel : vessels) {
    for (const auto& gas : vessel->gases) {
      if (gas && gas->GetName() == name) return gas.get();
    }
  }
  return nullptr;
}

Compart* TManager::FindPart(const std::string& name) const {
  for (const auto& vessel : vessels) {
    for (const auto& p : vessel->partitions) {
      if (p->GetName() == name) return p.get();
    }
  }
  return nullptr;
}

Cmpnt* TManager::FindPartitionVessel(const std::string& name) const {
  for (const auto& vessel : vessels) {
    for (const auto& p : vessel->partitions) {
      if (p->GetName() == name) return vessel.get();
    }
  }
  return nullptr;
}

void TManager::Run() {
  for (const auto& vessel : vessels) vessel->SaveState();
  for (const auto& v : variables) v->SaveValue();
  for (const auto& c : curves) c->SampleValues();
}

void TManager::Step() {
  for (const auto& vessel : vessels) vessel->Step();
  for (const auto& c : curves) c->Sample();
}

void TManager::Stop() {
  // The curves read the values at the moment of stopping, before the restore.
  for (const auto& c : curves) c->ResetPlot();
  for (const auto& vessel : vessels) vessel->RestoreState();
  for (const auto& v : variables) v->RestoreValue();
}

void TManager::Draw(gfx::Canvas& canvas) const {
  for (const auto& c : curves) c->Draw(canvas);
  for (const auto& t : texts) t->Draw(canvas);
  for (const auto& vessel : vessels) vessel->Draw(canvas);
  for (const auto& rod : rods) rod->Draw(canvas);
}

bool TManager::SelectAt(int x, int y) {
  selected_vessel = nullptr;
  selected_curve = nullptr;
  selected_text = nullptr;
  select_x = x;
  select_y = y;
  for (const auto& vessel : vessels) {
    vessel->selected = false;
    partition_grabbed = false;
    switch (vessel->HitTest(x, y)) {
      case 1:
        selected_vessel = vessel.get();
        return true;
      case 2:
        partition_grabbed = true;
        return true;
      default:
        break;
    }
  }
  for (const auto& t : texts) {
    t->selected = false;
    if (t->HitTest(x, y)) {
      selected_text = t.get();
      return true;
    }
  }
  for (const auto& c : curves) {
    c->selected = false;
    if (c->HitTest(x, y)) {
      selected_curve = c.get();
      return true;
    }
  }
  return false;
}

void TManager::GrabPartition(int x, int y) {
  // A hit in any vessel marks the grab; a later vessel without one does not
  // take the mark away again.
  partition_grabbed = false;
  for (const auto& vessel : vessels) {
    vessel->selected = false;
    if (vessel->GrabPartitions(x, y)) {
      partition_grabbed = true;
      selected_vessel = nullptr;
      selected_curve = nullptr;
      selected_text = nullptr;
    }
  }
}

void TManager::SelectLinked() {
  for (const auto& vessel : vessels) {
    if (!vessel->selected) continue;
    for (size_t i = 0; i < first_vessels.size() && i < second_vessels.size() && i < linked_rods.size(); ++i) {
      if (first_vessels[i] == vessel.get()) {
        if (second_vessels[i]) second_vessels[i]->selected = true;
        if (linked_rods[i]) linked_rods[i]->selected = true;
      }
      if (second_vessels[i] == vessel.get()) {
        if (first_vessels[i]) first_vessels[i]->selected = true;
        if (linked_rods[i]) linked_rods[i]->selected = true;
      }
    }
  }
}

void TManager::DragTo(int dx, int dy) {
  if (partition_grabbed) {
    for (const auto& vessel : vessels) {
      if (vessel->kind != "Cylinder") continue;
      for (const auto& p : vessel->partitions) {
        if (!p->selected) continue;
        if (p->x1 == p->x2) {
          p->Drag(static_cast<float>(dy));
        } else if (p->y1 == p->y2) {
          p->Drag(static_cast<float>(dx));
        }
      }
    }
    return;
  }
  SelectLinked();
  for (const auto& vessel : vessels) {
    if (vessel->selected) vessel->MoveBy(dx, dy);
  }
  for (const auto& t : texts) {
    if (t->selected) {
      t->MoveBy(dx, dy);
      return;
    }
  }
  for (const auto& c : curves) {
    if (c->selected) {
      c->MoveBy(dx, dy);
      return;
    }
  }
}

}  // namespace thermal
