#pragma once
// The moving-object dialog's window. It binds its controls to the
// MovingObjectEditor, which holds the working record, the checks and the
// pictures: every user action copies the controls into the editor's form,
// runs the editor's handler and shows the form again.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/dialogs/moving_object_editor.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/shape.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/timer.h"
#include "platform/ui/track_bar.h"

namespace mech {

class TForm4 : public ui::Form {
 public:
  TForm4(ui::Form* owner, MovingObjectEditor& editor);

  MovingObjectEditor& editor;

  ui::PageControl PageControl2;
  ui::TabSheet TabSheet3, TabSheet4, TabSheet5, TabSheet6, TabSheet7, TabSheet8;

  // ---- 物理属性 ----
  ui::Panel GroupBox4, GroupBox3, GroupBox1, GroupBox2, GroupBox7, GroupBox6, GroupBox5, GroupBox21;
  ui::Edit Edit10, Edit1, Edit2, Edit3, Edit27, Edit4, Edit5;
  ui::Panel VelocityModes, ForceModes;
  ui::RadioButton RadioButton1, RadioButton2, RadioButton3, RadioButton4;
  ui::Edit Edit6, Edit7, Edit11, Edit12, Edit8, Edit9, Edit13, Edit14;
  ui::Edit Edit16, Edit17, Edit18;
  ui::CheckBox CheckBox3;
  ui::Edit Edit19, Edit20, Edit21, Edit22;
  ui::RadioButton RadioButton5, RadioButton6;
  ui::Edit Edit23, Edit24, Edit25, Edit26;
  ui::Image Image3;

  // ---- 外观属性 ----
  ui::Shape Shape2;
  ui::PageControl PageControl1;
  ui::TabSheet TabSheet1, TabSheet2;
  ui::Image Image1;
  ui::ScrollBar ScrollBar1, ScrollBar2, ScrollBar3;
  ui::Image Image2;
  ui::BitBtn Button1, Button2;
  ui::CheckBox CheckBox11;
  ui::Shape Shape1;
  ui::Panel GifModes;
  ui::RadioButton RadioButton9, RadioButton8, RadioButton7;
  ui::Label SpeedLabel, SlowLabel, FastLabel;
  ui::TrackBar TrackBar1;

  // ---- 动态显示, 闪照设置 ----
  ui::CheckBox CheckBox1;  // 显示运动轨迹
  ui::CheckBox CheckBox2;  // 进行闪照处理
  ui::Edit Edit15;
  // CheckBox<n> of the two tabs by their number (4, 6..10, 12..20 and 5,
  // 21..45).
  ui::CheckBox& Switch(int n) { return *switches_.at(n); }

  // ---- 变量列表, 自定义变量 ----
  ui::StringGrid StringGrid1;
  // Edit28..Edit43, the custom variable of quantity k.
  ui::Edit& CustomEdit(int k) { return *custom_[k]; }

  ui::CheckBox CheckBox46, CheckBox47;
  ui::BitBtn BitBtn2, BitBtn3;

  ui::OpenDialog OpenPictureDialog1{"打开", kObjectPictureFilter, ""};
  ui::Timer Timer1;

  // The control of that name ("Edit2"), or nullptr.
  ui::Control* ControlByName(const std::string& name);

  // Handlers.
  void FormShow();
  void FormActivate();
  void BitBtn2Click();
  void PageControl2Change();
  void VelocityModeClick(bool polar);
  void ForceModeClick(bool polar);
  void CheckBox2Click();
  void ScrollBar1Change();
  void Shape2MouseUp();
  void PageControl1Change();
  void Button1Click();
  void Button2Click();
  void CheckBox11Click();
  void Shape1MouseUp();
  void Image2DblClick();
  void Timer1Timer();
  void TrackBar1Change();
  void Edit2Change();

 private:
  void Pull();
  void Push();
  void PushGrid();
  void ShowMessage(const EditorMessage& message);
  void DrawBall();
  void DrawBitImage();
  void RefreshSmallPreview();
  ui::Label& AddLabel(ui::Control& parent, const std::string& text, int left, int top, int width = 90);
  ui::Panel& Group(ui::Panel& group, ui::Control& parent, const std::string& caption, int left, int top, int width,
                   int height);

  std::vector<std::unique_ptr<ui::Label>> labels_;
  std::vector<std::unique_ptr<ui::Panel>> panels_;
  std::map<int, std::unique_ptr<ui::CheckBox>> switches_;
  std::array<std::unique_ptr<ui::Edit>, kCustomQuantities> custom_;
  // Labels that come and go with their edits.
  std::vector<ui::Label*> cartesian_v_, polar_v_, cartesian_f_, polar_f_, radius_, charge_, elasticity_;
  bool pushing_ = false;
  bool activated_ = false;
};

// Shows the dialog of moving object `slot` modally. is_new: the object was
// just placed by the mouse; 取消 or the close box then removes it. True when
// 确定 stored the object.
// `show` shows the form (ShowModal when empty); tests answer through it.
// `media`: the pictures the experiment's file stores (see
// MovingObjectEditor::media).
bool RunMovingObjectDialog(ui::Form* owner, Model& model, RenderSurfaces& surfaces, int slot, bool is_new,
                           const std::function<int(TForm4&)>& show = {}, ExperimentMedia* media = nullptr);
// Loads and confirms the dialog without showing it, as paste does; a
// refused check leaves the object as it was pasted.
bool ConfirmMovingObjectHidden(Model& model, RenderSurfaces& surfaces, int slot);

}  // namespace mech
