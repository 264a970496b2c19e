#pragma once
// The two dialogs that define variables, without their windows:
//   UserVariableDialog / TForm7    "自定义变量"    a name and a formula
//   SystemVariableDialog / TForm9  "定义系统变量"  a name for the pressure,
//                                  volume or temperature of the gas picked
//                                  in a vessel
// A new variable goes to the scene manager and its name to the registry the
// other dialogs list. Both keep what was last typed between showings.
#include <string>
#include <vector>

#include "thermal/dialogs/dialog_support.h"
#include "thermal/manager/manager.h"
#include "thermal/manager/variable_names.h"

namespace thermal {

inline constexpr char kMsgNumberName[] = "请不要用纯数字来定义变量";
inline constexpr char kMsgDuplicateName[] = "重复的变量名称";
inline constexpr char kMsgNoGasPicked[] = "没有选中的气体，无法关联变量";
inline constexpr char kDefinedVariables[] = "已定义变量";

class UserVariableDialog {
 public:
  UserVariableDialog(TManager& manager, VariableNames& names) : manager_(manager), names_(names) {}

  NameField name{"selfvar"};         // Edit1
  std::string formula;               // Edit2
  std::vector<std::string> defined;  // ComboBox1: for reference only

  void Show();
  // OK: false (the dialog stays) for a name that reads as a number or when
  // the registry is full; otherwise the variable is made.
  bool Confirm();

 private:
  TManager& manager_;
  VariableNames& names_;
};

class SystemVariableDialog {
 public:
  SystemVariableDialog(TManager& manager, VariableNames& names) : manager_(manager), names_(names) {}

  // Set by the caller before showing.
  int code = kVarPressure;
  Cmpnt* vessel = nullptr;

  NameField name{"var"};  // Edit1
  std::string prompt;     // Label2
  bool name_focused = false;

  void Show();
  // OK: false (the dialog stays) for a name already defined, one that reads
  // as a number, or a full registry; true when the dialog closes, with or
  // without a new variable.
  bool Confirm();
  void Close() { vessel = nullptr; }

 private:
  TManager& manager_;
  VariableNames& names_;
};

}  // namespace thermal
