// Strobe images: the blend, the instants at which a run takes them, what
// each image stamps, draws and writes, and the programmed strobe.
#include "mechanics/render/strobe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/model/run_control.h"
#include "mechanics/model/tick.h"
#include "mechanics/render/engine_scene_host.h"
#include "mechanics/render/testing/pictures.h"
#include "mechanics/render/testing/stamp_through_copies.h"
#include "platform/text/number.h"
#include "visuals_fixture.h"

namespace mech::testing {
namespace {

// ---- the blend ----------------------------------------------------------

struct BlendCase {
  const char* what;
  uint8_t p[4];  // picture pixel bytes: blue, green, red, fourth
  uint8_t u[3];  // under pixel bytes: blue, green, red
  bool transparent;
  uint8_t want[4];
};

// Key colour 0x00112233: red 0x33, green 0x22, blue 0x11.
const BlendCase kBlendCases[] = {
    {"blended, truncated toward zero", {0, 100, 200, 0x7F}, {255, 0, 0}, true, {114, 55, 110, 0x7F}},
    {"key colour left alone", {0x11, 0x22, 0x33, 0x44}, {255, 255, 255}, true, {0x11, 0x22, 0x33, 0x44}},
    {"red and blue swapped is no key", {0x33, 0x22, 0x11, 0x09}, {0, 0, 0}, true, {28, 18, 9, 0x09}},
    {"key colour blended when transparency is off",
     {0x11, 0x22, 0x33, 0x01},
     {0, 0, 0},
     false,
     {9, 18, 28, 0x01}},
    {"white over white stays white", {255, 255, 255, 0xEE}, {255, 255, 255}, true, {255, 255, 255, 0xEE}},
};

TEST(StrobeTouMing, BlendsEveryPixelButTheKeyColourAndKeepsTheFourthByte) {
  for (const BlendCase& c : kBlendCases) {
    SCOPED_TRACE(c.what);
    gfx::Bitmap picture(2, 2), under(3, 3);
    picture.Fill(gfx::clBlack);
    under.Fill(gfx::clBlack);
    picture.transparent = c.transparent;
    picture.transparent_color = 0x00112233;
    // The pixel under test at (1, 1) of the picture, its partner at (2, 2)
    // of the under bitmap (dx = dy = 1).
    std::copy(c.p, c.p + 4, picture.ScanLine(1) + 4);
    std::copy(c.u, c.u + 3, under.ScanLine(2) + 8);
    EXPECT_EQ(TouMing(1, 1, 0.55, picture, under), 0);
    const uint8_t* got = picture.ScanLine(1) + 4;
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(got[ch], c.want[ch]) << "byte " << ch;
  }
}

TEST(StrobeTouMing, ConvertsToThirtyTwoBitsAndSkipsPixelsBeyondTheUnderBitmap) {
  gfx::Bitmap picture(4, 4), under(2, 2);
  picture.SetPixelFormat(24);
  picture.Fill(gfx::Rgb(200, 200, 200));
  under.Fill(gfx::Rgb(0, 0, 0));
  TouMing(0, 0, 0.55, picture, under);
  EXPECT_EQ(picture.PixelFormat(), 32);
  EXPECT_EQ(picture.Pixel(1, 1), gfx::Rgb(110, 110, 110));
  EXPECT_EQ(picture.Pixel(3, 3), gfx::Rgb(200, 200, 200)) << "no partner under it";
  TouMing(0, 0, std::nan(""), picture, under);
  EXPECT_EQ(picture.Pixel(1, 1), gfx::Rgb(110, 110, 110));
}

// ---- a scene with one ball ------------------------------------------------

class StrobeTest : public VisualsTest {
 protected:
  void SetUp() override {
    m().ResetExperiment();
    Size(200, 150);
    back().Fill(gfx::clBlack);
    surfaces_.run_background = back();
  }
  int AddBall(double x, double y, const std::string& name) {
    const int i = m().MovingObjectCount();
    S_OBJ& o = m().objects[i];
    o.kind = kBall;
    o.x = o.x0 = x;
    o.y = o.y0 = y;
    o.m = o.m0 = 1;
    o.r = 0.1;
    o.enable = o.visible = 1;
    o.color = static_cast<int32_t>(gfx::clWhite);
    o.name = name;
    SUB_STRUCT a;
    a.kind = kMovingObject;
    a.enable = a.visible = 1;
    a.name = name;
    m().registry.Add(a);
    surfaces_.obj_bitmap[i] = gfx::Bitmap(0, 0);
    return i;
  }
  // Object i carries `picture`, centred on it as its dialog leaves it.
  gfx::Bitmap& Carry(int i, const gfx::Bitmap& picture) {
    CarryPicture(m().objects[i], picture.Width(), picture.Height());
    return surfaces_.obj_bitmap[i] = picture;
  }
  Strobe strobe_{m(), surfaces_};
};

// A host whose tick takes the strobe images and whose Run clears their text.
class StrobeHost : public EngineSceneHost {
 public:
  StrobeHost(Model& model, RenderSurfaces& surfaces, Strobe& strobe)
      : EngineSceneHost(model, surfaces), strobe_(strobe) {}
  void draw_flash() override { strobe_.draw_flash(); }
  void ClearStrobeData() override { strobe_.data_lines.clear(); }

