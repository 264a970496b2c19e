// Writes the classic circuit experiments that volt-tool and the player are
// timed on: the classroom series circuit with
//   volt_text notes OUT.txt [--clock]
//     100 notes of 10 lines, each line ten fields of free variables that
//     never change (with --clock the first field of every note shows the
//     clock t, so the notes change at every tick);
//   volt_text picture OUT.txt WIDTH HEIGHT BITS [COUNT]
//     COUNT (default 1) pictures of WIDTH x HEIGHT at 24 or 32 bits a pixel,
//     a photograph-like gradient, stored as the format stores them (hex).
// Prints the size of the text written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "classic/circuit/draw/testing/scenes.h"
#include "classic/circuit/model/scene.h"
#include "classic/circuit/model/testing/experiment_writer.h"

namespace {

using namespace volt;

// A bottom-up bitmap file whose colours run smoothly across it, with some
// texture, as a photograph's do.
std::vector<uint8_t> Photograph(int w, int h, int bits) {
  const uint32_t row = (uint32_t(w) * uint32_t(bits) + 31) / 32 * 4;
  const uint32_t size = 54 + row * uint32_t(h);
  std::vector<uint8_t> b(size, 0);
  const auto put = [&b](size_t at, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(w), 4);
  put(22, uint32_t(h), 4);
  put(26, 1, 2);
  put(28, uint32_t(bits), 2);
  put(34, row * uint32_t(h), 4);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.data() + 54 + size_t(row) * size_t(y);
    for (int x = 0; x < w; ++x) {
      const uint32_t noise = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 28;
      *p++ = uint8_t(255 * x / w);
      *p++ = uint8_t(255 * y / h + noise);
      *p++ = uint8_t(128 + (x ^ y) % 64);
      if (bits == 32) *p++ = 0;
    }
  }
  return b;
}

int Usage() {
  std::cerr << "usage: volt_text notes OUT.txt [--clock]\n"
               "       volt_text picture OUT.txt WIDTH HEIGHT BITS(24|32) [COUNT]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return Usage();
  auto scene = MakeScene();
  testing::BuildClassroom(*scene);
  std::vector<std::vector<uint8_t>> pictures;
  if (args[0] == "notes" && (args.size() == 2 || (args.size() == 3 && args[2] == "--clock"))) {
    testing::BuildFieldNotes(*scene, args.size() == 3);
  } else if (args[0] == "picture" && (args.size() == 5 || args.size() == 6)) {
    const int w = std::atoi(args[2].c_str()), h = std::atoi(args[3].c_str()), bits = std::atoi(args[4].c_str());
    const int count = args.size() == 6 ? std::atoi(args[5].c_str()) : 1;
    if (w < 1 || h < 1 || (bits != 24 && bits != 32) || count < 1 || count > kUserPictures) return Usage();
    for (int k = 0; k < count; ++k) {
      USER_PICTURE_REC& u = scene->user_picture_table[size_t(k)];
      u.x = 400 + 40 * k;
      u.y = 300 + 40 * k;
      u.in_use = 1;
      pictures.push_back(Photograph(w, h, bits));
    }
  } else {
    return Usage();
  }
  testing::ExperimentWriter writer;
  writer.Scene(*scene, 6, pictures);
  pictures.clear();
  std::ofstream out(args[1], std::ios::binary);
  for (const std::string& line : writer.lines) out << text::ToCp936(line) << "\r\n";
  if (!out.flush()) {
    std::cerr << "cannot write " << args[1] << "\n";
    return 1;
  }
  std::cout << out.tellp() << "\n";
  return 0;
}
