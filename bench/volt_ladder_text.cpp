// Writes the classic circuit experiment the volt-tool comparison times: a
// 12 V supply with 0.5 ohm inside feeding a ladder of RUNGS stages (series
// 10 + k % 7 ohm, shunt 100 + 3 (k % 11) ohm), laid out on a grid, and
// prints the supply's current by the ladder's closed form.
//   volt_ladder_text OUT.txt RUNGS
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "bench/bench_args.h"
#include "classic/circuit/model/scene.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "classic/circuit/model/testing/scene_builder.h"

namespace {

constexpr char kUsage[] = "usage: volt_ladder_text OUT.txt RUNGS (1 to 99)\n";

}  // namespace

int main(int argc, char** argv) {
  if (const int status = bench_args::Screen(argc, argv, kUsage, argc); status >= 0) return status;
  if (argc != 3 || std::atoi(argv[2]) < 1 || std::atoi(argv[2]) > 99) {
    std::cerr << kUsage;
    return 2;
  }
  const int rungs = std::atoi(argv[2]);
  auto scene = volt::MakeScene();
  volt::testing::BuildLadder(*scene, rungs);
  for (int i = 0; i < volt::UsedCount(scene->part_table); ++i) {
    volt::PART_REC& p = scene->part_table[size_t(i)];
    p.x = 60 + 70 * (i / 2 % 25);
    p.y = 60 + 200 * (i / 50) + (i % 2) * 90;
  }
  volt::testing::ExperimentWriter writer;
  writer.Scene(*scene, 6);
  std::ofstream out(argv[1], std::ios::binary);
  out << writer.Bytes();
  if (!out.flush()) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  std::printf("%.17g\n", volt::testing::LadderCurrent(rungs));
  return 0;
}
