#include "classic/circuit/model/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "classic/circuit/model/quantities.h"
#include "classic/circuit/model/testing/scene_builder.h"
#include "classic/circuit/model/tests/test_support.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace volt {
namespace {

using testing::BuildLadder;
using testing::SceneBuilder;

// ---- the cross-check against ngspice ---------------------------------------
// Each branch of a circuit is described to ngspice as what it physically is
// (a source with its internal resistance, a resistor, a lamp) between named
// nets, with a zero-volt source in front that measures its current from
// end a to end b. Net "0" is the first branch's end a, the reference.
struct Element {
  Element(const PART_REC* p, std::string n, std::string from, std::string to, double resistance, double source = 0,
          std::string law = "")
      : part(p), name(std::move(n)), a(std::move(from)), b(std::move(to)), r(resistance), emf(source),
        voltage_law(std::move(law)) {}
  const PART_REC* part;  // null for parts of devices the test reads itself
  std::string name, a, b;
  double r = 0, emf = 0;
  std::string voltage_law;  // instead of r and emf: "V = ..." in terms of I
};

std::string Describe(const std::vector<Element>& elements, std::string& prints) {
  std::string out;
  for (const Element& e : elements) {
    const std::string in = e.a + "_" + e.name;
    out += "Vs" + e.name + " " + e.a + " " + in + " DC 0\n";
    prints += " i(vs" + e.name + ")";
    if (!e.voltage_law.empty()) {
      std::string law = e.voltage_law;
      for (size_t at; (at = law.find('I')) != std::string::npos;) law.replace(at, 1, "i(vs" + e.name + ")");
      out += "B" + e.name + " " + in + " " + e.b + " " + law + "\n";
    } else if (e.emf != 0) {
      // An ideal source has no resistor: ngspice would make a zero one small but finite.
      const std::string m = e.r == 0 ? e.b : "m_" + e.name;
      out += "V" + e.name + " " + m + " " + in + " DC " + text::CFormat("%.17g", e.emf) + "\n";
      if (e.r != 0) out += "R" + e.name + " " + m + " " + e.b + " " + text::CFormat("%.17g", e.r) + "\n";
    } else {
      out += "R" + e.name + " " + in + " " + e.b + " " + text::CFormat("%.17g", e.r) + "\n";
    }
  }
  return out;
}

double Net(const std::map<std::string, double>& ng, const std::string& net) {
  return net == "0" ? 0.0 : ng.at("v(" + net + ")");
}

// Every element's current and voltage as ngspice has them, within the
// tolerances; nets other than "0" must be printed by the caller too.
void ExpectAgree(const std::vector<Element>& elements, const std::map<std::string, double>& ng,
                 double current_tol = 1e-9, double voltage_tol = 1e-7) {
  for (const Element& e : elements) {
    if (!e.part) continue;
    SCOPED_TRACE(e.name);
    EXPECT_NEAR(e.part->current, ng.at("i(vs" + e.name + ")"), current_tol);
    EXPECT_NEAR(e.part->potential_a - e.part->potential_b, Net(ng, e.a) - Net(ng, e.b), voltage_tol);
    EXPECT_NEAR(e.part->potential_a, Net(ng, e.a), voltage_tol);
  }
}

std::string NetPrints(std::initializer_list<const char*> nets) {
  std::string out;
  for (const char* n : nets) out += std::string(" v(") + n + ")";
  return out;
}

TEST(SolverAgainstNgspice, SupplyWithInternalResistanceDrivesAResistor) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& supply = b.Part(kPowerSupply, 1, 6);
  const PART_REC& r = b.Part(kResistor, 5);
  b.Wire(supply.node_b, r.node_a);
  b.Wire(r.node_b, supply.node_a);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  const std::vector<Element> elements = {{&supply, "s", "0", "p", 1, 6}, {&r, "r", "p", "0", 5}};
  std::string prints = NetPrints({"p"});
  VOLT_NGSPICE_OR_SKIP(ng, testing::Netlist(Describe(elements, prints), prints));
  ExpectAgree(elements, *ng);
  EXPECT_NEAR(supply.current, 1.0, 1e-12);  // 6 V over 6 ohm
  EXPECT_NEAR(*ComponentQuantity(supply, kWordVoltage), 5.0, 1e-12);
}

