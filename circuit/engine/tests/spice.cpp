/*
 * Turns a scene into an ngspice netlist, runs it and compares the operating point with the values
 * held in the scene's parts. ExpectMatchesSpice needs a scene already computed, since it reads
 * potentials and currents from the parts, and gets its reference figures from SolveWithSpice. That
 * function merges terminal ids into nodes, writes the netlist and looks up the printed values by
 * name. RunSpice does the process work for it and for OperatingPoint, which takes hand-written
 * netlist lines instead of a scene.
 */
#include "circuit/engine/tests/spice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>
#include <vector>

#include "circuit/engine/models.h"
#include "circuit/engine/twain_joint.h"
#include "platform/io/files.h"
#include "platform/text/number.h"

namespace circuit::testing {

bool SpiceAvailable() {
  // The function-local static runs the shell probe once per process; later calls reuse its answer.
  static const bool available = std::system("command -v ngspice >/dev/null 2>&1") == 0;
  return available;
}

namespace {

// Nodes are the element terminals' ids, merged by wires.
class Nodes {
 public:
  // Union-find lookup: an id not seen before becomes its own root, and the walk up shortens the
  // path as it goes. It can therefore insert, even when only a question is asked.
  int Find(int id) {
    if (!parent_.count(id)) parent_[id] = id;
    while (parent_[id] != id) id = parent_[id] = parent_[parent_[id]];
    return id;
  }
  void Join(int a, int b) { parent_[Find(a)] = Find(b); }

