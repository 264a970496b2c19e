// Documents whose stored places and sizes run to the edges of what a float
// or an int holds, read, drawn, traced, pressed and dragged as the window
// does, their property sheets shown and confirmed, and saved. Each case is
// one a hostile author or a fuzzing pass stored; in the sanitizer build each
// stopped the program on an int that overflowed or a float taken to an int
// it does not fit. What is read is kept as read: the scene saves the bytes
// it was given until it is edited.
#include <gtest/gtest.h>

#include <functional>

#include "optics/document/document.h"
#include "optics/edit/mouse_tools.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/glass.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/ruler.h"
#include "optics/tracer/tracer.h"
#include "platform/sys/interaction.h"

namespace optics {
namespace {

constexpr float kFar = 3e9f;  // past the largest int

template <class T>
T& Add(OpticsScene& scene, const char* class_name) {
  DrawObjectUnit& o = scene.Append(CreateObjectByClassName(scene, class_name));
  return dynamic_cast<T&>(o);
}

struct FarCase {
  const char* what;
  std::function<void(OpticsScene&)> build;
  // The pointer pressed at the first point, moved through the others with
  // the left button held and released at the last; none: no press.
  std::vector<std::pair<int, int>> drag;
};

void Exercise(const FarCase& c) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  OpticsScene built(800, 600);
  FillNewDocumentHeader(built.DocumentHeader, "2026-01-01 00:00:00");
  c.build(built);
  // Drawn once, so that no object skips its next drawing: what the scene
  // read then saves as it was.
  built.RedrawScene();
  const std::vector<uint8_t> bytes = WriteDocument(built);
  OpticsScene scene(800, 600);
  const ReadResult read = OpenDocumentFile(scene, bytes);
  ASSERT_TRUE(read.opened);
  ASSERT_TRUE(read.messages.empty()) << read.messages.front();
  scene.RedrawScene();
  EXPECT_EQ(WriteDocument(scene), bytes);
  {
    CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    TraceScene(scene, out);
    scene.Running = true;
  }
  EXPECT_EQ(WriteDocument(scene), bytes);
  if (!c.drag.empty()) {
    const auto [x, y] = c.drag.front();
    DefaultMouseDown(scene, MouseButton::Left, x, y);
    for (const auto& [mx, my] : c.drag) DefaultMouseMove(scene, true, mx, my);
    DefaultMouseUp(scene, MouseButton::Left, c.drag.back().first, c.drag.back().second);
  }
  // Every object's sheet, shown and confirmed as it stands.
  for (const ObjectPtr& o : scene.Objects) {
    PropertyList list;
    o->ShowProperties(list);
    list.picture_pixels_left = PicturePixelsLeft(scene.Objects, o.get());
    o->ApplyProperties(list);
    scene.RedrawScene();
  }
  (void)WriteDocument(scene);
}

class FarValues : public testing::TestWithParam<FarCase> {};

TEST_P(FarValues, AreReadDrawnTracedDraggedAndSavedAsStored) { Exercise(GetParam()); }

// A picture of a few pixels for the picture boxes.
std::shared_ptr<const BoxPicture> SmallPicture() {
  auto picture = std::make_shared<BoxPicture>();
  picture->bitmap = gfx::Bitmap(4, 3);
  return picture;
}

const FarCase kFarCases[] = {
    {"a text box at the largest int",
     [](OpticsScene& s) {
       auto& box = Add<DrawString>(s, "DrawString");
       box.Corners = {BaseDataStruct{kFar, kFar}, {kFar, kFar}, {kFar, kFar}, {kFar, kFar}};
     },
     {}},
    {"a filled text box reaching past both ends of an int",
     [](OpticsScene& s) {
       auto& box = Add<DrawString>(s, "DrawString");
       box.Corners = {BaseDataStruct{-kFar, -kFar}, {kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}};
       box.Filled = 1;
       box.Lines = {"甲", "乙"};
     },
     {}},
    {"a picture box spanning more than 2^31 pixels",
     [](OpticsScene& s) {
       auto& box = Add<DrawImage>(s, "DrawImage");
       box.Corners = {BaseDataStruct{-2e9f, 10}, {2e9f, 10}, {2e9f, 100}, {-2e9f, 100}};
       box.Picture = SmallPicture();
       box.HasPicture = 1;
     },
     {}},
    {"an imaging system's image panel past the largest int",
     [](OpticsScene& s) {
       auto& system = Add<ImagingSystem>(s, "ImagingSystem");
       system.ImagePanelOrigin = {kFar, kFar};
     },
     {}},
    {"an imaging system whose axis lies past the largest int",
     [](OpticsScene& s) {
       auto& system = Add<ImagingSystem>(s, "ImagingSystem");
       for (int i : {0, 1, 2, 3}) system.P[i].y = kFar;
     },
     {}},
    {"an imaging system's frame corner dragged while the opposite one is past the largest int",
     [](OpticsScene& s) {
       auto& system = Add<ImagingSystem>(s, "ImagingSystem");
       system.P[1].x = system.P[2].x = kFar;
       system.P[2].y = system.P[3].y = kFar;
     },
     {{100, 20}, {90, 10}, {-20, 5}}},
    {"a ruler whose ends lie at the largest float",
     [](OpticsScene& s) {
       auto& ruler = Add<Ruler>(s, "Ruler");
       ruler.Segment.start = {3e38f, 3e38f};
       ruler.Segment.end = {3.4e38f, 3.4e38f};
       ruler.SkipNextDraw = 0;
     },
     {}},
    {"a prism's sheet over corners wider apart than an int",
     [](OpticsScene& s) {
       auto& prism = Add<FourPrism>(s, "FourPrism");
       prism.P = {BaseDataStruct{2e9f, 2e9f}, {-2e9f, 2e9f}, {-2e9f, -2e9f}, {2e9f, -2e9f}};
     },
     {}},
    {"a mirror's sheet at the least int with the axes dragged right",
     [](OpticsScene& s) {
       auto& mirror = Add<FlatMirror>(s, "FlatMirror");
       mirror.Points[0] = {-kFar, -kFar};
       mirror.Points[1] = {kFar, kFar};
       mirror.SkipNextDraw = 0;
       auto& axes = Add<DrawObjectUnit>(s, "ReferenceFrame");
       axes.Visible = true;
     },
     {{20, 300}, {400, 500}}},
    {"beams of luminous rays with a stored pen as wide as an int",
     [](OpticsScene& s) {
       // Their rays join the image group of the object after them, whose
       // group number is the one after the number the beams store: the
       // group's first ray, a beam's, gives the image its pen.
       for (float y : {100.0f, 200.0f}) {
         auto& beam = Add<LampHouse>(s, "LampHouse");
         beam.RayTemplate.start = {100, y};
         beam.RayTemplate.direction = {150, y + (y < 150 ? 10 : -10)};
         beam.RayTemplate.source_kind = 2;
         beam.RayTemplate.source_group = SourceGroupCounter + 1;
         beam.RayTemplate.line_width = INT32_MAX;
         beam.RayCount = 1;
       }
       auto& object = Add<RealObject>(s, "RealObject");
       object.Points[0] = {100, 140};
       object.Points[1] = {100, 160};
       object.Points[2] = {160, 135};
       object.Points[3] = {160, 145};
       object.Points[4] = {160, 155};
       object.Points[5] = {160, 165};
       auto& mirror = Add<FlatMirror>(s, "FlatMirror");
       mirror.Points[0] = {400, 0};
       mirror.Points[1] = {400, 600};
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Documents, FarValues, testing::ValuesIn(kFarCases), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

}  // namespace
}  // namespace optics
