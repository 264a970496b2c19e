// The pictures a teacher picks for a moving object or the background, and
// the textures 确定 cuts to an object's size, weighed with the pictures the
// experiment's file already stores before they are taken: what would make a
// file its reader refuses is refused with its reason and changes nothing,
// and whatever is taken saves and opens again.
#include <gtest/gtest.h>

#include <filesystem>

#include "mechanics/dialogs/background_picture.h"
#include "mechanics/dialogs/tests/moving_object_rig.h"
#include "mechanics/dialogs/tests/picture_folder.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/picture_budget.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/gfx/tests/jpeg_fixture.h"
#include "platform/sys/interaction.h"
#include "platform/text/pixel_words.h"

namespace mech {
namespace {

const std::string kOverBudget = "\n实验中所有图片合计不能超过 4000 万像素。";

// A progressive photo's header claiming `side` x `side`, its colour in full
// as photo editors save it: its decode would hold twice its pixels in
// coefficients.
std::vector<uint8_t> ProgressivePhoto(int side) {
  return gfx::ClaimingJpeg(side, side, gfx::JpegScans::kProgressive, true);
}

// A progressive photo's header claiming w x h on a file as dense as such a
// photo: it is decoded, its rows past the small picture's grey.
std::vector<uint8_t> DecodableClaim(int w, int h, bool full_colour) {
  std::vector<uint8_t> j = gfx::ClaimingJpeg(w, h, gfx::JpegScans::kProgressive, full_colour);
  gfx::PadJpeg(j, static_cast<size_t>(w) * static_cast<size_t>(h) / 100);
  return j;
}

// A file larger than all the pictures an experiment file may carry, made
// without writing its bytes.
std::string HugeFile(const PictureFolder& folder) {
  const std::string path = folder.Write("huge.gif", std::string("GIF89a"));
  std::filesystem::resize_file(path, file_limits::kPictureAllowance + 1);
  return path;
}

std::vector<uint8_t> PlainBmp(int w, int h) {
  gfx::Bitmap b(w, h);
  b.Fill(gfx::Rgb(0, 90, 200));
  return b.ToBmpBytes();
}

// An experiment whose stored pictures leave `left` pixels of what a reader
// opens: a ball in slot 0 shows a picture that only its header weighs.
struct Budgeted : EditorRig {
  ExperimentMedia media;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  PictureFolder folder;

