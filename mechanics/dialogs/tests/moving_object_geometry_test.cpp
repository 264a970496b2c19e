// The moving-object dialog's arithmetic: polar entry, the radius check, the
// slider's seat and pixel position, the ball preview, GIF pace, pictures by
// content, the scene picture of each kind, and the custom variables.
#include "mechanics/dialogs/moving_object_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "mechanics/dialogs/moving_object_variables.h"
#include "mechanics/dialogs/tests/picture_folder.h"
#include "mechanics/files/file_limits.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/gfx/tests/jpeg_fixture.h"
#include "platform/io/files.h"
#include "platform/text/number.h"

namespace mech {
namespace {

TEST(MovingObjectEntry, PolarAndCartesian) {
  struct Row {
    double x, y, magnitude, degrees;
  };
  for (const Row& r : {Row{3, 4, 5, 53.13010235415598}, Row{0, -2, 2, 270}, Row{-1, 0, 1, 180},
                       Row{0, 0, 0, 0}, Row{0, 5, 5, 90}, Row{1, -1, std::sqrt(2.0), 315}}) {
    const PolarValue p = ToPolar(r.x, r.y);
    EXPECT_NEAR(p.magnitude, r.magnitude, 1e-12) << r.x << "," << r.y;
    EXPECT_NEAR(p.degrees, r.degrees, 1e-9) << r.x << "," << r.y;
  }
  struct Back {
    double m, d, x, y;
  };
  for (const Back& b : {Back{2, 90, 0, 2}, Back{2, 180, -2, 0}, Back{2, 270, 0, -2}, Back{3, 0, 3, 0},
                        Back{3, 360, 3, 0}, Back{1, -90, 0, -1}}) {
    double x = 1, y = 1;
    FromPolar(b.m, b.d, x, y);
    // Exactly, not nearly: the axes give exact zeros.
    EXPECT_EQ(x, b.x) << b.d;
    EXPECT_EQ(y, b.y) << b.d;
  }
  double x = 0, y = 0;
  FromPolar(2, 45, x, y);
  EXPECT_NEAR(x, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(y, std::sqrt(2.0), 1e-12);
}

TEST(MovingObjectEntry, RadiusLimitAtTheScale) {
  struct Row {
    const char* text;
    double scale;
    RadiusCheck check;
    double radius;
  };
  for (const Row& r : {Row{"10", 0.1, RadiusCheck::Accepted, 10}, Row{"10.01", 0.1, RadiusCheck::TooLarge, 10.01},
                       Row{"", 0.1, RadiusCheck::Accepted, 0}, Row{"abc", 0.1, RadiusCheck::NotANumber, 0},
                       Row{"-1", 0.1, RadiusCheck::Negative, -1}, Row{"50", 0.5, RadiusCheck::Accepted, 50},
                       Row{"50.5", 0.5, RadiusCheck::TooLarge, 50.5}, Row{"inf", 0.1, RadiusCheck::NotANumber, 0},
                       Row{"nan", 0.1, RadiusCheck::NotANumber, 0}}) {
    const RadiusResult got = CheckRadius(r.text, r.scale);
    EXPECT_EQ(got.check, r.check) << r.text;
    EXPECT_EQ(got.radius, r.radius) << r.text;
  }
  EXPECT_EQ(RadiusLimitMessage(0.1), "在当前坐标设置中,运动对象的半径必需小于10米");
  EXPECT_EQ(RadiusLimitMessage(0.5), "在当前坐标设置中,运动对象的半径必需小于50米");
}

TEST(MovingObjectGeometry, PixelPositionRadiusAndNonNumbers) {
  ExperimentSettings s;
  s.origin_x = 200;
  s.origin_y = 150;
  s.scale = 0.1;
  EXPECT_EQ(PixelPositionX(s, 1.23), 212);
  EXPECT_EQ(PixelPositionY(s, 1.23), 138);
  EXPECT_EQ(PixelPositionX(s, -25), -49);
  EXPECT_EQ(PixelRadius(0, 0.1), 3);
  EXPECT_EQ(PixelRadius(0.2, 0.1), 3);
  EXPECT_EQ(PixelRadius(1, 0.1), 10);
  // Never an integer from no number.
  s.scale = 0;
  EXPECT_EQ(PixelPositionX(s, 0), 65535);
  EXPECT_EQ(PixelPositionY(s, 1), 65535);
  EXPECT_EQ(PixelRadius(1, 0), 3);
  s.scale = 1e-300;
  EXPECT_EQ(PixelPositionX(s, 1), 65535);
}

TEST(MovingObjectGeometry, SliderOnA45DegreeSlopeRestsOnItsFace) {
  auto m = NewModel();
  S_OBJ& slope = m->objects[0];
  slope.kind = kSlope;
  slope.x0 = slope.y0 = 0;
  slope.width = slope.height = 3;
  slope.side = 0;
  slope.left_deg = 45;
  S_OBJ& slider = m->objects[1];
  slider.kind = kSlider;
  slider.support = 0;
  slider.side = 0;
  slider.left_deg = 45;
  slider.x0 = 0;
  slider.y0 = 7;  // whatever was entered
  slider.height = 0.2;
  SeatSliderOnCarrier(*m, 1);
  EXPECT_NEAR(slider.y0, 1 + 0.1 / std::cos(3.14159265358979323846 / 4), 1e-12);
  EXPECT_NEAR(slider.y0, 1.1414, 1e-4);
  EXPECT_EQ(slider.fixed_dx, 0);
  EXPECT_NEAR(slider.fixed_dy, slider.y0, 1e-15);
  // On a plate only the offset along it changes.
  S_OBJ& plate = m->objects[2];
  plate.kind = kPlate;
  plate.x0 = 2;
  slider.support = 2;
  slider.x0 = 3.5;
  slider.y0 = 4;
  SeatSliderOnCarrier(*m, 1);
  EXPECT_EQ(slider.y0, 4);
  EXPECT_EQ(slider.fixed_dx, 1.5);
  // A carrier index outside the table is left alone.
  slider.support = 1000;
  SeatSliderOnCarrier(*m, 1);
  slider.support = -5;
  SeatSliderOnCarrier(*m, 1);
  EXPECT_EQ(slider.y0, 4);
}

TEST(MovingObjectPreview, ShadedBallPixels) {
  gfx::Bitmap image(288, 260);
  const gfx::Color back = gfx::Rgb(0, 0, 64);
  // Radius 1 m at 0.1 m per pixel: R = 11; highlight at (144 - 2, 130 - 2).
  DrawBallPreview(image, 1, 0.1, 200, 100, 0, back);
  EXPECT_EQ(image.Pixel(0, 0), back);
  EXPECT_EQ(image.Pixel(144 + 12, 130), back);
  // At the highlight every component is itself plus 50 (clipped at 255).
  EXPECT_EQ(image.Pixel(142, 128), gfx::Rgb(250, 150, 50));
  // A pixel d from the highlight: c - (c / 13) x d, truncated, plus 50.
  const double d = std::sqrt(8.0 * 8.0 + 2.0 * 2.0);
  const int red = text::TruncToInt(200 - 15 * d) + 50;
  const int green = text::TruncToInt(100 - 7 * d) + 50;
  EXPECT_EQ(image.Pixel(150, 130), gfx::Rgb(red, green, 50));
  // Black scroll bars: a uniformly grey disc.
  DrawBallPreview(image, 1, 0.1, 0, 0, 0, back);
  EXPECT_EQ(image.Pixel(150, 130), gfx::Rgb(50, 50, 50));
  EXPECT_EQ(image.Pixel(140, 126), gfx::Rgb(50, 50, 50));
  // A red background makes blue the mask; the disc is still shaded.
  DrawBallPreview(image, 0, 0.1, 0, 255, 0, gfx::Rgb(255, 0, 0));
  EXPECT_EQ(image.Pixel(0, 0), gfx::Rgb(255, 0, 0));
  EXPECT_EQ(image.Pixel(144, 130), gfx::Rgb(50, 255, 50));
}

TEST(MovingObjectPreview, GifIntervalsNeverZero) {
  EXPECT_EQ(GifPreviewInterval(10, 10), 100);
  EXPECT_EQ(GifPreviewInterval(10, 20), 50);
  EXPECT_EQ(GifPreviewInterval(10, 1), 1000);
  EXPECT_EQ(GifPreviewInterval(25, 10), 250);
  EXPECT_EQ(GifPreviewInterval(0, 10), 100);
  EXPECT_EQ(GifPreviewInterval(1, 20), 50);
  EXPECT_EQ(GifPreviewInterval(0, 0), 1000);
  EXPECT_GE(GifPreviewInterval(2, 20), 10);
}

// ---- pictures by content ---------------------------------------------------------

gfx::Bitmap Checker(int w, int h) {
  gfx::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, (x + y) % 2 ? gfx::Rgb(200, 120, 40) : gfx::Rgb(90, 60, 20));
  return b;
}

// A picture file is taken by its content, whatever its name; what is not
// taken says why in the words both picture commands use: a kind that is not
// taken by its name, a damaged picture by its kind, a file that cannot be
// opened, one that is empty, and one larger than any experiment's pictures
// with its size and the bound.
TEST(MovingObjectPicture, ReadByContentNotByName) {
  PictureFolder folder;
  const gfx::Bitmap bmp = Checker(5, 5);
  const std::string bmp_path = folder.Write("ball.gif", bmp.ToBmpBytes());  // a BMP under a GIF's name
  const std::string jpg_path = folder.Write("ball.bmp", gfx::EncodeJpeg(Checker(8, 6)));
  const std::string gif_path =
      folder.Write("anim.jpg", gfx::MakeGif({{std::vector<int>(16, 0), 10}, {std::vector<int>(16, 1), 10}}));
  const auto read = [](const std::string& path) { return DecodeObjectPicture(ReadChosenPictureFile(path)); };

  ChosenPicture b = read(bmp_path);
  EXPECT_EQ(b.type, gfx::PictureType::Bmp);
  EXPECT_EQ(b.bitmap.Width(), 5);
  EXPECT_EQ(b.bitmap.Pixel(1, 0), gfx::Rgb(200, 120, 40));
  ChosenPicture j = read(jpg_path);
  EXPECT_EQ(j.type, gfx::PictureType::Jpeg);
  EXPECT_EQ(j.bitmap.Width(), 8);
  ChosenPicture g = read(gif_path);
  EXPECT_EQ(g.type, gfx::PictureType::Gif);
  ASSERT_TRUE(g.gif);
  EXPECT_EQ(g.gif->FrameCount(), 2);
  EXPECT_EQ(GifPreviewInterval(g.gif->FirstDelay(), 10), 100);

  std::vector<uint8_t> broken = gfx::EncodeJpeg(Checker(8, 6));
  broken.resize(broken.size() / 3);
  const std::string huge = folder.Write("huge.bmp", std::string("BM"));
  std::filesystem::resize_file(huge, file_limits::kPictureAllowance + 1);
  const struct {
    std::string path;
    std::string why;
  } refused[] = {
      {folder.Write("renamed.jpg", std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',
                                                        'H', 'D', 'R'}),
       "这是 PNG 图片，实验只能使用 BMP、JPEG 或 GIF 图片。"},
      {folder.Write("notes.bmp", std::string("some text")), "这不是 BMP、JPEG 或 GIF 图片，实验只能使用 BMP、JPEG 或 GIF 图片。"},
      {folder.Write("empty.bmp", std::string()), "这个文件是空的，实验只能使用 BMP、JPEG 或 GIF 图片。"},
      {folder.Write("broken.jpg", broken), "这个 JPEG 图片已经损坏，无法读取。"},
      {folder.Write("zero.bmp", gfx::ClaimingBmp(0, 0)), "这个 BMP 图片已经损坏，无法读取。"},
      {folder.Write("restarts.jpg", gfx::EmptyScansJpeg(1600, 1600, 20, 1)),
       "这个 JPEG 图片无法读取：它的扫描要把整张图片解码超过 10 遍，是损坏的 JPEG 图片。"},
      {folder.Write("scans.jpg", gfx::EmptyScansJpeg(64, 64, 101, 0)),
       "这个 JPEG 图片无法读取：它的扫描超过 100 次，是损坏的 JPEG 图片。"},
      {folder.Write("decisions.jpg", gfx::CoefficientJpeg({512, 512, 1, false, true},
                                                          [](int, int, int, JCOEF* b) {
                                                            for (int k = 1; k < DCTSIZE2; ++k) b[k] = -32768;
                                                          })),
       "这个 JPEG 图片无法读取：它的数据解码所需的运算超过它的大小所允许的，是损坏的 JPEG 图片。"},
      {(folder.path / "missing.bmp").string(), "无法打开这个文件。"},
      {huge, "这个图片文件有 268435457 字节，实验中的图片文件至多 268435456 字节（256 MiB）。"},
  };
  for (const auto& c : refused) {
    const ChosenPictureFile file = ReadChosenPictureFile(c.path);
    const ChosenPicture r = file.refusal.empty() ? DecodeObjectPicture(file) : ChosenPicture{};
    EXPECT_EQ(file.refusal.empty() ? r.error : file.refusal, c.why) << c.path;
    EXPECT_TRUE(r.bitmap.Empty()) << c.path;
  }
}

// The bytes this process has read from files so far (the kernel's count).
uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// A file of a kind neither command takes is told from its first bytes: a
// camera's 64 MB PNG, a WebP, a text under a picture's name are refused
// having read only a header's worth of them; a file of a kind taken is read
// whole.
TEST(MovingObjectPicture, AFileOfAKindNotTakenIsRefusedFromItsFirstBytes) {
  if (BytesReadSoFar() == 0) GTEST_SKIP() << "no count of the bytes read";
  PictureFolder folder;
  constexpr uint64_t kLarge = uint64_t{64} << 20;  // sparse: it takes no room on the disk
  const auto large = [&](const std::string& name, std::string head) {
    const std::string path = folder.Write(name, head);
    std::filesystem::resize_file(path, kLarge);
    return path;
  };
  const struct {
    std::string path;
    std::string why;
  } refused[] = {
      {large("photo.bmp", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)),
       "这是 PNG 图片，实验只能使用 BMP、JPEG 或 GIF 图片。"},
      {large("photo.jpg", std::string("RIFF\0\0\0\0WEBPVP8 ", 16)), "这是 WebP 图片，实验只能使用 BMP、JPEG 或 GIF 图片。"},
      {large("notes.gif", "some text"), "这不是 BMP、JPEG 或 GIF 图片，实验只能使用 BMP、JPEG 或 GIF 图片。"},
  };
  for (const auto& c : refused) {
    const uint64_t before = BytesReadSoFar();
    const ChosenPictureFile file = ReadChosenPictureFile(c.path);
    const uint64_t read = BytesReadSoFar() - before;
    EXPECT_EQ(file.refusal, c.why) << c.path;
    EXPECT_TRUE(file.bytes.empty()) << c.path;
    // The header and this count's own reading of /proc, not the file.
    EXPECT_LT(read, uint64_t{64} << 10) << c.path;
  }
  // A BMP that large is read, and its bytes held for its decode.
  const std::string bmp = large("wide.bmp", std::string("BM"));
  const uint64_t before = BytesReadSoFar();
  const ChosenPictureFile file = ReadChosenPictureFile(bmp);
  EXPECT_GE(BytesReadSoFar() - before, kLarge);
  EXPECT_TRUE(file.refusal.empty()) << file.refusal;
  EXPECT_EQ(file.type, gfx::PictureType::Bmp);
  EXPECT_EQ(file.bytes.size(), kLarge);
}

