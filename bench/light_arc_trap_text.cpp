// Writes the classic optics experiment the light-tool and player timings of
// arcs around a trap are taken on: 600 rays trapped between two mirrors and
// the four arc tables full of arcs centred on the trap, the mirrors' of
// RADIUS (200000 when not given), the bodies' inside them.
//   light_arc_trap_text OUT.txt [RADIUS]
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "bench/bench_args.h"
#include "classic/optics/tests/arc_trap.h"

namespace {

constexpr char kUsage[] = "usage: light_arc_trap_text OUT.txt [RADIUS]\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int status = bench_args::Screen(argc, argv, kUsage, argc); status >= 0) return status;
  const double radius = argc == 3 ? std::atof(argv[2]) : 200000;
  if (argc < 2 || argc > 3 || !(radius > 0)) {
    std::cerr << kUsage;
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << light::testing::ArcTrapText(radius);
  if (!out.flush()) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
