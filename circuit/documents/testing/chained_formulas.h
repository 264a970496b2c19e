#pragma once
// A circuit experiment whose user formulas cost as much as a text lets
// them, for tests and benchmarks: a cell and a loop of 1 ohm resistors, so
// that one ampere flows and every terminal sits at a whole number of volts,
// and user variables W0, W1, ... each naming the one before and many
// resistor potentials. Through their chain every W observes nearly every
// resistor, so a formula worked out again for each element that reports
// costs variables x resistors evaluations per solve.
#include <string>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "circuit/documents/testing/records.h"

namespace circuit::testing {

struct ChainedFormulasShape {
  int resistors = 120;
  int variables = 500;
  int names = 60;  // resistor potentials a formula names
};

// The resistor named by the j-th potential of W_k (1-based), and which of
// its terminals.
inline int ChainedResistor(const ChainedFormulasShape& shape, int k, int j) {
  return (k * 7 + j * 2) % shape.resistors + 1;
}
inline int ChainedTerminal(int j) { return 1 + j % 2; }

// W0 is the sum of its potentials, every later W half the one before plus
// the sum of its own. The cell, named after the resistors, is wired from its
// negative pole to terminal 1 of 电阻1, the first component and so the
// reference, and from its positive pole through a closed switch (named
// after the cell) to the last resistor: terminal t of 电阻a sits at
// a - 2 + t volts. With the switch open every W reads 0.
inline ExperimentText ChainedFormulasText(const ChainedFormulasShape& shape) {
  ExperimentText t;
  const int n = shape.resistors;
  const auto name = [](int a) { return "电阻" + std::to_string(a); };
  const std::string cell = "电池" + std::to_string(n + 1);
  const auto place = [&](ComponentRecord& c, int i) {
    c.x = 20 + (i % 11) * 105;
    c.y = 20 + (i / 11) * 70;
    c.terminal_count = 2;
  };
  for (int a = 1; a <= n; ++a) {
    ComponentRecord r;
    r.name = name(a);
    r.type = 8;
    r.values[0] = 1;
    r.value_count = 1;
    place(r, a - 1);
    t.records.emplace_back(r);
  }
  const std::string contact = "开关" + std::to_string(n + 2);
  ComponentRecord k;
  k.name = contact;
  k.type = 15;
  k.values[0] = ClosedResistance;
  k.value_count = 1;
  place(k, n + 1);
  t.records.emplace_back(k);
  ComponentRecord c;
  c.name = cell;
  c.type = 1;
  c.values[0] = 0.5;
  c.values[1] = -(n + 0.5);
  c.value_count = 2;
  place(c, n);
  t.records.emplace_back(c);
  const auto wire = [&t](const std::string& a, int ta, const std::string& b, int tb) {
    t.records.emplace_back(Join(a, ta, b, tb));
  };
  wire(cell, 2, name(1), 1);
  for (int a = 1; a < n; ++a) wire(name(a), 2, name(a + 1), 1);
  wire(name(n), 2, contact, 1);
  wire(contact, 2, cell, 1);
  for (int k = 0; k < shape.variables; ++k) {
    std::string formula = k > 0 ? "W" + std::to_string(k - 1) + "/2" : "";
    for (int j = 0; j < shape.names; ++j) {
      if (!formula.empty()) formula += "+";
      formula +=
          "v_" + std::to_string(ChainedResistor(shape, k, j)) + "_" + std::to_string(ChainedTerminal(j));
    }
    t.variables.push_back({"W" + std::to_string(k), "", formula});
  }
  return t;
}

// What each W reads once the loop is solved.
inline std::vector<double> ChainedFormulasValues(const ChainedFormulasShape& shape) {
  std::vector<double> values;
  for (int k = 0; k < shape.variables; ++k) {
    double w = k > 0 ? values.back() / 2 : 0;
    for (int j = 0; j < shape.names; ++j) w += ChainedResistor(shape, k, j) - 2 + ChainedTerminal(j);
    values.push_back(w);
  }
  return values;
}

}  // namespace circuit::testing
