#pragma once
// What a player says when it has no private folder to unpack its lesson
// into (TempFolder() made none): the folders it tried, why each would not
// do, and that it cannot play, as a folder with no room is said.
#include <string>

#include "platform/io/files.h"

namespace io {

inline std::string CannotPlayWithoutTempFolder() { return TempFolderFailure() + "，不能播放这个实验。"; }

}  // namespace io
