#pragma once
// The real-time data window (TForm25) and the output-object dialog (TForm26):
// thin views over their models.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/app/real_time_window_state.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/speed_button.h"

namespace mech {

class TForm25 : public ui::Form {
 public:
  // main_stop: the main window's Stop, which also enables its run button.
  TForm25(ui::Form* owner, Model& model, EngineHost& host, std::function<void()> main_stop);

  RealTimeWindowState state;
  ui::SpeedButton SpeedButton1, SpeedButton2, SpeedButton3;  // 运行, 停止, 暂停
  ui::ComboBox ComboBox1;
  // Edit1..Edit11 at their numbers (0 unused).
  std::array<std::unique_ptr<ui::Edit>, 12> edits;
  ui::Edit& Edit(int number) { return *edits[number]; }
  ui::Image Image1, Image2;
  std::vector<std::unique_ptr<ui::Label>> labels;

  // Turns the main window's run, stop and pause off again after this
  // window's run button started a run (which shows the run appearance).
  std::function<void()> main_run_buttons_off;

  void FormActivate();
  void ComboBox1Change();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  // The run was paused or let go on, by this window or elsewhere.
  void ShowPaused(bool paused);
  void FormClose();
  // The engine's display update for the output object.
  void ShowData(const RealTimeSample& sample, const std::array<std::string, 11>& texts);

 private:
  std::function<void()> main_stop_;
  bool stopped_ = false;
  ui::Label& AddLabel(const std::string& caption, int left, int top, int width);
};

class TForm26 : public ui::Form {
 public:
  TForm26(ui::Form* owner, Model& model, int current_element);
  OutputObjectDialogState state;
  ui::Label Label1, Label2;
  ui::ComboBox ComboBox1;
  ui::BitBtn BitBtn1, BitBtn2;  // 确定, 取消
  void FormActivate();
  void BitBtn1Click();

 private:
  int current_element_;
};

}  // namespace mech