 private:
  Strobe& strobe_;
};

struct TimingCase {
  double period;
  int frames;
  std::vector<std::string> times;  // "T = ..." lines expected, in order
  double next_after;
};

// Every frame advances t by 100 sub-steps of 0.0005 s = 0.05 s.
TEST_F(StrobeTest, ARunTakesImagesAtThePeriodsThatFallOnFrameTimes) {
  const TimingCase cases[] = {
      {0.1, 6, {"T = 0.1", "T = 0.2", "T = 0.3"}, 0.4},
      {0.05, 3, {"T = 0.05", "T = 0.1", "T = 0.15"}, 0.2},
      {0.075, 6, {}, 0.075},  // one and a half frames: never due, never drifts
      {0.0, 4, {}, 0.0},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.period);
    model_ = NewModel();
    m().ResetExperiment();
    s().output_object = -1;
    const int i = AddBall(0, 0, "ball");
    m().objects[i].strobe = 1;
    m().objects[i].strobe_period = c.period;
    Strobe strobe(m(), surfaces_);
    strobe.data_lines = {"from an earlier run"};
    StrobeHost host(m(), surfaces_, strobe);
    ASSERT_TRUE(SpeedButton1Click(m(), host));
    for (int f = 0; f < c.frames; ++f) Timing(m(), host);
    ASSERT_EQ(strobe.data_lines.size(), 6 * c.times.size());
    for (size_t k = 0; k < c.times.size(); ++k) {
      EXPECT_EQ(strobe.data_lines[6 * k], " ");
      EXPECT_EQ(strobe.data_lines[6 * k + 1], "ball");
      EXPECT_EQ(strobe.data_lines[6 * k + 2], c.times[k]);
    }
    EXPECT_NEAR(m().objects[i].strobe_next, c.next_after, 1e-9);
  }
}

TEST_F(StrobeTest, TheSixDataLinesShowTheCurrentState) {
  const int i = AddBall(1, 2, "ball");
  S_OBJ& o = m().objects[i];
  o.x = 1.5, o.y = -2.25, o.vx = 3, o.vy = 0.125, o.ax = -9.8, o.ay = 1e-5;
  o.strobe = 1;
  s().t = 0;
  s().digits = 4;
  strobe_.draw_flash();
  EXPECT_EQ(strobe_.data_lines, (std::vector<std::string>{" ", "ball", "T = 0", "x = 1.5   y = -2.25",
                                                          "vx = 3   vy = 0.125", "ax = -9.8   ay = 1E-5"}));
}

TEST_F(StrobeTest, AtTimeZeroEveryStrobedObjectIsTakenAndItsNextTimeStays) {
  const int a = AddBall(0, 0, "a");
  const int b = AddBall(1, 0, "b");
  AddBall(2, 0, "c");  // strobe off
  for (int i : {a, b}) {
    m().objects[i].strobe = 1;
    m().objects[i].strobe_next = 0.3;
  }
  strobe_.draw_flash();
  ASSERT_EQ(strobe_.data_lines.size(), 12u);
  EXPECT_EQ(strobe_.data_lines[1], "a");
  EXPECT_EQ(strobe_.data_lines[7], "b");
  EXPECT_EQ(m().objects[a].strobe_next, 0.3);
}

TEST_F(StrobeTest, ProgramStrobeTakesTheNamedObjectsAndDrawsTheNamedStrings) {
  AddBall(0, 0, "A");
  const int named = AddBall(1, 0, "Ball");
  AddBall(2, 0, "Ball ");
  m().objects[named].strobe_period = 0.25;
  m().objects[named].strobe_next = 0.25;
  m().hanging_strings.names[0] = "s1";
  m().hanging_strings.names[1] = "Ball";
  std::vector<int> strings;
  strobe_.draw_hanging_string = [&](gfx::Canvas& c, int slot) {
    EXPECT_EQ(&c, &surfaces_.run_background.Canvas());
    strings.push_back(slot);
  };
  s().t = 0;
  strobe_.program_flash("Ball");
  EXPECT_EQ(m().objects[named].strobe_next, 0.25) << "a strobe at t = 0 leaves the next time";
  strobe_.data_lines.clear();
  strings.clear();
  s().t = 0.5;
  strobe_.program_flash("Ball");
  ASSERT_EQ(strobe_.data_lines.size(), 6u) << "exact names only";
  EXPECT_EQ(strobe_.data_lines[1], "Ball");
  EXPECT_EQ(m().objects[named].strobe_next, 0.5);
  EXPECT_EQ(strings, std::vector<int>{1});

  strobe_.data_lines.clear();
  strobe_.program_flash("s1");
  EXPECT_TRUE(strobe_.data_lines.empty()) << "a string writes no data";
  strobe_.program_flash("nobody");
  EXPECT_EQ(strings, (std::vector<int>{1, 0}));
}

// An event program may strobe on every line of every tick: the data text
// keeps the first images' blocks whole, says once that it is full, and
// takes nothing more, while every image is still stamped into the scene.
TEST_F(StrobeTest, TheDataTextStopsAtItsBoundWithOneNoticeAndTheImagesGoOn) {
  s().origin_x = 100;
  s().origin_y = 75;
  s().scale = 0.1;
  const int i = AddBall(0, 0, "ball");  // pixel (100, 75)
  gfx::Bitmap& pic = Carry(i, gfx::Bitmap(4, 4));
  pic.Fill(gfx::Rgb(200, 200, 200));
  s().digits = 6;
  const size_t kBound = Strobe::kMaxRecordedImages;
  const size_t kFull = kBound * Strobe::kLinesPerImage;
  const std::vector<std::string>& notice = Strobe::FullRecordNotice();
  for (const size_t images : {kBound - 1, kBound, kBound + 1, kBound + 700}) {
    SCOPED_TRACE(images);
    strobe_.data_lines.clear();
    m().objects[i].x0 = 0;
    for (size_t k = 1; k <= images; ++k) {
      s().t = static_cast<double>(k);
      if (k == images) {
        // The last image lands elsewhere: still stamped, bound or not.
        m().objects[i].x0 = 5;
        surfaces_.run_background.Fill(gfx::Rgb(0, 0, 100));
      }
      strobe_.program_flash("ball");
    }
    EXPECT_EQ(surfaces_.run_background.Pixel(150, 75), gfx::Rgb(110, 110, 155));
    const size_t recorded = std::min(images, kBound);
    const bool dropped = images > kBound;
    ASSERT_EQ(strobe_.data_lines.size(), 6 * recorded + (dropped ? notice.size() : 0));
    EXPECT_EQ(strobe_.data_lines[6 * (recorded - 1) + 1], "ball");
    EXPECT_EQ(strobe_.data_lines[6 * (recorded - 1) + 2], "T = " + std::to_string(recorded));
    if (dropped) {
      EXPECT_TRUE(std::equal(notice.begin(), notice.end(), strobe_.data_lines.begin() + kFull));
    }
  }
  ASSERT_GE(notice.size(), 2u);
  EXPECT_EQ(notice[0], " ");
  EXPECT_NE(notice[1].find(std::to_string(kBound)), std::string::npos) << notice[1];

  // A new run records again from its first image.
  strobe_.data_lines.clear();
  strobe_.program_flash("ball");
  EXPECT_EQ(strobe_.data_lines.size(), 6u);
}

// The picture is blended into the static layer at the initial position
// while the design state holds; the back buffer gets only the arrows.
TEST_F(StrobeTest, StampsThePictureIntoTheStaticLayerOnly) {
  s().origin_x = 100;
  s().origin_y = 75;
  s().scale = 0.1;
  const int i = AddBall(1.0, -1.0, "ball");  // pixel (110, 85)
  m().objects[i].x = 5;                      // current position elsewhere
  gfx::Bitmap& pic = Carry(i, gfx::Bitmap(6, 4));
  pic.Fill(gfx::Rgb(200, 100, 0));
  pic.SetPixel(0, 0, gfx::clBlack);
  pic.transparent = true;
  pic.transparent_color = gfx::clBlack;
  surfaces_.run_background.Fill(gfx::Rgb(0, 0, 100));
  const gfx::Bitmap original = pic;
  m().objects[i].strobe = 1;
  strobe_.draw_flash();
  gfx::Bitmap& layer = surfaces_.run_background;
  // Top-left corner at (110 - 3, 85 - 2). Blue: (1 - 0.55) * 100 is a hair
  // below 45 in doubles, and the blend truncates.
  EXPECT_EQ(layer.Pixel(107, 83), gfx::Rgb(0, 0, 100)) << "the key colour is left out";
  for (int y = 83; y < 87; ++y) {
    for (int x = 107; x < 113; ++x) {
      if (x != 107 || y != 83) {
        EXPECT_EQ(layer.Pixel(x, y), gfx::Rgb(110, 55, 44)) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(layer.Pixel(106, 84), gfx::Rgb(0, 0, 100));
  EXPECT_EQ(layer.Pixel(113, 84), gfx::Rgb(0, 0, 100));
  EXPECT_EQ(back().Pixel(110, 85), gfx::clBlack);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(pic.Pixel(x, y), original.Pixel(x, y));
}

// Half of the picture lies left of the static layer: the part inside is
// blended, nothing is written outside.
TEST_F(StrobeTest, AStampPastTheEdgeBlendsTheVisiblePart) {
  s().origin_x = 0;
  s().origin_y = 75;
  s().scale = 0.1;
  const int i = AddBall(0, 0, "ball");  // pixel (0, 75)
  // Odd: the source rectangle is one pixel smaller and stretched.
  gfx::Bitmap& pic = Carry(i, gfx::Bitmap(7, 5));
  pic.Fill(gfx::Rgb(200, 200, 200));
  surfaces_.run_background.Fill(gfx::Rgb(0, 0, 100));
  m().objects[i].strobe = 1;
  strobe_.draw_flash();
  gfx::Bitmap& layer = surfaces_.run_background;
  // Columns -3 .. 3 and rows 73 .. 77 are covered.
  for (int y = 73; y < 78; ++y) {
    for (int x = 0; x <= 3; ++x) EXPECT_EQ(layer.Pixel(x, y), gfx::Rgb(110, 110, 155)) << x << "," << y;
    EXPECT_EQ(layer.Pixel(4, y), gfx::Rgb(0, 0, 100)) << y;
  }
  EXPECT_EQ(layer.Pixel(0, 72), gfx::Rgb(0, 0, 100));
}

TEST_F(StrobeTest, ArrowsGoOntoBothSurfacesAndForcesOnlyForBallsAndSliders) {
  s().origin_x = 20;
  s().origin_y = 75;
  s().scale = 0.1;
  s().v_scale = 10;
  s().f_scale = 10;
  s().v_color = static_cast<int32_t>(gfx::clLime);
  s().force_colors[kForceResultant] = static_cast<int32_t>(gfx::clRed);
  s().line_width = 1;
  const int i = AddBall(0, 0, "ball");  // pixel (20, 75)
  S_OBJ& o = m().objects[i];
  o.vx = 10;  // 50 pixels to the right
  o.ay = -4;  // resultant m a: 20 pixels down
  o.strobe = 1;
  o.strobe_show[kStrobeVelocityVector] = 1;
  o.strobe_show[int(kStrobeFirstForce) + int(kForceResultant)] = 1;
  strobe_.draw_flash();
  for (gfx::Bitmap* b : {&back(), &surfaces_.run_background}) {
    for (int x = 21; x < 56; ++x) EXPECT_EQ(b->Pixel(x, 75), gfx::clLime) << x;
    for (int y = 76; y < 90; ++y) EXPECT_EQ(b->Pixel(20, y), gfx::clRed) << y;
  }

  // A plate with the same switches: velocity arrow, no force arrow.
  back().Fill(gfx::clBlack);
  o.kind = kPlate;
  strobe_.draw_flash();
  EXPECT_EQ(back().Pixel(40, 75), gfx::clLime);
  for (int y = 80; y < 90; ++y) EXPECT_EQ(back().Pixel(20, y), gfx::clBlack) << y;
}

TEST_F(StrobeTest, NoVelocityArrowForATinySpeedOrOffTheDrawableRange) {
  s().origin_x = 20;
  s().origin_y = 75;
  s().scale = 0.1;
  s().v_color = static_cast<int32_t>(gfx::clLime);
  const int i = AddBall(0, 0, "ball");
  S_OBJ& o = m().objects[i];
  o.strobe = 1;
  o.strobe_show[kStrobeVelocityVector] = o.strobe_show[kStrobeVxVector] = 1;
  o.vx = 1e-81;
  strobe_.draw_flash();
  o.x0 = -3.6;  // pixel -15: beyond -10
  o.vx = 10;
  strobe_.draw_flash();
  for (int x = 0; x < 200; ++x) EXPECT_NE(back().Pixel(x, 75), gfx::clLime) << x;
}

struct LabelCase {
  std::vector<int> on;
  std::vector<StrobeLabel> want;
};

TEST_F(StrobeTest, LabelLinesFollowTheirSwitchesWithoutGaps) {
  const int i = AddBall(0, 0, "ball");
  S_OBJ& o = m().objects[i];
  o.x = 1, o.y = 2, o.vx = 0, o.vy = -2, o.ax = 3, o.ay = -3;
  s().t = 0.5;
  s().digits = 3;
  const LabelCase cases[] = {
      {{kStrobeY}, {{-20, "   y = 2"}}},
      {{kStrobeTime, kStrobeSpeed}, {{-20, "T = 0.5"}, {-5, "|v| = 2"}}},
      {{kStrobeVDeg}, {{-20, "   v_θ = 270°"}}},
      {{kStrobeX, kStrobeVx, kStrobeVy, kStrobeADeg, kStrobeAx},
       {{-20, "x = 1"}, {-5, "vx = 0   vy = -2"}, {10, "ax = 3"}, {25, "   a_θ = -45°"}}},
      {{}, {}},
  };
  for (const LabelCase& c : cases) {
    o.strobe_show.fill(0);
    for (int sw : c.on) o.strobe_show[sw] = 1;
    const auto got = StrobeLabels(m(), i);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].dy, c.want[k].dy);
      EXPECT_EQ(got[k].text, c.want[k].text);
    }
  }
}

// Labels and force arrows have no range test, so an object anywhere, even at
// a position whose pixel is beyond any integer, is labelled and written out.
TEST_F(StrobeTest, LabelsAndDataOfObjectsFarOffTheScene) {
  s().origin_x = 20;
  s().origin_y = 75;
  s().scale = 0.1;
  s().t = 0;
  const int i = AddBall(0, 0, "ball");
  S_OBJ& o = m().objects[i];
  o.strobe = 1;
  o.strobe_show[kStrobeTime] = 1;
  o.strobe_show[int(kStrobeFirstForce) + int(kForceResultant)] = 1;
  o.strobe_show[kStrobeVelocityVector] = 1;
  s().v_color = static_cast<int32_t>(gfx::clLime);
  s().f_scale = 1;
  o.vx = 1;
  o.ax = 1;

  // Pixel x -12: the velocity arrow needs -10 < X, the label at X + 15 shows.
  o.x0 = -3.2;
  strobe_.draw_flash();
  bool label = false;
  for (int y = 50; y < 70; ++y)
    for (int x = 0; x < 40; ++x) label |= back().Pixel(x, y) == gfx::clWhite;
  EXPECT_TRUE(label);
  for (int x = 0; x < 200; ++x) EXPECT_NE(back().Pixel(x, 63), gfx::clLime) << x;

  const double far[][2] = {{1e300, 0}, {-1e300, 0}, {0, 1e300}, {0, -1e300}, {1e300, -1e300}};
  for (const auto& p : far) {
    SCOPED_TRACE(p[0]);
    o.x0 = o.x = p[0];
    o.y0 = o.y = p[1];
    back().Fill(gfx::clBlack);
    strobe_.data_lines.clear();
    strobe_.draw_flash();
    ASSERT_EQ(strobe_.data_lines.size(), 6u);
    EXPECT_EQ(strobe_.data_lines[2], "T = 0");
    for (int y = 0; y < 150; y += 5)
      for (int x = 0; x < 200; x += 5) EXPECT_EQ(back().Pixel(x, y), gfx::clBlack) << x << "," << y;
  }
}

// ---- what a stamp costs ----------------------------------------------------

int DifferentPixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

enum Keying { kNoKey, kKeyColour, kBottomLeftKey };

struct StampCase {
  const char* what;
  int w, h, picture_bits, layer_bits;
  int X, Y;  // the ball's pixel
  Keying keying;
  gfx::Rect clip;  // of the layer's canvas; none when empty
  int stamps;
};

// A ball stamped again and again at one place blends, after every stamp,
// exactly as blending the copies does: over pictures of odd and even sizes
// (an odd one is blended with a stretched copy), past every edge, in every
// pixel format, keyed or not, and within the layer's clip.
TEST_F(StrobeTest, StampsLeaveTheLayerAsBlendingCopiesDoes) {
  const StampCase cases[] = {
      {"even picture inside", 6, 4, 32, 32, 20, 15, kNoKey, {}, 3},
      {"odd picture stamped until it settles", 7, 5, 32, 32, 20, 15, kNoKey, {}, 30},
      {"past the left and top edges", 9, 7, 32, 32, 2, 1, kKeyColour, {}, 12},
      {"past the right and bottom edges", 8, 9, 32, 32, 38, 28, kBottomLeftKey, {}, 12},
      {"one pixel", 1, 1, 32, 32, 5, 5, kNoKey, {}, 3},
      {"one row", 5, 1, 32, 32, 5, 5, kNoKey, {}, 3},
      {"a 24-bit picture keyed", 10, 6, 24, 32, 20, 15, kKeyColour, {}, 8},
      {"a 16-bit picture", 7, 6, 16, 32, 20, 15, kBottomLeftKey, {}, 8},
      {"onto a 24-bit layer", 6, 7, 32, 24, 20, 15, kNoKey, {}, 8},
      {"onto a 16-bit layer", 7, 7, 24, 16, 20, 15, kKeyColour, {}, 8},
      {"larger than the layer", 101, 77, 32, 32, 20, 15, kKeyColour, {}, 20},
      {"within a clip", 13, 12, 32, 32, 20, 15, kNoKey, {15, 10, 24, 19}, 8},
      {"wholly off the layer", 10, 10, 32, 32, -100, 20, kNoKey, {}, 2},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.what);
    m().ResetExperiment();
    Size(40, 30);
    s().origin_x = 0;
    s().origin_y = 0;
    s().scale = 1;
    const int i = AddBall(c.X, -c.Y, "ball");
    gfx::Bitmap& picture = Carry(i, PatternedPicture(c.w, c.h, c.picture_bits, 1));
    picture.transparent = c.keying != kNoKey;
    picture.transparent_color = c.keying == kBottomLeftKey ? gfx::clDefault : picture.Pixel(c.w / 2, 0);
    gfx::Bitmap& layer = surfaces_.run_background;
    layer = PatternedPicture(40, 30, c.layer_bits, 2);
    gfx::Bitmap expected = layer;
    if (c.clip.right > c.clip.left) {
      layer.Canvas().SetClipRect(c.clip);
      expected.Canvas().SetClipRect(c.clip);
    }
    Strobe strobe(m(), surfaces_);
    for (int k = 0; k < c.stamps; ++k) {
      strobe.program_flash("ball");
      StampThroughCopies(picture, c.X, c.Y, expected);
      ASSERT_EQ(DifferentPixels(layer, expected), 0) << "after stamp " << k + 1;
    }
  }
}