TEST(SolverAgainstNgspice, DividerReadByTheDualVoltmetersLowRange) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
  const PART_REC& r = b.Part(kResistor, 500);
  const DUAL_METER_REC& meter = b.DualVoltmeter();
  b.Wire(cell.node_b, r.node_a);
  b.Wire(r.node_b, meter.terminal[1].id);  // the 3 V terminal
  b.Wire(meter.terminal[0].id, cell.node_a);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  const std::vector<Element> elements = {{&cell, "c", "0", "p", 0, 1.5}, {&r, "r", "p", "m", 500},
                                         {nullptr, "v", "m", "0", 990}};
  std::string prints = NetPrints({"p", "m"});
  VOLT_NGSPICE_OR_SKIP(ng, testing::Netlist(Describe(elements, prints), prints));
  ExpectAgree(elements, *ng);
  EXPECT_NEAR(DualMeterQuantity(meter, kWordVoltage), ng->at("v(m)"), 1e-9);
  EXPECT_NEAR(DualMeterQuantity(meter, kWordVoltage), 0.996644, 5e-7);
  EXPECT_NEAR(DualMeterQuantity(meter, kWordCurrent), ng->at("i(vsv)"), 1e-12);
}

struct BridgeCase {
  const char* name;
  double r4;
};

class Bridge : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(Bridge, GalvanometerCurrentAgrees) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& supply = b.Part(kPowerSupply, 0, 10);
  const PART_REC& r1 = b.Part(kResistor, 100);
  const PART_REC& r2 = b.Part(kResistor, 200);
  const PART_REC& r3 = b.Part(kResistor, 300);
  const PART_REC& r4 = b.Part(kResistor, GetParam().r4);
  const PART_REC& g = b.Part(kGalvanometer, 50);
  // top: supply b -> r1 a, r3 a; left middle: r1 b, r2 a, g a; right: r3 b, r4 a, g b
  b.Wire(supply.node_b, r1.node_a);
  b.Wire(supply.node_b, r3.node_a);
  b.Wire(r1.node_b, r2.node_a);
  b.Wire(r1.node_b, g.node_a);
  b.Wire(r3.node_b, r4.node_a);
  b.Wire(r3.node_b, g.node_b);
  b.Wire(r2.node_b, supply.node_a);
  b.Wire(r4.node_b, supply.node_a);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  const std::vector<Element> elements = {
      {&supply, "s", "0", "t", 0, 10}, {&r1, "r1", "t", "l", 100}, {&r2, "r2", "l", "0", 200},
      {&r3, "r3", "t", "r", 300},      {&r4, "r4", "r", "0", GetParam().r4}, {&g, "g", "l", "r", 50}};
  std::string prints = NetPrints({"t", "l", "r"});
  VOLT_NGSPICE_OR_SKIP(ng, testing::Netlist(Describe(elements, prints), prints));
  ExpectAgree(elements, *ng, 1e-11);
  if (GetParam().r4 == 600) {
    EXPECT_NEAR(g.current, 0, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(SolverAgainstNgspice, Bridge,
                         ::testing::Values(BridgeCase{"Balanced", 600}, BridgeCase{"Unbalanced", 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolverAgainstNgspice, RheostatAtAQuarterOfItsSlider) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& supply = b.Part(kPowerSupply, 0.5, 3);
  const PART_REC& r = b.Part(kResistor, 10);
  const RHEOSTAT_REC& rh = b.Rheostat(20, 0.25);
  // Through the coil's left part: from its start (terminal 3) to the slider
  // bar's end (terminal 1).
  b.Wire(supply.node_b, rh.terminal[2].id);
  b.Wire(rh.terminal[0].id, r.node_a);
  b.Wire(r.node_b, supply.node_a);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  const std::vector<Element> elements = {{&supply, "s", "0", "p", 0.5, 3},
                                         {nullptr, "left", "p", "q", 5},
                                         {nullptr, "right", "q", "free", 15},
                                         {&r, "r", "q", "0", 10}};
  std::string prints = NetPrints({"p", "q", "free"});
  VOLT_NGSPICE_OR_SKIP(ng, testing::Netlist(Describe(elements, prints), prints));
  ExpectAgree(elements, *ng);
  EXPECT_NEAR(RheostatQuantity(rh, "左电阻"), 5, 1e-12);
  EXPECT_NEAR(RheostatQuantity(rh, "左电压"), Net(*ng, "p") - Net(*ng, "q"), 1e-9);
  EXPECT_NEAR(RheostatQuantity(rh, "左电流"), ng->at("i(vsleft)"), 1e-11);
  EXPECT_NEAR(RheostatQuantity(rh, "右电流"), 0, 1e-12);
}

TEST(SolverAgainstNgspice, BulbSettlesOnItsLampLawWithinOneSolve) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& battery = b.Part(kBattery9V, 0.2, 9);
  PART_REC& bulb = b.Bulb(3, 12);  // rated 6 V, 0.5 A
  const PART_REC& r = b.Part(kResistor, 6);
  b.Wire(battery.node_b, bulb.node_a);
  b.Wire(bulb.node_b, r.node_a);
  b.Wire(r.node_b, battery.node_a);
  const SolveOutcome out = SolveCircuit(*s);
  ASSERT_TRUE(out.solved);
  // Newton's method on the lamp law: a few solves, not dozens.
  EXPECT_GE(out.lamp_iterations, 1);
  EXPECT_LE(out.lamp_iterations, 6);
  // U = R0/3 |I| + 2 R0 / (3 I0) I^2 = 4 |I| + 16 I^2.
  const std::vector<Element> elements = {{&battery, "s", "0", "p", 0.2, 9},
                                         {&bulb, "l", "p", "q", 0, 0, "V = 4*I + 16*I*abs(I)"},
                                         {&r, "r", "q", "0", 6}};
  std::string prints = NetPrints({"p", "q"});
  VOLT_NGSPICE_OR_SKIP(ng, testing::Netlist(Describe(elements, prints), prints));
  // The law's coefficients are single precision, hence the looser match.
  ExpectAgree(elements, *ng, 1e-6, 1e-5);
  // Shown current and resistance belong together: U = R I across the bulb.
  EXPECT_NEAR(bulb.potential_a - bulb.potential_b, bulb.value[0] * bulb.current, 1e-9);
  // A further solve finds it settled.
  EXPECT_EQ(SolveCircuit(*s).lamp_iterations, 0);
}

TEST(SolverAgainstNgspice, OpenSwitchLeavesOnlyALeak) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& supply = b.Part(kPowerSupply, 1, 6);
  PART_REC& sw = b.Part(kSwitch, 0);
  sw.open = 1;
  const PART_REC& r = b.Part(kResistor, 5);
  b.Wire(supply.node_b, sw.node_a);
  b.Wire(sw.node_b, r.node_a);
  b.Wire(r.node_b, supply.node_a);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  EXPECT_NEAR(r.current, 6 / (1e14 + 6), 1e-20);
  const std::vector<Element> elements = {
      {&supply, "s", "0", "p", 1, 6}, {&sw, "k", "p", "q", 1e14}, {&r, "r", "q", "0", 5}};
  std::string prints = NetPrints({"p", "q"});
  VOLT_NGSPICE_OR_SKIP(ng, testing::Netlist(Describe(elements, prints), prints));
  // ngspice resolves such a leak only to a few digits.
  ExpectAgree(elements, *ng, 1e-15, 1e-9);
}

TEST(SolverAgainstNgspice, IsolatedCellIsTiedToTheReference) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& supply = b.Part(kPowerSupply, 1, 6);
  const PART_REC& r = b.Part(kResistor, 5);
  const PART_REC& cell = b.Part(kDryCell, 0.3, 1.5);  // joined to nothing
  b.Wire(supply.node_b, r.node_a);
  b.Wire(r.node_b, supply.node_a);
  const int wires = UsedCount(s->wire_table);
  const int32_t ids_before = s->last_node_id;
  ASSERT_TRUE(SolveCircuit(*s).solved);
  EXPECT_EQ(cell.potential_a, 0);
  EXPECT_NEAR(cell.potential_b, 1.5, 1e-12);
  EXPECT_EQ(cell.current, 0);
  // The temporary wire is gone again; its id is not given back.
  EXPECT_EQ(UsedCount(s->wire_table), wires);
  EXPECT_EQ(s->last_node_id, ids_before + 1);
  const std::vector<Element> elements = {
      {&supply, "s", "0", "p", 1, 6}, {&r, "r", "p", "0", 5}, {&cell, "c", "0", "c", 0.3, 1.5}};
  std::string prints = NetPrints({"p", "c"});
  VOLT_NGSPICE_OR_SKIP(ng, testing::Netlist(Describe(elements, prints), prints));
  ExpectAgree(elements, *ng);
}

