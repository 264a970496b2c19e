// A teacher's photo on a ball, 2000 x 2000 pixels in an 800 x 600 scene:
// strobe stamps of it, and the ball's picture drawn in a run frame at
// several zooms. The stamps are timed beside the way they were made before,
// blending two copies of the whole picture, once first checked that the
// strobe leaves the static layer exactly as that way does (stamps at one
// place and at another, over a layer with a pattern). The frame checks that
// the picture drawn is the picture stretched plainly into its rectangle.
// Stamps in a zoomed-out view (a 120-pixel ball after 缩小 three times, a
// 4000 x 3000 photo after eleven) check first that they are the picture as
// the frame draws it, blended the old way; two photos strobed in turn by a
// 500-line program check first that they leave the layer as stamps made
// whole one by one do.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "mechanics/model/model.h"
#include "mechanics/render/scene_view.h"
#include "mechanics/render/strobe.h"
#include "mechanics/render/testing/pictures.h"
#include "mechanics/render/testing/stamp_through_copies.h"
#include "platform/gfx/fonts.h"

namespace {

using namespace mech;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kPhoto = 2000;

struct PhotoScene {
  std::unique_ptr<Model> model = NewModel();
  RenderSurfaces surfaces;
  RenderHost host;
  SceneRenderer renderer{*model, surfaces, host};
  Strobe strobe{*model, surfaces};

