#pragma once
// TorvaneVoltPlayer's main window: one picture control filling the window,
// the 1 ms timer and the pop-up menus. At its first showing it reads the
// experiment appended to the program; everything it does to the scene is the
// UI-free VoltPlayer's work, to which the window lends its drawing surface,
// its message boxes and its warning window.
//
// The scene is drawn by the UI-free drawing pass (painter.h) onto the
// picture control's bitmap; the picture's mouse events go to the UI-free
// SceneMouse, and the pop-up commands to the player's commands.
#include <memory>
#include <string>

#include "classic/circuit/app/volt_dialogs.h"
#include "classic/circuit/draw/painter.h"
#include "classic/circuit/draw/scene_mouse.h"
#include "classic/circuit/model/player.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/timer.h"

namespace volt {

class TForm1 : public ui::Form, public PaintingHost, public MouseHost {
 public:
  // Runs FormCreate; the experiment is read when the window is first shown.
  TForm1();
  ~TForm1() override;

  ui::Image Image1{*this};
  ui::BitBtn BitBtn1{*this, *this};
  // Font holders of the drawing code; never shown.
  ui::Label Label1{*this}, Label2{*this}, Label3{*this}, Label5{*this}, Label6{*this};
  ui::Timer Timer1;
  ui::PopupMenu PopupMenu1;
  ui::MenuItem N1{"显示电流方向"}, N2{"实物图/电学符号"}, N9{"直线/曲线导线"}, N3{"-"}, N4{"旋转"}, N5{"修复"},
      N6{"删除"}, N7{"-"}, N8{"退出"}, N11{""};
  ui::PopupMenu PopupMenu2;
  ui::MenuItem N68{"打开盒子"};
  // The open dialog's only setting.
  std::string OpenDialog1_InitialDir;

  std::string program_folder;
  bool closing = false;

  BitmapPictureMaker picture_maker;
  std::unique_ptr<VoltPlayer> player;
  std::unique_ptr<SceneMouse> mouse;
  // The windows made once at start: the bulb pictures and the warning.
  TForm20 Form20{this};
  TForm4 Form4{this};

  VoltScene& Scene() { return player->Scene(); }
  gfx::Bitmap& Surface() { return Image1.Picture(); }

  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormResize();
  void FormClose();
  void Timer1Timer();
  // Runs the timer only while a tick can change something; every event that
  // may change the scene asks again.
  void UpdateTimer();
  int doing() { return player->doing(); }
  void N8Click() { Close(); }
  // The picture's events.
  void Image1MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void Image1MouseMove(ui::ShiftState shift, int x, int y);
  void Image1MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void Image1DblClick() {
    DoubleClickPicked(*player);
    UpdateTimer();
  }
  // 旋转, 修复, 删除, 打开盒子 and the hidden about entry and button.
  void N4Click();
  void N5Click() {
    RepairPicked(*player);
    UpdateTimer();
  }
  void N6Click() {
    DeletePicked(*player);
    UpdateTimer();
  }
  void N68Click();
  void N11Click();
  void BitBtn1Click();
  // The view commands: current arrows, pictures or symbols, straight or
  // curved wire.
  void N1Click();
  void N2Click();
  void N9Click() {
    Painter().N9Click();
    UpdateTimer();
  }

  // ---- what the player asks of the window ----
  void DrawScene() override;
  void SetWarningText(const std::string& text) override { Form4.Label1.SetCaption(text); }
  void ShowWarning() override;
  void Quit() override { Close(); }
  // ---- what the mouse handling asks of it ----
  void PopupSceneMenu() override { PopupMenu1.PopupAtCursor(); }
  void PopupBoxMenu() override { PopupMenu2.PopupAtCursor(); }
  void SetCursor(SceneCursor cursor) override;
  void Refresh() override { Image1.Invalidate(); }

 private:
  void FitSurface();
  void PlaceCloseButton(int right);
  bool shown_ = false;
};

}  // namespace volt
