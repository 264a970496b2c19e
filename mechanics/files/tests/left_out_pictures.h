#pragma once
// A lesson whose pictures cannot all be drawn, made by code: four balls
// carrying a PNG (a kind no lesson takes), a JPEG cut to a third, a whole
// BMP with a damaged GIF animation and a whole BMP shown as it is, over a
// JPEG background damaged in the file itself (all but its first marker
// wiped), or over a PNG as background. Each host opens it, draws the rest
// and says what it left out, in these words, in this order.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "mechanics/files/experiment_file.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/jpeg_fixture.h"

namespace mech::crafted {

struct PicturesLeftOut {
  std::vector<uint8_t> file;
  std::vector<std::string> said;  // what each picture left out is told as
  std::vector<uint8_t> background;  // the background's bytes as the file holds them
  // With `objects` false, only the background: a lesson as a teacher's
  // photo taken by a broken card leaves it. With `png_background`, the
  // background block holds a PNG, as a tool other than ours may store.
  explicit PicturesLeftOut(bool objects = true, bool png_background = false) {
    auto m = NewModel();
    ExperimentMedia media;
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    gfx::Bitmap photo(8, 6);
    photo.Fill(gfx::clRed);
    std::vector<uint8_t> cut = gfx::EncodeJpeg(photo);
    cut.resize(cut.size() / 3);
    const std::vector<uint8_t> whole_bmp = photo.ToBmpBytes();
    const struct {
      const char* name;
      std::vector<uint8_t> bitmap, gif;
    } balls[] = {
        {"小车", png, {}},
        {"", cut, {}},
        {"球", whole_bmp, {'G', 'I', 'F', '8', '9', 'a', 1}},
        {"砖", whole_bmp, {}},
    };
    for (int i = 0; i < (objects ? 4 : 0); ++i) {
      S_OBJ& o = m->objects[i];
      o.kind = kBall;
      o.m0 = o.m = 1;
      o.r = 0.5;
      o.x0 = o.x = i;
      o.enable = o.visible = 1;
      o.name = balls[i].name;
      o.has_picture = 1;
      o.picture_file = balls[i].gif.empty() ? "picture.bmp" : "picture.gif";
      media.objects[i].bitmap = balls[i].bitmap;
      media.objects[i].gif = balls[i].gif;
    }
    // Written as a JPEG, then made what it is in the file itself: all but
    // its first marker wiped, or a PNG's head and bytes past it.
    background = gfx::EncodeJpeg(photo);
    media.background = background;
    media.background_mode = 1;
    file = WriteExperiment(*m, media);
    const auto at = std::search(file.begin(), file.end(), background.begin(), background.end());
    std::fill(background.begin() + 2, background.end(), static_cast<uint8_t>(png_background ? 0x5A : 0));
    if (png_background) std::copy(png.begin(), png.end(), background.begin());
    if (at != file.end()) std::copy(background.begin(), background.end(), at);
    if (objects)
      said = {"运动对象1（小车）的图片没有画出：这是 PNG 图片，实验只能使用 BMP、JPEG 或 GIF 图片。",
              "运动对象2的图片没有画出：这个 JPEG 图片已经损坏，无法读取。",
              "运动对象3（球）的 GIF 动画没有画出：这个 GIF 图片已经损坏，无法读取。"};
    said.push_back(png_background ? "底图没有画出：这是 PNG 图片，实验只能使用 BMP、JPEG 或 GIF 图片。"
                                  : "底图没有画出：这个 JPEG 图片已经损坏，无法读取。");
  }
};

// A lesson whose background is a photo whose file was cut before its last
// rows (a copy stopped part-way): drawn as far as its data goes, not the
// photo below, and said so where a picture left out is said. Beside it the same
// lesson with the photo whole, and with the photo lacking only its end
// marker, which holds the whole picture: drawn as the whole, and said by
// nothing. Given `arithmetic`, the photo is arithmetic-coded (sequential,
// with restarts or progressive, as `arithmetic_scans` and `restarts` say)
// and cut by its last `cut_bytes`, its data ending inside its last row of
// blocks: past its data such a decoder decodes zeros with no mark, and it
// was drawn wrong without a word.
struct BackgroundCutShort {
  std::vector<uint8_t> file, whole_file, unmarked_file;
  std::string said = "底图只画出了一部分：这个 JPEG 图片不完整，数据在图片画完之前就结束了，其余部分画的不是图片原来的内容。";
  BackgroundCutShort() : BackgroundCutShort(gfx::EncodeJpeg(Speckled()), 0) {}
  BackgroundCutShort(gfx::JpegScans arithmetic_scans, int restarts, size_t cut_bytes)
      : BackgroundCutShort(gfx::EncodeTestJpeg({320, 240, arithmetic_scans, false, false, 80, restarts, true},
                                               [](int y, uint8_t* row) {
                                                 const gfx::Bitmap photo = Speckled(320, 1, y);
                                                 for (int x = 0; x < 320; ++x) {
                                                   const gfx::Color c = photo.Pixel(x, 0);
                                                   row[3 * x] = uint8_t(c), row[3 * x + 1] = uint8_t(c >> 8);
                                                   row[3 * x + 2] = uint8_t(c >> 16);
                                                 }
                                               }),
                           cut_bytes) {}

 private:
  // Speckled, so that its coded data, not its tables, is most of the file:
  // its rows from `top` on.
  static gfx::Bitmap Speckled(int width = 64, int height = 48, int top = 0) {
    gfx::Bitmap photo(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        photo.SetPixel(x, y, gfx::Color((x * 2654435761u + unsigned(y + top) * 40503u) & 0xFFFFFF));
    return photo;
  }
  // Cut by its last `cut_bytes`, or to three quarters of it when 0.
  BackgroundCutShort(const std::vector<uint8_t>& whole, size_t cut_bytes) {
    const auto lesson = [](std::vector<uint8_t> background) {
      auto m = NewModel();
      ExperimentMedia media;
      media.background = std::move(background);
      media.background_mode = 1;
      return WriteExperiment(*m, media);
    };
    const size_t kept = cut_bytes ? whole.size() - cut_bytes : whole.size() * 3 / 4;
    file = lesson(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(kept)));
    whole_file = lesson(whole);
    unmarked_file = lesson(std::vector<uint8_t>(whole.begin(), whole.end() - 2));
  }
};

}  // namespace mech::crafted
