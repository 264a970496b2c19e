// Opens arbitrary bytes as an experiment the way the window opens a file,
// then drives the scene as a user's pointer and the window's commands do:
// moves, presses, drags and releases of either button over the scene and
// off it, double clicks, the tools of the component box, copy, cut, paste,
// delete and properties (each element's dialog confirmed unchanged), field
// lines from a dragged charge, and a run started, ticked, paused and
// stopped. Every press rebuilds and draws the scene. Whatever places, sizes,
// scales, digits and counts the file stores, nothing may crash, overflow,
// read out of bounds or hang.
//
// An input is the experiment file followed by the pointer's script: its
// last byte is the number of steps (at most kMaxSteps), each five bytes
// before it (what, then x and y as 16-bit numbers), so that a file written
// by the program with a script appended is a seed.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "mechanics/dialogs/element_dialog.h"
#include "mechanics/dialogs/moving_object_dialog.h"
#include "mechanics/edit/scene_editor.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/field_lines.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/render/wood_texture.h"
#include "mechanics/script/script.h"
#include "platform/gfx/fonts.h"
#include "platform/io/files.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"

namespace {

constexpr int kMaxSteps = 48;
constexpr int kStepBytes = 5;
constexpr int kSceneWidth = 800, kSceneHeight = 600;

// The tools of the component box and the create menu, with the sub-kinds
// the buttons give (a ball, a slider, a plate, a slope; a field's shape).
struct Tool {
  int code, subkind;
};
constexpr Tool kTools[] = {
    {mech::kSelect, 0},           {mech::kMovingObject, 1},    {mech::kMovingObject, 2},
    {mech::kMovingObject, 3},     {mech::kMovingObject, 4},    {mech::kPointCharge, 0},
    {mech::kElectricField, 0},    {mech::kMagneticField, 1},   {mech::kMagneticField, 5},
    {mech::kGravitationCentre, 0}, {mech::kDampingMedium, 0},  {mech::kHangingSpring, 0},
    {mech::kConnectingSpring, 0}, {mech::kStraightTrack, 0},   {mech::kArcTrack, 0},
    {mech::kHangingString, 0},    {mech::kConnectingRope, 0},  {mech::kHangingRod, 0},
    {mech::kConnectingRod, 0},    {mech::kNail, 0},            {mech::kPulley, 0},
    {mech::kAuxPoint, 0},         {mech::kPickOutputObject, 0}, {mech::kNote, 0},
    {mech::kMeasureObject, 0},    {mech::kMeasureDistance, 0}, {mech::kMeasureAngle, 0},
    {mech::kMeasureAuxPoint, 0},  {mech::kFunGraph, 0},        {mech::kMultiLineNote, 0},
};

// The file each input is opened from, in the process's private folder: the
// window opens a path, and older generations read a picture beside it.
const std::string& LessonPath() {
  static const std::string path = io::JoinPath(io::TempFolder(), "lesson.exp");
  return path;
}

// The program's folder with the wood the build writes beside the programs,
// where a press on a plate's corner reads it as the window does: drawn once
// rather than at every such press.
const std::string& ProgramFolderWithWood() {
  static const std::string folder = [] {
    const std::string f = io::FolderOf(LessonPath());
    const std::string res = io::JoinPath(f, "res");
    if (mkdir(res.c_str(), 0700) != 0) std::abort();
    mech::WoodTexture(mech::Wood::kLight).SaveToFile(io::JoinPath(res, "muwen1.bmp"));
    mech::WoodTexture(mech::Wood::kDark).SaveToFile(io::JoinPath(res, "muwen2.bmp"));
    return f;
  }();
  return folder;
}

// The window's side of the editor without a window: the scene rebuilt and
// drawn, the update cycle run, the field lines drawn after a charge is let
// go, the track question answered as the script says.
class PointerHost : public mech::edit::EditorHost {
 public:
  PointerHost(mech::Model& model, mech::EngineSceneHost& engine, mech::RenderSurfaces& surfaces)
      : model_(model), engine_(engine), surfaces_(surfaces) {}
  void RebuildScene() override { engine_.prepar_obj(); }
  void UpdateCycle(mech::Model&) override {
    engine_.jisuan_du_liang();
    mech::ProgramError error;
    engine_.exec_cx(0, error);
    engine_.write_bl_back();
  }
  void WriteBack(mech::Model&) override { engine_.write_bl_back(); }
  void AfterRelease(mech::Model&) override {
    if (field_lines && model_.edit.selected_kind == mech::kPointCharge) {
      mech::FieldLineSettings settings;
      settings.fieldline_density = 2;
      mech::Auto_Draw_dianlixian(model_, settings, surfaces_, settings.fieldline_density);
    }
  }
  mech::EngineHost* Engine() override { return &engine_; }
  std::string ProgramFolder() const override { return ProgramFolderWithWood(); }
  void RunFrameRepaint() override { engine_.Renderer().redraw(); }
  mech::edit::TrackSeat AskTrackSeat(int, int) override { return seat; }

  bool field_lines = false;
  mech::edit::TrackSeat seat = mech::edit::TrackSeat::Custom;