 private:
  std::map<int, int> parent_;
};

// 17 significant digits carry a double through text without loss, so rounding in the netlist adds
// no difference to the comparison.
std::string Number(double v) { return text::CFormat("%.17g", v); }

}  // namespace

// Returns nothing only when the pipe cannot be opened; a run that prints no usable line gives an
// empty map, so callers must check for each name they need.
std::optional<std::map<std::string, double>> RunSpice(const std::string& netlist) {
  const std::string folder = io::TempFolder();
  const std::string path = io::JoinPath(folder, "cross-check.cir");
  // The temporary stream closes at the end of this statement, so the netlist is fully on disk
  // before ngspice opens it.
  std::ofstream(path) << netlist;
  FILE* pipe = popen(("ngspice -b '" + path + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::map<std::string, double> values;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string s(line);
    const size_t eq = s.find(" = ");
    if (eq == std::string::npos) continue;
    std::string key = s.substr(0, eq);
    key.erase(0, key.find_first_not_of(' '));
    char* end = nullptr;
    const double v = std::strtod(s.c_str() + eq + 3, &end);
    // strtod leaves `end` at its start when it reads no number, which drops text lines that merely
    // contain " = ".
    if (end != s.c_str() + eq + 3) values[key] = v;
  }
  pclose(pipe);  // batch mode with a control block exits 1 even when it worked
  return values;
}

std::optional<std::map<std::string, double>> OperatingPoint(const std::string& elements,
                                                            const std::vector<std::string>& prints) {
  // SPICE takes the first line of a netlist as its title, so a filler line must precede the
  // elements.
  std::string net = "hand-made cross-check\n" + elements + ".control\nset numdgt=15\nop\nprint";
  for (const std::string& p : prints) net += " " + p;
  net += "\n.endc\n.end\n";
  auto values = RunSpice(net);
  if (!values) return std::nullopt;
  for (const std::string& p : prints) {
    if (!values->count(p)) {
      ADD_FAILURE() << "ngspice gave no " << p << " for\n" << net;
      return std::nullopt;
    }
  }
  return values;
}

std::optional<SpiceResult> SolveWithSpice(const CircuitScene& scene) {
  std::vector<const Twain_Joint*> elements;
  Nodes nodes;   // joined by wires: the netlist's nodes
  Nodes groups;  // joined by wires and elements: what floats together
  const Circuit_Impl* first = nullptr;
  for (const Circuit_Impl* model : scene.models) {
    if (first == nullptr && !IsWireElement(model)) first = model;
    for (int k = 1; k <= model->PartCount(); ++k) {
      const Twain_Joint* part = model->Part(k);
      if (!IsWireElement(part)) {
        // The position in `elements` is the number k in the names R, V and m below, and finds the
        // currents again after the run.
        elements.push_back(part);
        nodes.Find(part->Terminal1Id());
        nodes.Find(part->Terminal2Id());
        groups.Join(part->Terminal1Id(), part->Terminal2Id());
      } else if (part->Terminal1Id() != 0 && part->Terminal2Id() != 0) {
        // A wire with a terminal id of 0 is left out; otherwise all such wires would merge into
        // one node through the shared 0.
        nodes.Join(part->Terminal1Id(), part->Terminal2Id());
        groups.Join(part->Terminal1Id(), part->Terminal2Id());
      }
    }
  }
  if (first == nullptr) return std::nullopt;
  const int ground = nodes.Find(first->TerminalId(1));
  const auto name = [&](int id) {
    const int root = nodes.Find(id);
    return root == ground ? std::string("0") : "n" + std::to_string(root);
  };

  std::ostringstream net;
  net << "engine cross-check\n";
  // A group that floats free of the reference is tied, as the engine ties
  // it, at terminal 1 of its first element.
  std::set<int> tied;
  for (const Circuit_Impl* model : scene.models) {
    if (model == first || IsWireElement(model) || model->Part(1) == nullptr) continue;
    const int node = model->Part(1)->Terminal1Id();
    const int group = groups.Find(node);
    // The reference's own group is tested first and so never enters `tied`; for the others, insert
    // fails from the second model on, giving one tie per group.
    if (group == groups.Find(first->TerminalId(1)) || !tied.insert(group).second) continue;
    net << "Rtie" << tied.size() << " 0 " << name(node) << " 1e15\n";
  }
  std::string prints;
  for (size_t k = 0; k < elements.size(); ++k) {
    const Twain_Joint* e = elements[k];
    const std::string n1 = name(e->Terminal1Id()), n2 = name(e->Terminal2Id());
    // V(n1) - V(n2) = R·x - E, x the current from terminal 1 to terminal 2.
    if (e->GetResistance() < 1e-12) {
      // With no resistance the source stands alone: E = 3 gives DC -3, so n1 lies 3 V below n2.
      net << "V" << k << " " << n1 << " " << n2 << " DC " << Number(-e->GetEmf()) << "\n";
    } else {
      // Node m<k> lies between resistor and source. The source is written even for E = 0, because
      // its branch current is how the element's current is read.
      net << "R" << k << " " << n1 << " m" << k << " " << Number(e->GetResistance()) << "\n";
      net << "V" << k << " m" << k << " " << n2 << " DC " << Number(-e->GetEmf()) << "\n";
    }
    prints += " i(V" + std::to_string(k) + ")";
    for (const std::string& n : {n1, n2}) {
      // The leading space and closing bracket keep v(n1) from matching inside v(n12). Ground is
      // not printed, as its potential is 0 by definition.
      if (n != "0" && prints.find(" v(" + n + ")") == std::string::npos) prints += " v(" + n + ")";
    }
  }
  net << ".control\nset numdgt=15\nop\nprint" << prints << "\n.endc\n.end\n";

  const std::optional<std::map<std::string, double>> run = RunSpice(net.str());
  if (!run) return std::nullopt;
  const std::map<std::string, double>& values = *run;

  SpiceResult result;
  const auto potential = [&](const std::string& n) -> std::optional<double> {
    if (n == "0") return 0.0;
    const auto it = values.find("v(" + n + ")");
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
  for (size_t k = 0; k < elements.size(); ++k) {
    const Twain_Joint* e = elements[k];
    const auto v1 = potential(name(e->Terminal1Id()));
    const auto v2 = potential(name(e->Terminal2Id()));
    // ngspice lower-cases names, so the source written as V0 comes back as i(v0).
    const auto i = values.find("i(v" + std::to_string(k) + ")");
    if (!v1 || !v2 || i == values.end()) {
      ADD_FAILURE() << "ngspice left out values of " << e->GetName() << " in\n" << net.str();
      return std::nullopt;
    }
    result.v1[e->GetName()] = *v1;
    result.v2[e->GetName()] = *v2;
    // Bulbs and diodes keep the solution's own sign.
    const bool own_sign = dynamic_cast<const Light*>(e) != nullptr || dynamic_cast<const Diode*>(e) != nullptr;
    // SPICE counts current from n1 through the source to n2. With 10 V from terminal 1 to terminal
    // 2 across 5 Ω it reports 2 A, stored as -2, or as 2 for a bulb or diode.
    result.current[e->GetName()] = own_sign ? i->second : -i->second;
  }
  return result;
}

void ExpectMatchesSpice(const CircuitScene& scene, double tolerance, double floor) {
  const auto spice = SolveWithSpice(scene);
  ASSERT_TRUE(spice.has_value()) << "ngspice gave no operating point";
  const auto close = [&](double got, double want) {
    // With a tolerance of 1e-9 and a floor of 1e-12, an expected 10 may be off by 1e-8 and an
    // expected 0 by 1e-12.
    return std::fabs(got - want) <= std::max(tolerance * std::fabs(want), floor);
  };
  for (const Circuit_Impl* model : scene.models) {
    for (int k = 1; k <= model->PartCount(); ++k) {
      const Twain_Joint* e = model->Part(k);
      if (IsWireElement(e)) continue;
      const std::string& n = e->GetName();
      // The lookup by name finds an entry because SolveWithSpice walked the same parts with the
      // same wire filter; parts need distinct names, or a later one overwrites an earlier one's
      // values.
      EXPECT_PRED2(close, e->Potential1(), spice->v1.at(n)) << n << " V1";
      EXPECT_PRED2(close, e->Potential2(), spice->v2.at(n)) << n << " V2";
      EXPECT_PRED2(close, e->CurrentValue(), spice->current.at(n)) << n << " I";
    }
  }
}

}  // namespace circuit::testing
