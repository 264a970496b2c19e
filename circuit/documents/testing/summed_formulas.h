#pragma once
// User variables that each name one variable as often as a formula holds,
// as many as a text holds, for tests and benchmarks: every computation
// works each of them out again, and each names its variable well over a
// hundred times.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "circuit/documents/experiment_text.h"
#include "circuit/documents/testing/records.h"

namespace circuit::testing {

// `terms` mentions of `name`, added.
inline std::string SumOf(const std::string& name, int terms) {
  std::string sum = name;
  for (int k = 1; k < terms; ++k) sum += "+" + name;
  return sum;
}

// Fills the text's user variables up to as many as a text holds with
// S1, S2, ..., each the sum of `terms` mentions of `name`.
inline void AddSums(ExperimentText& t, const std::string& name, int terms) {
  for (int k = 1; t.variables.size() < size_t{kMaxVariableRecords}; ++k) {
    t.variables.push_back({"S" + std::to_string(k), "和" + std::to_string(k), SumOf(name, terms)});
  }
}

// The capacitor example's board: a pack of two cells (3 V, 0.5 ohm) charges
// a 1000 uF capacitor through 1000 ohm, one 0.01 s step a computation; uc
// is the capacitor's voltage.
inline ExperimentText CapacitorBoard() {
  const auto part = [](const char* name, ComponentType type, std::initializer_list<double> values, int x, int y) {
    ComponentRecord c;
    c.name = name;
    c.type = type;
    std::copy(values.begin(), values.end(), c.values.begin());
    c.value_count = static_cast<int>(values.size());
    c.x = x;
    c.y = y;
    c.terminal_count = 2;
    return c;
  };
  ExperimentText t;
  t.records = {part("电池组1", 2, {0.5, -3, 2}, 260, 566), part("电阻2", 8, {1000}, 140, 314),
               part("电容3", 11, {0.001, 0.01}, 440, 206), Join("电池组1", 1, "电阻2", 1),
               Join("电阻2", 2, "电容3", 1), Join("电容3", 2, "电池组1", 2)};
  t.variables.push_back({"uc", "电容器两端电压", "v_3_1-v_3_2"});
  return t;
}

// The capacitor example's board with two formulas that read each other,
// aa = v_3_1*0-ab-1 and ab = aa, worked out in that order (ab first, with
// aa as it stood), so that ab reads 0 and -1 by turns, and with the rest of
// what a text holds in sums of `terms` mentions of ab: every sum's text
// changes form at every computation, "0.0" and "(0-1)" (83 mentions of
// the longer make 497 bytes, the most the evaluator takes being 499).
inline ExperimentText AlternatingSums(int terms = 83) {
  ExperimentText t = CapacitorBoard();
  t.variables = {{"aa", "", "v_3_1*0-ab-1"}, {"ab", "", "aa"}};
  AddSums(t, "ab", terms);
  return t;
}

}  // namespace circuit::testing
