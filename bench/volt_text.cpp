// Writes the classic circuit experiments that volt-tool and the player are
// timed on: the classroom series circuit with
//   volt_text notes OUT.txt [--clock]
//     100 notes of 10 lines, each line ten fields of free variables that
//     never change (with --clock the first field of every note shows the
//     clock t, so the notes change at every tick);
//   volt_text live OUT.txt
//     the note's I bound to the dual ammeter's current, so that the note
//     follows the rheostat's slider as it is dragged;
//   volt_text picture OUT.txt WIDTH HEIGHT BITS [COUNT]
//     COUNT (default 1) pictures of WIDTH x HEIGHT at 24 or 32 bits a pixel,
//     stored as the format stores them (hexadecimal digits).
// Prints the size of the text written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "classic/circuit/draw/testing/scenes.h"
#include "classic/circuit/model/scene.h"
#include "classic/circuit/model/testing/experiment_writer.h"

namespace {

using namespace volt;

constexpr char kUsage[] =
    "usage: volt_text notes OUT.txt [--clock]\n"
    "       volt_text live OUT.txt\n"
    "       volt_text picture OUT.txt WIDTH HEIGHT BITS(24|32) [COUNT]\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = bench_args::Screen(argc, argv, kUsage, 3); status >= 0) return status;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return Usage();
  auto scene = MakeScene();
  testing::BuildClassroom(*scene);
  // Written whole once the arguments have been read: a refused one leaves no file.
  std::ostringstream out;
  if (args[0] == "notes" && (args.size() == 2 || (args.size() == 3 && args[2] == "--clock"))) {
    testing::BuildFieldNotes(*scene, args.size() == 3);
    testing::ExperimentWriter writer;
    writer.Scene(*scene, 6);
    out << writer.Bytes();
  } else if (args[0] == "live" && args.size() == 2) {
    scene->allbl.bl.Edit(1)->binding = "电流表 电流";
    testing::ExperimentWriter writer;
    writer.Scene(*scene, 6);
    out << writer.Bytes();
  } else if (args[0] == "picture" && (args.size() == 5 || args.size() == 6)) {
    const int w = std::atoi(args[2].c_str()), h = std::atoi(args[3].c_str()), bits = std::atoi(args[4].c_str());
    const int count = args.size() == 6 ? std::atoi(args[5].c_str()) : 1;
    if (w < 1 || h < 1 || (bits != 24 && bits != 32) || count < 1 || count > kUserPictures) return Usage();
    std::vector<testing::PictureOfSize> pictures;
    for (int k = 0; k < count; ++k) pictures.push_back({w, h, bits, 400 + 40 * k, 300 + 40 * k});
    testing::WritePictureText(out, *scene, pictures);
  } else {
    return Usage();
  }
  std::ofstream file(args[1], std::ios::binary);
  if (!(file << out.str()).flush()) {
    std::cerr << "cannot write " << args[1] << "\n";
    return 1;
  }
  std::cout << out.str().size() << "\n";
  return 0;
}
