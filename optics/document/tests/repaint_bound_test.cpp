// What one document may ask of every repaint, weighed as it is read: its
// objects, and what drawing them costs together.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "optics/document/document.h"
#include "optics/document/tests/reader_messages.h"
#include "optics/scene/annotation.h"
#include "optics/scene/curved_mirror.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/point_lamp_house.h"

namespace optics {
namespace {

template <class T>
T& Add(OpticsScene& scene, const char* class_name) {
  T& o = static_cast<T&>(scene.Append(CreateObjectByClassName(scene, class_name)));
  o.SkipNextDraw = 0;
  return o;
}

// A document of `n` objects, object i made by `make`.
std::vector<uint8_t> Document(int n, const std::function<void(OpticsScene&, int)>& make) {
  OpticsScene scene(100, 100);
  FillNewDocumentHeader(scene.DocumentHeader, "2026-12-14 09:00:00");
  for (int i = 0; i < n; ++i) make(scene, i);
  return WriteDocument(scene);
}

void SmallMirror(OpticsScene& scene, int i) {
  auto& m = Add<FlatMirror>(scene, "FlatMirror");
  const float x = static_cast<float>(20 + i % 1000), y = static_cast<float>(20 + i / 1000 * 10);
  m.Points[0] = {x, y};
  m.Points[1] = {x + 20, y};
}

// Every repaint visits each object, every press hit tests each and every
// drag's undo snapshot copies each: 40,000 objects at most, and the record
// past them stops the reading with the objects before it.
TEST(DocumentObjects, AreFortyThousandAtMost) {
  OpticsScene scene(100, 100);
  EXPECT_TRUE(OpenDocumentFile(scene, Document(40000, SmallMirror)).messages.empty());
  EXPECT_EQ(scene.CountObjects(), 40000);
  EXPECT_EQ(WithoutReasons(OpenDocumentFile(scene, Document(40001, SmallMirror)).messages),
            std::vector<std::string>{kMsgTooManyObjects});
  EXPECT_EQ(scene.CountObjects(), 40000);
}

// Thirty thousand point sources in rows above a plane mirror, as the
// tracer's benchmark has them.
void PointSourcesBeforeAMirror(OpticsScene& scene, int i) {
  if (i == 30000) {
    auto& m = Add<FlatMirror>(scene, "FlatMirror");
    m.Points[0] = {1500, 400};
    m.Points[1] = {-500, 400};
    return;
  }
  auto& s = Add<PointLampHouse>(scene, "PointLampHouse");
  const float x = 100.0f + 4 * static_cast<float>(i % 200), y = 50.0f + 2 * static_cast<float>(i / 200 % 150);
  s.Points[0] = {x, y};
  s.Points[1] = {x - 40, y + 50};
  s.Points[2] = {x, y + 50};
  s.Points[3] = {x + 50, i % 2 ? y - 50 : y + 50};
}

void FilledPrismOverTheDrawing(OpticsScene& scene, int) {
  auto& p = Add<ThreePrism>(scene, "ThreePrism");
  p.V = {BaseDataStruct{1000, -3000}, {-3000, 3000}, {5000, 3000}};
  p.Filled = 1;
}

void SmallFilledPrism(OpticsScene& scene, int i) {
  auto& p = Add<ThreePrism>(scene, "ThreePrism");
  const float x = static_cast<float>(100 + 150 * (i % 10)), y = static_cast<float>(100 + 150 * (i / 10));
  p.V = {BaseDataStruct{x, y}, {x - 60, y + 100}, {x + 60, y + 100}};
  p.Filled = 1;
}

void TextBoxWithABackgroundOverTheDrawing(OpticsScene& scene, int i) {
  auto& b = Add<DrawString>(scene, "DrawString");
  b.Corners = {BaseDataStruct{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}};
  b.SetText("第" + std::to_string(i) + "行");
  b.Filled = 1;
}

void SmallTextBox(OpticsScene& scene, int i) {
  auto& b = Add<DrawString>(scene, "DrawString");
  const float x = static_cast<float>(20 + i * 37 % 1800), y = static_cast<float>(20 + i * 53 / 7 % 1000);
  b.Corners = {BaseDataStruct{x, y}, {x + 60, y}, {x + 60, y + 20}, {x, y + 20}};
  b.SetText("");  // shows the default text
}

void ImagingSystemWithTheLargestPanels(OpticsScene& scene, int) {
  auto& s = Add<ImagingSystem>(scene, "ImagingSystem");
  s.ObjectPanelOrigin = s.ImagePanelOrigin = {0, 0};
  s.ObjectPanelWidth = s.ObjectPanelHeight = s.ImagePanelWidth = s.ImagePanelHeight = 4096;
}

void WidestMirrorAcrossTheDrawing(OpticsScene& scene, int) {
  auto& m = Add<FlatMirror>(scene, "FlatMirror");
  m.Points[0] = {0, 0};
  m.Points[1] = {1900, 1000};
  m.LineWidth = kMaxPenWidth;
}

void ZigzagBody(OpticsScene& scene, int) {
  auto& b = Add<FitfulObject>(scene, "FitfulObject");
  for (int k = 0; k < kMaxFreehandPoints; ++k) {
    b.Vertices[static_cast<size_t>(k)] = {k % 2 ? 1900.0f : 10.0f, static_cast<float>(k * 2)};
  }
  b.PointCount = kMaxFreehandPoints;
  b.DrawnPoints = kMaxFreehandPoints;
  b.Closed = 1;
  b.LineWidth = 8;
}

void WideArcMirror(OpticsScene& scene, int) {
  auto& m = Add<ConcaveMirror>(scene, "ConcaveMirror");
  m.Centre = {900, 500};
  m.Radius = 400;
  m.LineWidth = kMaxPenWidth;
}

void HandlesAsLargeAsTheDrawing(OpticsScene& scene, int i) {
  SmallMirror(scene, i);
  scene.Objects.back()->HandleSize = 1 << 20;
}

// Each object is weighed by what drawing it costs (its fills, lines, arcs,
// texts and pictures, and its handles when selected), and the objects
// together may cost what thirty thousand labelled point sources do, with
// room to spare: a document of objects that each paint the whole drawing,
// or draw a wide pen across it, stops where its repaint would pass a
// moment, with the objects before.
TEST(DocumentRepaint, CostsAMomentAtMost) {
  const struct {
    const char* what;
    int objects;
    std::function<void(OpticsScene&, int)> make;
    bool refused;
  } cases[] = {
      {"thirty thousand point sources before a mirror", 30001, PointSourcesBeforeAMirror, false},
      {"a hundred small filled prisms", 100, SmallFilledPrism, false},
      {"twenty imaging systems with the largest panels", 20, ImagingSystemWithTheLargestPanels, false},
      {"twenty-five thousand filled prisms over the drawing", 25000, FilledPrismOverTheDrawing, true},
      {"a thousand text boxes with a background over the drawing", 1000, TextBoxWithABackgroundOverTheDrawing,
       true},
      {"forty thousand small text boxes showing the default text", 40000, SmallTextBox, true},
      {"fifty imaging systems with the largest panels", 50, ImagingSystemWithTheLargestPanels, true},
      {"ten thousand mirrors in the widest pen across the drawing", 10000, WidestMirrorAcrossTheDrawing,
       true},
      {"two hundred bodies zigzagging across the drawing", 200, ZigzagBody, true},
      {"ten thousand mirrors with wide arcs", 10000, WideArcMirror, true},
      {"thirty thousand mirrors with handles the size of the drawing", 30000, HandlesAsLargeAsTheDrawing,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpticsScene scene(100, 100);
    const ReadResult read = OpenDocumentFile(scene, Document(c.objects, c.make));
    if (!c.refused) {
      EXPECT_TRUE(read.messages.empty());
      EXPECT_EQ(scene.CountObjects(), c.objects);
      continue;
    }
    EXPECT_EQ(WithoutReasons(read.messages), std::vector<std::string>{kMsgTooMuchDrawing});
    EXPECT_GT(scene.CountObjects(), 0);
    EXPECT_LT(scene.CountObjects(), c.objects);
  }
}

}  // namespace
}  // namespace optics
