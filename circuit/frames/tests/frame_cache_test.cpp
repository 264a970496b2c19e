#include "circuit/frames/frame_cache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "circuit/catalogue/catalogue.h"
#include "platform/io/files.h"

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
  EXPECT_THROW(LoadTypeFrames(cache, data, {folder}, 32, "csDiode"), FrameLoadError);  // "二极管1" is missing
  EXPECT_TRUE(cache.loadedTypes.empty());
  EXPECT_TRUE(cache.pictureFrames.empty());
  EXPECT_TRUE(cache.pictureFirst.empty());
  ASSERT_TRUE(tiny.SaveToFile(io::JoinPath(folder, "二极管1.bmp")));
  LoadTypeFrames(cache, data, {folder}, 32, "csDiode");
  ASSERT_EQ(cache.PictureRange(32).size(), 1u);
  EXPECT_EQ(cache.PictureRange(32)[0]->Width(), 3);
  EXPECT_EQ(cache.PictureRange(32)[0]->Pixel(1, 1), gfx::Rgb(10, 20, 30));
}

}  // namespace
}  // namespace circuit
