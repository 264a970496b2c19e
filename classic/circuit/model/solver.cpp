/*
 * Turns the scene's parts, switches, relays, rheostats and meters into a flat list of two-ended
 * branches, solves one linear system for potentials and currents, and writes the results back into
 * the records. SolveCircuit runs the steps in a fixed order, since each reads what the one before
 * left in the scene: branches, temporary wires, equations, solution, read-out, bulb iteration,
 * removal of the temporary wires. Records are joined through integer ids on their terminals and
 * nodes, with sorted look-up tables kept in the scene's scratch area. The geometry functions stand
 * apart from the solve and only set box sizes and terminal offsets.
 */
#include "classic/circuit/model/solver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace volt {

namespace {

using IdIndex = SolverScratch::IdIndex;

// The entries of a sorted (id, index) table that carry the id, in index order.
std::pair<const IdIndex*, const IdIndex*> Matching(const IdIndex* begin, const IdIndex* end, int32_t id) {
  // INT32_MIN makes the key sort before every real entry of this id, so the search lands on its
  // lowest index. If no entry has the id, lo and hi stay equal and the range is empty.
  const IdIndex* lo = std::lower_bound(begin, end, IdIndex{id, INT32_MIN});
  const IdIndex* hi = lo;
  while (hi != end && hi->id == id) ++hi;
  return {lo, hi};
}

// The first index that carries the id, or -1.
int32_t FirstWith(const IdIndex* begin, const IdIndex* end, int32_t id) {
  auto [lo, hi] = Matching(begin, end, id);
  return lo != hi ? lo->index : -1;
}

// A full table drops the branch but raises branch_overflow, and build_node_equations then refuses
// the whole solve instead of solving a circuit with branches left out.
void Append(VoltScene& s, int& count, double r, double e, int32_t a, int32_t b, int32_t own) {
  if (count >= kBranches) {
    s.branch_overflow = true;
    return;
  }
  BRANCH_REC& br = s.branches[size_t(count++)];
  br.in_use = 1;
  br.r = r;
  br.e = e;
  br.end_a_id = a;
  br.end_b_id = b;
  br.own_id = own;
}

}  // namespace

// Returns false and leaves range untouched outside positions 0 to 7. Position 6 is the one row
// that sets no resistance, so the part keeps the value it had.
bool MultimeterRangeAt(int m, MultimeterRange& range) {
  static constexpr MultimeterRange kRanges[8] = {
      {true, 148, 1, 0},  {true, 14.8, 1, 0}, {true, 1e-50, 0, 0}, {true, 1e8, 0, 0},
      {true, 1e8, 0, 0},  {true, 1e8, 0, 0},  {false, 0, 0, 1},    {true, 1480, 1, 0},
  };
  if (m < 0 || m > 7) return false;
  range = kRanges[m];
  return true;
}

// Adding 0.5 before the cut rounds to the nearest position: 2.4 gives 2, 2.5 gives 3.
int MultimeterPosition(double selector) { return text::TruncToInt(selector + 0.5); }

