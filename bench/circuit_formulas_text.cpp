// Writes the circuit experiments circuit-tool is timed on with user formulas
// worked out at every computation:
//   circuit_formulas_text alternating OUT.txt
//     the capacitor example's board, aa = v_3_1*0-ab-1 and ab = aa (ab reads
//     0 and -1 by turns), and 498 sums of 83 mentions of ab, whose texts
//     change form at every computation;
//   circuit_formulas_text steady OUT.txt
//     the same with aa = v_3_1*0-1, so that ab reads -1 throughout;
//   circuit_formulas_text capacitor OUT.txt
//     the board with uc, the capacitor's voltage, and 499 sums of 166
//     mentions of uc.
// Prints the size of the text written.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "circuit/documents/experiment_text.h"
#include "circuit/documents/testing/summed_formulas.h"

namespace {

constexpr char kUsage[] = "usage: circuit_formulas_text alternating|steady|capacitor OUT.txt\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int status = bench_args::Screen(argc, argv, kUsage, argc); status >= 0) return status;
  using namespace circuit;
  const std::vector<std::string> args(argv + 1, argv + argc);
  ExperimentText t;
  if (args.size() == 2 && (args[0] == "alternating" || args[0] == "steady")) {
    t = testing::AlternatingSums(83);
    if (args[0] == "steady") t.variables[0].formula = "v_3_1*0-1";
  } else if (args.size() == 2 && args[0] == "capacitor") {
    t = testing::CapacitorBoard();
    testing::AddSums(t, "uc", 166);
  } else {
    std::cerr << kUsage;
    return 2;
  }
  std::ofstream out(args[1], std::ios::binary);
  out << WriteExperimentText(t);
  if (!out.flush()) {
    std::cerr << "cannot write " << args[1] << "\n";
    return 1;
  }
  std::cout << out.tellp() << "\n";
  return 0;
}
