// Text boxes and pictures in an optics scene: reading a document that embeds
// an 800 x 600 picture (its BMP is checked, copied and decoded), and one
// repaint of a 1280 x 1024 drawing holding the picture stretched over half
// the screen and a four-line text box with a background. Each first checks
// its answer: the picture read back has the pixels it was written with
// (pixel (x, y) is colour 7x + 13y), and the repaint shows its pixels
// stretched into the box (pixel (320, 512) is the picture's (400, 300))
// and the text box on its background colour.
//
// Then documents at the bound of what a repaint may cost, read and
// repainted on a 1920 x 1080 drawing: the 30,000 labelled point sources the
// bound was chosen for, and documents of the costliest objects the reader
// takes until it stops at the bound (small text boxes showing the default
// text, filled prisms over the whole drawing, mirrors across it in the
// widest pen, imaging systems with the largest panels). Each first checks
// that the reader stopped where it should (the sources all read, the others
// cut at the bound with its message) and that the repaint shows the objects
// (a source's dot, the default text's ink inside a box, the prisms' merged
// fill, a mirror's stroke, an image panel's white).
#include <benchmark/benchmark.h>

#include <functional>

#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/glass.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/point_lamp_house.h"
#include "platform/gfx/fonts.h"

namespace {

using optics::BaseDataStruct;

void Fill(optics::OpticsScene& scene) {
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  auto& image = static_cast<optics::DrawImage&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawImage")));
  image.Corners = {BaseDataStruct{0, 0}, {640, 0}, {640, 1024}, {0, 1024}};
  image.SkipNextDraw = 0;
  auto picture = std::make_shared<optics::BoxPicture>();
  image.Picture = picture;
  picture->bitmap = gfx::Bitmap(800, 600);
  picture->bitmap.SetPixelFormat(24);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) picture->bitmap.SetPixel(x, y, static_cast<gfx::Color>(x * 7 + y * 13));
  picture->bmp = picture->bitmap.ToBmpBytes();
  image.HasPicture = 1;
  image.Filled = 1;
  image.FillColor = 0;
  auto& box = static_cast<optics::DrawString&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawString")));
  box.Corners = {BaseDataStruct{700, 100}, {1200, 100}, {1200, 400}, {700, 400}};
  box.SkipNextDraw = 0;
  box.Lines = {"凸透镜成像规律", "u > 2f: 倒立缩小实像", "f < u < 2f: 倒立放大实像", "u < f: 正立放大虚像"};
  box.Filled = 1;
}

gfx::Color Written(int x, int y) { return static_cast<gfx::Color>(x * 7 + y * 13); }

bool Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