// The view draws an object's picture at its zoom: stretched into a
// rectangle about the object away from a zoom of 1 (a slope into its
// picture box), at its own size placed by its picture box near 1. A strobe
// image of it is that drawn picture blended where the frame draws it, at
// every zoom and for every kind, again and again.
struct ZoomCase {
  const char* what;
  int kind;
  int w, h;
  double zoom;
  bool own_box;  // the box below rather than the picture's centred one
  gfx::Rect box;
  bool keyed;
  gfx::Rect drawn;  // where the frame draws the object at pixel (150, 110)
};

TEST_F(StrobeTest, StampsLieWhereTheFrameDrawsThePictureAtEveryZoom) {
  const double out = 1.2, in = 0.8333333333333334;
  const ZoomCase cases[] = {
      {"120-pixel ball, 缩小 x3", kBall, 120, 120, out * out * out, false, {}, true, {115, 75, 184, 144}},
      {"photo, 缩小 x11", kBall, 800, 600, std::pow(out, 11), false, {}, false, {96, 69, 203, 150}},
      {"odd ball, 放大 x2", kBall, 31, 21, in * in, false, {}, true, {128, 95, 171, 124}},
      {"unzoomed, box off centre", kBall, 40, 30, 1, true, {-12, -12, 12, 12}, true, {138, 98, 178, 128}},
      {"plate, 缩小 x2", kPlate, 90, 50, out * out, false, {}, false, {118, 92, 181, 127}},
      {"slider, 放大", kSlider, 41, 23, in, false, {}, true, {123, 96, 174, 125}},
      {"slope by its box, 缩小", kSlope, 60, 40, out, true, {-40, -13, 10, 20}, true, {110, 97, 160, 130}},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.what);
    m().ResetExperiment();
    Size(300, 220);
    s().origin_x = 150;
    s().origin_y = 110;
    s().scale = 1;
    s().zoom = c.zoom;
    const int i = AddBall(0, 0, "obj");
    S_OBJ& o = m().objects[i];
    o.kind = c.kind;
    gfx::Bitmap& picture = Carry(i, PatternedPicture(c.w, c.h, 32, 1));
    if (c.own_box) {
      o.pic_left = c.box.left;
      o.pic_top = c.box.top;
      o.pic_right = c.box.right;
      o.pic_bottom = c.box.bottom;
    }
    picture.transparent = c.keyed;
    picture.transparent_color = picture.Pixel(c.w / 2, 0);
    const gfx::Rect& r = c.drawn;
    const gfx::Bitmap drawn = DrawnCopy(picture, r.right - r.left, r.bottom - r.top);

    // What the frame shows of the object.
    o.screen_x = 150;
    o.screen_y = 110;
    back().Fill(gfx::clBlack);
    RenderHost host;
    SceneRenderer(m(), surfaces_, host).DrawObjectPictures();
    gfx::Bitmap live(300, 220);
    live.Fill(gfx::clBlack);
    live.Canvas().Draw(r.left, r.top, drawn);
    ASSERT_EQ(DifferentPixels(back(), live), 0);

    gfx::Bitmap& layer = surfaces_.run_background;
    layer = PatternedPicture(300, 220, 32, 2);
    gfx::Bitmap expected = layer;
    Strobe strobe(m(), surfaces_);
    for (int k = 0; k < 3; ++k) {
      strobe.program_flash("obj");
      StampThroughCopiesAt(drawn, r.left, r.top, expected);
      ASSERT_EQ(DifferentPixels(layer, expected), 0) << "after stamp " << k + 1;
    }
  }
}

