// An optics document read as the player reads it, then the pointer over its
// scene as the window and the web control pass it on: presses, moves with
// and without the left button held, releases, and 运行 / 停止 between them,
// so that every object's hit test, drag and redraw and the tracer's drawing
// meet whatever places, sizes and counts the document stores; the property
// sheet of what is selected is shown and confirmed as it stands. Last the
// scene is saved. Nothing may crash, overflow, read out of bounds or hang.
//
// Input: a byte whose low five bits count the events n and whose next bit
// draws the objects smoothly, n events of five bytes (what, then x and y as
// 16-bit little-endian ints: the pointer lies within a screen or two of the
// drawing), then the document (a bare document or a compiled player).
// optics/edit/tests/pointer_seed_test.cpp writes the seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "optics/document/document.h"
#include "optics/edit/mouse_tools.h"
#include "optics/scene/annotation.h"
#include "optics/tracer/tracer.h"
#include "platform/gfx/fonts.h"
#include "platform/sys/interaction.h"

namespace {

constexpr size_t kEventBytes = 5;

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
  if (size == 0) return 0;
  const size_t wanted = data[0] & 31;
  const size_t events = std::min(wanted, (size - 1) / kEventBytes);
  const std::span<const uint8_t> script(data + 1, events * kEventBytes);
  const std::span<const uint8_t> document(data + 1 + script.size(), size - 1 - script.size());
  // The web control's scene; the window's is the screen's.
  optics::OpticsScene scene(1024, 735);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  scene.ResetScene();
  const optics::ReadResult read = optics::OpenDocumentFile(scene, document);
  if (!read.opened) return 0;
  // The switch is the process's: put back for the next input.
  const bool smooth_before = optics::HighQualitySwitch;
  optics::HighQualitySwitch = (data[0] & 32) != 0;
  scene.RedrawScene();
  for (size_t at = 0; at < script.size(); at += kEventBytes) {
    const int x = static_cast<int16_t>(script[at + 1] | script[at + 2] << 8);
    const int y = static_cast<int16_t>(script[at + 3] | script[at + 4] << 8);
    Event(scene, script[at], x, y);
  }
  (void)optics::WriteDocument(scene);
  optics::HighQualitySwitch = smooth_before;
  return 0;
}
