#pragma once
// What an editor appends to a copy of the player: the experiment text, the
// fuse sound, the bell sound, then the component pictures the scene needs,
// row by row in a fixed order of kinds (a row the scene does not need
// carries no block). The container itself is io::PayloadReader's.
#include <cstdint>
#include <string>
#include <vector>

#include "classic/circuit/model/picture.h"
#include "classic/circuit/model/scene.h"

namespace volt {

inline constexpr const char* kMsgCannotOpenProgram = "不能打开这个程序文件 ,请检查您的文件系统。";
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
  bool Take(int slot, PictureSize size);

 private:
  const VoltScene& scene_;
  PixelBudget budget_;
};

// More than the experiment text, its two sounds and its pictures can take;
// a larger payload is refused before any of it is read.
inline constexpr uint64_t kMaxPayloadBytes = uint64_t(96) << 20;

// What a bound player carries, read without its program bytes.
struct ProgramPayload {
  enum class Status {
    kBound,         // `bytes` holds the payload
    kCannotOpen,    // no regular file to read
    kNothingBound,  // a program as built, with nothing appended
    kDamaged,       // an offset outside the file, or a payload too large
  };
  Status status = Status::kCannotOpen;
  // The payload's blocks followed by an offset of 0: what io::PayloadReader
  // reads as a whole program.
  std::vector<uint8_t> bytes;
};
ProgramPayload ReadProgramPayload(const std::string& path);

}  // namespace volt
