// Writes the experiments the strobe timings are taken on: a ball carrying a
// generated W x H photograph (a smooth colour field with a grid, stored as
// a JPEG the way a teacher's photo arrives), strobed by program 0 on every
// one of LINES lines, or automatically every PERIOD seconds. With BASE the
// picture goes onto the first object of that experiment instead, which
// keeps its own motion and strobe settings; --objects K gives it to the first
// K objects, and the program's lines then strobe them in turn. --box B makes
// the picture box B pixels on every side of the object instead of the
// picture's own half sizes. With --labels every image also writes the six
// data lines beside the ball.
//   strobe_document OUT.exp W H [--lines N] [--period S] [--base IN.exp] [--objects K] [--box B]
//                   [--labels]
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/photograph.h"
#include "bench/picture_block.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"

namespace {

constexpr char kUsage[] =
    "usage: strobe_document OUT.exp W H [--lines N] [--period S] [--base IN.exp] [--objects K]"
    " [--box B] [--labels]\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = bench_args::Screen(argc, argv, kUsage, 4); status >= 0) return status;
  if (argc < 4) return Usage();
  const std::string out_path = argv[1];
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (w < 1 || h < 1 || w > 8192 || h > 8192) return Usage();
  int lines = 0;
  double period = 0;
  std::string base;
  bool labels = false;
  int objects = 1, box = -1;
  for (int k = 4; k < argc; k += 2) {
    const std::string opt = argv[k];
    if (opt == "--labels") {
      labels = true;
      --k;
      continue;
    }
    if (k + 1 >= argc) return Usage();
    if (opt == "--lines") {
      lines = std::atoi(argv[k + 1]);
    } else if (opt == "--period") {
      period = std::atof(argv[k + 1]);
    } else if (opt == "--base") {
      base = argv[k + 1];
    } else if (opt == "--objects") {
      objects = std::atoi(argv[k + 1]);
    } else if (opt == "--box") {
      box = std::atoi(argv[k + 1]);
    } else {
      return Usage();
    }
  }
  if (lines < 0 || lines > mech::kMaxProgramLines || objects < 1 || objects > mech::kMaxMovingObjects ||
      box > 30000)
    return Usage();

  std::unique_ptr<mech::Model> m;
  mech::ExperimentMedia media;
  if (!base.empty()) {
    if (!mech::LoadExperiment(base, nullptr, m, media).Ok()) {
      std::cerr << "cannot read " << base << "\n";
      return 1;
    }
  } else {
    m = mech::NewModel();
    m->settings.origin_x = 400;
    m->settings.origin_y = 300;
    m->settings.scale = 0.01;
    m->settings.use_gravity = 0;
    mech::S_OBJ& o = m->objects[0];
    o.kind = mech::kBall;
    o.x0 = o.x = 0;
    o.y0 = o.y = 0;
    o.r = 0.06;
    o.m0 = o.m = 1;
    o.enable = o.visible = 1;
    o.red = 255;
    o.name = "小球";
    mech::SUB_STRUCT a;
    a.kind = mech::kMovingObject;
    a.enable = a.visible = 1;
    a.name = o.name;
    m->registry.Add(a);
  }
  if (m->MovingObjectCount() < objects) {
    std::cerr << "the experiment has fewer than " << objects << " objects\n";
    return 1;
  }
  const std::vector<uint8_t> placeholder = gfx::Bitmap(3, 5).ToBmpBytes();
  for (int i = 0; i < objects; ++i) {
    mech::S_OBJ& o = m->objects[i];
    o.has_picture = 1;
    o.picture_file = i == 0 ? std::string("photo.jpg") : "photo" + std::to_string(i) + ".jpg";
    o.pic_left = box >= 0 ? -box : -(w / 2);
    o.pic_top = box >= 0 ? -box : -(h / 2);
    o.pic_right = box >= 0 ? box : w / 2;
    o.pic_bottom = box >= 0 ? box : h / 2;
    o.transparent = 0;
    if (period > 0) {
      o.strobe = 1;
      o.strobe_period = period;
    }
    if (labels) {
      for (int k : {mech::kStrobeTime, mech::kStrobeX, mech::kStrobeY, mech::kStrobeVx, mech::kStrobeVy,
                    mech::kStrobeSpeed, mech::kStrobeAx, mech::kStrobeAy})
        o.strobe_show[k] = 1;
    }
    media.objects[i].bitmap = placeholder;
  }
  if (lines > 0) {
    mech::cx& p = m->programs[0];
    p.line_count = lines;
    for (int l = 0; l < lines; ++l) p.MutableLine(l) = "闪照(" + m->objects[l % objects].name + ")";
  }

  return bench::WriteWithPicture(out_path, mech::WriteExperiment(*m, media), placeholder,
                                 gfx::EncodeJpeg(bench::Photograph(w, h)), objects);
}
