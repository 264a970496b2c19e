#pragma once
// The sensor calibration dialog. The sensor box has no driver here and
// nothing opens the dialog; it is made at start-up with the other dialogs,
// with its lists, and its calibrate button does nothing.
#include "platform/ui/bit_btn.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/progress_bar.h"

namespace mech {

class TForm_sen_adjust : public ui::Form {
 public:
  explicit TForm_sen_adjust(ui::Form* owner);

  ui::Panel GroupBox1;  // "校准"
  ui::Label GroupCaption, Label1, Label2, Label3, Label4;
  ui::ComboBox ComboBox1;  // channels 通道1 … 通道8
  ui::ComboBox ComboBox2;  // the quantity to calibrate
  ui::Edit Edit1;          // the value, in standard units
  ui::ProgressBar ProgressBar1;
  ui::BitBtn BitBtn1, BitBtn2;  // 校准, 关闭

  void BitBtn1Click();
  void BitBtn2Click();
};

}  // namespace mech