// ---- the scene picture ---------------------------------------------------------

struct PictureRig {
  std::unique_ptr<Model> model = NewModel();
  gfx::Bitmap texture = Checker(200, 200);
  bool texture_missing = false;
  TextureReader textures = [this](const std::string&) -> std::optional<gfx::Bitmap> {
    if (texture_missing) return std::nullopt;
    return texture;
  };
  PictureRig() {
    model->settings.scale = 0.1;
    model->settings.zoom = 1;
    model->settings.back_color = static_cast<int32_t>(gfx::Rgb(0, 0, 64));
  }
};

TEST(MovingObjectScenePicture, DrawnBallIsCutFromThePreview) {
  PictureRig rig;
  S_OBJ ball;
  ball.kind = kBall;
  ball.r = 1;  // 10 pixels at 0.1
  gfx::Bitmap preview(288, 260);
  DrawBallPreview(preview, ball.r, 0.1, 255, 0, 0, static_cast<gfx::Color>(rig.model->settings.back_color));
  ScenePictureInputs in;
  in.picture_page = true;  // 使用贴图 without a loaded picture: the drawn ball
  in.ball_preview = &preview;
  auto p = MakeScenePicture(ball, nullptr, gfx::Bitmap(), rig.model->settings, in, rig.textures);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->bitmap.Width(), 22);
  EXPECT_EQ(p->bitmap.Height(), 22);
  // The square (133, 119) to (155, 141) of the preview, pixel for pixel.
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 22; ++x) ASSERT_EQ(p->bitmap.Pixel(x, y), preview.Pixel(133 + x, 119 + y)) << x << "," << y;
  EXPECT_EQ(p->rect, (PictureRect{-10, -10, 10, 10}));
  EXPECT_EQ(p->use_picture, 0);
  EXPECT_TRUE(p->bitmap.transparent);
  EXPECT_EQ(p->bitmap.transparent_color, gfx::Rgb(0, 0, 64));
  gfx::Bitmap slot;
  std::unique_ptr<gfx::GifImage> gif;
  ball.has_picture = 1;
  ball.picture_file = "old.bmp";
  ApplyScenePicture(std::move(*p), ball, slot, gif);
  EXPECT_EQ(ball.has_picture, 0);
  EXPECT_EQ(ball.picture_file, "");
  EXPECT_EQ(ball.pic_back_color, static_cast<int32_t>(gfx::Rgb(0, 0, 64)));
  EXPECT_EQ(ball.transparent, 1);
  EXPECT_EQ(slot.Width(), 22);
}

