// Feeds arbitrary bytes to what the classic circuit player reads from
// outside: as an experiment text, and as a program carrying a payload (in
// memory and from its file), started all the way to its first solved step. Nothing may crash, read or
// write out of bounds or hang; what was read keeps every table's records a
// prefix within its capacity, and no id read lies above last_node_id.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "classic/circuit/model/payload.h"
#include "classic/circuit/model/player.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/sys/interaction.h"

namespace {

class SizePicture : public volt::Picture {
 public:
  SizePicture(int w, int h) : w_(w), h_(h) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  void MakeTransparent(int32_t) override {}

 private:
  int w_, h_;
};

// Takes anything that starts like a bitmap file.
class Maker : public volt::PictureMaker {
 public:
  volt::PicturePtr FromBmp(std::span<const uint8_t> b) override {
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') return nullptr;
    return std::make_unique<SizePicture>(int(b.size()), 1);
  }
  std::optional<volt::PictureSize> BmpSize(std::span<const uint8_t> b, uint64_t file_bytes) override {
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    return volt::PictureSize{int(std::min<uint64_t>(file_bytes, INT32_MAX)), 1};
  }
  volt::PicturePtr Blank(int w, int h) override { return std::make_unique<SizePicture>(w, h); }
};

void Check(const volt::VoltScene& s) {
  using volt::UsedCount;
  const int wires = UsedCount(s.wire_table);
  for (int i = 0; i < wires; ++i) {
    const volt::WIRE_REC& w = s.wire_table[size_t(i)];
    if (w.point_count < 0 || w.point_count > volt::kWirePoints || w.own_id > s.last_node_id) std::abort();
  }
  for (int i = 0; i < UsedCount(s.part_table); ++i)
    if (s.part_table[size_t(i)].own_id > s.last_node_id) std::abort();
  if (s.allbl.count < 1 || s.allbl.count > volt::kVariables) std::abort();
  if (s.allcx.count < 0 || s.allcx.count > volt::kPrograms) std::abort();
  for (int i = 0; i < s.allcx.count; ++i)
    if (s.allcx.cx[size_t(i)].lines.size() != size_t(s.allcx.cx[size_t(i)].line_count)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sys::ScriptedInteraction ui;  // messages go nowhere
  sys::ScopedUi scoped(&ui);
  const std::span<const uint8_t> bytes(data, size);
  volt::PlayerHost host;
  Maker maker;
  {
    volt::VoltPlayer player(host, maker);
    player.StartFromText(bytes, "fuzz.txt");
    Check(player.Scene());
  }
  {
    volt::VoltPlayer player(host, maker);
    player.StartFromProgram(bytes);
    Check(player.Scene());
  }
  {
    // The same program read from its file a block at a time, as the player reads its own.
    const std::string path = io::JoinPath(io::TempFolder(), "fuzz-program");
    if (io::WriteScratchFile(path, bytes)) {
      const volt::ProgramPayload payload = volt::ReadProgramPayload(path);
      volt::FilePayloadBlocks blocks(payload);
      volt::VoltPlayer player(host, maker);
      if (payload.status == volt::ProgramPayload::Status::kBound) player.StartFromProgram(blocks);
      Check(player.Scene());
    }
  }
  return 0;
}
