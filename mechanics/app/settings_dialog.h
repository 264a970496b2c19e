#pragma once
// 实验设置 (TForm6): the window over SettingsDialogState. The settings
// command makes one for each showing and throws it away afterwards.
#include <functional>

#include "mechanics/app/settings_dialog_state.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/check_box.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/shape.h"
#include "platform/ui/speed_button.h"

namespace mech {

class TForm6 : public ui::Form {
 public:
  TForm6(ui::Form* owner, ExperimentSettings& settings);

  SettingsDialogState state;

  ui::Panel GroupBox1;  // engine switches
  ui::CheckBox CheckBox2, CheckBox5, CheckBox4, CheckBox6, CheckBox3;
  ui::Panel GroupBox2;  // display
  ui::CheckBox CheckBox1, CheckBox8, CheckBox9, CheckBox7;
  ui::Label Label_color;
  ui::Shape Shape7;
  ui::Panel GroupBox3;  // constants
  ui::Label Label6, Label7, Label8, Label9;
  ui::Edit Edit6, Edit7, Edit8, Edit9;
  ui::Panel GroupBox4;  // number format
  ui::RadioButton RadioButton1, RadioButton2;
  ui::Edit Edit10, Edit4;
  ui::Panel GroupBox5;  // timing
  ui::Label Label1, Label1u, Label2, Label2u, Label3, Label3u;
  ui::Edit Edit1, Edit2, Edit3;
  ui::SpeedButton SpeedButton1, SpeedButton2, SpeedButton3;
  ui::BitBtn BitBtn4, BitBtn3, BitBtn1, BitBtn2;
  ui::ColorDialog ColorDialog1;

  // The edit that the last refusal gave the focus to.
  SettingsEdit focused = SettingsEdit::None;

  void FormActivate();
  void BitBtn1Click();
  void BitBtn4Click();
  void Shape7MouseUp();
  void RadioButton1Click();
  void RadioButton2Click();
  // 矢量显示设置: the vector display dialog for one use.
  void BitBtn3Click();
  // Shows the vector display dialog modally; ShowModal when empty. Tests
  // answer it through here as a user would.
  std::function<int(ui::Form& dialog)> show_dialog;

 private:
  ExperimentSettings& settings_;
  ui::Edit* EditOf(SettingsEdit edit);
  // Controls → state, state → controls.
  void Gather();
  void Show();
};

}  // namespace mech
