// The sensor calibration dialog: made with the editor's window and never
// shown by it; its lists, and its two buttons (校准 does nothing, 关闭 closes).
#include "mechanics/app/sensor_adjust_dialog.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "mechanics/app/main_form.h"

namespace {

// Copies the entries in index order, so comparing the result with a literal vector checks texts,
// order and count at once.
std::vector<std::string> Items(const ui::ComboBox& box) {
  std::vector<std::string> items;
  for (int i = 0; i < box.Count(); ++i) items.push_back(box.Item(i));
  return items;
}

TEST(SensorAdjustDialog, IsMadeAtStartUpWithItsListsAndIsNeverShown) {
  MainWindowFixture f;
  mech::TForm1& w = f.Start();
  // Asserted rather than expected, because the next line dereferences the pointer.
  ASSERT_TRUE(w.Form_sen_adjust);
  mech::TForm_sen_adjust& d = *w.Form_sen_adjust;
  EXPECT_FALSE(d.Visible());
  EXPECT_EQ(d.Caption(), "传感器校准");
  EXPECT_EQ(d.GroupCaption.Caption(), "校准");
  EXPECT_EQ(d.Label1.Caption(), "校准通道：");
  EXPECT_EQ(d.Label2.Caption(), "校准类型：");
  EXPECT_EQ(d.Label3.Caption(), "校准数值：");
  EXPECT_EQ(d.Label4.Caption(), "（标准单位）");
  EXPECT_EQ(Items(d.ComboBox1),
            (std::vector<std::string>{"通道1", "通道2", "通道3", "通道4", "通道5", "通道6", "通道7", "通道8"}));
  EXPECT_EQ(Items(d.ComboBox2), (std::vector<std::string>{"力", "位移", "水平加速度", "竖直加速度", "电压", "电流",
                                                          "微电流", "温度", "气压", "磁", "光强"}));
  EXPECT_EQ(d.BitBtn1.Caption(), "校准");
  EXPECT_EQ(d.BitBtn2.Caption(), "关闭");
  // The player has no calibration dialog.
  mech::TForm1 player(mech::Edition::Player, "");
  EXPECT_FALSE(player.Form_sen_adjust);
}

TEST(SensorAdjustDialog, CalibrateDoesNothingAndCloseCloses) {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope(&scripted);
  // Made without the main window. The scripted scope comes first, so a message said by either
  // button would be recorded in scripted.messages.
  mech::TForm_sen_adjust d(nullptr);
  // Recorded between the two clicks, because once ShowAndDo has returned the dialog is closed and
  // can't tell which button closed it.
  bool still_open_after_calibrate = false;
  ShowAndDo(d, [&] {
    // Indexes count from 0, so 7 is 通道8 here and 4 in the next list is 电压.
    d.ComboBox1.Select(7);
    d.ComboBox2.Select(4);
    d.Edit1.UserEdit("2.5");
    d.BitBtn1.Click();
    still_open_after_calibrate = d.Modal() && d.Visible();
    d.BitBtn2.Click();
  });
  EXPECT_TRUE(still_open_after_calibrate);
  EXPECT_FALSE(d.Visible());
  // What was chosen and typed outlives the close, and calibrating neither moved the progress bar
  // nor said anything.
  EXPECT_EQ(d.ComboBox1.ItemIndex(), 7);
  EXPECT_EQ(d.Edit1.Text(), "2.5");
  EXPECT_EQ(d.ProgressBar1.Position(), 0);
  EXPECT_TRUE(scripted.messages.empty());
}

}  // namespace