  explicit PhotoScene(int side) : PhotoScene(side, side) {}
  PhotoScene(int w, int h) {
    gfx::EnsureGuiApplication();
    Model& m = *model;
    m.ResetExperiment();
    m.settings.origin_x = kWidth / 2;
    m.settings.origin_y = kHeight / 2;
    m.settings.scale = 0.01;
    surfaces.SetSceneSize(kWidth, kHeight);
    S_OBJ& o = m.objects[0];
    o.kind = kBall;
    o.m = o.m0 = 1;
    o.r = 0.06;
    o.enable = o.visible = 1;
    o.name = "ball";
    SUB_STRUCT a;
    a.kind = kMovingObject;
    a.enable = a.visible = 1;
    a.name = o.name;
    m.registry.Add(a);
    surfaces.obj_bitmap[0] = mech::testing::PatternedPicture(w, h);
    mech::testing::CarryPicture(o, w, h);
    FreshLayer();
  }
  void FreshLayer() {
    gfx::Bitmap& layer = surfaces.run_background;
    for (int y = 0; y < layer.Height(); ++y)
      for (int x = 0; x < layer.Width(); ++x) layer.SetPixel(x, y, gfx::Rgb(x % 256, y % 256, (x + y) % 256));
  }
  // The ball at x metres (a pixel is 0.01 m).
  void Place(double x) { model->objects[0].x0 = model->objects[0].x = x; }
};

bool SamePixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// Stamps at the centre, again there, then 37 pixels right and up: the
// strobe's layer and the copies' layer must agree after each round.
bool StampsAsTheCopiesMakeThem(PhotoScene& scene) {
  scene.FreshLayer();
  gfx::Bitmap expected = scene.surfaces.run_background;
  const gfx::Bitmap& picture = scene.surfaces.obj_bitmap[0];
  for (int round = 0; round < 24; ++round) {
    const int dx = round < 12 ? 0 : 37;
    scene.Place(dx * 0.01);
    scene.model->objects[0].y0 = scene.model->objects[0].y = dx * 0.01;
    scene.strobe.program_flash("ball");
    mech::testing::StampThroughCopies(picture, kWidth / 2 + dx, kHeight / 2 - dx, expected);
    if (!SamePixels(scene.surfaces.run_background, expected)) return false;
  }
  return true;
}

bool Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

// The stamps of the photo's scene checked once for the benchmarks timed on
// it, each on a scene of its own: the check blends whole copies of the
// photo two dozen times, far longer than any of them times.
bool StampsChecked(benchmark::State& state) {
  static const bool ok = [] {
    PhotoScene scene(kPhoto);
    return StampsAsTheCopiesMakeThem(scene);
  }();
  return Check(state, ok, "the stamps differ from the blended copies");
}

// One stamp covering the whole scene, at a place other than the last one's
// so that nothing of it is settled.
void BM_StrobeStampWholeScene(benchmark::State& state) {
  if (!StampsChecked(state)) return;
  PhotoScene scene(kPhoto);
  int k = 0;
  for (auto _ : state) {
    scene.Place((k++ % 2) * 0.01);
    scene.strobe.program_flash("ball");
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_StrobeStampWholeScene)->Unit(benchmark::kMillisecond);

void BM_StrobeStampThroughCopies(benchmark::State& state) {
  if (!StampsChecked(state)) return;
  PhotoScene scene(kPhoto);
  const gfx::Bitmap& picture = scene.surfaces.obj_bitmap[0];
  int k = 0;
  for (auto _ : state)
    mech::testing::StampThroughCopies(picture, kWidth / 2 + (k++ % 2), kHeight / 2,
                                      scene.surfaces.run_background);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_StrobeStampThroughCopies)->Unit(benchmark::kMillisecond);

// A program strobing the ball on all its 500 lines over a fresh layer, as
// every design frame runs it.
void BM_StrobeProgramOf500Lines(benchmark::State& state) {
  if (!StampsChecked(state)) return;
  PhotoScene scene(kPhoto);
  scene.Place(0);
  for (auto _ : state) {
    state.PauseTiming();
    scene.FreshLayer();
    state.ResumeTiming();
    for (int line = 0; line < kMaxProgramLines; ++line) scene.strobe.program_flash("ball");
  }
}
BENCHMARK(BM_StrobeProgramOf500Lines)->Unit(benchmark::kMillisecond);

// The ball's picture in a run frame at zoom arg / 10: its pixels are those
// of the picture stretched plainly into the rectangle the zoom gives it.
void BM_PhotoInRunFrame(benchmark::State& state) {
  PhotoScene scene(kPhoto);
  const double zoom = state.range(0) / 10.0;
  scene.model->settings.zoom = zoom;
  scene.model->objects[0].screen_x = kWidth / 2;
  scene.model->objects[0].screen_y = kHeight / 2;
  const gfx::Bitmap& picture = scene.surfaces.obj_bitmap[0];
  gfx::Bitmap expected(kWidth, kHeight);
  const int half = static_cast<int>(kPhoto / 2 / zoom);
  if (zoom > 0.9 && zoom < 1.1)
    expected.Canvas().Draw(kWidth / 2 - kPhoto / 2, kHeight / 2 - kPhoto / 2, picture);
  else
    expected.Canvas().StretchDraw(
        {kWidth / 2 - half, kHeight / 2 - half, kWidth / 2 + half, kHeight / 2 + half}, picture);
  scene.renderer.DrawObjectPictures();
  if (!Check(state, SamePixels(scene.surfaces.back_buffer, expected),
             "the picture is not drawn as stretched"))
    return;
  for (auto _ : state) scene.renderer.DrawObjectPictures();
}
BENCHMARK(BM_PhotoInRunFrame)->Arg(10)->Arg(12)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);

// A stamp after 缩小 pressed arg times: of a 120-pixel ball after three, of
// a 4000 x 3000 photo after eleven. It must be the picture stretched as the
// frame draws it (half its size over the zoom about the ball) blended the
// old way, at a fresh place each time.
void BM_StrobeStampZoomedOut(benchmark::State& state) {
  const int presses = static_cast<int>(state.range(0));
  const int w = presses < 5 ? 120 : 4000, h = presses < 5 ? 120 : 3000;
  PhotoScene scene(w, h);
  double zoom = 1;
  for (int k = 0; k < presses; ++k) zoom *= 1.2;
  scene.model->settings.zoom = zoom;
  const gfx::Bitmap& picture = scene.surfaces.obj_bitmap[0];
  const gfx::Rect r{
      static_cast<int>(kWidth / 2 - (w / 2) / zoom), static_cast<int>(kHeight / 2 - (h / 2) / zoom),
      static_cast<int>(kWidth / 2 + (w / 2) / zoom), static_cast<int>(kHeight / 2 + (h / 2) / zoom)};
  gfx::Bitmap expected = scene.surfaces.run_background;
  mech::testing::StampThroughCopiesAt(mech::testing::DrawnCopy(picture, r.right - r.left, r.bottom - r.top),
                                      r.left, r.top, expected);
  scene.strobe.program_flash("ball");
  if (!Check(state, SamePixels(scene.surfaces.run_background, expected),
             "the stamp is not the picture as drawn, blended"))
    return;
  int k = 0;
  for (auto _ : state) {
    scene.Place((++k % 2) * 0.01);
    scene.strobe.program_flash("ball");
  }
  state.SetItemsProcessed(state.iterations() * int64_t{r.right - r.left} * (r.bottom - r.top));
}
BENCHMARK(BM_StrobeStampZoomedOut)->Arg(3)->Arg(11)->Unit(benchmark::kMicrosecond);

// Two bodies 100 and 150 pixels apart, each with an 800 x 600 photo,
// strobed in turn on the 500 lines of a program over a fresh layer, as every
// design frame and every tick of a run runs it.
struct PairScene {
  PhotoScene a{800, 600};
  PairScene() {
    mech::Model& m = *a.model;
    m.objects[1] = m.objects[0];
    m.objects[1].name = "other";
    m.objects[1].x0 = m.objects[1].x = 1.0;
    m.objects[1].y0 = m.objects[1].y = -1.5;
    mech::SUB_STRUCT s;
    s.kind = mech::kMovingObject;
    s.enable = s.visible = 1;
    s.name = "other";
    m.registry.Add(s);
    a.surfaces.obj_bitmap[1] = mech::testing::PatternedPicture(800, 600, 32, 7);
  }
  void Program(mech::Strobe& strobe) {
    for (int line = 0; line < mech::kMaxProgramLines; ++line)
      strobe.program_flash(line % 2 ? "other" : "ball");
  }
};

// Each stamp made whole by a strobe that remembers nothing.
bool InTurnAsWholeStampsMakeIt(PairScene& pair) {
  PairScene whole;
  for (int line = 0; line < 120; ++line) {
    const char* name = line % 2 ? "other" : "ball";
    pair.a.strobe.program_flash(name);
    mech::Strobe(*whole.a.model, whole.a.surfaces).program_flash(name);
    if (!SamePixels(pair.a.surfaces.run_background, whole.a.surfaces.run_background)) return false;
  }
  return true;
}

void BM_StrobeTwoPhotosInTurn(benchmark::State& state) {
  PairScene pair;
  if (!Check(state, InTurnAsWholeStampsMakeIt(pair), "stamps in turn differ from whole stamps")) return;
  for (auto _ : state) {
    state.PauseTiming();
    pair.a.FreshLayer();
    state.ResumeTiming();
    pair.Program(pair.a.strobe);
  }
}
BENCHMARK(BM_StrobeTwoPhotosInTurn)->Unit(benchmark::kMillisecond);

}  // namespace
