// A gas-law document read as the player reads it, then worked as a user
// works the scene: presses (with Ctrl to grab a piston, with the right
// button for the menus), drags, releases, run, pause, stop and the timer's
// ticks, 连接选中活塞, and the 属性 dialog of a selected vessel shown,
// pressed in its preview and confirmed; the scene is drawn as the window
// draws it after each. Whatever places, sizes, fonts and quantities the
// document stores, nothing may crash, overflow, read out of bounds or hang.
//
// Input: a pointer script (platform/base/pointer_script.h) over the
// document. thermal/dialogs/tests/pointer_seed_test.cpp writes the seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/pointer_script.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"
#include "platform/sys/interaction.h"
#include "thermal/dialogs/property_dialog.h"
#include "thermal/document/reader.h"
#include "thermal/manager/player_control.h"

namespace {

void Properties(thermal::TManager& manager, bool right, int x, int y) {
  if (!manager.selected_vessel) return;
  thermal::PropertyDialog dialog;
  dialog.vessel = manager.selected_vessel;
  dialog.Show();
  dialog.MouseDown(right, x, y);
  dialog.Confirm();
  dialog.Close();
  manager.SelectAt(-1, -1);
}

void Connect(thermal::TManager& manager, int& rods) {
  (void)manager.ConnectSelectedPistons(rods, thermal::RodCommandPictures(thermal::PictureSource("")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gfx::EnsureGuiApplication();
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const base::PointerScript script = base::ReadPointerScript({data, size});
  const std::string_view text(reinterpret_cast<const char*>(script.document.data()), script.document.size());
  thermal::TManager manager;
  thermal::VariableNames names;
  const thermal::PictureSource builtin("");
  if (!thermal::LoadFromText(manager, text, builtin, names).error.empty()) return 0;
  // Smaller than a window's scene: every drawing fills it first.
  static gfx::Bitmap scene(320, 240);
  thermal::PlayerControl control(manager);
  int rods = 0;
  const auto draw = [&] {
    scene.Canvas().brush.style = gfx::BrushStyle::Solid;
    scene.Canvas().FillRect({0, 0, scene.Width(), scene.Height()});
    manager.Draw(scene.Canvas());
  };
  draw();
  for (const base::PointerEvent& e : script.events) {
    const uint8_t what = e.what;
    const int x = e.x, y = e.y;
    const bool right = (what & 16) != 0, ctrl = (what & 32) != 0;
    switch (what & 15) {
      case 0:
      case 1:
        control.MouseDown(right, ctrl, x, y);
        break;
      case 2:
      case 3:
      case 4:
        control.MouseMove(x, y);
        break;
      case 5:
        control.MouseUp();
        break;
      case 6:
        control.Run();
        break;
      case 7:
        control.Stop();
        break;
      case 8:
        control.Pause();
        break;
      case 9:
      case 10:
        if (control.timer_enabled) control.Tick();
        break;
      case 11:
        Properties(manager, right, x, y);
        break;
      case 12:
        Connect(manager, rods);
        break;
      default:
        break;
    }
    draw();
  }
  control.Stop();
  return 0;
}