// The ladder of BuildLadder, described to ngspice net by net.
std::string LadderNetlist(int rungs, std::string& prints) {
  std::string text = "Vs 0 s_in DC 0\nVsrc m s_in DC 12\nRsrc m t0 0.5\n";
  for (int k = 0; k < rungs; ++k) {
    const std::string top = "t" + std::to_string(k), next = "t" + std::to_string(k + 1);
    const std::string bottom = k == 0 ? "0" : "b" + std::to_string(k), low = "b" + std::to_string(k + 1);
    text += "Rs" + std::to_string(k) + " " + top + " " + next + " " + std::to_string(10 + k % 7) + "\n";
    text += "Rp" + std::to_string(k) + " " + next + " " + low + " " + std::to_string(100 + 3 * (k % 11)) + "\n";
    // The return line of the ladder is wire all the way back.
    text += "Rw" + std::to_string(k) + " " + low + " " + bottom + " 1e-9\n";
  }
  prints = " i(vs) v(t" + std::to_string(rungs) + ")";
  return text;
}

// The ladder of 55 rungs (498 unknowns) and `extra` more wires in parallel
// with its first one.
std::unique_ptr<VoltScene> Ladder(int extra) {
  auto s = MakeScene();
  BuildLadder(*s, 55);
  SceneBuilder b(*s);
  for (int k = 0; k < extra; ++k) b.Wire(s->part_table[0].node_b, s->part_table[1].node_a);
  return s;
}

