// The page's one budget for its controls' pictures, on the pages a class
// meets: photographs of one courseware or of ten, lessons of two phone
// photos, and pictures whose decode holds more than they keep; and the
// weighing of a picture by its headers against what decoding it keeps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gif.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/gfx/tests/jpeg_fixture.h"
#include "platform/net/http_download.h"
#include "platform/net/loopback_http_server.h"
#include "platform/ui/testing/pump_until.h"
#include "shells/web/page_budget.h"

namespace {

gfx::PictureKey Key(uint64_t id) {
  gfx::PictureKey key;
  key.size = id;
  return key;
}

shells::PagePicture Photo(uint64_t id, uint64_t kept, uint64_t decoding) { return {Key(id), kept, decoding}; }

// A courseware's pictures, and its bytes they are read from.
struct Lesson {
  std::vector<shells::PagePicture> pictures;
  uint64_t bytes = 0;
};

// How many of ten controls, each reading `lesson(i)` in turn (its bytes held
// while its pictures are decoded, as a control holds them), the page shows,
// and what it holds then.
struct Shown {
  int controls = 0;
  uint64_t held = 0;
};
template <class F>
Shown ShowTen(shells::PageBudget& page, F&& lesson) {
  int holders[10];
  Shown shown;
  for (int i = 0; i < 10; ++i) {
    const Lesson l = lesson(i);
    page.HoldBytes(&holders[i], l.bytes);
    shown.controls += page.HoldIfRoom(&holders[i], l.pictures, nullptr, &holders[i]) ? 1 : 0;
    page.ReleaseBytes(&holders[i]);
  }
  shown.held = page.Held();
  return shown;
}

// A lesson of a phone's 12-megapixel photo on a ball, stored as its 24-bit
// bitmap (as Torvane stores a photo placed on a body: Qt reads its rows in
// 32 bits, turned into the 24 kept), with the copy its scene stretches it into,
// over a 12-megapixel JPEG background decoded in 24 bits.
Lesson PhoneLesson(int i) {
  const uint64_t ball = 4032ull * 3024, background = 4000ull * 3000;
  return {{Photo(2 * i, 3 * ball, 4 * ball), {std::nullopt, 3 * 1024 * 735, 3 * 1024 * 735},
           Photo(2 * i + 1, 3 * background, 3 * background)},
          3 * ball + 54 + 3'271'539};
}

TEST(PageBudget, ShowsWhatFitsBesideWhatThePageHolds) {
  // A camera's 20-megapixel photo as a JPEG of 5.4 MB, kept in 24 bits; a
  // progressive one of 32.5 megapixels in full colour, whose decode holds
  // twice its pixels in coefficients; a phone's photo stored as a 36 MB
  // bitmap; five lessons of two phone photos each.
  const uint64_t camera = 5472ull * 3648 * 3;
  const struct {
    const char* what;
    Lesson (*lesson)(int);
    int shown;
    uint64_t held;
  } cases[] = {
      {"ten objects of one courseware",
       [](int) { return Lesson{{Photo(1, 5472ull * 3648 * 3, 5472ull * 3648 * 3)}, 5'440'846}; }, 10, camera},
      {"ten coursewares of a photo each",
       [](int i) { return Lesson{{Photo(i, 5472ull * 3648 * 3, 5472ull * 3648 * 3)}, 5'440'846}; }, 7,
       7 * camera},
      {"ten progressive photos",
       [](int i) { return Lesson{{Photo(i, 97'500'000, 195'000'000)}, 13'000'000}; }, 3, 292'500'000},
      {"ten photos kept as bitmaps",
       [](int i) { return Lesson{{Photo(i, 36'000'000, 48'000'000)}, 36'000'054}; }, 10, 360'000'000},
      {"ten lessons of two phone photos", PhoneLesson, 5,
       5 * (3 * 4032ull * 3024 + 3 * 1024 * 735 + 3 * 4000ull * 3000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shells::PageBudget page;
    const Shown shown = ShowTen(page, c.lesson);
    EXPECT_EQ(shown.controls, c.shown);
    EXPECT_EQ(shown.held, c.held);
  }
}

// A control refused holds nothing and says what it needs beside what the
// others hold; a control that lets go gives its share back, and one that
// takes a picture another control holds costs nothing until that one goes.
// What a control makes for itself is never another's.
TEST(PageBudget, SaysWhyAndGivesBackWhatIsLetGo) {
  shells::PageBudget page(100'000'000);
  int a, b, c;
  std::string why;
  EXPECT_TRUE(page.HoldIfRoom(&a, {Photo(1, 60'000'000, 60'000'000)}, &why));
  EXPECT_FALSE(page.HoldIfRoom(&b, {Photo(2, 30'000'000, 50'000'000)}, &why));
  EXPECT_EQ(why, "网页中课件的图片合计不能超过 100 MB 内存，这个课件不能显示。\n"
                 "这个课件的图片解码时要占 50 MB，网页中其他课件的图片已占 60 MB。");
  EXPECT_TRUE(page.HoldIfRoom(&c, {Photo(1, 60'000'000, 60'000'000)}, &why));
  EXPECT_EQ(page.Held(), 60'000'000u);
  page.Release(&a);
  EXPECT_EQ(page.Held(), 60'000'000u);
  EXPECT_FALSE(page.HoldIfRoom(&b, {Photo(2, 30'000'000, 50'000'000)}, &why));
  page.Release(&c);
  EXPECT_EQ(page.Held(), 0u);
  EXPECT_TRUE(page.HoldIfRoom(&b, {Photo(2, 30'000'000, 50'000'000)}, &why));
  // Holding anew puts the new pictures in place of the old.
  EXPECT_TRUE(page.HoldIfRoom(&b, {Photo(3, 90'000'000, 90'000'000)}, &why));
  EXPECT_EQ(page.Held(), 90'000'000u);
  // Two controls' own plots are two, however alike.
  EXPECT_TRUE(page.HoldIfRoom(&a, {{std::nullopt, 4'000'000, 4'000'000}}, &why));
  EXPECT_TRUE(page.HoldIfRoom(&c, {{std::nullopt, 4'000'000, 4'000'000}}, &why));
  EXPECT_EQ(page.Held(), 98'000'000u);
  // A part within the bound never reads as the bound, nor one past it as within.
  EXPECT_FALSE(page.HoldIfRoom(&c, {{std::nullopt, 9'990'001, 9'990'001}}, &why));
  EXPECT_NE(why.find("要占 10 MB，网页中其他课件的图片已占 94 MB"), std::string::npos) << why;
}

// Courseware bytes read or downloaded count beside the pictures until they
// are let go, as others' are: a control is refused for what waits to be
// read too, and says so; the bytes it reads its own pictures from count
// once, as its courseware's own, and are said apart from what its pictures
// take. All of it is what the room for downloads arriving is left beside.
TEST(PageBudget, CoursewareBytesCountUntilTheyAreLetGo) {
  shells::PageBudget page(100'000'000);
  int a, b, waiting, mine;
  std::string why;
  EXPECT_TRUE(page.HoldIfRoom(&a, {Photo(1, 40'000'000, 40'000'000)}, &why));
  page.HoldBytes(&waiting, 30'000'000);
  page.HoldBytes(&mine, 25'000'000);
  EXPECT_EQ(page.Arriving().Beside(), 95'000'000u);
  EXPECT_FALSE(page.HoldIfRoom(&b, {Photo(2, 20'000'000, 20'000'000)}, &why));
  EXPECT_EQ(why, "网页中课件的图片合计不能超过 100 MB 内存，这个课件不能显示。\n"
                 "这个课件的图片要占 20 MB，网页中其他课件的图片已占 40 MB，收到还没读完的课件占 55 MB。");
  // Read from `mine`, whose bytes count as its own: a small photo in a
  // large courseware is said for what each is.
  EXPECT_FALSE(page.HoldIfRoom(&b, {Photo(2, 2'000'000, 6'000'000)}, &why, &mine));
  EXPECT_EQ(why, "网页中课件的图片合计不能超过 100 MB 内存，这个课件不能显示。\n"
                 "这个课件的图片解码时要占 6 MB，课件本身占 25 MB，网页中其他课件的图片已占 40 MB，"
                 "收到还没读完的课件占 30 MB。");
  EXPECT_TRUE(page.HoldIfRoom(&b, {Photo(2, 2'000'000, 2'000'000)}, &why, &mine));
  page.ReleaseBytes(&mine);
  page.ReleaseBytes(&waiting);
  EXPECT_EQ(page.Arriving().Beside(), 42'000'000u);
  page.Release(&a);
  page.Release(&b);
  EXPECT_EQ(page.Arriving().Beside(), 0u);
}

// A control holding its pictures has the downloads arriving give way until
// its decodes fit beside them, not only what its pictures keep once decoded:
// a reply that fits beside what the pictures keep, but not beside the
// decode, is refused before the decode runs.
TEST(PageBudget, DownloadsArrivingGiveWayToADecode) {
  net::LoopbackHttpServer server(".");
  ASSERT_TRUE(server.Listen());
  // A megabyte at once, and then a byte a second.
  server.SetTricklingReply("/stalled.nxp", 1024 * 1024, 1000, 20000);
  shells::PageBudget page(2'000'000);
  net::HttpDownload d;
  d.SetShare(&page.Arriving());
  std::optional<net::DownloadFailure::Kind> failed;
  d.on_failure = [&](const net::DownloadFailure& f) { failed = f.kind; };
  d.Get(server.Url("stalled.nxp"));
  using ui::testing::PumpUntil;
  ASSERT_TRUE(PumpUntil([&] { return d.Received().size() == 1024 * 1024; }));
  int control;
  // Keeps half a megabyte once decoded; holds 1.5 MB while it decodes.
  EXPECT_TRUE(page.HoldIfRoom(&control, {Photo(1, 500'000, 1'500'000)}, nullptr));
  EXPECT_FALSE(d.Running());
  EXPECT_TRUE(PumpUntil([&] { return failed.has_value(); }));
  EXPECT_EQ(failed, net::DownloadFailure::kShareFull);
  EXPECT_EQ(page.Arriving().Beside(), 500'000u);
  EXPECT_EQ(page.Arriving().Held(), 0u);
}

// A picture is weighed by its headers as what its bitmap then really keeps,
// in the form the decoder leaves it in: the depth of a BMP (one of 1 bit
// comes in as 24), 24 bits for a JPEG, a GIF's screen in 32; and its decode
// holds at least that.
TEST(PageBudget, WeighsAPictureAsItsDecodedBitmapKeepsIt) {
  gfx::Bitmap sixteen(33, 7), thirty_two(33, 7);
  sixteen.SetPixelFormat(16);
  thirty_two.SetPixelFormat(32);
  const std::vector<int> red(16, 0), blue(16, 2);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"1-bit BMP", gfx::BmpHeader(64, 5, 1, 0, 2, std::vector<uint8_t>(8 * 5, 0x5A))},
      {"run-length BMP", gfx::BmpHeader(64, 4, 8, 1, 2, {0x40, 0x01, 0x00, 0x01})},
      {"16-bit BMP", sixteen.ToBmpBytes()},
      {"32-bit BMP", thirty_two.ToBmpBytes()},
      {"JPEG", gfx::TestJpeg(37, 21)},
      {"GIF", gfx::MakeGif({{red, 10}, {blue, 10}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<gfx::Bitmap> decoded = gfx::LoadPicture(c.bytes);
    ASSERT_TRUE(decoded);
    const shells::DecodedBytes weight = shells::WeighDecodedPicture(c.bytes);
    const uint64_t rows = uint64_t(decoded->BytesPerLine()) * uint64_t(decoded->Height());
    EXPECT_EQ(weight.bytes_per_pixel * 8, decoded->PixelFormat());
    EXPECT_GE(weight.kept, rows);
    EXPECT_LE(weight.kept, rows + 3 * uint64_t(decoded->Height()));
    EXPECT_GE(weight.decoding, weight.kept);
  }
  EXPECT_EQ(shells::WeighDecodedPicture(std::vector<uint8_t>{'n', 'o'}).kept, 0u);
}

}  // namespace
