#include "mechanics/app/player_edition.h"

#include "mechanics/app/main_form.h"
#include "mechanics/app/startup.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/file_limits.h"
#include "mechanics/render/button_glyphs.h"
#include "mechanics/render/ground_picture.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/player_folder.h"
#include "platform/io/scratch_file.h"
#include "platform/sys/interaction.h"
#include "platform/sys/refusal_box.h"
#include "platform/text/cp936.h"
#include "platform/text/file_errors.h"
#include "platform/ui/application.h"
#include "platform/ui/glyph_button.h"

namespace mech {

namespace {
constexpr int kPanelHeight = 33;
constexpr int kButtonSide = 25;
// Hiding the settings button moves what follows it this far left; hiding
// the run buttons moves the exit button.
constexpr int kSettingsShift = 28;
constexpr int kRunButtonsShift = 77;
}  // namespace

std::string PlayerTitle(const std::string& executable_path) {
  const std::string name = io::NameOf(executable_path);
  return name.substr(0, name.find('.'));
}

PlayerToolLayout LayoutForOptions(const std::array<int32_t, 8>& options) {
  PlayerToolLayout l;
  if (options[0] == 1) {
    // Full screen: no panel, and nothing else applies.
    l.panel_visible = false;
    return l;
  }
  if (options[2] == 0) {
    l.settings_visible = false;
    l.run_left -= kSettingsShift;
    l.stop_left -= kSettingsShift;
    l.pause_left -= kSettingsShift;
    l.exit_left -= kSettingsShift;
  }
  if (options[5] == 0) {
    l.run_buttons_visible = false;
    l.exit_left -= kRunButtonsShift;
  }
  l.time_visible = options[6] != 0;
  l.exit_visible = options[7] != 0;
  return l;
}

std::string UnpackPayload(const CompiledPayload& payload, const std::string& folder, std::string* why) {
  if (folder.empty()) {
    if (why) *why = io::CannotPlayWithoutTempFolder();
    return {};
  }
  // The folder is the process's own: nothing there outlives it, so its
  // files are written in place.
  const std::string experiment = io::JoinPath(folder, "temp.exp");
  std::string cause;
  if (!io::WriteScratchFile(experiment, payload.experiment, &cause)) {
    if (why) *why = io::TempFolderWriteFailure("实验", folder, cause) + "，不能播放这个实验。";
    return {};
  }
  // The reader kept only names that are one plain file name; a second sound
  // of the same name replaces the first.
  for (const SoundFile& sound : payload.sounds) {
    if (!io::SafeName(sound.name)) continue;
    io::WriteScratchFile(io::JoinPath(folder, sound.name), sound.data);
  }
  return experiment;
}

// ---------------------------------------------------------------------------
// The player's window
// ---------------------------------------------------------------------------

namespace player {

TForm28::TForm28(ui::Form* owner) : ui::Form(owner), Label1(*this), Image1(*this), Label4(*this), Button1(*this, *this) {
  SetCaption("Torvane播放器");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(kGroundPictureWidth + 24, kGroundPictureHeight + 110);
  Label1.SetCaption("Torvane  V5.0 编译");
  Label1.SetBounds(12, 10, 300, 18);
  Image1.SetBounds(12, 34, kGroundPictureWidth, kGroundPictureHeight);
  Image1.Picture() = GroundPicture();
  Image1.Invalidate();
  gfx::Font link;
  link.name = "Arial";
  link.SetHeight(-19);
  link.style = gfx::kFontBold | gfx::kFontItalic;
  link.color = gfx::clBlue;
  Label4.SetFont(link);
  Label4.SetCaption(kMakerAddress);
  Label4.SetBounds(12, kGroundPictureHeight + 42, 300, 26);
  Label4.SetCursor(ui::Cursor::HandPoint);
  Label4.on_mouse_down = [this] { Label4MouseDown(); };
  Button1.SetCaption("确定");
  Button1.SetBounds(kGroundPictureWidth - 68, kGroundPictureHeight + 74, 80, 26);
  Button1.on_click = [this] { Button1Click(); };
}

void TForm28::Label4MouseDown() { sys::Ui().ShellOpen(kMakerAddress); }

void TForm28::Button1Click() { SetModalResult(ui::kMrOk); }

}  // namespace player

void TForm1::BuildPlayerWindow() {
  player = std::make_unique<PlayerParts>(*this, ToolBar, Panel2);
  PlayerParts& p = *player;
  const std::string title = PlayerTitle(io::OwnExecutable());
  if (ui::Application* app = ui::Application::Instance()) app->SetTitle(title);
  SetCaption(title);
  // The editor's menu bar is not the player's: its popup is the only menu.
  SetMenu(nullptr);

  ControlBar1.SetHeight(kPanelHeight);
  for (ui::SpeedButton* b :
       {&SpeedButton7, &SpeedButton4, &SpeedButton6, &SpeedButton9, &SpeedButton15, &SpeedButton14,
        &SpeedButton16, &SpeedButton17, &SpeedButton18, &SpeedButton19, &SpeedButton10, &SpeedButton5,
        &SpeedButton13}) {
    b->Hide();
  }
  for (ui::BevelLine* b : {&Bevel1, &Bevel7, &Bevel8, &Bevel2}) b->Hide();
  p.SpeedButton12.SetCaption("退出");
  p.SpeedButton12.SetHint("退出");
  p.SpeedButton12.SetFlat(true);
  gfx::Font font;
  font.name = "宋体";
  font.SetHeight(-12);
  p.SpeedButton12.SetFont(font);
  p.SpeedButton12.on_click = [this] { Close(); };
  // The player's buttons are 25 pixels wide: pictures, with the captions as
  // their hints.
  for (auto [button, glyph] : {std::pair{&SpeedButton8, RunGlyph::Settings},
                               {&SpeedButton1, RunGlyph::Run},
                               {&SpeedButton2, RunGlyph::Stop},
                               {&SpeedButton3, RunGlyph::Pause},
                               {&p.SpeedButton12, RunGlyph::Exit}})
    ui::ShowGlyphOnly(*button, RunButtonGlyph(glyph));
  PlaceToolButtons(PlayerToolLayout{});

  for (ui::MenuItem* item : {&p.N4, &p.MenuItem1, &p.MenuItem2, &p.MenuItem3, &p.MenuItem4, &p.N3, &p.N5, &p.N6,
                             &p.MenuItem5, &p.MenuItem6, &p.N1, &p.N2}) {
    p.PopupMenu1.Add(*item);
  }
  p.N1.SetVisible(false);
  p.N2.SetVisible(false);
  p.N4.on_click = [this] { N8Click(); };
  p.MenuItem2.on_click = [this] { SpeedButton1Click(); };
  p.MenuItem3.on_click = [this] { SpeedButton2Click(); };
  p.MenuItem4.on_click = [this] { SpeedButton3Click(); };
  p.N5.on_click = [this] { N98Click(); };
  p.N6.on_click = [this] { N99Click(); };
  p.MenuItem6.on_click = [this] { Close(); };
  p.N2.on_click = [this] { PlayerN2Click(); };
  p.BitBtn1.SetCaption(kMakerAddress);
  p.BitBtn1.SetBounds(0, 0, 150, 22);
  p.BitBtn1.Hide();
  p.BitBtn1.on_click = [] { sys::Ui().ShellOpen(kMakerAddress); };
  p.Form28 = std::make_unique<player::TForm28>(this);
}

void TForm1::PlayerN2Click() {
  if (player) ShowDialog(*player->Form28);
}

void TForm1::PlaceLinkButton() {
  if (!player) return;
  player->BitBtn1.SetBounds(Image1.Width() - player->BitBtn1.Width(), Image1.Top(), player->BitBtn1.Width(),
                            player->BitBtn1.Height());
}

void TForm1::DrawGroundPicture() {
  // A missing or unreadable picture shows nothing, and says nothing.
  gfx::Bitmap ground;
  if (!ground.LoadFromFile(io::JoinPath(io::JoinPath(io::ProgramFolder(), "res"), "ground.pic"))) return;
  // On the window's black, as on a scene nothing has been drawn on.
  gfx::Bitmap& scene = Image1.Picture();
  scene.Fill(gfx::clBlack);
  scene.Canvas().Draw((scene.Width() - ground.Width()) / 2, (scene.Height() - ground.Height()) / 2, ground);
  Image1.Invalidate();
}

void TForm1::PlaceToolButtons(const PlayerToolLayout& l) {
  PlayerParts& p = *player;
  const int top = (kPanelHeight - kButtonSide) / 2;
  SpeedButton8.SetBounds(l.settings_left, top, kButtonSide, kButtonSide);
  Bevel9.SetBounds(l.settings_left + kButtonSide + 3, top + 2, 4, kButtonSide - 4);
  SpeedButton1.SetBounds(l.run_left, top, kButtonSide, kButtonSide);
  SpeedButton2.SetBounds(l.stop_left, top, kButtonSide, kButtonSide);
  SpeedButton3.SetBounds(l.pause_left, top, kButtonSide, kButtonSide);
  Bevel6.SetBounds(l.pause_left + kButtonSide + 3, top + 2, 4, kButtonSide - 4);
  p.SpeedButton12.SetBounds(l.exit_left, top, kButtonSide, kButtonSide);
  ControlBar1.SetVisible(l.panel_visible);
  SpeedButton8.SetVisible(l.settings_visible);
  Bevel9.SetVisible(l.settings_visible && l.run_buttons_visible);
  for (ui::SpeedButton* b : {&SpeedButton1, &SpeedButton2, &SpeedButton3}) b->SetVisible(l.run_buttons_visible);
  Bevel6.SetVisible(l.run_buttons_visible && l.exit_visible);
  p.SpeedButton12.SetVisible(l.exit_visible);
  gfx::Font time_font = Label4.Font();
  time_font.color = l.time_visible ? gfx::clNavy : gfx::clBtnFace;
  Label4.SetFont(time_font);
  PlaceTimeLabel(130);
}

void TForm1::PlaceTimeLabel(int from_right) { Panel_t.SetLeft(Width() - from_right); }

void TForm1::PlayerActivate() {
  if (window_closing == 1 || window_activated == 1) return;
  window_activated = 1;
  PlaceLinkButton();
  for (ui::SpeedButton* b : {&SpeedButton8, &SpeedButton1, &SpeedButton2, &SpeedButton3}) b->SetEnabled(false);
  model->ResetExperiment();
  background_mode = 1;
  model->edit.scene_ready = 0;
  file_name = io::OwnExecutable();

  const io::FileReader executable(file_name);
  if (!executable.IsOpen()) {
    sys::Ui().MessageBox(kPlayerCannotOpenSelf, "提示", sys::Buttons::OkCancel);
    Close();
    return;
  }
  // A copy that lost the player's end is said so, naming it, and nothing
  // is left to play: the player ends, as every lab's player does after a
  // refusal.
  if (CompiledPlayerCutShort(executable)) {
    sys::ShowRefusal(text::CannotOpenFile(text::WellFormedUtf8(io::NameOf(file_name)),
                                          text::CutShortWords(executable.Size())));
    ui::Application::CloseRefusing(*this);
    return;
  }
  // A template without a tail, a damaged, hostile or oversized tail, or a
  // timer mode that would leave the run without ticks: said once, and the
  // player stays empty rather than trusting any of it.
  std::optional<CompiledPayload> payload = ReadCompiledPayload(executable);
  if (payload && payload->timer_mode != kTimerModeTimer && payload->timer_mode != kTimerModeIdle) payload.reset();
  if (!payload) {
    const ui::Application* app = ui::Application::Instance();
    sys::Ui().MessageBox(kPlayerBadTail, app ? app->Title() : "Torvane", sys::Buttons::Ok);
    // Nothing is bound: the ground picture stays.
    DrawGroundPicture();
    return;
  }
  // A lesson past the bound of an experiment file is refused by the length
  // its tail gives it, as Torvane refuses such a file by its size, before
  // any of it is read, and a tail past what a lesson and its sounds can be
  // by its own length; the program is named, its lesson having no file.
  const std::string lesson_words = "“" + text::WellFormedUtf8(io::NameOf(file_name)) + "”中的实验";
  if (payload->payload_past_bound != 0) {
    OpenResult past;
    past.status = OpenStatus::kPastBound;
    past.reason = "“" + text::WellFormedUtf8(io::NameOf(file_name)) + "”末尾的实验和声音有 " +
                  std::to_string(payload->payload_past_bound) + " 字节，至多 " + std::to_string(kMaxPayloadBytes) +
                  " 字节。";
    ShowOpenFailure(past);
    ui::Application::CloseRefusing(*this);
    return;
  }
  if (payload->lesson_past_bound != 0) {
    ShowOpenFailure(ExperimentPastFileBound(lesson_words, payload->lesson_past_bound));
    ui::Application::CloseRefusing(*this);
    return;
  }

  // The experiment and its sounds go to the private temporary folder, where
  // the programs' sound statements find them beside the experiment. The
  // lesson is then read from the bytes already held, not read back from
  // there: its pictures are parts of them, so the lesson is held once, and
  // the sounds go as soon as they are written.
  std::string unpack_failure;
  const std::string experiment = UnpackPayload(*payload, io::TempFolder(), &unpack_failure);
  payload->sounds = {};
  file_name = experiment;
  OpenResult result;
  if (!experiment.empty()) result = LoadExperiment(payload->experiment, experiment, model.get(), model, media);
  payload->experiment.clear();
  EnableSceneCommands();
  if (result.Ok()) {
    BindModel();
    PreparePictures();
    AfterExperimentLoaded();
  } else {
    if (experiment.empty()) {
      // The lesson is whole; where it goes to be played has no room for it.
      const ui::Application* app = ui::Application::Instance();
      sys::Ui().MessageBox(unpack_failure, app ? app->Title() : "Torvane", sys::Buttons::Ok);
    } else {
      // A lesson refused (bytes that are no lesson, a value no lesson
      // holds) names the program and its lesson, as a lesson past the
      // bound does.
      ShowOpenFailure(result, lesson_words);
    }
    // Nothing is left to play: the player ends after its box, as every
    // lab's player does after a refusal.
    ui::Application::CloseRefusing(*this);
    return;
  }
  Host().timer_mode = payload->timer_mode;
  SyncRunTimer();
  PlaceToolButtons(LayoutForOptions(payload->options));

  model->edit.scene_mode = 0;
  model->edit.scene_ready = 1;
  model->edit.current_tool = 0;
  if (model->engine.engine_running)
    deal_going_pic();
  else
    prepar_obj();
  MarkSaved();
}

}  // namespace mech