// Rebuilds the branch list from nothing. A branch's source e enters the equation pot_a - pot_b - r
// * i = e, so devices without a source pass 0. The order of the tables matters: the very first
// branch becomes the reference for connectivity and for zero potential.
int build_branches(VoltScene& s) {
  s.branches = {};
  s.branch_overflow = false;
  s.scratch.part_branch.fill(-1);
  int count = 0;
  const int spdts = UsedCount(s.spdt_table);
  for (int i = 0; i < spdts; ++i) {
    const SPDT_REC& t = s.spdt_table[size_t(i)];
    // Both throws get a branch in either position. The one not selected carries kOpenResistance
    // instead of being left out, so switching changes a coefficient and not the number of
    // unknowns.
    Append(s, count, t.position == 1 ? 0 : kOpenResistance, 0, t.terminal[0].id, t.terminal[1].id, t.branch1_id);
    Append(s, count, t.position == 2 ? 0 : kOpenResistance, 0, t.branch2_node, t.terminal[2].id, t.last_id);
  }
  const int parts = UsedCount(s.part_table);
  for (int i = 0; i < parts; ++i) {
    PART_REC& p = s.part_table[size_t(i)];
    auto& v = p.value;
    switch (p.kind) {
      case kRodOnRails:
        // The moving devices have no fixed voltage: v[1] is worked out afresh from their other
        // values before the common Append below reads it.
        v[1] = -(v[4] * v[5] * v[6]);
        break;
      case kAcGenerator:
        // The sign follows the angle v[3]. With v[4] = 10 and v[5] = 2, angle 0 gives -2, a
        // quarter turn gives 0 and a half turn gives +2.
        v[1] = 0.1 * std::sin(v[3] - std::numbers::pi / 2) * v[4] * v[5];
        break;
      case kDcGenerator:
        // Same size as the case above, but the absolute value keeps the sign from changing: with
        // 10 and 2 it gives -2 both at angle 0 and after a half turn.
        v[1] = -0.1 * std::fabs(std::sin(v[3] - std::numbers::pi / 2)) * v[4] * v[5];
        break;
      case kMultimeter: {
        // Cleared first, so a meter turned away from an open position conducts again. With a
        // selector outside the table, v[0] and v[1] keep their earlier values.
        p.open = 0;
        MultimeterRange range;
        if (MultimeterRangeAt(MultimeterPosition(v[3]), range)) {
          if (range.sets_resistance) v[0] = range.resistance;
          v[1] = range.voltage;
          p.open = range.open;
        }
        break;
      }
      default:
        break;
    }
    // Records the slot Append is about to fill, so it has to come before the call. The check keeps
    // -1 for a part whose branch no longer fits, and ForEachSettlingBulb skips such parts.
    if (count < kBranches) s.scratch.part_branch[size_t(i)] = count;
    // The source is passed as -v[1]: at zero current a part with v[1] = 1.5 has its end B 1.5
    // above its end A.
    Append(s, count, p.open == 1 ? kOpenResistance : v[0], -v[1], p.node_a, p.node_b, p.own_id);
    p.current = 0;
  }
  const int relays = UsedCount(s.relay_table);
  for (int i = 0; i < relays; ++i) {
    const RELAY_REC& r = s.relay_table[size_t(i)];
    // A relay is two branches with no link between them, the coil and the contact. pulled_in is
    // only read here, so a new coil current cannot move the contact within the same solve.
    Append(s, count, r.coil_resistance, 0, r.terminal[0].id, r.terminal[1].id, r.branch_id);
    Append(s, count, r.pulled_in != 0 ? 0 : kOpenResistance, 0, r.terminal[2].id, r.terminal[3].id, r.last_id);
  }
  const int rheostats = UsedCount(s.rheostat_table);
  for (int i = 0; i < rheostats; ++i) {
    RHEOSTAT_REC& r = s.rheostat_table[size_t(i)];
    // The slider splits the total between the last two branches; the first two have no resistance.
    // A total of 20 with the slider at 0.25 gives 5 and 15.
    const double left = r.total_resistance * r.slider_position;
    r.resistance_parts = {0, 0, left, r.total_resistance - left};
    Append(s, count, r.resistance_parts[0], 0, r.terminal[0].id, r.inner_nodes[0], r.branch_ids[0]);
    Append(s, count, r.resistance_parts[1], 0, r.inner_nodes[1], r.terminal[1].id, r.branch_ids[1]);
    Append(s, count, r.resistance_parts[2], 0, r.terminal[2].id, r.inner_nodes[2], r.branch_ids[2]);
    Append(s, count, r.resistance_parts[3], 0, r.inner_nodes[3], r.terminal[3].id, r.branch_ids[3]);
  }
  for (auto* table : {&s.dual_voltmeter_table, &s.dual_ammeter_table}) {
    const int meters = UsedCount(*table);
    for (int i = 0; i < meters; ++i) {
      const DUAL_METER_REC& m = (*table)[size_t(i)];
      Append(s, count, m.resistance_low, 0, m.terminal[0].id, m.inner_id, m.branch_id);
      Append(s, count, m.resistance_high, 0, m.terminal[1].id, m.terminal[2].id, m.last_id);
    }
  }
  return 0;
}

namespace {

// The connectivity search over the wires, with the look-ups it repeats
// (first branch by end id, wires by end id) sorted once per solve.
class Connectivity {
 public:
  // Each branch is entered under both its end ids. After sorting, the first match for an id is the
  // branch with the lowest number, which is the one Follow uses.
  explicit Connectivity(VoltScene& s) : s_(s), x_(s.scratch) {
    const int branches = UsedCount(s.branches);
    x_.branch_end_count = 0;
    for (int b = 0; b < branches; ++b) {
      x_.branch_ends[size_t(x_.branch_end_count++)] = {s.branches[size_t(b)].end_a_id, b};
      x_.branch_ends[size_t(x_.branch_end_count++)] = {s.branches[size_t(b)].end_b_id, b};
    }
    std::sort(x_.branch_ends.begin(), x_.branch_ends.begin() + x_.branch_end_count);
    IndexWires();
  }

  // Has to run again after every change to the wire table, as Mark sees only the wires listed
  // here.
  void IndexWires() {
    const int wires = UsedCount(s_.wire_table);
    x_.wire_end_count = 0;
    for (int w = 0; w < wires; ++w) {
      x_.wire_ends[size_t(x_.wire_end_count++)] = {s_.wire_table[size_t(w)].end_a_id, w};
      x_.wire_ends[size_t(x_.wire_end_count++)] = {s_.wire_table[size_t(w)].end_b_id, w};
    }
    std::sort(x_.wire_ends.begin(), x_.wire_ends.begin() + x_.wire_end_count);
  }

