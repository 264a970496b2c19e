#pragma once
// Lumora's main window: run and stop buttons above the drawing of the scene
// in a scroll box, and a status bar. It opens the document appended to its
// own executable when it is made; everything it does to the scene is the
// UI-free scene's work.
#include <memory>
#include <string>

#include "optics/scene/optics_scene.h"
#include "optics/scene/tool_images.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/status_bar.h"

namespace optics {

class TLumoraNetworkFrm : public ui::Form {
 public:
  // Runs FormCreate: the scene, a new document, then the appended one.
  TLumoraNetworkFrm();
  ~TLumoraNetworkFrm() override;

  ui::Panel Panel2{*this};
  ui::SpeedButton runbtn{Panel2};
  ui::SpeedButton stopbtn{Panel2};
  ui::StatusBar LumoraStatusBar{*this};
  ui::ScrollBox ImageNetworkBox{*this};
  ui::Image DrawUintWorkAroundImage{ImageNetworkBox};
  ui::Image ImageRes{*this};  // the imaging systems' resource picture, hidden
  // The 24 x 24 tool images: 0 the imaging system's picture, 1 and 2 the
  // run and stop glyphs.
  gfx::ImageList ToolImageList = ToolImages();
  ui::MenuItem FileMenu{"文件(&F)"};
  ui::MenuItem N10{"打开"};
  ui::MainMenu MainMenu;  // made but, as designed, not the window's menu

  std::unique_ptr<OpticsScene> scene;
  // The document appended to the program was not opened (none bound, cut
  // short, damaged): its box said why, and the player ends as every lab's
  // player does after a refusal, rather than showing an empty scene.
  bool refused = false;

  void FormCreate();
  void LayoutDrawingArea();
  void NewScene();
  void ResetScene();
  void RunMenuClick();
  void StopMenuClick();
  void OpenPageClick();
  void ToolButton2Click();
  void ToolButton8Click();
  void ToolButton31Click() {}
  void N7Click();
  // The default mouse tool on the drawing (bound by ResetScene).
  void DefaultMouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void DefaultMouseMove(ui::ShiftState shift, int x, int y);
  void DefaultMouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  // The creation tool. No control of the player starts it: a command that
  // offers creation calls BeginCreation with the class to draw; the release
  // gives the mouse back to the default tool.
  bool BeginCreation(const std::string& class_name);
  void DrawSelectToolMouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  void DrawSelectToolMouseMove(ui::ShiftState shift, int x, int y);
  void DrawSelectToolMouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y);
  // Sends the drawing's mouse events to the tool the scene has bound.
  void BindMouseTool();
  // Shows the drawing after the scene painted it.
  void ShowDrawing();

 private:
  void ShowMessage(const std::string& text);
  void ShowMousePosition(int x, int y);
};

}  // namespace optics
