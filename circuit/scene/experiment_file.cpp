/*
 * Turns an experiment text into a live scene and a scene back into records. Reading parses the
 * bytes, has the board built, then adds variables, texts, curves and the black box; a failed build
 * is wiped and reported through the outcome's messages. Writing walks the manager's lists into the
 * same record types, so a field added to one direction needs its counterpart in the other.
 */
#include "circuit/scene/experiment_file.h"

#include <algorithm>

#include "circuit/catalogue/catalogue.h"
#include "circuit/engine/names.h"
#include "circuit/engine/variable.h"
#include "circuit/scene/board_builder.h"

namespace circuit {

namespace {

constexpr const char* kMsgUnsupportedDevice = "该器件不能工作";

void ReadVariables(TManager& manager, const ExperimentText& text) {
  for (const VariableRecord& r : text.variables) {
    auto* v = new Variable;
    v->SetName(r.name);
    v->SetDescriptionText(r.description);
    v->SetFormulaText(r.formula);
    manager.AddVariable(v);
  }
  // Names are bound once every variable is there: a formula may name one
  // listed after it.
  PlaceFormulaNames(manager.variables);
}

void ReadTexts(TManager& manager, const ExperimentText& text) {
  for (const TextRecord& r : text.texts) {
    auto* t = new BText;
    // The content is set against the manager's variables, so these must have been read already.
    t->SetContent(r.lines, manager.variables, FontOfRecord(r));
    t->x = r.x;
    t->y = r.y;
    manager.AddText(t);
  }
}

void ReadCurves(TManager& manager, const ExperimentText& text) {
  for (const CurveRecord& r : text.curves) {
    auto* c = new Curve;
    c->x = r.x;
    c->y = r.y;
    c->origin_x = r.origin_x;
    c->origin_y = r.origin_y;
    c->background = gfx::clWhite;
    c->axis_color = gfx::clBlack;
    c->SetScales(r.x_scale, r.y_scale);
    // A pair is kept only with both its variables; the ninth and later are
    // not kept.
    for (const CurvePair& p : r.pairs) {
      c->AddPair(manager.FindVariable(p.x_name), manager.FindVariable(p.y_name), static_cast<gfx::Color>(p.color));
    }
    c->SampleValues();
    c->x_caption = r.x_caption;
    c->y_caption = r.y_caption;
    // The record holds the difference from kCurveSize, so 0 means the standard side. The sum is
    // made in 64 bits because an extreme change could overflow an int before the clamp brings it
    // into range.
    const int64_t width = int64_t{kCurveSize} + r.width_change, height = int64_t{kCurveSize} + r.height_change;
    c->Resize(static_cast<int>(std::clamp<int64_t>(width, kCurveMinSide, kCurveMaxSide)),
              static_cast<int>(std::clamp<int64_t>(height, kCurveMinSide, kCurveMaxSide)));
    manager.AddCurve(c);
  }
}

void ReadBlackBox(TManager& manager, const ExperimentText& text) {
  // Without a black box record the manager keeps the values it has.
  if (!text.has_black_box) return;
  manager.blackBoxClosed = text.black_box_closed;
  manager.blackBoxPassword = text.black_box_password;
  manager.blackBoxRect = {text.black_box_rect[0], text.black_box_rect[1], text.black_box_rect[2],
                          text.black_box_rect[3]};
}

}  // namespace

// Variables go first, while the texts and curves that may refer to them still exist to be told.
// Pictures follow, then the remaining models, then the texts and curves themselves.
void ClearScene(TManager& manager) {
  for (auto it = manager.variables.begin(); it != manager.variables.end();) {
    if ((*it)->IsUserVariable()) {
      // Every text and curve has to let go of the variable before it is deleted, or it would be
      // left with a dangling pointer.
      for (BText* t : manager.texts) t->RemoveVariable(*it);
      for (Curve* c : manager.curves) c->RemoveVariable(*it);
      delete *it;
      it = manager.variables.erase(it);
    } else {
      ++it;
    }
  }
  while (!manager.entities.empty()) {
    Graphics_Impl* p = manager.entities.back();
    // The loop ends only because this call takes the picture out of the list.
    manager.RemoveEntity(p, p->GetModel());
  }
  // A component for which no picture could be placed was added as a model alone, so removing the
  // pictures does not reach it.
  manager.DestroyModels();
  while (!manager.texts.empty()) manager.RemoveText(manager.texts.back());
  while (!manager.curves.empty()) manager.RemoveCurve(manager.curves.back());
  manager.blackBoxClosed = false;
  manager.blackBoxPassword.clear();
  manager.blackBoxRect = {};
  // The components' copies went with them; the frames stay in the cache.
  if (manager.frames != nullptr) manager.frames->copy_pixels = 0;
}

LoadOutcome LoadExperiment(TManager& manager, const ExperimentText& text, int* id_count, int* column_count) {
  LoadOutcome outcome;
  try {
    const BoardOutcome built = BuildBoard(text, manager, id_count, column_count);
    if (!built.ok) {
      // Some components may already be on the board when the build reports failure. Clearing
      // removes these and whatever else was there, so the earlier state is restored only if the
      // scene held nothing but its time variable.
      ClearScene(manager);
      for (ComponentType type : built.unsupported) {
        outcome.messages.push_back(ComponentTypeName(type) + ": " + kMsgUnsupportedDevice);
      }
      return outcome;
    }
  } catch (const FrameLoadError& e) {
    ClearScene(manager);
    outcome.messages.push_back(e.what());
    return outcome;
  }
  // Component names ending in 3 and 12 give 12, and the paste counter then continues beyond it, so
  // that pasted components do not repeat a name. Wire records are not looked at.
  int largest = 0;
  for (const CircuitRecord& r : text.records) {
    if (const auto* c = std::get_if<ComponentRecord>(&r)) largest = std::max(largest, TrailingNumber(c->name));
  }
  ContinuePasteCounterPast(largest);
  // Variables come before texts and curves, since texts are handed the variable list and curves
  // look their pairs up by name.
  ReadVariables(manager, text);
  ReadTexts(manager, text);
  ReadCurves(manager, text);
  ReadBlackBox(manager, text);
  outcome.ok = true;
  return outcome;
}

LoadOutcome ReadExperimentFile(TManager& manager, std::string_view bytes, int* id_count, int* column_count) {
  ExperimentText text;
  const ReadOutcome read = ReadExperimentText(bytes, text);
  // A refused text returns before the manager is touched.
  if (!read.ok) return {false, read.messages, read};
  LoadOutcome loaded = LoadExperiment(manager, text, id_count, column_count);
  loaded.reading = read;
  // The reader's messages go ahead of those from building, which keeps them in the order they
  // arose.
  loaded.messages.insert(loaded.messages.begin(), read.messages.begin(), read.messages.end());
  return loaded;
}

ExperimentText SceneText(const TManager& manager) {
  ExperimentText text;
  // Set even when the box is open and its rectangle empty, so reading the text back restores these
  // values too.
  text.has_black_box = true;
  text.black_box_closed = manager.blackBoxClosed;
  text.black_box_password = manager.blackBoxPassword;
  const gfx::Rect& box = manager.blackBoxRect;
  text.black_box_rect[0] = box.left;
  text.black_box_rect[1] = box.top;
  text.black_box_rect[2] = box.right;
  text.black_box_rect[3] = box.bottom;
  text.has_components = true;
  // Components first, so every wire's elements come before it.
  for (const Graphics_Impl* p : manager.entities) {
    if (const auto* c = dynamic_cast<const Graphics_Entity*>(p); c != nullptr && !p->IsWirePicture())
      text.records.emplace_back(c->Record());
  }
  for (const Graphics_Impl* p : manager.entities) {
    if (const auto* w = dynamic_cast<const Graphics_Line*>(p)) text.records.emplace_back(w->Record());
  }
  for (const Variable* v : manager.variables) {
    // Variables that are not the user's stay in the scene when it is cleared, so they are not
    // written.
    if (v->IsUserVariable()) text.variables.push_back({v->GetName(), v->GetDescription(), v->GetFormula()});
  }
  for (const BText* t : manager.texts) text.texts.push_back(t->Record());
  for (const Curve* c : manager.curves) text.curves.push_back(c->Record());
  return text;
}

std::string WriteExperimentFile(const TManager& manager) { return WriteExperimentText(SceneText(manager)); }

}  // namespace circuit
