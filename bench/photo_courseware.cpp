// Writes the courseware the web hosts' download and picture timings are
// taken on: an experiment whose bodies each carry a generated photograph,
// kept as its bitmap as Torvane keeps a photo placed on a body, with a
// background photograph (a camera's JPEG) when asked, exported as web
// courseware with its page, as the export dialog writes them.
//   photo_courseware IN.exp OUT.nxp [--bodies W H] [--background W H]
// --bodies gives each moving object of IN.exp a W x H photo; --background
// places a W x H photo at the top left of the scene.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "bench/bench_args.h"
#include "bench/camera_photo.h"
#include "mechanics/files/courseware.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/model/model.h"
#include "mechanics/render/testing/pictures.h"
#include "platform/sys/interaction.h"

namespace {

constexpr char kUsage[] = "usage: photo_courseware IN.exp OUT.nxp [--bodies W H] [--background W H]\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = bench_args::Screen(argc, argv, kUsage, 3); status >= 0) return status;
  if (argc < 3) return Usage();
  int bw = 0, bh = 0, sw = 0, sh = 0;
  for (int k = 3; k < argc; k += 3) {
    const std::string opt = argv[k];
    if (k + 2 >= argc) return Usage();
    if (opt == "--bodies") {
      if (!bench::PhotoSize(argv[k + 1], argv[k + 2], bw, bh)) return Usage();
    } else if (opt == "--background") {
      if (!bench::PhotoSize(argv[k + 1], argv[k + 2], sw, sh)) return Usage();
    } else {
      return Usage();
    }
  }
  std::unique_ptr<mech::Model> m;
  mech::ExperimentMedia media;
  if (!mech::LoadExperiment(argv[1], nullptr, m, media).Ok()) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  if (bw > 0) {
    // One photo's bitmap file for every body: each keeps a copy, as each
    // would after a teacher placed the same photo on it.
    const std::vector<uint8_t> photo = bench::PhotoBitmap(bw, bh).ToBmpBytes();
    for (int i = 0; i < mech::kMaxMovingObjects && m->objects[i].kind != 0; ++i) {
      mech::testing::CarryPicture(m->objects[i], bw, bh, "photo.jpg");
      m->objects[i].transparent = 0;
      media.objects[i].bitmap = photo;
      media.objects[i].gif.clear();
    }
  }
  if (sw > 0) {
    media.background = bench::EncodePhoto(sw, sh, "progressive");
    media.background_mode = mech::kBackgroundTopLeft;
  }
  sys::ScriptedInteraction quiet;
  sys::ScopedUi scope(&quiet);
  if (!mech::ExportCourseware(*m, media, mech::CoursewareSettings{}, argv[2], "")) {
    for (const auto& said : quiet.messages) std::cerr << said.text << "\n";
    return 1;
  }
  return 0;
}
