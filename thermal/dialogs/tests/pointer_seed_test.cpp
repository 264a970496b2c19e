// Writes the seed files of the gas-law pointer fuzzer's corpus when
// TORVANE_WRITE_CORPUS names a folder; otherwise skipped. Each example comes
// with a script that presses its vessels where a press selects them, drags
// them, grabs a piston, opens 属性 on what it selected, runs a few ticks and
// stops: the fuzzer starts from inputs that reach the drags, the dialog and
// the running scene, not only presses on the empty page.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/pointer_script.h"
#include "platform/io/files.h"
#include "thermal/document/reader.h"

namespace thermal {
namespace {

constexpr uint8_t kCtrl = 32, kRight = 16;

TEST(PointerSeed, WritesThePointerSeeds) {
  const char* folder = std::getenv("TORVANE_WRITE_CORPUS");
  if (folder == nullptr) GTEST_SKIP() << "set TORVANE_WRITE_CORPUS to write the corpus";
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  for (const char* name :
       {"adiabatic_compression", "boyle_piston", "coupled_cylinders", "gas_laws", "mercury_column"}) {
    const auto text = io::ReadFile(std::string(source) + "/examples/thermal/" + name + ".scp");
    ASSERT_TRUE(text) << name;
    TManager manager;
    VariableNames names;
    ASSERT_TRUE(LoadFromText(manager,
                             std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
                             PictureSource(""), names)
                    .Complete())
        << name;
    // A place that selects each vessel: the first found on a grid.
    std::vector<std::pair<int, int>> places;
    for (const auto& vessel : manager.vessels) {
      bool found = false;
      for (int y = 0; y < 700 && !found; y += 3) {
        for (int x = 0; x < 1000 && !found; x += 3) {
          if (manager.SelectAt(x, y) && manager.selected_vessel == vessel.get()) {
            places.push_back({x, y});
            found = true;
          }
        }
      }
    }
    // What the fuzzer makes of an event: 0 press (16 the right button, 32
    // with Ctrl), 2 move, 5 release, 6 run, 7 stop, 9 tick, 11 属性, 12 连接.
    std::vector<base::PointerEvent> events;
    for (size_t i = 0; i < places.size() && i < 3; ++i) {
      const auto [x, y] = places[i];
      events.insert(events.end(), {{0, x, y},
                                   {2, x + 8, y + 5},
                                   {2, x + 20, y + 12},
                                   {5, x + 20, y + 12},
                                   {kCtrl, x + 20, y + 12},
                                   {2, x + 25, y + 12},
                                   {5, 0, 0},
                                   {kRight, x + 20, y + 12},
                                   {11, 150, 120}});
    }
    events.insert(events.end(), {{12, 0, 0}, {6, 0, 0}, {9, 0, 0}, {9, 0, 0}, {7, 0, 0}});
    ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, std::string(name) + ".bin"),
                                    base::WritePointerScript(events, *text)));
  }
}

}  // namespace
}  // namespace thermal
