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
#include <utility>
#include <vector>

#include "circuit/dialog_forms/properties_windows.h"
#include "circuit/edit/board_input.h"
#include "circuit/edit/create_at.h"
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
#include "platform/ui/timer.h"

namespace circuit {

inline constexpr const char* kPlayerCaption = "Torvane--电学编译文件";

// The window caption for a program file: the form's caption, "---" and the
// file's name less a ".exe" ending (names on Linux have none, and a bound
// experiment is named for its class, "欧姆定律"); nothing more for an empty
// name.
std::string PlayerCaption(const std::string& program_path);

// The private folder a bound experiment's pictures and sounds are unpacked
// into for this run (made on first use, gone when the program ends); "" when
// no folder can be made.
std::string UnpackFolder();

class TForm1;

// How a player loads its experiment: the payload appended to its own
// program file unpacked into the private folder, the text read into the
// scene with the pictures and sounds it carries; every box the unpacking or
// the reading shows is shown. A program file that cannot be read, or a
// player with nothing bound to it, says so and closes the window.
void LoadFromOwnExecutable(TForm1& form);

class TForm1 : public ui::Form {
 public:
  // Builds the window, hooks the application's idle handler and runs
  // FormCreate.
  TForm1();
  ~TForm1() override;

  ui::Image Image1{*this};
  ui::Label Label1{*this};
  ui::MainMenu MainMenu1;
  ui::PopupMenu PopupMenu1;
  // The paste and delete commands whose enabling the idle step keeps up to
  // date; the other items are made from the board's menu tables.
  ui::MenuItem N17{"粘贴"};
  ui::MenuItem N19{"删除"};
  ui::MenuItem N34{"粘贴"};
  ui::MenuItem N36{"删除"};
  // An item of either menu by its name ("N42"), or a top item of the main
  // menu by its caption; null when there is none.
  ui::MenuItem* Item(const std::string& name);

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
  std::unique_ptr<TManager> manager;
  Matrix* matrix = nullptr;
  MessageMedia* mediator = nullptr;
  std::unique_ptr<CommandHistoryManager> history;
  text::StringList dataInfoLines;
  text::StringList bmpInfoLines;
  std::unique_ptr<gfx::Bitmap> backBuffer;
  std::unique_ptr<PlayerIdle> idle;
  // The board's mouse, keys and menu commands; it holds the pending type.
  std::unique_ptr<BoardInput> board;
  // The text and curve dialogs of a text or curve placed on the board (no
  // command of the player places one).
  CreateAtHooks createHooks;
  // The property dialogs, the about box and the annotations' dialogs.
  std::unique_ptr<PropertiesWindows> propertyWindows;

 private:
  void BuildMenus();
  void KeyDown(int key);
  std::vector<std::pair<std::string, std::unique_ptr<ui::MenuItem>>> items_;
  // Brings the idle step back when a computation falls due.
  ui::Timer wake_;
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace circuit
