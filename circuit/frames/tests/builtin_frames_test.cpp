#include "circuit/frames/builtin_frames.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "circuit/catalogue/catalogue.h"
#include "circuit/pictures/graphics_entity.h"
#include "platform/text/number.h"

namespace circuit {
namespace {

// Every frame the catalogue names is in the built-in set, and its picture
// reaches every lead start of its type's view: the leads grow out of it.
TEST(BuiltInFrames, CoverEveryFrameTheCatalogueNamesAndItsLeads) {
  const text::StringList bmp = BmpInfoLines();
  const text::StringList data = DataInfoLines();
  const std::vector<std::string> names = BuiltInFrameNames();
  for (const CatalogueEntry& e : Catalogue()) {
    std::string texts[2];
    ComponentBmpInfo(bmp, e.type_name, texts[0], texts[1]);
    size_t i = static_cast<size_t>(std::find(data.Lines().begin(), data.Lines().end(), e.type_name) -
                                   data.Lines().begin());
    for (int view = 0; view < 2; ++view) {
      const int count = text::StrToIntDef(data[++i], 0);
      for (int k = 0; k < count; ++k) {
        const std::string& name = data[++i];
        ASSERT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        // Sliders and knobs are drawn over their type's first frame; the
        // machines draw themselves into a larger picture with the magnets
        // as overlays.
        if ((k > 0 && (e.code == 14 || e.code == 23)) || (e.code >= 27 && e.code <= 29)) continue;
        const std::optional<gfx::Bitmap> frame = BuiltInFrame(name);
        ASSERT_TRUE(frame.has_value()) << name;
        Graphics_Entity p;
        p.ParseTerminals(texts[view]);
        for (const Graphics_Entity::Terminal& t : p.Terminals()) {
          EXPECT_TRUE(t.start.x >= 0 && t.start.x <= frame->Width() && t.start.y >= 0 &&
                      t.start.y <= frame->Height())
              << name << " lead start " << t.start.x << "," << t.start.y << " frame " << frame->Width() << "x"
              << frame->Height();
        }
      }
    }
  }
  EXPECT_FALSE(BuiltInFrame("no such frame").has_value());
}

}  // namespace
}  // namespace circuit
