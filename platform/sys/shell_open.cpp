/*
 * Asks the desktop to open a target and puts up a message box only when that fails.
 */
#include "platform/sys/shell_open.h"

#include "platform/sys/interaction.h"

namespace sys {

std::string ShellOpenFailedMessage(const std::string& target) {
  return "桌面上没有能打开它的程序，请用浏览器或文件管理器打开：\n" + target;
}

bool OpenOrSay(const std::string& target, const std::string& title) {
  if (Ui().ShellOpen(target)) return true;
  Ui().MessageBox(ShellOpenFailedMessage(target), title, Buttons::Ok);
  return false;
}

}  // namespace sys
