// The imaging system: the construction's image points, the image panel (blur
// frame, magnification, place; golden pictures at several object
// distances), the parts' constrained moves, hit tests, rubber drawing and
// the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "optics/document/document.h"
#include "optics/document/tests/reader_messages.h"
#include "optics/edit/mouse_tools.h"
#include "optics/scene/factory.h"
#include "optics/scene/imaging_system.h"
#include "platform/gfx/png.h"
#include "platform/io/stream.h"

namespace optics {
namespace {

struct Imaging : testing::Test {
  OpticsScene scene{800, 480};
  ImagingSystem& sys = static_cast<ImagingSystem&>(scene.Append(CreateObjectByClassName(scene, "ImagingSystem")));

  void Redraw() {
    scene.RedrawScene();
  }
  // Drags the mouse from a point of the part to `to` through the mouse tool.
  void Drag(BaseDataStruct from, BaseDataStruct to) {
    DefaultMouseDown(scene, MouseButton::Left, int(from.x), int(from.y));
    DefaultMouseMove(scene, true, int(to.x), int(to.y));
    DefaultMouseUp(scene, MouseButton::Left, int(to.x), int(to.y));
  }
  gfx::Bitmap ImagePanel() {
    const int x0 = Trunc(sys.ImagePanelOrigin.x), y0 = Trunc(sys.ImagePanelOrigin.y);
    gfx::Bitmap panel(sys.ImagePanelWidth + 1, sys.ImagePanelHeight + 1);
    for (int y = 0; y <= sys.ImagePanelHeight; ++y) {
      for (int x = 0; x <= sys.ImagePanelWidth; ++x) panel.SetPixel(x, y, scene.drawing.Pixel(x0 + x, y0 + y));
    }
    return panel;
  }
};

TEST_F(Imaging, DefaultsGiveARealInvertedImageOfTwoThirds) {
  Redraw();
  EXPECT_NEAR(sys.ImageA.x, 566.67, 0.05);
  EXPECT_NEAR(sys.ImageA.y, 266.67, 0.05);
  EXPECT_NEAR(sys.ImageB.x, 566.67, 0.05);
  EXPECT_NEAR(sys.ImageB.y, 173.33, 0.05);
  const ImagingSystem::PanelImage img = sys.ImageOnPanel();
  ASSERT_TRUE(img.shown);
  EXPECT_EQ(img.frame, 4);
  EXPECT_NEAR(img.magnification, 2.0 / 3, 1e-4);
  EXPECT_EQ(img.rect.left, 654);
  EXPECT_EQ(img.rect.top, 143);
  EXPECT_EQ(img.rect.Width(), 30);
  EXPECT_EQ(img.rect.Height(), 141);
  // The panel is drawn: white inside, the scaled candle in the middle, the
  // outline in the object's colour.
  EXPECT_EQ(scene.drawing.Pixel(630, 60), gfx::clWhite);
  EXPECT_EQ(scene.drawing.Pixel(620, 100), sys.Color);
  int coloured = 0;
  for (int y = 143; y < 284; ++y) {
    for (int x = 654; x < 684; ++x) coloured += scene.drawing.Pixel(x, y) != gfx::clWhite;
  }
  EXPECT_GT(coloured, 300);
  EXPECT_EQ(scene.drawing.Pixel(640, 100), gfx::clWhite);
  // The construction is drawn inside the frame: the red ray from A to the lens.
  EXPECT_EQ(scene.drawing.Pixel(250, 150), 0x0000FFu);
}

TEST_F(Imaging, FocalMarksAtWholeFocalLengthsAndNeverEndless) {
  std::vector<std::pair<int, std::string>> marks;
  for (const auto& m : sys.FocalMarks()) marks.emplace_back(m.x, m.label);
  const std::vector<std::pair<int, std::string>> expected = {{400, ""}, {500, "1f"}, {600, "2f"},
                                                             {400, ""}, {300, "1f"}, {200, "2f"}};
  EXPECT_EQ(marks, expected);
  for (float f : {0.0f, -10.0f, std::nanf(""), 1e-30f}) {
    sys.FocalLength = f;
    EXPECT_EQ(sys.FocalMarks().size(), 2u) << f;  // the lens centre, once per pass
    Redraw();                                     // and drawing ends
  }
  // Below 1 px a pass ends where truncation stops moving x (here: to the
  // right at once, to the left a mark per pixel).
  sys.FocalLength = 0.5f;
  EXPECT_EQ(sys.FocalMarks().size(), 1u + 300u);
  sys.FocalLength = 1;
  EXPECT_EQ(sys.FocalMarks().size(), 300u + 300u);
}

TEST_F(Imaging, BlurFollowsTheScreensDistanceFromTheImage) {
  Redraw();
  struct Case {
    int screen_x;
    bool shown;
    int frame;
  } cases[] = {{567, true, 0}, {565, true, 0}, {600, true, 4}, {520, true, 5}, {628, true, 6}, {629, false, 0}};
  for (const Case& c : cases) {
    const float dx = c.screen_x - sys.P[8].x;
    sys.P[8].x += dx;
    sys.P[9].x += dx;
    Redraw();
    const ImagingSystem::PanelImage img = sys.ImageOnPanel();
    EXPECT_EQ(img.shown, c.shown) << c.screen_x;
    if (c.shown) {
      EXPECT_EQ(img.frame, c.frame) << c.screen_x;
    }
  }
}

TEST_F(Imaging, AnObjectInsideTheFocalLengthGivesAVirtualImageAndAnEmptyPanel) {
  for (int i = 4; i < 6; ++i) sys.P[i].x = 340;
  Redraw();
  EXPECT_LT(sys.ImageA.x, 400);
  EXPECT_FALSE(sys.ImageOnPanel().shown);
  // Only white and the outline's and dotted line's colour on the panel.
  for (int y = 20; y < 370; ++y) {
    for (int x = 620; x < 720; ++x) {
      const gfx::Color p = scene.drawing.Pixel(x, y);
      ASSERT_TRUE(p == gfx::clWhite || p == sys.Color) << x << "," << y;
    }
  }
  // At exactly the focal distance the lines are parallel: no image point.
  for (int i = 4; i < 6; ++i) sys.P[i].x = 300;
  Redraw();
  EXPECT_EQ(sys.ImageA, BaseDataStruct(0, 0));
  EXPECT_FALSE(sys.ImageOnPanel().shown);
}

TEST_F(Imaging, PartsMoveOnlyAlongTheirPaths) {
  // The lens, dragged by the mouse, moves sideways only.
  Drag({400, 300}, {430, 340});
  EXPECT_EQ(sys.SelectedPart, 2);
  EXPECT_EQ(sys.P[6], BaseDataStruct(430, 50));
  EXPECT_EQ(sys.P[7], BaseDataStruct(430, 390));
  // Not to within 10 px of the object.
  Drag({430, 300}, {155, 300});
  EXPECT_EQ(sys.P[6].x, 430);
  // The screen sideways, not past the lens + 10 nor the frame's right edge - 10.
  Drag({600, 300}, {650, 250});
  EXPECT_EQ(sys.SelectedPart, 3);
  EXPECT_EQ(sys.P[8], BaseDataStruct(650, 50));
  Drag({650, 375}, {695, 375});  // below the image panel, which a press would grab first
  EXPECT_EQ(sys.P[8].x, 650);
  // The object in both directions, while it stays left of the lens by 10,
  // inside the frame by 2 and within the lens's height.
  Drag({150, 200}, {180, 210});
  EXPECT_EQ(sys.SelectedPart, 1);
  EXPECT_EQ(sys.P[4], BaseDataStruct(180, 160));
  EXPECT_EQ(sys.P[5], BaseDataStruct(180, 300));
  Drag({180, 200}, {425, 200});  // to within 5 px of the lens: refused
  EXPECT_EQ(sys.P[4].x, 180);
  Drag({180, 200}, {180, 320});  // B would leave the lens's height
  EXPECT_EQ(sys.P[5].y, 300);
  // The panels move freely; the image panel follows the image.
  Drag({660, 30}, {640, 60});
  EXPECT_EQ(sys.SelectedPart, 5);
  EXPECT_EQ(sys.ImagePanelOrigin, BaseDataStruct(600, 50));
  // The frame body moves the whole system but not the panels.
  Drag({250, 400}, {260, 410});
  EXPECT_EQ(sys.SelectedPart, 0);
  EXPECT_EQ(sys.P[0], BaseDataStruct(110, 30));
  EXPECT_EQ(sys.P[6].x, 440);
  EXPECT_EQ(sys.ImagePanelOrigin, BaseDataStruct(600, 50));
}

TEST_F(Imaging, FrameCornersKeepAnUprightRectangleOfAtLeast600By400) {
  sys.GrabbedHandle = 2;
  sys.MoveBy(1, 699, 420);  // 599 wide: refused
  EXPECT_EQ(sys.P[2], BaseDataStruct(700, 420));
  EXPECT_EQ(sys.P[1], BaseDataStruct(700, 20));
  sys.MoveBy(1, 700, 419);
  EXPECT_EQ(sys.P[2].y, 420);
  sys.MoveBy(1, 760, 480);  // larger: neighbours follow, lens and screen keep to the middle line
  EXPECT_EQ(sys.P[1], BaseDataStruct(760, 20));
  EXPECT_EQ(sys.P[3], BaseDataStruct(100, 480));
  EXPECT_EQ(Midpoint(sys.P[6], sys.P[7]).y, 250);
  EXPECT_EQ(sys.P[8].y, 80);
  EXPECT_EQ(sys.P[4], BaseDataStruct(150, 150));  // the object stays
  sys.GrabbedHandle = 0;
  sys.MoveBy(1, 160, 80);  // exactly 600 x 400: accepted
  EXPECT_EQ(sys.P[0], BaseDataStruct(160, 80));
  EXPECT_EQ(sys.P[3].x, 160);
  EXPECT_EQ(sys.P[1].y, 80);
}

TEST_F(Imaging, HitTestsInTheirOrderAndThePanelsOnlyWhenLinked) {
  struct Case {
    int x, y, result;
    float part;
    int handle;
  } cases[] = {
      {300, 100, kHitBody, 0, -1},     // inside the frame
      {150, 200, kHitBody, 1, -1},     // the object line
      {160, 230, kHitBody, 1, -1},     // its picture, 10 px off the line
      {400, 300, kHitBody, 2, -1},     // the lens
      {600, 100, kHitBody, 3, -1},     // the screen
      {30, 300, kHitBody, 4, -1},      // object panel
      {710, 300, kHitBody, 5, -1},     // image panel, outside the frame
      {650, 30, kHitBody, 5, -1},      // image panel over the frame: the later test wins
      {103, 417, kHitHandle, 0, 3},    // corner P3
      {697, 23, kHitHandle, 5, 1},     // corner P1 inside the image panel
      {780, 450, kHitNone, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys.HitTest(c.x, c.y), c.result) << c.x << "," << c.y;
    EXPECT_EQ(sys.SelectedPart, c.part) << c.x << "," << c.y;
    EXPECT_EQ(sys.GrabbedHandle, c.handle) << c.x << "," << c.y;
  }
  sys.Linked = 0;
  EXPECT_EQ(sys.HitTest(710, 300), kHitNone);
  EXPECT_EQ(sys.HitTest(30, 300), kHitNone);
  Redraw();
  EXPECT_EQ(scene.drawing.Pixel(720, 300), scene.drawing.Pixel(790, 300));  // no panel drawn
  EXPECT_TRUE(sys.IntersectsRect(390, 380, 410, 400));  // P7 inside
  EXPECT_TRUE(sys.IntersectsRect(380, 100, 420, 120));  // crosses P8P9... the lens P6P7
  EXPECT_FALSE(sys.IntersectsRect(740, 440, 790, 470));
}

TEST_F(Imaging, RubberDrawingOfTheWholeSystemOnlyWithoutTheFrame) {
  Redraw();
  const gfx::Bitmap before = scene.drawing;
  auto same = [&] {
    for (int y = 0; y < 480; y += 2) {
      for (int x = 0; x < 800; x += 2) {
        if (scene.drawing.Pixel(x, y) != before.Pixel(x, y)) return false;
      }
    }
    return true;
  };
  sys.SelectedPart = 0;
  sys.Draw(1);
  EXPECT_TRUE(same());
  sys.ShowFrame = false;
  sys.Draw(1);
  EXPECT_FALSE(same());
  sys.Draw(1);
  EXPECT_TRUE(same());
  for (float part : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
    sys.SelectedPart = part;
    sys.Draw(1);
    EXPECT_FALSE(same()) << part;
    sys.Draw(1);
    EXPECT_TRUE(same()) << part;
  }
}

// The image panel at four object distances u (f = 100, the screen put where
// it catches the image sharpest or a little off), against golden pictures.
TEST_F(Imaging, ImagePanelMatchesItsGoldenPictures) {
  struct Case {
    float object_x;  // u = 400 - object_x
    float screen_x;
    const char* name;
  } cases[] = {{150, 600, "imaging_panel_u250.png"},
               {200, 600, "imaging_panel_u200.png"},
               {100 + 5, 560, "imaging_panel_u295.png"},
               {220, 640, "imaging_panel_u180.png"}};
  const char* source = std::getenv("TORVANE_SOURCE");
  const std::string folder = std::string(source ? source : "../../..") + "/optics/edit/tests/golden/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sys.P[4].x = sys.P[5].x = c.object_x;
    sys.P[8].x = sys.P[9].x = c.screen_x;
    Redraw();
    ASSERT_TRUE(sys.ImageOnPanel().shown);
    const gfx::Bitmap panel = ImagePanel();
    if (std::getenv("TORVANE_WRITE_GOLDEN")) {
      ASSERT_TRUE(gfx::SavePngFile(panel, folder + c.name));
    }
    const std::optional<gfx::Bitmap> golden = gfx::LoadPngFile(folder + c.name);
    ASSERT_TRUE(golden.has_value());
    ASSERT_EQ(golden->Width(), panel.Width());
    ASSERT_EQ(golden->Height(), panel.Height());
    int differing = 0;
    for (int y = 0; y < panel.Height(); ++y) {
      for (int x = 0; x < panel.Width(); ++x) differing += golden->Pixel(x, y) != panel.Pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(ImagingRecord, StoredAsLaidOutAndReadBackThroughADocument) {
  OpticsScene scene(800, 480);
  auto& sys = static_cast<ImagingSystem&>(scene.Append(CreateObjectByClassName(scene, "ImagingSystem")));
  io::Writer w;
  sys.Save(w);
  const size_t base = 4 + sys.ClassName.size() + 3 * (4 + 14) + kBaseRecordFixedSize;
  EXPECT_EQ(w.Size() - base, 80u + 5 * 8 + 1 + 1 + 4 + 4 + 1 + 16 + 1 + 40);
  sys.P[6] = {420, 50};
  sys.P[7] = {420, 390};
  sys.FocalLength = 80;
  sys.SelectedPart = 3;
  sys.Linked = 2;  // a byte, kept as stored
  sys.ObjectPanelWidth = 60;
  sys.ShowFrame = false;  // not stored
  sys.ReservedBlock[0] = 0x11;
  FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 14:00:00");
  const std::vector<uint8_t> doc = WriteDocument(scene);
  OpticsScene back(800, 480);
  ASSERT_TRUE(OpenDocumentFile(back, doc).opened);
  auto& sys2 = dynamic_cast<ImagingSystem&>(*back.Objects.at(0));
  EXPECT_EQ(sys2.P[6], BaseDataStruct(420, 50));
  EXPECT_EQ(sys2.FocalLength, 80);
  EXPECT_EQ(sys2.SelectedPart, 3);
  EXPECT_EQ(sys2.ObjectPanelWidth, 60);
  EXPECT_TRUE(sys2.ShowFrame);
  EXPECT_FALSE(sys2.ObjectPicture.Empty());  // the reader hands it its picture
  EXPECT_EQ(WriteDocument(back), doc);
  io::Writer a, b;
  sys2.Save(a);
  sys2.Clone()->Save(b);
  EXPECT_EQ(a.Bytes(), b.Bytes());
}

TEST(ImagingRecord, HostilePanelSizesAndPointsDrawSafely) {
  OpticsScene scene(800, 480);
  auto& sys = static_cast<ImagingSystem&>(scene.Append(CreateObjectByClassName(scene, "ImagingSystem")));
  for (int32_t size : {-5, 0, 1 << 30}) {
    sys.ObjectPanelWidth = sys.ObjectPanelHeight = size;
    sys.ImagePanelWidth = sys.ImagePanelHeight = size;
    scene.RedrawScene();
    sys.HitTest(10, 10);
  }
  sys.P[4] = sys.P[5] = {150, 200};  // no object height: no magnification
  scene.RedrawScene();
  sys.P[4] = {NAN, NAN};
  scene.RedrawScene();
  EXPECT_FALSE(sys.IntersectsRect(0, 0, 5, 5));
}

// A document of many imaging systems costs about what its records do: each
// system's candles are handles on pictures made once, which drawing the
// panels (at their largest here, as many as a document's repaint allows)
// does not copy.
TEST(ImagingRecord, SystemsOfADocumentShareTheirCandles) {
  OpticsScene scene(800, 480);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 14:00:00");
  for (int i = 0; i < 20; ++i) {
    auto& sys = static_cast<ImagingSystem&>(scene.Append(CreateObjectByClassName(scene, "ImagingSystem")));
    sys.ObjectPanelWidth = sys.ObjectPanelHeight = sys.ImagePanelWidth = sys.ImagePanelHeight = 4096;
  }
  OpticsScene back(800, 480);
  ASSERT_TRUE(OpenDocumentFile(back, WriteDocument(scene)).messages.empty());
  back.RedrawScene();
  back.RedrawScene();
  const gfx::Bitmap candle = CandleFrame(7);
  for (const ObjectPtr& o : back.Objects) {
    const auto& sys = dynamic_cast<const ImagingSystem&>(*o);
    EXPECT_EQ(sys.PanelPicture.ScanLine(0), candle.ScanLine(0));
    EXPECT_EQ(sys.ObjectPicture.ScanLine(0),
              dynamic_cast<const ImagingSystem&>(*back.Objects[0]).ObjectPicture.ScanLine(0));
  }
}

// A frame edge or the lens centre far away: infinite ones mark a damaged
// record and are refused; finite ones (3e38 is a float) open, and drawing
// makes a bounded number of focal marks instead of one per focal length up
// to the largest int.
TEST(ImagingRecord, FarAwayFrameEdgesAndLensCentres) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<int> points;  // whose x is set
  } cases[] = {{"right edge", {1, 2}}, {"left edge", {0, 3}}, {"lens centre", {6, 7}}};
  for (const Case& c : cases) {
    for (float v : {inf, -inf, 3e38f, -3e38f}) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(v));
      OpticsScene scene(800, 480);
      auto& sys = static_cast<ImagingSystem&>(scene.Append(CreateObjectByClassName(scene, "ImagingSystem")));
      for (int i : c.points) sys.P[i].x = v;
      FillNewDocumentHeader(scene.DocumentHeader, "2026-12-13 14:00:00");
      const std::vector<uint8_t> doc = WriteDocument(scene);
      OpticsScene back(800, 480);
      const ReadResult read = OpenDocumentFile(back, doc);
      ASSERT_TRUE(read.opened);
      if (std::isinf(v)) {
        EXPECT_EQ(WithoutReasons(read.messages), std::vector<std::string>{kMsgDamaged});
        EXPECT_TRUE(back.Objects.empty());
        continue;
      }
      EXPECT_TRUE(read.messages.empty());
      ASSERT_EQ(back.Objects.size(), 1u);
      auto& far = dynamic_cast<ImagingSystem&>(*back.Objects[0]);
      EXPECT_LE(far.FocalMarks().size(), 2u * ImagingSystem::kMaxFocalMarks);
      back.RedrawScene();
    }
  }
}

}  // namespace
}  // namespace optics
