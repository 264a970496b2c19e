#pragma once
// A number of the scene as a student reads it. The scene changes its gases
// and pistons in single-precision steps and keeps its forces and target
// temperatures as 4-byte floats, so digits past the seventh are noise of the
// arithmetic ("202.650000000001", "0.300000011920929"), not measurement.
#include <string>

namespace thermal {

inline constexpr int kShownDigits = 7;
// The longest such a number is: "-1.234568E-308".
inline constexpr size_t kShownNumberWidest = 14;

// The general format with seven significant digits: "202.65", "0.3".
std::string ShownNumber(double v);

}  // namespace thermal
