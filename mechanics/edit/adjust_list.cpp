/*
 * Ties each row of the adjustment list to an element kind and reads that kind's names from the
 * model, so a row's position in the table is the number AdjustableNames takes.
 */
#include "mechanics/edit/adjust_list.h"

namespace mech::edit {

namespace {
constexpr AdjustRow kRows[] = {
    {"运动对象、滑块、平板、斜面", kMovingObject},
    {"辅助点", kAuxPoint},
    {"点电荷", kPointCharge},
    {"匀强电场", kElectricField},
    {"匀强磁场", kMagneticField},
    {"万有引力", kGravitationCentre},
    {"阻尼介质", kDampingMedium},
    {"悬挂弹簧", kHangingSpring},
    {"连接弹簧", kConnectingSpring},
    {"悬挂细绳", kHangingString},
    {"连接细绳", kConnectingRope},
    {"悬挂刚杆", kHangingRod},
    {"连接刚杆", kConnectingRod},
    {"直线轨道", kStraightTrack},
    {"圆弧轨道", kArcTrack},
    {"钉子", kNail},
    {"滑轮", kPulley},
};
}  // namespace

std::span<const AdjustRow> AdjustRows() { return kRows; }

std::vector<std::string> AdjustableNames(const Model& m, int row) {
  std::vector<std::string> names;
  // The 17 rows are 0 to 16; -1 or 17 gives an empty list instead of a read outside the table.
  if (row < 0 || row >= static_cast<int>(std::size(kRows))) return names;
  switch (const int kind = kRows[row].kind) {
    case kMovingObject:
      // Records are packed from slot 0, so the first free one ends the list and name i stays
      // record i. The loops below rely on the same packing.
      for (int i = 0; i < kMaxMovingObjects && m.objects[i].kind != 0; ++i) names.push_back(m.objects[i].name);
      break;
    case kAuxPoint:
      for (int i = 0; i < kMaxAuxPoints && m.points[i].used != 0; ++i) names.push_back(m.points[i].name);
      break;
    case kNail:
      for (int i = 0; i < kMaxNails && m.nails[i].used != 0; ++i) names.push_back(m.nails[i].name);
      break;
    case kPulley:
      for (int i = 0; i < kMaxPulleys && m.pulleys[i].used != 0; ++i) names.push_back(m.pulleys[i].name);
      break;
    default: {
      const ElementTableBase* t = m.ElementTableOf(kind);
      for (int i = 0; t && i < t->Count(); ++i) names.push_back(t->Name(i));
    }
  }
  return names;
}

}  // namespace mech::edit
