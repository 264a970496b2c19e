/*
 * Turns the start-up inputs into plain values: a timer mode that falls back to the default on
 * failure, the arguments as one bounded string, and the decimal separator as a number.
 */
#include "mechanics/app/startup.h"

#include "platform/io/line_files.h"
#include "platform/text/number.h"
#include "platform/text/string_list.h"

namespace mech {

int ReadTimerMode(const std::string& set_txt_path) {
  text::StringList lines;
  int mode = kDefaultTimerMode;
  if (!io::LoadLines(set_txt_path, lines) || lines.Empty()) return kDefaultTimerMode;
  if (!text::TryStrToInt(lines[0], mode)) return kDefaultTimerMode;
  return mode;
}

std::string CommandLineFile(const std::vector<std::string>& arguments) {
  std::string joined;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += arguments[i];
  }
  if (joined.size() >= 2 && joined.front() == '"' && joined.back() == '"')
    joined = joined.substr(1, joined.size() - 2);
  const size_t limit = kCommandLineBufferSize - 1;
  if (joined.size() > limit) {
    // Byte 1023 is the first one dropped. If it continues a character, cut moves back to the lead
    // byte, so a three-byte character starting at 1022 goes entirely.
    size_t cut = limit;
    // Back to the start of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(joined[cut]) & 0xC0) == 0x80) --cut;
    joined.resize(cut);
  }
  return joined;
}

int DecimalSeparatorKind() {
  switch (text::DecimalSeparator()) {
    case '.':
      return 1;
    case ',':
      return 2;
    default:
      return 0;
  }
}

}  // namespace mech
