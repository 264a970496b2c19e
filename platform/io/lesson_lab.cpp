#include "platform/io/lesson_lab.h"

#include <vector>

#include "platform/io/program_image.h"
#include "platform/text/cp936.h"
#include "platform/io/tool_messages.h"

namespace io {

namespace {

// The first `n` lines of `start`, decoded, each without its line end; fewer
// when `start` holds fewer.
std::vector<std::string> FirstLines(std::string_view start, size_t n) {
  std::vector<std::string> lines;
  while (lines.size() < n && !start.empty()) {
    const size_t end = start.find_first_of("\r\n");
    lines.push_back(text::FromCp936(start.substr(0, end)));
    if (end == std::string_view::npos) break;
    start.remove_prefix(end + (start.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  return lines;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool WholeNumber(std::string_view s) { return AllDigits(s.substr(!s.empty() && s[0] == '-' ? 1 : 0)); }

// "2.0": digits, a point, digits.
bool FormatNumber(std::string_view s) {
  const size_t point = s.find('.');
  return point != std::string_view::npos && AllDigits(s.substr(0, point)) && AllDigits(s.substr(point + 1));
}

}  // namespace

std::optional<std::string> LessonLab(std::string_view start) {
  // The optics document is binary: its header names its maker at a byte
  // offset, whatever line ends its other bytes hold.
  if (start.size() >= 12 && start.substr(8, 4) == std::string_view("vqs\0", 4)) return std::string(kOpticsLab);
  const std::vector<std::string> lines = FirstLines(start, 4);
  if (lines.empty()) return std::nullopt;
  if (lines[0] == "Torvane--电学") return std::string(kCircuitLab);
  if (lines[0].starts_with("Torvane 电路部分 v")) return std::string(kVoltLab);
  if (lines.size() == 4 && FormatNumber(lines[0]) && WholeNumber(lines[2]) && WholeNumber(lines[3]))
    return std::string(kHeatLab);
  return std::nullopt;
}

std::optional<std::string> AnotherLabsLesson(std::string_view start, std::string_view lab) {
  const std::optional<std::string> found = LessonLab(start);
  if (!found || *found == lab) return std::nullopt;
  return tool_messages::AnotherLabsLesson(*found, std::string(lab));
}

}  // namespace io