void BM_ReadDocumentWithPicture(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene source(100, 100);
  Fill(source);
  const std::vector<uint8_t> doc = optics::WriteDocument(source);
  optics::OpticsScene scene(100, 100);
  {
    const bool opened = optics::OpenDocumentFile(scene, doc).opened;
    const auto* image = opened && !scene.Objects.empty() ? dynamic_cast<optics::DrawImage*>(scene.Objects[0].get()) : nullptr;
    const gfx::Bitmap* read = image && image->Picture ? &image->Picture->bitmap : nullptr;
    if (!Check(state,
               read && read->Pixel(400, 300) == Written(400, 300) && read->Pixel(799, 599) == Written(799, 599),
               "the picture does not read back as written"))
      return;
  }
  for (auto _ : state) {
    const optics::ReadResult r = optics::OpenDocumentFile(scene, doc);
    benchmark::DoNotOptimize(r.opened);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ReadDocumentWithPicture)->Unit(benchmark::kMillisecond);

void BM_RepaintPictureAndTextBox(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  optics::OpticsScene scene(1280, 1024);
  Fill(scene);
  scene.RedrawScene();
  const gfx::Bitmap& d = scene.drawing;
  if (!Check(state,
             d.Pixel(320, 512) == Written(400, 300) && d.Pixel(639, 1023) == Written(799, 599) &&
                 d.Pixel(1190, 390) == scene.Objects[1]->FillColor,
             "the picture or the text box's background is not where its box is"))
    return;
  for (auto _ : state) scene.RedrawScene();
}
BENCHMARK(BM_RepaintPictureAndTextBox)->Unit(benchmark::kMillisecond);

// --- Documents at the repaint bound ------------------------------------------------------

template <class T>
T& Add(optics::OpticsScene& scene, const char* class_name) {
  T& o = static_cast<T&>(scene.Append(optics::CreateObjectByClassName(scene, class_name)));
  o.SkipNextDraw = 0;
  return o;
}

struct AtTheBound {
  const char* name;
  int objects;  // written; the reader may stop before
  std::function<void(optics::OpticsScene&, int)> make;
  bool cut;  // the reader stops at the bound
  // What the repainted drawing shows of the objects read.
  std::function<bool(optics::OpticsScene&)> shows;
};

const AtTheBound kAtTheBound[] = {
    {"point sources", 30001,
     [](optics::OpticsScene& scene, int i) {
       if (i == 30000) {
         auto& m = Add<optics::FlatMirror>(scene, "FlatMirror");
         m.Points[0] = {1500, 400};
         m.Points[1] = {-500, 400};
         return;
       }
       auto& s = Add<optics::PointLampHouse>(scene, "PointLampHouse");
       const float x = 100.0f + 4 * static_cast<float>(i % 200),
                   y = 50.0f + 2 * static_cast<float>(i / 200 % 150);
       s.Points[0] = {x, y};
       s.Points[1] = {x - 40, y + 50};
       s.Points[2] = {x, y + 50};
       s.Points[3] = {x + 50, i % 2 ? y - 50 : y + 50};
     },
     false,
     // The last row's last source, drawn over the others: its dot.
     [](optics::OpticsScene& scene) {
       return scene.drawing.Pixel(100 + 4 * 199, 50 + 2 * 149) == 0x0000FFu;
     }},
    {"small text boxes", 40000,
     [](optics::OpticsScene& scene, int i) {
       auto& b = Add<optics::DrawString>(scene, "DrawString");
       const float x = static_cast<float>(20 + i % 30 * 62), y = static_cast<float>(20 + i / 30 % 45 * 22);
       b.Corners = {BaseDataStruct{x, y}, {x + 60, y}, {x + 60, y + 20}, {x, y + 20}};
       b.SetText("");
     },
     true,
     [](optics::OpticsScene& scene) {
       const gfx::Color text = static_cast<optics::DrawString&>(*scene.Objects[0]).OwnFont.color;
       int ink = 0;
       for (int y = 24; y < 38; ++y)
         for (int x = 24; x < 78; ++x) ink += scene.drawing.Pixel(x, y) == text;
       return ink > 20;
     }},
    {"filled prisms over the drawing", 25000,
     [](optics::OpticsScene& scene, int i) {
       auto& p = Add<optics::ThreePrism>(scene, "ThreePrism");
       p.V = {BaseDataStruct{1000, -3000}, {-3000, 3000}, {5000, 3000}};
       p.Filled = 1;
       p.FillColor = static_cast<gfx::Color>(1u << (i % 24));
     },
     true, [](optics::OpticsScene& scene) { return scene.drawing.Pixel(960, 540) == 0xFFFFFFu; }},
    {"mirrors across the drawing in the widest pen", 10000,
     [](optics::OpticsScene& scene, int i) {
       auto& m = Add<optics::FlatMirror>(scene, "FlatMirror");
       m.Points[0] = {0, static_cast<float>(i % 1000)};
       m.Points[1] = {1900, static_cast<float>(1000 - i % 1000)};
       m.LineWidth = optics::kMaxPenWidth;
     },
     true,
     [](optics::OpticsScene& scene) { return scene.drawing.Pixel(950, 500) == scene.Objects[0]->Color; }},
    {"imaging systems with the largest panels", 50,
     [](optics::OpticsScene& scene, int) {
       auto& s = Add<optics::ImagingSystem>(scene, "ImagingSystem");
       s.ObjectPanelOrigin = {1900, 0};
       s.ImagePanelOrigin = {0, 0};
       s.ObjectPanelWidth = s.ObjectPanelHeight = s.ImagePanelWidth = s.ImagePanelHeight = 4096;
     },
     true, [](optics::OpticsScene& scene) { return scene.drawing.Pixel(300, 900) == gfx::clWhite; }},
};

std::vector<uint8_t> BoundDocument(const AtTheBound& kind) {
  optics::OpticsScene scene(100, 100);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-12-14 09:00:00");
  for (int i = 0; i < kind.objects; ++i) kind.make(scene, i);
  return optics::WriteDocument(scene);
}

// Reads the document into a 1920 x 1080 scene and checks where the reader
// stopped and what a repaint shows.
bool ReadAndCheck(benchmark::State& state, const AtTheBound& kind, const std::vector<uint8_t>& doc,
                  optics::OpticsScene& scene) {
  const optics::ReadResult read = optics::OpenDocumentFile(scene, doc);
  const bool stopped_at_the_bound =
      kind.cut ? read.messages.size() == 1 && optics::MessageIs(read.messages[0], optics::kMsgTooMuchDrawing)
               : read.messages.empty();
  if (!Check(state, stopped_at_the_bound, "the reader did not stop where the bound is")) return false;
  if (!Check(state, kind.cut ? scene.CountObjects() < kind.objects : scene.CountObjects() == kind.objects,
             "the reader kept the wrong objects"))
    return false;
  scene.RedrawScene();
  return Check(state, kind.shows(scene), "the repaint does not show the objects read");
}

void BM_ReadAtTheRepaintBound(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const AtTheBound& kind = kAtTheBound[state.range(0)];
  state.SetLabel(kind.name);
  const std::vector<uint8_t> doc = BoundDocument(kind);
  optics::OpticsScene scene(1920, 1080);
  if (!ReadAndCheck(state, kind, doc, scene)) return;
  for (auto _ : state) benchmark::DoNotOptimize(optics::OpenDocumentFile(scene, doc).opened);
  state.counters["objects"] = scene.CountObjects();
}
BENCHMARK(BM_ReadAtTheRepaintBound)->DenseRange(0, 4)->ArgName("kind")->Unit(benchmark::kMillisecond);

void BM_RepaintAtTheBound(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  const AtTheBound& kind = kAtTheBound[state.range(0)];
  state.SetLabel(kind.name);
  optics::OpticsScene scene(1920, 1080);
  if (!ReadAndCheck(state, kind, BoundDocument(kind), scene)) return;
  for (auto _ : state) scene.RedrawScene();
  state.counters["objects"] = scene.CountObjects();
}
BENCHMARK(BM_RepaintAtTheBound)->DenseRange(0, 4)->ArgName("kind")->Unit(benchmark::kMillisecond);

}  // namespace
