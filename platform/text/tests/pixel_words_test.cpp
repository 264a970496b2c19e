// Counts of pixels in the words every lab's refusals use, read back as the
// user reads them: beside its bound a count over it never reads as equal to
// it, one within it never as over, and the parts of a total that passes a
// bound never add up to one within it.
#include "platform/text/pixel_words.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

// The words as a number of pixels, the way a reader of the message takes
// them ("4000.1 万像素" is 40,001,000).
uint64_t Read(const std::string& words) {
  const size_t ten_thousands = words.find(" 万像素");
  if (ten_thousands == std::string::npos) return std::stoull(words);
  const std::string number = words.substr(0, ten_thousands);
  const size_t dot = number.find('.');
  const uint64_t whole = std::stoull(number.substr(0, dot)) * 10000;
  return dot == std::string::npos ? whole : whole + std::stoull(number.substr(dot + 1)) * 1000;
}

TEST(PixelWords, FormsAndRounding) {
  const struct {
    uint64_t pixels;
    PixelRounding rounding;
    const char* words;
  } cases[] = {
      {0, PixelRounding::kUp, "0 像素"},
      {9999, PixelRounding::kUp, "9999 像素"},
      {10000, PixelRounding::kDown, "1 万像素"},
      {10001, PixelRounding::kDown, "1 万像素"},
      {10001, PixelRounding::kUp, "1.1 万像素"},
      {12'193'000, PixelRounding::kUp, "1219.3 万像素"},
      {40'000'000, PixelRounding::kUp, "4000 万像素"},
      {40'000'001, PixelRounding::kUp, "4000.1 万像素"},
      {39'999'999, PixelRounding::kDown, "3999.9 万像素"},
      {UINT64_MAX, PixelRounding::kUp, "1844674407370955.2 万像素"},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelWords(c.pixels, c.rounding), c.words) << c.pixels;
  EXPECT_EQ(PixelBoundWords(uint64_t{64} * 1024 * 1024), "6710.8 万像素");
  EXPECT_EQ(PixelBoundWords(40'000'000), "4000 万像素");
}

TEST(PixelWords, ACountBesideItsBoundReadsOnItsSideOfIt) {
  for (const uint64_t bound : {uint64_t{16'000'000}, uint64_t{40'000'000}, uint64_t{64} * 1024 * 1024}) {
    SCOPED_TRACE(bound);
    const uint64_t shown_bound = Read(PixelBoundWords(bound));
    EXPECT_LE(shown_bound, bound);
    for (uint64_t count = bound - 3000; count <= bound + 3000; ++count) {
      const uint64_t shown = Read(PixelWordsAgainst(count, bound));
      if (count > bound)
        ASSERT_GT(shown, shown_bound) << count;
      else
        ASSERT_LE(shown, shown_bound) << count;
    }
  }
}

TEST(PixelWords, PartsOfATotalPastItsBoundAddUpPastIt) {
  for (const uint64_t bound : {uint64_t{40'000'000}, uint64_t{64} * 1024 * 1024}) {
    SCOPED_TRACE(bound);
    const uint64_t shown_bound = Read(PixelBoundWords(bound));
    // The picture refused and what the others hold, just past the bound
    // together, split every way around a tenth of 万.
    for (const uint64_t total : {bound + 1, bound + 999, bound + 1001}) {
      for (uint64_t part = 584'000 - 1500; part <= 584'000 + 1500; ++part) {
        const uint64_t others = total - part;
        const uint64_t shown_part = Read(PixelPartWords(part, bound)), shown_others = Read(PixelPartWords(others, bound));
        ASSERT_GT(shown_part + shown_others, shown_bound) << part << " + " << others;
        ASSERT_LE(shown_others, shown_bound) << others;
      }
    }
    // A part just under the bound never reads as the bound itself (a
    // picture of 6325 x 6324 beside 4000 万 read "4000 万像素").
    for (uint64_t part = bound - 3000; part < bound; ++part) {
      const uint64_t shown = Read(PixelPartWords(part, bound));
      ASSERT_LT(shown, bound) << part;
      ASSERT_LE(shown, shown_bound) << part;
    }
    EXPECT_LE(Read(PixelPartWords(bound, bound)), shown_bound);
    // A part past the bound alone reads past it.
    EXPECT_GT(Read(PixelPartWords(bound + 1, bound)), shown_bound);
    EXPECT_EQ(PixelPartWords(0, bound), "0 像素");
  }
  EXPECT_EQ(PixelPartWords(6325 * 6324, 40'000'000), "3999.9 万像素");
}

}  // namespace
}  // namespace text
