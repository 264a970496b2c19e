#pragma once
// What TorvanePlayer's main window has of its own: it binds itself to the
// experiment appended to its executable, shows a tool panel of five buttons
// laid out by the compiled options, and offers its commands in a popup menu
// instead of the editor's menu bar. The rest is the editor's window.
#include <array>
#include <cstdint>
#include <string>

#include <memory>

#include "mechanics/files/compiled_payload.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/speed_button.h"

namespace mech {

// The title of a player: its file name up to the first dot ("a.b.c.exe" is
// "a"; a name without a dot is taken whole).
std::string PlayerTitle(const std::string& executable_path);

// Where the compiled options put the tool panel's buttons (lefts in pixels).
struct PlayerToolLayout {
  bool panel_visible = true;
  bool settings_visible = true, run_buttons_visible = true, exit_visible = true;
  // false: the time label is drawn in the panel's own colour.
  bool time_visible = true;
  int settings_left = 5, run_left = 39, stop_left = 64, pause_left = 90, exit_left = 124;
};
// options: full screen, tool bar, settings, data, curve, run buttons, time, exit.
PlayerToolLayout LayoutForOptions(const std::array<int32_t, 8>& options);

// Writes the experiment as "temp.exp" and each sound under its own name into
// `folder`; the experiment's path, or "" when a file cannot be written, with
// why in `why`, in words for the user naming the folder and the cause.
std::string UnpackPayload(const CompiledPayload& payload, const std::string& folder, std::string* why = nullptr);

namespace player {

// The player's about box, reached only through the hidden 关于 item of its
// popup: the edition, a picture and the maker's address as a link.
class TForm28 : public ui::Form {
 public:
  explicit TForm28(ui::Form* owner);
  ui::Label Label1;
  ui::Image Image1;
  ui::Label Label4;  // the link
  ui::BitBtn Button1;
  void Label4MouseDown();
  void Button1Click();
};

}  // namespace player

// The player's controls that the editor's window does not have.
struct PlayerParts {
  PlayerParts(ui::Form& window, ui::Control& tool_panel, ui::Control& scene_panel)
      : SpeedButton12(tool_panel), BitBtn1(scene_panel, window) {}
  ui::SpeedButton SpeedButton12;  // exit
  ui::PopupMenu PopupMenu1;
  ui::MenuItem N4{"实验设置"}, MenuItem1{"-"}, MenuItem2{"运行"}, MenuItem3{"停止"}, MenuItem4{"暂停\\继续"},
      N3{"-"}, N5{"等势面"}, N6{"电力线"}, MenuItem5{"-"}, MenuItem6{"退出"}, N1{"-"}, N2{"关于 Torvane"};
  // The link to the maker's site at the scene's top-right corner; nothing
  // makes it visible.
  ui::BitBtn BitBtn1;
  std::unique_ptr<player::TForm28> Form28;
};

// The maker's web address that the player's link and about box open.
inline constexpr char kMakerAddress[] = "http://www.quillmark.cn";

// Messages of the player's start-up, as the user sees them.
inline constexpr char kPlayerCannotOpenSelf[] = "不能打开这个程序文件 ,请检查这个文件是否已损坏。";
inline constexpr char kPlayerBadTail[] = "打开时出错";
// The window caption every redraw of the player's design scene sets.
inline constexpr char kPlayerCaption[] = "Marnisk Torvane软件";

}  // namespace mech
