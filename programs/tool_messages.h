#pragma once
// What the players' command-line tools say on standard error when they
// cannot go on, worded in Chinese as the players word their own messages:
// the teacher who binds a lesson reads them as the players' users would.
#include <string>

namespace tool_messages {

inline std::string CannotRead(const std::string& path) { return "无法打开文件“" + path + "”。"; }

// `reason` is the system's own (say, a full disk), when it gave one.
inline std::string CannotWrite(const std::string& path, const std::string& reason = "") {
  return "无法写入文件“" + path + "”" + (reason.empty() ? "" : "（" + reason + "）") + "。";
}

inline std::string TooLargeToBind(const std::string& path) { return "“" + path + "”太大，无法绑定。"; }

inline std::string NotAPlainPictureName(const std::string& name) {
  return "图片名“" + name + "”不是单纯的文件名，无法绑定。";
}

}  // namespace tool_messages
