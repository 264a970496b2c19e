/*
 * Edits an experiment's settings through state.entries, a working copy that sits between the
 * controls and the settings. Gather copies the controls into the entries and Show copies them
 * back. Handlers that let the state change the entries run Gather, the state's method, then Show,
 * in that order, so typed values reach the state before the controls are rewritten. 确定 gathers and
 * asks the state to accept; the dialog closes only if it does.
 */
#include "mechanics/app/settings_dialog.h"

#include "mechanics/dialogs/scene_dialogs.h"
#include "platform/sys/interaction.h"
#include "platform/ui/form_placement.h"

namespace mech {

TForm6::TForm6(ui::Form* owner, ExperimentSettings& settings)
    : ui::Form(owner),
      state(settings),
      GroupBox1(*this),
      CheckBox2(GroupBox1),
      CheckBox5(GroupBox1),
      CheckBox4(GroupBox1),
      CheckBox6(GroupBox1),
      CheckBox3(GroupBox1),
      GroupBox2(*this),
      CheckBox1(GroupBox2),
      CheckBox8(GroupBox2),
      CheckBox9(GroupBox2),
      CheckBox7(GroupBox2),
      Label_color(GroupBox2),
      Shape7(GroupBox2),
      GroupBox3(*this),
      Label6(GroupBox3),
      Label7(GroupBox3),
      Label8(GroupBox3),
      Label9(GroupBox3),
      Edit6(GroupBox3),
      Edit7(GroupBox3),
      Edit8(GroupBox3),
      Edit9(GroupBox3),
      GroupBox4(*this),
      RadioButton1(GroupBox4),
      RadioButton2(GroupBox4),
      Edit10(GroupBox4),
      Edit4(GroupBox4),
      GroupBox5(*this),
      Label1(GroupBox5),
      Label1u(GroupBox5),
      Label2(GroupBox5),
      Label2u(GroupBox5),
      Label3(GroupBox5),
      Label3u(GroupBox5),
      Edit1(GroupBox5),
      Edit2(GroupBox5),
      Edit3(GroupBox5),
      SpeedButton1(GroupBox5),
      SpeedButton2(GroupBox5),
      SpeedButton3(GroupBox5),
      BitBtn4(*this, *this),
      BitBtn3(*this, *this),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this),
      settings_(settings) {
  SetCaption("实验设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(560, 420);

  GroupBox1.SetBounds(10, 10, 260, 150);
  // Only the first pair spells out its type and the others take theirs from it. Rows are 27 apart,
  // from 8 to 116, and the last box ends at 138 inside the group's 150.
  int y = 8;
  for (auto [box, caption] : {std::pair{&CheckBox2, "考虑重力作用"}, {&CheckBox5, "考虑运动对象间电荷吸引"},
                              {&CheckBox4, "考虑运动对象间万有引力"}, {&CheckBox6, "考虑运动对象间的碰撞"},
                              {&CheckBox3, "考虑相对论"}}) {
    box->SetCaption(caption);
    box->SetBounds(10, y, 240, 22);
    y += 27;
  }
  GroupBox2.SetBounds(10, 170, 260, 150);
  y = 8;
  for (auto [box, caption] : {std::pair{&CheckBox1, "显示坐标系"}, {&CheckBox8, "显示坐标格"},
                              {&CheckBox9, "显示细网格"}, {&CheckBox7, "加粗线条"}}) {
    box->SetCaption(caption);
    box->SetBounds(10, y, 160, 22);
    y += 27;
  }
  // After four rows y stands at 116, which places the colour row right below the boxes.
  Label_color.SetCaption("坐标系颜色");
  Label_color.SetBounds(10, y + 4, 80, 18);
  Shape7.SetBounds(100, y, 60, 22);

  GroupBox3.SetBounds(280, 10, 270, 130);
  y = 8;
  for (auto [label, edit, caption] :
       {std::tuple{&Label6, &Edit6, "重力加速度："}, {&Label7, &Edit7, "万有引力恒量："},
        {&Label8, &Edit8, "静电力恒量："}, {&Label9, &Edit9, "真空光速："}}) {
    // The label sits 3 pixels lower than its edit so that the two texts line up. The rows fall at
    // 8, 37, 66 and 95.
    label->SetCaption(caption);
    label->SetBounds(10, y + 3, 110, 18);
    edit->SetBounds(125, y, 130, 22);
    y += 29;
  }
  // Both radio buttons share this parent. Show checks just the chosen one and leaves releasing the
  // other to the group.
  GroupBox4.SetBounds(280, 150, 270, 70);
  RadioButton1.SetCaption("数据输出有效位数：");
  RadioButton1.SetBounds(10, 6, 170, 22);
  Edit10.SetBounds(185, 6, 60, 22);
  RadioButton2.SetCaption("数据保留小数位数：");
  RadioButton2.SetBounds(10, 36, 170, 22);
  Edit4.SetBounds(185, 36, 60, 22);

  GroupBox5.SetBounds(280, 230, 270, 100);
  Label1.SetCaption("实验最小扫描时间 T:");
  Label1.SetBounds(6, 9, 130, 18);
  Edit1.SetBounds(140, 6, 70, 22);
  Label1u.SetCaption("(秒)");
  Label1u.SetBounds(214, 9, 30, 18);
  Label2.SetCaption("每脉扫描次数:");
  Label2.SetBounds(6, 39, 130, 18);
  Edit2.SetBounds(140, 36, 70, 22);
  Label2u.SetCaption("(次)");
  Label2u.SetBounds(214, 39, 30, 18);
  Label3.SetCaption("暂停时刻：");
  Label3.SetBounds(6, 69, 130, 18);
  Edit3.SetBounds(140, 66, 70, 22);
  Label3u.SetCaption("(秒)");
  Label3u.SetBounds(214, 69, 30, 18);
  // Steps through 6, 36 and 66, the tops of Edit1, Edit2 and Edit3, so each ? stands beside the
  // edit it explains.
  int help_row = 6;
  for (ui::SpeedButton* b : {&SpeedButton1, &SpeedButton2, &SpeedButton3}) {
    b->SetCaption("?");
    b->SetHint("如何设置");
    b->SetBounds(244, help_row, 22, 22);
    help_row += 30;
  }

  BitBtn4.SetCaption("还原为默认值");
  BitBtn4.SetBounds(10, 340, 120, 28);
  BitBtn3.SetCaption("矢量显示设置");
  BitBtn3.SetBounds(140, 340, 120, 28);
  BitBtn1.SetCaption("确定");
  BitBtn1.SetBounds(360, 380, 85, 28);
  BitBtn2.SetCaption("取消");
  BitBtn2.SetModalResult(ui::kMrCancel);
  BitBtn2.SetBounds(455, 380, 85, 28);

  // Filled once per showing: activations after a refusal's message keep
  // what the user typed.
  on_show = [this] { FormActivate(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  BitBtn4.on_click = [this] { BitBtn4Click(); };
  BitBtn3.on_click = [this] { BitBtn3Click(); };
  Shape7.on_mouse_up = [this] { Shape7MouseUp(); };
  RadioButton1.on_click = [this] { RadioButton1Click(); };
  RadioButton2.on_click = [this] { RadioButton2Click(); };
  // HelpText is static and takes the number of the button, so these handlers need no captured
  // dialog.
  SpeedButton1.on_click = [] { sys::Ui().MessageBox(SettingsDialogState::HelpText(1), "", sys::Buttons::Ok); };
  SpeedButton2.on_click = [] { sys::Ui().MessageBox(SettingsDialogState::HelpText(2), "", sys::Buttons::Ok); };
  SpeedButton3.on_click = [] { sys::Ui().MessageBox(SettingsDialogState::HelpText(3), "", sys::Buttons::Ok); };
}

ui::Edit* TForm6::EditOf(SettingsEdit edit) {
  // Links the state's edit ids to the controls, both for copying values and for focusing after a
  // refusal. None gives a null pointer.
  switch (edit) {
    case SettingsEdit::Edit1: return &Edit1;
    case SettingsEdit::Edit2: return &Edit2;
    case SettingsEdit::Edit3: return &Edit3;
    case SettingsEdit::Edit4: return &Edit4;
    case SettingsEdit::Edit6: return &Edit6;
    case SettingsEdit::Edit7: return &Edit7;
    case SettingsEdit::Edit8: return &Edit8;
    case SettingsEdit::Edit9: return &Edit9;
    case SettingsEdit::Edit10: return &Edit10;
    case SettingsEdit::None: break;
  }
  return nullptr;
}

namespace {
// The edits that Gather and Show copy. Both dereference EditOf without a test, so each id here
// needs its case there, and None must stay out. An edit missing from this list would be neither
// filled nor read.
constexpr SettingsEdit kEdits[] = {SettingsEdit::Edit1, SettingsEdit::Edit2, SettingsEdit::Edit3,
                                   SettingsEdit::Edit4, SettingsEdit::Edit6, SettingsEdit::Edit7,
                                   SettingsEdit::Edit8, SettingsEdit::Edit9, SettingsEdit::Edit10};
}

void TForm6::Gather() {
  SettingsEntries& e = state.entries;
  // The index is the number in the check box's name: check[3] belongs to CheckBox3. Slot 0 is null
  // and the loops start at 1 to skip it. Show holds the same table, and the two must agree.
  ui::CheckBox* boxes[10] = {nullptr,    &CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4,
                             &CheckBox5, &CheckBox6, &CheckBox7, &CheckBox8, &CheckBox9};
  for (int i = 1; i <= 9; ++i) e.check[i] = boxes[i]->Checked();
  // The swatch holds the chosen colour until this line, as Shape7MouseUp does not touch the
  // entries.
  e.axis_color = static_cast<int32_t>(Shape7.BrushColor());
  for (SettingsEdit id : kEdits) e.edit[static_cast<int>(id)] = EditOf(id)->Text();
  e.significant = RadioButton1.Checked();
}

void TForm6::Show() {
  const SettingsEntries& e = state.entries;
  ui::CheckBox* boxes[10] = {nullptr,    &CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4,
                             &CheckBox5, &CheckBox6, &CheckBox7, &CheckBox8, &CheckBox9};
  for (int i = 1; i <= 9; ++i) boxes[i]->SetChecked(e.check[i]);
  Shape7.SetBrushColor(static_cast<gfx::Color>(e.axis_color));
  for (SettingsEdit id : kEdits) EditOf(id)->SetText(e.edit[static_cast<int>(id)]);
  (e.significant ? RadioButton1 : RadioButton2).SetChecked(true);
  // Which of the two digit counts can be edited is the state's decision; Gather does not read it
  // back.
  Edit10.SetEnabled(e.edit10_enabled);
  Edit4.SetEnabled(e.edit4_enabled);
}

void TForm6::FormActivate() {
  // Refreshes the entries before Show displays them, replacing whatever an earlier showing left
  // there.
  state.FormActivate();
  Show();
}

void TForm6::BitBtn1Click() {
  Gather();
  // On refusal the message comes first and the focus after it. The edit concerned is also kept in
  // focused, which becomes None when the refusal names no edit.
  if (auto refusal = state.BitBtn1Click()) {
    ShowSettingsRefusal(*refusal);
    focused = refusal->focus;
    if (ui::Edit* edit = EditOf(focused)) edit->SetFocus();
    return;
  }
  SetModalResult(ui::kMrOk);
}

void TForm6::BitBtn4Click() {
  // Without this, Show would bring back the entries of the last copy and lose typing in fields the
  // state leaves alone.
  Gather();
  state.BitBtn4Click();
  Show();
}

void TForm6::BitBtn3Click() {
  // Works on settings_ directly and not on the entries, so nothing is gathered before it or shown
  // again after it.
  TForm6_sl_set dialog(this, settings_);
  ui::ShowModalOver(dialog, *this, show_dialog);
}

void TForm6::Shape7MouseUp() {
  // Starts the picker at the colour on display, which may be a choice not yet gathered.
  ColorDialog1.color = Shape7.BrushColor();
  if (ColorDialog1.Execute()) Shape7.SetBrushColor(ColorDialog1.color);
}

void TForm6::RadioButton1Click() {
  // The state's method switches the entries to this output mode, and Show then applies the enabled
  // flags to Edit10 and Edit4.
  Gather();
  state.RadioButton1Click();
  Show();
}

void TForm6::RadioButton2Click() {
  // Same round trip as for the first button, so numbers already typed survive the change of mode.
  Gather();
  state.RadioButton2Click();
  Show();
}

}  // namespace mech
