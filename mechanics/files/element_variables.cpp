#include "mechanics/files/element_variables.h"

#include <array>

namespace mech {
namespace {

constexpr VariableRow kEnable226{226, "有效性", ".enable"};
constexpr VariableRow kEnable294{294, "有效性", ".enable"};
constexpr VariableRow kVisible{227, "可见性", ".visible"};

constexpr std::array kMovingObject{
    VariableRow{141, "质量", ".m"},        VariableRow{142, "电量", ".q"},
    VariableRow{143, "弹性系数", ".k"},    VariableRow{144, "位移x", ".x"},
    VariableRow{145, "位移y", ".y"},       VariableRow{146, "速度vx", ".vx"},
    VariableRow{147, "速度vy", ".vy"},     VariableRow{148, "加速度ax", ".ax"},
    VariableRow{149, "加速度ay", ".ay"},   VariableRow{150, "其它外力fx", ".fx"},
    VariableRow{151, "其它外力fy", ".fy"}, VariableRow{152, "有效性", ".enable"},
    VariableRow{153, "可见性", ".visible"},
};
constexpr std::array kPointCharge{
    VariableRow{312, "坐标x", ".x"}, VariableRow{313, "坐标y", ".y"}, VariableRow{314, "电量", ".q"},
    kEnable294, kVisible,
};
constexpr std::array kElectricField{
    VariableRow{220, "上边界", ".top"},    VariableRow{221, "下边界", ".bottom"},
    VariableRow{222, "左边界", ".left"},   VariableRow{223, "右边界", ".right"},
    VariableRow{224, "电场强度", ".e"},    VariableRow{225, "电场方向(度)", ".deg"},
    kEnable226, kVisible,
};
constexpr std::array kMagneticRect{
    VariableRow{220, "上边界", ".top"},     VariableRow{221, "下边界", ".bottom"},
    VariableRow{222, "左边界", ".left"},    VariableRow{223, "右边界", ".right"},
    VariableRow{232, "磁感应强度", ".b"},   VariableRow{233, "磁场方向", ".deg"},
    kEnable226, kVisible,
};
constexpr std::array kMagneticCircle{
    VariableRow{234, "圆心坐标x", ".x"},  VariableRow{235, "圆心坐标y", ".y"},
    VariableRow{236, "半径", ".r"},       VariableRow{232, "磁感应强度", ".b"},
    VariableRow{233, "磁场方向", ".deg"}, kEnable226, kVisible,
};
constexpr std::array kGravitationCentre{
    VariableRow{312, "坐标x", ".x"}, VariableRow{313, "坐标y", ".y"}, VariableRow{317, "质量", ".m"},
    kEnable294, kVisible,
};
constexpr std::array kDampingMedium{
    VariableRow{220, "上边界", ".top"},  VariableRow{221, "下边界", ".bottom"},
    VariableRow{222, "左边界", ".left"}, VariableRow{223, "右边界", ".right"},
    VariableRow{281, "计算类型", ".type"}, VariableRow{282, "参数n", ".n"},
    VariableRow{283, "参数k", ".k"},     kEnable226, kVisible,
};
constexpr std::array kHangingSpring{
    VariableRow{241, "固定端坐标x", ".x"}, VariableRow{242, "固定端坐标y", ".y"},
    VariableRow{243, "倔强系数", ".k"},    VariableRow{244, "弹簧原长", ".l"},
    VariableRow{245, "作用类型", ".type"}, kEnable226, kVisible,
};
constexpr std::array kConnectingSpring{
    VariableRow{243, "倔强系数", ".k"}, VariableRow{244, "弹簧原长", ".l"},
    VariableRow{245, "作用类型", ".type"}, kEnable226, kVisible,
};
constexpr std::array kStraightTrack{
    VariableRow{259, "端点1坐标x", ".x1"}, VariableRow{260, "端点1坐标y", ".y1"},
    VariableRow{261, "端点2坐标x", ".x2"}, VariableRow{262, "端点2坐标y", ".y2"},
    VariableRow{263, "摩擦系数", ".u"},    VariableRow{264, "静摩擦系数", ".u0"},
    kEnable226, kVisible,
};
constexpr std::array kArcTrack{
    VariableRow{273, "中心坐标x", ".x"},    VariableRow{274, "中心坐标y", ".y"},
    VariableRow{275, "半径", ".r"},         VariableRow{276, "起始角(度)", ".s_deg"},
    VariableRow{277, "终止角(度)", ".e_deg"}, kEnable226, kVisible,
};
constexpr std::array kHangingString{
    VariableRow{291, "固定端坐标x", ".x"}, VariableRow{292, "固定端坐标y", ".y"},
    VariableRow{293, "细绳长度", ".l"}, kEnable294, kVisible,
};
constexpr std::array kHangingRod{
    VariableRow{301, "固定端坐标x", ".x"}, VariableRow{302, "固定端坐标y", ".y"},
    VariableRow{303, "刚杆长度", ".l"}, kEnable294, kVisible,
};
constexpr std::array kLinkOnly{kEnable294, kVisible};
constexpr std::array kNailOrPulley{
    VariableRow{312, "坐标x", ".x"}, VariableRow{313, "坐标y", ".y"}, kEnable294, kVisible,
};

}  // namespace

VariableGridHeader VariableGridHeaderFor(int element_kind) {
  if (element_kind == 1) return {{139, "变量说明", ""}, {140, "变量名", ""}};
  return {{218, "变量说明", ""}, {219, "变量名", ""}};
}

std::span<const VariableRow> ElementVariableRows(int element_kind, bool circular_region) {
  switch (element_kind) {
    case 1: return kMovingObject;
    case 2: return kPointCharge;
    case 3: return kElectricField;
    case 5: return circular_region ? std::span<const VariableRow>(kMagneticCircle) : kMagneticRect;
    case 6: return kGravitationCentre;
    case 7: return kDampingMedium;
    case 12: return kHangingSpring;
    case 13: return kConnectingSpring;
    case 14: return kStraightTrack;
    case 15: return kArcTrack;
    case 16: return kHangingString;
    case 17: return kLinkOnly;
    case 18: return kHangingRod;
    case 19: return kLinkOnly;
    case 20:
    case 21: return kNailOrPulley;
    default: return {};
  }
}

}  // namespace mech
