#pragma once
// The program editor (TGcForm, 程序编辑器) without its window: the text of
// one event program with its selection, the insertions of the tool row and
// the variable grid, and the three ways of leaving it. Insertions go straight
// into the text; the user's clipboard is never touched.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "mechanics/model/model.h"

namespace mech {

class ProgramEditorState {
 public:
  explicit ProgramEditorState(Model& model) : m_(model) {}

  // Set by whoever opens the editor.
  int program_index = 0;        // 0 the clock program, i + 1 the program of note i
  std::string caption_suffix;   // the error notice of a failed program
  int error_line = -1;          // the failing line (0-based), selected at FormShow; -1 none
  uint8_t stop_requested = 0;   // 1 when left with 停止

  // Memo1: the text (lines separated by '\n') and its selection in bytes.
  std::string text;
  size_t sel_start = 0, sel_length = 0;

  static const std::array<const char*, 14> kMathFunctions;   // ComboBox1
  static const std::array<const char*, 7> kOtherFunctions;   // ComboBox2
  static const std::array<const char*, 3> kIfTemplate;       // 判断

  // FormShow: the program's lines into the text, the failing line selected;
  // the caption.
  void FormShow();
  std::string Caption() const;
  std::vector<std::array<std::string, 4>> Grid() const;

  // Replaces the selection by `inserted`; the caret ends after it.
  void Insert(const std::string& inserted);
  void SpeedButton1Click();  // 判断, on lines of its own; the caret in its condition
  void ComboBox1Click(int item);      // a math function and a line break
  void ComboBox2Click(int item);      // another function and a line break
  void StringGrid1DblClick(int row);  // the row's variable name

  // 确定: the text becomes the program, line by line as typed. A text of
  // more lines than a program holds, or with a line longer than a run takes
  // or holding a character the lesson's file cannot keep (that line is
  // selected), is refused with its message; nothing is stored then and the
  // editor stays open.
  std::optional<std::string> SpeedButton4Click();
  void SpeedButton5Click();  // 取消
  void SpeedButton2Click();  // 停止
  void FormClose();

  std::vector<std::string> Lines() const;
  // Selects line `line` (from 0) of the text, without its line break.
  void SelectLine(int line);

 private:
  Model& m_;
};

}  // namespace mech
