#pragma once
// A variable of a name and a value, for notes to show.
#include <string>

#include "thermal/variables/variable.h"

namespace thermal::testing {

struct Named : Variable {
  Named(const std::string& n, double v) {
    name = n;
    user_value = v;
  }
};

}  // namespace thermal::testing
