#pragma once
// TorvaneLightPlayer's main window: a tool bar of run buttons above the
// drawing Image1, and a status bar. Everything it does to the scene is the
// UI-free player's work; the window binds the controls to it and shows the
// picture again after each change.
#include <cstdint>
#include <string>

#include "classic/optics/light_player.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/memo.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/timer.h"

namespace light {

// The window's caption.
inline constexpr char kFormCaption[] = "Torvane--光学 编译程序";

class TForm1 : public ui::Form {
 public:
  // Lays the controls out; the experiment is read when the window is shown.
  TForm1();
  ~TForm1() override;

  ui::Panel CoolBar1{*this};
  ui::Panel ToolBar1{CoolBar1};
  ui::SpeedButton SpeedButton30{ToolBar1};  // dynamic run
  ui::SpeedButton SpeedButton8{ToolBar1};   // run
  ui::SpeedButton SpeedButton20{ToolBar1};  // stop
  ui::SpeedButton SpeedButton29{ToolBar1};  // pause
  ui::SpeedButton SpeedButton16{ToolBar1};  // slow run
  ui::SpeedButton SpeedButton9{ToolBar1};   // the maker's web site
  ui::SpeedButton SpeedButton10{ToolBar1};  // leave this experiment
  ui::Image Image1{*this};
  ui::StatusBar StatusBar1{*this};
  ui::Memo Memo1{*this};
  ui::Timer Timer1;  // the animations' 100 ms tick

  LightPlayer player;

  // Image1 and its picture take the screen's size where it is larger than
  // the design size.
  void FormCreate();
  // Reads the text appended to the program's own file into the tables and
  // shows the scene (once, when the window is first shown).
  void FormShow();
  // Ends the application whatever the close asked for; a slow run waiting
  // after a hit ends with it.
  void FormClose(ui::CloseAction& action);
  void SpeedButton30Click();
  void SpeedButton8Click();
  void SpeedButton20Click();
  void SpeedButton29Click();
  void SpeedButton16Click();
  void SpeedButton9Click();
  void SpeedButton10Click();
  void Image1MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void Image1MouseMove(ui::ShiftState shift, int x, int y);
  void Image1MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void Timer1Timer();

  // Shows what the player holds after it acted: the buttons' states, the
  // timer, the status texts and the picture.
  void ShowState();

 private:
  bool shown_ = false;
  int timer1_starts_ = 0;
  uint64_t shown_picture_ = ~uint64_t{0};
  // The slow run's pause waits here, served by the window's events.
  ui::LocalLoop pause_loop_;
};

}  // namespace light