  // Does branch b reach the first branch? Marks what it visits.
  bool Mark(int b) {
    // A depth-first search. The visited mark ends loops and limits the recursion to one call per
    // branch, so the caller must clear all marks before each new search. The resistance of a
    // branch plays no part: an open switch still connects its two ends here.
    if (!s_.branches[0].in_use || s_.branches[size_t(b)].visited) return false;
    s_.branches[size_t(b)].visited = 1;
    const int32_t a_id = s_.branches[size_t(b)].end_a_id, b_id = s_.branches[size_t(b)].end_b_id;
    const IdIndex* begin = x_.wire_ends.data();
    const IdIndex* end = begin + x_.wire_end_count;
    auto [a_lo, a_hi] = Matching(begin, end, a_id);
    // With equal ends the second range is left empty, because the first already lists every wire
    // that touches them.
    auto [b_lo, b_hi] = a_id == b_id ? std::pair{end, end} : Matching(begin, end, b_id);
    // The wires that touch either end, in table order, each once.
    int last = -1;
    while (a_lo != a_hi || b_lo != b_hi) {
      int w;
      if (b_lo == b_hi || (a_lo != a_hi && a_lo->index <= b_lo->index))
        w = (a_lo++)->index;
      else
        w = (b_lo++)->index;
      // A wire that touches both ends, or has both its own ends on one id, turns up twice in a row
      // in the merged order; the second one is skipped.
      if (w == last) continue;
      last = w;
      const WIRE_REC& wire = s_.wire_table[size_t(w)];
      if (wire.end_a_id == a_id && Follow(wire.end_b_id)) return true;
      if (wire.end_b_id == a_id && Follow(wire.end_a_id)) return true;
      if (wire.end_a_id == b_id && Follow(wire.end_b_id)) return true;
      if (wire.end_b_id == b_id && Follow(wire.end_a_id)) return true;
    }
    return false;
  }

 private:
  // A wire end leads on to the first branch that has that end (only that one).
  bool Follow(int32_t id) {
    const BRANCH_REC& first = s_.branches[0];
    if (id == first.end_a_id || id == first.end_b_id) return true;
    const IdIndex* begin = x_.branch_ends.data();
    const int32_t c = FirstWith(begin, begin + x_.branch_end_count, id);
    return c >= 0 && Mark(c);
  }

  VoltScene& s_;
  SolverScratch& x_;
};

}  // namespace

// Gives every group of branches that has no path to the first one a temporary wire to it. Without
// that link nothing would fix the group's potential and the equations would have no single
// solution. Being the group's only link, the wire closes no loop and so carries no current.
// remove_temporary_wires must follow, also after a refused solve.
int tie_isolated_parts(VoltScene& s) {
  SolverScratch& x = s.scratch;
  // A wire being drawn owns its slot: it is set aside here and put back
  // when the temporary wires go, so it keeps its start terminal.
  x.holding_reserved_wire = false;
  const MouseState& m = s.mouse;
  // The wire being drawn still has kind 0, so its slot counts as free and a temporary wire may be
  // written over it; hence the copy.
  if (m.wire_in_progress != 0 && m.pending_wire >= 0 && m.pending_wire < kWires &&
      s.wire_table[size_t(m.pending_wire)].wire_kind == 0) {
    x.holding_reserved_wire = true;
    x.reserved_index = m.pending_wire;
    x.reserved_wire = s.wire_table[size_t(m.pending_wire)];
  }
  if (!s.branches[0].in_use) return 0;
  Connectivity net(s);
  const int branches = UsedCount(s.branches);
  for (int b = 0; b < branches; ++b) {
    for (int c = 0; c < branches; ++c) s.branches[size_t(c)].visited = 0;
    if (net.Mark(b)) continue;
    const int slot = UsedCount(s.wire_table);
    // With no free wire record the part stays floating; the solve still
    // reads out what the rows give.
    if (slot >= kWires) continue;
    WIRE_REC& w = s.wire_table[size_t(slot)];
    w.wire_kind = kTemporaryWire;
    w.end_a_id = s.branches[0].end_a_id;
    w.end_b_id = s.branches[size_t(b)].end_a_id;
    w.own_id = NewNodeId(s);
    // Makes the new wire visible to the next searches, so a group gets one wire and not one per
    // branch. If branches 2 and 3 are joined but apart from branch 0, the wire added for 2 lets 3
    // be reached as well.
    net.IndexWires();
  }
  return 0;
}

