/*
 * Checks which parts of the editing state each reset clears and which it leaves. Two tests fill
 * the state through one helper, apply a reset or choose a tool, then read the fields back; the
 * last also samples which numbers count as tool codes.
 */
#include "mechanics/model/editing_state.h"

#include <gtest/gtest.h>

namespace mech {
namespace {

// Fields the tests expect to be cleared start non-zero, so a reset that skips one is noticed. The
// picks differ (10 to 13), so a kept entry also shows it was not shifted.
EditingState Busy() {
  EditingState e;
  e.current_tool = 103;
  e.selected_kind = 2;
  e.current_element = 7;
  e.new_element = 1;
  e.creation_step = 2;
  e.anchor1_x = e.anchor1_y = e.anchor2_x = e.anchor2_y = 1.5;
  for (int i = 0; i < 4; ++i) {
    e.picks[i] = 10 + i;
    e.pick_kinds[i] = 1;
  }
  return e;
}

TEST(EditingState, SelectPressAndRightReleaseResets) {
  EditingState e = Busy();
  SelectModeReset(e);
  EXPECT_EQ(e.current_tool, 0);
  EXPECT_EQ(e.selected_kind, 0);
  EXPECT_EQ(e.current_element, 7);  // never cleared
  EXPECT_EQ(e.new_element, 0);
  EXPECT_EQ(e.creation_step, 0);
  EXPECT_EQ(e.anchor2_y, 0);
  EXPECT_EQ(e.picks[2], 0);
  EXPECT_EQ(e.pick_kinds[2], 0);
  EXPECT_EQ(e.picks[3], 13);  // only the first three entries

  e = Busy();
  RightReleaseReset(e);
  EXPECT_EQ(e.current_tool, 0);
  EXPECT_EQ(e.selected_kind, 0);
  EXPECT_EQ(e.picks[0], 0);
  EXPECT_EQ(e.picks[1], 0);
  EXPECT_EQ(e.picks[2], 12);      // kept by the right-button release
  EXPECT_EQ(e.pick_kinds[0], 1);  // kept as well
  EXPECT_EQ(e.anchor1_x, 0);
}

TEST(EditingState, ChoosingAToolClearsTheSelection) {
  EditingState e = Busy();
  ChooseTool(e, 1, 3);
  EXPECT_EQ(e.current_tool, 1);
  EXPECT_EQ(e.current_subkind, 3);
  EXPECT_EQ(e.selected_kind, 0);
  for (int code : {0, 1, 2, 3, 5, 19, 20, 21, 51, 60, 62, 101, 104, 300, 1000})
    EXPECT_TRUE(IsToolCode(code)) << code;
  for (int code : {4, 8, 11, 23, 50, 52, 105, 999}) EXPECT_FALSE(IsToolCode(code)) << code;
}

}  // namespace
}  // namespace mech
