#pragma once
// The sixteen quantities of a moving object that its dialog can make into
// program variables (position, velocity, acceleration and applied force:
// components, magnitude and angle), each defined by a measurement record.
#include <array>
#include <string>

#include "mechanics/model/model.h"

namespace mech {

inline constexpr int kCustomQuantities = 16;
inline constexpr int kFirstCustomCode = 100;

// For codes 100..115, the index of the measurement that defines the
// object's quantity (the later of two), -1 when none: kind +-1, a moving
// object named `object_name`, a code in range and a variable name.
std::array<int, kCustomQuantities> ScanCustomMeasurements(const Model& model, const std::string& object_name);

struct CustomVariablesOutcome {
  bool ok = true;
  int message_key = 0;  // 136 name taken, 137 no free slot, 0 variable table full
  std::string message;
};

// Turns the sixteen names into measurement records and variables for
// moving object i (records reference its stored name, initial values come
// from its stored state). All or nothing: on a refusal the measurements,
// the variables and the auxiliary points' variable names are as before.
CustomVariablesOutcome ApplyCustomVariables(Model& model, int i, const std::array<std::string, kCustomQuantities>& names);

}  // namespace mech
