// What repainting an object is weighed at before it is shown.
#include "optics/scene/repaint_work.h"

#include <gtest/gtest.h>

#include <vector>

#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/glass.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/optics_scene.h"
#include "platform/io/stream.h"

namespace optics {
namespace {

std::vector<uint8_t> Record(const DrawObjectUnit& o) {
  io::Writer w;
  o.Save(w);
  return w.Take();
}

// Weighing draws a copy: the object keeps what it holds (a first drawing
// still to skip, a blank text, an image not yet worked out), its canvas
// is left as it was, and so is the drawing switch, whichever way it stood.
TEST(RepaintWork, WeighingLeavesTheObjectAndTheSwitchAsTheyWere) {
  OpticsScene scene(300, 200);
  for (const std::string& name : KnownClassNames()) {
    SCOPED_TRACE(name);
    ObjectPtr o = CreateObjectByClassName(scene, name);
    if (auto* box = dynamic_cast<DrawString*>(o.get())) box->SetText("");
    const std::vector<uint8_t> before = Record(*o);
    const gfx::Bitmap drawing_before = scene.drawing;
    for (const bool smooth : {false, true}) {
      HighQualitySwitch = smooth;
      EXPECT_GE(RepaintWork(*o), kObjectRepaintWork);
      EXPECT_EQ(HighQualitySwitch, smooth);
    }
    HighQualitySwitch = false;
    EXPECT_EQ(Record(*o), before);
    EXPECT_EQ(o->Canvas, &scene.DrawingCanvas());
    for (int y = 0; y < 200; y += 7) {
      for (int x = 0; x < 300; x += 7) ASSERT_EQ(scene.drawing.Pixel(x, y), drawing_before.Pixel(x, y));
    }
  }
}

// An object weighs what it costs at every repaint: a first drawing that its
// record skips hides nothing, a fill weighs the pixels it covers, handles
// weigh their size. Where the object lies does not count: dragged anywhere, it costs what it
// was weighed at.
TEST(RepaintWork, FollowsWhatTheObjectDrawsNotWhereItLies) {
  OpticsScene scene(100, 100);
  auto prism = [&](uint8_t filled, uint8_t skip) {
    auto p = std::make_unique<ThreePrism>(&scene.DrawingCanvas());
    p->V = {BaseDataStruct{500, 100}, {100, 900}, {900, 900}};
    p->Filled = filled;
    p->SkipNextDraw = skip;
    return p;
  };
  const uint64_t outline = RepaintWork(*prism(0, 0));
  EXPECT_EQ(RepaintWork(*prism(0, 1)), outline);
  const auto filled = prism(1, 1);
  EXPECT_GE(RepaintWork(*filled), outline + 800u * 800u);
  const uint64_t here = RepaintWork(*filled);
  filled->MoveBy(3, 1500, -700);
  EXPECT_EQ(RepaintWork(*filled), here);
  filled->MoveBy(3, -3000000, 9000000);
  EXPECT_EQ(RepaintWork(*filled), here);
  const auto big_handles = prism(0, 0);
  big_handles->HandleSize = 1000;
  EXPECT_GE(RepaintWork(*big_handles), outline + 3u * 1000u * 1000u);
}

}  // namespace
}  // namespace optics