// A scene of its own, built alike twice to hold one strobe against another.
struct StrobeScene {
  std::unique_ptr<Model> model = NewModel();
  RenderSurfaces surfaces;
};

// Balls "a", "b", ... 15 pixels right and 12 down of one another on a
// 160 x 120 patterned layer, with keyed pictures of odd sizes that overlap.
void BuildOverlappingBalls(StrobeScene& r, int count) {
  Model& m = *r.model;
  m.ResetExperiment();
  m.settings.origin_x = 0;
  m.settings.origin_y = 0;
  m.settings.scale = 1;
  r.surfaces.SetSceneSize(160, 120);
  r.surfaces.run_background = PatternedPicture(160, 120, 32, 3);
  for (int i = 0; i < count; ++i) {
    S_OBJ& o = m.objects[i];
    o.kind = kBall;
    o.x = o.x0 = 60 + 15 * i;
    o.y = o.y0 = -(50 + 12 * i);
    o.m = o.m0 = 1;
    o.enable = o.visible = 1;
    o.color = static_cast<int32_t>(gfx::clYellow);
    o.name = std::string(1, char('a' + i));
    SUB_STRUCT a;
    a.kind = kMovingObject;
    a.enable = a.visible = 1;
    a.name = o.name;
    m.registry.Add(a);
    gfx::Bitmap& picture = r.surfaces.obj_bitmap[i];
    picture = PatternedPicture(81 - 10 * i, 61 + 14 * i, 32, 5 + i);
    CarryPicture(o, picture.Width(), picture.Height());
    picture.transparent = true;
    picture.transparent_color = picture.Pixel(3, 3);
  }
}

