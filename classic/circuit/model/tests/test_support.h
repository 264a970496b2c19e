#pragma once
// What the model's tests share: pictures without graphics, bitmap files of
// a given size, and ngspice as the independent solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "classic/circuit/model/picture.h"
#include "platform/io/files.h"

namespace volt::testing {

// A picture that only knows its size.
class SizePicture : public Picture {
 public:
  SizePicture(int w, int h) : w_(w), h_(h) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  void MakeTransparent(int32_t colour) override { transparent_colour = colour; }
  int32_t transparent_colour = 0;

 private:
  int w_, h_;
};

inline int32_t Le32(std::span<const uint8_t> b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

// Takes anything that starts like a bitmap file with an info header, and
// counts what it decodes. A header that gives its bits a pixel is held to
// the plain rows they take, as the player's maker holds it: a file shorter
// than its claim is none.
class SizePictureMaker : public PictureMaker {
 public:
  PicturePtr FromBmp(std::span<const uint8_t> bytes) override {
    ++decoded;
    const std::optional<PictureSize> size = BmpSize(bytes, bytes.size());
    if (!size) return nullptr;
    return std::make_unique<SizePicture>(size->width, size->height);
  }
  std::optional<PictureSize> BmpSize(std::span<const uint8_t> head, uint64_t file_bytes) override {
    if (head.size() < 26 || file_bytes < head.size() || head[0] != 'B' || head[1] != 'M') return std::nullopt;
    const PictureSize size{Le32(head, 18), Le32(head, 22)};
    const uint64_t bits = head.size() < 30 ? 0 : uint64_t(head[28]) | uint64_t(head[29]) << 8;
    if (bits != 0 && (size.width < 0 || size.height < 0 ||
                      54 + (uint64_t(size.width) * bits + 31) / 32 * 4 * uint64_t(size.height) > file_bytes))
      return std::nullopt;
    return size;
  }
  PicturePtr Blank(int w, int h) override { return std::make_unique<SizePicture>(w, h); }
  int decoded = 0;
};

// Takes a picture's pieces a part at a time, as a maker that decodes the
// rows as they come does, holding no more of the file than a part.
class PiecewiseSizePictureMaker : public SizePictureMaker {
 public:
  PicturePtr FromBmpPieces(uint64_t file_bytes, BmpPieces& pieces) override {
    std::vector<uint8_t> part(size_t(std::min<uint64_t>(file_bytes, 54)));
    if (!pieces.Read(part)) return nullptr;
    const std::optional<PictureSize> size = BmpSize(part, file_bytes);
    for (uint64_t left = file_bytes - part.size(); left > 0; left -= part.size()) {
      part.resize(size_t(std::min<uint64_t>(left, 64 << 10)));
      if (!pieces.Read(part)) return nullptr;
    }
    ++decoded;
    return size ? std::make_unique<SizePicture>(size->width, size->height) : nullptr;
  }
};

// The first bytes of a bitmap file of the given size (enough for the maker
// above), padded to `length`.
inline std::vector<uint8_t> BmpOfSize(int w, int h, size_t length = 40) {
  std::vector<uint8_t> b(std::max<size_t>(length, 26), 0);
  b[0] = 'B';
  b[1] = 'M';
  for (int k = 0; k < 4; ++k) {
    b[size_t(18 + k)] = uint8_t(uint32_t(w) >> (8 * k));
    b[size_t(22 + k)] = uint8_t(uint32_t(h) >> (8 * k));
  }
  return b;
}

// Runs ngspice in batch mode on the netlist and returns the printed values
// by their lower-case names; nothing when ngspice cannot be run.
inline std::optional<std::map<std::string, double>> RunNgspice(const std::string& netlist) {
  if (std::system("command -v ngspice >/dev/null 2>&1") != 0) return std::nullopt;
  const std::string path = io::JoinPath(io::TempFolder(), "check.cir");
  if (!io::WriteFileAtomic(path, netlist)) return std::nullopt;
  FILE* out = popen(("ngspice -b '" + path + "' 2>&1").c_str(), "r");
  if (!out) return std::nullopt;
  std::map<std::string, double> values;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    char name[128];
    double v = 0;
    if (std::sscanf(line, " %127s = %lf", name, &v) == 2) values[name] = v;
  }
  pclose(out);
  return values;
}

// A netlist with the operating point printed at 12 digits.
inline std::string Netlist(const std::string& elements, const std::string& prints) {
  return "check\n" + elements + ".control\nset numdgt=12\nop\nprint " + prints + "\n.endc\n.end\n";
}

#define VOLT_NGSPICE_OR_SKIP(var, netlist)                    \
  const auto var = ::volt::testing::RunNgspice(netlist);     \
  if (!var) {                                                \
    GTEST_SKIP() << "ngspice is not installed; cross-check skipped"; \
  }

}  // namespace volt::testing
