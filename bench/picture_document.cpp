// Writes the experiments the picture timings are taken on: a ball carrying
// a generated photograph, a background photograph, and a ball carrying an
// animated GIF, in any combination. The photographs have the fine detail of
// a camera's (grain over shapes and shading), so their JPEG files are of the
// size a teacher's photo has; the GIF is a scene drawn once and a disc
// moving over it, as a web animation is coded (each frame only the
// rectangle that changed), or every frame whole with --gif-whole. A picture
// file of one's own (a hostile one, say) takes the place of any of them.
//   picture_document OUT.exp [--ball KIND W H] [--background KIND W H]
//                            [--gif W H FRAMES] [--gif-whole] [--gif-file FILE] [--gif-alone]
//                            [--stray BYTES] [--comments BYTES]
// --gif-alone leaves out the still picture the editor stores beside the
// GIF (a placeholder in its place), as a courseware of a large animation
// whose still would not fit beside it.
// --stray puts that many zero bytes after the background's JPEG, as a tool
// that cuts nothing off leaves them; --comments that many bytes of comment
// segments straight after its start marker, as a photo carrying a large note
// would. Either way the background is still the photo it was.
// KIND: baseline, progressive (colour halved both ways, as cameras write),
// baseline444 or progressive444 (colour at full resolution, as photo
// editors write at high quality), or a picture file's path, its bytes
// stored as they are (W H then only place it).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/camera_photo.h"
#include "bench/picture_block.h"
#include "bench/web_animation.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/model/model.h"
#include "mechanics/render/testing/pictures.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gif.h"
#include "platform/io/files.h"

