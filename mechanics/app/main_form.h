#pragma once
// Torvane's main window: the scene picture, menus, toolbar and status bar
// that carry every command, the start-up and shutdown handlers, and the
// run control hooks the engine calls. It owns the experiment's model.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mechanics/app/board_window.h"
#include "mechanics/app/login_windows.h"
#include "mechanics/app/command_availability.h"
#include "mechanics/dialogs/picture_file.h"
#include "mechanics/dialogs/scene_line_dialogs.h"
#include "mechanics/files/compile.h"
#include "mechanics/files/courseware.h"
#include "mechanics/edit/scene_editor.h"
#include "mechanics/files/experiment_media.h"
#include "mechanics/files/unsaved_changes.h"
#include "mechanics/model/model.h"
#include "mechanics/model/tick.h"
#include "mechanics/render/scene_view.h"
#include "mechanics/render/strobe.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/bevel.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/printer.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/timer.h"

namespace mech {

// One build serves three programs; where they differ the window asks this.
enum class Edition { Torvane, Player, Web };

class TForm31;
class TForm_sen_adjust;
class TForm36;

inline constexpr char kMainCaption[] = "Torvane   Ver 5.0 专业版\\网络版";
// The manual the 帮助 command opens, beside the program.
inline constexpr char kHelpFile[] = "Torvane.html";

struct PlayerParts;
struct OpenResult;
struct PlayerToolLayout;

class TForm1 : public ui::Form {
 public:
  // command_line_file: the experiment to open at the first activation.
  TForm1(Edition edition, const std::string& command_line_file);
  ~TForm1() override;

  const Edition edition;
  std::unique_ptr<Model> model;
  ExperimentMedia media;  // the pictures the experiment file carries
  // The media as a save, a compile or an export stores them: the plots of
  // the function objects at the sizes the scene shows.
  ExperimentMedia& StoredMedia();
  // The scene's drawing surfaces; the back buffer is Image1's picture.
  RenderSurfaces surfaces;

  // The engine's and the renderer's view of this window, bound to the
  // current model (opening an experiment replaces the model). It holds
  // timer_mode, export_frames, frame_number and run_start_clock.
  EngineHost& Host();
  SceneRenderer& Renderer();
  // The strobe images of the runs and the strobe-time data text they append
  // to; the text outlives a change of experiment and is emptied by Run.
  Strobe& StrobeImages();

  // ---- menus (captions and order as the user knows them) ----------------
  ui::MainMenu MainMenu1;
  ui::MenuItem N1, N2, N3, N10, N1_sep1, N4, N5, N86, N11, N1_sep2, N46, N28, N1_sep3, N88, N89, N1_sep4, N6;
  ui::MenuItem N7, N8, N9, N12, N42, N83, N84, N13, N21, N22, N14, N15, N16, N17, N18, N36, N38, N40, N41,
      N19, N24, N25, N20, N26, N27, N9_sep1, N82, N9_sep2, N58, N75, N29, N7_sep1, N65, N66, N67, N68,
      N7_sep2, N69, N7_sep3, N80, N31, N32, N7_sep4, N98, N99, N7_sep5, N97;
  ui::MenuItem N70, N71, N79, N70_sep1, N72, N73;
  ui::MenuItem N76, N77, N78;
  ui::MenuItem N34, N45, N43, N44, N34_sep1, N37, N39, N23;
  ui::MenuItem N92, N93, N94, N49, N92_sep1, N96;
  ui::MenuItem N52, N54, SiteLink, N35, N52_sep1, N56;
  ui::PopupMenu PopupMenu1;
  ui::MenuItem N50, N53, N51, N62, Popup_sep1, N63, Popup_sep2, NPal;

  // ---- toolbar ----------------------------------------------------------
  ui::Panel ControlBar1;
  ui::Panel ToolBar;
  ui::SpeedButton SpeedButton7, SpeedButton4, SpeedButton6, SpeedButton9;
  ui::BevelLine Bevel1;
  ui::SpeedButton SpeedButton15, SpeedButton14;
  ui::BevelLine Bevel7;
  ui::SpeedButton SpeedButton16, SpeedButton17, SpeedButton18, SpeedButton19;
  ui::BevelLine Bevel8;
  ui::SpeedButton SpeedButton8;
  ui::BevelLine Bevel9;
  ui::SpeedButton SpeedButton1, SpeedButton2, SpeedButton3;
  ui::BevelLine Bevel6;
  ui::SpeedButton SpeedButton10, SpeedButton5;
  ui::BevelLine Bevel2;
  ui::SpeedButton SpeedButton13;
  ui::Panel Panel_t;
  ui::Label Label4;

