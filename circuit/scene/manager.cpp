/*
 * Keeps the pictures, curves, texts and variables on the board in step with the engine's models,
 * and paints them. An element comes in through AddEntity and leaves through RemoveEntity, which
 * unhooks formulas, curves, texts and wires from it before it is freed. Names of arriving
 * variables wait in held_names_ until the outermost FormulaBatch ends. The selection, copy buffer
 * and wiring state point at objects of the owning lists without owning them, so a removal clears
 * those mentions too.
 */
#include "circuit/scene/manager.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "circuit/engine/bell.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/models.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/engine/variable.h"
#include "circuit/scene/board_geometry.h"
#include "platform/gfx/geometry.h"
#include "platform/sys/interaction.h"

namespace circuit {

namespace {

// Matches by address and takes out the first match only. The object is not freed; the result says
// whether it was listed, and RemoveText, RemoveCurve and FreeWire delete only then.
template <class T>
bool Erase(std::vector<T*>& list, const void* item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

template <class T>
bool Contains(const std::vector<T*>& list, const void* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The variables the manager frees itself: the clock's time and the user's
// formulas (element variables go with their element).
bool OwnedByManager(const Variable* v) { return v->IsTimeVariable() || v->IsUserVariable(); }

}  // namespace

TManager::TManager() = default;

TManager::~TManager() {
  // Nothing that the models do while they go may reach a half-freed scene.
  if (MessageMedia::Instance()->Manager() == this) MessageMedia::Instance()->SetManager(nullptr);
  // Asking a variable who owns it reads the variable, so this walk comes before DestroyModels,
  // which takes the element variables with their models.
  for (Variable* v : variables) {
    if (OwnedByManager(v)) delete v;
  }
  variables.clear();
  DestroyModels();
  for (Graphics_Impl* p : entities) delete p;
  entities.clear();
  for (Curve* c : curves) delete c;
  curves.clear();
  for (BText* t : texts) delete t;
  texts.clear();
  selectedEntities.clear();
  selectedCurves.clear();
  selectedTexts.clear();
  copiedEntities.clear();
  copiedCurves.clear();
  copiedTexts.clear();
}

void TManager::PaintScene() {
  if (canvas == nullptr) return;
  gfx::Canvas& c = *canvas;
  const gfx::Color pen_color = c.pen.color;
  const gfx::Brush brush = c.brush;
  c.pen.color = gfx::clWhite;
  c.brush = {gfx::clWhite, gfx::BrushStyle::Solid};
  c.Rectangle(0, 0, kBoardWidth, kBoardHeight);
  for (BText* t : texts) t->Draw(c);
  for (Curve* curve : curves) curve->Draw(c);
  for (Graphics_Impl* p : entities) {
    // Set on every paint, to false as well as true, so the texts come back with the first paint
    // after the box is opened.
    p->SetTextsConcealed(blackBoxClosed && PictureMeetsRect(*p, blackBoxRect));
    p->Draw(c);
  }

  // One ringing bell is enough to keep the sound on. Magnitudes are compared, so the current's
  // direction does not matter: with a start current of 0.1, a current of -0.2 rings, and exactly
  // 0.1 does not.
  bool ringing = false;
  for (Graphics_Impl* p : entities) {
    const Circuit_Impl* model = p->GetModel();
    if (model == nullptr || model->TypeCode() != kBellType) continue;
    const auto* bell = dynamic_cast<const Bell*>(model);
    if (bell != nullptr && std::fabs(model->GetCurrent(1)) > std::fabs(bell->GetStartCurrent())) ringing = true;
  }
  if (!ringing) sys::Ui().StopSound();

  c.pen.color = gfx::clRed;
  // The count is a public field, so it is clamped before it serves as an index. Three points give
  // the two segments 0-1 and 1-2; none or one gives no line.
  const int count = std::clamp(wirePointCount, 0, kMaxWirePoints);
  for (int i = 0; i + 1 < count; ++i) {
    c.MoveTo(wirePoints[static_cast<size_t>(i)].x, wirePoints[static_cast<size_t>(i)].y);
    c.LineTo(wirePoints[static_cast<size_t>(i) + 1].x, wirePoints[static_cast<size_t>(i) + 1].y);
  }
  if (blackBoxClosed) PaintClosedBox(c);
  c.pen.color = pen_color;
  c.brush = brush;
}

void TManager::PaintClosedBox(gfx::Canvas& c) const {
  // The box hides what it holds: filled over its content (wires and any
  // picture of the box's own over that), whatever the box's picture holds.
  const gfx::Pen pen = c.pen;
  c.pen = {kBlackBoxColor, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {kBlackBoxColor, gfx::BrushStyle::Solid};
  c.Rectangle(blackBoxRect.left, blackBoxRect.top, blackBoxRect.right, blackBoxRect.bottom);
  if (blackBoxPicture && !blackBoxPicture->Empty()) c.StretchDraw(blackBoxRect, *blackBoxPicture);
  if (blackBoxHit) {
    // Selected as a whole: marked as curves and texts mark theirs, the mark
    // within gfx's far bound as all drawing is.
    c.pen = {gfx::clRed, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    c.brush.style = gfx::BrushStyle::Clear;
    const gfx::Rect& b = blackBoxRect;
    // Widened to 64 bits before the 4 is taken off or added, so a rectangle near the limits of int
    // can't overflow. A box from 100 to 200 is framed from 96 to 204.
    c.Rectangle(gfx::Clip(int64_t{b.left} - 4), gfx::Clip(int64_t{b.top} - 4),
                gfx::Clip(int64_t{b.right} + 4), gfx::Clip(int64_t{b.bottom} + 4));
  }
  c.pen = pen;
}

bool TManager::SelectionReachesClosedBox() const {
  if (!blackBoxClosed) return false;
  if (blackBoxHit) return true;
  return std::any_of(selectedEntities.begin(), selectedEntities.end(),
                     [this](const Graphics_Impl* p) { return PictureMeetsRect(*p, blackBoxRect); }) ||
         std::any_of(selectedCurves.begin(), selectedCurves.end(),
                     [this](const Curve* c) { return CurveMeetsRect(*c, blackBoxRect); }) ||
         std::any_of(selectedTexts.begin(), selectedTexts.end(),
                     [this](const BText* t) { return TextMeetsRect(*t, blackBoxRect); });
}

bool TManager::RefuseInClosedBox() {
  if (!SelectionReachesClosedBox()) return false;
  sys::Ui().MessageBox(kMsgBlackBoxNoChange, "提示", sys::Buttons::Ok, sys::Icon::Warning);
  return true;
}

// A step of 0 means none found yet; time steps that are zero, negative or not finite are passed
// over. With steps of 0.02 and 0.005 the result is 0.005, which PlayerIdle turns into one
// computation every 5 ms.
double TManager::StepSeconds() const {
  double step = 0;
  for (const Circuit_Impl* model : models) {
    double h = 0;
    if (const auto* c = dynamic_cast<const Capacitor*>(model)) h = c->GetTimeStep();
    if (const auto* l = dynamic_cast<const Coil*>(model)) h = l->GetTimeStep();
    if (h > 0 && std::isfinite(h) && (step == 0 || h < step)) step = h;
  }
  return step;
}

void TManager::EvaluateDependents() { EvaluateNotifiedFormulas(variables); }

void TManager::PlotCurves() {
  for (Curve* c : curves) c->PlotStep();
}

void TManager::AddEntity(Graphics_Impl* picture, Circuit_Impl* model) {
  if (picture == nullptr || model == nullptr) return;
  entities.push_back(picture);
  AddModel(model);
  if (picture->IsWirePicture()) return;
  // Marks where the component's variables begin. Two terminals append up to four, in the order
  // potential 1, current 1, potential 2, current 2; AddVariable drops a null, so the entries from
  // here on can be read without a check.
  const size_t first = variables.size();
  for (int k = 1; k <= model->TerminalCount(); ++k) {
    // Potential before current, terminal by terminal.
    AddVariable(model->MakeVariable(k, 1));
    AddVariable(model->MakeVariable(k, 0));
  }
  // A formula that names a variable the component brings (one pasted,
  // created, or put back by an undo) reads it from now on; in a batch the
  // formulas are looked at once, when it ends (this one's, or the one that
  // holds it).
  const FormulaBatch batch(*this);
  // The batch above closes when the function returns, after these names are in. Inside an outer
  // batch the count only falls from 2 to 1, and the names wait.
  for (size_t i = first; i < variables.size(); ++i) held_names_.push_back(variables[i]->GetName());
}

TManager::FormulaBatch::~FormulaBatch() {
  if (--manager_.formula_batches_ > 0 || manager_.held_names_.empty()) return;
  // These views point into held_names_, so the names may be cleared only once FormulasGiveAnyOf
  // has returned. Both branches clear them, and the next batch starts with none.
  const std::vector<std::string_view> brought(manager_.held_names_.begin(), manager_.held_names_.end());
  if (FormulasGiveAnyOf(manager_.variables, brought)) {
    manager_.PlaceFormulas();
  } else {
    manager_.held_names_.clear();
  }
}

// The formulas are bound against the whole list, which covers any names still waiting; dropping
// them saves the batch that is open from binding again.
void TManager::PlaceFormulas() {
  held_names_.clear();
  PlaceFormulaNames(variables, true);
}

// Needs the model alive, since variables are recognised by the addresses of its terminal parts.
// The variables are only unlisted here, not deleted: they go with their element.
void TManager::ForgetVariablesOf(Circuit_Impl* model) {
  std::vector<const Twain_Joint*> parts;
  for (int k = 1; k <= model->TerminalCount(); ++k) {
    if (const Twain_Joint* part = model->TerminalPart(k)) parts.push_back(part);
  }
  const auto of_part = [&parts](const Subject* s) { return std::find(parts.begin(), parts.end(), s) != parts.end(); };
  bool read_by_formulas = false;
  // The test also does work: a variable that goes is taken out of the texts and curves, and a user
  // formula that stays is checked for reading one of the parts. Binding has to wait until the walk
  // is over, or a name could still find a variable that is leaving.
  std::erase_if(variables, [&](Variable* v) {
    if (!of_part(v->GetElement())) {
      read_by_formulas = read_by_formulas || (v->IsUserVariable() && std::any_of(parts.begin(), parts.end(),
                                                                             [v](const Subject* p) { return v->Observes(p); }));
      return false;
    }
    for (BText* t : texts) t->RemoveVariable(v);
    for (Curve* c : curves) c->RemoveVariable(v);
    return true;
  });
  // The formulas that read the component stay: their names are bound again
  // to what is left before it goes (at once, even in a batch: none may
  // keep reading what is freed), and bind it again should it come back.
  if (read_by_formulas) PlaceFormulas();
}

// Compares addresses only. Picture and model are cleared together when either matches, so no half
// of a pair is left; terminal 0 stands for no end, as terminals count from 1.
void TManager::Forget(Graphics_Impl* picture, Circuit_Impl* model) {
  Erase(selectedEntities, picture);
  Erase(copiedEntities, picture);
  if (currentEntity == picture || currentModel == model) {
    currentEntity = nullptr;
    currentModel = nullptr;
  }
  if (wireStartEntity == picture || wireStartModel == model) {
    wireStartEntity = nullptr;
    wireStartModel = nullptr;
    wireStartTerminal = 0;
  }
  if (wireEndEntity == picture || wireEndModel == model) {
    wireEndEntity = nullptr;
    wireEndModel = nullptr;
    wireEndTerminal = 0;
  }
}

// The component passed as keep is the one being removed, so its own list of lines is left as it
// is; every other component lets go of the wire before it is deleted.
void TManager::FreeWire(Graphics_Line* wire, Graphics_Entity* keep) {
  for (Graphics_Impl* p : entities) {
    if (p == keep || p->IsWirePicture()) continue;
    if (auto* component = dynamic_cast<Graphics_Entity*>(p)) component->DetachLine(wire);
  }
  Circuit_Impl* model = wire->GetModel();
  Forget(wire, model);
  if (model != nullptr) RemoveModel(model);
  if (Erase(entities, wire)) delete wire;
}

void TManager::RemoveEntity(Graphics_Impl* picture, Circuit_Impl* model) {
  // The lists are searched by address first, so a pair that is already gone returns before either
  // pointer is followed.
  const bool listed_picture = picture != nullptr && Contains(entities, picture);
  const bool listed_model = model != nullptr && Contains(models, model);
  if (!listed_picture && !listed_model) return;
  if (picture != nullptr && picture->IsWirePicture()) {
    auto* wire = static_cast<Graphics_Line*>(picture);
    for (Graphics_Impl* p : entities) {
      if (auto* component = dynamic_cast<Graphics_Entity*>(p)) component->DetachLine(wire);
    }
    Forget(picture, model);
    if (listed_picture) {
      Erase(entities, picture);
      delete picture;
    }
    if (listed_model) RemoveModel(model);
    return;
  }
  if (listed_model) ForgetVariablesOf(model);
  if (auto* component = dynamic_cast<Graphics_Entity*>(picture); component != nullptr && listed_picture) {
    // A wire with both ends on this component is listed twice; it goes once.
    std::vector<Graphics_Line*> wires;
    for (const Graphics_Entity::AttachedLine& a : component->AttachedLines()) {
      if (std::find(wires.begin(), wires.end(), a.wire) == wires.end()) wires.push_back(a.wire);
    }
    // A wire's model is built on parts of the components it joins, so the wires go while this
    // component's parts still exist.
    for (Graphics_Line* wire : wires) {
      if (Contains(entities, wire)) FreeWire(wire, component);
    }
  }
  Forget(picture, model);
  if (listed_model) RemoveModel(model);
  if (listed_picture) {
    Erase(entities, picture);
    delete picture;
  }
}

void TManager::AddText(BText* t) {
  if (t != nullptr) texts.push_back(t);
}

void TManager::AddCurve(Curve* c) {
  if (c != nullptr) curves.push_back(c);
}

void TManager::AddVariable(Variable* v) {
  if (v != nullptr) variables.push_back(v);
}

// A null or unlisted text changes nothing. The selection and copy buffer drop it before the
// delete, so neither keeps a dangling pointer.
void TManager::RemoveText(BText* t) {
  if (!Erase(texts, t)) return;
  Erase(selectedTexts, t);
  Erase(copiedTexts, t);
  delete t;
}

void TManager::RemoveCurve(Curve* c) {
  if (!Erase(curves, c)) return;
  Erase(selectedCurves, c);
  Erase(copiedCurves, c);
  delete c;
}

Variable* TManager::FindVariable(const std::string& name) const {
  for (Variable* v : variables) {
    if (v->GetName() == name) return v;
  }
  return nullptr;
}

int TManager::SelectionCount() const {
  return static_cast<int>(selectedEntities.size() + selectedCurves.size() + selectedTexts.size());
}

int TManager::CopyBufferCount() const {
  return static_cast<int>(copiedEntities.size() + copiedCurves.size() + copiedTexts.size());
}

void TManager::Undo() {
  if (history != nullptr) history->Undo();
}

void TManager::Redo() {
  if (history != nullptr) history->Redo();
}

bool TManager::AddWirePoint(int x, int y) {
  // With 100 points the last one sits at index 99, and the next is refused.
  if (wirePointCount < 0 || wirePointCount >= kMaxWirePoints) return false;
  wirePoints[static_cast<size_t>(wirePointCount++)] = {x, y};
  return true;
}

void TManager::LoadTypeFrames(ComponentType code, const std::string& type_name) {
  if (frames == nullptr || dataInfo == nullptr) return;
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function.
  circuit::LoadTypeFrames(*frames, *dataInfo, frameSource, code, type_name);
}

}  // namespace circuit
