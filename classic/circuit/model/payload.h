#pragma once
// What an editor appends to a copy of the player: the experiment text, the
// fuse sound, the bell sound, then the component pictures the scene needs,
// row by row in a fixed order of kinds (a row the scene does not need
// carries no block). The container itself is io::PayloadReader's.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "classic/circuit/model/picture.h"
#include "classic/circuit/model/reader.h"
#include "classic/circuit/model/scene.h"
#include "platform/io/appended_payload.h"
#include "platform/io/file_reader.h"

namespace volt {

inline constexpr const char* kMsgCannotOpenProgram = "不能打开这个程序文件 ,请检查您的文件系统。";
inline constexpr const char* kMsgOpenError = "打开时出错";
inline constexpr const char* kMsgNothingBound = "这个播放程序没有绑定实验，没有可以播放的内容。";
inline constexpr const char* kExperimentTempName = "qmkemap.tmp";
inline constexpr const char* kFuseSoundName = "爆断.wav";
inline constexpr const char* kBellSoundName = "电铃.wav";

// One picture block: the slot it fills and whether that slot's transparent
// colour is white (the coil and magnet) rather than its corner pixel's.
struct PayloadPicture {
  int slot = 0;
  bool white_transparent = false;
  bool operator==(const PayloadPicture&) const = default;
};

// The picture blocks the payload carries for this scene, in block order.
std::vector<PayloadPicture> PayloadPictures(const VoltScene& scene);

// What is left of the experiment's pixel budget for its component pictures
// once its text took its share. A slot's picture costs its own pixels and
// those of the copy every component of its row makes of it, so a scene of
// two hundred resistors pays for two hundred resistor pictures.
class PayloadPictureBudget {
 public:
  PayloadPictureBudget(const VoltScene& scene, int64_t spent_by_text);
  // False (nothing taken) when the slot's picture does not fit.
  bool Spend(int slot, PictureSize size);
  // What the slot's picture takes: its own pixels and its copies'.
  int64_t Weight(int slot, PictureSize size) const;
  // What the user is told of the component picture `index` (from 1, in
  // block order) that did not fit: its size, the copies the components
  // make of it, and what the text's pictures and those before it took.
  std::string WhyNot(int index, int slot, PictureSize size) const;

 private:
  int64_t Copies(int slot) const;
  const VoltScene& scene_;
  PixelBudget budget_;
};

// What the component pictures of the scene take together (PayloadPictures,
// each weighed as PayloadPictureBudget weighs it), for the reader's
// ComponentPicturePixels: `size_of` gives each one's size from its header,
// none for one that is no bitmap (which weighs nothing).
int64_t PayloadPicturePixels(const VoltScene& scene,
                             const std::function<std::optional<PictureSize>(const PayloadPicture&)>& size_of);
// The size of the player's own picture for the slot; none when it has none.
std::optional<PictureSize> BuiltInPictureSize(PictureMaker& maker, int slot);

// The largest experiment text, and 64 MiB for its two sounds and the
// component pictures (which share the text's pixel budget); a larger
// payload is refused before any of it is read, and bind makes none.
inline constexpr uint64_t kMaxPayloadBytes = kMaxExperimentBytes + (uint64_t(64) << 20);

// What a bound player carries, found without reading its program bytes.
struct ProgramPayload {
  enum class Status {
    kBound,         // the blocks lie in `file` from `offset` to `end`
    kCannotOpen,    // no regular file to read
    kNothingBound,  // a program as built, with nothing appended
    kDamaged,       // an offset outside the file, or a payload too large
  };
  Status status = Status::kCannotOpen;
  std::shared_ptr<const io::FileReader> file;
  uint64_t offset = 0, end = 0;
  // For a payload too large, what the player says: the player, the
  // payload's size and the bound; for a player cut short, that it is, named
  // ("" for any other damage).
  std::string refusal;
  // The program lost its end, a copy cut short (io::ProgramCutShort).
  bool ends_early = false;
};
ProgramPayload ReadProgramPayload(const std::string& path);

// The blocks of a payload, taken one after the other as io::PayloadReader
// takes them: a count of 0 or below is an empty block, and a count or bytes
// that would run past the payload's end are none.
class PayloadBlocks {
 public:
  virtual ~PayloadBlocks() = default;
  // The next block's bytes; nothing when there is none.
  virtual std::optional<std::vector<uint8_t>> Next() = 0;
  // The first `most` bytes of the next block (all of a shorter one) and its
  // length, the rest passed over unread; nothing when there is none.
  struct Head {
    std::vector<uint8_t> bytes;
    uint64_t length = 0;
  };
  virtual std::optional<Head> NextHead(size_t most) = 0;
  // These blocks from where they stand, to read ahead without moving on.
  virtual std::unique_ptr<PayloadBlocks> Ahead() const = 0;
  // Where the next block lies, to be read where it is (a text no further
  // than its reading goes); nothing when there is none.
  struct Place {
    std::span<const uint8_t> bytes;        // in a program held in memory
    const io::FileReader* file = nullptr;  // or in a program file: `length` bytes from `offset`
    uint64_t offset = 0, length = 0;
  };
  virtual std::optional<Place> NextPlace() = 0;
  // The next block written to the file at `path`, which it replaces; false
  // when there is none or the file cannot be written, and then `why` (when
  // given) says why it could not be written, "" when there was no block. A
  // block in a program file goes a piece at a time, never held whole.
  virtual bool NextToFile(const std::string& path, std::string* why = nullptr) = 0;
};

// The blocks of a whole program held in memory.
class MemoryPayloadBlocks : public PayloadBlocks {
 public:
  explicit MemoryPayloadBlocks(std::span<const uint8_t> program) : reader_(io::PayloadReader::Open(program)) {}
  // False when the program's stored offset lies outside it.
  bool IsOpen() const { return reader_.has_value(); }
  std::optional<std::vector<uint8_t>> Next() override;
  std::optional<Head> NextHead(size_t most) override;
  std::unique_ptr<PayloadBlocks> Ahead() const override;
  std::optional<Place> NextPlace() override;
  bool NextToFile(const std::string& path, std::string* why = nullptr) override;

 private:
  MemoryPayloadBlocks() = default;
  std::optional<io::PayloadReader> reader_;
};

// The blocks ReadProgramPayload found, read from the program file.
class FilePayloadBlocks : public PayloadBlocks {
 public:
  explicit FilePayloadBlocks(const ProgramPayload& payload)
      : file_(payload.file), at_(payload.offset), end_(payload.end) {}
  std::optional<std::vector<uint8_t>> Next() override;
  std::optional<Head> NextHead(size_t most) override;
  std::unique_ptr<PayloadBlocks> Ahead() const override;
  std::optional<Place> NextPlace() override;
  bool NextToFile(const std::string& path, std::string* why = nullptr) override;

 private:
  // Moves past the next block, whose bytes lie at [at, at + count): nothing
  // when there is none.
  std::optional<std::pair<uint64_t, uint64_t>> NextExtent();

  std::shared_ptr<const io::FileReader> file_;
  uint64_t at_, end_;
};

}  // namespace volt
