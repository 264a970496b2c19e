/*
 * Completes a measurement record and, when a name is given, appends the program variable that goes
 * with it. FormActivate must run first: it sets the starting label and, for objects and auxiliary
 * points, builds the lists and picks the starting items. The combo box handlers then keep label
 * and variable in step with the chosen items, and BitBtn1Click runs its checks before it writes to
 * the model. Distances and angles have no lists and use the object names already in the record.
 */
#include "mechanics/app/measurement_dialog_state.h"

#include "mechanics/app/real_time_window_state.h"
#include "mechanics/app/variable_editor_state.h"
#include "mechanics/files/lesson_texts.h"
#include "platform/sys/tr.h"

namespace mech {

namespace {
// The order is part of the stored data: BitBtn1Click saves 100 plus the index, so 速度Vx分量 at index
// 4 is stored as 104, and moving an entry would change what existing records mean.
constexpr std::array<const char*, 16> kObjectQuantities = {
    "位移x分量", "位移y分量", "位移绝对值r ", "位移角deg", "速度Vx分量", "速度Vy分量", "速度绝对值|V|", "速度角v_deg",
    "加速度ax分量", "加速度ay分量", "加速度绝对值|a|", "加速度角a_deg", "外力 fx", "外力 fy", "外力 |f|", "外力 f_deg"};
constexpr int kLabelRows = 18;
}  // namespace

MeasurementDialogState::MeasurementDialogState(Model& model, MeasureDialog kind, int slot, int& measured_object)
    : m_(model), kind_(kind), slot_(slot), measured_object_(measured_object) {}

std::string MeasurementDialogState::Caption() const {
  switch (kind_) {
    case MeasureDialog::ObjectValue: return "度量运动对象的值";
    case MeasureDialog::AuxPointValue: return "度量辅助点参数";
    case MeasureDialog::Distance: return "度量距离设置";
    case MeasureDialog::Angle: return "度量角度设置";
  }
  return {};
}

// Replaces label, typed text included, when both items are in range, and otherwise leaves it
// alone. An object named A with the first object quantity gives "A 位移x分量 ", trailing space
// included.
void MeasurementDialogState::DefaultLabel() {
  if (object_item >= 0 && object_item < static_cast<int>(objects.size()) && quantity_item >= 0 &&
      quantity_item < static_cast<int>(quantities.size()))
    label = objects[object_item] + " " + quantities[quantity_item] + " ";
}

// Looks for a variable that an earlier record already ties to the chosen object and quantity; if
// there is one, its name is shown and variable_enabled goes off. Objects are matched by name, not
// by index.
void MeasurementDialogState::VariableSearch() {
  variable_enabled = true;
  if (object_item < 0 || object_item >= static_cast<int>(objects.size())) return;
  const int ref_type = kind_ == MeasureDialog::ObjectValue ? 1 : 2;
  // Stopping short of slot_ keeps the record being completed out of its own search.
  for (int i = 0; i < slot_ && i < kMaxMeasurements; ++i) {
    const DU_LIANG& d = m_.measurements[i];
    if ((d.kind != 1 && d.kind != -1) || d.ref_type != ref_type || d.object1 != objects[object_item] ||
        d.var_name.empty())
      continue;
    if (d.quantity == 100 + quantity_item) {
      variable = d.var_name;
      variable_enabled = false;
      return;
    }
    variable.clear();
    variable_enabled = true;
  }
}

void MeasurementDialogState::FormActivate() {
  show = true;
  label.clear();
  variable.clear();
  objects.clear();
  quantities.clear();
  const bool valid_slot = slot_ >= 0 && slot_ < kMaxMeasurements;
  switch (kind_) {
    case MeasureDialog::ObjectValue:
      objects = MovingObjectNames(m_);
      for (const char* q : kObjectQuantities) quantities.push_back(q);
      break;
    case MeasureDialog::AuxPointValue:
      // The list ends at the first unused point, so an index in objects is also the index in
      // m_.points.
      for (int i = 0; i < kMaxAuxPoints && m_.points[i].used != 0; ++i) objects.push_back(m_.points[i].name);
      quantities = {"坐标 x", "坐标 y"};
      break;
    case MeasureDialog::Distance:
    case MeasureDialog::Angle:
      if (valid_slot) {
        const DU_LIANG& d = m_.measurements[slot_];
        reference_names = {d.object1, d.object2, d.object3};
      }
      label = kind_ == MeasureDialog::Distance
                  ? reference_names[0] + "与" + reference_names[1] + "的距离 "
                  : reference_names[0] + "、" + reference_names[1] + "、" + reference_names[2] + "的角度 ";
      return;
  }
  // An index outside the list becomes -1, which leaves the label empty and makes BitBtn1Click
  // refuse until an object is chosen.
  object_item = measured_object_ >= 0 && measured_object_ < static_cast<int>(objects.size()) ? measured_object_ : -1;
  quantity_item = 0;
  variable_enabled = true;
  VariableSearch();
  DefaultLabel();
}

void MeasurementDialogState::ComboBox1Change(int item) {
  object_item = item;
  // Written through the caller's reference, so the caller's index follows the choice at once,
  // before any confirmation.
  measured_object_ = item;
  DefaultLabel();
  VariableSearch();
}

void MeasurementDialogState::ComboBox2Change(int item) {
  quantity_item = item;
  DefaultLabel();
  VariableSearch();
}

// An empty result means nothing was refused. The checks stand before the first write, so a refusal
// leaves the record and the variable table unchanged.
std::optional<MeasureRefusal> MeasurementDialogState::BitBtn1Click() {
  const bool valued = kind_ == MeasureDialog::ObjectValue || kind_ == MeasureDialog::AuxPointValue;
  const bool translated = kind_ == MeasureDialog::ObjectValue || kind_ == MeasureDialog::Distance;
  if (valued && (quantity_item < 0 || object_item < 0))
    return MeasureRefusal{translated ? sys::Tr(321, "请选择度量的参数") : "请选择度量的参数"};
  if (m_.variables.count >= kMaxVariables)
    return MeasureRefusal{translated || kind_ == MeasureDialog::Angle ? sys::Tr(319, "变量已经用完了.")
                                                                       : "变量已经用完了."};
  // A variable is optional; one that is named must be usable in programs.
  if (!variable.empty() && !LegalVariableName(variable)) return MeasureRefusal{kIllegalVariableName, true};
  if (auto refusal = UnkeptTextRefusal("变量名称", variable)) return MeasureRefusal{*refusal, true};
  if (auto refusal = UnkeptTextRefusal("标记说明", label)) return MeasureRefusal{*refusal, false, true};
  if (!variable.empty() && m_.variables.find_bl(variable) >= 0) {
    const char* exists = "此变量名已存在，请重新定义变量名。";
    const std::string text = kind_ == MeasureDialog::ObjectValue ? sys::Tr(322, exists)
                             : kind_ == MeasureDialog::Distance  ? sys::Tr(320, exists)
                                                                 : std::string(exists);
    return MeasureRefusal{text, true};
  }
  // The tool takes a free slot; one outside the table is written nowhere.
  if (slot_ < 0 || slot_ >= kMaxMeasurements) return std::nullopt;

  DU_LIANG& d = m_.measurements[slot_];
  switch (kind_) {
    case MeasureDialog::ObjectValue:
    case MeasureDialog::AuxPointValue:
      d.quantity = 100 + quantity_item;
      d.kind = 1;
      d.ref_type = kind_ == MeasureDialog::ObjectValue ? 1 : 2;
      d.object1 = objects[object_item];
      break;
    case MeasureDialog::Distance: d.kind = 2; break;
    case MeasureDialog::Angle: d.kind = 3; break;
  }
  d.description = label;
  d.color = color;
  d.var_name = variable;
  if (!variable.empty()) {
    bl v;
    v.name = variable;
    v.description = label;
    v.binding = kind_ == MeasureDialog::Angle ? 2 : 1;
    v.measure_code = kind_ == MeasureDialog::Angle ? 1 : 0;
    v.value = '0';
    m_.variables.Append(v);
  }
  d.show_line = show ? 1 : 0;
  // Slots 0 to 17 form a column of labels 20 apart: slot 0 at y 10, slot 3 at 70, slot 17 at 350.
  // Later slots keep the position already in the record.
  if (slot_ < kLabelRows) {
    d.label_x = 10;
    d.label_y = 10 + 20 * slot_;
  }
  return std::nullopt;
}

}  // namespace mech