// Sets up a square system: 3 unknowns per branch (two end potentials and a current) plus one
// current per wire, against one row per branch, one per wire and two balance rows per branch. Two
// branches and three wires give 9 unknowns and 2 + 3 + 4 rows. Returns 1 when the circuit does not
// fit; by then the old branch and wire results are already cleared.
int build_node_equations(VoltScene& s) {
  EquationStore& eq = s.equations;
  SolverScratch& x = s.scratch;
  eq.row_count = eq.column_count = 0;
  const int wires = UsedCount(s.wire_table);
  const int branches = UsedCount(s.branches);
  for (int w = 0; w < wires; ++w) {
    s.wire_table[size_t(w)].solution.current = 0;
    s.wire_table[size_t(w)].solution.extra = 0;
  }
  for (int b = 0; b < branches; ++b) {
    BRANCH_REC& br = s.branches[size_t(b)];
    br.pot_a = br.pot_b = br.current = br.voltage = 0;
    br.var_a = br.var_b = br.var_i = 0;
  }
  if (s.branch_overflow || 3 * branches + wires > kMaxUnknowns) {
    sys::Ui().MessageBox(kMsgCircuitTooComplex, "", sys::Buttons::Ok);
    return 1;
  }
  circuit::Matrix& m = eq.system;
  m.Clear();
  int n = 0;
  for (int b = 0; b < branches; ++b) {
    BRANCH_REC& br = s.branches[size_t(b)];
    // Unknowns are numbered from 1, and 0 means none. Branch b owns 3b + 1 to 3b + 3, and the
    // wires follow after the last branch.
    br.var_a = ++n;
    eq.unknowns[size_t(n)] = {n, br.end_a_id};
    br.var_b = ++n;
    eq.unknowns[size_t(n)] = {n, br.end_b_id};
    br.var_i = ++n;
    eq.unknowns[size_t(n)] = {n, br.own_id};
  }
  for (int w = 0; w < wires; ++w) {
    WIRE_REC& wire = s.wire_table[size_t(w)];
    wire.solution.variable = ++n;
    eq.unknowns[size_t(n)] = {n, wire.own_id};
  }
  std::fill_n(eq.solution.begin(), n + 1, 0.0);
  for (int r = 1; r <= n; ++r) m.NewRow();
  x.unknown_count = n;
  // Shifts from the 1-based unknowns to the 0-based table. When several unknowns share an id,
  // FirstWith returns the lowest numbered one.
  for (int k = 1; k <= n; ++k) x.unknowns_by_id[size_t(k - 1)] = {eq.unknowns[size_t(k)].id, k};
  std::sort(x.unknowns_by_id.begin(), x.unknowns_by_id.begin() + n);
  x.wire_a_count = x.wire_b_count = 0;
  for (int w = 0; w < wires; ++w) {
    const WIRE_REC& wire = s.wire_table[size_t(w)];
    x.wire_a[size_t(x.wire_a_count++)] = {wire.end_a_id, wire.solution.variable};
    x.wire_b[size_t(x.wire_b_count++)] = {wire.end_b_id, wire.solution.variable};
  }
  std::sort(x.wire_a.begin(), x.wire_a.begin() + x.wire_a_count);
  std::sort(x.wire_b.begin(), x.wire_b.begin() + x.wire_b_count);

  int row = 0;
  for (int b = 0; b < branches; ++b) {
    const BRANCH_REC& br = s.branches[size_t(b)];
    ++row;
    // The row reads pot_a - pot_b - r * i = e, with current positive from end A to end B. The
    // resistance is a factor and never a divisor, so a closed switch with r = 0 simply makes both
    // potentials equal.
    m.SetCoefficient(row, br.var_a, 1);
    m.SetCoefficient(row, br.var_b, -1);
    m.SetCoefficient(row, br.var_i, -br.r);
    m.SetRightSide(row, br.e);
  }
  const IdIndex* unknowns = x.unknowns_by_id.data();
  for (int w = 0; w < wires; ++w) {
    const WIRE_REC& wire = s.wire_table[size_t(w)];
    ++row;
    // An end no unknown carries is left out of the row.
    const int32_t va = FirstWith(unknowns, unknowns + n, wire.end_a_id);
    const int32_t vb = FirstWith(unknowns, unknowns + n, wire.end_b_id);
    if (va > 0) m.SetCoefficient(row, va, 1);
    if (vb > 0) m.SetCoefficient(row, vb, -1);
    m.SetCoefficient(row, wire.solution.variable, -kWireResistance);
  }
  // Current balance at each branch end: wires leaving the end count +1,
  // wires arriving -1 (a wire with both ends there counts as leaving).
  for (int end = 0; end < 2; ++end) {
    for (int b = 0; b < branches; ++b) {
      const BRANCH_REC& br = s.branches[size_t(b)];
      const int32_t id = end == 0 ? br.end_a_id : br.end_b_id;
      ++row;
      // Arriving wires are written before leaving ones, so for a wire with both ends here the
      // later +1 replaces the -1. Swapping the two loops would turn that sign round.
      auto [b_lo, b_hi] = Matching(x.wire_b.data(), x.wire_b.data() + x.wire_b_count, id);
      for (const IdIndex* it = b_lo; it != b_hi; ++it) m.SetCoefficient(row, it->index, -1);
      auto [a_lo, a_hi] = Matching(x.wire_a.data(), x.wire_a.data() + x.wire_a_count, id);
      for (const IdIndex* it = a_lo; it != a_hi; ++it) m.SetCoefficient(row, it->index, 1);
      // A branch takes its current away from end A and delivers it at end B, hence the opposite
      // signs.
      m.SetCoefficient(row, br.var_i, end == 0 ? 1 : -1);
    }
  }
  // The first branch's end A is the reference potential: the last row
  // becomes "unknown 1 = 0" when the system is solved.
  m.SetReference(row, 1);
  eq.row_count = eq.column_count = row;
  return 0;
}

