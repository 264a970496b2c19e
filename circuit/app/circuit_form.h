#pragma once
// TorvaneCircuitPlayer's main window: the board picture that fills it, the
// hidden notice label and the menus. Creating it sets up the scene manager
// with the engine's solver and mediator, the experiment clock and its time
// variable, the catalogue's resource lines and the shared frame cache;
// showing it loads the experiment (through `load_experiment`) and solves it
// once; the application's idle handler then runs the idle step. Everything
// the window does to the scene is the UI-free scene's work.
#include <functional>
#include <memory>
#include <string>

#include "circuit/frames/frame_cache.h"
#include "circuit/engine/clock.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/scene/idle.h"
#include "circuit/scene/manager.h"
#include "platform/gfx/bitmap.h"
#include "platform/text/string_list.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"

namespace circuit {

inline constexpr const char* kPlayerCaption = "Torvane--电学编译文件";

// The window caption for a program file: the form's caption, "---" and the
// file's name less its last four characters (its extension, on the
// original's systems); a name of three characters or fewer adds nothing.
std::string PlayerCaption(const std::string& program_path);

// The private folder a bound experiment's pictures and sounds are unpacked
// into for this run (made on first use, gone when the program ends); "" when
// no folder can be made.
std::string UnpackFolder();

class TForm1 : public ui::Form {
 public:
  // Builds the window, hooks the application's idle handler and runs
  // FormCreate.
  TForm1();
  ~TForm1() override;

  ui::Image Image1{*this};
  ui::Label Label1{*this};
  ui::MainMenu MainMenu1;
  ui::MenuItem N14{"文件(&F)"};
  ui::MenuItem N15{"退出"};
  ui::PopupMenu PopupMenu1;
  ui::MenuItem N53{"退出"};
  // The paste and delete commands whose enabling the idle step keeps up to
  // date; the editing commands place them in the menus.
  ui::MenuItem N17{"粘贴"};
  ui::MenuItem N19{"删除"};
  ui::MenuItem N34{"粘贴"};
  ui::MenuItem N36{"删除"};

  // How the experiment gets onto the board when the window is first shown:
  // the bound payload's loader reads it into `manager` (and points
  // manager->frameSource at the pictures it unpacked). Without one the
  // board stays empty.
  std::function<void(TForm1&)> load_experiment;

  void FormCreate();
  void FormShow();
  void FormResize();
  void FormClose();
  // The idle step of the application's idle handler.
  void IdleStep(bool& done);
  // The board: the cleared back buffer, then the scene.
  void Repaint();

  FrameCache frameCache;
  std::string saveFileName;
  int columnCount = 1;
  int idCount = 1;
  std::unique_ptr<TClock> clock;
  ComponentType pendingType = 0;
  std::unique_ptr<TManager> manager;
  Matrix* matrix = nullptr;
  MessageMedia* mediator = nullptr;
  std::unique_ptr<CommandHistoryManager> history;
  text::StringList dataInfoLines;
  text::StringList bmpInfoLines;
  int bandX1 = 0, bandY1 = 0, bandX2 = 0, bandY2 = 0;
  int lastMouseX = 0, lastMouseY = 0;
  bool rubberBand = false;
  bool dragging = false;
  std::unique_ptr<gfx::Bitmap> backBuffer;
  std::unique_ptr<PlayerIdle> idle;

 private:
  void BoardMouseDown(int x, int y);
  void BoardMouseUp();
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace circuit
