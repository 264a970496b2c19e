/*
 * Holds, for each kind of element, the table of variables it offers, and enters them into a model
 * under the element's name. ElementVariableRows picks the table from the kind, and
 * RegisterElementVariables walks that same table, so the rows a caller lists and the names
 * registered agree in content and order. A row joins a text key, a default description and the
 * suffix that completes the name.
 */
#include "mechanics/files/element_variables.h"

#include <array>

#include "mechanics/model/model.h"
#include "platform/sys/tr.h"

namespace mech {
namespace {

// Same text and suffix as the next row but another key for sys::Tr, so each table has to name the
// one belonging to its own texts.
constexpr VariableRow kEnable226{226, "有效性", ".enable"};
constexpr VariableRow kEnable294{294, "有效性", ".enable"};
constexpr VariableRow kVisible{227, "可见性", ".visible"};

// Has its own keys for the last two rows as well, 152 and 153, so the shared enable and visible
// rows are not used here.
constexpr std::array kMovingObjectRows{
    VariableRow{141, "质量", ".m"},         VariableRow{142, "电量", ".q"},
    VariableRow{143, "弹性系数", ".k"},     VariableRow{144, "位移x", ".x"},
    VariableRow{145, "位移y", ".y"},        VariableRow{146, "速度vx", ".vx"},
    VariableRow{147, "速度vy", ".vy"},      VariableRow{148, "加速度ax", ".ax"},
    VariableRow{149, "加速度ay", ".ay"},    VariableRow{150, "其它外力fx", ".fx"},
    VariableRow{151, "其它外力fy", ".fy"},  VariableRow{152, "有效性", ".enable"},
    VariableRow{153, "可见性", ".visible"},
};
constexpr std::array kPointChargeRows{
    VariableRow{312, "坐标x", ".x"},
    VariableRow{313, "坐标y", ".y"},
    VariableRow{314, "电量", ".q"},
    kEnable294,
    kVisible,
};
constexpr std::array kElectricFieldRows{
    VariableRow{220, "上边界", ".top"},
    VariableRow{221, "下边界", ".bottom"},
    VariableRow{222, "左边界", ".left"},
    VariableRow{223, "右边界", ".right"},
    VariableRow{224, "电场强度", ".e"},
    VariableRow{225, "电场方向(度)", ".deg"},
    kEnable226,
    kVisible,
};
constexpr std::array kMagneticRectRows{
    VariableRow{220, "上边界", ".top"},
    VariableRow{221, "下边界", ".bottom"},
    VariableRow{222, "左边界", ".left"},
    VariableRow{223, "右边界", ".right"},
    VariableRow{232, "磁感应强度", ".b"},
    VariableRow{233, "磁场方向", ".deg"},
    kEnable226,
    kVisible,
};
// Centre and radius stand in for the four bounds of the rectangular table; the other suffixes are
// the same, so a name such as "B1.b" is formed for either shape.
constexpr std::array kMagneticCircleRows{
    VariableRow{234, "圆心坐标x", ".x"},
    VariableRow{235, "圆心坐标y", ".y"},
    VariableRow{236, "半径", ".r"},
    VariableRow{232, "磁感应强度", ".b"},
    VariableRow{233, "磁场方向", ".deg"},
    kEnable226,
    kVisible,
};
constexpr std::array kGravitationCentreRows{
    VariableRow{312, "坐标x", ".x"},
    VariableRow{313, "坐标y", ".y"},
    VariableRow{317, "质量", ".m"},
    kEnable294,
    kVisible,
};
constexpr std::array kDampingMediumRows{
    VariableRow{220, "上边界", ".top"},
    VariableRow{221, "下边界", ".bottom"},
    VariableRow{222, "左边界", ".left"},
    VariableRow{223, "右边界", ".right"},
    VariableRow{281, "计算类型", ".type"},
    VariableRow{282, "参数n", ".n"},
    VariableRow{283, "参数k", ".k"},
    kEnable226,
    kVisible,
};
constexpr std::array kHangingSpringRows{
    VariableRow{241, "固定端坐标x", ".x"},
    VariableRow{242, "固定端坐标y", ".y"},
    VariableRow{243, "倔强系数", ".k"},
    VariableRow{244, "弹簧原长", ".l"},
    VariableRow{245, "作用类型", ".type"},
    kEnable226,
    kVisible,
};
// The hanging spring's rows without the fixed end.
constexpr std::array kConnectingSpringRows{
    VariableRow{243, "倔强系数", ".k"},
    VariableRow{244, "弹簧原长", ".l"},
    VariableRow{245, "作用类型", ".type"},
    kEnable226,
    kVisible,
};
constexpr std::array kStraightTrackRows{
    VariableRow{259, "端点1坐标x", ".x1"},
    VariableRow{260, "端点1坐标y", ".y1"},
    VariableRow{261, "端点2坐标x", ".x2"},
    VariableRow{262, "端点2坐标y", ".y2"},
    VariableRow{263, "摩擦系数", ".u"},
    VariableRow{264, "静摩擦系数", ".u0"},
    kEnable226,
    kVisible,
};
constexpr std::array kArcTrackRows{
    VariableRow{273, "中心坐标x", ".x"},
    VariableRow{274, "中心坐标y", ".y"},
    VariableRow{275, "半径", ".r"},
    VariableRow{276, "起始角(度)", ".s_deg"},
    VariableRow{277, "终止角(度)", ".e_deg"},
    kEnable226,
    kVisible,
};
constexpr std::array kHangingStringRows{
    VariableRow{291, "固定端坐标x", ".x"},
    VariableRow{292, "固定端坐标y", ".y"},
    VariableRow{293, "细绳长度", ".l"},
    kEnable294,
    kVisible,
};
constexpr std::array kHangingRodRows{
    VariableRow{301, "固定端坐标x", ".x"},
    VariableRow{302, "固定端坐标y", ".y"},
    VariableRow{303, "刚杆长度", ".l"},
    kEnable294,
    kVisible,
};
// Shared by the connecting rope and the connecting rod, which offer no position or length.
constexpr std::array kLinkOnlyRows{kEnable294, kVisible};
constexpr std::array kNailOrPulleyRows{
    VariableRow{312, "坐标x", ".x"},
    VariableRow{313, "坐标y", ".y"},
    kEnable294,
    kVisible,
};

}  // namespace

// Only the keys differ between the two headers. The suffix is empty because a heading names no
// variable.
VariableGridHeader VariableGridHeaderFor(int element_kind) {
  if (element_kind == kMovingObject) return {{139, "变量说明", ""}, {140, "变量名", ""}};
  return {{218, "变量说明", ""}, {219, "变量名", ""}};
}

// The span points into constant tables of static storage, so it stays valid after the call.
// circular_region matters for a magnetic field alone.
std::span<const VariableRow> ElementVariableRows(int element_kind, bool circular_region) {
  switch (element_kind) {
    case kMovingObject:
      return kMovingObjectRows;
    case kPointCharge:
      return kPointChargeRows;
    case kElectricField:
      return kElectricFieldRows;
    case kMagneticField:
      // The two tables are arrays of different lengths, 7 and 8 rows, and so of different types;
      // making one a span gives the conditional a common type.
      return circular_region ? std::span<const VariableRow>(kMagneticCircleRows) : kMagneticRectRows;
    case kGravitationCentre:
      return kGravitationCentreRows;
    case kDampingMedium:
      return kDampingMediumRows;
    case kHangingSpring:
      return kHangingSpringRows;
    case kConnectingSpring:
      return kConnectingSpringRows;
    case kStraightTrack:
      return kStraightTrackRows;
    case kArcTrack:
      return kArcTrackRows;
    case kHangingString:
      return kHangingStringRows;
    case kConnectingRope:
      return kLinkOnlyRows;
    case kHangingRod:
      return kHangingRodRows;
    case kConnectingRod:
      return kLinkOnlyRows;
    case kNail:
    case kPulley:
      return kNailOrPulleyRows;
    // An unlisted kind has no rows, so registering it adds nothing and still succeeds.
    default:
      return {};
  }
}

// Appends one record per row at the end of the model's table. A circular magnetic field "B1" with
// count at 10 fills records 10 to 16, "B1.x" to "B1.visible", and leaves count at 17. When the
// table fills midway the result is false, and the rows entered before that stay counted.
bool RegisterElementVariables(Model& model, int element_kind, const std::string& element_name,
                              bool circular_region) {
  for (const VariableRow& row : ElementVariableRows(element_kind, circular_region)) {
    // Asked again for every row, before the record at index count is touched, since each pass uses
    // up one place.
    if (!model.variables.CanRegister()) return false;
    // The other fields keep what the table's reset left in the free record.
    bl& v = model.variables[model.variables.count];
    // Binding, index, kind and owner are alike for all rows of an element; only name and
    // description tell its records apart.
    v.binding = 3;
    v.bind_index = 0;
    v.element_kind = element_kind;
    v.owner = element_name;
    // The suffix brings its own dot, so nothing is put between the two parts.
    v.name = element_name + row.suffix;
    v.description = element_name + " " + sys::Tr(row.key, row.description);
    // Raised last: until here the record lies past the counted ones, and v was taken at the old
    // count.
    ++model.variables.count;
  }
  return true;
}

}  // namespace mech
