// One run frame of a full scene at 1600 x 1000: the static layer copied in,
// every element kind, twenty balls with their pictures and vectors, notes,
// measurements, points and a function object. Each first checks what the
// frame must show: the first ball where its place puts it (origin (800,
// 500), 0.1 m a pixel: (-70 m, -16 m) is pixel (100, 660)) with its picture
// around it, and the x axis through the origin in the axis colour.
#include <benchmark/benchmark.h>

#include <string>

#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/fonts.h"

namespace {

using namespace mech;

// Enters one element in the model's registry, enabled and visible, under the same name its own
// record carries. The callers pass positional numbers, so the order counts: kind, three styles,
// density, three colours.
void Attr(Model& m, const std::string& name, int kind, int s1, int s2, int s3, int density, int c1, int c2,
          int c3) {
  SUB_STRUCT a;
  a.kind = kind;
  a.enable = a.visible = 1;
  a.style1 = s1;
  a.style2 = s2;
  a.style3 = s3;
  a.density = density;
  a.color1 = c1;
  a.color2 = c2;
  a.color3 = c3;
  a.name = name;
  m.registry.Add(a);
}

// Builds the whole scene in its constructor, so a benchmark has only to declare one and draw. The
// renderer holds on to the model, surfaces and host it is built with, so it has to stay declared
// after them: members are constructed in order of declaration and destroyed in reverse.
struct FullScene {
  std::unique_ptr<Model> model = NewModel();
  RenderSurfaces surfaces;
  RenderHost host;
  SceneRenderer renderer{*model, surfaces, host};