TEST(SolverAgainstNgspice, FourHundredNinetyNineUnknownsSolve) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  auto s = Ladder(1);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  EXPECT_TRUE(ui.messages.empty());
  const PART_REC& source = s->part_table[0];
  const PART_REC& last_series = s->part_table[size_t(2 * 55 - 1)];
  std::string prints;
  const std::string netlist = LadderNetlist(55, prints);
  VOLT_NGSPICE_OR_SKIP(ng, testing::Netlist(netlist, prints));
  EXPECT_NEAR(source.current, ng->at("i(vs)"), 1e-9);
  EXPECT_NEAR(last_series.potential_b, ng->at("v(t55)"), 1e-7);
}

TEST(Solver, FiveHundredUnknownsAreRefusedWithTheMessage) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  auto s = Ladder(2);
  s->part_table[0].current = 123;
  EXPECT_FALSE(SolveCircuit(*s).solved);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kMsgCircuitTooComplex);
  // Nothing is written back; the branch list was built (currents cleared).
  EXPECT_EQ(s->part_table[0].current, 0);
  EXPECT_EQ(UsedCount(s->wire_table), 3 * 55 + 2);
}

// ---- closed forms and the edges of the network --------------------------------

TEST(Solver, ShortedSourceCarriesAnEnormousCurrent) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
  b.Wire(cell.node_a, cell.node_b);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  // 1.5 V over the wire's 1e-80 ohm.
  EXPECT_GT(std::fabs(cell.current), 1e10);
  EXPECT_EQ(cell.potential_a, 0);
}

TEST(Solver, EmptySceneAndSceneOfWiresOnlySolveQuietly) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  auto s = MakeScene();
  EXPECT_TRUE(SolveCircuit(*s).solved);
  SceneBuilder b(*s);
  b.Wire(101, 102);
  b.Wire(102, 103);
  EXPECT_TRUE(SolveCircuit(*s).solved);
  EXPECT_EQ(s->wire_table[0].solution.current, 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST(Solver, FirstDoubleThrowBranchIsTheReference) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const SPDT_REC& spdt = b.Spdt(2);
  const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
  const PART_REC& r = b.Part(kResistor, 3);
  // Cell to the pivot, the right throw on to the resistor, back to the cell.
  b.Wire(cell.node_b, spdt.terminal[1].id);
  b.Wire(spdt.terminal[2].id, r.node_a);
  b.Wire(r.node_b, cell.node_a);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  EXPECT_EQ(spdt.solution[0], 0);  // terminal 1: the first branch's end A
  EXPECT_NEAR(r.current, 0.5, 1e-12);
  EXPECT_NEAR(spdt.solution[3] - spdt.solution[1], 0, 1e-9);  // the closed throw drops nothing
  s->spdt_table[0].position = 1;  // now the right throw is open
  ASSERT_TRUE(SolveCircuit(*s).solved);
  EXPECT_NEAR(r.current, 1.5e-14, 1e-16);
}

