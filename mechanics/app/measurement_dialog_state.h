#pragma once
// The four measurement dialogs without their windows: a value of a moving
// object (TF_duliangqj), a coordinate of an auxiliary point (TF_duliangfzd),
// a distance (TF_duliangjl) and an angle (TF_duliangjd). Each completes the
// measurement record the measuring tool has just taken and may define the
// program variable that carries the measured value.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "mechanics/model/model.h"

namespace mech {

enum class MeasureDialog { ObjectValue, AuxPointValue, Distance, Angle };

struct MeasureRefusal {
  std::string text;
  bool focus_variable = false;  // the focus goes to the variable name (Edit2)
  bool focus_label = false;     // or to the label (Edit1)
};

class MeasurementDialogState {
 public:
  // slot: the new record (current_element); measured_object: the clicked
  // object or auxiliary point (its index changes with ComboBox1).
  MeasurementDialogState(Model& model, MeasureDialog kind, int slot, int& measured_object);

  std::string Caption() const;
  std::vector<std::string> objects;     // ComboBox1 (none for distances and angles)
  std::vector<std::string> quantities;  // ComboBox2
  int object_item = -1, quantity_item = -1;
  std::array<std::string, 3> reference_names;  // Label1..Label3 of distances and angles
  std::string label;                           // Edit1 标记说明
  std::string variable;                        // Edit2 定义变量名
  bool variable_enabled = true;
  int32_t color = 0x00FFFFFF;  // Shape1
  bool show = true;            // CheckBox1

  void FormActivate();
  void ComboBox1Change(int item);
  void ComboBox2Change(int item);
  // 确定: the record and its variable, or the refusal (nothing written).
  std::optional<MeasureRefusal> BitBtn1Click();

 private:
  Model& m_;
  MeasureDialog kind_;
  int slot_;
  int& measured_object_;
  void DefaultLabel();
  void VariableSearch();
};

}  // namespace mech