  FullScene() {
    gfx::EnsureGuiApplication();
    Model& m = *model;
    // The resets come before any filling, so that they cannot wipe what is set below. The scale is
    // not set here, and FrameFault's pixel numbers depend on the one in force after this.
    m.ResetExperiment();
    ResetVariableTable(m.variables);
    m.settings.origin_x = 800;
    m.settings.origin_y = 500;
    m.settings.show_grid = 1;
    m.settings.show_fine_grid = 1;
    surfaces.SetSceneSize(1600, 1000);
    for (int i = 0; i < 20; ++i) {
      S_OBJ& o = m.objects[i];
      o.kind = kBall;
      // Columns 7 m apart from -70 to 63, in rows that cycle through -16, -8, 0, 8 and 16. Ball 6,
      // for example, is at (-28, -8). Moving ball 0 means changing the numbers in FrameFault too.
      o.x0 = o.x = -70 + 7 * i;
      o.y0 = o.y = (i % 5) * 8 - 16;
      o.r = 0.6;
      o.m0 = o.m = 1;
      o.vx = o.vx0 = 3;
      o.vy = o.vy0 = -2;
      o.enable = o.visible = 1;
      // Runs from 50 to 240, so twenty balls stay within a colour byte.
      o.red = 50 + 10 * i;
      o.green = 200;
      o.blue = 100;
      o.name = "ball" + std::to_string(i);
      for (int v = 0; v < kVectorSwitchCount; ++v) o.vector_show[v] = 1;
      m.forces[i].own = {1, 2};
      m.forces[i].hanging_spring_x[0] = 3;
      // Needs the ball's fields set first, and has to come before the offsets below, which are
      // worked out from the bitmap's size.
      DrawBallPicture(m, i, surfaces.obj_bitmap[i]);
      gfx::Bitmap& b = surfaces.obj_bitmap[i];
      b.transparent = true;
      b.transparent_color = gfx::clBlack;
      // Puts the middle of the picture on the ball's place. The halves are whole numbers, so a
      // picture 13 wide gets -6; FrameFault halves the size the same way to find the matching
      // pixel.
      o.pic_left = -(b.Width() / 2);
      o.pic_top = -(b.Height() / 2);
      Attr(m, o.name, kMovingObject, 0, 0, 0, 0, 0, 0, 0);
    }
    for (int k = 0; k < 5; ++k) {
      std::string n = std::to_string(k);
      m.point_charges.rec[k] = {-60.0 + 30 * k, 40, k % 2 ? 1e-6 : -1e-6};
      m.point_charges.names[k] = "q" + n;
      Attr(m, "q" + n, kPointCharge, 1, 1, 0, 10, 0xFFFFFF, 0xFF0000, 0xFFFF);
      m.gravitation_centres.rec[k] = {-60.0 + 30 * k, -40, 1e3};
      m.gravitation_centres.names[k] = "M" + n;
      Attr(m, "M" + n, kGravitationCentre, 1, 1, 1, 12, 0xFFFFFF, 0x808080, 0xFF);
      // Spring k has the x of ball k and carries its index. The cast is needed because C++ refuses
      // to narrow an int variable to double inside braces.
      m.hanging_springs.rec[k] = {-70.0 + 7 * k, 45, 10, 5, 0, double(k)};
      m.hanging_springs.names[k] = "S" + n;
      Attr(m, "S" + n, kHangingSpring, 2, 1, 10, 6, 0xFFFFFF, 0xFFFF00, 0);
      // A chain of neighbours, from 5 and 6 up to 9 and 10.
      m.connecting_springs.rec[k] = {double(5 + k), double(6 + k), 7, 5, 0};
      m.connecting_springs.names[k] = "CS" + n;
      Attr(m, "CS" + n, kConnectingSpring, 0, 1, 8, 5, 0, 0x00FF00, 0);
      m.straight_tracks.rec[k].x1 = -75;
      m.straight_tracks.rec[k].y1 = -30 - 3 * k;
      m.straight_tracks.rec[k].x2 = 75;
      m.straight_tracks.rec[k].y2 = -35 - 3 * k;
      m.straight_tracks.names[k] = "T" + n;
      Attr(m, "T" + n, kStraightTrack, 2, 0, 0, 0, 0x00FF00, 0, 0);
      m.arc_tracks.rec[k] = {30.0 * k - 60, 20, 0.3, 2.5, 6, 0, 0};
      m.arc_tracks.names[k] = "C" + n;
      Attr(m, "C" + n, kArcTrack, 1, 0, 0, 0, 0x00FFFF, 0, 0);
      m.nails[k] = {1, -50.0 + 25 * k, 10, "N" + n};
      Attr(m, "N" + n, kNail, 1, 1, 2, 10, 0xFFFFFF, 0x808080, 0xFF);
      m.pulleys[k] = {1, -50.0 + 25 * k, 30, 10, "P" + n, ""};
      Attr(m, "P" + n, kPulley, 2, 1, 0, 10, 0xFFFFFF, 0x808080, 0);
    }
    for (int k = 0; k < 3; ++k) {
      std::string n = std::to_string(k);
      // Three areas side by side, each 48 m wide with 4 m between them: -78 to -30, -26 to 22 and
      // 26 to 74. The electric, magnetic and damping areas take separate bands of y, so they do
      // not cover one another.
      m.electric_fields.rec[k] = {-78.0 + 52 * k, -10, -30.0 + 52 * k, 20, 0.7 + k, 100};
      m.electric_fields.names[k] = "E" + n;
      Attr(m, "E" + n, kElectricField, 1, 1, 1, 5, 0xFFFFFF, 0x00FFFF, 0xFF);
      m.magnetic_fields.rec[k] = {-78.0 + 52 * k, -45, -30.0 + 52 * k, -15, k == 1 ? 10.0 : -1.0, 1};
      m.magnetic_fields.names[k] = "B" + n;
      Attr(m, "B" + n, kMagneticField, 1, 1, 0, 5, 0xFFFFFF, 0x00FF00, 0);
      m.damping_media.rec[k] = {-78.0 + 52 * k, 30, -30.0 + 52 * k, 48, 1, 1, 0};
      m.damping_media.names[k] = "Z" + n;
      Attr(m, "Z" + n, kDampingMedium, 1, 0, 1, 10, 0x808080, 0, 0xC0C0C0);
      m.hanging_strings.rec[k] = {-20.0 + 10 * k, 45, 10, 1, 1, double(10 + k)};
      m.hanging_strings.names[k] = "H" + n;
      Attr(m, "H" + n, kHangingString, 1, 1, 0, 0, 0xFFFFFF, 0xFFFFFF, 0);
      // Pairs 14 and 17, 15 and 18, 16 and 19, so no ball is on two ropes and the last index is
      // the last ball. Each rope takes pulleys k and k + 1, at most 3 of the five made above.
      m.connecting_ropes.rec[k] = {double(14 + k), double(17 + k), 30, 1, 0};
      m.connecting_ropes.names[k] = "R" + n;
      m.rope_pulleys[k].count = 2;
      m.rope_pulleys[k].pulleys[0] = k;
      m.rope_pulleys[k].pulleys[1] = k + 1;
      Attr(m, "R" + n, kConnectingRope, 0, 1, 0, 0, 0, 0xFF00FF, 0);
    }
    for (int k = 0; k < 10; ++k) {
      ZHU_SHI& note = m.notes[k];
      note.frame = 1 + k % 2;
      // Notes are placed in pixels, not metres: x from 20 to 1370, near the bottom of the
      // 1000-pixel frame.
      note.x = 20 + 150 * k;
      note.y = 940;
      note.font_height = -13;
      note.font_color = 0xFFFFFF;
      note.font_name = "Arial";
      note.text = "t = {t} s";
      note.name = "note" + std::to_string(k);
      DU_LIANG& d = m.measurements[k];
      d.kind = 2;
      d.show_line = 1;
      d.label_x = 10;
      d.label_y = 10 + 20 * k;
      d.color = 0xFFFF;
      d.description = "d = ";
      d.value = 1.2345 * k;
      d.ref_type = d.ref_type2 = 1;
      // Refers to the balls by name, so the loop that names them has to run first. The last pair
      // is balls 9 and 10.
      d.object1 = m.objects[k].name;
      d.object2 = m.objects[k + 1].name;
      GU_DING_DIAN& p = m.points[k];
      p.used = 1;
      p.x = -70 + 14 * k;
      p.y = 35;
      p.color = 0xFFFF00;
      p.vector_shown = 1;
      p.vector_scale = 1;
      p.x_var = p.y_var = "t";
      p.display_text = "P{t}";
      p.font_height = -11;
      p.font_name = "Arial";
      p.name = "point" + std::to_string(k);
    }
    FUN_GRAPH& f = m.fun_graphs[0];
    f.used = 1;
    f.center_x = 1400;
    f.center_y = 150;
    f.x_scale = f.y_scale = 1;
    f.origin_px = f.origin_py = 30;
    f.back_color = 0xFFFFFF;
    f.series_colors[0] = 0xFF;
    // Every curve gets the text "NULL" before the first one is given t; the other way round, the
    // loop would overwrite it.
    for (int s = 0; s < kFunGraphCurves; ++s) f.x_vars[s] = f.y_vars[s] = "NULL";
    f.x_vars[0] = f.y_vars[0] = "t";
    surfaces.fun_bitmap[0].SetSize(300, 240);
    renderer.prepar_obj();
    renderer.ResetFunGraphs();
    // Set after the set-up drawing. The design benchmark puts it back to 0 before it draws.
    m.engine.engine_running = 1;
  }
};

// Empty when the frame on the back buffer shows what it must.
std::string FrameFault(FullScene& scene) {
  // Reads the results of a drawing already made, so a frame has to be drawn before this is called.
  gfx::Bitmap& frame = scene.surfaces.back_buffer;
  const S_OBJ& ball = scene.model->objects[0];
  if (ball.screen_x != 100 || ball.screen_y != 660) return "the first ball is not at pixel (100, 660)";
  // Off the middle, where the vectors start.
  const gfx::Bitmap& picture = scene.surfaces.obj_bitmap[0];
  // Three pixels left and up is about 4.2 from the centre, still inside the ball, whose 0.6 m
  // radius is 6 pixels.
  if (frame.Pixel(100 - 3, 660 - 3) != picture.Pixel(picture.Width() / 2 - 3, picture.Height() / 2 - 3))
    return "the first ball's picture is not around its place";
  // Row 500 is the origin's height, and column 1590 is 79 m to the right, beyond the balls, tracks
  // and field areas, which end at 75 m or before.
  if (frame.Pixel(1590, 500) != gfx::Color(kWhite)) return "the x axis is not through the origin in its colour";
  return {};
}

// SkipWithError does not leave the benchmark function, so the caller has to return when this gives
// false.
bool Checked(benchmark::State& state, FullScene& scene) {
  const std::string fault = FrameFault(scene);
  if (!fault.empty()) state.SkipWithError(fault.c_str());
  return fault.empty();
}

void BM_RunFrame1600x1000(benchmark::State& state) {
  FullScene scene;
  // Drawn outside the timed loop: it gives the check a frame to read and keeps the first draw out
  // of the figures.
  scene.renderer.RunFrame();
  if (!Checked(state, scene)) return;
  for (auto _ : state) {
    scene.renderer.RunFrame();
    benchmark::DoNotOptimize(scene.surfaces.back_buffer.Pixel(800, 500));
  }
}
BENCHMARK(BM_RunFrame1600x1000)->Unit(benchmark::kMillisecond);

void BM_DesignFrame1600x1000(benchmark::State& state) {
  FullScene scene;
  scene.model->engine.engine_running = 0;
  // Draws again now that the engine is stopped, so that the check sees a design frame and not one
  // left from the set-up.
  scene.renderer.prepar_obj();
  if (!Checked(state, scene)) return;
  for (auto _ : state) scene.renderer.prepar_obj();
}
BENCHMARK(BM_DesignFrame1600x1000)->Unit(benchmark::kMillisecond);

}  // namespace
