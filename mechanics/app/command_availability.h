#pragma once
// When each command of the main window can be used: one function of the
// window's state. The window applies it to its menu items and toolbar
// buttons whenever that state changes (a scene appears, a run starts or
// stops, the popup or the 编辑 menu opens).
#include <cstdint>

namespace mech {

// No scene: before a scene exists. Design: a scene and no run. Running and
// Paused: a run holds its snapshot, moving or standing still.
enum class WindowPhase { NoScene, Design, Running, Paused };

struct CommandContext {
  WindowPhase phase = WindowPhase::NoScene;
  int selected_kind = 0;  // the selected element's kind, 0 when none
  int copy_kind = 0;      // the kind held by the copy buffer, 0 when empty
  bool selection_has_dialog = true;  // properties stay off for a kind with no dialog yet
};

enum class Command {
  // 文件
  New, Open, BrowseOpen, Save, SaveAs, SavePicture, ExportAnimation, Compile, Courseware, PrintSetup, Print,
  Exit,
  // 编辑 and the popup menu
  EditMenu, Settings, Create, AdjustParameters, Copy, Cut, Paste, Delete, Properties, BackColor,
  PlacePicture, ClearPicture, Equipotential, FieldLines, DrawingBoard, PopupCopy, PopupCut, PopupPaste,
  PopupDelete, PopupProperties, PopupDrawingBoard,
  // 度量, 程序
  MeasureMenu, Measure, ProgramMenu, VariableEditor, ProgramEditor,
  // 运行
  RunMenu, RunItem, StopItem, PauseItem, RealTimeOutput, CurveWindow, StrobeData,
  // 视图, 帮助
  ViewMenu, ViewToolbar, ViewToolbox, ViewStatusBar, ViewHints, Help, About,
  // toolbar
  ButtonNew, ButtonOpen, ButtonSave, ButtonPrint, ButtonUndo, ButtonRedo, ButtonCopy, ButtonPaste,
  ButtonDelete, ButtonProperties, ButtonSettings, ButtonRun, ButtonStop, ButtonPause, ZoomIn, ZoomOut,
  ButtonHelp,
  kCount
};

inline constexpr int kCommandCount = static_cast<int>(Command::kCount);

// Springs, strings, ropes and rods cannot be copied or cut.
bool CopyableKind(int selected_kind);

bool Available(Command command, const CommandContext& context);

}  // namespace mech