  // ---- bottom bars and the scene -----------------------------------------
  ui::StatusBar StatusBar1;
  ui::Panel ControlBar2;
  ui::Panel Panel2;
  ui::Image Image1;
  ui::Edit Edit;
  // Font carriers of the drawing, never shown.
  ui::Label Label2, Label1, Label6, Label3, Label7, Label8, Label9;

  // Armed only while a run advances (TicksWanted): stopped or paused, the
  // window sleeps instead of waking 64 times a second for nothing.
  ui::Timer Timer1;
  void SyncRunTimer();

  // File dialogs; the open ones start in the examples folder.
  ui::OpenDialog OpenDialog1{"打开实验", "(实验文件 *.exp)|*.exp", "*.exp"};
  ui::OpenDialog OpenDialog2{"浏览打开", "(实验文件 *.exp)|*.exp", "*.exp"};
  ui::SaveDialog SaveDialog1{"保存实验", "(实验文件 *.exp)|*.exp", "*.exp"};
  ui::SaveDialog SavePictureDialog1{"保存为图片", "图片文件 (*.bmp)|*.bmp|图片文件(*.jpg)|*.jpg",
                                    "*.bmp|*.jpg"};

  // ---- own members ----------------------------------------------------
  // (timer_mode, export_frames, frame_number and run_start_clock are the
  // engine host's; the editing state, tick_enabled and the run state live in
  // the model.)
  std::unique_ptr<gfx::Bitmap> wood_bitmap1, wood_bitmap2;
  std::string file_name;

  // ---- globals of the window's unit, one per program ----------------------
  std::string command_line_file;
  std::string program_folder;
  int locale_id = 0;
  int decimal_kind = 0;
  int window_closing = 0;
  uint8_t window_activated = 0;
  uint8_t toolbox_docked = 0;
  uint8_t background_mode = 0;
  std::string background_picture_file;
  // The line settings of the 等势面 and 电力线 commands, kept for the
  // whole program run (whether they were confirmed is the model's).
  EquipotentialSettings equipotential_settings;
  FieldLineSettings fieldline_settings;
  // Shows a line-settings dialog modally; ShowModal when empty. Tests answer
  // the dialog through it as a user would.
  std::function<int(ui::Form& dialog)> show_line_settings;

  // ---- network edition: splash, classroom login, about box -------------
  // Set by the program: the first show shows the splash and logs in to the
  // classroom server named in server.add.
  bool startup_login = false;
  std::unique_ptr<TSetSeverForm> SetSeverForm;
  // The login with its connection, kept for the rest of the run.
  std::unique_ptr<ClassroomSession> classroom;
  // Where remembered passwords go: the desktop's store unless set before.
  std::unique_ptr<sys::SecretStore> secret_store;
  // Shows the server dialog modally; ShowModal when empty. Tests answer
  // the dialog through it as a user would.
  std::function<int(TSetSeverForm& dialog)> show_server_dialog;
  void ShowSplash();
  void StartupLogin();
  void N56Click();

  // ---- drawing board ------------------------------------------------------
  // The board's tool window, made with the main window; its strokes stay for
  // the whole program run.
  std::unique_ptr<TForm43> Form43;
  // The sensor calibration dialog, made at start-up with the other dialogs
  // (Torvane only); nothing opens it.
  std::unique_ptr<TForm_sen_adjust> Form_sen_adjust;
  void N97Click();  // 画布 (also the scene menu's)
  // 新建, 打开 and 浏览打开 start with the board closed and empty.
  void CloseAndClearDrawingBoard();
  // The scene's mouse as the board takes it: true when the board used it
  // (then nothing else may).
  bool BoardMouseDown(ui::MouseButton button, int x, int y);
  bool BoardMouseMove(int x, int y);
  bool BoardMouseUp();
  // A board cursor id over the scene; 0 the scene's own.
  void SetSceneCursor(int id);

  // ---- handlers -------------------------------------------------------
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormResize();
  void Panel2Resize();
  void FormClose(ui::CloseAction& action);
  void FormDestroy();
  void ApplicationEvents1Message(int key);
  void N6Click();
  void N54Click();
  void SpeedButton13Click() { N54Click(); }
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void N11Click();
  void N93Click();
  void N49Click();
  void N98Click();
  void N99Click();
  void SpeedButton10Click();
  void SpeedButton5Click();
  void PopupMenu1Popup();

  // Scene commands on (a scene exists), and the ones a run switches off.
  void EnableSceneCommands();
  void RunModeCommands(bool enabled);

