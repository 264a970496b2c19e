/*
 * Builds two settings dialogs and moves their values between the controls and state objects that
 * the caller owns. Showing a dialog fills the controls from the state; the confirm button writes
 * them back, calls the confirmed callback if one is set and then closes with an OK result. The
 * compile dialog leaves it to its state object which boxes are enabled, while the courseware
 * dialog checks its input first and stays open on a refusal. The cancel buttons only carry a modal
 * result and have no handler here.
 */
#include "mechanics/app/compile_dialogs.h"

#include "mechanics/app/dialog_layout.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"

namespace mech {

// The state is kept by reference and must outlive the dialog. GroupBox1 has to be declared before
// the radio buttons in the class, because members are constructed in that order and the buttons
// take it as their parent.
Tbianyi_set::Tbianyi_set(ui::Form* owner, CompileDialogState& state)
    : ui::Form(owner),
      GroupBox1(*this),
      RadioButton1(GroupBox1),
      RadioButton2(GroupBox1),
      CheckBox1(*this),
      CheckBox2(*this),
      CheckBox3(*this),
      CheckBox4(*this),
      CheckBox5(*this),
      CheckBox6(*this),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this),
      state_(state) {
  SetCaption("编译设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(320, 260);
  GroupBox1.SetBounds(10, 10, 300, 64);
  RadioButton1.SetCaption("编译成全屏方式");
  RadioButton1.SetBounds(10, 6, 200, 22);
  RadioButton2.SetCaption("含有工具条方式");
  RadioButton2.SetBounds(10, 34, 200, 22);
  int y = 84;
  // The first entry spells out std::pair because a bare brace list gives the compiler no type to
  // deduce; the others take theirs from it. The rows land at 84, 112, 140 and 168, which ends
  // above the buttons at 220.
  for (auto [box, caption] : {std::pair{&CheckBox1, "实验设置按钮"}, {&CheckBox4, "运行\\停止\\暂停 按钮"},
                              {&CheckBox5, "显示实验中的时间"}, {&CheckBox6, "退出按钮"}}) {
    box->SetCaption(caption);
    box->SetBounds(30, y, 240, 22);
    y += 28;
  }
  // The player does not apply these two; they are carried, never shown.
  CheckBox2.SetCaption("实时数据输出按钮");
  CheckBox3.SetCaption("实验数据曲线按钮");
  CheckBox2.Hide();
  CheckBox3.Hide();
  BitBtn1.SetCaption("确定");
  BitBtn1.SetBounds(120, 220, 85, 28);
  BitBtn2.SetCaption("取消");
  BitBtn2.SetModalResult(ui::kMrCancel);
  BitBtn2.SetBounds(220, 220, 85, 28);
  on_show = [this] { FormActivate(); };
  RadioButton1.on_click = [this] { RadioButton1Click(); };
  RadioButton2.on_click = [this] { RadioButton2Click(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
}

// Takes 0 to 5 without a check. The same index is used for ticked and enabled in the state, so
// this array's order ties each box to its entry: Box(3) is CheckBox4 and goes with ticked[3].
ui::CheckBox* Tbianyi_set::Box(int i) {
  ui::CheckBox* boxes[6] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6};
  return boxes[i];
}

void Tbianyi_set::Show() {
  (state_.full_screen_selected ? RadioButton1 : RadioButton2).SetChecked(true);
  // The two hidden boxes are filled as well, since BitBtn1Click reads all six back and would
  // otherwise overwrite their stored ticks.
  for (int i = 0; i < 6; ++i) {
    Box(i)->SetChecked(state_.ticked[i]);
    Box(i)->SetEnabled(state_.enabled[i]);
  }
}

void Tbianyi_set::FormActivate() {
  // The state adjusts itself before Show copies it to the controls; the other way round the dialog
  // would display the values from before.
  state_.FormActivate();
  Show();
}

void Tbianyi_set::RadioButton1Click() {
  state_.RadioButton1Click();
  // Copies only the enabled flags. The ticks stay as the user has set them, because they do not
  // reach the state until BitBtn1Click.
  for (int i = 0; i < 6; ++i) Box(i)->SetEnabled(state_.enabled[i]);
}

void Tbianyi_set::RadioButton2Click() {
  state_.RadioButton2Click();
  for (int i = 0; i < 6; ++i) Box(i)->SetEnabled(state_.enabled[i]);
}

void Tbianyi_set::BitBtn1Click() {
  // The controls go into the state first: its BitBtn1Click takes no arguments, so the options can
  // only come from what is stored there.
  state_.full_screen_selected = RadioButton1.Checked();
  for (int i = 0; i < 6; ++i) state_.ticked[i] = Box(i)->Checked();
  const CompileOptions options = state_.BitBtn1Click();
  if (confirmed) confirmed(options);
  SetModalResult(ui::kMrOk);
}

Tnetbuilder_set::Tnetbuilder_set(ui::Form* owner, CoursewareSettings& settings)
    : ui::Form(owner),
      Label1(*this),
      Label2(*this),
      Label3(*this),
      Label4(*this),
      Label5(*this),
      Label6(*this),
      Label7(*this),
      Label8(*this),
      Edit1(*this),
      Memo1(*this),
      Edit2(*this),
      Edit3(*this),
      Edit4(*this),
      GroupBox1(*this),
      RadioButton1(GroupBox1),
      RadioButton2(GroupBox1),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this),
      settings_(settings) {
  SetCaption("网络课件设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(420, 300);
  LabelAt(Label1, "网页标题:", 10, 12, 80);
  Edit1.SetBounds(95, 12, 310, 22);
  LabelAt(Label2, "课件简介:", 10, 44, 80);
  Memo1.SetBounds(95, 44, 310, 64);
  LabelAt(Label3, "课件作者:", 10, 118, 80);
  Edit2.SetBounds(95, 118, 310, 22);
  // The two sizes stand side by side under their caption.
  LabelAt(Label4, "课件尺寸:", 10, 150, 80);
  LabelAt(Label5, "宽度:", 26, 176, 40);
  Edit3.SetBounds(68, 176, 70, 22);
  LabelAt(Label7, "像素", 142, 176, 40);
  LabelAt(Label6, "高度:", 196, 176, 40);
  Edit4.SetBounds(238, 176, 70, 22);
  LabelAt(Label8, "像素", 312, 176, 40);
  GroupBox1.SetBounds(10, 210, 400, 36);
  RadioButton1.SetCaption("全屏方式");
  RadioButton1.SetBounds(10, 6, 160, 22);
  RadioButton2.SetCaption("带有工具条");
  RadioButton2.SetBounds(180, 6, 180, 22);
  BitBtn1.SetCaption("确定");
  BitBtn1.SetBounds(220, 260, 85, 28);
  BitBtn2.SetCaption("取消");
  BitBtn2.SetModalResult(ui::kMrCancel);
  BitBtn2.SetBounds(320, 260, 85, 28);
  on_show = [this] { FormShow(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
}

// Refills every box from the settings at each showing, so texts typed before a cancel do not come
// back.
void Tnetbuilder_set::FormShow() {
  Edit1.SetText(settings_.title);
  Memo1.SetText(settings_.introduction);
  Edit2.SetText(settings_.author);
  Edit3.SetText(settings_.width_text);
  Edit4.SetText(settings_.height_text);
  (settings_.full_screen ? RadioButton1 : RadioButton2).SetChecked(true);
}

void Tnetbuilder_set::BitBtn1Click() {
  // The texts are checked on a copy, so a refused one leaves the settings untouched. The sizes
  // below are stored first and checked in the settings themselves.
  CoursewareSettings typed = settings_;
  typed.title = Edit1.Text();
  typed.introduction.clear();
  // Lines are joined with nothing between them: "ab" and "cd" are kept as "abcd".
  for (const std::string& line : Memo1.Lines()) typed.introduction += line;
  typed.author = Edit2.Text();
  // A text the page cannot carry is not taken: the dialog stays open on it.
  if (auto error = CheckCoursewareTexts(typed)) {
    sys::Ui().MessageBox(error->message, sys::Tr(2, "提示"), sys::Buttons::Ok);
    // The text check numbers its boxes from 0, while focused uses 0 and 1 for the sizes; the
    // offset turns title, introduction and author into 2, 3 and 4.
    focused = 2 + error->box;
    if (error->box == 1)
      Memo1.SetFocus();
    else
      (error->box == 0 ? Edit1 : Edit2).SetFocus();
    return;
  }
  settings_.title = typed.title;
  settings_.introduction = typed.introduction;
  settings_.author = typed.author;
  settings_.width_text = Edit3.Text();
  settings_.height_text = Edit4.Text();
  if (auto error = CheckCoursewareSize(settings_)) {
    sys::Ui().MessageBox(error->message, sys::Tr(2, "提示"), sys::Buttons::Ok);
    // The size check already counts width as 0 and height as 1, so no offset is needed.
    focused = error->box;
    (error->box == 0 ? Edit3 : Edit4).SetFocus();
    return;
  }
  settings_.full_screen = RadioButton1.Checked();
  if (confirmed) confirmed();
  SetModalResult(ui::kMrOk);
}

}  // namespace mech
