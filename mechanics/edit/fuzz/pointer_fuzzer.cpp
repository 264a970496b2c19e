// Opens arbitrary bytes as an experiment the way the window opens a file,
// then drives the scene as a user's pointer and the window's commands do:
// moves, presses, drags and releases of either button over the scene and
// off it, double clicks, the tools of the component box, copy, cut, paste,
// delete and properties (each element's dialog confirmed unchanged), field
// lines from a dragged charge, a run started, ticked, paused and stopped,
// and a save. Every press rebuilds and draws the scene. Whatever places, sizes,
// scales, digits and counts the file stores, nothing may crash, overflow,
// read out of bounds or hang.
//
// An input is the experiment file followed by the pointer's script: its
// last byte is the number of steps (at most kMaxSteps), each five bytes
// before it (what, then x and y as 16-bit numbers), so that a file written
// by the program with a script appended is a seed. A step may instead set a
// stored value to one no dialog makes (an end of the ints or the doubles)
// before the lesson is opened: the lesson is then written with it and opened
// again, as a file a hostile author wrote.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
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
#include "platform/sys/interaction.h"
#include "platform/sys/testing/stepped_clock.h"

namespace {

constexpr int kMaxSteps = 48;
constexpr int kStepBytes = 5;
constexpr int kSceneWidth = 800, kSceneHeight = 600;
// The step that sets a stored value before the lesson is opened (Poke).
constexpr int kPoke = 26;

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

// What a hostile author stores where a dialog would have put a small number:
// the ends of the ints and of the doubles, and the values just past the range
// places are drawn in.
constexpr int32_t kInts[] = {INT32_MIN, INT32_MIN + 1, -(1 << 28) - 1, -1, 0, 1, 3, (1 << 28) + 1, INT32_MAX - 1,
                             INT32_MAX};
constexpr double kDoubles[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               1e308, -1e308, 1e-308, -1e-308, 0, 1e15, -1e15, 2147483648.0, -2147483649.0};

// A stored value of the model set to one of those: `field` picks the field,
// `slot` the record of a table, `value` the number. Applied to a lesson as
// read and written back, so that the lesson opened is one a file can hold.
void Poke(mech::Model& m, int field, int slot, int value) {
  const int32_t i = kInts[value % std::size(kInts)];
  const double d = kDoubles[value % std::size(kDoubles)];
  mech::ExperimentSettings& s = m.settings;
  mech::S_OBJ& o = m.objects[slot % mech::kMaxMovingObjects];
  mech::GU_DING_DIAN& p = m.points[slot % mech::kMaxAuxPoints];
  mech::DU_LIANG& u = m.measurements[slot % mech::kMaxMeasurements];
  mech::ZHU_SHI& n = m.notes[slot % mech::kMaxNotes];
  mech::ZHU_SHI_S& b = m.multi_notes[slot % mech::kMaxMultiLineNotes];
  mech::FUN_GRAPH& f = m.fun_graphs[slot % mech::kMaxFunGraphs];
  int32_t* const ints[] = {
      &s.digits, &s.origin_x, &s.origin_y, &s.v_color, &s.axis_color, &s.back_color,
      &o.side, &o.contact, &o.fixed, &o.gif_mode, &o.screen_x, &o.screen_y, &o.pixel_r, &o.red, &o.green,
      &o.trail, &o.has_picture, &o.pic_left, &o.pic_top, &o.pic_right, &o.pic_bottom, &o.transparent,
      &p.screen_x, &p.screen_y, &p.vector_form, &p.vector_shown, &p.trail, &p.label_width, &p.font_height,
      &p.font_size, &u.kind, &u.show_line, &u.label_x, &u.label_y, &u.label_width, &u.label_height,
      &u.ref_type, &u.quantity, &n.x, &n.y, &n.width, &n.height, &n.frame, &n.font_height, &n.font_size,
      &b.x, &b.y, &b.width, &b.height, &b.font_height, &b.font_size, &f.center_x, &f.center_y,
      &f.transparent, &m.pulleys[slot % mech::kMaxPulleys].size, &m.object_name_counter, &m.point_name_counter,
      &m.note_name_counter, &m.multi_note_name_counter, &m.nail_name_counter, &m.pulley_name_counter,
      &s.a_color, &s.force_colors[slot % mech::kForceCount], &o.color, &o.blue, &o.pic_back_color,
      &o.legacy_word, &p.color, &p.font_color, &u.color, &u.ref_type2, &u.ref_type3, &n.font_color,
      &b.font_color, &f.back_color, &f.axis_color, &f.series_colors[slot % mech::kFunGraphCurves],
      &f.further_x[slot % mech::kFunGraphCurves]};
  double* const doubles[] = {
      &s.scale, &s.dt, &s.g, &s.G, &s.k, &s.c, &s.v_scale, &s.a_scale, &s.f_scale, &s.pause_time,
      &o.width, &o.height, &o.ground_u, &o.slider_u, &o.left_deg, &o.right_deg, &o.fixed_dx, &o.fixed_dy,
      &o.elastic, &o.anim_speed, &o.x0, &o.y0, &o.vx0, &o.vy0, &o.m0, &o.q, &o.r, &o.strobe_period,
      &o.apply_fx, &o.apply_fy, &p.x, &p.y, &p.vector_scale, &u.value, &f.x_scale, &f.y_scale, &f.origin_px,
      &f.origin_py, &m.nails[slot % mech::kMaxNails].x, &m.nails[slot % mech::kMaxNails].y,
      &m.pulleys[slot % mech::kMaxPulleys].x, &m.pulleys[slot % mech::kMaxPulleys].y, &m.graph_set.x_origin,
      &m.graph_set.x_scale, &m.graph_set.y_origin, &m.graph_set.y_scale, &m.graph_set.t_start,
      &m.graph_set.t_end, &f.prev_x[slot % mech::kFunGraphCurves], &f.cur_y[slot % mech::kFunGraphCurves],
      &m.string_wraps[slot % mech::kMaxElements].angle};
  const int n_ints = static_cast<int>(std::size(ints)), n_doubles = static_cast<int>(std::size(doubles));
  if (field < n_ints) {
    *ints[field] = i;
    return;
  }
  field -= n_ints;
  if (field < n_doubles) {
    *doubles[field] = d;
    return;
  }
  field -= n_doubles;
  // The attributes of a named element, the numbers of an element table.
  if (field < 8 && m.registry.Count() > 0) {
    mech::SUB_STRUCT& a = m.registry.Edit(slot % m.registry.Count());
    int32_t* const fields[] = {&a.style1, &a.style2, &a.style3, &a.density, &a.color2, &a.font_height,
                               &a.font_size, &a.color3};
    *fields[field] = i;
    return;
  }
  field -= 8;
  mech::ElementTableBase& t = *m.ElementTablesInFileOrder()[field % 13];
  t.Value(slot % mech::kMaxElements, (field / 13) % t.DoubleCount()) = d;
}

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
  const sys::testing::SteppedClock clock(40);

  const std::string& path = LessonPath();
  if (!io::WriteFileAtomic(path, std::vector<uint8_t>(data, data + file_size))) std::abort();
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::ExperimentMedia media;
  if (!mech::OpenExperiment(path, model, media).Ok()) return 0;
  // The script's pokes go into the lesson, which is opened again as written.
  bool poked = false;
  for (int k = 0; k < steps; ++k) {
    const uint8_t* step = script + k * kStepBytes;
    if ((step[0] & 0x1f) != kPoke) continue;
    Poke(*model, static_cast<uint16_t>(Coordinate(step + 1)) % 512, step[3], step[4]);
    poked = true;
  }
  if (poked) {
    if (!io::WriteFileAtomic(path, mech::WriteExperiment(*model, media))) std::abort();
    if (!mech::OpenExperiment(path, model, media).Ok()) return 0;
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
      case kPoke:
        break;
      default:
        editor.MouseMove(x, y);
        break;
    }
  }
  if (m.engine.snapshot_held != 0) mech::SpeedButton2Click(m, engine);
  // What a save writes of the lesson as the pointer left it.
  mech::TakeFunGraphSizes(m, surfaces, media);
  mech::WriteExperiment(m, media);
  return 0;
}