  // ---- scene drawing ----------------------------------------------------
  void prepar_obj();
  void deal_going_pic();
  void Draw_deng_shi_mian();
  void Auto_Draw_dianlixian(int n);
  void Draw_dianlixian(int x, int y);
  // The end of a mouse-up on the scene: a point charge that was moved takes
  // the lines whose settings ask to follow a change with it.
  void RedrawChargeLines();

  // ---- scene editing (main_form_editing.cpp) -----------------------------
  // The element dialogs the editor opens, plugged in as they exist.
  edit::DialogHooks dialog_hooks;
  // The component box.
  std::unique_ptr<TForm31> Form31;
  edit::SceneEditor& Editor() { return *editor_; }
  void Image1MouseDown(ui::MouseButton button, int x, int y);
  void Image1MouseMove(int x, int y);
  void Image1MouseUp(ui::MouseButton button, int x, int y);
  void ShowComponentBox();
  void N94Click();
  // The wheel over the main window scrolls the component box.
  void FormMouseWheelDown(bool& handled);
  void FormMouseWheelUp(bool& handled);
  // 调整参数: the parameter-adjustment dialog for one use.
  void N29Click();
  // The editing commands on the selection: 复制, 剪切, 粘贴, 删除, 属性.
  void N65Click();
  void N66Click();
  void N51Click();
  void N68Click();
  void N69Click();
  void Image1DblClick();
  // Plugs the moving-object dialog into dialog_hooks (main_form_objects.cpp).
  void BindMovingObjectDialog();
  // Shows the track-position dialog modally; ShowModal when empty. Tests
  // answer it through here as a user would.
  std::function<int(ui::Form& dialog)> show_track_dialog;

  // ---- what the engine shows through the window -------------------------
  void SetTimeLabel(const std::string& text);
  void SetStatusText(const std::string& text);
  void ShowRunAppearance(bool running);
  void SetPauseButtonDown(bool down);
  void EnablePauseButton(bool enabled);
  void StartAnimationBuilder();

  // ---- file commands (file_commands.cpp) -----------------------------------
  // A player is named as typed: programs on this desktop carry no suffix.
  ui::SaveDialog SaveDialog2{"编译程序保存", "编译程序|*", ""};
  ui::SaveDialog SaveDialog3{"保存网络课件", "(网络课件 *.nxp)|*.nxp", "nxp"};
  // The compile options and the courseware texts, kept between showings.
  CompileDialogState bianyi_set;
  CoursewareSettings netbuilder_set;
  // Shows a dialog of the commands modally; ShowModal when empty. Tests
  // answer the dialog through it as a user would.
  std::function<int(ui::Form& dialog)> show_dialog;
  int ShowDialog(ui::Form& dialog);
  void N2Click();
  void N3Click();
  void N10Click();
  void OpenDialog2SelectionChange(const std::string& name);
  void N4Click();
  void N5Click();
  void N86Click();
  void N88Click();
  void N89Click();
  void N46Click();
  void N28Click();
  void StretchBltBitmap(ui::Printer& printer, int x, const gfx::Bitmap& bitmap, int height, int width, int y);
  // Loads file_name; false when it was refused (the experiment stays), how
  // in `refused` when given.
  bool AutoOpen(OpenResult* refused = nullptr);
  bool Save_Write(const std::string& path);
  // Unsaved changes: the experiment differs from what was last opened,
  // saved or started empty. Asking offers to save; false means the user
  // cancelled (or the save did not happen) and nothing may be discarded.
  bool Modified();
  void MarkSaved();
  bool AskToSaveChanges();
  // The caption names file_name now, not at the next frame.
  void ShowFileName();
  // The scale dialog after 新建 was closed without a scale: no scene, no
  // file, and nothing of the scene's commands that could save or change it.
  void AbandonScene();

  // ---- edit, measure, run and view commands (edit_commands.cpp, ...) --------
  void N8Click();
  // The experiment settings dialog for one use and what follows it (the
  // layout, the plots' frames); 实验设置 and 属性 with nothing selected.
  void ShowSettingsDialog();
  void N80Click();
  // 放置底图: a picture file, then where it goes (the placement dialog).
  void N31Click();
  void N32Click();
  // The background placement as the drawing and the next save see it.
  void SetBackgroundMode(int mode);
  ui::OpenDialog OpenPictureDialog1{"放置底图", kBackgroundPictureFilter, "bmp"};
  // Made at the first 放置底图 and kept: its choice carries over.
  std::unique_ptr<TForm36> Form36;
  void N71Click();
  void N72Click();
  void N73Click();
  void N79Click();
  void N37Click();
  ui::ColorDialog ColorDialog1;

