/*
 * Empties and resets a scene, takes undo snapshots, runs hit tests, keeps the selection and
 * repaints. Objects owns the drawn objects and SelectionList borrows plain pointers to them, so
 * the selection has to go whenever its objects do. Append first ties an object to this scene's
 * canvas and axis origin, then puts it last, which also draws it on top. A repaint fills the
 * background, draws the visible objects in list order and adds the handles of the selection last.
 */
#include "optics/scene/optics_scene.h"

#include <algorithm>

namespace optics {

void SyncHighQualityFlag(const TNewPage& page) { HighQualitySwitch = page.HighQuality != 0; }

OpticsScene::OpticsScene(int width, int height) : drawing(std::max(width, 1), std::max(height, 1)) {
  Page = std::make_unique<TNewPage>();
}

OpticsScene::~OpticsScene() = default;

void OpticsScene::FreeScene() {
  SelectionList.clear();
  Objects.clear();
  PendingNode.reset();
  UndoList.clear();
  UndoCursor = -1;
  RayList.clear();
  SurfaceList.clear();
  Page.reset();
}

void OpticsScene::ResetScene() {
  Running = false;
  FreeScene();
  Page = std::make_unique<TNewPage>();
  BoundTool = MouseTool::Default;
  MouseDown = false;
  CreationDragged = false;
  DragMode = 0;
  PressPoint = {};
  BandCorner = {};
  UndoLimit = 30;
}

ObjectList OpticsScene::CloneObjectList(const ObjectList& list) {
  ObjectList copy;
  copy.reserve(list.size());
  for (const ObjectPtr& o : list) {
    // An object whose Clone gives null is left out, so the copy can be shorter than the list.
    if (ObjectPtr c = o->Clone()) copy.push_back(std::move(c));
  }
  return copy;
}

void OpticsScene::PushUndoSnapshot() {
  ObjectList snapshot = CloneObjectList(Objects);
  // Each snapshot is a whole copy of the scene: a scene of tens of thousands
  // of objects keeps fewer of them, so that they hold kUndoObjects in all
  // (the newest always). Those after the cursor go below anyway.
  size_t held = snapshot.size();
  for (int i = 0; i <= UndoCursor && i < static_cast<int>(UndoList.size()); ++i) held += UndoList[i].size();
  // With a limit of 30, 30 snapshots held and the cursor at 29, one is dropped from the front and
  // the cursor moves to 28; the push below brings them back to 30 and 29.
  while (!UndoList.empty() && (static_cast<int>(UndoList.size()) >= std::max(UndoLimit, 1) || held > kUndoObjects)) {
    // At cursor -1 the front snapshot was not counted in held; subtracting it would wrap the
    // unsigned total.
    if (UndoCursor >= 0) held -= UndoList.front().size();
    UndoList.pop_front();
    UndoCursor = std::max(UndoCursor - 1, -1);
  }
  // A new snapshot drops the ones after the cursor (the redo side).
  UndoList.erase(UndoList.begin() + (UndoCursor + 1), UndoList.end());
  UndoList.push_back(std::move(snapshot));
  UndoCursor = static_cast<int>(UndoList.size()) - 1;
  if (Page) Page->Saved = 0;
}

int OpticsScene::FindObjectByClassName(const std::string& name, int start) const {
  for (int i = std::max(start, 0); i < CountObjects(); ++i) {
    if (Objects[i]->ClassName == name) return i;
  }
  return -1;
}

int OpticsScene::HitTestObject(int index, int x, int y) {
  if (index < 0 || index >= CountObjects()) return 0;
  return Objects[index]->HitTest(x, y);
}

bool OpticsScene::SelectByRect(float x1, float y1, float x2, float y2) {
  SelectionList.clear();
  for (const ObjectPtr& o : Objects) {
    if (o->IntersectsRect(x1, y1, x2, y2)) SelectionList.push_back(o.get());
  }
  return !SelectionList.empty();
}

void OpticsScene::ClearSelection() {
  if (SelectionList.empty()) return;
  // Painted without handles, which wipes those of the selection off the drawing before the list is
  // emptied.
  DrawAllObjects();
  SelectionList.clear();
}

void OpticsScene::MoveSelection(int mode, int x, int y) {
  for (DrawObjectUnit* o : SelectionList) o->MoveBy(mode, x, y);
}

void OpticsScene::FillBackground() {
  gfx::Canvas& c = DrawingCanvas();
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.style = gfx::PenStyle::Clear;
  c.brush.style = gfx::BrushStyle::Solid;
  // Page is null between FreeScene and the next new page.
  c.brush.color = Page ? Page->BackgroundColor : 0;
  c.FillRect({-1, -1, drawing.Width(), drawing.Height()});
  c.pen.style = gfx::PenStyle::Solid;
}

void OpticsScene::DrawAllObjects() {
  FillBackground();
  for (const ObjectPtr& o : Objects) {
    if (o->Visible) o->Draw(2);
  }
}

void OpticsScene::RedrawScene() {
  DrawAllObjects();
  for (DrawObjectUnit* o : SelectionList) {
    if (o && o->Visible) o->DrawHandles();
  }
}

void OpticsScene::Adopt(DrawObjectUnit& object) {
  object.Canvas = &DrawingCanvas();
  object.Axes = &axes;
}

DrawObjectUnit& OpticsScene::Append(ObjectPtr object) {
  Adopt(*object);
  Objects.push_back(std::move(object));
  return *Objects.back();
}

}  // namespace optics