  explicit Budgeted(uint64_t left) {
    S_OBJ& heavy = Add(kBall, "重球", 0);
    heavy.has_picture = 1;
    heavy.picture_file = "heavy.bmp";
    media.objects[0].bitmap = gfx::ClaimingBmp(1, static_cast<int32_t>(kMaxPicturePixels - left));
  }
  // Saved and opened again: the experiment's pictures as its reader weighs
  // them, or nothing when it does not open.
  std::optional<uint64_t> ReopenedWeight() {
    const std::string path = (folder.path / "saved.exp").string();
    if (!SaveExperiment(*model, media, path)) return std::nullopt;
    std::unique_ptr<Model> back;
    ExperimentMedia read;
    if (!LoadExperiment(path, nullptr, back, read).Ok()) return std::nullopt;
    return PicturePixels(*back, read);
  }
};

// A chosen picture weighs as the file will store it: the picture as a
// bitmap file and, under a GIF name only, the GIF as its decoder keeps it.
// At the last pixel a reader opens it is taken, saved and opened again; one
// pixel more and it is refused, naming the file and saying what it weighs
// beside the others, the dialog keeping what it showed. It is weighed by
// its headers before anything of it is decoded: a header claiming a 48
// million pixel photo is refused for its weight, not as a damaged file.
TEST(MovingObjectPictureBudget, AChosenPictureIsWeighedAsTheFileWillStoreIt) {
  const std::vector<uint8_t> spin = gfx::MakeGif({{std::vector<int>(16, 0), 10}, {std::vector<int>(16, 1), 10}});
  const uint64_t spin_weight = gfx::ClaimedPixels(spin);
  const struct {
    const char* what;
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t left;
    bool hidden_background;
    std::string refusal;  // after the file's name; empty: taken
  } cases[] = {
      {"to the last pixel", "exact.bmp", PlainBmp(800, 730), 800 * 730, false, ""},
      {"a column more", "wide.bmp", PlainBmp(801, 730), 800 * 730, false,
       kOverBudget + "\n这个图片有 58.5 万像素，实验中的其他图片已有 3941.6 万像素。"},
      {"a hidden background is no part of the file", "exact.bmp", PlainBmp(800, 730), 800 * 730, true, ""},
      // The first frame as a bitmap (16), and the GIF.
      {"a GIF with its frames", "spin.gif", spin, 16 + spin_weight, false, ""},
      {"a GIF a pixel over", "spin.gif", spin, 16 + spin_weight - 1, false,
       kOverBudget + "\n这个图片有 " + std::to_string(16 + spin_weight) + " 像素，实验中的其他图片已有 " +
           text::PixelPartWords(kMaxPicturePixels - 16 - spin_weight + 1, kMaxPicturePixels) + "。"},
      {"a GIF under another name keeps only its first frame", "spin.bmp", spin, 16, false, ""},
      {"a progressive photo whose decode would hold 8333.2 万像素", "big.jpg", ProgressivePhoto(6400),
       kMaxPicturePixels, false, "\n这个图片解码时要占 8333.2 万像素，一张图片最多 6710.8 万像素。"},
      {"a 48 million pixel photo's header alone, weighed before it is decoded", "photo.jpg",
       gfx::ClaimingJpeg(8000, 6000, gfx::JpegScans::kBaseline), 800 * 730, false,
       kOverBudget + "\n这个图片有 4800 万像素，实验中的其他图片已有 3941.6 万像素。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Budgeted doc(c.left);
    if (c.hidden_background) doc.media.background = gfx::ClaimingBmp(3000, 3000);
    doc.Add(kBall, "运动对象2", 1);
    auto e = doc.Open(1);
    e->media = &doc.media;
    e->picture.picture_page = true;
    const std::string path = doc.folder.Write(c.name, c.bytes);
    EditorMessage m;
    ASSERT_EQ(e->LoadPicture(path, m), c.refusal.empty()) << m.text;
    if (!c.refusal.empty()) {
      EXPECT_EQ(m.text, "无法使用这个图片文件：" + path + c.refusal);
      EXPECT_TRUE(m.picture);
      EXPECT_TRUE(e->edit_obj.picture_file.empty());
      EXPECT_TRUE(e->preview_bitmap.Empty());
      EXPECT_FALSE(e->preview_gif);
      continue;
    }
    ASSERT_TRUE(e->Apply(m)) << m.text;
    EXPECT_EQ(doc.model->objects[1].has_picture, 1);
    EXPECT_FALSE(doc.media.objects[1].bitmap.empty()) << "the file stores what was taken";
    EXPECT_EQ(doc.ReopenedWeight(), kMaxPicturePixels);
  }
  // A file no experiment could carry is not read.
  Budgeted doc(800 * 730);
  doc.Add(kBall, "运动对象2", 1);
  auto e = doc.Open(1);
  e->media = &doc.media;
  EditorMessage m;
  const std::string huge = HugeFile(doc.folder);
  EXPECT_FALSE(e->LoadPicture(huge, m));
  EXPECT_EQ(m.text, "无法使用这个图片文件：" + huge +
                        "\n这个图片文件有 268435457 字节，实验中的图片文件至多 268435456 字节（256 MiB）。");
  EXPECT_TRUE(m.picture);
}

// A moving object's web animation weighs what its frames keep, a byte a
// pixel: 150 frames of 640 x 360 are taken in an empty lesson, and two
// seconds of 480 x 270 at 30 frames a second beside a 12 million pixel
// photo on a ball and another as background; both save and open again.
TEST(MovingObjectPictureBudget, WebAnimationsAreTakenBesidePhotos) {
  const struct {
    const char* what;
    int w, h, frames;
    bool photos;
  } cases[] = {
      {"150 frames of 640 x 360 in an empty lesson", 640, 360, 150, false},
      {"two seconds of 480 x 270 beside two photos", 480, 270, 60, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Budgeted doc(kMaxPicturePixels);
    if (c.photos) {
      doc.media.objects[0].bitmap = gfx::ClaimingBmp(4032, 3024);
      doc.media.background = gfx::ClaimingJpeg(4032, 3024);
      doc.media.background_mode = kBackgroundTopLeft;
    } else {
      doc.model->objects[0].has_picture = 0;
    }
    doc.Add(kBall, "动画", 1);
    auto e = doc.Open(1);
    e->media = &doc.media;
    e->picture.picture_page = true;
    EditorMessage m;
    ASSERT_TRUE(e->LoadPicture(doc.folder.Write("web.gif", gfx::WholeFrameGif(c.w, c.h, c.frames)), m)) << m.text;
    ASSERT_TRUE(e->Apply(m)) << m.text;
    EXPECT_EQ(doc.media.objects[1].gif.size(), gfx::WholeFrameGif(c.w, c.h, c.frames).size());
    const std::optional<uint64_t> weight = doc.ReopenedWeight();
    ASSERT_TRUE(weight);
    EXPECT_LE(*weight, kMaxPicturePixels);
  }
}

// A plate's texture is cut to its size (and the zoom) at 确定: a size whose
// texture would pass what a reader opens is refused naming the edit, and
// nothing changes; a size that fits gives the file the new texture, and a
// later 确定 that keeps it is not weighed twice.
TEST(MovingObjectPictureBudget, ATextureCutToASizeIsWeighedAtConfirm) {
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "fits" : "one pixel over");
    Budgeted doc(fits ? 400 * 200 : 400 * 200 - 1);
    doc.Add(kPlate, "平板1", 1);
    auto e = doc.Open(1);
    e->media = &doc.media;
    e->form.Edit19 = "40";  // 400 pixels at 0.1 m a pixel
    e->form.Edit20 = "20";
    EditorMessage m;
    ASSERT_EQ(e->Apply(m), fits) << m.text;
    const S_OBJ& plate = doc.model->objects[1];
    if (!fits) {
      EXPECT_EQ(m.text,
                "这个运动对象的贴图太大了,实验中所有图片合计不能超过 4000 万像素。\n"
                "这个运动对象的贴图有 8 万像素，实验中的其他图片已有 3992.1 万像素。");
      EXPECT_TRUE(m.picture);
      EXPECT_EQ(m.focus, "Edit19");
      EXPECT_EQ(plate.width, 1);
      EXPECT_TRUE(doc.media.objects[1].bitmap.empty());
      EXPECT_TRUE(doc.surfaces.obj_bitmap[1].Empty());
      continue;
    }
    EXPECT_EQ(plate.width, 40);
    EXPECT_EQ(gfx::ClaimedPixels(doc.media.objects[1].bitmap), 400u * 200u);
    EXPECT_EQ(doc.ReopenedWeight(), kMaxPicturePixels);
    auto again = doc.Open(1);
    again->media = &doc.media;
    EXPECT_TRUE(again->Apply(m)) << m.text;
  }
}

// 放置底图's picture takes the place of the background the experiment had,
// placed or hidden, and is weighed by its header before it is decoded.
TEST(BackgroundPictureBudget, ThePictureIsWeighedInPlaceOfTheOldOneBeforeItIsDecoded) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool old_placed;
    std::string refusal;  // after the file's name; empty: taken
  } cases[] = {
      {"to the last pixel, over a placed background", PlainBmp(800, 730), true, ""},
      {"to the last pixel, over a hidden background", PlainBmp(800, 730), false, ""},
      {"a column more, only its header", gfx::ClaimingBmp(801, 730), true,
       kOverBudget + "\n这个图片有 58.5 万像素，实验中的其他图片已有 3941.6 万像素。"},
      {"a progressive photo whose decode would hold more than any may", ProgressivePhoto(6400), true,
       "\n这个图片解码时要占 8333.2 万像素，一张图片最多 6710.8 万像素。"},
      {"a progressive photo is weighed by the pixels it keeps", ProgressivePhoto(4000), false,
       kOverBudget + "\n这个图片有 1600 万像素，实验中的其他图片已有 3941.6 万像素。"},
      {"a damaged bitmap", {'B', 'M', 1, 2, 3}, true, "\n这个 BMP 图片已经损坏，无法读取。"},
      {"a PNG picture", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}, true,
       "\n这是 PNG 图片，实验只能使用 BMP、JPEG 或 GIF 图片。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Full with the background it has when that is placed.
    Budgeted doc(800 * 730);
    doc.media.background = PlainBmp(800, 730);
    doc.media.background_mode = c.old_placed ? kBackgroundStretched : kNoBackground;
    const io::SharedBytes before = doc.media.background;
    const std::string path = doc.folder.Write("back.bmp", c.bytes);
    const std::optional<BackgroundPicture> chosen = ReadBackgroundPicture(path, *doc.model, doc.media);
    EXPECT_EQ(doc.media.background, before);
    if (c.refusal.empty()) {
      ASSERT_TRUE(chosen);
      EXPECT_TRUE(doc.ui.messages.empty());
      EXPECT_EQ(chosen->picture.Width(), 800);
      doc.media.background = chosen->bytes;
      doc.media.background_mode = kBackgroundCentred;
      EXPECT_EQ(doc.ReopenedWeight(), kMaxPicturePixels);
      continue;
    }
    EXPECT_FALSE(chosen);
    ASSERT_EQ(doc.ui.messages.size(), 1u);
    EXPECT_EQ(doc.ui.messages[0].text, "不能放置这个图片文件：" + path + c.refusal);
  }
  // A file no experiment could carry is not read: its size and the bound.
  Budgeted doc(800 * 730);
  const std::string huge = HugeFile(doc.folder);
  EXPECT_FALSE(ReadBackgroundPicture(huge, *doc.model, doc.media));
  ASSERT_EQ(doc.ui.messages.size(), 1u);
  EXPECT_EQ(doc.ui.messages[0].text, "不能放置这个图片文件：" + huge +
                                         "\n这个图片文件有 268435457 字节，实验中的图片文件至多 268435456 字节（256 MiB）。");
}

