#pragma once
// The circuit experiment text: one value per line, code page 936, CR LF.
// Lines 1-3 title, version "5.00" and maker; an optional black-box block
// ("黑箱", closed flag, password, rectangle, fifty reserved lines); then the
// "电路器件" section of component and wire records, then the user
// variables, the texts and the curves.
//
// The reader turns the text into plain records and refuses a damaged text
// as a whole: a missing line, a count that is negative, runs past the end or
// (for terminals) exceeds 10, a number line that is not a finite
// single-precision number, or an integer line that is not a 32-bit integer.
#include <array>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "circuit/engine/circuit_impl.h"
#include "platform/text/string_list.h"

namespace circuit {

// The message of a text that is not a circuit experiment, or is damaged.
inline constexpr const char* kMsgNotAnExperiment = "这不是一个有效的实验文件,或版本不同！请打开其他文件。";
// The message of a text without its component section.
inline constexpr const char* kMsgOpenFailed = "打开出错";

inline constexpr int kRecordValueCapacity = 10;
inline constexpr int kRecordTerminalCapacity = 10;

struct ComponentRecord {
  std::string name;
  int x = 0, y = 0;
  bool label = false;  // the name and terminal labels are shown
  bool view = false;   // symbol view
  ComponentType type = 0;
  float quarter_turns = 0;
  float zoom = 1;
  // P1, P2, ... at index 0, 1, ...: the per-type values, and the extra values
  // of the types that have them; the rest 0.
  std::array<float, kRecordValueCapacity> values{};
  int value_count = 0;
  int terminal_count = 0;
  std::array<int, kRecordTerminalCapacity> leads{};  // lead length per terminal
};

struct WirePoint {
  int x = 0, y = 0;
};

struct WireRecord {
  std::string picture_name;
  // The element (a component, or the inner part of a multi-terminal one) at
  // each end, and the terminal number (1 or 2) on it.
  std::string name1, name2;
  int terminal1 = 0, terminal2 = 0;
  bool curved = false;
  bool direction_shown = false;
  int color = 0;
  int width = 0;
  std::vector<WirePoint> points;
};

using CircuitRecord = std::variant<ComponentRecord, WireRecord>;

struct ExperimentText {
  bool has_black_box = false;
  bool black_box_closed = false;
  std::string black_box_password;
  int black_box_rect[4] = {0, 0, 0, 0};  // left, top, right, bottom
  bool has_components = false;           // the "电路器件" heading was where it belongs
  std::vector<CircuitRecord> records;
  // The line (0-based) after the component section, where the user
  // variables, texts and curves begin.
  size_t next_line = 0;
  // The format code of a classic experiment (2, 3 or -3), which is converted
  // instead of read; 0 for the current format.
  int classic_format = 0;
};

struct ReadOutcome {
  bool ok = false;                    // read (or recognised as classic)
  std::vector<std::string> messages;  // shown while reading, in order
};

// The title line of a classic circuit experiment, or 0.
int ClassicFormatOf(const std::string& first_line);

// Reads lines of a current-format text up to the end of its component
// section. A refused text leaves `out` empty and says why in the messages.
ReadOutcome ReadExperimentText(const text::StringList& lines, ExperimentText& out);

// The same from the file's bytes (code page 936).
ReadOutcome ReadExperimentText(std::string_view bytes, ExperimentText& out);

}  // namespace circuit
