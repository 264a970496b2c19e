// Drop-down lists, tabbed pages, text grids and typed edits, driven as a
// user would: a user's choice runs the handler, a change from code does not.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/page_control.h"
#include "platform/ui/string_grid.h"

namespace {

TEST(UiComboBox, ItemsChoicesAndTheUsersChange) {
  ui::Form form;
  ui::ComboBox box(form);
  int changes = 0;
  box.on_change = [&] { ++changes; };
  EXPECT_EQ(box.ItemIndex(), -1);
  box.SetItems({"无", "实线", "粗实线"});
  EXPECT_EQ(box.Count(), 3);
  EXPECT_EQ(box.Item(2), "粗实线");
  // A choice from code moves the index without running on_change, so the count is still 0 further
  // down.
  box.SetItemIndex(1);
  EXPECT_EQ(box.ItemIndex(), 1);
  box.SetItemIndex(7);
  EXPECT_EQ(box.ItemIndex(), -1) << "an index outside the list chooses nothing";
  EXPECT_EQ(changes, 0);
  // Select plays the user's part and does run the handler.
  box.Select(2);
  EXPECT_EQ(box.ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  box.SetEnabled(false);
  // A disabled box takes no choice from the user, so the count stays at 1.
  box.Select(0);
  EXPECT_EQ(changes, 1);
}

TEST(UiPageControl, PagesFromCodeAndFromTheUser) {
  ui::Form form;
  auto pages = std::make_unique<ui::PageControl>(form);
  int changes = 0;
  pages->on_change = [&] { ++changes; };
  {
    // The sheets live only to the end of this block and so go before the page control, while
    // on_change is still set. That lets the checks after it see the removal of the pages, the
    // active one included.
    ui::TabSheet a(*pages, "物理属性"), b(*pages, "外观属性"), c(*pages, "变量列表");
    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(c.Caption(), "变量列表");
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    // From code, so no change is counted; SelectPage below is the user's way.
    pages->SetActivePageIndex(2);
    EXPECT_EQ(changes, 0);
    pages->SelectPage(1);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(changes, 1);
    pages->SelectPage(1);
    EXPECT_EQ(changes, 1) << "the page in front again is no change";
  }
  EXPECT_EQ(pages->PageCount(), 0);
  EXPECT_EQ(changes, 1) << "pages going away are no user's choice";
}

TEST(UiStringGrid, CellsInsideAndOutside) {
  ui::Form form;
  ui::StringGrid grid(form);
  grid.SetColCount(2);
  grid.SetRowCount(3);
  grid.SetCell(1, 2, "电场1.top");
  EXPECT_EQ(grid.Cell(1, 2), "电场1.top");
  EXPECT_EQ(grid.Cell(0, 0), "");
  // Arguments are column, then row. With 2 columns and 3 rows the last valid ones are 1 and 2, so
  // both writes fall just outside and are ignored.
  grid.SetCell(2, 0, "x");
  grid.SetCell(0, 3, "x");
  EXPECT_EQ(grid.Cell(2, 0), "");
  grid.SetRowCount(1);
  EXPECT_EQ(grid.RowCount(), 1);
  // Row 2 went when the count shrank to 1, and reading outside the grid gives an empty text.
  EXPECT_EQ(grid.Cell(1, 2), "");
}

TEST(UiEdit, TypingRunsTheChangeHandlerSettingDoesNot) {
  ui::Form form;
  ui::Edit edit(form);
  int changes = 0;
  edit.on_change = [&] { ++changes; };
  edit.SetText("1");
  EXPECT_EQ(changes, 0);
  // The new text replaces the old one whole and counts as one change, not one for each character.
  edit.UserEdit("12");
  EXPECT_EQ(edit.Text(), "12");
  EXPECT_EQ(changes, 1);
}

}  // namespace