TEST(MovingObjectScenePicture, PictureOrGifOfABall) {
  PictureRig rig;
  S_OBJ ball;
  ball.kind = kBall;
  gfx::Bitmap still = Checker(5, 5);
  gfx::GifImage anim;
  ASSERT_TRUE(anim.LoadFromBytes(gfx::MakeGif({{std::vector<int>(16, 2), 10}, {std::vector<int>(16, 3), 10}})));
  ScenePictureInputs in;
  in.picture_page = true;
  in.picture_file = "a.bmp";
  in.rect = {-2, -2, 2, 2};
  in.key_color = gfx::Rgb(90, 60, 20);
  in.preview_bitmap = &still;
  auto p = MakeScenePicture(ball, nullptr, gfx::Bitmap(), rig.model->settings, in, rig.textures);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->bitmap.transparent);  // 背景透明 off: drawn opaque
  EXPECT_EQ(p->use_picture, 1);
  in.pic_transparent = 1;
  in.preview_gif = &anim;
  in.picture_file = "a.gif";
  p = MakeScenePicture(ball, nullptr, gfx::Bitmap(), rig.model->settings, in, rig.textures);
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->gif);
  EXPECT_EQ(p->gif->FrameCount(), 2);
  EXPECT_EQ(p->bitmap.Pixel(0, 0), gfx::Rgb(0, 0, 255));  // the first frame
  EXPECT_TRUE(p->bitmap.transparent);
  EXPECT_EQ(p->bitmap.transparent_color, gfx::Rgb(90, 60, 20));
}

