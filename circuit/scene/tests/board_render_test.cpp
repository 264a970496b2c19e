// The board as the player draws it, against pictures we drew once with this
// code and looked at: a small circuit after solving, and every catalogue
// type in both views at zoom 1 and 2 and turned. TORVANE_WRITE_GOLDEN=1
// writes the pictures anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "circuit/catalogue/catalogue.h"
#include "circuit/scene/idle.h"
#include "platform/gfx/png.h"
#include "scene_fixture.h"

namespace circuit {
namespace {

using testing::SceneTest;

void ExpectLikeGolden(const gfx::Bitmap& drawn, const std::string& name) {
  const std::string path = "golden/" + name;
  if (std::getenv("TORVANE_WRITE_GOLDEN") != nullptr) {
    ASSERT_TRUE(gfx::SavePngFile(drawn, path));
  }
  const std::optional<gfx::Bitmap> golden = gfx::LoadPngFile(path);
  ASSERT_TRUE(golden.has_value()) << path;
  ASSERT_EQ(golden->Width(), drawn.Width()) << name;
  ASSERT_EQ(golden->Height(), drawn.Height()) << name;
  int differing = 0;
  for (int y = 0; y < drawn.Height(); ++y) {
    for (int x = 0; x < drawn.Width(); ++x) differing += golden->Pixel(x, y) != drawn.Pixel(x, y);
  }
  EXPECT_EQ(differing, 0) << name;
}

TEST_F(SceneTest, ACellAResistorAndACurvedWireWithArrowsAfterSolving) {
  Graphics_Entity* cell = PlaceComponent(*manager_, 1, Cell("电池1", 1.5), 120, 120);
  Graphics_Entity* resistor = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 360, 260);
  Graphics_Line* straight = JoinTerminals(*manager_, *cell, 2, *resistor, 1, {{300, 132}, {300, 268}});
  Graphics_Line* curved =
      JoinTerminals(*manager_, *resistor, 2, *cell, 1, {{520, 268}, {520, 400}, {60, 400}, {60, 132}}, true);
  straight->direction = true;
  curved->direction = true;
  const gfx::Bitmap board = RenderSettledBoard(*manager_);
  // The current of 1.5 V over 10.1 ohm, and arrows drawn: checked by the
  // picture, whose red comes only from the arrows.
  EXPECT_NEAR(std::fabs(curved->GetWire()->CurrentValue()), 1.5 / 10.1, 1e-9);
  int red = 0;
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) red += board.Pixel(x, y) == gfx::clRed;
  }
  EXPECT_GT(red, 100);
  ExpectLikeGolden(board, "cell_resistor_wire.png");
}

enum class Variant { Zoom1, Zoom2, Turned };

// Every type with frames in the view, laid out in rows, each drawn by its
// picture with its leads.
gfx::Bitmap CatalogueSheet(TManager& manager, int& ids, bool symbol, Variant variant) {
  std::vector<Graphics_Entity*> placed;
  for (const CatalogueEntry& e : Catalogue()) {
    if (symbol && e.symbol_frames == 0) continue;
    auto* model = new Twain_Joint(&ids);
    Graphics_Entity* p = PlaceComponent(manager, e.code, model, 0, 0, symbol);
    if (variant == Variant::Zoom2) p->Zoom(2);
    if (variant == Variant::Turned) p->Rotate90();
    placed.push_back(p);
  }
  const int width = 1400, gap = 14;
  int x = gap, y = gap, row = 0;
  for (Graphics_Entity* p : placed) {
    if (x + p->Width() + gap > width) {
      x = gap;
      y += row + 2 * gap;
      row = 0;
    }
    p->SetPosition(x, y);
    x += p->Width() + 2 * gap;
    row = std::max(row, p->Height());
  }
  gfx::Bitmap sheet(width, y + row + 2 * gap);
  sheet.Fill(gfx::clWhite);
  for (Graphics_Entity* p : placed) p->Draw(sheet.Canvas());
  return sheet;
}

TEST_F(SceneTest, EveryCatalogueTypeInBothViewsAtZoomOneAndTwoAndTurned) {
  const struct {
    bool symbol;
    Variant variant;
    const char* name;
  } sheets[] = {{false, Variant::Zoom1, "catalogue_picture_zoom1.png"},
                {false, Variant::Zoom2, "catalogue_picture_zoom2.png"},
                {false, Variant::Turned, "catalogue_picture_turned.png"},
                {true, Variant::Zoom1, "catalogue_symbol_zoom1.png"},
                {true, Variant::Zoom2, "catalogue_symbol_zoom2.png"},
                {true, Variant::Turned, "catalogue_symbol_turned.png"}};
  for (const auto& s : sheets) {
    TManager scene;
    scene.bmpInfo = &bmp_;
    scene.dataInfo = &data_;
    scene.frames = &frames_;
    ExpectLikeGolden(CatalogueSheet(scene, ids_, s.symbol, s.variant), s.name);
  }
}

}  // namespace
}  // namespace circuit
