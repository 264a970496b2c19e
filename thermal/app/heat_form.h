#pragma once
// TorvaneHeatPlayer's main window: tool bars and menus above the drawing of
// the gas-law scene. It unpacks the experiment appended to its program into
// a private folder when it is first shown, runs the scene every 50 ms while
// the run is on, and passes the mouse to the player's UI-free control.
#include <memory>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "thermal/dialogs/forms.h"
#include "thermal/document/payload.h"
#include "thermal/manager/manager.h"
#include "thermal/manager/player_control.h"
#include "thermal/manager/variable_names.h"

namespace thermal {

inline constexpr char kMakerSite[] = "http://www.quillmark.cn";
inline constexpr char kMakerMail[] = "mailto:service@quillmark.cn";
inline constexpr char kMsgNothingBound[] = "这个播放程序没有绑定实验，无法播放，程序将关闭。";

class TForm1 : public ui::Form {
 public:
  // Runs FormCreate; the payload is read by FormShow.
  TForm1();
  ~TForm1() override;

  ui::Panel ControlBar1{*this};
  ui::Panel ToolBar2{ControlBar1};
  ui::SpeedButton SpeedButton10{ToolBar2};  // 环境设置
  ui::SpeedButton SpeedButton20{ToolBar2};  // 属性
  ui::SpeedButton SpeedButton21{ToolBar2};  // 运行
  ui::SpeedButton SpeedButton22{ToolBar2};  // 停止
  ui::SpeedButton SpeedButton25{ToolBar2};  // 暂停
  ui::SpeedButton SpeedButton26{ToolBar2};  // 模拟显示压强 (hidden)
  ui::Panel ToolBar3{ControlBar1};
  ui::SpeedButton SpeedButton7{ToolBar3};  // the maker's site
  ui::SpeedButton SpeedButton8{ToolBar3};  // mail
  ui::SpeedButton SpeedButton9{ToolBar3};  // help
  ui::Image Image1{*this};

  ui::MainMenu MainMenu1;
  ui::MenuItem FileMenu{"文件(&F)"};
  ui::MenuItem N6{"退出"};
  ui::MenuItem EditMenu{"编辑(&E)"};
  ui::MenuItem N40{"环境设置"};
  ui::MenuItem N38{"属性"};
  ui::MenuItem ViewMenu{"视图(&V)"};
  ui::MenuItem N18{"全屏"};
  ui::MenuItem N21{"工具栏"};
  ui::MenuItem WebMenu{"网络(&W)"};
  ui::MenuItem N16{"Quillmark公司网站"};
  ui::MenuItem N28{"与项目组联系..."};
  ui::MenuItem HelpMenu{"帮助(&H)"};
  ui::MenuItem N13{"帮助文档"};
  ui::MenuItem HelpSeparator{"-"};
  ui::MenuItem N15{"关于..."};
  ui::PopupMenu PopupMenu1;
  ui::MenuItem N30{"连接选中活塞"};
  ui::PopupMenu PopupMenu2;
  ui::MenuItem N25{"属性"};
  ui::MenuItem N27{"全屏"};
  ui::MenuItem N31{"-"};
  ui::MenuItem N36{"退出"};
  ui::Timer Timer1;

  std::unique_ptr<TManager> manager;
  std::unique_ptr<PlayerControl> control;
  VariableNames variable_names;
  // Numbers for the names of pasted vessels and of rods made by the user.
  int vessel_counter = 0;
  int rod_counter = 0;
  // The dialogs, made once after the window, in this order.
  std::unique_ptr<TForm5> Form5;
  std::unique_ptr<TForm7> Form7;
  std::unique_ptr<TForm8> Form8;
  std::unique_ptr<TForm9> Form9;
  std::unique_ptr<TForm10> Form10;
  std::unique_ptr<TForm4> Form4;
  // The blank page copied under every drawing, and the scene drawn on it.
  gfx::Bitmap back_buffer;
  gfx::Bitmap scene;

  void FormCreate();
  // Unpacks the payload and loads the experiment; runs once.
  void FormShow();
  // Removes what was unpacked; the manager goes with the window.
  void FormClose();

  void Repaint();
  void SpeedButton21Click();  // run
  void Timer1Timer();
  void SpeedButton22Click();  // stop
  void SpeedButton25Click();  // pause
  void N21Click();            // tool bar
  void N18Click();            // full screen, keyed on N18
  void N27Click();            // full screen, keyed on N27
  void SpeedButton9Click();   // help
  void SpeedButton7Click();   // the maker's site
  void SpeedButton8Click();   // mail
  void N25Click();            // 属性, also N38 and SpeedButton20
  void SpeedButton10Click();  // 环境设置, also N40
  void N30Click();            // 连接选中活塞
  void Image1MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void Image1MouseMove(ui::ShiftState shift, int x, int y);
  void Image1MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y);

  // Where the payload went (empty before FormShow or when nothing was unpacked).
  const UnpackResult& Unpacked() const { return unpacked_; }

 private:
  void SyncRunState();
  void ShowDialog(ui::Form& dialog);
  void ToggleFullScreen(bool leaving);
  void ShowText(const std::string& text, const std::string& caption);
  bool shown_ = false;
  UnpackResult unpacked_;
  // Where the rod command's pictures are looked for first.
  std::string picture_root_;
};

}  // namespace thermal