// Gauss-Jordan with full pivoting over the whole square: the search takes
// the largest magnitude of the rows not yet pivoted, ties going to the last
// in row-major order, only an exact zero counts as zero, and each row's
// first non-zero coefficient gives its unknown. Unknowns no row gives stay 0.
void solve_node_equations(VoltScene& s) {
  EquationStore& eq = s.equations;
  eq.system.SolveLinearSystem();
  for (int c = 1; c <= eq.column_count; ++c) eq.solution[size_t(c)] = eq.system.GetSolution(unsigned(c));
}

void apply_solution(VoltScene& s) {
  const EquationStore& eq = s.equations;
  // Gives 0 for a record that was never assigned an unknown and for a number beyond the solution
  // array.
  const auto sol = [&eq](int32_t var) { return var >= 1 && var < kMatrixSize ? eq.solution[size_t(var)] : 0.0; };
  const int wires = UsedCount(s.wire_table);
  for (int w = 0; w < wires; ++w) {
    WIRE_REC& wire = s.wire_table[size_t(w)];
    wire.solution.current = sol(wire.solution.variable);
  }
  const int branches = UsedCount(s.branches);
  for (int b = 0; b < branches; ++b) {
    BRANCH_REC& br = s.branches[size_t(b)];
    br.pot_a = sol(br.var_a);
    br.pot_b = sol(br.var_b);
    br.current = sol(br.var_i);
    br.voltage = br.pot_a - br.pot_b;
  }
  const auto each_branch = [&](auto&& f) {
    for (int b = 0; b < branches; ++b) f(s.branches[size_t(b)]);
  };
  const int parts = UsedCount(s.part_table);
  for (int i = 0; i < parts; ++i) {
    PART_REC& p = s.part_table[size_t(i)];
    // Results are matched by id, not by position. If several branches share an id, the last one in
    // the table is the one that stays.
    each_branch([&p](const BRANCH_REC& br) {
      if (br.own_id == p.own_id) p.current = br.current;
      if (br.end_a_id == p.node_a) p.potential_a = br.pot_a;
      if (br.end_b_id == p.node_b) p.potential_b = br.pot_b;
    });
    // Needs the current set just above. It changes only the part's own resistance; the branch
    // still holds the one this solve used, and SettleLamps compares the two.
    if (p.kind == kBulb) update_lamp_resistance(p);
  }
  const int spdts = UsedCount(s.spdt_table);
  for (int i = 0; i < spdts; ++i) {
    SPDT_REC& t = s.spdt_table[size_t(i)];
    each_branch([&t](const BRANCH_REC& br) {
      if (br.end_a_id == t.terminal[0].id) t.solution[0] = br.pot_a;
      if (br.end_b_id == t.terminal[1].id) t.solution[1] = br.pot_b;
      if (br.end_a_id == t.branch2_node) t.solution[2] = br.pot_a;
      if (br.end_b_id == t.terminal[2].id) t.solution[3] = br.pot_b;
    });
  }
  const int relays = UsedCount(s.relay_table);
  for (int i = 0; i < relays; ++i) {
    RELAY_REC& r = s.relay_table[size_t(i)];
    each_branch([&r](const BRANCH_REC& br) {
      if (br.end_a_id == r.terminal[0].id) r.solution[0] = br.pot_a;
      if (br.end_b_id == r.terminal[1].id) r.solution[1] = br.pot_b;
      if (br.end_a_id == r.terminal[2].id) r.solution[2] = br.pot_a;
      if (br.end_b_id == r.terminal[3].id) r.solution[3] = br.pot_b;
      // The four potentials come from the coil and contact ends; the fifth entry is the coil's
      // current.
      if (br.own_id == r.branch_id) r.solution[4] = br.current;
    });
  }
  const int rheostats = UsedCount(s.rheostat_table);
  for (int i = 0; i < rheostats; ++i) {
    RHEOSTAT_REC& r = s.rheostat_table[size_t(i)];
    // Listed as end A, end B for each of the four branches in the order build_branches appended
    // them, which is why the loop below steps by two.
    const std::array<int32_t, 8> ends = {r.terminal[0].id, r.inner_nodes[0], r.inner_nodes[1], r.terminal[1].id,
                                         r.terminal[2].id, r.inner_nodes[2], r.inner_nodes[3], r.terminal[3].id};
    each_branch([&r, &ends](const BRANCH_REC& br) {
      for (size_t k = 0; k < 8; k += 2) {
        if (br.end_a_id == ends[k]) r.solution[k] = br.pot_a;
        if (br.end_b_id == ends[k + 1]) r.solution[k + 1] = br.pot_b;
      }
    });
  }
  for (auto* table : {&s.dual_voltmeter_table, &s.dual_ammeter_table}) {
    const int meters = UsedCount(*table);
    for (int i = 0; i < meters; ++i) {
      DUAL_METER_REC& m = (*table)[size_t(i)];
      each_branch([&m](const BRANCH_REC& br) {
        if (br.end_a_id == m.terminal[0].id) m.solution[0] = br.pot_a;
        if (br.end_b_id == m.inner_id) m.solution[1] = br.pot_b;
        if (br.end_a_id == m.terminal[1].id) m.solution[2] = br.pot_a;
        if (br.end_b_id == m.terminal[2].id) m.solution[3] = br.pot_b;
      });
    }
  }
}

