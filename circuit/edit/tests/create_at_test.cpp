/*
 * Checks that creating a component by its type code puts a picture on the board, names it from the
 * running counter, records it for undo and recomputes the circuit. The first test runs through the
 * whole catalogue, the second looks at the default models alone, without a board, and the last
 * goes through the hooks that supply texts and curves. The hooks decide whether anything is made,
 * and for a curve also whether it can be undone.
 */
#include "circuit/edit/create_at.h"

#include <gtest/gtest.h>

#include <cmath>

#include "circuit/catalogue/catalogue.h"
#include "circuit/edit/commands.h"
#include "circuit/engine/models.h"
#include "circuit/engine/twain_joint.h"
#include "edit_fixture.h"

namespace circuit {
namespace {

using testing::EditTest;

TEST_F(EditTest, EveryCatalogueTypeIsCreatedAtItsOffsetNamedRecordedAndComputed) {
  // The counter is raised before it is used and is shared by all types, so the first name ends in
  // 5, the second in 6, whatever their kinds.
  SetPasteCounterForTests(4);
  int made = 0;
  for (const CatalogueEntry& entry : Catalogue()) {
    const int computed = manager_->ComputationCount();
    CreateComponentAt(*manager_, entry.code, 600, 400, &ids_, &columns_);
    ASSERT_EQ(manager_->entities.size(), static_cast<size_t>(made + 1)) << int{entry.code};
    const auto* picture = dynamic_cast<const Graphics_Entity*>(manager_->entities.back());
    ASSERT_NE(picture, nullptr);
    const auto [dx, dy] = CreationOffset(entry.code);
    EXPECT_EQ(picture->GetPosition(), (gfx::Point{600 + dx, 400 + dy})) << int{entry.code};
    EXPECT_EQ(picture->GetModel()->GetName(), entry.display_name + std::to_string(5 + made));
    EXPECT_EQ(picture->GetModel()->TypeCode(), entry.code);
    EXPECT_EQ(manager_->ComputationCount(), computed + 1);
    ++made;
  }
  // The history keeps the newest 25 of them.
  EXPECT_EQ(history_.undoList.size(), 25u);
  manager_->Undo();
  EXPECT_EQ(manager_->entities.size(), static_cast<size_t>(made - 1));
}

TEST_F(EditTest, DefaultsFollowTheType) {
  struct Case {
    ComponentType type;
    double resistance;
  };
  for (const Case& c : {Case{1, 0.1}, Case{4, 2}, Case{8, 100}, Case{10, 9999.99}, Case{15, OpenResistance},
                        Case{19, 0.95}, Case{26, 100}, Case{30, 1}}) {
    // Fresh counters for each case, so no model depends on those made before it.
    int ids = 1, columns = 1;
    std::unique_ptr<Circuit_Impl> model(NewDefaultModel(c.type, "x", &ids, &columns));
    const auto* element = dynamic_cast<const Twain_Joint*>(model.get());
    ASSERT_NE(element, nullptr) << int{c.type};
    EXPECT_EQ(element->GetResistance(), c.resistance) << int{c.type};
  }
  int ids = 1, columns = 1;
  std::unique_ptr<Circuit_Impl> cell(NewDefaultModel(2, "x", &ids, &columns));
  EXPECT_EQ(static_cast<Twain_Joint*>(cell.get())->GetEmf(), -6);  // terminal 1 its + pole
  EXPECT_EQ(static_cast<Twain_Joint*>(cell.get())->GetMaxCurrent(), 12);
  std::unique_ptr<Circuit_Impl> fuse(NewDefaultModel(30, "x", &ids, &columns));
  EXPECT_EQ(static_cast<Twain_Joint*>(fuse.get())->GetMaxCurrent(), 0.1);
  // A code without a default model gives null, which a caller has to expect.
  EXPECT_EQ(NewDefaultModel(37, "x", &ids, &columns), nullptr);
}

TEST_F(EditTest, ATextIsPlacedAtTheClickAndACurveWithoutPairsIsNotRecorded) {
  CreateAtHooks hooks;
  hooks.new_text = [] { return new BText(); };
  // Captured by reference, so that setting it later changes what the same hook reports.
  bool pairs = false;
  hooks.new_curve = [&pairs](bool& has_pairs) {
    has_pairs = pairs;
    return new Curve();
  };
  CreateComponentAt(*manager_, kTextAnnotationType, 300, 200, &ids_, &columns_, hooks);
  ASSERT_EQ(manager_->texts.size(), 1u);
  EXPECT_EQ(manager_->texts[0]->x, 300);
  EXPECT_EQ(history_.undoList.back()->name, "创建文本");
  CreateComponentAt(*manager_, kCurveType, 300, 200, &ids_, &columns_, hooks);
  ASSERT_EQ(manager_->curves.size(), 1u);
  // The curve's offset from the click is -175: 300 becomes 125.
  EXPECT_EQ(manager_->curves[0]->x, 125);
  // The curve is on the board, but the only command is still the text's.
  EXPECT_EQ(history_.undoList.size(), 1u);
  pairs = true;
  CreateComponentAt(*manager_, kCurveType, 300, 200, &ids_, &columns_, hooks);
  EXPECT_EQ(history_.undoList.back()->name, "创建曲线");
  // Cancelled dialogs and code 0 make nothing.
  CreateComponentAt(*manager_, 0, 300, 200, &ids_, &columns_, hooks);
  // With empty hooks there is no one to supply a text, so the count stays at one.
  CreateComponentAt(*manager_, kTextAnnotationType, 300, 200, &ids_, &columns_, {});
  EXPECT_EQ(manager_->texts.size(), 1u);
  EXPECT_EQ(manager_->entities.size(), 0u);
}

}  // namespace
}  // namespace circuit
