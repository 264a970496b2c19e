#pragma once
// The payload a player carries after its own program bytes, read without
// those bytes (a player is some 30 MB, its payload a few kB): the
// container's blocks with its offset made 0, as if nothing stood before
// them. A player that ends where its program image ends has nothing bound,
// and says so instead.
#include <cstdint>
#include <string>
#include <vector>

namespace circuit {

inline constexpr const char* kMsgNothingBound = "这个播放程序没有绑定实验，无法播放，程序将关闭。";

struct OwnPayload {
  enum class Status { kCannotOpen, kNothingBound, kRead };
  Status status = Status::kCannotOpen;
  // The payload container to unpack (empty when the stored offset lies
  // beyond the file, which the unpacking refuses as a damaged payload).
  std::vector<uint8_t> container;
};

OwnPayload ReadOwnPayload(const std::string& program_path);

}  // namespace circuit
