/*
 * Turns presses, moves and releases into selection, dragging, rubber-band selection and object
 * creation on an OpticsScene. Progress is kept in the scene: a press sets MouseDown and
 * PressPoint, moves act only while MouseDown holds, and the release commits the result and clears
 * it. StartCreation hands over to the creation tool, whose release binds the default tool again.
 * Where a change is both redrawn and traced, the redraw comes first, because the rays are painted
 * over the drawing.
 */
#include "optics/edit/mouse_tools.h"

#include <algorithm>

#include "optics/scene/factory.h"
#include "optics/tracer/tracer.h"

namespace optics {

namespace {
BaseDataStruct At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

void RetraceIfRunning(OpticsScene& scene) {
  if (!scene.Running) return;
  CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
  TraceScene(scene, out);
}

// Corners are truncated to whole pixels, so a second call with the same points hits the same
// pixels and cancels the first. Only the pen mode is put back; the colour, dotted style, width and
// clear brush stay set on the canvas.
void DrawBand(OpticsScene& scene, const BaseDataStruct& a, const BaseDataStruct& b) {
  gfx::Canvas& c = scene.DrawingCanvas();
  c.pen.mode = gfx::PenMode::Xor;
  c.pen.color = kBandColor;
  c.pen.style = gfx::PenStyle::Dot;
  c.pen.width = 1;
  c.brush.style = gfx::BrushStyle::Clear;
  c.Rectangle(Trunc(a.x), Trunc(a.y), Trunc(b.x), Trunc(b.y));
  c.pen.mode = gfx::PenMode::Copy;
}

void DefaultMouseDown(OpticsScene& scene, MouseButton button, int x, int y) {
  scene.MouseDown = true;
  scene.DragMode = kDragNone;
  bool hit = false;
  // Selected objects are tried first, so they win over unselected ones at the same spot. With two
  // or more selected, the hit's own code is dropped for kDragAll, so the group moves as a whole.
  for (DrawObjectUnit* o : scene.SelectionList) {
    const int r = o->HitTest(x, y);
    if (r != kHitNone) {
      scene.DragMode = scene.SelectionList.size() > 1 ? kDragAll : r;
      hit = true;
      break;
    }
  }
  if (!hit) {
    for (const ObjectPtr& o : scene.Objects) {
      const int r = o->HitTest(x, y);
      if (r == kHitNone) continue;
      scene.DragMode = r;
      scene.ClearSelection();
      o->DrawHandles();
      scene.SelectionList.assign(1, o.get());
      hit = true;
      break;
    }
  }
  // Only a left press on empty space drops the selection; the other buttons keep it.
  if (!hit && button == MouseButton::Left) scene.ClearSelection();
  scene.PressPoint = At(x, y);
  scene.BandCorner = At(x, y);
  // Runs once the selection is settled, so an object picked by this very press gets its drag
  // origin too.
  for (DrawObjectUnit* o : scene.SelectionList) o->SetDragOrigin(static_cast<float>(x), static_cast<float>(y));
}

void DefaultMouseMove(OpticsScene& scene, bool left_held, int x, int y) {
  if (!left_held || !scene.MouseDown) return;
  if (scene.DragMode != kDragNone) {
    scene.MoveSelection(scene.DragMode, x, y);
    scene.RedrawScene();
    RetraceIfRunning(scene);
    return;
  }
  // Erases the band left by the previous move. After a press at (10, 10) and a move to (50, 40),
  // BandCorner is (50, 40), so the next move removes that rectangle before drawing its own.
  DrawBand(scene, scene.PressPoint, scene.BandCorner);
  DrawBand(scene, scene.PressPoint, At(x, y));
  scene.BandCorner = At(x, y);
}

void DefaultMouseUp(OpticsScene& scene, MouseButton button, int x, int y) {
  const bool left = button == MouseButton::Left;
  const BaseDataStruct press = scene.PressPoint;
  const bool moved_both = static_cast<float>(x) != press.x && static_cast<float>(y) != press.y;
  if (left && scene.MouseDown && scene.DragMode != kDragNone) {
    if (moved_both) {
      scene.PushUndoSnapshot();
      scene.RedrawScene();
    }
  } else if (left && scene.MouseDown && moved_both && scene.SelectByRect(press.x, press.y, x, y)) {
    scene.RedrawScene();
    // The redraw has already wiped the band; with DragMode still kDragNone, the check below would
    // XOR it back onto the drawing.
    scene.DragMode = kBandSelected;
  }
  if (moved_both && scene.DragMode == kDragNone && scene.MouseDown && left) {
    DrawBand(scene, press, scene.BandCorner);
  }
  scene.DragMode = kDragNone;
  scene.MouseDown = false;
  RetraceIfRunning(scene);
}

const std::vector<std::string>& CreatableClassNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const std::string& c : KnownClassNames()) {
      if (c != "ImagingSystem" && c != "ReferenceFrame") n.push_back(c);
    }
    return n;
  }();
  return names;
}

bool StartCreation(OpticsScene& scene, const std::string& class_name) {
  const std::vector<std::string>& names = CreatableClassNames();
  // Checked before the scene is touched, so a refused name leaves the pending object and the bound
  // tool as they were.
  if (std::find(names.begin(), names.end(), class_name) == names.end()) return false;
  scene.PendingNode = CreateObjectByClassName(scene, class_name);
  scene.MouseDown = false;
  scene.CreationDragged = false;
  scene.BoundTool = MouseTool::Creation;
  return true;
}

void DrawSelectToolMouseDown(OpticsScene& scene, MouseButton button, int x, int y) {
  if (button == MouseButton::Left && scene.PendingNode) {
    scene.SelectionList.clear();
    scene.MouseDown = true;
    scene.CreationDragged = false;
    scene.PendingNode->CreateBegin(x, y);
  }
  scene.PressPoint = At(x, y);
}

void DrawSelectToolMouseMove(OpticsScene& scene, bool left_held, int x, int y) {
  if (!left_held || !scene.MouseDown || !scene.PendingNode) return;
  scene.PendingNode->CreateDrag(x, y);
  scene.CreationDragged = true;
}

void DrawSelectToolMouseUp(OpticsScene& scene, MouseButton button, int x, int y) {
  if (button == MouseButton::Left && scene.MouseDown && scene.PendingNode) {
    scene.MouseDown = false;
    scene.BoundTool = MouseTool::Default;
    // A PointLampHouse is made even by a plain click; other classes are dropped when the release
    // falls on the press point.
    if (At(x, y) == scene.PressPoint && scene.PendingNode->ClassName != "PointLampHouse") {
      // A click makes nothing. A drag that came back to the press point has
      // left its rubber figure in the drawing: repaint it away.
      scene.PendingNode.reset();
      if (!scene.CreationDragged) return;
      scene.CreationDragged = false;
      scene.RedrawScene();
      RetraceIfRunning(scene);
      return;
    }
    scene.CreationDragged = false;
    // The move leaves PendingNode empty, so from here on the object is reached through Objects.
    scene.Objects.push_back(std::move(scene.PendingNode));
    DrawObjectUnit& made = *scene.Objects.back();
    scene.SelectionList.assign(1, &made);
    // CreateEnd comes before the snapshot, so that the undo step is taken of the finished object.
    made.CreateEnd(x, y);
    scene.PushUndoSnapshot();
  }
  scene.RedrawScene();
  RetraceIfRunning(scene);
}

}  // namespace optics