// A scene of two balls whose odd-sized pictures overlap, with labels, a
// velocity arrow and force arrows that change from stamp to stamp, strobed
// by a program in a mixed order, with a line drawn across them meanwhile and
// one ball moved by a pixel: a strobe that remembers what settled leaves the
// layer as one that blends every stamp whole (a new strobe for each).
TEST_F(StrobeTest, StampsThatRememberWhatSettledLeaveTheLayerAsWholeStampsDo) {
  using Run = StrobeScene;
  auto build = [](Run& r) {
    BuildOverlappingBalls(r, 2);
    Model& m = *r.model;
    // Arrows of some 60 and 30 pixels, within the pictures.
    m.settings.v_scale = 30;
    m.settings.f_scale = 5;
    m.settings.line_width = 2;
    for (int i = 0; i < 2; ++i) {
      S_OBJ& o = m.objects[i];
      o.vx = 30;
      o.vy = -20;
      o.ax = 2;
    }
    S_OBJ& a = m.objects[0];
    a.strobe_show[kStrobeTime] = a.strobe_show[kStrobeX] = a.strobe_show[kStrobeVx] = 1;
    a.strobe_show[kStrobeVelocityVector] = 1;
    m.objects[1].strobe_show[int(kStrobeFirstForce) + int(kForceResultant)] = 1;
  };
  Run remembering, whole;
  build(remembering);
  build(whole);
  Strobe strobe(*remembering.model, remembering.surfaces);
  const std::string order = "aaaabaaabbbbbabababaaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbaaaaaaaaaaaaaaaaaa";
  for (size_t k = 0; k < order.size(); ++k) {
    SCOPED_TRACE(k);
    for (Run* r : {&remembering, &whole}) {
      if (k == 30) {
        gfx::Canvas& c = r->surfaces.run_background.Canvas();
        c.pen.color = gfx::clWhite;
        c.MoveTo(40, 20);
        c.LineTo(100, 90);
      }
      if (k == 50) r->model->objects[0].x0 += 1;
      // New label text, arrows turned a little.
      S_OBJ& a = r->model->objects[0];
      S_OBJ& b = r->model->objects[1];
      a.x = 60 + double(k);
      a.vy = -20 + double(k % 7);
      b.ay = double(k % 5) - 2;
    }
    const std::string name(1, order[k]);
    strobe.program_flash(name);
    Strobe(*whole.model, whole.surfaces).program_flash(name);
    ASSERT_EQ(DifferentPixels(remembering.surfaces.run_background, whole.surfaces.run_background), 0);
  }
}