// Temporary wires are added behind the user's wires, so taking them out leaves the user's wires at
// their old indices.
int remove_temporary_wires(VoltScene& s) {
  for (int w = 0; w < kWires && s.wire_table[size_t(w)].wire_kind != 0;) {
    if (s.wire_table[size_t(w)].wire_kind == kTemporaryWire) {
      s.wire_table[size_t(w)].wire_kind = 0;
      // The index is not advanced after a removal, because closing the gap can bring the next wire
      // into this slot.
      compact_wires(s);
    } else {
      ++w;
    }
  }
  SolverScratch& x = s.scratch;
  // Put back only after the last compaction, so that the slot is no longer in use by a temporary
  // wire and the restored record is not moved.
  if (x.holding_reserved_wire) {
    s.wire_table[size_t(x.reserved_index)] = x.reserved_wire;
    x.holding_reserved_wire = false;
  }
  return 0;
}

// ---- terminal geometry ----------------------------------------------------------

namespace {

// Tells SetBox which of the eight half_size entries a kind fills. Turned fills all eight, with
// width and height exchanged in the turned ones; the other choices leave the entries they do not
// name as they were.
enum class BoxEntries { Turned, FirstFour, FirstOne, FirstTwo, All };

struct KindGeometry {
  int32_t kind;
  int w, h;
  BoxEntries entries;
  Offset a1, a2, b1, b2;  // pin_a and pin_b, entries 1 (picture) and 2 (symbol)
};

constexpr KindGeometry kGeometry[] = {
    {kResistor, 29, 10, BoxEntries::Turned, {-30, 0}, {-30, 0}, {29, 0}, {29, 0}},
    {kPowerSupply, 41, 36, BoxEntries::Turned, {-31, -34}, {-25, 0}, {27, -34}, {23, 0}},
    {kBulb, 34, 30, BoxEntries::Turned, {-15, 9}, {-25, 0}, {19, 9}, {25, 0}},
    {kSwitch, 47, 28, BoxEntries::Turned, {-36, 16}, {-36, 16}, {33, 16}, {33, 16}},
    {kFuse, 34, 7, BoxEntries::Turned, {-28, 0}, {-28, 0}, {28, 0}, {28, 0}},
    {kResistanceWire, 35, 11, BoxEntries::Turned, {-28, 1}, {-28, 1}, {27, 1}, {27, 1}},
    {kResistanceBox, 43, 32, BoxEntries::Turned, {-39, -14}, {0, -30}, {-39, 16}, {0, 30}},
    {kDryCell, 42, 13, BoxEntries::Turned, {-44, 0}, {-44, 0}, {43, 0}, {43, 0}},
    {kAccumulator, 40, 38, BoxEntries::FirstFour, {-32, -37}, {-12, 0}, {24, -32}, {12, 0}},
    {kDryCellPack, 47, 18, BoxEntries::Turned, {-48, 0}, {-48, 0}, {48, 0}, {48, 0}},
    {kAccumulatorPack, 50, 49, BoxEntries::FirstFour, {-35, -27}, {-35, 0}, {30, -42}, {35, 0}},
    {kBattery9V, 20, 40, BoxEntries::Turned, {-8, -34}, {-8, 0}, {8, -34}, {8, 0}},
    {kOhmmeter, 36, 35, BoxEntries::FirstOne, {-16, 30}, {-16, 30}, {18, 30}, {18, 30}},
    {kMultimeter, 156, 160, BoxEntries::All, {148, 85}, {148, 85}, {148, 120}, {148, 120}},
    {kSignalLamp, 41, 19, BoxEntries::Turned, {-41, 0}, {-24, 0}, {40, 0}, {21, 0}},
    {kBell, 43, 45, BoxEntries::Turned, {-28, -38}, {-18, 0}, {30, -38}, {16, 0}},
    {kDiode, 33, 8, BoxEntries::Turned, {-26, 0}, {-26, 0}, {28, 0}, {28, 0}},
    {kLeadOutLine, 42, 6, BoxEntries::Turned, {-36, 0}, {-36, 0}, {36, 0}, {36, 0}},
    {kWaterLevelGauge, 52, 72, BoxEntries::Turned, {-23, -71}, {-23, -71}, {22, -71}, {22, -71}},
    {kThermometer, 53, 138, BoxEntries::Turned, {52, -110}, {52, -110}, {52, 114}, {52, 114}},
    {kCoilAndMagnet, 45, 44, BoxEntries::All, {40, -31}, {40, -31}, {40, 22}, {40, 22}},
    {kRodOnRails, 135, 44, BoxEntries::All, {126, -39}, {126, -39}, {126, 40}, {126, 40}},
    {kAcGenerator, 83, 57, BoxEntries::All, {6, 67}, {6, 67}, {-13, 94}, {-13, 94}},
    {kDcMotor, 83, 57, BoxEntries::All, {3, 72}, {3, 72}, {-13, 94}, {-13, 94}},
    {kDcGenerator, 83, 57, BoxEntries::All, {3, 72}, {3, 72}, {-13, 94}, {-13, 94}},
};

// The meters with two terminal arrangements (orientation 1, or 2 exchanged).
struct MeterGeometry {
  // The box is set whatever the orientation, but with an orientation other than 1 or 2 the pins
  // keep their earlier offsets.
  int32_t kind;
  int w, h;
  BoxEntries entries;
  Offset a, b;  // orientation 1
};

constexpr MeterGeometry kMeters[] = {
    {kVoltmeter, 36, 35, BoxEntries::FirstOne, {-16, 30}, {18, 30}},
    {kAmmeter, 36, 35, BoxEntries::FirstTwo, {-16, 30}, {18, 30}},
    {kGalvanometer, 60, 54, BoxEntries::FirstTwo, {-36, 50}, {34, 50}},
};

void SetBox(PART_REC& p, int w, int h, BoxEntries entries) {
  for (int e = 0; e < 8; ++e) {
    const bool turned = e == 2 || e == 3 || e == 6 || e == 7;  // entries 3, 4, 7, 8
    bool set = false;
    switch (entries) {
      case BoxEntries::Turned:
        // A resistor of 29 by 10 gets {29, 10} in entries 1, 2, 5 and 6 and {10, 29} in entries 3,
        // 4, 7 and 8. All is filled here, so the continue goes past the set test below.
        p.half_size[size_t(e)] = turned ? Offset{h, w} : Offset{w, h};
        continue;
      case BoxEntries::FirstFour:
        set = e < 4;
        break;
      case BoxEntries::FirstOne:
        set = e < 1;
        break;
      case BoxEntries::FirstTwo:
        set = e < 2;
        break;
      case BoxEntries::All:
        set = true;
        break;
    }
    if (set) p.half_size[size_t(e)] = {w, h};
  }
}

// Writes only the offsets and leaves the terminal ids alone, since the branches are built from
// those. Meters with an orientation other than 1 or 2 are passed over.
void SetDualMeterTerminals(std::array<DUAL_METER_REC, kDualMeters>& table, const std::array<Offset, 3>& normal,
                           const std::array<Offset, 3>& mirrored) {
  const int n = UsedCount(table);
  for (int i = 0; i < n; ++i) {
    DUAL_METER_REC& m = table[size_t(i)];
    if (m.orientation != 1 && m.orientation != 2) continue;
    const auto& offsets = m.orientation == 1 ? normal : mirrored;
    for (size_t t = 0; t < 3; ++t) {
      m.terminal[t].dx = offsets[t].dx;
      m.terminal[t].dy = offsets[t].dy;
    }
  }
}

}  // namespace

