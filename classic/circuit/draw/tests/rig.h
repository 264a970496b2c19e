#pragma once
// A player with the drawing pass on an offscreen canvas, the built-in
// pictures in every slot, a scripted interaction and a clock the test sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "classic/circuit/draw/painter.h"
#include "classic/circuit/draw/testing/scenes.h"
#include "classic/circuit/model/player.h"
#include "classic/circuit/model/solver.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/gfx/png.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"

namespace volt::testing {

class Rig {
 public:
  explicit Rig(int width = 1100, int height = 700) {
    surface.SetSize(width, height);
    host.AttachPainter(player, &surface);
    FillBuiltInPictures(S(), maker);
    sys::SetClockSource([this] { return now; });
  }
  ~Rig() { sys::SetClockSource(nullptr); }

  VoltScene& S() { return player.Scene(); }
  VoltPainter& P() { return host.Painter(); }
  SceneBuilder Builder() { return SceneBuilder(S()); }

  // What start-up does after reading: geometry, pictures, the first step.
  void Start() {
    update_terminal_geometry(S());
    for (int i = 0; i < UsedCount(S().part_table); ++i) P().make_fact_two_obj_pic(i);
    player.doing();
  }

  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  uint32_t now = 1;
  PaintingHost host;
  BitmapPictureMaker maker;
  VoltPlayer player{host, maker};
  gfx::Bitmap surface;
};

// The picture against its checked-in golden (written instead when
// TORVANE_WRITE_GOLDEN is set), pixel for pixel.
inline void ExpectGolden(const gfx::Bitmap& picture, const std::string& name) {
  const char* source = std::getenv("TORVANE_SOURCE");
  const std::string path =
      std::string(source ? source : "../../../..") + "/classic/circuit/draw/tests/golden/" + name + ".png";
  if (std::getenv("TORVANE_WRITE_GOLDEN")) {
    ASSERT_TRUE(gfx::SavePngFile(picture, path));
  }
  const std::optional<gfx::Bitmap> golden = gfx::LoadPngFile(path);
  ASSERT_TRUE(golden.has_value()) << path;
  ASSERT_EQ(golden->Width(), picture.Width());
  ASSERT_EQ(golden->Height(), picture.Height());
  int differing = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) differing += golden->Pixel(x, y) != picture.Pixel(x, y);
  EXPECT_EQ(differing, 0) << name;
}

}  // namespace volt::testing
