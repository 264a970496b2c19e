/*
 * Keeps one event program as a single string with a byte selection while it is edited, and turns
 * it back into model lines when it is accepted. FormShow joins the lines of the program chosen by
 * program_index, so that index and error_line must be set first. The tool row and the variable
 * grid change the text through Insert. SpeedButton4Click splits the text with Lines, checks it and
 * then writes to the model; until then the edits touch the text alone.
 */
#include "mechanics/app/program_editor_state.h"

#include <algorithm>

#include "mechanics/app/variable_editor_state.h"
#include "mechanics/files/lesson_texts.h"
#include "mechanics/script/script.h"
#include "platform/sys/tr.h"

namespace mech {

const std::array<const char*, 14> ProgramEditorState::kMathFunctions = {
    "cos()", "arccos()", "sin()", "arcsin()", "tan()",   "arctan()", "exp()",
    "fabs()", "log()",   "log10()", "sqrt()", "pow(;)", "signum()", "random()"};
const std::array<const char*, 7> ProgramEditorState::kOtherFunctions = {
    "beep", "playsnd(相对目录下的声音文件名)", "open(网址或相对目录下要打开的文件名)", "rerun", "pause", "stop",
    "exit"};
const std::array<const char*, 3> ProgramEditorState::kIfTemplate = {"if(    )", "                      ", "endif"};

void ProgramEditorState::FormShow() {
  text.clear();
  sel_start = sel_length = 0;
  if (program_index >= 0 && program_index < kMaxPrograms) {
    const cx& program = m_.programs[program_index];
    for (int i = 0; i < program.line_count && i < kMaxProgramLines; ++i) {
      if (i > 0) text += '\n';
      // The offset is taken after the line break and before the line itself, so it is the line's
      // first byte. With lines "a=1" and "b=2" and error_line 1 the selection starts at 4 and is 3
      // long.
      if (i == error_line) sel_start = text.size(), sel_length = program.Line(i).size();
      text += program.Line(i);
    }
  }
  stop_requested = 0;
}

std::string ProgramEditorState::Caption() const {
  return sys::Tr(174, "程序编辑器") +
         (program_index == 0 ? sys::Tr(175, "-系统时钟事件") : sys::Tr(176, "-动态标签点击事件")) + caption_suffix;
}

std::vector<std::array<std::string, 4>> ProgramEditorState::Grid() const {
  return VariableEditorState::Grid(m_.variables, true);
}

void ProgramEditorState::Insert(const std::string& inserted) {
  // The start is clamped before the length, whose limit depends on it; with a start past the end
  // the unsigned subtraction would wrap.
  sel_start = std::min(sel_start, text.size());
  sel_length = std::min(sel_length, text.size() - sel_start);
  text.replace(sel_start, sel_length, inserted);
  sel_start += inserted.size();
  sel_length = 0;
}

void ProgramEditorState::SpeedButton1Click() {
  // The block is a statement of its own: after text on the caret's line it
  // starts on the next one.
  const size_t at = std::min(sel_start, text.size());
  std::string block = at > 0 && text[at - 1] != '\n' ? "\n" : "";
  // For the text "x=1" with the caret at 3, the block begins with a line break and the condition
  // is at 3 + 1 + 3 = 7. It is computed before Insert, which moves sel_start behind the whole
  // block.
  const size_t condition = at + block.size() + 3;  // just inside "if("
  for (const char* line : kIfTemplate) block += std::string(line) + "\n";
  Insert(block);
  // The condition is what is typed next (the blanks after it do not count).
  sel_start = condition;
}

void ProgramEditorState::ComboBox1Click(int item) {
  if (item >= 0 && item < static_cast<int>(kMathFunctions.size())) Insert(std::string(kMathFunctions[item]) + "\n");
}

void ProgramEditorState::ComboBox2Click(int item) {
  if (item >= 0 && item < static_cast<int>(kOtherFunctions.size())) Insert(std::string(kOtherFunctions[item]) + "\n");
}

void ProgramEditorState::StringGrid1DblClick(int row) {
  // Row 0 gives -1 and inserts nothing; row 1 is variable 0.
  const int v = row - 1;
  if (v >= 0 && v < m_.variables.count) Insert(m_.variables[v].name);
}

void ProgramEditorState::SelectLine(int line) {
  size_t start = 0;
  for (int i = 0; i < line && start <= text.size(); ++i) {
    const size_t end = text.find('\n', start);
    // With no further line break the start goes one past the end, which ends the loop; the clamp
    // below then makes an empty selection at the end of the text.
    start = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  sel_start = std::min(start, text.size());
  const size_t end = text.find('\n', sel_start);
  sel_length = (end == std::string::npos ? text.size() : end) - sel_start;
}

// A final line break adds no line, but empty lines between others count: "a\n\nb\n" gives "a", ""
// and "b". A carriage return before the break is dropped.
std::vector<std::string> ProgramEditorState::Lines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::optional<std::string> ProgramEditorState::SpeedButton4Click() {
  const std::vector<std::string> lines = Lines();
  if (static_cast<int>(lines.size()) > kMaxProgramLines)
    return sys::Tr(9611, "一个程序最多只能有500行。");
  // A line a run cannot take would stop every run that reaches it: it is
  // shown selected, with why, and nothing is stored.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!ProgramLineTooLong(lines[i])) continue;
    SelectLine(static_cast<int>(i));
    return "程序中第" + std::to_string(i + 1) + "行太长：" + ProgramLineTooLongReason() + "。";
  }
  if (auto refusal = UnkeptLinesRefusal("程序", lines)) {
    SelectLine(static_cast<int>(refusal->line));
    return refusal->message;
  }
  if (program_index >= 0 && program_index < kMaxPrograms) {
    cx& program = m_.programs[program_index];
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) program.MutableLine(i) = lines[i];
    for (int i = static_cast<int>(lines.size()); i < program.line_count; ++i) program.MutableLine(i).clear();
    program.line_count = static_cast<int32_t>(lines.size());
  }
  stop_requested = 0;
  return std::nullopt;
}

// Cancel and stop both leave the model's program as it was; they differ in the flag alone.
void ProgramEditorState::SpeedButton5Click() { stop_requested = 0; }
void ProgramEditorState::SpeedButton2Click() { stop_requested = 1; }
// The error notice belongs to one opening and must not show in the caption of the next.
void ProgramEditorState::FormClose() { caption_suffix.clear(); }

}  // namespace mech