void update_terminal_geometry(VoltScene& s) {
  const int parts = UsedCount(s.part_table);
  for (int i = 0; i < parts; ++i) {
    PART_REC& p = s.part_table[size_t(i)];
    for (const KindGeometry& g : kGeometry) {
      if (g.kind != p.kind) continue;
      SetBox(p, g.w, g.h, g.entries);
      p.pin_a[0] = g.a1;
      p.pin_a[1] = g.a2;
      p.pin_b[0] = g.b1;
      p.pin_b[1] = g.b2;
    }
    for (const MeterGeometry& g : kMeters) {
      if (g.kind != p.kind) continue;
      SetBox(p, g.w, g.h, g.entries);
      if (p.orientation == 1) {
        for (size_t e = 0; e < 2; ++e) {
          p.pin_a[e] = g.a;
          p.pin_b[e] = g.b;
        }
      } else if (p.orientation == 2) {
        for (size_t e = 0; e < 3; ++e) {
          p.pin_a[e] = g.b;
          p.pin_b[e] = g.a;
        }
      }
    }
  }
  // The two tables order their terminals differently: the second terminal sits at 33 in the
  // ammeter and at 6 in the voltmeter. The mirrored sets are listed in full because they are not
  // exact negatives of the normal ones.
  SetDualMeterTerminals(s.dual_ammeter_table, {Offset{-37, 50}, Offset{33, 50}, Offset{6, 50}},
                        {Offset{33, 50}, Offset{-37, 50}, Offset{-8, 50}});
  SetDualMeterTerminals(s.dual_voltmeter_table, {Offset{-37, 50}, Offset{6, 50}, Offset{33, 50}},
                        {Offset{33, 50}, Offset{-7, 50}, Offset{-37, 50}});
  // Comes last, when the offsets of every part and meter are in place.
  rotate_pin_offsets(s);
}

// ---- the bulb ---------------------------------------------------------------------

bool LampLaw::Finite() const { return std::isfinite(k1) && std::isfinite(k2); }

