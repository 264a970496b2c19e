#pragma once
// A board for the device pictures: the engine tests' scene bound to the
// mediator (so the pictures' requests compute at once, as in the player), a
// scripted interaction that records the sounds played, the sound folder
// set, and frames made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "circuit/engine/tests/circuit_fixture.h"
#include "circuit/pictures/device_sounds.h"
#include "circuit/pictures/graphics_entity.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/png.h"
#include "platform/sys/interaction.h"

namespace circuit::testing {

// A frame of one colour with a dark border: which frame a picture shows is
// read from its colour.
inline gfx::Bitmap ColourFrame(int width, int height, gfx::Color colour) {
  gfx::Bitmap b(width, height);
  b.Fill(colour);
  gfx::Canvas& c = b.Canvas();
  c.brush = {gfx::Rgb(40, 40, 40), gfx::BrushStyle::Solid};
  c.FrameRect({0, 0, width, height});
  return b;
}

// Distinct colours for frames 0, 1, 2, ...
inline gfx::Color FrameColour(int k) { return gfx::Rgb(30 + 20 * k, 200 - 15 * k, 60 + 17 * (k % 7)); }

// A set of frames a picture shares, kept alive by the test.
struct FrameSet {
  std::vector<std::unique_ptr<gfx::Bitmap>> pictures, symbols;

  FrameSet(int picture_count, int symbol_count, int width, int height) {
    for (int k = 0; k < picture_count; ++k) {
      pictures.push_back(std::make_unique<gfx::Bitmap>(ColourFrame(width, height, FrameColour(k))));
    }
    for (int k = 0; k < symbol_count; ++k) {
      symbols.push_back(std::make_unique<gfx::Bitmap>(ColourFrame(width, height, FrameColour(20 + k))));
    }
  }
  void AddTo(Graphics_Entity& picture) const {
    for (const auto& f : pictures) picture.AddPictureFrame(f.get());
    for (const auto& f : symbols) picture.AddSymbolFrame(f.get());
  }
};

// The engine's circuit board, with the interaction that records sounds
// and the sound folder set.
class DeviceBoard : public CircuitTest {
 protected:
  DeviceBoard() : ui_scope_(&ui_) { SetDeviceSoundFolder("/sounds"); }
  ~DeviceBoard() override { SetDeviceSoundFolder(""); }

  // A cell of `volts` with its positive pole on terminal `plus` of the
  // element and a series resistance; returns the cell.
  Twain_Joint* Drive(Circuit_Impl* element, int plus, int minus, double volts, double series) {
    auto* cell = Cell("电池1", volts, series);
    JoinAt(cell, 1, element, plus);
    JoinAt(element, minus, cell, 2);
    return cell;
  }
  // The picture drawn alone on a white board of the given size.
  static gfx::Bitmap Drawn(Graphics_Entity& picture, int width, int height) {
    gfx::Bitmap board(width, height);
    board.Fill(gfx::clWhite);
    picture.Draw(board.Canvas());
    return board;
  }

  sys::ScriptedInteraction ui_;
  sys::ScopedUi ui_scope_;
};

// A picture compared pixel for pixel with the checked-in one of that name
// (written instead when TORVANE_WRITE_GOLDEN is set).
inline void ExpectGolden(const gfx::Bitmap& picture, const std::string& name) {
  const char* source = std::getenv("TORVANE_SOURCE");
  const std::string path =
      std::string(source ? source : "../../..") + "/circuit/pictures/tests/golden/" + name;
  if (std::getenv("TORVANE_WRITE_GOLDEN")) { ASSERT_TRUE(gfx::SavePngFile(picture, path)); }
  const std::optional<gfx::Bitmap> golden = gfx::LoadPngFile(path);
  ASSERT_TRUE(golden.has_value()) << path;
  ASSERT_EQ(golden->Width(), picture.Width());
  ASSERT_EQ(golden->Height(), picture.Height());
  int differing = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) differing += golden->Pixel(x, y) != picture.Pixel(x, y);
  }
  EXPECT_EQ(differing, 0) << name;
}

}  // namespace circuit::testing
