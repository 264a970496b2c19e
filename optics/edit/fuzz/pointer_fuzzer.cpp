// An optics document read as the player reads it, then the pointer over its
// scene as the window and the web control pass it on: presses, moves with
// and without the left button held, releases, and 运行 / 停止 between them,
// so that every object's hit test, drag and redraw and the tracer's drawing
// meet whatever places, sizes and counts the document stores; the property
// sheet of what is selected is shown and confirmed as it stands. Last the
// scene is saved. Nothing may crash, overflow, read out of bounds or hang.
//
// Input: a pointer script (platform/base/pointer_script.h) over a bare
// document or a compiled player; its first switch draws the objects
// smoothly. optics/edit/tests/pointer_seed_test.cpp writes the seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "optics/document/document.h"
#include "optics/edit/mouse_tools.h"
#include "optics/scene/annotation.h"
#include "optics/tracer/tracer.h"
#include "platform/base/pointer_script.h"
#include "platform/gfx/fonts.h"
#include "platform/sys/interaction.h"

namespace {

void Run(optics::OpticsScene& scene) {
  if (scene.Running) return;
  optics::CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
  optics::TraceScene(scene, out);
  scene.Running = true;
}

void Stop(optics::OpticsScene& scene) {
  scene.Running = false;
  scene.RedrawScene();
}

// The sheet of the first selected object shown and confirmed unchanged, as
// the property dialog's OK applies it.
void Sheet(optics::OpticsScene& scene) {
  if (scene.SelectionList.empty()) return;
  optics::DrawObjectUnit& o = *scene.SelectionList.front();
  optics::PropertyList list;
  o.ShowProperties(list);
  list.picture_pixels_left = optics::PicturePixelsLeft(scene.Objects, &o);
  try {
    if (!o.ApplyProperties(list)) return;
  } catch (const optics::ConversionError&) {
    return;
  }
  scene.RedrawScene();
  optics::RetraceIfRunning(scene);
}

void Event(optics::OpticsScene& scene, uint8_t what, int x, int y) {
  using optics::MouseButton;
  const MouseButton button = (what & 8) ? MouseButton::Right : MouseButton::Left;
  switch (what & 7) {
    case 0:
      optics::DefaultMouseDown(scene, button, x, y);
      break;
    case 1:
    case 2:
      optics::DefaultMouseMove(scene, true, x, y);
      break;
    case 3:
      optics::DefaultMouseMove(scene, false, x, y);
      break;
    case 4:
      optics::DefaultMouseUp(scene, button, x, y);
      break;
    case 5:
      Run(scene);
      break;
    case 6:
      Stop(scene);
      break;
    default:
      Sheet(scene);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Labels and text boxes are drawn: the toolkit must not look for a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  gfx::EnsureGuiApplication();
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const base::PointerScript script = base::ReadPointerScript({data, size});
  // Smaller than the window's or the web control's scene: every repaint
  // fills it pixel by pixel, and an object past its edges is drawn through
  // the same clipping.
  optics::OpticsScene scene(400, 300);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  scene.ResetScene();
  const optics::ReadResult read = optics::OpenDocumentFile(scene, script.document);
  if (!read.opened) return 0;
  // The switch is the process's: put back for the next input.
  const bool smooth_before = optics::HighQualitySwitch;
  optics::HighQualitySwitch = (script.switches & 0x20) != 0;
  scene.RedrawScene();
  for (const base::PointerEvent& e : script.events) Event(scene, e.what, e.x, e.y);
  (void)optics::WriteDocument(scene);
  optics::HighQualitySwitch = smooth_before;
  return 0;
}