TEST(MovingObjectScenePicture, PlateSlopeAndSliderGeometry) {
  PictureRig rig;
  const ExperimentSettings& s = rig.model->settings;
  S_OBJ plate;
  plate.kind = kPlate;
  plate.width = 2.05;
  plate.height = 0.35;
  auto p = MakeScenePicture(plate, nullptr, gfx::Bitmap(), s, {}, rig.textures);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->bitmap.Width(), 20);
  EXPECT_EQ(p->bitmap.Height(), 3);
  EXPECT_EQ(p->rect, (PictureRect{-10, -1, 10, 2}));
  EXPECT_EQ(p->bitmap.Pixel(1, 0), rig.texture.Pixel(1, 0));

  S_OBJ slope;
  slope.kind = kSlope;
  slope.width = slope.height = 3;  // 30 x 30 pixels
  for (int side : {0, 1}) {
    slope.side = side;
    p = MakeScenePicture(slope, nullptr, gfx::Bitmap(), s, {}, rig.textures);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bitmap.Width(), 30);
    EXPECT_EQ(p->rect, side == 0 ? (PictureRect{-20, -20, 10, 10}) : (PictureRect{-10, -20, 20, 10}));
    EXPECT_TRUE(p->bitmap.transparent);
    EXPECT_EQ(p->bitmap.transparent_color, gfx::clWhite);
    // The face: white (cut away) above it, texture below.
    EXPECT_EQ(p->bitmap.Pixel(side == 0 ? 2 : 27, 2), gfx::clWhite);
    EXPECT_EQ(p->bitmap.Pixel(side == 0 ? 27 : 2, 27), rig.texture.Pixel(side == 0 ? 27 : 2, 27));
  }

  // A slider on a 30 degree slope, 1 m by 0.5 m: the tilted rectangle's box.
  S_OBJ slider;
  slider.kind = kSlider;
  slider.width = 1;
  slider.height = 0.5;
  slider.side = 0;
  slider.left_deg = 30;
  slope.side = 0;
  p = MakeScenePicture(slider, &slope, gfx::Bitmap(), s, {}, rig.textures);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->bitmap.Width(), 11);  // px(0.866 + 0.25)
  EXPECT_EQ(p->bitmap.Height(), 9);  // px(0.5 + 0.433)
  EXPECT_EQ(p->bitmap.Pixel(0, 0), gfx::clWhite);
  EXPECT_EQ(p->bitmap.Pixel(10, 8), gfx::clWhite);
  EXPECT_EQ(p->bitmap.Pixel(5, 4), rig.texture.Pixel(5, 4));
  EXPECT_EQ(p->rect, CentredRect(11, 9));
  // On a plate: its own size; on anything else it keeps its picture.
  S_OBJ board = plate;
  p = MakeScenePicture(slider, &board, gfx::Bitmap(), s, {}, rig.textures);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->bitmap.Width(), 10);
  EXPECT_EQ(p->bitmap.Height(), 5);
  S_OBJ ball;
  ball.kind = kBall;
  p = MakeScenePicture(slider, &ball, gfx::Bitmap(), s, {}, rig.textures);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->change);
}

