/*
 * Applies pop-up commands and double-clicks to the picked object, checking the pick against its
 * table before a record changes. Switching only requests a step through step_request, repair and
 * deletion run one at once through doing(), and opening a box asks for none.
 */
#include "classic/circuit/model/commands.h"

#include <algorithm>

#include "classic/circuit/model/deletion.h"
#include "platform/sys/interaction.h"

namespace volt {

namespace {

PART_REC* PickedPart(VoltScene& s) {
  // Null when the index is out of range, the record is free or its kind differs from the pick's,
  // so a stale index cannot change another kind of component.
  const MouseState& m = s.mouse;
  if (m.picked_index < 0 || m.picked_index >= kParts) return nullptr;
  PART_REC& p = s.part_table[size_t(m.picked_index)];
  return IsUsed(p) && p.kind == m.picked_kind ? &p : nullptr;
}

}  // namespace

void DoubleClickPicked(VoltPlayer& player) {
  VoltScene& s = player.Scene();
  MouseState& m = s.mouse;
  if (m.picked_kind == kSwitch) {
    m.left_down = 0;
    if (PART_REC* p = PickedPart(s)) {
      p->open = p->open == 1 ? 0 : 1;
      player.step_request = 1;
    }
  } else if (m.picked_kind == kSelectSpdt) {
    // A press side outside 0..2 leaves the position alone, yet the step is still requested.
    if (m.picked_index >= 0 && m.picked_index < kSpdts && IsUsed(s.spdt_table[size_t(m.picked_index)]) &&
        m.spdt_press_side >= 0 && m.spdt_press_side <= 2)
      s.spdt_table[size_t(m.picked_index)].position = m.spdt_press_side;
    player.step_request = 1;
  }
}

bool RepairPicked(VoltPlayer& player) {
  VoltScene& s = player.Scene();
  if (s.mouse.picked_kind != kBulb && s.mouse.picked_kind != kFuse) return false;
  PART_REC* p = PickedPart(s);
  if (!p) return false;
  p->open = 0;
  player.doing();
  return true;
}

void DeletePicked(VoltPlayer& player) {
  DeleteSelection(player.Scene());
  player.doing();
}

bool OpenPickedBoxWithoutPassword(VoltScene& s) {
  const int box = s.mouse.picked_index;
  if (s.mouse.picked_kind != kSelectBlackBox || box < 0 || box >= kBlackBoxes ||
      !IsUsed(s.black_box_table[size_t(box)]) || !s.black_box_table[size_t(box)].password.empty())
    return false;
  // Once compacted, this index may hold the next box.
  s.black_box_table[size_t(box)].in_use = 0;
  compact_black_boxes(s);
  return true;
}

bool BlackBoxLock::Try(const std::string& entry) {
  if (box_ < 0 || box_ >= kBlackBoxes || !IsUsed(scene_.black_box_table[size_t(box_)])) return false;
  BLACK_BOX_REC& b = scene_.black_box_table[size_t(box_)];
  if (entry == b.password) {
    b.in_use = 0;
    compact_black_boxes(scene_);
    return true;
  }
  sys::Ui().MessageBox(kMsgWrongPassword, "", sys::Buttons::Ok);
  // The count before this try sets the shift: the first wrong try waits 1000 ms, the third 1000 <<
  // 2 = 4000, the fifth and later 16000.
  const int doublings = std::min(failures_++, 4);
  if (wait) wait(std::min(kFirstWaitMs << doublings, kLongestWaitMs));
  return false;
}

}  // namespace volt
