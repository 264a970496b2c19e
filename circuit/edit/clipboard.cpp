// Copy, paste and delete on the board's selection.
#include <algorithm>

#include "circuit/scene/board_geometry.h"
#include "circuit/edit/commands.h"
#include "circuit/engine/names.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/scene/manager.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace circuit {

// Shown when a copy or a paste would take something out of the closed box.
inline constexpr const char* kMsgBlackBoxNoCopy = "黑箱中的内容不能复制。";

namespace {

// The name up to its first ASCII digit, then the next running number.
std::string CopyName(const std::string& name) {
  const size_t digit = name.find_first_of("0123456789");
  return name.substr(0, digit) + std::to_string(NextPasteNumber());
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Whether any of the objects lies in the closed black box.
bool AnyInBox(const TManager& m, const std::vector<Graphics_Impl*>& pictures,
              const std::vector<Curve*>& curves, const std::vector<BText*>& texts) {
  if (!m.blackBoxClosed) return false;
  return std::any_of(pictures.begin(), pictures.end(),
                     [&m](const Graphics_Impl* p) { return m.InClosedBlackBox(*p); }) ||
         std::any_of(curves.begin(), curves.end(),
                     [&m](const Curve* c) { return CurveMeetsRect(*c, m.blackBoxRect); }) ||
         std::any_of(texts.begin(), texts.end(),
                     [&m](const BText* t) { return TextMeetsRect(*t, m.blackBoxRect); });
}

void RefuseBlackBoxCopy() {
  sys::Ui().MessageBox(kMsgBlackBoxNoCopy, "提示", sys::Buttons::Ok, sys::Icon::Warning);
}

// A component copy moved as a whole by (dx, dy), its attached wire ends with it.
void MoveWhole(Graphics_Impl* picture, int dx, int dy) {
  auto* component = dynamic_cast<Graphics_Entity*>(picture);
  if (component == nullptr) return;
  component->SetSelected(true);
  component->MoveBy(dx, dy);
  component->SetSelected(false);
}

}  // namespace

void TManager::CopySelection() {
  copiedEntities.clear();
  copiedCurves.clear();
  copiedTexts.clear();
  // The box's content goes nowhere, however it was selected.
  if (SelectionReachesClosedBox()) {
    RefuseBlackBoxCopy();
    return;
  }
  if (!selectedEntities.empty()) {
    copiedEntities = selectedEntities;
  } else if (!selectedCurves.empty()) {
    copiedCurves.push_back(selectedCurves.front());
  } else if (!selectedTexts.empty()) {
    copiedTexts.push_back(selectedTexts.front());
  }
}

void TManager::Paste(int dx, int dy) {
  if (AnyInBox(*this, copiedEntities, copiedCurves, copiedTexts)) {
    RefuseBlackBoxCopy();
    return;
  }
  for (BText* t : copiedTexts) {
    BText* copy = t->Clone();
    copy->x = t->x + dx;
    copy->y = t->y + dy;
    copy->name = CopyName(t->name);
    AddText(copy);
    RecordCommand(*this, new CreateBtCommand(this, copy));
  }
  for (Curve* c : copiedCurves) {
    auto* copy = new Curve(*c);
    copy->x = text::TruncToInt(c->x - (selectRect.left + static_cast<double>(selectRect.right)) * 0.5 + dx);
    copy->y = text::TruncToInt(c->y - (selectRect.top + static_cast<double>(selectRect.bottom)) * 0.5 + dy);
    copy->name = CopyName(c->name);
    AddCurve(copy);
    RecordCommand(*this, new CreateCuCommand(this, copy));
  }
  if (copiedEntities.size() == 1) {
    const Graphics_Impl* source = copiedEntities.front();
    if (IsWireElement(source->GetModel())) return;
    Graphics_Impl* copy = source->Clone();
    Circuit_Impl* model = copy != nullptr ? copy->GetModel() : nullptr;
    if (model == nullptr) {
      delete copy;
      return;
    }
    MoveWhole(copy, dx, dy);
    // Named before it joins the scene, so the variables it is given there
    // carry its own name rather than the copied element's.
    model->SetName(CopyName(model->GetName()));
    AddEntity(copy, model);
    RecordCommand(*this, new CreateGiCommand(this, copy, model));
    dirty = true;
    return;
  }
  if (copiedEntities.size() < 2) return;

  const size_t n = copiedEntities.size();
  std::vector<Circuit_Impl*> components(n, nullptr);
  for (size_t j = 0; j < n; ++j) {
    Circuit_Impl* model = copiedEntities[j]->GetModel();
    if (model != nullptr && !IsWireElement(model)) components[j] = model;
  }
  std::vector<Graphics_Impl*> new_pictures;
  std::vector<Circuit_Impl*> new_models;
  std::vector<Graphics_Entity*> copy_of(n, nullptr);
  for (size_t j = 0; j < n; ++j) {
    if (components[j] == nullptr) continue;
    auto* copy = dynamic_cast<Graphics_Entity*>(copiedEntities[j]->Clone());
    if (copy == nullptr || copy->GetModel() == nullptr) {
      delete copy;
      continue;
    }
    copy->GetModel()->SetName(CopyName(copy->GetModel()->GetName()));
    new_pictures.push_back(copy);
    new_models.push_back(copy->GetModel());
    copy_of[j] = copy;
  }
  for (size_t i = 0; i < n; ++i) {
    const Circuit_Impl* model = copiedEntities[i]->GetModel();
    const auto* source = dynamic_cast<const Graphics_Line*>(copiedEntities[i]);
    if (source == nullptr || !IsWireElement(model)) continue;
    WireEnd e1, e2;
    FindWireEnds(*model, components, e1, e2);
    if (e1.component < 0 || e2.component < 0) continue;
    Graphics_Entity* a = copy_of[static_cast<size_t>(e1.component)];
    Graphics_Entity* b = copy_of[static_cast<size_t>(e2.component)];
    if (a == nullptr || b == nullptr) continue;
    Graphics_Line* line = RebuildWire(*source, *a, e1.terminal, *b, e2.terminal);
    if (line == nullptr) continue;
    line->name = CopyName(source->name);
    new_pictures.push_back(line);
    new_models.push_back(line->GetModel());
  }
  {
    // The formulas naming what the copies bring are bound once, after all.
    const FormulaBatch batch(*this);
    for (size_t i = 0; i < new_pictures.size(); ++i) {
      if (auto* line = dynamic_cast<Graphics_Line*>(new_pictures[i])) {
        line->MoveInnerPoints(dx, dy);
      } else {
        MoveWhole(new_pictures[i], dx, dy);
      }
      AddEntity(new_pictures[i], new_models[i]);
    }
  }
  RecordCommand(*this, new CreateGiCommand(this, new_pictures, new_models));
  if (!new_pictures.empty()) dirty = true;
}

void TManager::DeleteSelection() {
  // Deleting the box's content would show what it hides (and leave the
  // notes that read it without their values).
  if (RefuseInClosedBox()) return;
  const std::vector<Graphics_Impl*> selected = selectedEntities;
  if (selected.empty()) {
    if (!selectedCurves.empty()) {
      Curve* c = selectedCurves.front();
      RecordCommand(*this, new DeleteCuCommand(this, c));
      RemoveCurve(c);
    } else if (!selectedTexts.empty()) {
      BText* t = selectedTexts.front();
      RecordCommand(*this, new DeleteBtCommand(this, t));
      RemoveText(t);
    }
  } else {
    // The wires of a deleted component go with it, so they are recorded
    // with it: an undo brings them back, and no older command is left with
    // a wire that was freed.
    std::vector<Graphics_Impl*> pictures = selected;
    for (Graphics_Impl* p : selected) {
      if (p->IsWirePicture()) continue;
      if (const auto* component = dynamic_cast<const Graphics_Entity*>(p)) {
        for (const Graphics_Entity::AttachedLine& a : component->AttachedLines())
          AddOnce<Graphics_Impl>(pictures, a.wire);
      }
    }
    std::vector<Circuit_Impl*> models;
    for (Graphics_Impl* p : pictures) models.push_back(p->GetModel());
    RecordCommand(*this, new DeleteGiCommand(this, pictures, models));
    std::vector<HeldPicture> doomed;
    for (Graphics_Impl* p : selected) doomed.push_back({p, p->GetModel()});
    RemoveFromBoard(*this, doomed);
  }
  selectedEntities.clear();
  selectedCurves.clear();
  selectedTexts.clear();
  copiedEntities.clear();
  copiedCurves.clear();
  copiedTexts.clear();
}

}  // namespace circuit
