/*
 * Lays out a fixed-size box with one label, three radio buttons in a panel and a single confirming
 * button. The choice lives only in the radio buttons, and the first of them is checked at
 * construction and again whenever on_activate runs.
 */
#include "mechanics/app/track_dialog.h"

namespace mech {

TForm38::TForm38(ui::Form* owner)
    : ui::Form(owner),
      GroupBox1(*this),
      Label1(GroupBox1),
      RadioButton1(GroupBox1),
      RadioButton2(GroupBox1),
      RadioButton3(GroupBox1),
      BitBtn1(*this, *this) {
  SetCaption("位置设定");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(169, 111);
  GroupBox1.SetBounds(4, 2, 161, 74);
  GroupBox1.SetBevelOuter(ui::Bevel::Lowered);
  Label1.SetCaption("运动对象与轨道的位置设定");
  Label1.SetBounds(6, 2, 150, 16);
  RadioButton1.SetCaption("自定义位置");
  RadioButton1.SetBounds(10, 20, 140, 17);
  RadioButton2.SetCaption("紧贴在轨道上");
  RadioButton2.SetBounds(10, 36, 140, 17);
  RadioButton3.SetCaption("穿在轨道中间");
  RadioButton3.SetBounds(10, 52, 140, 17);
  BitBtn1.SetCaption("确定");
  BitBtn1.SetModalResult(ui::kMrOk);
  BitBtn1.SetBounds(45, 80, 80, 26);
  on_activate = [this] { FormActivate(); };
  // Gives the form a checked choice even before its first activation.
  FormActivate();
}

void TForm38::FormActivate() { RadioButton1.SetChecked(true); }

}  // namespace mech
