// Experiment texts whose stored values put a part of the scene past the
// ends of an int, read, drawn in both views and worked with the mouse as
// the player's window works them. Each stopped the sanitizer build on an int
// that overflowed.
#include <gtest/gtest.h>

#include <functional>

#include "classic/circuit/draw/scene_mouse.h"
#include "classic/circuit/draw/tests/rig.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "platform/base/testing/case_name.h"

namespace volt::testing {
namespace {

struct FarCase {
  const char* what;
  std::function<void(SceneBuilder&)> build;
};

class FarValues : public ::testing::TestWithParam<FarCase> {};

TEST_P(FarValues, AreReadDrawnAndWorked) {
  std::string text;
  {
    Rig built;
    SceneBuilder b = built.Builder();
    GetParam().build(b);
    ExperimentWriter w;
    w.Scene(built.S(), 6);
    text = w.Bytes();
  }
  Rig rig;
  ASSERT_EQ(rig.player.StartFromText(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                                     "far.txt"),
            VoltPlayer::Start::kStarted);
  MouseHost host;
  SceneMouse mouse(rig.player, rig.P(), host);
  // In both views, presses and drags over the scene's middle, where the
  // parts stand and a slider is looked for.
  for (int view = 0; view < 2; ++view) {
    rig.host.DrawScene();
    for (int y = 100; y < 400; y += 23) {
      for (int x = 100; x < 700; x += 29) {
        mouse.Image1MouseDown(SceneButton::kLeft, x, y);
        mouse.Image1MouseMove(true, x + 9, y + 4);
        mouse.Image1MouseUp(SceneButton::kLeft, x + 9, y + 4);
      }
    }
    rig.player.Timer1Timer();
    rig.P().N2Click();
  }
}

const FarCase kFarCases[] = {
    {"a rheostat whose slider is stored far past its coil's end",
     [](SceneBuilder& b) {
       RHEOSTAT_REC& r = b.Rheostat(20, 1e300);
       r.x = 400;
       r.y = 250;
     }},
};

INSTANTIATE_TEST_SUITE_P(Texts, FarValues, ::testing::ValuesIn(kFarCases),
                         [](const auto& info) { return ::base::testing::CaseName(info.param.what); });

}  // namespace
}  // namespace volt::testing
