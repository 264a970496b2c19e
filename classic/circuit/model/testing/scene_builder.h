#pragma once
// Builds circuits in a scene the way an editor would lay them out: every
// terminal, branch and internal node gets a fresh id, devices get their own
// internal wires. For tests and benchmarks.
#include <string>

#include "classic/circuit/model/scene.h"

namespace volt::testing {

class SceneBuilder {
 public:
  // Ids continue after the scene's last one.
  explicit SceneBuilder(VoltScene& scene) : s_(scene), next_id_(scene.last_node_id + 1) {}

  int32_t NewId() {
    s_.last_node_id = next_id_;
    return next_id_++;
  }

  // A component with resistance value[0] and source voltage value[1].
  PART_REC& Part(int32_t kind, double resistance, double voltage = 0, const std::string& name = "") {
    PART_REC& p = s_.part_table[size_t(UsedCount(s_.part_table))];
    p.name = name.empty() ? "元件" + std::to_string(next_id_) : name;
    p.kind = kind;
    p.orientation = 1;
    p.x = 100;
    p.y = 100;
    p.node_a = NewId();
    p.node_b = NewId();
    p.own_id = NewId();
    p.value[0] = resistance;
    p.value[1] = voltage;
    return p;
  }

  // A bulb of rated power p and rated resistance r0.
  PART_REC& Bulb(double power, double r0, const std::string& name = "") {
    PART_REC& p = Part(kBulb, r0, 0, name);
    p.value[2] = 10;  // burns only far above anything the tests drive
    p.value[3] = power;
    p.value[5] = r0;
    return p;
  }

  WIRE_REC& Wire(int32_t a, int32_t b) {
    WIRE_REC& w = s_.wire_table[size_t(UsedCount(s_.wire_table))];
    w.end_a_id = a;
    w.end_b_id = b;
    w.wire_kind = kStraightWire;
    w.own_id = NewId();
    return w;
  }

  RHEOSTAT_REC& Rheostat(double total, double slider, const std::string& name = "变阻器") {
    RHEOSTAT_REC& r = s_.rheostat_table[size_t(UsedCount(s_.rheostat_table))];
    r.name = name;
    r.in_use = 1;
    r.total_resistance = total;
    r.slider_position = slider;
    for (Terminal& t : r.terminal) t.id = NewId();
    for (int32_t& n : r.inner_nodes) n = NewId();
    for (int32_t& b : r.branch_ids) b = NewId();
    // The slider bar's two halves meet the coil's two parts at the slider.
    Wire(r.inner_nodes[0], r.inner_nodes[1]);
    Wire(r.inner_nodes[1], r.inner_nodes[2]);
    Wire(r.inner_nodes[2], r.inner_nodes[3]);
    return r;
  }

  DUAL_METER_REC& DualMeter(std::array<DUAL_METER_REC, kDualMeters>& table, double low, double high,
                            const std::string& name) {
    DUAL_METER_REC& m = table[size_t(UsedCount(table))];
    m.name = name;
    m.orientation = 1;
    m.resistance_low = low;
    m.resistance_high = high;
    m.terminal[0].id = NewId();
    m.inner_id = NewId();
    m.terminal[1].id = NewId();
    m.terminal[2].id = NewId();
    m.branch_id = NewId();
    m.last_id = NewId();
    Wire(m.inner_id, m.terminal[1].id);
    return m;
  }
  DUAL_METER_REC& DualVoltmeter(double low = 990, double high = 4000, const std::string& name = "电压表") {
    return DualMeter(s_.dual_voltmeter_table, low, high, name);
  }
  DUAL_METER_REC& DualAmmeter(double low = 0.025, double high = 0.1, const std::string& name = "电流表") {
    return DualMeter(s_.dual_ammeter_table, low, high, name);
  }

  SPDT_REC& Spdt(int32_t position) {
    SPDT_REC& t = s_.spdt_table[size_t(UsedCount(s_.spdt_table))];
    t.name = "单刀双掷开关";
    t.in_use = 1;
    t.position = position;
    for (Terminal& term : t.terminal) term.id = NewId();
    t.branch1_id = NewId();
    t.branch2_node = NewId();
    t.last_id = NewId();
    // The blade's pivot (terminal 2) also starts the second throw.
    Wire(t.terminal[1].id, t.branch2_node);
    return t;
  }

  RELAY_REC& Relay(double coil, double pull_in) {
    RELAY_REC& r = s_.relay_table[size_t(UsedCount(s_.relay_table))];
    r.name = "继电器";
    r.in_use = 1;
    r.coil_resistance = coil;
    r.pull_in_current = pull_in;
    for (Terminal& t : r.terminal) t.id = NewId();
    r.branch_id = NewId();
    r.last_id = NewId();
    return r;
  }

 private:
  VoltScene& s_;
  int32_t next_id_;
};

// A ladder of `rungs` sections behind a source: series resistors along the
// top, shunt resistors down to a return line: 9 * rungs + 3 unknowns.
inline void BuildLadder(VoltScene& s, int rungs) {
  SceneBuilder b(s);
  const PART_REC& source = b.Part(kPowerSupply, 0.5, 12);
  const int32_t ground = source.node_a;
  int32_t top = source.node_b;
  int32_t bottom = ground;
  for (int k = 0; k < rungs; ++k) {
    const PART_REC& series = b.Part(kResistor, 10 + k % 7);
    const PART_REC& shunt = b.Part(kResistor, 100 + 3 * (k % 11));
    b.Wire(top, series.node_a);
    b.Wire(series.node_b, shunt.node_a);
    b.Wire(shunt.node_b, bottom);
    top = series.node_b;
    bottom = shunt.node_b;
  }
}

// The current BuildLadder's source drives, by the ladder's closed form:
// what hangs below the top node after stage k, folded from the far end.
inline double LadderCurrent(int rungs) {
  double beyond = 0;
  for (int k = rungs - 1; k >= 0; --k) {
    const double series = 10 + k % 7, shunt = 100 + 3 * (k % 11);
    const double node = k == rungs - 1 ? shunt : shunt * beyond / (shunt + beyond);
    beyond = series + node;
  }
  return 12 / (0.5 + beyond);
}

}  // namespace volt::testing
