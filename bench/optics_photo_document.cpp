// Writes the optics documents the picture timings are taken on: a page
// holding one picture box for each W x H given, each a generated photograph
// (a smooth colour field with a grid) stored as the picture box stores what
// it takes, a 24-bit bitmap, in a box of 400 x 300 beside the one before.
//   optics_photo_document OUT.exo WxH [WxH ...]
// A teacher's 12 MP phone photo beside an A4 page scanned at 300 dpi:
//   optics_photo_document photo_and_scan.exo 4032x3024 2480x3508
#include <iostream>
#include <string>
#include <vector>

#include "bench/photograph.h"
#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "platform/io/files.h"
#include "platform/text/size_argument.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: optics_photo_document OUT.exo WxH [WxH ...]\n";
    return 2;
  }
  optics::OpticsScene scene(100, 100);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  for (int k = 2; k < argc; ++k) {
    int w = 0, h = 0;
    if (!text::ParseSizeArgument(argv[k], 16384, w, h)) {
      std::cerr << "not a size: " << argv[k] << "\n";
      return 2;
    }
    auto& image =
        static_cast<optics::DrawImage&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawImage")));
    const float left = 20.0f + 420.0f * static_cast<float>(k - 2);
    image.Corners = {optics::BaseDataStruct{left, 20}, {left + 400, 20}, {left + 400, 320}, {left, 320}};
    image.SkipNextDraw = 0;
    image.Picture = std::make_shared<optics::BoxPicture>();
    image.Picture->bitmap = bench::Photograph(w, h);
    image.Picture->bitmap.SetPixelFormat(24);
    image.Picture->bmp = image.Picture->bitmap.ToBmpBytes();
    image.Picture->bitmap = gfx::Bitmap();  // only the stored bytes are written
    image.HasPicture = 1;
  }
  const std::vector<uint8_t> doc = optics::WriteDocument(scene);
  if (!io::WriteFileAtomic(argv[1], doc)) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