// Fits voltage = k1 * i + k2 * i * i through two points: the rated one (i0, u0), and half the
// current at a third of the voltage. With value[3] = 1 and value[5] = 4, i0 is 0.5 and u0 is 2, so
// k1 is about 1.333 and k2 about 5.333; at 0.5 that gives back a resistance of 4.
LampLaw LampCoefficients(const PART_REC& bulb) {
  const double p = bulb.value[3], r0 = bulb.value[5];
  const float i0 = float(std::sqrt(p / r0));
  const float u0 = float(p / i0);
  const float ih = float(0.5 * i0);
  const float uh = float(u0 / 3.0);
  LampLaw law;
  // With a current this close to zero the two points fall together and the quotient below would
  // divide by almost nothing, so a straight line is used.
  if (std::fabs(i0 - ih) < 1e-10f) {
    law.k1 = u0 / i0;
    law.k2 = 0;
  } else {
    law.k1 = (uh * i0 * i0 - u0 * ih * ih) / (ih * i0 * i0 - i0 * ih * ih);
    law.k2 = (u0 - law.k1 * i0) / (i0 * i0);
  }
  return law;
}

void update_lamp_resistance(PART_REC& bulb) {
  const double i = bulb.current;
  if (std::fabs(i) > 1e-10) {
    const LampLaw law = LampCoefficients(bulb);
    // Voltage over current, which comes to k1 + k2 * |i|. For the bulb with k1 = 1.333 and k2 =
    // 5.333, a current of 0.25 gives about 2.667. Near zero current the quotient is avoided and
    // value[5] stands in.
    bulb.value[0] = (law.k1 * std::fabs(i) + law.k2 * i * i) / std::fabs(i);
  } else {
    bulb.value[0] = bulb.value[5];
  }
}

namespace {

// The bulbs whose branch the lamp law shapes: conducting ones with a law
// that has finite coefficients.
template <class F>
void ForEachSettlingBulb(VoltScene& s, F&& f) {
  const int parts = UsedCount(s.part_table);
  for (int i = 0; i < parts; ++i) {
    PART_REC& p = s.part_table[size_t(i)];
    const int b = s.scratch.part_branch[size_t(i)];
    // An open bulb is skipped so that its kOpenResistance is not replaced by the lamp law.
    if (p.kind != kBulb || p.open == 1 || b < 0) continue;
    const LampLaw law = LampCoefficients(p);
    if (!law.Finite()) continue;
    f(i, p, s.branches[size_t(b)], law);
  }
}

// Whether a bulb's value has settled on the one it is held against: equal
// to 1e-12 and ten significant digits.
bool SettledOn(double a, double b) { return std::fabs(a - b) <= 1e-12 + 1e-10 * std::fabs(b); }

// After the first solve every bulb has the resistance its current asks for;
// if that differs from what the solve used, the bulbs are iterated: each
// bulb's branch becomes the tangent of its law at the last current (a
// resistance and a source), until the currents stop changing. Converges
// quadratically, a handful of solves for classroom circuits.
int SettleLamps(VoltScene& s) {
  bool settled = true;
  ForEachSettlingBulb(s, [&](int, PART_REC& p, BRANCH_REC& br, const LampLaw&) {
    // This test works only before the first iteration. Afterwards br.r is the slope of a tangent
    // and no longer a resistance, so the loop compares currents instead.
    if (!SettledOn(p.value[0], br.r)) settled = false;
  });
  if (settled) return 0;
  for (int iteration = 1; iteration <= kMaxLampIterations; ++iteration) {
    ForEachSettlingBulb(s, [&](int i, PART_REC& p, BRANCH_REC& br, const LampLaw& law) {
      const double current = p.current;
      s.scratch.lamp_current[size_t(i)] = current;
      if (std::fabs(current) > 1e-10) {
        // The slope of the law at the last current; the source below shifts the line so that it
        // meets the law there. With k1 = 1.333, k2 = 5.333 and 0.25, r is 4 and e is -0.333, so
        // the voltage is 4 * 0.25 - 0.333 = 0.667, as the law gives.
        br.r = law.k1 + 2.0 * law.k2 * std::fabs(current);
        br.e = -law.k2 * std::fabs(current) * current;
      } else {
        br.r = p.value[0];
        br.e = 0;
      }
    });
    // Only the equations are rebuilt. Calling build_branches here would overwrite the tangents
    // just stored in the branches.
    if (build_node_equations(s) != 0) return iteration;
    solve_node_equations(s);
    apply_solution(s);
    bool converged = true;
    ForEachSettlingBulb(s, [&](int i, PART_REC& p, BRANCH_REC&, const LampLaw&) {
      if (!SettledOn(p.current, s.scratch.lamp_current[size_t(i)])) converged = false;
    });
    if (converged) return iteration;
  }
  // At the limit the result of the last iteration stays in the scene, and the count alone does not
  // tell this from settling on the final pass.
  return kMaxLampIterations;
}

}  // namespace

// The bulbs are settled while the temporary wires are still in place, because each iteration
// builds its equations from the same wires. lamp_iterations is 0 when the first solve already
// agreed with every bulb.
SolveOutcome SolveCircuit(VoltScene& s) {
  SolveOutcome out;
  // Even a refused solve clears values on its way.
  ++s.solves;
  build_branches(s);
  tie_isolated_parts(s);
  if (build_node_equations(s) == 0) {
    solve_node_equations(s);
    apply_solution(s);
    out.solved = true;
    out.lamp_iterations = SettleLamps(s);
  }
  remove_temporary_wires(s);
  return out;
}

}  // namespace volt
