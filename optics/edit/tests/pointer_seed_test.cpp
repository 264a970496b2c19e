// Writes the seed files of the pointer fuzzer's corpus when
// TORVANE_WRITE_CORPUS names a folder; otherwise skipped. The far-values
// documents come too, with their drags, a run, and the sheets of what is
// pressed, so that the fuzzer starts from places and sizes at the ends of an
// int as well. Each example
// document comes with a pointer script that grabs its objects where they
// answer a press (a handle where one answers, else the body), drags each
// a little, runs the scene, drags again, confirms the last one's property
// sheet and stops: the fuzzer starts from
// inputs that reach every class's drag, not only presses on empty paper.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "optics/document/document.h"
#include "optics/edit/tests/far_cases.h"
#include "platform/base/pointer_script.h"
#include "platform/io/files.h"

namespace optics {
namespace {

// A place where the object answers a press, handles first.
std::optional<std::pair<int, int>> PressPlace(DrawObjectUnit& o, int width, int height) {
  std::optional<std::pair<int, int>> body;
  for (int y = 0; y < height; y += 3) {
    for (int x = 0; x < width; x += 3) {
      const int hit = o.HitTest(x, y);
      if (hit == kHitHandle) return std::pair{x, y};
      if (hit == kHitBody && !body) body = std::pair{x, y};
    }
  }
  return body;
}

TEST(PointerSeed, WritesThePointerSeeds) {
  const char* folder = std::getenv("TORVANE_WRITE_CORPUS");
  if (folder == nullptr) GTEST_SKIP() << "set TORVANE_WRITE_CORPUS to write the corpus";
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  const std::string examples = std::string(source) + "/examples/optics";
  for (const char* name : {"concave_mirror", "converging_lens", "fibre", "imaging_system", "measuring_tools",
                           "mirror_image", "periscope", "plane_mirror", "prism_dispersion"}) {
    const auto document = io::ReadFile(examples + "/" + name + ".exo");
    ASSERT_TRUE(document) << name;
    OpticsScene scene(1024, 735);
    ASSERT_TRUE(OpenDocumentFile(scene, *document).messages.empty()) << name;
    // What the fuzzer makes of an event: 0 press, 1 held move, 4 release,
    // 5 run, 6 stop, 7 the selection's sheet.
    std::vector<base::PointerEvent> drags;
    for (const ObjectPtr& o : scene.Objects) {
      const auto at = PressPlace(*o, 1024, 735);
      if (!at) continue;
      const auto [x, y] = *at;
      drags.insert(drags.end(), {{0, x, y}, {1, x + 12, y + 7}, {1, x + 31, y + 19}, {4, x + 31, y + 19}});
    }
    // Three objects a seed, each dragged again while the scene runs, within
    // the fuzzer's 31 events.
    constexpr size_t kPerSeed = 3 * 4;
    for (size_t first = 0, seed = 0; first < drags.size(); first += kPerSeed, ++seed) {
      const auto begin = drags.begin() + static_cast<std::ptrdiff_t>(first);
      const std::vector<base::PointerEvent> some(
          begin, begin + static_cast<std::ptrdiff_t>(std::min(kPerSeed, drags.size() - first)));
      std::vector<base::PointerEvent> events = some;
      events.push_back({5, 0, 0});
      for (const base::PointerEvent& e : some) events.push_back({e.what, e.x + 31, e.y + 19});
      events.push_back({7, 0, 0});
      events.push_back({6, 0, 0});
      const std::string file = std::string(name) + "_" + std::to_string(seed) + ".bin";
      ASSERT_TRUE(
          io::WriteFileAtomic(io::JoinPath(folder, file), base::WritePointerScript(events, *document)));
    }
  }
  // A band drawn over empty paper, and a press and release on the spot.
  const std::vector<base::PointerEvent> band{{0, 2, 2},     {1, 300, 200}, {1, 900, 700},
                                             {4, 900, 700}, {0, 5, 5},     {4, 5, 5}};
  const auto document = io::ReadFile(examples + "/periscope.exo");
  ASSERT_TRUE(document);
  ASSERT_TRUE(
      io::WriteFileAtomic(io::JoinPath(folder, "band.bin"), base::WritePointerScript(band, *document)));
  int far = 0;
  for (const far::FarCase& c : far::FarCases()) {
    OpticsScene scene(1024, 735);
    FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
    c.build(scene);
    scene.RedrawScene();
    std::vector<base::PointerEvent> events;
    for (size_t i = 0; i < c.drag.size(); ++i) {
      const auto [x, y] = c.drag[i];
      events.push_back({uint8_t(i == 0 ? 0 : 1), x, y});
    }
    if (!c.drag.empty()) events.push_back({4, c.drag.back().first, c.drag.back().second});
    events.insert(events.end(), {{5, 0, 0}, {0, 100, 20}, {7, 0, 0}, {4, 100, 20}, {6, 0, 0}});
    const std::string file = "far_" + std::to_string(far++) + ".bin";
    ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, file),
                                    base::WritePointerScript(events, WriteDocument(scene))));
  }
}

}  // namespace
}  // namespace optics