  // ---- data windows (data_commands.cpp) --------------------------------------
  void N77Click();
  void N78Click();
  void N23Click();
  void N39Click();
  // A program that failed while it ran: the program editor on it, its line
  // selected and the notice in the caption; true when left with 停止.
  bool ShowProgramEditor(int program, int line, const std::string& caption_suffix);
  // A dot of the engine's curve plot, for the open curve window.
  void CurveDot(int px, int py, int color);

  // ---- real-time data (real_time_commands.cpp) ------------------------------
  // Run's last step when an output object is set: the real-time data window,
  // modal for the whole run, the run, stop and pause buttons off meanwhile.
  void ShowRealTimeWindow();
  // The engine's display update of the output object, for the open window.
  void RealTimeData(const RealTimeSample& sample, const std::array<std::string, 11>& texts);
  // The output-object dialog preselecting object `current_element` (-1 none);
  // its 确定 sets the output object.
  void ShowOutputObjectDialog(int current_element);
  class TForm25* real_time_window = nullptr;

  // ---- the scene editor's data dialogs (main_form_data_dialogs.cpp) ----------
  // Plugs the measurement, auxiliary-point, note and output-object dialogs
  // into the scene editor's dialog hooks.
  void BindDataDialogs();

  // Which commands can be used now (command_availability.h), applied to
  // every menu item and toolbar button.
  WindowPhase Phase() const;
  void ApplyCommandAvailability(WindowPhase phase);

  // ---- event programs and variables (script_hooks.cpp) --------------------
  // After an experiment has been read into the model: the programs' one
  // rewriting (keywords, decimal separators) and the update cycle. Every
  // command that opens an experiment calls it before the first frame.
  void AfterExperimentLoaded();
  // Stops a run and opens the experiment at `path` in place of the current
  // one; false (and the message of the failure) when it cannot be read.
  bool OpenFile_By_Name(const std::string& path);
  // What programs asked for that must wait until the tick or handler that
  // ran them is over: an experiment to open in place, the program's end.
  std::string pending_open;
  bool pending_exit = false;
  bool pending_redraw = false;
  ui::Timer ScriptTimer;
  void ScriptTimerTimer();

  // ---- the player edition (player_edition.cpp) -----------------------------
  // Its exit button and popup menu; null in the other editions.
  std::unique_ptr<PlayerParts> player;
  void BuildPlayerWindow();
  // The first activation: binds the experiment appended to the executable.
  void PlayerActivate();
  void PlaceToolButtons(const PlayerToolLayout& layout);
  void PlaceTimeLabel(int from_right);
  // The player's hidden 关于 item (its N2, not the editor's 新建): the about box.
  void PlayerN2Click();
  // The hidden link button at the scene's top-right corner.
  void PlaceLinkButton();
  // res/ground.pic centred on the scene, while no experiment is bound.
  void DrawGroundPicture();

 private:
  class SceneHost;
  // Binds a new engine host to the current model, keeping the host's values.
  void BindModel();
  // The pictures of the moving objects after an experiment has been read.
  void PreparePictures();
  // What PreparePictures said on the status line of the pictures it left
  // out: all of them, and the objects' alone.
  struct LeftOutSaid {
    std::string all, objects;
  };
  LeftOutSaid left_out_said_;
  // The background placed anew or cleared: the status line no longer says
  // it was left out, while it still says what the lesson's opening said.
  void BackgroundNoLongerLeftOut();
  void DeleteOldFrames();
  std::unique_ptr<SceneHost> host_;
  class EditHost;
  std::unique_ptr<EditHost> edit_host_;
  std::unique_ptr<edit::SceneEditor> editor_;
  // The editor, its host and the component box, made once the window is.
  void CreateEditing();
  // A new editor on the current model (every model gets the note fonts).
  void BindEditor();

  void BuildMenus();
  void BuildToolbar();
  void BuildScene();
  // Enables a command only when it has something to do: commands whose
  // work is not in this build stay disabled.
  static void Allow(ui::MenuItem& item, bool enabled);
  static void Allow(ui::SpeedButton& button, bool enabled);
  void FitScenePicture();
  // The scene drawn again after the window or the scene changed size.
  void RedrawAtNewSize();
  LineCommandHooks LineHooks();
  // Makes the board window and puts it in front of the scene's mouse
  // handlers; the last step of construction.
  void CreateDrawingBoard();

  void BindCommands();
  // The experiment put aside while browsing previews others.
  struct BrowseKept {
    std::unique_ptr<Model> model;
    ExperimentMedia media;
    std::string file_name;
    UnsavedChanges saved;
  };
  std::unique_ptr<BrowseKept> browse_kept_;
  class TForm29* curve_window_ = nullptr;
  bool scene_commands_on_ = false;
  UnsavedChanges saved_;
};

}  // namespace mech
