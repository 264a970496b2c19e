/*
 * Checks tool codes against a fixed list and resets the shared EditingState in place; ChooseTool
 * stores its code unchecked, so IsToolCode is a separate test.
 */
#include "mechanics/model/editing_state.h"

#include <algorithm>

namespace mech {

bool IsToolCode(int code) {
  static constexpr int kTools[] = {0,  1,  2,  3,  5,  6,  7,   12,  13,  14,  15,  16,   17, 18,
                                   19, 20, 21, 51, 60, 62, 101, 102, 103, 104, 300, 1000, 22};
  return std::find(std::begin(kTools), std::end(kTools), code) != std::end(kTools);
}

void ChooseTool(EditingState& edit, int code, int subkind) {
  edit.current_tool = code;
  // Other tools leave the last subkind in place, so current_subkind has meaning only while
  // current_tool is 1.
  if (code == 1) edit.current_subkind = subkind;
  edit.selected_kind = 0;
}

namespace {
void ResetCreation(EditingState& edit) {
  edit.new_element = 0;
  edit.current_tool = 0;
  edit.selected_kind = 0;
  edit.creation_step = 0;
  edit.anchor1_x = edit.anchor1_y = edit.anchor2_x = edit.anchor2_y = 0;
}
}  // namespace

void SelectModeReset(EditingState& edit) {
  ResetCreation(edit);
  // Entries from index 3 on keep their old values in both arrays.
  for (int i = 0; i < 3; ++i) {
    edit.picks[i] = 0;
    edit.pick_kinds[i] = 0;
  }
}

void RightReleaseReset(EditingState& edit) {
  ResetCreation(edit);
  edit.picks[0] = edit.picks[1] = 0;
}

}  // namespace mech
