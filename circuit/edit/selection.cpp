// Selecting on the board: rubber bands, clicks (which also record the ends
// of a wire being drawn), the closed black box, and the current object of
// the properties command.
#include <algorithm>
#include <cstdint>

#include "circuit/scene/board_geometry.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/engine/variable.h"
#include "circuit/scene/manager.h"

namespace circuit {

namespace {

// Makes the item's place in the list match the flag: a listed item is not added twice and keeps
// its position, and a new one goes to the end.
template <class T>
void Select(std::vector<T*>& list, T* item, bool selected) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (selected && it == list.end()) list.push_back(item);
  if (!selected && it != list.end()) list.erase(it);
}

}  // namespace

// A refused band returns before selectRect or any list is written, so the earlier selection stays
// and only blackBoxHit is cleared.
bool TManager::SelectInRect(int left, int top, int right, int bottom) {
  if (blackBoxClosed) {
    blackBoxHit = false;
    // A band that touches the closed box in any way selects nothing: its
    // content goes only as a whole.
    if (RectsMeet({left, top, right, bottom}, blackBoxRect) || PointInRect(blackBoxRect, left, top) ||
        PointInRect(blackBoxRect, right, bottom)) {
      return false;
    }
  }
  // Paste places curves relative to the middle of this rectangle: {50, 60, 150, 80} has its middle
  // at (100, 70).
  selectRect = {left, top, right, bottom};
  bool met = false;
  for (Graphics_Impl* p : entities) {
    const bool hit = p->IntersectsRect(left, top, right, bottom);
    Select(selectedEntities, p, hit);
    met = met || hit;
  }
  for (Curve* c : curves) {
    const bool hit = c->SelectByRect(left, top, right, bottom);
    Select(selectedCurves, c, hit);
    met = met || hit;
  }
  for (BText* t : texts) {
    const bool hit = t->SelectByRect(left, top, right, bottom);
    Select(selectedTexts, t, hit);
    met = met || hit;
  }
  return met;
}

bool TManager::SelectAt(int x, int y) {
  if (blackBoxClosed && PointInRect(blackBoxRect, x, y)) {
    // SelectInRect would refuse the box's own rectangle, so the box counts as open for this one
    // call and its content is selected by the ordinary path.
    blackBoxClosed = false;
    SelectInRect(blackBoxRect.left, blackBoxRect.top, blackBoxRect.right, blackBoxRect.bottom);
    blackBoxClosed = true;
    blackBoxHit = true;
    return true;
  }
  blackBoxHit = false;
  bool result = false;
  selectRect = {x, y, x, y};
  // The press after a finished wire only ends the drawing; it returns before the lists are
  // cleared, so the selection stays.
  if (wireFinished) {
    ResetWireDrawing();
    return false;
  }
  selectedEntities.clear();
  selectedCurves.clear();
  selectedTexts.clear();
  for (Graphics_Impl* p : entities) {
    if (!p->HitTest(x, y)) continue;
    selectedEntities.push_back(p);
    result = true;
    auto* component = p->IsWirePicture() ? nullptr : dynamic_cast<Graphics_Entity*>(p);
    if (component == nullptr) continue;
    // No wire is begun yet. A press on the body finds terminal 0 and simply selects; a marked
    // terminal starts a wire unless Shift is held.
    if (wireStartModel == nullptr) {
      wirePointCount = 0;
      if (const int terminal = component->MarkedTerminal(); terminal != 0) {
        if ((lastShift & kShiftHeld) != 0) return true;
        wireStartModel = component->GetModel();
        wireStartEntity = component;
        wireStartTerminal = terminal;
        // The start is entered twice, so a finished wire's first bend is at index 2 of its points.
        AddWirePoint(x, y);
        AddWirePoint(x, y);
        wiring = true;
        component->ClearTerminalMarks();
        return true;
      }
    }
    if (wireEndModel == nullptr) {
      if (const int terminal = component->MarkedTerminal(); terminal != 0) {
        wireEndModel = component->GetModel();
        wireEndEntity = component;
        wireEndTerminal = terminal;
        // Bends stop one short of the cap, so the end always has its place.
        AddWirePoint(x, y);
        component->ClearTerminalMarks();
        return true;
      }
    }
  }
  if (wiring) {
    // A press away from any terminal while drawing: a bend, not a grab.
    for (Graphics_Impl* p : entities) p->HitTest(-100, -100);
    // The pressed pictures stay in selectedEntities although nothing is grabbed; a curve or text
    // under the point can still make the result true.
    result = false;
  }
  for (Curve* c : curves) {
    if (!c->HitTest(x, y)) continue;
    selectedCurves.push_back(c);
    result = true;
  }
  for (BText* t : texts) {
    if (!t->HitTest(x, y)) continue;
    selectedTexts.push_back(t);
    result = true;
  }
  return result;
}

// A selected component comes first, then a curve, then a text. When no picture is found
// currentEntity keeps its old value, so it means something only while currentModel is not null.
void TManager::PickCurrentObject() {
  currentModel = nullptr;
  for (Graphics_Impl* p : selectedEntities) {
    // A wire is only a fallback: the search goes on, a later component replaces it, and of several
    // wires the last one stays.
    if (p->IsWirePicture()) {
      currentModel = p->GetModel();
      currentEntity = p;
      continue;
    }
    const auto* component = dynamic_cast<const Graphics_Entity*>(p);
    if (component != nullptr && component->Selected()) {
      currentModel = p->GetModel();
      currentEntity = p;
      return;
    }
  }
  for (Curve* c : selectedCurves) {
    if (!c->selected) continue;
    if (showCurveDialog) showCurveDialog(*c, ListedVariables());
    return;
  }
  for (BText* t : selectedTexts) {
    if (!t->selected) continue;
    if (showTextDialog) showTextDialog(*t, ListedVariables());
    return;
  }
}

bool TManager::InClosedBlackBox(const Graphics_Impl& picture) const {
  return blackBoxClosed && PictureMeetsRect(picture, blackBoxRect);
}

// While the box is closed, the variables of components that meet it are left out: two boxed
// resistors with four variables each shorten the list by 8.
std::vector<Variable*> TManager::ListedVariables() const {
  if (!blackBoxClosed) return variables;
  // The parts of every component inside the box.
  std::vector<const Twain_Joint*> hidden;
  for (const Graphics_Impl* p : entities) {
    const Circuit_Impl* model = p->GetModel();
    if (model == nullptr || p->IsWirePicture() || !InClosedBlackBox(*p)) continue;
    for (int k = 1; k <= model->PartCount(); ++k) hidden.push_back(model->Part(k));
  }
  std::vector<Variable*> listed;
  for (Variable* v : variables) {
    const bool boxed = std::any_of(hidden.begin(), hidden.end(), [v](const Twain_Joint* part) {
      // A null part must match nothing, or a variable without an element would count as boxed.
      return part != nullptr && v->GetElement() == part;
    });
    if (!boxed) listed.push_back(v);
  }
  return listed;
}

}  // namespace circuit
