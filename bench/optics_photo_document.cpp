// Writes the optics documents the picture timings are taken on: a page
// holding one picture box for each W x H given, each a generated photograph
// (a smooth colour field with a grid) stored as the picture box stores what
// it takes, a 24-bit bitmap, in a box of 400 x 300 beside the one before;
// with --paint-header, with the header a paint program writes (96 dots an
// inch, no image size) as a document another editor made holds it; with
// --courseware, closed by its trailer as LumoraWeb's courseware is.
//   optics_photo_document OUT.exo [--paint-header] [--courseware] WxH [WxH ...]
// A teacher's 12 MP phone photo beside an A4 page scanned at 300 dpi:
//   optics_photo_document photo_and_scan.exo 4032x3024 2480x3508
// A camera's 20 MP photo beside a phone's, and three phone photos:
//   optics_photo_document camera_and_phone.exo 5472x3648 4032x3024
//   optics_photo_document three_photos.exo --paint-header 4032x3024 4032x3024 4032x3024
// A web page's courseware of two phone photos:
//   optics_photo_document two_photos.exo --courseware 4032x3024 4032x3024
#include <cstring>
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
  bool paint_header = false, courseware = false;
  int first = 2;
  for (; first < argc && std::string(argv[first]).starts_with("--"); ++first) {
    const std::string option = argv[first];
    if (option == "--paint-header") {
      paint_header = true;
    } else if (option == "--courseware") {
      courseware = true;
    } else {
      first = argc;
    }
  }
  if (argc <= first) {
    std::cerr << "usage: optics_photo_document OUT.exo [--paint-header] [--courseware] WxH [WxH ...]\n";
    return 2;
  }
  optics::OpticsScene scene(100, 100);
  optics::FillNewDocumentHeader(scene.DocumentHeader, "2026-01-01 00:00:00");
  for (int k = first; k < argc; ++k) {
    int w = 0, h = 0;
    if (!text::ParseSizeArgument(argv[k], 16384, w, h)) {
      std::cerr << "not a size: " << argv[k] << "\n";
      return 2;
    }
    auto& image =
        static_cast<optics::DrawImage&>(scene.Append(optics::CreateObjectByClassName(scene, "DrawImage")));
    const float left = 20.0f + 420.0f * static_cast<float>(k - first);
    image.Corners = {optics::BaseDataStruct{left, 20}, {left + 400, 20}, {left + 400, 320}, {left, 320}};
    image.SkipNextDraw = 0;
    auto picture = std::make_shared<optics::BoxPicture>();
    image.Picture = picture;
    picture->bitmap = bench::Photograph(w, h);
    picture->bitmap.SetPixelFormat(24);
    picture->bmp = picture->bitmap.ToBmpBytes();
    if (paint_header) {
      for (const size_t at : {38, 42}) std::memcpy(picture->bmp.data() + at, "\xC4\x0E\0\0", 4);
      std::memset(picture->bmp.data() + 34, 0, 4);
    }
    picture->bitmap = gfx::Bitmap();  // only the stored bytes are written
    image.HasPicture = 1;
  }
  std::vector<uint8_t> doc = optics::WriteDocument(scene);
  if (courseware) doc = optics::BindDocument({}, doc);
  if (!io::WriteFileAtomic(argv[1], doc)) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