// A cell on the blade's pivot and a load on each throw: the blade feeds the
// throw it rests on and only that one; raised, it feeds neither.
TEST(Solver, DoubleThrowSwitchFeedsTheLoadOnItsThrow) {
  struct Case {
    int32_t position;
    double left, right;  // amperes through the load on each throw
  };
  const Case cases[] = {{1, 1.0, 0}, {2, 0, 0.5}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    auto s = MakeScene();
    SceneBuilder b(*s);
    const SPDT_REC& spdt = b.Spdt(c.position);
    const PART_REC& cell = b.Part(kDryCell, 0, 3);
    const PART_REC& left = b.Part(kResistor, 3);
    const PART_REC& right = b.Part(kResistor, 6);
    b.Wire(cell.node_b, spdt.terminal[1].id);
    b.Wire(spdt.terminal[0].id, left.node_a);
    b.Wire(spdt.terminal[2].id, right.node_a);
    b.Wire(left.node_b, cell.node_a);
    b.Wire(right.node_b, cell.node_a);
    ASSERT_TRUE(SolveCircuit(*s).solved);
    // An open throw still leaks through its 1e14 ohms.
    EXPECT_NEAR(left.current, c.left, 1e-12);
    EXPECT_NEAR(right.current, c.right, 1e-12);
    EXPECT_NEAR(cell.current, c.left + c.right, 1e-12);
    EXPECT_NEAR(left.potential_a - left.potential_b, 3 * c.left, 1e-9);
    EXPECT_NEAR(right.potential_a - right.potential_b, 6 * c.right, 1e-9);
  }
}

// The commutator keeps the generator's voltage of one sign: the rectified
// sine of the coil angle, peak 0.1 x field x speed, driving its load the
// same way at every angle. The AC machine's voltage changes sign with it.
TEST(Solver, GeneratorVoltageFollowsTheCoilAngle) {
  const double pi = std::numbers::pi;
  for (const double angle : {0.0, pi / 6, pi / 3, pi / 2, 2 * pi / 3, pi, 4 * pi / 3, 7 * pi / 4}) {
    for (const int32_t kind : {kDcGenerator, kAcGenerator}) {
      SCOPED_TRACE(std::to_string(kind) + " at " + std::to_string(angle));
      auto s = MakeScene();
      SceneBuilder b(*s);
      PART_REC& gen = b.Part(kind, 1);
      gen.value[3] = angle;
      gen.value[4] = 2;  // field factor
      gen.value[5] = 5;  // speed factor: a peak of 1 V
      const PART_REC& load = b.Part(kResistor, 4);
      b.Wire(gen.node_b, load.node_a);
      b.Wire(load.node_b, gen.node_a);
      ASSERT_TRUE(SolveCircuit(*s).solved);
      const double coil = std::sin(angle - pi / 2);  // -cos(angle)
      const double emf = kind == kDcGenerator ? -std::fabs(coil) : coil;
      EXPECT_NEAR(gen.value[1], emf, 1e-12);
      EXPECT_NEAR(load.current, emf / 5, 1e-12);
      EXPECT_NEAR(gen.potential_b - gen.potential_a, emf * 4 / 5, 1e-9);
    }
  }
}

TEST(Solver, RelayContactConductsOnlyWhenPulledIn) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& cell = b.Part(kDryCell, 0, 2);
  const PART_REC& r = b.Part(kResistor, 4);
  RELAY_REC& relay = b.Relay(20, 0.05);
  b.Wire(cell.node_b, relay.terminal[0].id);
  b.Wire(relay.terminal[1].id, cell.node_a);
  b.Wire(cell.node_b, relay.terminal[2].id);
  b.Wire(relay.terminal[3].id, r.node_a);
  b.Wire(r.node_b, cell.node_a);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  EXPECT_NEAR(relay.solution[4], 0.1, 1e-12);  // coil current
  EXPECT_LT(std::fabs(r.current), 1e-12);
  relay.pulled_in = 1;
  ASSERT_TRUE(SolveCircuit(*s).solved);
  EXPECT_NEAR(r.current, 0.5, 1e-12);
}

