/*
 * Checks and carries out the edits of a variable table, working on the model it was given by
 * reference. Grid row r stands for variable r - 1, because row 0 is the header, and row 1 can be
 * neither changed nor deleted. SelectCell sets the row that deleting and changing act on, so it
 * has to run before them. Adding and changing test all their input first and touch the model only
 * afterwards, so a refusal leaves it as it was.
 */
#include "mechanics/app/variable_editor_state.h"

#include <cctype>

#include "mechanics/files/lesson_texts.h"
#include "platform/sys/tr.h"
#include "platform/text/ascii.h"
#include "platform/text/number.h"

namespace mech {

namespace {

bool AsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Matches the start of the name in any letter case, so "Stopwatch" is refused while "nonstop"
// passes.
bool StartsWithKeyword(const std::string& name) {
  const std::string lower = text::LowerAscii(name);
  for (const char* keyword : {"stop", "exit", "pause"}) {
    if (lower.rfind(keyword, 0) == 0) return true;
  }
  return false;
}

}  // namespace

bool LegalVariableName(const std::string& name) {
  if (name.empty() || !AsciiLetter(name[0])) return false;
  for (char c : name) {
    // std::isalnum is undefined for negative values, which a plain char can hold for bytes beyond
    // ASCII. Those bytes pass here, so "v速度" is legal, but "速度" has already failed on its first
    // byte.
    const auto byte = static_cast<unsigned char>(c);
    if (!(byte >= 0x80 || std::isalnum(byte) || c == '_')) return false;
  }
  return !StartsWithKeyword(name);
}

std::vector<std::array<std::string, 4>> VariableEditorState::Grid(const allbl& variables, bool current_values) {
  std::vector<std::array<std::string, 4>> rows;
  rows.push_back({sys::Tr(164, "编号"), sys::Tr(165, "名称"), sys::Tr(166, "说明"),
                  current_values ? sys::Tr(173, "当前值") : sys::Tr(167, "初始值")});
  for (int i = 0; i < variables.count && i < static_cast<int>(variables.records.size()); ++i) {
    const bl& v = variables[i];
    rows.push_back({std::to_string(i), v.name, v.description, current_values ? v.value : v.initial});
  }
  return rows;
}

void VariableEditorState::SelectCell(int r) {
  row = r;
  const int v = r - 1;
  // The header gives v = -1, and the edits then keep their earlier text.
  if (v >= 0 && v < m_.variables.count) {
    E(VariableEdit::Edit3) = m_.variables[v].name;
    E(VariableEdit::Edit4) = m_.variables[v].initial;
    E(VariableEdit::Edit5) = m_.variables[v].description;
  }
  // Row 1 is the clock variable "t".
  modify_enabled = r >= 2;
}

std::optional<EditorRefusal> VariableEditorState::SpeedButton1Click() {
  const std::string& name = E(VariableEdit::Edit1);
  const std::string& value = E(VariableEdit::Edit2);
  if (name.empty()) return EditorRefusal{sys::Tr(168, "请输入名称"), VariableEdit::Edit1};
  if (!LegalVariableName(name)) return EditorRefusal{kIllegalVariableName, VariableEdit::Edit1};
  if (auto refusal = UnkeptTextRefusal("变量名称", name)) return EditorRefusal{*refusal, VariableEdit::Edit1};
  double number = 0;
  if (value.empty() || !text::TryStrToFloat(value, number))
    return EditorRefusal{sys::Tr(169, "输入的值有误,请检查"), VariableEdit::Edit2};
  // The duplicate test comes before the capacity test, so a taken name is reported as such even
  // when the table is full.
  if (m_.variables.find_bl(name) >= 0)
    return EditorRefusal{sys::Tr(170, "已经有此名称的变量,请用另外一个名称"), VariableEdit::Edit1};
  if (m_.variables.count >= kMaxVariables) return EditorRefusal{sys::Tr(43, "变量数量溢出。"), VariableEdit::Edit1};
  bl record;
  record.binding = 0;
  record.bind_index = 0;
  // The text is stored as typed; the parsed number serves only as a check.
  record.initial = value;
  record.value = value;
  record.name = name;
  m_.variables.Append(record);
  return std::nullopt;
}

void VariableEditorState::SpeedButton2Click() {
  const int v = row - 1;
  if (row < 2 || v >= m_.variables.count) return;
  // A copy, because the record is gone by the time its measurements are looked up by name.
  const std::string name = m_.variables[v].name;
  m_.variables.delete_bl(v);
  m_.DeleteMeasurementsOf(name);
  // After the last row is deleted the selection moves up: with 4 variables and row 4, the count
  // drops to 3 and row becomes 3.
  row = std::min(row, m_.variables.count);
}

std::optional<EditorRefusal> VariableEditorState::SpeedButton4Click() {
  const int v = row - 1;
  // Without a changeable row this returns the same empty result as a successful change.
  if (row < 2 || v >= m_.variables.count) return std::nullopt;
  const std::string& name = E(VariableEdit::Edit3);
  const std::string& value = E(VariableEdit::Edit4);
  if (name.empty()) return EditorRefusal{sys::Tr(171, "请输入名称"), VariableEdit::Edit3};
  if (!LegalVariableName(name)) return EditorRefusal{kIllegalVariableName, VariableEdit::Edit3};
  if (auto refusal = UnkeptTextRefusal("变量名称", name)) return EditorRefusal{*refusal, VariableEdit::Edit3};
  if (auto refusal = UnkeptTextRefusal("变量说明", E(VariableEdit::Edit5)))
    return EditorRefusal{*refusal, VariableEdit::Edit5};
  if (value.empty()) return EditorRefusal{sys::Tr(172, "请输入值"), VariableEdit::Edit4};
  double number = 0;
  if (!text::TryStrToFloat(value, number))
    return EditorRefusal{sys::Tr(169, "输入的值有误,请检查"), VariableEdit::Edit4};
  const int other = m_.variables.find_bl(name);
  // A variable that keeps its name finds itself here, which is no duplicate.
  if (other >= 0 && other != v)
    return EditorRefusal{sys::Tr(170, "已经有此名称的变量,请用另外一个名称"), VariableEdit::Edit3};

  // The old name is copied before the record is overwritten, since both renames need it to find
  // their users.
  const std::string old_name = m_.variables[v].name;
  m_.RenameMeasureVariable(old_name, name);
  m_.RenameAuxPointVariable(old_name, name);
  bl& record = m_.variables[v];
  record.initial = value;
  record.value = value;
  record.name = name;
  record.description = E(VariableEdit::Edit5);
  for (DU_LIANG& d : m_.measurements) {
    if (d.kind == 0) break;
    // Compares with the new name, which works because the measurements were renamed above. The
    // loop ends at the first entry of kind 0 and does not look at later ones.
    if (d.var_name == name) {
      d.value_text = value;
      d.description = E(VariableEdit::Edit5);
    }
  }
  return std::nullopt;
}

}  // namespace mech