 private:
  mech::Model& model_;
  mech::EngineSceneHost& engine_;
  mech::RenderSurfaces& surfaces_;
};

int16_t Coordinate(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Text is drawn: the toolkit must not look for a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  gfx::EnsureGuiApplication();
  mech::InstallElementDialogConversion();
  ProgramFolderWithWood();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int steps = data[size - 1] % (kMaxSteps + 1);
  if (size < 1 + static_cast<size_t>(steps) * kStepBytes) return 0;
  const size_t file_size = size - 1 - static_cast<size_t>(steps) * kStepBytes;
  const uint8_t* script = data + file_size;

  sys::ScriptedInteraction ui;  // every question is answered with its default
  sys::ScopedUi scoped(&ui);
  uint32_t now = 0;
  sys::SetClockForTests([&now] { return now += 40; });

  const std::string& path = LessonPath();
  if (!io::WriteFileAtomic(path, std::vector<uint8_t>(data, data + file_size))) std::abort();
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::ExperimentMedia media;
  if (!mech::OpenExperiment(path, model, media).Ok()) {
    sys::SetClockForTests(nullptr);
    return 0;
  }
  mech::Model& m = *model;
  mech::prepare_cx(m.programs, mech::DecimalKindOfSetting());

  mech::RenderSurfaces surfaces;
  surfaces.SetSceneSize(kSceneWidth, kSceneHeight);
  mech::PrepareSurfaces(m, media, surfaces);
  mech::EngineSceneHost engine(m, surfaces);
  engine.timer_mode = 1;
  engine.Renderer().ResetFunGraphs();
  PointerHost host(m, engine, surfaces);
  mech::edit::DialogHooks dialogs;
  for (const int kind : {mech::kPointCharge, mech::kElectricField, mech::kMagneticField, mech::kGravitationCentre,
                         mech::kDampingMedium, mech::kHangingSpring, mech::kConnectingSpring, mech::kStraightTrack,
                         mech::kArcTrack, mech::kHangingString, mech::kConnectingRope, mech::kHangingRod,
                         mech::kConnectingRod, mech::kNail, mech::kPulley}) {
    if (!mech::ElementDialogSpecOf(kind)) continue;
    const auto confirm = [kind](mech::Model& model, int slot) { mech::ConfirmElementHidden(model, kind, slot); };
    dialogs.Set(kind, confirm);
    dialogs.SetHidden(kind, confirm);
  }
  const auto confirm_object = [&surfaces](mech::Model& model, int slot) {
    mech::ConfirmMovingObjectHidden(model, surfaces, slot);
  };
  dialogs.Set(mech::kMovingObject, confirm_object);
  dialogs.SetHidden(mech::kMovingObject, confirm_object);
  mech::edit::SceneEditor editor(m, surfaces, engine.Renderer(), host, dialogs);
  mech::edit::NoteFont& font = editor.note_font;
  font.name = "宋体", font.height = -12, font.size = 9;
  mech::edit::FillFreeNoteFonts(m, font);
  engine.prepar_obj();

  for (int k = 0; k < steps; ++k) {
    const uint8_t* step = script + k * kStepBytes;
    const uint8_t what = step[0];
    int x = Coordinate(step + 1), y = Coordinate(step + 3);
    // Most steps stay over the scene and a little beyond it, as a pointer
    // does; the others reach as far as a drag held outside the window goes.
    if ((what & 0x80) == 0) x = (x & 0x3ff) - 112, y = (y & 0x3ff) * 3 / 4 - 84;
    using mech::edit::Button;
    switch (what & 0x1f) {
      case 0: case 1: case 2: case 3:
        editor.MouseMove(x, y);
        break;
      case 4: case 5:
        editor.MouseDown(Button::Left, x, y);
        break;
      case 6: case 7:
        editor.MouseUp(Button::Left, x, y);
        break;
      case 8:
        editor.MouseDown(Button::Right, x, y);
        break;
      case 9:
        editor.MouseUp(Button::Right, x, y);
        break;
      case 10:
        editor.MouseDown(Button::Left, x, y);
        editor.MouseUp(Button::Left, x, y);
        editor.DblClick();
        break;
      case 11: case 12: {
        const Tool& t = kTools[static_cast<uint16_t>(x) % std::size(kTools)];
        editor.ChooseTool(t.code, t.subkind);
        break;
      }
      case 13:
        editor.Copy();
        break;
      case 14:
        editor.Paste();
        break;
      case 15:
        editor.Cut();
        break;
      case 16:
        editor.Delete();
        break;
      case 17:
        m.edit.new_element = 0;
        editor.Properties();
        break;
      case 18:
        editor.CancelTool();
        break;
      case 19:
        host.seat = static_cast<mech::edit::TrackSeat>(static_cast<uint16_t>(x) % 3);
        host.field_lines = (y & 1) != 0;
        break;
      case 20:
        mech::SpeedButton1Click(m, engine);
        break;
      case 21: case 22: case 23:
        // A tick or two, as the timer gives them while a run stands.
        for (int t = 0; t < 1 + (y & 1) && mech::TicksWanted(m, engine); ++t) mech::Timer1Timer(m, engine);
        break;
      case 24:
        mech::SpeedButton3Click(m, engine);
        break;
      case 25:
        mech::SpeedButton2Click(m, engine);
        break;
      default:
        editor.MouseMove(x, y);
        break;
    }
  }
  if (m.engine.snapshot_held != 0) mech::SpeedButton2Click(m, engine);
  sys::SetClockForTests(nullptr);
  return 0;
}
