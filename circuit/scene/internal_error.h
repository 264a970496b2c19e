#pragma once
// The end of the player when its own bookkeeping is found broken (an undo
// step that cannot find the element a wire joins): the user is told, and the
// program ends with a failure status so that whatever started it can tell.
#include <string>

namespace circuit {

inline constexpr const char* kMsgInternalError = "发生内部错误，程序将被终止。";
inline constexpr int kInternalErrorExitCode = 3;

[[noreturn]] void EndWithInternalError();

}  // namespace circuit
