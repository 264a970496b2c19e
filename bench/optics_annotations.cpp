// Text boxes and pictures in an optics scene: reading a document that embeds
// an 800 x 600 picture (its BMP is checked, copied and decoded), and one
// repaint of a 1280 x 1024 drawing holding the picture stretched over half
// the screen and a four-line text box with a background. Each first checks
// its answer: the picture read back has the pixels it was written with
// (pixel (x, y) is colour 7x + 13y), and the repaint shows its pixels
// stretched into the box (pixel (320, 512) is the picture's (400, 300))
// and the text box on its background colour.
#include <benchmark/benchmark.h>

#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "platform/gfx/fonts.h"

namespace {

using optics::BaseDataStruct;

void Fill(optics::OpticsScene& scene) {
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  auto& image = static_cast<optics::DrawImage&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawImage")));
  image.Corners = {BaseDataStruct{0, 0}, {640, 0}, {640, 1024}, {0, 1024}};
  image.SkipNextDraw = 0;
  image.Picture = std::make_shared<optics::BoxPicture>();
  image.Picture->bitmap = gfx::Bitmap(800, 600);
  image.Picture->bitmap.SetPixelFormat(24);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) image.Picture->bitmap.SetPixel(x, y, static_cast<gfx::Color>(x * 7 + y * 13));
  image.Picture->bmp = image.Picture->bitmap.ToBmpBytes();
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

}  // namespace
