// Writes the seed files of the classic circuit pointer fuzzer's corpus when
// TORVANE_WRITE_CORPUS names a folder; otherwise skipped. Each example comes
// with a script that presses its objects where a press picks them, drags
// them, double-clicks, turns and repairs what it picked and switches the
// views: the fuzzer starts from inputs that reach every kind's drag and
// drawing, not only presses on the empty scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "classic/circuit/draw/scene_mouse.h"
#include "classic/circuit/draw/tests/rig.h"
#include "platform/base/pointer_script.h"
#include "platform/io/files.h"

namespace volt::testing {
namespace {

TEST(VoltPointerSeed, WritesThePointerSeeds) {
  const char* folder = std::getenv("TORVANE_WRITE_CORPUS");
  if (folder == nullptr) GTEST_SKIP() << "set TORVANE_WRITE_CORPUS to write the corpus";
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  for (const char* name : {"relay", "rheostat", "rod_in_field", "series_meters"}) {
    const auto text = io::ReadFile(std::string(source) + "/examples/classic_circuit/" + name + ".txt");
    ASSERT_TRUE(text) << name;
    Rig rig;
    ASSERT_EQ(rig.player.StartFromText(*text, name), VoltPlayer::Start::kStarted) << name;
    MouseHost host;
    SceneMouse mouse(rig.player, rig.P(), host);
    // A press place for each object a press picks, the first found.
    std::vector<WirePoint> places;
    std::set<int> picked;
    for (int y = 0; y < 700; y += 3) {
      for (int x = 0; x < 1100; x += 3) {
        const int code = mouse.find_obj_to_move(x, y);
        if (code > 0 && picked.insert(code * 1000 + rig.S().mouse.picked_index).second)
          places.push_back({x, y});
      }
    }
    for (size_t first = 0, seed = 0; first < places.size(); first += 3, ++seed) {
      // What the fuzzer makes of an event: 0 press (16 the right button),
      // 2 held move, 5 release, 7 double click, 8 turn, 9 repair, 12-14 views.
      std::vector<base::PointerEvent> events;
      for (size_t i = first; i < std::min(first + 3, places.size()); ++i) {
        const WirePoint p = places[i];
        events.insert(events.end(), {{0, p.x, p.y},
                                     {2, p.x + 9, p.y + 5},
                                     {2, p.x + 24, p.y + 14},
                                     {5, p.x + 24, p.y + 14},
                                     {7, 0, 0},
                                     {8, 0, 0},
                                     {9, 0, 0}});
      }
      events.insert(events.end(), {{12, 0, 0}, {13, 0, 0}, {14, 0, 0}, {16 + 5, 10, 10}});
      const std::string file = std::string(name) + "_" + std::to_string(seed) + ".bin";
      ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, file), base::WritePointerScript(events, *text)));
    }
  }
}

}  // namespace
}  // namespace volt::testing