TEST(MovingObjectScenePicture, MissingTextureChangesNothing) {
  PictureRig rig;
  rig.texture_missing = true;
  S_OBJ plate;
  plate.kind = kPlate;
  plate.width = 1;
  plate.height = 1;
  EXPECT_FALSE(MakeScenePicture(plate, nullptr, gfx::Bitmap(), rig.model->settings, {}, rig.textures));
  // Absurd sizes never make absurd bitmaps.
  rig.texture_missing = false;
  plate.width = 1e300;
  auto p = MakeScenePicture(plate, nullptr, gfx::Bitmap(), rig.model->settings, {}, rig.textures);
  ASSERT_TRUE(p);
  EXPECT_LE(p->bitmap.Width(), 4096);
}

// ---- custom variables ------------------------------------------------------------

struct VariablesRig {
  std::unique_ptr<Model> model = NewModel();
  VariablesRig() {
    S_OBJ& o = model->objects[0];
    o.kind = kBall;
    o.name = "ball1";
    o.x = 2;
    o.vx = 0.5;
  }
  std::array<std::string, kCustomQuantities> names{};
};

TEST(MovingObjectVariables, CreateRenameDelete) {
  VariablesRig rig;
  Model& m = *rig.model;
  const int base = m.variables.count;
  rig.names[0] = "a";
  rig.names[4] = "v";
  ASSERT_TRUE(ApplyCustomVariables(m, 0, rig.names).ok);
  EXPECT_EQ(m.variables.count, base + 2);
  const DU_LIANG& d = m.measurements[0];
  EXPECT_EQ(d.kind, -1);
  EXPECT_EQ(d.quantity, 100);
  EXPECT_EQ(d.object1, "ball1");
  EXPECT_EQ(d.var_name, "a");
  const int a = m.variables.find_bl("a");
  ASSERT_GE(a, 0);
  EXPECT_EQ(m.variables[a].description, "ball1 坐标 x ");
  EXPECT_EQ(m.variables[a].value, "2");
  EXPECT_EQ(m.variables[m.variables.find_bl("v")].value, "0.5");
  auto custom = ScanCustomMeasurements(m, "ball1");
  EXPECT_EQ(custom[0], 0);
  EXPECT_EQ(custom[4], 1);

  // Rename a to b; unchanged v passes.
  rig.names[0] = "b";
  ASSERT_TRUE(ApplyCustomVariables(m, 0, rig.names).ok);
  EXPECT_EQ(m.variables.find_bl("a"), -1);
  EXPECT_GE(m.variables.find_bl("b"), 0);
  EXPECT_EQ(m.measurements[0].var_name, "b");
  // Renaming onto another variable is refused.
  rig.names[0] = "v";
  auto refused = ApplyCustomVariables(m, 0, rig.names);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message_key, 136);
  // Emptying removes the record and its variable; the later record moves down.
  rig.names[0] = "";
  ASSERT_TRUE(ApplyCustomVariables(m, 0, rig.names).ok);
  EXPECT_EQ(m.variables.find_bl("b"), -1);
  EXPECT_EQ(m.measurements[0].var_name, "v");
  EXPECT_EQ(m.measurements[1].kind, 0);
  EXPECT_EQ(m.variables.count, base + 1);
}

