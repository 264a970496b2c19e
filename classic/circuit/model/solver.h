#pragma once
// The network solver. Every branch end is a node of its own; wires join the
// ends that carry their terminal ids. The unknowns are the two end
// potentials and the current of every branch and the current of every wire;
// the system is solved densely by Gauss-Jordan elimination with a pivot
// search over the whole remaining matrix (near-singular systems depend on
// its order, so it is kept as it is). Parts of the network that no wire
// path joins to the first branch are tied to it by temporary wires for the
// duration of one solve.
#include <cstdint>

#include "classic/circuit/model/scene.h"

namespace volt {

inline constexpr const char* kMsgCircuitTooComplex =
    "对不起！您的电路太复杂了，您的电脑没有足够的资源来处理这样的电路.";

// ---- the stages, in the order a step runs them ------------------------------
// Fills the branch list from the tables (updating the generated source
// voltages, the multimeter's range and the rheostat parts on the way). A
// scene that needs more branches than the list holds sets branch_overflow.
int build_branches(VoltScene& scene);
// Adds a temporary wire from the first branch's end A to the end A of every
// branch that no wire path joins to the first branch.
int tie_isolated_parts(VoltScene& scene);
// Numbers the unknowns and fills the matrix: 0 on success, 1 when the circuit
// is too large (the message is shown and nothing is built).
int build_node_equations(VoltScene& scene);
void solve_node_equations(VoltScene& scene);
// Writes potentials and currents back into components, devices and wires.
void apply_solution(VoltScene& scene);
int remove_temporary_wires(VoltScene& scene);

// Sets the half sizes and the first two pin entries of every component from
// its kind, the dual-range meters' terminal offsets from their orientation,
// then derives the rotated pin entries.
void update_terminal_geometry(VoltScene& scene);

// ---- the bulb -----------------------------------------------------------------
// U = k1 |I| + k2 I^2 through the rated point (I0, U0) and (I0 / 2, U0 / 3),
// computed in single precision from the rated power value[3] and the rated
// resistance value[5].
struct LampLaw {
  float k1 = 0, k2 = 0;
  bool Finite() const;
};
LampLaw LampCoefficients(const PART_REC& bulb);
// value[0] := the resistance the lamp law gives at the bulb's current.
void update_lamp_resistance(PART_REC& bulb);

// ---- the multimeter's selector -----------------------------------------------------
struct MultimeterRange {
  bool sets_resistance;  // the off position keeps value[0]
  double resistance;     // value[0]
  double voltage;        // value[1]
  int32_t open;
};
// The range of selector position m (0..7); false outside.
bool MultimeterRangeAt(int m, MultimeterRange& range);
// The position a selector value stands for: value + 0.5 truncated toward zero.
int MultimeterPosition(double selector);

// ---- one solve ------------------------------------------------------------------
struct SolveOutcome {
  bool solved = false;  // false when the circuit was refused as too large
  // Further solves it took the bulbs to reach their lamp law (0 when every
  // bulb already sat on it).
  int lamp_iterations = 0;
};
inline constexpr int kMaxLampIterations = 40;
// The stages in order. Bulbs are settled within the same solve: their
// resistance is iterated (Newton's method on the lamp law) until the
// currents stop changing, so meters never show a current for a resistance
// the bulb no longer has. Every call counts in scene.solves.
SolveOutcome SolveCircuit(VoltScene& scene);

}  // namespace volt
