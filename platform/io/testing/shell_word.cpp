/*
 * Builds a single-quoted shell word one character at a time: it's becomes 'it'\''s'.
 */
#include "platform/io/testing/shell_word.h"

namespace io::testing {

std::string ShellWord(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace io::testing