// Three balls whose pictures overlap, strobed by a program in turn with
// nothing else drawn: once each has settled on its blend of the others',
// a stamp puts back what it left there the round before instead of
// blending again. The layer stays what whole stamps make of it through
// rounds of two and three, an object strobed twice in a round, a line drawn
// across them, a ball moved by a pixel, a zoom and a reversed order.
TEST_F(StrobeTest, ObjectsStrobedInTurnPutBackWhatTheyLeftAndLeaveTheLayerAsWholeStampsDo) {
  using Run = StrobeScene;
  auto build = [](Run& r) {
    BuildOverlappingBalls(r, 3);
    r.surfaces.obj_bitmap[1].transparent = false;
  };
  Run remembering, whole;
  build(remembering);
  build(whole);
  Strobe strobe(*remembering.model, remembering.surfaces);
  auto repeat = [](const std::string& round, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += round;
    return s;
  };
  // L: a line across the pictures; M: ball a a pixel to the right; Z: zoomed out.
  const std::string script = repeat("ab", 60) + "L" + repeat("ab", 60) + repeat("abc", 60) + "M" +
                             repeat("ab", 60) + repeat("abb", 40) + "Z" + repeat("ba", 60) +
                             repeat("cab", 60);
  int put_back = 0;  // stamps that changed the layer and blended nothing
  for (size_t k = 0; k < script.size(); ++k) {
    SCOPED_TRACE(k);
    const char event = script[k];
    for (Run* r : {&remembering, &whole}) {
      if (event == 'L') {
        gfx::Canvas& c = r->surfaces.run_background.Canvas();
        c.pen.color = gfx::clWhite;
        c.MoveTo(40, 20);
        c.LineTo(100, 90);
      }
      if (event == 'M') r->model->objects[0].x0 += 1;
      if (event == 'Z') r->model->settings.zoom = 1.2;
    }
    if (event >= 'a' && event <= 'c') {
      const std::string name(1, event);
      const int64_t key = remembering.surfaces.run_background.ContentKey();
      const uint64_t blended = strobe.BlendedPixels();
      strobe.program_flash(name);
      put_back +=
          strobe.BlendedPixels() == blended && remembering.surfaces.run_background.ContentKey() != key;
      Strobe(*whole.model, whole.surfaces).program_flash(name);
    }
    ASSERT_EQ(DifferentPixels(remembering.surfaces.run_background, whole.surfaces.run_background), 0);
  }
  EXPECT_GT(put_back, 200);
  // A fresh pair settles within a round per pixel of its pictures' width
  // (the copy under an odd-sized picture carries a change one pixel on at
  // every stamp); from then on every stamp is put back.
  Run fresh;
  build(fresh);
  Strobe pair(*fresh.model, fresh.surfaces);
  uint64_t blended_at_round_60 = 0;
  for (int k = 0; k < 200; ++k) {
    pair.program_flash(k % 2 ? "b" : "a");
    if (k + 1 == 120) blended_at_round_60 = pair.BlendedPixels();
  }
  EXPECT_GT(blended_at_round_60, 0u);
  EXPECT_EQ(pair.BlendedPixels(), blended_at_round_60);
}

