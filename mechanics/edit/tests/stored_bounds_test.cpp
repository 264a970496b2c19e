// A lesson of a hostile author stores places, sizes, scales, digits and
// counts no dialog makes. Each is kept as read and bounded where it is used:
// the window opens the lesson, draws it, takes the pointer over it (moves,
// presses, drags and releases of both buttons, double clicks), confirms each
// element's dialog, makes new elements, draws field lines, runs a few ticks
// and saves, and nothing overflows or converts what an int cannot hold. The
// sanitizer build stops on any of it; every build checks that the lesson
// opened keeps what it stores.
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "mechanics/dialogs/element_dialog.h"
#include "mechanics/dialogs/moving_object_dialog.h"
#include "mechanics/edit/tests/editor_fixture.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/tests/scratch_folder.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/equipotential.h"
#include "mechanics/render/field_lines.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/render/wood_texture.h"
#include "mechanics/script/script.h"

namespace mech::edit::test {
namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHuge = 1e308;

// An honest scene with every kind the pointer can take, made with the mouse
// as a teacher makes it (100 pixels a metre, the origin at (400, 300)).
struct HonestScene : EditorFixture {
  HonestScene() {
    Object(kBall, 150, 150);                  // 0
    Object(kPlate, 600, 500);                 // 1
    Object(kSlider, 600, 500);                // 2, on the plate
    Object(kSlope, 250, 480);                 // 3
    Object(kSlider, 255, 485);                // 4, on the slope
    Object(kBall, 500, 150);                  // 5
    Tool(kPointCharge), Click(60, 60);
    Tool(kPointCharge), Click(740, 60);
    Tool(kGravitationCentre), Click(60, 540);
    Tool(kElectricField), Click(20, 200), Click(120, 280);
    Tool(kMagneticField, 1), Click(130, 200), Click(230, 280);
    Tool(kMagneticField, 5), Click(240, 200), Click(300, 260);
    Tool(kDampingMedium), Click(320, 200), Click(380, 280);
    Tool(kNail), Click(150, 100);
    Tool(kPulley), Click(450, 60);
    Tool(kPulley), Click(550, 60);
    Tool(kHangingString), Click(150, 150), Click(150, 50);
    Tool(kHangingSpring), Click(500, 150), Click(500, 80);
    Tool(kHangingRod), Click(150, 150), Click(200, 60);
    Tool(kConnectingSpring), Click(150, 150), Click(500, 150);
    Tool(kConnectingRod), Click(150, 150), Click(500, 150);
    Tool(kConnectingRope), Click(150, 150), Click(450, 60), Click(550, 60), Click(500, 150);
    Tool(kStraightTrack), Click(420, 400), Click(560, 360);
    Tool(kArcTrack), Click(700, 300), Click(700, 360);
    Tool(kAuxPoint), Click(680, 200);
    Tool(kNote), Click(600, 20);
    Tool(kMultiLineNote), Click(20, 20);
    Tool(kFunGraph), Click(650, 420);
    Tool(kMeasureDistance), Click(150, 150), Click(500, 150);
    Tool(kMeasureAngle), Click(150, 150), Click(500, 150), Click(680, 200);
    // What the dialogs of the charges and the centre would have set.
    m().point_charges.rec[0].q = 1e-6, m().point_charges.rec[1].q = -2e-6;
    m().gravitation_centres.rec[0].m = 1e10;
    GU_DING_DIAN& p = m().points[0];
    p.vector_shown = 1, p.x_var = "t", p.trail = 1;
    // A ball strobed with its labels and arrows, its vectors and its trail
    // shown, plotted by the curve object, named by a note.
    S_OBJ& ball = m().objects[0];
    ball.strobe = 1, ball.strobe_period = 0.01, ball.trail = 1;
    ball.strobe_show.fill(1), ball.vector_show.fill(1);
    FUN_GRAPH& f = m().fun_graphs[0];
    f.x_vars[0] = "t", f.y_vars[0] = ball.name + ".y";
    m().notes[0].text = "t = {t}";
    m().settings.output_object = 0;
    m().settings.show_axes = m().settings.show_grid = m().settings.show_fine_grid = 1;
    m().objects[5].vx0 = 1;
  }
};

// The program's folder with the wood the build writes beside the programs:
// drawn once, where a press on a plate's corner reads it as the window does.
const std::string& ProgramFolderWithWood() {
  static const std::string folder = [] {
    const std::string f = mech::testing::NewFolder("stored_bounds_program_");
    std::filesystem::create_directories(io::JoinPath(f, "res"));
    WoodTexture(Wood::kLight).SaveToFile(io::JoinPath(f, "res/muwen1.bmp"));
    WoodTexture(Wood::kDark).SaveToFile(io::JoinPath(f, "res/muwen2.bmp"));
    return f;
  }();
  return folder;
}

struct WindowHost : RecordingHost {
  std::string ProgramFolder() const override { return ProgramFolderWithWood(); }
};

// The window with a lesson opened from its file: the drawing surfaces, the
// engine's host, the scene editor with every element's dialog confirmed as
// it stands.
struct OpenedLesson {
  std::unique_ptr<Model> model = NewModel();
  ExperimentMedia media;
  RenderSurfaces surfaces;
  std::unique_ptr<EngineSceneHost> engine;
  WindowHost host;
  DialogHooks dialogs;
  std::unique_ptr<SceneEditor> editor;

