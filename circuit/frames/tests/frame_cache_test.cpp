#include "circuit/frames/frame_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "circuit/catalogue/catalogue.h"
#include "platform/io/files.h"
#include "platform/text/file_errors.h"

namespace circuit {
namespace {

TEST(FrameCache, ATypesFramesAreReadOnceAndSharedByLaterComponents) {
  FrameCache cache;
  const text::StringList data = DataInfoLines();
  LoadTypeFrames(cache, data, {}, 24, "csLight");
  EXPECT_EQ(cache.pictureFrames.size(), 11u);
  EXPECT_EQ(cache.symbolFrames.size(), 1u);
  const std::vector<const gfx::Bitmap*> first = cache.PictureRange(24);
  LoadTypeFrames(cache, data, {}, 24, "csLight");
  EXPECT_EQ(cache.pictureFrames.size(), 11u);
  EXPECT_EQ(cache.PictureRange(24), first);
  EXPECT_EQ(cache.loadedTypes, std::vector<ComponentType>{24});
}

TEST(FrameCache, RangesComeFromTheCacheInLoadOrderWhateverTheResourceOrder) {
  FrameCache cache;
  // The DC motor's entry first, then a made-up order of the others.
  text::StringList data;
  for (const char* line : {"csDCmotor", "2", "磁铁N", "磁铁S", "0", "csSingleSwitch", "2", "单刀单掷开关打开",
                           "单刀单掷开关闭合", "2", "单刀单掷开关打开1", "单刀单掷开关闭合1"}) {
    data.Add(line);
  }
  LoadTypeFrames(cache, data, {}, 15, "csSingleSwitch");
  LoadTypeFrames(cache, data, {}, 27, "csDCmotor");
  EXPECT_EQ(cache.pictureFirst, (std::vector<int>{0, 2}));
  EXPECT_EQ(cache.pictureEnd, (std::vector<int>{2, 4}));
  EXPECT_EQ(cache.symbolFirst, (std::vector<int>{0, 2}));
  EXPECT_EQ(cache.symbolEnd, (std::vector<int>{2, 2}));  // no symbol frames: an empty range
  EXPECT_TRUE(cache.SymbolRange(27).empty());
  EXPECT_EQ(cache.PictureRange(27).size(), 2u);
  EXPECT_TRUE(cache.PictureRange(16).empty());
  // Counts past the end of the lines are not trusted.
  text::StringList short_data;
  for (const char* line : {"csDiode", "40", "二极管"}) short_data.Add(line);
  LoadTypeFrames(cache, short_data, {}, 32, "csDiode");
  EXPECT_EQ(cache.PictureRange(32).size(), 1u);
}

TEST(FrameCache, ABoundExperimentsFramesComeFromItsFolderAndAMissingOneChangesNothing) {
  const std::string folder = io::JoinPath(io::TempFolder(), "frame_cache_test");
  std::filesystem::create_directories(folder);
  gfx::Bitmap tiny(3, 2);
  tiny.Fill(gfx::Rgb(10, 20, 30));
  ASSERT_TRUE(tiny.SaveToFile(io::JoinPath(folder, "二极管.bmp")));
  FrameCache cache;
  const text::StringList data = DataInfoLines();
  // "二极管1" is missing: named as the payload names it, with the cause.
  try {
    LoadTypeFrames(cache, data, {folder}, 32, "csDiode");
    ADD_FAILURE() << "a missing frame was taken";
  } catch (const FrameLoadError& e) {
    EXPECT_EQ(std::string(e.what()), "无法打开图片“二极管1.bmp”（文件不存在）。");
  }
  EXPECT_TRUE(cache.loadedTypes.empty());
  EXPECT_TRUE(cache.pictureFrames.empty());
  EXPECT_TRUE(cache.pictureFirst.empty());
  // A link to itself is there: said as the loop it is, not as missing.
  std::filesystem::remove(io::JoinPath(folder, "二极管1.bmp"));
  std::filesystem::create_symlink("二极管1.bmp", io::JoinPath(folder, "二极管1.bmp"));
  try {
    LoadTypeFrames(cache, data, {folder}, 32, "csDiode");
    ADD_FAILURE() << "a frame in a loop of links was taken";
  } catch (const FrameLoadError& e) {
    EXPECT_EQ(std::string(e.what()), "无法打开图片“二极管1.bmp”（" + text::PathErrorWords(ELOOP) + "）。");
  }
  std::filesystem::remove(io::JoinPath(folder, "二极管1.bmp"));
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "二极管1.bmp"), std::string_view("BM not a bitmap")));
  try {
    LoadTypeFrames(cache, data, {folder}, 32, "csDiode");
    ADD_FAILURE() << "a frame that is no bitmap was taken";
  } catch (const FrameLoadError& e) {
    EXPECT_EQ(std::string(e.what()), "图片“二极管1.bmp”不是位图文件。");
  }
  EXPECT_TRUE(cache.loadedTypes.empty());
  ASSERT_TRUE(tiny.SaveToFile(io::JoinPath(folder, "二极管1.bmp")));
  LoadTypeFrames(cache, data, {folder}, 32, "csDiode");
  ASSERT_EQ(cache.PictureRange(32).size(), 1u);
  EXPECT_EQ(cache.PictureRange(32)[0]->Width(), 3);
  EXPECT_EQ(cache.PictureRange(32)[0]->Pixel(1, 1), gfx::Rgb(10, 20, 30));
}

