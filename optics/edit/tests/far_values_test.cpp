// Documents whose stored places and sizes run to the edges of what a float
// or an int holds, read, drawn, traced, pressed and dragged as the window
// does, their property sheets shown and confirmed, and saved. Each case is
// one a hostile author or a fuzzing pass stored; in the sanitizer build each
// stopped the program on an int that overflowed or a float taken to an int
// it does not fit. What is read is kept as read: the scene saves the bytes
// it was given until it is edited.
#include <gtest/gtest.h>

#include <functional>

#include "optics/document/document.h"
#include "optics/edit/mouse_tools.h"
#include "optics/edit/tests/far_cases.h"
#include "optics/tracer/tracer.h"
#include "platform/base/testing/case_name.h"
#include "platform/sys/interaction.h"

namespace optics {
namespace {

void Exercise(const far::FarCase& c) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  OpticsScene built(800, 600);
  FillNewDocumentHeader(built.DocumentHeader, "2026-01-01 00:00:00");
  c.build(built);
  // Drawn once, so that no object skips its next drawing: what the scene
  // read then saves as it was.
  built.RedrawScene();
  const std::vector<uint8_t> bytes = WriteDocument(built);
  OpticsScene scene(800, 600);
  const ReadResult read = OpenDocumentFile(scene, bytes);
  ASSERT_TRUE(read.opened);
  ASSERT_TRUE(read.messages.empty()) << read.messages.front();
  scene.RedrawScene();
  EXPECT_EQ(WriteDocument(scene), bytes);
  {
    CanvasTraceOutput out(scene.DrawingCanvas(), *scene.Page);
    TraceScene(scene, out);
    scene.Running = true;
  }
  EXPECT_EQ(WriteDocument(scene), bytes);
  if (!c.drag.empty()) {
    const auto [x, y] = c.drag.front();
    DefaultMouseDown(scene, MouseButton::Left, x, y);
    for (const auto& [mx, my] : c.drag) DefaultMouseMove(scene, true, mx, my);
    DefaultMouseUp(scene, MouseButton::Left, c.drag.back().first, c.drag.back().second);
  }
  // Every object's sheet, shown and confirmed as it stands.
  for (const ObjectPtr& o : scene.Objects) {
    PropertyList list;
    o->ShowProperties(list);
    list.picture_pixels_left = PicturePixelsLeft(scene.Objects, o.get());
    o->ApplyProperties(list);
    scene.RedrawScene();
  }
  (void)WriteDocument(scene);
}

class FarValues : public ::testing::TestWithParam<far::FarCase> {};

TEST_P(FarValues, AreReadDrawnTracedDraggedAndSavedAsStored) { Exercise(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Documents, FarValues, ::testing::ValuesIn(far::FarCases()),
                         [](const auto& info) { return ::base::testing::CaseName(info.param.what); });

}  // namespace
}  // namespace optics
