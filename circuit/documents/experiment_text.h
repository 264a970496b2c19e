#pragma once
// The circuit experiment text: one value per line, code page 936, CR LF.
// Lines 1-3 title, version "5.00" and maker; an optional black-box block
// ("黑箱", closed flag, password, rectangle, fifty reserved lines); then the
// "电路器件" section of component and wire records, the "自定义变量"
// section of user variables, the "注释文本" section of texts and the "曲线"
// section of curves.
//
// Every record kind is described once, field by field, and both the reader
// and the writer walk that description, so what one writes the other reads.
// The reader turns a text into plain records and refuses a damaged text as
// a whole: a missing line, a count that is negative, runs past the end or
// (for terminals) exceeds 10, a number line that is not a finite
// single-precision number, or an integer line that is not a 32-bit integer.
// Classic circuit experiments, recognised by their first line, are
// converted into the same records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "circuit/engine/circuit_impl.h"
#include "platform/text/string_list.h"

namespace circuit {

// The message of a text that is not a circuit experiment, or is damaged.
inline constexpr const char* kMsgNotAnExperiment = "这不是一个有效的实验文件,或版本不同！请打开其他文件。";
// The message of a text without its component section.
inline constexpr const char* kMsgOpenFailed = "打开出错";

inline constexpr const char* kExperimentTitle = "Torvane--电学";
inline constexpr const char* kExperimentVersion = "5.00";
inline constexpr const char* kExperimentMaker = "Quillmark";
inline constexpr const char* kBlackBoxHeading = "黑箱";
inline constexpr const char* kComponentsHeading = "电路器件";
inline constexpr const char* kVariablesHeading = "自定义变量";
inline constexpr const char* kTextsHeading = "注释文本";
inline constexpr const char* kCurvesHeading = "曲线";
inline constexpr const char* kWireRecordName = "导线";

// A scene holds at most as many components and wires as the solver has
// unknowns, since each takes at least one; a text with more records is
// refused by its count.
inline constexpr int kMaxRecords = 500;
// The longest text read: several times the longest a full scene writes
// (500 wires of 100 points, with variables, texts and curves). A longer
// one is refused by its size before it is converted.
inline constexpr size_t kMaxExperimentTextBytes = size_t{8} << 20;

// The lines of a text record that are kept; a record of more is read, the
// lines beyond these passed over.
inline constexpr size_t kTextRecordLines = 500;
// What the scene draws and works out again at every computation is bounded,
// so that any text the reader takes is read and drawn at once: a text of
// more is refused, naming the line that passes the bound.
inline constexpr int kMaxVariableRecords = 500;
inline constexpr int kMaxTextRecords = 100;
inline constexpr size_t kMaxTextLinesInAll = 1000;   // kept lines of all texts together
inline constexpr size_t kMaxTextRecordFields = 100;  // "{name}" fields in one text
inline constexpr int kMaxCurveRecords = 20;
// The pictures of all curves together, at the sizes they are made.
inline constexpr int64_t kMaxCurvePixels = 16'000'000;

inline constexpr int kRecordValueCapacity = 10;
inline constexpr int kRecordTerminalCapacity = 10;
// Lines after a component's terminal-count line before the next record.
inline constexpr size_t kComponentTailLines = 49;

struct ComponentRecord {
  std::string name;
  int x = 0, y = 0;
  bool label = false;  // the name and terminal labels are shown
  bool view = false;   // symbol view
  ComponentType type = 0;
  // Read in single precision; written from the picture as it is.
  double quarter_turns = 0;
  double zoom = 1;
  // P1, P2, ... at index 0, 1, ...: the per-type values, and the extra values
  // of the types that have them; the rest 0. Read in single precision.
  std::array<double, kRecordValueCapacity> values{};
  int value_count = 0;
  int terminal_count = 0;
  std::array<int, kRecordTerminalCapacity> leads{};  // lead length per terminal
};

struct WirePoint {
  int x = 0, y = 0;
  bool operator==(const WirePoint&) const = default;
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
  // A wire of a converted classic experiment: its points run from the board
  // point of terminal `classic_from` of the first part's component through
  // `points` to terminal `classic_to` of the second's, and its picture is
  // named after the solver column counter once the wire is numbered.
  bool classic = false;
  int classic_from = 0, classic_to = 0;
};

using CircuitRecord = std::variant<ComponentRecord, WireRecord>;

struct VariableRecord {
  std::string name;
  std::string description;
  std::string formula;
};

struct TextRecord {
  int x = 0, y = 0;
  int charset = 1, color = 0, height = -12, pitch = 0, size = 9;
  bool bold = false, italic = false, underline = false, strikeout = false;
  std::string font_name = "宋体";
  std::vector<std::string> lines;
};

struct CurvePair {
  int color = 0;
  std::string x_name, x_description, y_name, y_description;
};

struct CurveRecord {
  int x = 0, y = 0;
  int origin_x = 175, origin_y = 175;
  double x_scale = 1, y_scale = 1;  // read in single precision
  std::vector<CurvePair> pairs;
  std::string x_caption, y_caption;
  int width_change = 0, height_change = 0;  // the picture's size less 350
};

struct ExperimentText {
  bool has_black_box = false;
  bool black_box_closed = false;
  std::string black_box_password;
  int black_box_rect[4] = {0, 0, 0, 0};  // left, top, right, bottom
  bool has_components = false;           // the "电路器件" heading was where it belongs
  std::vector<CircuitRecord> records;
  std::vector<VariableRecord> variables;
  std::vector<TextRecord> texts;
  std::vector<CurveRecord> curves;
  // The line (0-based) after the component section, where the user
  // variables, texts and curves begin.
  size_t next_line = 0;
  // The format code of a converted classic experiment (2, 3 or -3); 0 for
  // the current format.
  int classic_format = 0;
};

struct ReadOutcome {
  bool ok = false;                    // read (or converted)
  std::vector<std::string> messages;  // shown while reading, in order
  // Refused because the text ends before what it holds does: lines missing
  // where a record, a count or a heading's section was due, or records
  // that run past the end. A file so refused is said cut short
  // (TextFileEndsEarly).
  bool ends_early = false;
  // Refused for what its last line holds: in a file whose last line has no
  // line end, what a cut left of it ("-" of "-1").
  bool last_line_refused = false;
  // Read, with one line left untaken that is the start of a heading: in a
  // file whose last line has no line end, what a cut left of the heading of
  // a block or a section that followed.
  bool heading_cut = false;
};

// The title line of a classic circuit experiment, or 0.
int ClassicFormatOf(const std::string& first_line);

// Reads a whole text, current or classic. A refused text leaves `out` empty
// and says why in the messages.
ReadOutcome ReadExperimentText(const text::StringList& lines, ExperimentText& out);

// The same from the file's bytes (code page 936); more than
// kMaxExperimentTextBytes are refused without being looked at.
ReadOutcome ReadExperimentText(std::string_view bytes, ExperimentText& out);
// The refusal of a text of `size` bytes past kMaxExperimentTextBytes: its
// size and the bound. The words alone serve a player, which names itself as
// what carries the text and has no other file to offer. The message, an
// open that failed, names the file (`path`, "" for none): the text may well
// be a circuit experiment, and is not called anything else.
std::string TextPastBoundWords(uint64_t size);
std::string TextPastBoundMessage(const std::string& path, uint64_t size);

// Whether the bytes of a text file, read whole, end before the text does:
// the reading ran out of lines (`read.ends_early`), or the last line has no
// line end and the text was refused for what that line holds (cut within
// it: "-" of "-1"), or left untaken as the start of a heading, or
// is the start of a header, ours or a classic one (cut within its title or
// version), or ends inside a character. A last line without a line end is
// otherwise whole: the format asks none of it, and a script or an editor
// leaves it so. A text bound in a player ends where its block does. An
// empty file is no experiment, not a cut one.
bool TextFileEndsEarly(std::string_view bytes, const ReadOutcome& read);
// What the tool says of such a file (`path`, `size` bytes): its name and
// that it is cut, in the words every lab's tool says it.
std::string TextFileEndsEarlyMessage(const std::string& path, uint64_t size);
// What the tool says of a text file (`path`, `bytes` all of it) that is no
// lesson for what it is as a file, whose reading gave `read`: empty, no
// text at all (io::NoTextWords), or ended early (TextFileEndsEarly), in
// the words every lab's tool says them, naming it; nothing for any other.
std::optional<std::string> TextFileRefusal(const std::string& path, std::string_view bytes, const ReadOutcome& read);

// One record each, appended as the text holds it.
void AppendComponentRecord(const ComponentRecord& record, text::StringList& out);
void AppendWireRecord(const WireRecord& record, text::StringList& out);
void AppendVariableRecord(const VariableRecord& record, text::StringList& out);
void AppendTextRecord(const TextRecord& record, text::StringList& out);
void AppendCurveRecord(const CurveRecord& record, text::StringList& out);

// The whole text in the current format (the black-box block always
// written), records in the order given.
text::StringList WriteExperimentLines(const ExperimentText& text);
// The same as a file holds it: code page 936, CR LF.
std::string WriteExperimentText(const ExperimentText& text);

}  // namespace circuit
