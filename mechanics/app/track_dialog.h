#pragma once
// "位置设定": how a ball dropped near a track is seated on it.
#include "platform/ui/bit_btn.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"

namespace mech {

class TForm38 : public ui::Form {
 public:
  explicit TForm38(ui::Form* owner);
  ui::Panel GroupBox1;
  ui::Label Label1;
  ui::RadioButton RadioButton1, RadioButton2, RadioButton3;
  ui::BitBtn BitBtn1;
  void FormActivate();
};

}  // namespace mech
