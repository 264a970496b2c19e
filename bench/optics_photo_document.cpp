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
// With --one-bit or --run-length, each picture is a black-and-white page
// as a scanner stores it instead: 1 bit a pixel, or 8-bit runs of 255
// pixels (a page of a few hundred kilobytes that decodes to a hundred
// megabytes); --seed N varies its lines, so that documents differ.
//   optics_photo_document scan.exo --courseware --one-bit --seed 3 4960x7016
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/photograph.h"
#include "optics/document/document.h"
#include "optics/scene/annotation.h"
#include "optics/scene/factory.h"
#include "platform/io/files.h"
#include "platform/text/size_argument.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A black-and-white page of lines of text as a scanner stores it: 1 bit a
// pixel, or run-length 8-bit rows (runs of 255 pixels).
std::vector<uint8_t> ScannedPage(int w, int h, bool run_length, unsigned seed) {
  std::vector<uint8_t> rows;
  const int line = 40 + int(seed % 64);
  const auto ink = [&](int x, int y) { return ((x / 9 + y / 3) % 7 == 0 && (y / line) % 2 == 0) ? 1 : 0; };
  if (run_length) {
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < w; x += 255) {
        rows.push_back(static_cast<uint8_t>(std::min(255, w - x)));
        rows.push_back(static_cast<uint8_t>(ink(x, y)));
      }
      rows.push_back(0);
      rows.push_back(0);
    }
    rows.back() = 1;  // the end of the picture in place of the last row's end
  } else {
    const size_t row = size_t((w + 31) / 32 * 4);
    rows.assign(row * size_t(h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; x += 8) rows[size_t(h - 1 - y) * row + size_t(x / 8)] = ink(x, y) ? 0xF0 : 0x00;
  }
  const uint32_t offset = 14 + 40 + 8;
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(out, offset + uint32_t(rows.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, uint32_t(w));
  Put32(out, uint32_t(h));
  out.push_back(1);
  out.push_back(0);
  out.push_back(run_length ? 8 : 1);
  out.push_back(0);
  for (uint32_t v : {run_length ? 1u : 0u, uint32_t(rows.size()), 0u, 0u, 2u, 0u}) Put32(out, v);
  Put32(out, 0x00FFFFFF);  // white
  Put32(out, 0x00000000);  // black
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

}  // namespace

constexpr char kUsage[] =
    "usage: optics_photo_document OUT.exo [--paint-header] [--courseware] [--one-bit | --run-length]\n"
    "                             [--seed N] WxH [WxH ...]\n";

int main(int argc, char** argv) {
  if (const int status = bench_args::Screen(argc, argv, kUsage, 2); status >= 0) return status;
  bool paint_header = false, courseware = false, one_bit = false, run_length = false;
  unsigned seed = 0;
  int first = 2;
  for (; first < argc && std::string(argv[first]).starts_with("--"); ++first) {
    const std::string option = argv[first];
    if (option == "--paint-header") {
      paint_header = true;
    } else if (option == "--courseware") {
      courseware = true;
    } else if (option == "--one-bit") {
      one_bit = true;
    } else if (option == "--run-length") {
      run_length = true;
    } else if (option == "--seed" && first + 1 < argc) {
      seed = static_cast<unsigned>(std::atoi(argv[++first]));
    } else {
      first = argc;
    }
  }
  if (argc <= first) {
    std::cerr << kUsage;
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
    if (one_bit || run_length) {
      picture->bmp = ScannedPage(w, h, run_length, seed + unsigned(k));
      image.HasPicture = 1;
      continue;
    }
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
