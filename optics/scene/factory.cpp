/*
 * Turns a class name read from a document into a new scene object. One table pairs names with
 * maker functions; creation searches it from the top, and the list of known names is drawn from
 * it, so the two cannot disagree. A new storable class needs an entry here.
 */
#include "optics/scene/factory.h"

#include <functional>
#include <utility>

#include "optics/scene/annotation.h"
#include "optics/scene/curved_mirror.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/ideal_lens.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/optics_scene.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/protractor.h"
#include "optics/scene/reference_frame.h"
#include "optics/scene/ruler.h"
#include "optics/scene/thick_lens.h"
#include "optics/scene/tool_images.h"

namespace optics {

namespace {

using Maker = std::function<ObjectPtr(gfx::Canvas*)>;

// T needs a constructor that takes just the canvas; the result is held as a base pointer.
template <class T>
Maker Make() {
  return [](gfx::Canvas* c) { return ObjectPtr(new T(c)); };
}

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid.
const std::vector<std::pair<std::string, Maker>>& Makers() {
  static const std::vector<std::pair<std::string, Maker>> makers = {
      {"FlatMirror", Make<FlatMirror>()},
      {"ComplexlH", Make<ComplexlH>()},
      {"Concave", Make<Concave>()},
      {"ConcaveMirror", Make<ConcaveMirror>()},
      {"ConvexityMirror", Make<ConvexityMirror>()},
      {"DrawImage", Make<DrawImage>()},
      {"DrawString", Make<DrawString>()},
      {"FitfulObject", Make<FitfulObject>()},
      {"FourPrism", Make<FourPrism>()},
      {"IdealConcave", Make<IdealConcave>()},
      {"IdealMagnifier", Make<IdealMagnifier>()},
      {"LampHouse", Make<LampHouse>()},
      {"Magnifier", Make<Magnifier>()},
      {"RayFibre", Make<RayFibre>()},
      {"ReferenceFrame", Make<ReferenceFrame>()},
      {"ThreePrism", Make<ThreePrism>()},
      {"PointLampHouse", Make<PointLampHouse>()},
      {"RealObject", Make<RealObject>()},
      {"Ruler", Make<Ruler>()},
      {"OPticsLine", Make<OPticsLine>()},
      {"Protractor", Make<Protractor>()},
      // The reader hands an imaging system its object picture: image 0 of
      // the tool images.
      {"ImagingSystem",
       [](gfx::Canvas* c) {
         auto o = std::make_unique<ImagingSystem>(c);
         // Set while the pointer still has the concrete type, since the base class has no
         // ObjectPicture.
         o->ObjectPicture = ToolImages().Image(0);
         return ObjectPtr(std::move(o));
       }},
  };
  return makers;
}

}  // namespace

ObjectPtr CreateObjectByClassName(OpticsScene& scene, const std::string& name) {
  for (const auto& [class_name, make] : Makers()) {
    if (class_name == name) {
      ObjectPtr o = make(&scene.DrawingCanvas());
      // Adopt gets a reference, so ownership stays with the returned pointer and passes to the
      // caller.
      scene.Adopt(*o);
      return o;
    }
  }
  // An unknown name is not an error here; the caller must check for null.
  return nullptr;
}

const std::vector<std::string>& KnownClassNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& m : Makers()) n.push_back(m.first);
    return n;
  }();
  return names;
}

}  // namespace optics