// A run-length bitmap of w x h in one grey: two bytes for each 255 pixels of
// a row, so a picture of millions of pixels is a file of kilobytes.
std::vector<uint8_t> RunLengthBmp(int w, int h) {
  std::vector<uint8_t> data;
  for (int y = 0; y < h; ++y) {
    for (int left = w; left > 0; left -= 255) data.insert(data.end(), {uint8_t(std::min(left, 255)), 7});
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  std::vector<uint8_t> b;
  const auto put = [&b](uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b.push_back(uint8_t(v >> (8 * k)));
  };
  const uint32_t offset = 14 + 40 + 256 * 4;
  b.insert(b.end(), {'B', 'M'});
  put(offset + uint32_t(data.size()), 4);
  put(0, 4);
  put(offset, 4);
  for (uint32_t v : {40u, uint32_t(w), uint32_t(h)}) put(v, 4);
  put(1, 2);
  put(8, 2);
  for (uint32_t v : {1u, uint32_t(data.size()), 0u, 0u, 256u, 0u}) put(v, 4);
  for (int i = 0; i < 256; ++i) put(uint32_t(i * 0x010101), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// The frames a bound experiment brings and the copies each component makes
// of its type's frames share one budget of pixels; a frame is weighed by
// the size its file claims before it is decoded, and what does not fit
// changes nothing and is refused with its size and what the others take.
TEST(FrameCache, FramesAndTheirCopiesShareOnePixelBudget) {
  const std::string folder = io::JoinPath(io::TempFolder(), "frame_budget_test");
  std::filesystem::create_directories(folder);
  const auto frames = [&](int side, int symbol_side) {
    ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "二极管.bmp"), RunLengthBmp(side, side)));
    ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "二极管1.bmp"), RunLengthBmp(symbol_side, symbol_side)));
  };
  const text::StringList data = DataInfoLines();
  {
    frames(5600, 10);  // 31 million pixels in 260 kB
    FrameCache cache;
    try {
      LoadTypeFrames(cache, data, {folder}, 32, "csDiode");
      ADD_FAILURE() << "a frame past the budget was taken";
    } catch (const FrameLoadError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string(kMsgPicturesTooLarge) + "（“二极管.bmp” 3136 万像素，其他图片已有 0 像素）");
    }
    EXPECT_TRUE(cache.loadedTypes.empty());
    EXPECT_EQ(cache.frame_pixels, 0);
  }
  frames(1000, 1000);
  FrameCache cache;
  LoadTypeFrames(cache, data, {folder}, 32, "csDiode");
  EXPECT_EQ(cache.frame_pixels, 2'000'000);
  // Each copy takes both frames, four times as many at zoom 2; a zoom below
  // 1 is weighed as 1.
  for (const double zoom : {1.0, 2.0, 1.0, 0.5}) ChargeFrameCopies(cache, 32, zoom);
  EXPECT_EQ(cache.copy_pixels, 14'000'000);
  try {
    ChargeFrameCopies(cache, 32, 1.0);
    ADD_FAILURE() << "copies past the budget were taken";
  } catch (const FrameLoadError& e) {
    // What the copy would take and what the frames and copies before it take.
    EXPECT_EQ(std::string(e.what()),
              std::string(kMsgPicturesTooLarge) + "（一个二极管的图片副本 200 万像素，其他图片已有 1600 万像素）");
  }
  EXPECT_EQ(cache.copy_pixels, 14'000'000);
}

}  // namespace
}  // namespace circuit
