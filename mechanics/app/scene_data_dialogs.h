#pragma once
// The dialogs of the scene's data elements: the four measurement dialogs
// (TF_duliangqj, TF_duliangfzd, TF_duliangjl, TF_duliangjd), the
// auxiliary-point dialog (TF_gdd) and the note dialogs (TForm27,
// TF_zhu_shi_s). Thin views: the checks and the stores are their models'.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/app/aux_point_dialog_state.h"
#include "mechanics/app/measurement_dialog_state.h"
#include "mechanics/app/note_dialog_state.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/shape.h"

namespace mech {

// The family of the measurement dialogs; the four classes differ in kind.
class MeasurementDialog : public ui::Form {
 public:
  MeasurementDialog(ui::Form* owner, Model& model, MeasureDialog kind, int slot, int& measured_object);

  MeasurementDialogState state;
  ui::Label Label1, Label2, Label3;  // reference names of distances and angles
  ui::Label LabelObjects, LabelQuantity, LabelVariable, LabelText, LabelColor, LabelReferences;
  ui::ComboBox ComboBox1, ComboBox2;
  ui::Edit Edit2, Edit1;  // 定义变量名, 标记说明
  ui::Shape Shape1;
  ui::CheckBox CheckBox1;
  ui::BitBtn BitBtn1, BitBtn2;  // 确定, 取消

  void FormActivate();
  void ComboBox1Change();
  void ComboBox2Change();
  void Shape1MouseUp();
  void BitBtn1Click();

 private:
  bool valued_;
  void ShowLabelAndVariable();
};

class TF_duliangqj : public MeasurementDialog {
 public:
  TF_duliangqj(ui::Form* owner, Model& model, int slot, int& measured_object)
      : MeasurementDialog(owner, model, MeasureDialog::ObjectValue, slot, measured_object) {}
};
class TF_duliangfzd : public MeasurementDialog {
 public:
  TF_duliangfzd(ui::Form* owner, Model& model, int slot, int& measured_point)
      : MeasurementDialog(owner, model, MeasureDialog::AuxPointValue, slot, measured_point) {}
};
class TF_duliangjl : public MeasurementDialog {
 public:
  TF_duliangjl(ui::Form* owner, Model& model, int slot, int& unused)
      : MeasurementDialog(owner, model, MeasureDialog::Distance, slot, unused) {}
};
class TF_duliangjd : public MeasurementDialog {
 public:
  TF_duliangjd(ui::Form* owner, Model& model, int slot, int& unused)
      : MeasurementDialog(owner, model, MeasureDialog::Angle, slot, unused) {}
};

class TF_gdd : public ui::Form {
 public:
  TF_gdd(ui::Form* owner, Model& model, int slot);

  AuxPointDialogState state;
  ui::Panel Panel1;
  ui::Label Label1, Label2, Label3, Label4, Label5, Label6, Label7;
  ui::Edit Edit1, Edit2, Edit6, Edit3, Edit7, Edit5;
  ui::Shape Shape1;
  ui::BitBtn Button1;  // 选择字体
  ui::CheckBox CheckBox2, CheckBox1;  // 显示轨迹, 显示矢量
  ui::Panel Panel2;
  ui::Label Label8, Label9;
  ui::Edit Edit4;
  ui::Shape Shape4;  // the sample arrow's colour
  ui::PageControl PageControl1;
  ui::TabSheet TabSheet1, TabSheet2;
  ui::Label Label10, Label11, Label12, Label13;
  ui::ComboBox ComboBox1, ComboBox2, ComboBox3, ComboBox4;
  ui::BitBtn BitBtn1, BitBtn2;  // 确定, 取消

  void FormActivate();
  void CheckBox1Click();
  void Shape1MouseUp();
  void Button1Click();
  void BitBtn1Click();
  ui::Edit* EditOf(AuxPointEdit edit);
};

class TForm27 : public ui::Form {
 public:
  TForm27(ui::Form* owner, Model& model, int slot);

  OneLineNoteState state;
  ui::Label Label1;
  ui::Edit Edit1;
  ui::CheckBox CheckBox1;
  ui::Label Label2;  // shows its caption in the chosen font
  ui::BitBtn BitBtn2, BitBtn3, BitBtn5, BitBtn1;  // 选择字体, 编辑程序, 确定, 取消
  // Shows the program editor modally; ShowModal when empty.
  std::function<int(ui::Form&)> show_dialog;

  void FormActivate();
  void BitBtn2Click();
  void Label2MouseDown();  // the font preview opens the font dialog too
  void BitBtn3Click();
  void BitBtn5Click();

 private:
  Model& model_;
};

class TF_zhu_shi_s : public ui::Form {
 public:
  TF_zhu_shi_s(ui::Form* owner, Model& model, int slot);

  MultiLineNoteState state;
  ui::Label Label1;
  ui::Memo Memo1;
  ui::Label Label2;
  ui::BitBtn BitBtn1, BitBtn2, BitBtn3;  // 选择字体, 确定, 取消

  void FormActivate();
  void BitBtn1Click();
  void Label2MouseDown();  // the font preview opens the font dialog too
  void BitBtn2Click();
};

}  // namespace mech
