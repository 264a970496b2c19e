// Whole scenes drawn offscreen against images we made and checked.
#include "classic/circuit/draw/tests/rig.h"

namespace volt::testing {
namespace {

TEST(SceneImages, ClassroomCircuitInBothViews) {
  Rig rig;
  BuildClassroom(rig.S());
  rig.Start();
  ExpectGolden(rig.surface, "classroom_pictures");
  rig.P().N2Click();
  ExpectGolden(rig.surface, "classroom_symbols");
}

}  // namespace
}  // namespace volt::testing
