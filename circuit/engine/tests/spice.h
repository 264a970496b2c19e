#pragma once
// ngspice as the independent solver of the circuit tests: the scene's
// two-terminal parts become resistors and sources of a netlist, wires join
// nodes, and the operating point is compared with what the engine read back.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "circuit/engine/circuit_scene.h"

namespace circuit::testing {

bool SpiceAvailable();

// ngspice in batch mode on a netlist: every "name = value" it prints.
std::optional<std::map<std::string, double>> RunSpice(const std::string& netlist);
// The operating point of hand-written netlist lines (one element a line,
// node 0 the ground), and the quantities asked for ("v(a)", "i(vm)"), by
// those names; nothing when ngspice fails or leaves one out.
std::optional<std::map<std::string, double>> OperatingPoint(const std::string& elements,
                                                            const std::vector<std::string>& prints);

// Node potentials and element currents of the engine's sign conventions
// (potentials relative to terminal 1 of the first component; I the current
// from terminal 2 to terminal 1 through the element, from terminal 1 to
// terminal 2 through a bulb or a diode), by part name.
struct SpiceResult {
  std::map<std::string, double> v1, v2, current;
};

// The scene's linear circuit through ngspice; nothing when ngspice fails.
std::optional<SpiceResult> SolveWithSpice(const CircuitScene& scene);

// Every part of the scene against ngspice: potentials and currents within
// `tolerance` relative (or absolute below `floor`).
void ExpectMatchesSpice(const CircuitScene& scene, double tolerance = 1e-9, double floor = 1e-12);

}  // namespace circuit::testing
