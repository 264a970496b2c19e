#pragma once
// Whether a player carries anything after its own program: a player that
// ends where its program image ends has nothing bound to it (whatever its
// last bytes would read as for a payload offset), and says so rather than
// showing an empty board.
#include "platform/io/file_reader.h"

namespace circuit {

inline constexpr const char* kMsgNothingBound = "这个播放程序没有绑定实验，无法播放，程序将关闭。";

bool NothingBound(const io::FileReader& program);

}  // namespace circuit
