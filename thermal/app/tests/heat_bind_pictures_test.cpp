// heat-tool bind takes the pictures a lesson finds where render finds them,
// beside it, and its bound player draws what render of the lesson draws:
// it bound the built-in cylinder over the lesson's own and said nothing,
// and a cylinder picture named alone was refused unless every piston
// picture was named too. What it cannot take it refuses, naming it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/png.h"
#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"

// Named: the test sources compile together.
namespace heat_bind_pictures_test {

namespace fs = std::filesystem;
using io::testing::ShellWord;

fs::path Bin() { return fs::absolute(EnvOr("TORVANE_BIN", "../../../build/bin")); }
fs::path Example(const std::string& name) {
  return fs::absolute(EnvOr("TORVANE_SOURCE", "../../..")) / "examples/thermal" / (name + ".scp");
}

// heat-tool with `arguments` run in `folder`: its exit status and what it said.
CommandOutcome HeatTool(const fs::path& folder, const std::string& arguments) {
  return RunCommand("cd " + ShellWord(folder.string()) + " && ASAN_OPTIONS=detect_leaks=0 " +
                    ShellWord((Bin() / "heat-tool").string()) + " " + arguments + " 2>&1");
}

// A picture of stripes in two colours, nothing like any of the player's own.
void Stripes(const fs::path& path, int width, int height) {
  gfx::Bitmap b(width, height);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) b.SetPixel(x, y, (x / 10) % 2 ? 0x0000C8 : 0xC86400);
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(b.SaveToFile(path.string()));
}

// Whether two PNG files hold the same pixels.
void ExpectSamePicture(const fs::path& a, const fs::path& b) {
  const std::optional<gfx::Bitmap> first = gfx::LoadPngFile(a.string()), second = gfx::LoadPngFile(b.string());
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->Width(), second->Width());
  ASSERT_EQ(first->Height(), second->Height());
  int differ = 0;
  for (int y = 0; y < first->Height(); ++y)
    for (int x = 0; x < first->Width(); ++x) differ += first->Pixel(x, y) != second->Pixel(x, y);
  EXPECT_EQ(differ, 0) << "pixels differ";
}

// The lesson beside its own pictures, rendered; then bound (from a copy of
// the lesson alone when the pictures are named to bind instead) and the
// bound player rendered: the same pixels.
TEST(HeatBindPictures, TheBoundPlayerDrawsWhatRenderOfItsLessonDraws) {
  const struct {
    const char* what;
    const char* lesson;
    std::string picture;  // beside the lesson
    int width, height;
    std::string named;  // bind's argument naming it instead, if any
  } cases[] = {
      {"its own cylinder beside it", "boyle_piston", "resource/Cylinder/cylinder.bmp", 207, 700, ""},
      {"its own glass beside it, the mask the player's", "mercury_column", "user_data/tube_closed_start.bmp", 400,
       200, ""},
      {"its own cylinder named alone", "boyle_piston", "resource/Cylinder/cylinder.bmp", 207, 700, "Cylinder:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const io::testing::TempFolder folder;
    fs::create_directories(folder.path / "bare");
    fs::copy_file(Example(c.lesson), folder.path / "bare/lesson.scp");
    Stripes(folder.path / "bare" / c.picture, c.width, c.height);
    ASSERT_EQ(HeatTool(folder.path / "bare", "render lesson.scp bare.png").status, 0);
    fs::path from = folder.path / "bare";
    std::string named;
    if (!c.named.empty()) {
      from = folder.path / "alone";
      fs::create_directories(from);
      fs::copy_file(Example(c.lesson), from / "lesson.scp");
      named = " " + ShellWord(c.named + (folder.path / "bare" / c.picture).string());
    }
    const CommandOutcome bound = HeatTool(from, "bind lesson.scp " + ShellWord((folder.path / "Bound").string()) + named);
    ASSERT_EQ(bound.status, 0) << bound.output;
    ASSERT_EQ(HeatTool(folder.path, "render Bound bound.png").status, 0);
    ExpectSamePicture(folder.path / "bare/bare.png", folder.path / "bound.png");
  }
}

// Two cylinders of the player's own picture drawn in two shapes (facing
// each other) and a piston picture of the lesson's own: a player carrying
// pictures carries every one, and one file cannot stand for both shapes.
// Refused, naming the picture and what could take its place; nothing is
// written.
TEST(HeatBindPictures, WhatItCannotTakeIsRefusedNamingIt) {
  const io::testing::TempFolder folder;
  fs::copy_file(Example("coupled_cylinders"), folder.path / "lesson.scp");
  Stripes(folder.path / "resource/piston_vert.bmp", 10, 175);
  const CommandOutcome bound = HeatTool(folder.path, "bind lesson.scp Bound");
  EXPECT_EQ(bound.status, 1 << 8) << bound.output;
  EXPECT_EQ(bound.output,
            "这个实验把播放器自带的图片“Cylinder:cylinder.bmp”画成了不同的大小，和实验自己的图片一起绑定时它只能是一个"
            "文件，无法绑定；实验旁边的“resource/Cylinder/cylinder.bmp”可以代替它。\n");
  EXPECT_FALSE(fs::exists(folder.path / "Bound"));
  // With a picture of its own for the cylinders, it binds.
  Stripes(folder.path / "resource/Cylinder/cylinder.bmp", 500, 207);
  EXPECT_EQ(HeatTool(folder.path, "bind lesson.scp Bound").status, 0);
}

}  // namespace heat_bind_pictures_test
