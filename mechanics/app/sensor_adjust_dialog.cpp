/*
 * Lays out the calibration form with its channel and quantity lists, and closes it from the second
 * button.
 */
#include "mechanics/app/sensor_adjust_dialog.h"

#include <string>

#include "mechanics/app/dialog_layout.h"

namespace mech {

TForm_sen_adjust::TForm_sen_adjust(ui::Form* owner)
    : ui::Form(owner),
      GroupBox1(*this),
      GroupCaption(GroupBox1),
      Label1(GroupBox1),
      Label2(GroupBox1),
      Label3(GroupBox1),
      Label4(GroupBox1),
      ComboBox1(GroupBox1),
      ComboBox2(GroupBox1),
      Edit1(GroupBox1),
      ProgressBar1(GroupBox1),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this) {
  SetCaption("传感器校准");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(330, 232);
  // A panel with a lowered bevel serves as the group's frame, and GroupCaption inside it as the
  // title. The other controls in the group are placed relative to this panel.
  GroupBox1.SetBevelOuter(ui::Bevel::Lowered);
  GroupBox1.SetBounds(10, 8, 310, 172);
  GroupCaption.SetCaption("校准");
  GroupCaption.SetBounds(8, 2, 60, 18);
  LabelAt(Label1, "校准通道：", 12, 26, 80);
  ComboBox1.SetBounds(96, 26, 120, 22);
  // The rows count from 0 and the channels from 1, so row 0 reads 通道1 and row 7 reads 通道8.
  for (int channel = 1; channel <= 8; ++channel) ComboBox1.AddItem("通道" + std::to_string(channel));
  ComboBox1.SetItemIndex(0);
  LabelAt(Label2, "校准类型：", 12, 58, 80);
  ComboBox2.SetBounds(96, 58, 120, 22);
  ComboBox2.SetItems({"力", "位移", "水平加速度", "竖直加速度", "电压", "电流", "微电流", "温度", "气压", "磁", "光强"});
  // Both lists start on their first row, so neither opens without a choice.
  ComboBox2.SetItemIndex(0);
  LabelAt(Label3, "校准数值：", 12, 90, 80);
  Edit1.SetBounds(96, 90, 120, 22);
  LabelAt(Label4, "（标准单位）", 222, 90, 84);
  ProgressBar1.SetBounds(12, 130, 286, 18);
  BitBtn1.SetCaption("校准");
  BitBtn1.SetBounds(70, 192, 80, 28);
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  BitBtn2.SetCaption("关闭");
  BitBtn2.SetBounds(180, 192, 80, 28);
  BitBtn2.on_click = [this] { BitBtn2Click(); };
}

// There is no calibration procedure: the sensor box has no driver here.
void TForm_sen_adjust::BitBtn1Click() {}

// Uses Close and sets no modal result.
void TForm_sen_adjust::BitBtn2Click() { Close(); }

}  // namespace mech