TEST(Solver, MultimeterSelectorPositions) {
  struct Case {
    double selector;
    double resistance, voltage;
    int32_t open;
  };
  const Case cases[] = {
      {0, 148, 1, 0},    {1, 14.8, 1, 0},  {2.6, 1e8, 0, 0},  {-0.4, 148, 1, 0},
      {6, 7.5, 0, 1},    {7, 1480, 1, 0},  {-1.6, 7.5, 3, 0}, {8, 7.5, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    auto s = MakeScene();
    SceneBuilder b(*s);
    PART_REC& meter = b.Part(kMultimeter, 7.5, 3);
    meter.value[3] = c.selector;
    meter.open = 1;
    build_branches(*s);
    EXPECT_EQ(meter.value[0], c.resistance);
    EXPECT_EQ(meter.value[1], c.voltage);
    EXPECT_EQ(meter.open, c.open);
  }
}

TEST(Solver, MultimeterResistanceRangeDeflectsFullyAcrossAWire) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  PART_REC& meter = b.Part(kMultimeter, 0);
  meter.value[3] = 7;
  b.Wire(meter.node_a, meter.node_b);
  ASSERT_TRUE(SolveCircuit(*s).solved);
  EXPECT_NEAR(std::fabs(meter.current), 1 / 1480.0, 1e-15);
}

TEST(Solver, LampLawPoints) {
  PART_REC bulb;
  bulb.kind = kBulb;
  bulb.value[3] = 3;   // W
  bulb.value[5] = 12;  // ohm: rated 0.5 A
  const LampLaw law = LampCoefficients(bulb);
  EXPECT_NEAR(law.k1, 4, 1e-5);
  EXPECT_NEAR(law.k2, 16, 1e-4);
  const struct {
    double current, resistance;
  } points[] = {{0, 12}, {1e-10, 12}, {0.5, 12}, {-0.5, 12}, {0.25, 8}, {2e-10, 4}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.current);
    bulb.current = p.current;
    update_lamp_resistance(bulb);
    EXPECT_NEAR(bulb.value[0], p.resistance, 1e-4);
  }
}

TEST(Solver, FullTablesAreRefusedWithoutOverrun) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  auto s = MakeScene();
  SceneBuilder b(*s);
  // 200 components, 50 rheostats, 200 + 200 dual meters, 50 + 50 devices:
  // far more branches than the list holds.
  for (int i = 0; i < kParts; ++i) b.Part(kResistor, 1);
  for (int i = 0; i < kRheostats; ++i) {
    RHEOSTAT_REC& r = s->rheostat_table[size_t(i)];
    r.in_use = 1;
    r.total_resistance = 1;
  }
  for (auto* table : {&s->dual_voltmeter_table, &s->dual_ammeter_table})
    for (DUAL_METER_REC& m : *table) m.orientation = 1;
  for (SPDT_REC& t : s->spdt_table) t.in_use = 1;
  for (RELAY_REC& r : s->relay_table) r.in_use = 1;
  for (WIRE_REC& w : s->wire_table) w.wire_kind = kStraightWire;
  EXPECT_EQ(UsedCount(s->wire_table), kWires);
  const SolveOutcome out = SolveCircuit(*s);
  EXPECT_FALSE(out.solved);
  EXPECT_TRUE(s->branch_overflow);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kMsgCircuitTooComplex);
  EXPECT_EQ(UsedCount(s->wire_table), kWires);
}