// What the others already hold is what the teacher placed: in an experiment
// without pictures, nothing, however many function-object slots wait with a
// fresh bitmap; beside a curve object, its plot, said to be one. At the
// bound exactly a picture passes the weighing, a row past it is refused.
TEST(BackgroundPictureBudget, TheOthersAreThePicturesTheTeacherPlaced) {
  const struct {
    const char* what;
    int curve_width, curve_height;  // 0: no curve object
    int32_t rows;                   // of a 1000-pixel-wide background
    const char* refusal;            // after the file's name
  } cases[] = {
      // Only a header: it passes the weighing and is then refused undecoded.
      {"no pictures, a photo at the bound", 0, 0, 40'000, "\n这个 BMP 图片已经损坏，无法读取。"},
      {"no pictures, a row more", 0, 0, 40'001,
       "\n实验中所有图片合计不能超过 4000 万像素。\n这个图片有 4000.1 万像素，实验中的其他图片已有 0 像素。"},
      {"a curve object, a row past the bound", 500, 400, 39'801,
       "\n实验中所有图片合计不能超过 4000 万像素。\n这个图片有 3980.1 万像素，实验中的其他图片已有 20 万像素（其中曲线对象的图 "
       "20 万像素）。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Budgeted doc(kMaxPicturePixels);
    doc.model->objects[0].has_picture = 0;
    if (c.curve_width > 0) {
      doc.model->fun_graphs[0].used = 1;
      doc.media.fun_graph_sizes[0] = {c.curve_width, c.curve_height};
    }
    const std::string path = doc.folder.Write("scan.bmp", gfx::ClaimingBmp(1000, c.rows));
    EXPECT_FALSE(ReadBackgroundPicture(path, *doc.model, doc.media));
    ASSERT_EQ(doc.ui.messages.size(), 1u);
    EXPECT_EQ(doc.ui.messages[0].text, "不能放置这个图片文件：" + path + c.refusal);
  }
}

// What cameras and scanners save is taken for a ball (加载贴图) and as the
// background (放置底图): a 24 MP photo saved progressive in full colour and
// an A4 page scanned at 600 dpi saved progressive, whose decodes hold the
// larger of their pixels and their coefficients; and a phone's portrait
// photo, whose rows are stored sideways, upright: on a ball it is stored
// as an upright bitmap, as background as the bytes it came as.
TEST(ChosenPhotos, LargeProgressiveAndPortraitPhotosAreTakenAsTheyAreShown) {
  std::vector<uint8_t> portrait = gfx::EncodeTestJpeg({64, 48}, [](int y, uint8_t* row) {
    for (int x = 0; x < 64; ++x) {
      // The scene's top is at the stored picture's left: red there.
      const bool top = x < 32;
      row[3 * x] = top ? 230 : 20;
      row[3 * x + 1] = 20;
      row[3 * x + 2] = top ? 20 : 230;
    }
    (void)y;
  });
  gfx::InsertSegment(portrait, 0xE1, gfx::ExifOrientationBlock(6));
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int w, h;
  } photos[] = {
      {"a 24 MP photo saved progressive in full colour", DecodableClaim(6000, 4000, true), 6000, 4000},
      {"an A4 page scanned at 600 dpi saved progressive", DecodableClaim(4960, 7016, false), 4960, 7016},
      {"a phone's portrait photo", portrait, 48, 64},
  };
  auto upright = [](const gfx::Bitmap& b) {
    return gfx::GetR(b.Pixel(24, 8)) > 200 && gfx::GetB(b.Pixel(24, 56)) > 200;
  };
  for (const auto& p : photos) {
    SCOPED_TRACE(p.what);
    {
      Budgeted doc(36'000'000);
      doc.Add(kBall, "运动对象2", 1);
      auto e = doc.Open(1);
      e->media = &doc.media;
      e->picture.picture_page = true;
      EditorMessage m;
      ASSERT_TRUE(e->LoadPicture(doc.folder.Write("photo.jpg", p.bytes), m)) << m.text;
      EXPECT_EQ(e->preview_bitmap.Width(), p.w);
      EXPECT_EQ(e->preview_bitmap.Height(), p.h);
      ASSERT_TRUE(e->Apply(m)) << m.text;
      const io::SharedBytes& stored = doc.media.objects[1].bitmap;
      const std::optional<gfx::BmpExtent> extent = gfx::BmpFileExtent(stored);
      ASSERT_TRUE(extent);
      EXPECT_EQ(extent->width, p.w);
      EXPECT_EQ(extent->height, p.h);
      if (p.w < 100) {
        EXPECT_TRUE(upright(*gfx::LoadPicture(stored)));
      }
    }
    {
      Budgeted doc(36'000'000);
      const std::string path = doc.folder.Write("photo.jpg", p.bytes);
      const std::optional<BackgroundPicture> chosen = ReadBackgroundPicture(path, *doc.model, doc.media);
      ASSERT_TRUE(chosen) << doc.ui.messages[0].text;
      EXPECT_EQ(chosen->picture.Width(), p.w);
      EXPECT_EQ(chosen->picture.Height(), p.h);
      EXPECT_EQ(chosen->bytes, p.bytes);
      if (p.w < 100) {
        EXPECT_TRUE(upright(chosen->picture));
      }
    }
  }
}

}  // namespace
}  // namespace mech