TEST(MovingObjectVariables, RefusalsLeaveEverythingAsItWas) {
  VariablesRig rig;
  Model& m = *rig.model;
  const int base = m.variables.count;
  // The same new name twice: the second is refused and the first is undone.
  rig.names[0] = "same";
  rig.names[1] = "same";
  auto r = ApplyCustomVariables(m, 0, rig.names);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message_key, 136);
  EXPECT_EQ(r.message, "已经有此名称的变量,请用另外一个名称");
  EXPECT_EQ(m.variables.count, base);
  EXPECT_EQ(m.measurements[0].kind, 0);

  // Records 0 to 97 in use: no slot for a new one (98 and 99 are kept free).
  for (int i = 0; i < 98; ++i) {
    m.measurements[i].kind = 2;
    m.measurements[i].var_name = "d" + std::to_string(i);
  }
  rig.names = {};
  rig.names[2] = "r";
  r = ApplyCustomVariables(m, 0, rig.names);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message_key, 137);
  EXPECT_EQ(r.message, "您的变量定义的太多了。");
  m.measurements[97].kind = 0;
  ASSERT_TRUE(ApplyCustomVariables(m, 0, rig.names).ok);
  EXPECT_EQ(m.measurements[97].var_name, "r");

  // A full variable table refuses before appending anything.
  VariablesRig full;
  Model& f = *full.model;
  f.variables.count = kMaxVariables;
  full.names[3] = "deg";
  r = ApplyCustomVariables(f, 0, full.names);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(f.variables.count, kMaxVariables);
  EXPECT_EQ(f.measurements[0].kind, 0);
}

}  // namespace
}  // namespace mech
