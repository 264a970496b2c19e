// Writes the seed files of the board pointer fuzzer's corpus when
// TORVANE_WRITE_CORPUS names a folder; otherwise skipped. Each example comes
// with a script that presses its pictures where they answer, drags them, and
// then zooms, turns, opens the properties of, double-clicks, nudges and
// undoes what it holds: the fuzzer starts from inputs that reach every
// kind's drag, drawing and dialog, not only clicks on the empty board. The
// far-values experiments come with presses where the test presses, so that
// it starts from places and values at the ends of an int too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "circuit/edit/tests/edit_fixture.h"
#include "circuit/edit/tests/far_cases.h"
#include "circuit/pictures/graphics_impl.h"
#include "platform/base/pointer_script.h"
#include "platform/io/files.h"

namespace circuit {
namespace {

// The fuzzer's command and key lists, by position.
constexpr int kZoomIn = 6, kRotate = 8, kProperties = 11, kUndo = 14, kRedo = 15;
constexpr int kRightKey = 3;

std::optional<gfx::Point> PressPlace(Graphics_Impl& picture) {
  for (int y = 0; y < 600; y += 2) {
    for (int x = 0; x < 800; x += 2) {
      if (picture.HitTest(x, y)) return gfx::Point{x, y};
    }
  }
  return std::nullopt;
}

std::vector<uint8_t> Script(const std::vector<base::PointerEvent>& events, const std::string& text) {
  return base::WritePointerScript(events,
                                  std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

class BoardPointerSeed : public testing::EditTest {};

TEST_F(BoardPointerSeed, WritesTheBoardPointerSeeds) {
  const char* folder = std::getenv("TORVANE_WRITE_CORPUS");
  if (folder == nullptr) GTEST_SKIP() << "set TORVANE_WRITE_CORPUS to write the corpus";
  for (const char* name : {"capacitor_charging", "cell_switch_bulb", "ohms_law", "relay_switch",
                           "rheostat_bulb", "wheatstone_bridge"}) {
    const std::string text = testing::ExampleBytes(name);
    ASSERT_FALSE(text.empty()) << name;
    // Each example joins the board of those before it: only its own
    // pictures are pressed.
    const size_t before = manager_->entities.size();
    LoadExample(name);
    std::vector<gfx::Point> places;
    for (size_t i = before; i < manager_->entities.size(); ++i) {
      if (std::optional<gfx::Point> at = PressPlace(*manager_->entities[i])) places.push_back(*at);
    }
    // Three pictures a seed, within the fuzzer's 31 events.
    for (size_t first = 0, seed = 0; first < places.size(); first += 3, ++seed) {
      // What the fuzzer makes of an event: 0 press (16 the right button),
      // 2 move, 5 release, 7 double click, 8 key, 9 command.
      std::vector<base::PointerEvent> events;
      for (size_t i = first; i < std::min(first + 3, places.size()); ++i) {
        const gfx::Point p = places[i];
        events.insert(events.end(), {{2, p.x, p.y},
                                     {0, p.x, p.y},
                                     {2, p.x + 10, p.y + 6},
                                     {2, p.x + 25, p.y + 15},
                                     {5, p.x + 25, p.y + 15},
                                     {9, kZoomIn, 0},
                                     {9, kRotate, 0},
                                     {8, kRightKey, 0}});
      }
      const gfx::Point last = places[std::min(first + 3, places.size()) - 1];
      events.insert(
          events.end(),
          {{16 + 6, last.x + 25, last.y + 15}, {9, kProperties, 0}, {7, 0, 0}, {9, kUndo, 0}, {9, kRedo, 0}});
      const std::string file = std::string(name) + "_" + std::to_string(seed) + ".bin";
      ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, file), Script(events, text)));
    }
  }
  int far = 0;
  for (const testing::FarCase& c : testing::FarCases()) {
    ExperimentText t;
    ASSERT_TRUE(ReadExperimentText(testing::ExampleBytes(c.example), t).ok) << c.example;
    c.change(t);
    std::vector<base::PointerEvent> events;
    for (gfx::Point p :
         {gfx::Point{60, 60}, gfx::Point{200, 150}, gfx::Point{400, 300}, gfx::Point{800, 478}})
      events.insert(events.end(), {{0, p.x, p.y}, {2, p.x + 7, p.y + 3}, {5, p.x + 7, p.y + 3}});
    events.insert(events.end(), {{9, kZoomIn, 0},
                                 {9, kRotate, 0},
                                 {16 + 5, 60, 60},
                                 {9, kProperties, 0},
                                 {7, 0, 0},
                                 {8, 0, 0},
                                 {9, kUndo, 0}});
    const std::string file = "far_" + std::to_string(far++) + ".bin";
    ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, file), Script(events, WriteExperimentText(t))));
  }
}

}  // namespace
}  // namespace circuit