TEST(Solver, WireInProgressKeepsItsSlotThroughASolve) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  const PART_REC& supply = b.Part(kPowerSupply, 1, 6);
  const PART_REC& r = b.Part(kResistor, 5);
  b.Part(kDryCell, 0, 1.5);  // isolated: needs a temporary wire
  b.Wire(supply.node_b, r.node_a);
  b.Wire(r.node_b, supply.node_a);
  // The user has started a wire at the resistor's terminal a: the next free
  // slot is reserved for it.
  const int slot = UsedCount(s->wire_table);
  s->mouse.wire_in_progress = 1;
  s->mouse.pending_wire = slot;
  WIRE_REC& pending = s->wire_table[size_t(slot)];
  pending.end_a_id = r.node_a;
  pending.points[0] = {40, 50};
  pending.point_count = 1;
  const WIRE_REC before = pending;
  ASSERT_TRUE(SolveCircuit(*s).solved);
  EXPECT_EQ(s->wire_table[size_t(slot)], before);
  EXPECT_EQ(UsedCount(s->wire_table), slot);
}

TEST(Solver, TerminalGeometryFollowsKindAndOrientation) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  PART_REC& resistor = b.Part(kResistor, 1);
  PART_REC& voltmeter = b.Part(kVoltmeter, 1e6);
  voltmeter.orientation = 2;
  PART_REC& accumulator = b.Part(kAccumulator, 0, 2);
  DUAL_METER_REC& dual = b.DualVoltmeter();
  dual.orientation = 2;
  update_terminal_geometry(*s);
  // A quarter turn per odd orientation code: (-30, 0) -> (0, 30) -> (30, 0) -> (0, -30).
  const Offset turns[] = {{-30, 0}, {0, 30}, {30, 0}, {0, -30}};
  for (int t = 0; t < 4; ++t) {
    resistor.orientation = 1 + 2 * t;
    WirePoint at;
    ASSERT_TRUE(TerminalPosition(*s, resistor.node_a, at));
    EXPECT_EQ(at.x - resistor.x, turns[t].dx) << t;
    EXPECT_EQ(at.y - resistor.y, turns[t].dy) << t;
  }
  EXPECT_EQ(resistor.half_size[2], (Offset{10, 29}));
  // The voltmeter's second arrangement exchanges its terminals, unturned.
  EXPECT_EQ(voltmeter.pin_a[0], (Offset{18, 30}));
  EXPECT_EQ(voltmeter.pin_b[0], (Offset{-16, 30}));
  EXPECT_EQ(voltmeter.pin_a[3], Offset{});
  // The accumulator turns over: its terminals swap sides, heights stay.
  EXPECT_EQ(accumulator.pin_a[2], (Offset{24, -37}));
  EXPECT_EQ(accumulator.pin_b[2], (Offset{-32, -32}));
  EXPECT_EQ(dual.terminal[1].dx, -7);
  // Symbol view uses the following entry.
  s->view_mode = 1;
  resistor.orientation = 1;
  WirePoint at;
  ASSERT_TRUE(TerminalPosition(*s, accumulator.node_a, at));
  EXPECT_EQ(at.x - accumulator.x, -12);
  EXPECT_FALSE(TerminalPosition(*s, 99999, at));
}

// The built system as a dense square, the last row pinning unknown 1 to 0
// as the solve makes it.
struct DenseSystem {
  int row_count = 0, column_count = 0;
  std::vector<double> a;
  std::array<double, kMatrixSize> rhs{}, solution{};
  double& At(int row, int column) { return a[size_t(row) * size_t(column_count + 1) + size_t(column)]; }
};

DenseSystem Dense(const EquationStore& built) {
  DenseSystem eq;
  eq.row_count = built.row_count;
  eq.column_count = built.column_count;
  eq.a.assign(size_t(eq.row_count + 1) * size_t(eq.column_count + 1), 0.0);
  for (int r = 1; r <= eq.row_count; ++r) {
    for (int c = 1; c <= eq.column_count; ++c) eq.At(r, c) = built.system.Coefficient(unsigned(r), unsigned(c));
    eq.rhs[size_t(r)] = built.system.b[r];
  }
  if (eq.row_count > 0) {
    for (int c = 1; c <= eq.column_count; ++c) eq.At(eq.row_count, c) = c == 1 ? 1 : 0;
    eq.rhs[size_t(eq.row_count)] = 0;
  }
  return eq;
}

