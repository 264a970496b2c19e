// Feeds arbitrary bytes to the classic circuit player as an experiment text
// and as a program file, with the real pictures and the drawing pass: each
// is started, drawn in both views with current arrows, and stepped again.
// Whatever positions, sizes, fonts, states and values the bytes give,
// nothing may crash, overflow, read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "classic/circuit/draw/painter.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/sys/interaction.h"
#include "platform/sys/testing/stepped_clock.h"

namespace {

void Exercise(volt::VoltPlayer& player, volt::PaintingHost& host) {
  volt::VoltPainter& painter = host.Painter();
  painter.N1Click();
  painter.N2Click();
  player.doing();
  player.Timer1Timer();
  painter.N2Click();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Text is drawn: the toolkit must not look for a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const sys::testing::SteppedClock clock(150);
  const std::span<const uint8_t> bytes(data, size);
  volt::BitmapPictureMaker maker;
  // One drawing surface for every input: each drawing pass paints it whole
  // first, and a fresh one per input cost more than the drawing.
  static gfx::Bitmap surface(320, 240);
  for (const bool program : {false, true}) {
    volt::PaintingHost host;
    volt::VoltPlayer player(host, maker);
    host.AttachPainter(player, &surface);
    const volt::VoltPlayer::Start start =
        program ? player.StartFromProgram(bytes) : player.StartFromText(bytes, "fuzz.txt");
    if (start == volt::VoltPlayer::Start::kStarted) Exercise(player, host);
  }
  return 0;
}
