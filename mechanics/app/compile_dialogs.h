#pragma once
// The windows of the compile settings (Tbianyi_set, 编译设置) and the
// courseware settings (Tnetbuilder_set, 网络课件设置). Their state lives in
// the main window between showings; 确定 runs the main window's compile or
// export through `confirmed`, then closes.
#include <functional>

#include "mechanics/files/compile.h"
#include "mechanics/files/courseware.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"

namespace mech {

class Tbianyi_set : public ui::Form {
 public:
  Tbianyi_set(ui::Form* owner, CompileDialogState& state);

  ui::Panel GroupBox1;
  ui::RadioButton RadioButton1, RadioButton2;
  ui::CheckBox CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6;
  ui::BitBtn BitBtn1, BitBtn2;

  // The compile with the options chosen.
  std::function<void(const CompileOptions&)> confirmed;

  void FormActivate();
  void RadioButton1Click();
  void RadioButton2Click();
  void BitBtn1Click();

 private:
  CompileDialogState& state_;
  // The boxes in the state's order: settings, data, curve, run, time, exit.
  ui::CheckBox* Box(int i);
  void Show();
};

class Tnetbuilder_set : public ui::Form {
 public:
  Tnetbuilder_set(ui::Form* owner, CoursewareSettings& settings);

  // 网页标题, 课件简介, 课件作者, 课件尺寸 (over width and height), 宽度, 高度,
  // and 像素 after each size.
  ui::Label Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8;
  ui::Edit Edit1;  // title
  ui::Memo Memo1;  // introduction; its lines run together on the page
  ui::Edit Edit2;  // author
  ui::Edit Edit3;  // width
  ui::Edit Edit4;  // height
  ui::Panel GroupBox1;
  ui::RadioButton RadioButton1, RadioButton2;  // full screen, with the panel
  ui::BitBtn BitBtn1, BitBtn2;

  // The export with the settings stored.
  std::function<void()> confirmed;
  // The box the last refusal gave the focus to (0 width, 1 height, 2 title,
  // 3 introduction, 4 author, -1 none).
  int focused = -1;

  void FormShow();
  void BitBtn1Click();

 private:
  CoursewareSettings& settings_;
};

}  // namespace mech