// The elimination as plainly written: the pivot search scans every
// remaining coefficient, every other row is updated in full. The solver's
// own version skips what cannot change a value; both must agree bit for bit.
std::array<double, kMatrixSize> PlainSolve(DenseSystem eq) {
  const int n = eq.row_count;
  std::vector<bool> used(size_t(n + 1), false);
  for (;;) {
    double best = 0, pivot = 0;
    int pr = 0, pc = 0;
    for (int r = 1; r <= n; ++r) {
      if (used[size_t(r)]) continue;
      for (int c = 1; c <= eq.column_count; ++c) {
        if (best <= std::fabs(eq.At(r, c))) {
          best = std::fabs(eq.At(r, c));
          pivot = eq.At(r, c);
          pr = r;
          pc = c;
        }
      }
    }
    if (best == 0) break;
    used[size_t(pr)] = true;
    for (int c = 1; c <= eq.column_count; ++c) eq.At(pr, c) /= pivot;
    eq.rhs[size_t(pr)] /= pivot;
    for (int r = 1; r <= n; ++r) {
      if (r == pr) continue;
      const double f = eq.At(r, pc);
      for (int c = 1; c <= eq.column_count; ++c) eq.At(r, c) -= f * eq.At(pr, c);
      eq.rhs[size_t(r)] -= f * eq.rhs[size_t(pr)];
    }
  }
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= eq.column_count; ++c) {
      if (eq.At(r, c) != 0) {
        eq.solution[size_t(c)] = eq.rhs[size_t(r)] / eq.At(r, c);
        break;
      }
    }
  }
  return eq.solution;
}

TEST(Solver, SkippingZeroWorkGivesTheSameBitsAsThePlainElimination) {
  std::vector<std::function<void(VoltScene&)>> circuits = {
      [](VoltScene& s) { BuildLadder(s, 16); },
      [](VoltScene& s) {
        SceneBuilder b(s);
        const SPDT_REC& spdt = b.Spdt(1);
        const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
        const PART_REC& r = b.Part(kResistor, 3);
        b.Part(kAccumulator, 0.1, 2);  // isolated
        b.Wire(cell.node_b, spdt.terminal[1].id);
        b.Wire(spdt.terminal[2].id, r.node_a);
        b.Wire(r.node_b, cell.node_a);
      },
      [](VoltScene& s) {
        SceneBuilder b(s);
        const PART_REC& cell = b.Part(kDryCell, 0, 1.5);
        const RHEOSTAT_REC& rh = b.Rheostat(50, 0.7);
        const DUAL_METER_REC& v = b.DualVoltmeter();
        b.Wire(cell.node_b, rh.terminal[2].id);
        b.Wire(rh.terminal[3].id, cell.node_a);
        b.Wire(rh.terminal[0].id, v.terminal[2].id);
        b.Wire(v.terminal[0].id, cell.node_a);
        b.Wire(cell.node_a, cell.node_a);  // both ends on one terminal
      },
  };
  // Random networks: parts joined at random, some left floating, resistances
  // from a few values so that equal magnitudes compete for the pivot.
  const auto random_network = [](unsigned seed) {
    return [seed](VoltScene& s) {
      std::mt19937 random(seed);
      SceneBuilder b(s);
      std::vector<int32_t> terminals;
      for (int i = 0; i < 14; ++i) {
        const bool source = random() % 4 == 0;
        const PART_REC& p = b.Part(source ? kDryCell : kResistor, double(random() % 3) * 5, source ? 1.5 : 0);
        terminals.push_back(p.node_a);
        terminals.push_back(p.node_b);
      }
      for (int w = 0; w < 16; ++w) b.Wire(terminals[random() % terminals.size()], terminals[random() % terminals.size()]);
    };
  };
  for (unsigned seed : {1u, 2u, 3u}) circuits.push_back(random_network(seed));
  for (const auto& build : circuits) {
    auto s = MakeScene();
    build(*s);
    build_branches(*s);
    tie_isolated_parts(*s);
    ASSERT_EQ(build_node_equations(*s), 0);
    const std::array<double, kMatrixSize> plain = PlainSolve(Dense(s->equations));
    solve_node_equations(*s);
    for (int k = 1; k <= s->equations.row_count; ++k) {
      // Equal as numbers (a zero may differ in its sign).
      EXPECT_EQ(s->equations.solution[size_t(k)], plain[size_t(k)]) << k;
    }
    remove_temporary_wires(*s);
  }
}

}  // namespace
}  // namespace volt
