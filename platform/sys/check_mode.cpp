/*
 * Picks a message box's default answer and flattens a box into one printable line.
 */
#include "platform/sys/check_mode.h"

namespace sys {

Answer DefaultAnswer(Buttons buttons) {
  return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? kYes : kOk;
}

std::string BoxLine(const std::string& title, const std::string& text) {
  std::string line = "box: " + title + " | ";
  for (const char c : text) {
    // A "\r\n" gives a single \n mark, as the carriage return is dropped.
    if (c == '\n')
      line += "\\n";
    else if (c != '\r')
      line += c;
  }
  return line;
}

}  // namespace sys