  bool Load(const std::string& path) { return LoadExperiment(path, nullptr, model, media).Ok(); }
  void Prepare() {
    Model& m = *model;
    prepare_cx(m.programs, DecimalKindOfSetting());
    surfaces.SetSceneSize(800, 600);
    PrepareSurfaces(m, media, surfaces);
    engine = std::make_unique<EngineSceneHost>(m, surfaces);
    engine->timer_mode = 1;
    engine->Renderer().ResetFunGraphs();
    host.renderer = &engine->Renderer();
    for (const int kind : {kPointCharge, kElectricField, kMagneticField, kGravitationCentre, kDampingMedium,
                           kHangingSpring, kConnectingSpring, kStraightTrack, kArcTrack, kHangingString,
                           kConnectingRope, kHangingRod, kConnectingRod, kNail, kPulley}) {
      if (ElementDialogSpecOf(kind)) dialogs.Set(kind, [kind](Model& model, int slot) { ConfirmElementHidden(model, kind, slot); });
    }
    dialogs.Set(kMovingObject, [this](Model& model, int slot) { ConfirmMovingObjectHidden(model, surfaces, slot); });
    editor = std::make_unique<SceneEditor>(m, surfaces, engine->Renderer(), host, dialogs);
    engine->Renderer().prepar_obj();
  }
};

// What every lesson is given: the pointer over the scene and a little
// beyond it, with every hit test a move, a press and the menu make; a run of
// two ticks, paused and stopped; a save.
void SweepRunAndSave(OpenedLesson& w) {
  Model& m = *w.model;
  for (int y = -40; y <= 640; y += 8) {
    for (int x = -40; x <= 840; x += 8) {
      HoverHit(m, w.surfaces, x, y);
      HitTest(m, w.surfaces, x, y);
      PopupHit(m, w.surfaces, x, y);
      AttachObjectAt(m, x, y);
      if (x % 80 == 0 && y % 80 == 0) w.editor->MouseMove(x, y);
    }
  }
  SpeedButton1Click(m, *w.engine);
  for (int t = 0; t < 2 && TicksWanted(m, *w.engine); ++t) Timer1Timer(m, *w.engine);
  SpeedButton3Click(m, *w.engine);
  SpeedButton2Click(m, *w.engine);
  WriteExperiment(m, w.media);
}

void DragOver(OpenedLesson& w, int x0, int y0, int x1, int y1) {
  w.editor->MouseDown(Button::Left, x0, y0);
  w.editor->MouseMove((x0 + x1) / 2, (y0 + y1) / 2);
  w.editor->MouseMove(x1, y1);
  w.editor->MouseUp(Button::Left, x1, y1);
}

// The field lines and the equipotentials of the charges, as their commands
// draw them.
void DrawChargeLines(OpenedLesson& w) {
  FieldLineSettings lines;
  lines.fieldline_drawing = 1;
  Auto_Draw_dianlixian(*w.model, lines, w.surfaces, 3);
  Draw_dianlixian(*w.model, lines, w.surfaces, 310, 220);
  EquipotentialSettings levels;
  w.model->eqline_given = 1;
  Draw_deng_shi_mian(*w.model, levels, w.surfaces, 32);
}

// A new element of each kind the tools make with one or two presses.
void MakeElements(OpenedLesson& w) {
  SceneEditor& e = *w.editor;
  for (const int tool : {kMovingObject, kPointCharge, kElectricField, kNail, kPulley, kAuxPoint, kNote,
                         kMultiLineNote, kStraightTrack, kArcTrack}) {
    e.ChooseTool(tool, tool == kMovingObject ? kBall : 0);
    e.MouseDown(Button::Left, 320, 330), e.MouseUp(Button::Left, 320, 330);
    e.MouseMove(360, 350);
    e.MouseDown(Button::Left, 360, 350), e.MouseUp(Button::Left, 360, 350);
    e.CancelTool();
  }
}

struct Crafted {
  const char* what;
  std::function<void(Model&)> put;
  // What reaches the values beyond the opening, the sweep and the run.
  std::function<void(OpenedLesson&)> use;
};

using StoredBounds = HonestScene;

TEST_F(StoredBounds, EveryStoredValueIsBoundedWhereItIsUsed) {
  // The scene holds what the cases change.
  ASSERT_EQ(m().MovingObjectCount(), 6);
  EXPECT_EQ(m().objects[2].support, 1);
  EXPECT_EQ(m().objects[4].support, 3);
  for (const ElementTableBase* t : m().ElementTablesInFileOrder()) EXPECT_GE(t->Count(), 1) << t->Kind();
  EXPECT_EQ(m().rope_pulleys[0].count, 2);
  ASSERT_EQ(m().fun_graphs[0].used, 1);
  ASSERT_NE(m().measurements[0].kind, 0);
  ASSERT_EQ(m().measurements[1].kind, 3);

  const auto nothing = [](OpenedLesson&) {};
  const auto origin_use = [](OpenedLesson& w) {
    DrawChargeLines(w);
    MakeElements(w);
    DragOver(w, 790, 590, 700, 500);  // the origin, held by an empty place
  };
  const Crafted cases[] = {
      {"digits -2^31", [](Model& m) { m.settings.digits = kIntMin; }, nothing},
      {"origin -2^31", [](Model& m) { m.settings.origin_x = m.settings.origin_y = kIntMin; }, origin_use},
      {"origin 2^31-1", [](Model& m) { m.settings.origin_x = m.settings.origin_y = kIntMax; }, origin_use},
      {"scale NaN", [](Model& m) { m.settings.scale = kNaN; }, MakeElements},
      {"scale 1e-308", [](Model& m) { m.settings.scale = 1e-308; }, MakeElements},
      {"scale -1e308", [](Model& m) { m.settings.scale = -kHuge; }, MakeElements},
      {"a curve object's centre at 2^31-1 and -2^31",
       [](Model& m) { m.fun_graphs[0].center_x = kIntMax, m.fun_graphs[0].center_y = kIntMin; }, nothing},
      {"track ends at 1e308 and NaN",
       [](Model& m) {
         StraightTrack& t = m.straight_tracks.rec[0];
         t.x1 = kHuge, t.y1 = -kHuge, t.x2 = kNaN;
       },
       nothing},
      {"pulleys at 1e308 and NaN", [](Model& m) { m.pulleys[0].x = kHuge, m.pulleys[1].y = kNaN; }, nothing},
      {"hanging rods, strings and springs at 1e308 and NaN",
       [](Model& m) {
         m.hanging_rods.rec[0].x = kHuge, m.hanging_strings.rec[0].y = kNaN, m.hanging_springs.rec[0].x = -kHuge;
       },
       nothing},
      {"field regions reaching 1e308",
       [](Model& m) {
         m.electric_fields.rec[0].left = -kHuge, m.electric_fields.rec[0].top = kHuge;
         m.magnetic_fields.rec[0].right = kHuge, m.magnetic_fields.rec[0].bottom = -kHuge;
         m.damping_media.rec[0].left = -kHuge, m.damping_media.rec[0].bottom = -kHuge;
       },
       [](OpenedLesson& w) {
         DragOver(w, 70, 240, 90, 250);  // inside the electric field
         w.editor->Properties();
       }},
      {"name counters at 2^31-1",
       [](Model& m) {
         m.object_name_counter = m.nail_name_counter = m.pulley_name_counter = m.point_name_counter = kIntMax;
         m.note_name_counter = m.multi_note_name_counter = kIntMax;
         m.point_charges.name_counter = m.electric_fields.name_counter = kIntMax;
         m.straight_tracks.name_counter = m.arc_tracks.name_counter = kIntMax;
       },
       MakeElements},
      {"sliders of 1e300 metres", [](Model& m) { m.objects[2].width = m.objects[4].height = 1e300; },
       [](OpenedLesson& w) { DragOver(w, 250, 480, 260, 470); }},  // the slope under its slider
      {"a charge drawn 2^31-1 pixels wide",
       [](Model& m) { m.registry.Edit(m.FindObjectByName(m.point_charges.names[0])).density = kIntMax; },
       DrawChargeLines},
  };
  const std::string folder = mech::testing::NewFolder("stored_bounds_");
  const std::string honest = io::JoinPath(folder, "honest.exp");
  ASSERT_TRUE(SaveExperiment(m(), ExperimentMedia(), honest));
  int n = 0;
  for (const Crafted& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Model> crafted;
    ExperimentMedia media;
    ASSERT_TRUE(LoadExperiment(honest, nullptr, crafted, media).Ok());
    c.put(*crafted);
    const std::string path = io::JoinPath(folder, "crafted" + std::to_string(++n) + ".exp");
    ASSERT_TRUE(SaveExperiment(*crafted, media, path));
    OpenedLesson w;
    ASSERT_TRUE(w.Load(path));
    EXPECT_EQ(WriteExperiment(*w.model, w.media), WriteExperiment(*crafted, media)) << "kept as stored";
    w.Prepare();
    c.use(w);
    SweepRunAndSave(w);
  }
}

}  // namespace
}  // namespace mech::edit::test