// A photo far larger than the scene blends only the pixels the scene shows
// of it; a program stamping it on all its 500 lines pays for the stamps that
// still change the layer (a pixel settles within a few), and afterwards for
// what its label draws over the picture.
TEST_F(StrobeTest, AStampCostsWhatTheSceneShowsAndSettledStampsCostWhatWasDrawnOverThem) {
  Size(400, 300);
  s().origin_x = 200;
  s().origin_y = 150;
  s().scale = 1;
  const int i = AddBall(0, 0, "ball");
  Carry(i, PatternedPicture(1200, 900, 24, 4));
  surfaces_.run_background.Fill(gfx::clNavy);
  const uint64_t shown = 400 * 300;
  strobe_.program_flash("ball");
  EXPECT_EQ(strobe_.BlendedPixels(), shown);

  for (int line = 1; line < kMaxProgramLines; ++line) strobe_.program_flash("ball");
  const uint64_t settling = strobe_.BlendedPixels();
  EXPECT_LE(settling, 20 * shown);

  // With the time written beside the ball at every stamp, each stamp after
  // the settling ones blends the rows and columns around that label.
  m().objects[i].strobe_show[kStrobeTime] = 1;
  surfaces_.run_background.Fill(gfx::clNavy);
  for (int line = 0; line < kMaxProgramLines; ++line) strobe_.program_flash("ball");
  EXPECT_LE(strobe_.BlendedPixels() - settling, 20 * shown + kMaxProgramLines * 100 * 60);
}

// Any stored digit count gives numbers: its sign plays no part, and the most
// negative one is taken as a very large count.
TEST_F(StrobeTest, DataLinesForEveryStoredDigitCount) {
  const int i = AddBall(0, 0, "ball");
  S_OBJ& o = m().objects[i];
  o.x = 2.0 / 3;
  o.strobe = 1;
  s().t = 0;
  // The largest counts show as many digits as the number format ever gives.
  const std::string longest = "x = " + text::FormatGeneral(2.0 / 3, 18) + "   y = 0";
  const struct {
    int digits;
    std::string x_line;
  } cases[] = {{3, "x = 0.667   y = 0"},
               {-3, "x = 0.667   y = 0"},
               {INT32_MIN, longest},
               {INT32_MAX, longest}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    s().digits = c.digits;
    strobe_.data_lines.clear();
    strobe_.draw_flash();
    ASSERT_EQ(strobe_.data_lines.size(), 6u);
    EXPECT_EQ(strobe_.data_lines[3], c.x_line);
  }
}

}  // namespace
}  // namespace mech::testing
