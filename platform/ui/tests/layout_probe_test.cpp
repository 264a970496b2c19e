/*
 * Checks the layout probe, which lists a form's shown controls with their captions, positions and
 * flags for what is cut. Each test places controls at fixed bounds, takes a list with
 * ShownControls and finds entries by index, here in order of creation, or by caption through Find.
 * A list is a snapshot, so it is taken again after the page changes.
 */
#include "platform/ui/layout_probe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/check_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"

namespace {

// Gives the first match, or null when there is none. The pointer leads into the vector and is good
// only until that vector changes.
const ui::ShownControl* Find(const std::vector<ui::ShownControl>& shown, const std::string& caption) {
  for (const ui::ShownControl& c : shown)
    if (c.caption == caption) return &c;
  return nullptr;
}

TEST(LayoutProbe, TellsACaptionThatHasNoRoomFromOneThatFits) {
  ui::Form form;
  form.SetClientSize(400, 200);
  ui::Label narrow(form), wide(form);
  narrow.SetCaption("连接的运动对象名称:");
  narrow.SetBounds(10, 10, 40, 18);
  wide.SetCaption("连接的运动对象名称:");
  wide.SetBounds(10, 40, 300, 24);
  ui::CheckBox box(form);
  box.SetCaption("坐标底色透明：");
  box.SetBounds(10, 80, 30, 22);
  const auto shown = ui::ShownControls(form);
  // Must stop the test on failure, because the indexes below would run past the end.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0].caption_cut);
  EXPECT_FALSE(shown[1].caption_cut);
  EXPECT_EQ(shown[1].top, 40);
  EXPECT_EQ(shown[1].type, "QLabel");
  EXPECT_TRUE(shown[2].caption_cut) << "the indicator and the text need more than 30 pixels";
}

TEST(LayoutProbe, FindsControlsCutOffByTheirParentAndControlsOnTopOfEachOther) {
  ui::Form form;
  form.SetClientSize(400, 300);
  ui::Panel panel(form);
  panel.SetBounds(20, 20, 200, 100);
  ui::Edit inside(panel), across(panel), beside(form), under(form);
  inside.SetBounds(10, 10, 100, 22);
  across.SetBounds(150, 50, 100, 22);  // past the panel's right edge
  beside.SetBounds(250, 150, 100, 22);
  under.SetBounds(320, 160, 100, 22);  // over `beside`, and past the form
  const auto shown = ui::ShownControls(form);
  // The four edits only: the panel that holds two of them gets no entry.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_FALSE(shown[0].cut_off);
  // The panel's left of 20 plus the edit's own 10.
  EXPECT_EQ(shown[0].left, 30);  // in the form's coordinates
  EXPECT_TRUE(shown[1].cut_off);
  EXPECT_FALSE(shown[2].cut_off);
  EXPECT_TRUE(shown[3].cut_off);
  // Entry 2 spans 250 to 350 across and 150 to 172 down, and entry 3 starts at 320, 160, so they
  // share 30 by 12 pixels.
  EXPECT_EQ(ui::Overlaps(shown), (std::vector<std::pair<int, int>>{{2, 3}}));
}

TEST(LayoutProbe, ListsOnlyWhatIsShown) {
  ui::Form form;
  form.SetClientSize(400, 300);
  ui::PageControl pages(form);
  pages.SetBounds(0, 0, 400, 300);
  ui::TabSheet first(pages, "一"), second(pages, "二");
  ui::Label on_first(first), on_second(second), hidden(first);
  on_first.SetCaption("第一页");
  on_second.SetCaption("第二页");
  hidden.SetCaption("隐藏");
  // Its page is in front at first, so only this call keeps it off that list.
  hidden.Hide();
  pages.SetActivePageIndex(0);
  auto shown = ui::ShownControls(form);
  EXPECT_NE(Find(shown, "第一页"), nullptr);
  EXPECT_EQ(Find(shown, "第二页"), nullptr);
  EXPECT_EQ(Find(shown, "隐藏"), nullptr);
  pages.SetActivePageIndex(1);
  shown = ui::ShownControls(form);
  EXPECT_EQ(Find(shown, "第一页"), nullptr);
  EXPECT_NE(Find(shown, "第二页"), nullptr);
  // The tab bar is one control; its tabs are its own.
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const ui::ShownControl& c) { return c.type == "QTabBar"; }),
            1);
}

}  // namespace
