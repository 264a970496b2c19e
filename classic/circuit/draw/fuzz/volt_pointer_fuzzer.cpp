// A classic circuit experiment text started as the player starts it, then
// worked as a user works the scene: presses, moves with the left button
// held and without, releases, the double click, the pop-up commands
// (turn, repair, delete, open the box) and the view commands, with the
// player's ticks between them, drawing the scene each time. Whatever
// places, sizes, fonts, states and values the text stores, nothing may
// crash, overflow, read out of bounds or hang.
//
// Input: a pointer script (platform/base/pointer_script.h) over the
// experiment text. classic/circuit/draw/tests/volt_pointer_seed_test.cpp
// writes the seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "classic/circuit/draw/painter.h"
#include "classic/circuit/draw/scene_mouse.h"
#include "classic/circuit/model/commands.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/base/pointer_script.h"
#include "platform/sys/interaction.h"
#include "platform/sys/testing/stepped_clock.h"

namespace {

struct Host : volt::PaintingHost, volt::MouseHost {};

void Event(volt::VoltPlayer& player, Host& host, volt::SceneMouse& mouse, uint8_t what, int x, int y) {
  const volt::SceneButton button = (what & 16) ? volt::SceneButton::kRight : volt::SceneButton::kLeft;
  volt::VoltPainter& painter = host.Painter();
  switch (what & 15) {
    case 0:
    case 1:
      mouse.Image1MouseDown(button, x, y);
      break;
    case 2:
    case 3:
      mouse.Image1MouseMove(true, x, y);
      break;
    case 4:
      mouse.Image1MouseMove(false, x, y);
      break;
    case 5:
    case 6:
      mouse.Image1MouseUp(button, x, y);
      break;
    case 7:
      volt::DoubleClickPicked(player);
      break;
    case 8:
      painter.N4Click();  // 旋转
      break;
    case 9:
      volt::RepairPicked(player);
      break;
    case 10:
      volt::DeletePicked(player);
      break;
    case 11:
      volt::OpenPickedBoxWithoutPassword(player.Scene());
      host.DrawScene();
      break;
    case 12:
      painter.N1Click();  // 显示电流方向
      break;
    case 13:
      painter.N2Click();  // 实物图/电学符号
      break;
    case 14:
      painter.N9Click();  // 直线/曲线导线
      break;
    default:
      break;
  }
  player.Timer1Timer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Text is drawn: the toolkit must not look for a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const sys::testing::SteppedClock clock(150);
  const base::PointerScript script = base::ReadPointerScript({data, size});
  volt::BitmapPictureMaker maker;
  // One drawing surface for every input, smaller than a window's: each
  // drawing pass paints it whole first.
  static gfx::Bitmap surface(320, 240);
  Host host;
  volt::VoltPlayer player(host, maker);
  host.AttachPainter(player, &surface);
  if (player.StartFromText(script.document, "fuzz.txt") == volt::VoltPlayer::Start::kStarted) {
    volt::SceneMouse mouse(player, host.Painter(), host);
    for (const base::PointerEvent& e : script.events) Event(player, host, mouse, e.what, e.x, e.y);
  }
  return 0;
}
