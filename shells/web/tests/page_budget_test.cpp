// The page's one budget for its controls' pictures, on the pages a class
// meets: photographs of one courseware or of ten, and pictures whose decode
// holds more than they keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shells/web/page_budget.h"

namespace {

shells::PagePicture Photo(uint64_t id, uint64_t kept, uint64_t decoding, uint64_t stored) {
  return {base::ByteDigest{stored, id, id}, kept, decoding, stored};
}

// How many of ten controls, each putting `picture(i)` in turn, the page
// shows, and what it holds then.
struct Shown {
  int controls = 0;
  uint64_t held = 0;
};
template <class F>
Shown ShowTen(shells::PageBudget& page, F&& picture) {
  int holders[10];
  Shown shown;
  for (int i = 0; i < 10; ++i) shown.controls += page.Take(&holders[i], {picture(i)}, nullptr) ? 1 : 0;
  shown.held = page.Held();
  return shown;
}

TEST(PageBudget, ShowsWhatFitsBesideWhatThePageHolds) {
  // A camera's 20-megapixel photo as a JPEG of 5.4 MB; a progressive one of
  // 32.5 megapixels in full colour, whose decode holds twice its pixels; a
  // phone's photo stored as a 36 MB bitmap.
  const struct {
    const char* what;
    shells::PagePicture (*picture)(int);
    int shown;
    uint64_t held;
  } cases[] = {
      {"ten objects of one courseware", [](int) { return Photo(1, 20'000'000, 20'000'000, 5'400'000); }, 10,
       20'000'000},
      {"ten coursewares of a photo each", [](int i) { return Photo(i, 20'000'000, 20'000'000, 5'400'000); }, 5,
       100'000'000},
      {"ten progressive photos", [](int i) { return Photo(i, 32'500'000, 65'000'000, 13'000'000); }, 2, 65'000'000},
      {"ten photos kept as bitmaps", [](int i) { return Photo(i, 12'000'000, 12'000'000, 36'000'000); }, 9,
       108'000'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shells::PageBudget page;
    const Shown shown = ShowTen(page, c.picture);
    EXPECT_EQ(shown.controls, c.shown);
    EXPECT_EQ(shown.held, c.held);
  }
}

// A control refused holds nothing and says what it needs beside what the
// others hold; a control that lets go gives its share back, and one that
// takes a picture another control holds costs nothing until that one goes.
TEST(PageBudget, SaysWhyAndGivesBackWhatIsLetGo) {
  shells::PageBudget page(100);
  int a, b, c;
  std::string why;
  EXPECT_TRUE(page.Take(&a, {Photo(1, 60, 60, 0)}, &why));
  EXPECT_FALSE(page.Take(&b, {Photo(2, 30, 50, 0)}, &why));
  EXPECT_EQ(why, "网页中课件的图片合计不能超过 100 像素，这个课件不能显示。\n"
                 "这个课件的图片解码时要占 50 像素，网页中其他课件的图片已有 60 像素。");
  EXPECT_TRUE(page.Take(&c, {Photo(1, 60, 60, 0)}, &why));
  EXPECT_EQ(page.Held(), 60u);
  page.Release(&a);
  EXPECT_EQ(page.Held(), 60u);
  EXPECT_FALSE(page.Take(&b, {Photo(2, 30, 50, 0)}, &why));
  page.Release(&c);
  EXPECT_EQ(page.Held(), 0u);
  EXPECT_TRUE(page.Take(&b, {Photo(2, 30, 50, 0)}, &why));
  // Taking anew puts the new pictures in place of the old.
  EXPECT_TRUE(page.Take(&b, {Photo(3, 90, 90, 0)}, &why));
  EXPECT_EQ(page.Held(), 90u);
  // A courseware alone on the page is held by its own bounds.
  page.Release(&b);
  EXPECT_TRUE(page.Take(&a, {Photo(4, 150, 300, 0)}, &why));
  EXPECT_FALSE(page.Take(&b, {Photo(5, 1, 1, 0)}, &why));
}

}  // namespace
