#pragma once
// Documents whose stored places and sizes run to the edges of what a float
// or an int holds, each with what the pointer does over it: the far-values
// test reads and works each, and the pointer fuzzer starts from them.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/glass.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/ruler.h"

namespace optics::far {

inline constexpr float kFar = 3e9f;  // past the largest int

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

// A picture of a few pixels for the picture boxes.
inline std::shared_ptr<const BoxPicture> SmallPicture() {
  auto picture = std::make_shared<BoxPicture>();
  picture->bitmap = gfx::Bitmap(4, 3);
  return picture;
}

// Documents past the ends of an int.
inline const std::vector<FarCase>& FarCases() {
  static const std::vector<FarCase> cases = {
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
      {"a text box on the drawing whose default text is centred past the largest int",
       [](OpticsScene& s) {
         auto& box = Add<DrawString>(s, "DrawString");
         box.Corners = {BaseDataStruct{100, 100}, {300, 100}, {300, 4.5e9f}, {100, 4.5e9f}};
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
  return cases;
}

}  // namespace optics::far
