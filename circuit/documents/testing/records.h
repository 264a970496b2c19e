#pragma once
// Records of a circuit experiment text as tests and benchmarks write them.
#include <string>

#include "circuit/documents/experiment_text.h"

namespace circuit::testing {

// A wire from terminal `ta` of `a` to terminal `tb` of `b`, two pixels wide,
// with no bend points.
inline WireRecord Join(const std::string& a, int ta, const std::string& b, int tb) {
  WireRecord w;
  w.name1 = a;
  w.terminal1 = ta;
  w.name2 = b;
  w.terminal2 = tb;
  w.width = 2;
  return w;
}

}  // namespace circuit::testing
