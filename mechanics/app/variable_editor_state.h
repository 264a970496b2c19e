#pragma once
// The variable editor (TBlForm, 变量编辑器) without its window: the grid it
// shows, the selection copied into the bottom row, and adding, deleting and
// changing variables with their refusals. Renames reach the measurements
// and the auxiliary-point bindings that use the variable.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "mechanics/model/model.h"

namespace mech {

// Edits of the variable editor by their numbers: Edit1 / Edit2 name and
// initial value of a new variable, Edit3 / Edit4 / Edit5 name, initial
// value and description of the selected one.
enum class VariableEdit { None = 0, Edit1 = 1, Edit2 = 2, Edit3 = 3, Edit4 = 4, Edit5 = 5 };

// A refusal: the message (shown as a plain message box) and the edit that
// gets the focus.
struct EditorRefusal {
  std::string text;
  VariableEdit focus = VariableEdit::None;
};

// Whether `name` may name a program variable: an ASCII letter first, then
// letters, digits, '_' or characters beyond ASCII (a '.' or ',' would make it
// look owned by an element, operators and braces would break expressions),
// and no program keyword (stop, exit, pause) at its start.
bool LegalVariableName(const std::string& name);
// What a dialog says to a name LegalVariableName refuses.
inline constexpr char kIllegalVariableName[] = "变量名称不合法，请重新输入。";

class VariableEditorState {
 public:
  explicit VariableEditorState(Model& model) : m_(model) {}

  std::array<std::string, 6> edit;  // Edit1..Edit5 at their numbers
  int row = 0;                       // the grid's current row (0 = header)
  bool modify_enabled = false;       // 修改

  // Row 0 the header "编号", "名称", "说明", and the given fourth column's
  // heading; then one row per variable: index, name, description and its
  // initial value (the program editor shows the current value instead).
  static std::vector<std::array<std::string, 4>> Grid(const allbl& variables, bool current_values);
  std::vector<std::array<std::string, 4>> Grid() const { return Grid(m_.variables, false); }

  // StringGrid1SelectCell: the row's variable into the bottom row.
  void SelectCell(int row);
  // 添加, 删除, 修改.
  std::optional<EditorRefusal> SpeedButton1Click();
  void SpeedButton2Click();
  std::optional<EditorRefusal> SpeedButton4Click();

 private:
  Model& m_;
  std::string& E(VariableEdit e) { return edit[static_cast<int>(e)]; }
};

}  // namespace mech