namespace {

// What the editor stores beside the GIF: its first frame as a bitmap file.
std::vector<uint8_t> FirstFrameBmp(std::span<const uint8_t> gif) {
  const std::optional<gfx::Bitmap> first = gfx::GifFirstFrame(gif);
  return first ? first->ToBmpBytes() : std::vector<uint8_t>();
}

void AddBall(mech::Model& m, int i, const char* name, double x0, const char* picture_file, int w, int h) {
  mech::S_OBJ& o = m.objects[i];
  o.kind = mech::kBall;
  o.x0 = o.x = x0;
  o.y0 = o.y = 0;
  o.r = 0.06;
  o.m0 = o.m = 1;
  o.enable = o.visible = 1;
  o.red = 255;
  o.name = name;
  mech::testing::CarryPicture(o, w, h, picture_file);
  o.gif_mode = 2;
  o.anim_speed = 10;
  mech::SUB_STRUCT a;
  a.kind = mech::kMovingObject;
  a.enable = a.visible = 1;
  a.name = o.name;
  m.registry.Add(a);
}

// A count of bytes up to a gigabyte.
bool ByteCount(const char* text, size_t& n) {
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  n = static_cast<size_t>(v);
  return *text != 0 && *end == 0 && v <= (1ull << 30);
}

// `bytes` of comment segments (FF FE, a length, at most 65,533 bytes each)
// put after the JPEG's start marker.
void AddComments(std::vector<uint8_t>& jpeg, size_t bytes) {
  std::vector<uint8_t> comments;
  comments.reserve(bytes + bytes / 65533 * 4 + 4);
  while (bytes > 0) {
    const size_t n = std::min<size_t>(bytes, 65533);
    comments.insert(comments.end(), {0xFF, 0xFE, static_cast<uint8_t>((n + 2) >> 8), static_cast<uint8_t>(n + 2)});
    comments.insert(comments.end(), n, 'C');
    bytes -= n;
  }
  jpeg.insert(jpeg.begin() + 2, comments.begin(), comments.end());
}

constexpr char kUsage[] =
    "usage: picture_document OUT.exp [--ball KIND W H] [--background KIND W H]\n"
    "                        [--gif W H FRAMES] [--gif-whole] [--gif-file FILE] [--gif-alone]\n"
    "                        [--stray BYTES] [--comments BYTES]\n"
    "KIND: baseline, progressive, baseline444, progressive444, or a picture file\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = bench_args::Screen(argc, argv, kUsage, 2); status >= 0) return status;
  if (argc < 2) return Usage();
  const std::string out_path = argv[1];
  std::string ball_kind, background_kind, gif_file;
  int bw = 0, bh = 0, gw = 0, gh = 0, frames = 0, sw = 0, sh = 0;
  bool whole = false, gif_alone = false;
  size_t stray = 0, comments = 0;
  const auto known_kind = [](const std::string& k) {
    return k == "baseline" || k == "progressive" || k == "baseline444" || k == "progressive444" ||
           io::FileExists(k);
  };
  for (int k = 2; k < argc;) {
    const std::string opt = argv[k];
    if (opt == "--gif-whole") {
      whole = true;
      ++k;
    } else if (opt == "--gif-alone") {
      gif_alone = true;
      ++k;
    } else if ((opt == "--ball" || opt == "--background") && k + 3 < argc) {
      const std::string kind = argv[k + 1];
      if (!known_kind(kind)) return Usage();
      if (!bench::PhotoSize(argv[k + 2], argv[k + 3], opt == "--ball" ? bw : sw, opt == "--ball" ? bh : sh)) return Usage();
      (opt == "--ball" ? ball_kind : background_kind) = kind;
      k += 4;
    } else if (opt == "--gif-file" && k + 1 < argc && io::FileExists(argv[k + 1])) {
      gif_file = argv[k + 1];
      gw = gh = 1;
      frames = 1;
      k += 2;
    } else if ((opt == "--stray" || opt == "--comments") && k + 1 < argc) {
      if (!ByteCount(argv[k + 1], opt == "--stray" ? stray : comments)) return Usage();
      k += 2;
    } else if (opt == "--gif" && k + 3 < argc) {
      if (!bench::PhotoSize(argv[k + 1], argv[k + 2], gw, gh)) return Usage();
      frames = std::atoi(argv[k + 3]);
      if (frames < 1 || frames > 10000) return Usage();
      k += 4;
    } else {
      return Usage();
    }
  }
  std::unique_ptr<mech::Model> m = mech::NewModel();
  m->settings.origin_x = 400;
  m->settings.origin_y = 300;
  m->settings.scale = 0.01;
  m->settings.use_gravity = 0;
  mech::ExperimentMedia media;
  int next = 0;
  const std::vector<uint8_t> placeholder = gfx::Bitmap(3, 5).ToBmpBytes();
  if (!ball_kind.empty()) {
    AddBall(*m, next, "照片球", -1.0, "photo.jpg", bw, bh);
    media.objects[next++].bitmap = placeholder;
  }
  if (frames > 0) {
    AddBall(*m, next, "动画球", 1.0, "anim.gif", gw, gh);
    media.objects[next].gif = gif_file.empty() ? bench::WebAnimation(gw, gh, frames, whole) : *io::ReadFile(gif_file);
    if (!gif_alone) media.objects[next].bitmap = FirstFrameBmp(media.objects[next].gif);
    if (media.objects[next].bitmap.empty()) media.objects[next].bitmap = placeholder;
    ++next;
    std::cerr << "GIF: " << media.objects[next - 1].gif.size() << " bytes\n";
  }
  std::vector<uint8_t> background;
  if (!background_kind.empty()) {
    background = bench::EncodePhoto(sw, sh, background_kind);
    if (comments > 0) AddComments(background, comments);
    background.resize(background.size() + stray, 0);
    media.background_mode = mech::kBackgroundTopLeft;
    media.background = background;
    std::cerr << "background: " << background.size() << " bytes\n";
  }
  std::vector<uint8_t> photo;
  if (!ball_kind.empty()) {
    photo = bench::EncodePhoto(bw, bh, ball_kind);
    std::cerr << "ball photo: " << photo.size() << " bytes\n";
  }
  return bench::WriteWithPicture(out_path, mech::WriteExperiment(*m, media), placeholder, photo);
}
