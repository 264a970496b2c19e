// heat-tool bind takes the pictures a lesson finds where render finds them,
// beside it, and its bound player draws what render of the lesson draws:
// it bound the built-in cylinder over the lesson's own and said nothing,
// and a cylinder picture named alone was refused unless every piston
// picture was named too. What it cannot take it refuses, naming it, and
// what render refuses it refuses in render's words.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A picture file beside the lesson as a case makes it.
enum class Made { kFine, kPastTheBound, kPng, kCut, kEmpty };
void Make(Made made, const fs::path& path, int width, int height) {
  fs::create_directories(path.parent_path());
  switch (made) {
    case Made::kFine:
      return Stripes(path, width, height);
    case Made::kPastTheBound: {
      // 4200 × 4000, 16.8 million pixels, its rows a hole.
      std::vector<uint8_t> header = gfx::Bitmap(1, 1).BmpHeaderBytes();
      const int32_t w = 4200, h = 4000;
      std::memcpy(header.data() + 18, &w, 4);
      std::memcpy(header.data() + 22, &h, 4);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header.data()),
                                                  static_cast<std::streamsize>(header.size()));
      return fs::resize_file(path, header.size() + uint64_t{4} * w * h);
    }
    case Made::kPng: {
      gfx::Bitmap b(width, height);
      b.Fill(0x0000C8);
      ASSERT_TRUE(gfx::SavePngFile(b, path.string()));
      return;
    }
    case Made::kCut:
      Stripes(path, width, height);
      return fs::resize_file(path, fs::file_size(path) / 2);
    case Made::kEmpty:
      std::ofstream(path, std::ios::binary).flush();
      return;
  }
}

// One rule for render and bind: the lesson beside a picture of its own,
// rendered and bound. A picture either refuses, both refuse, with the same
// status and the same words, naming it, and nothing is bound; a fine one
// both take, and the bound player draws what render of the lesson draws
// (bound from a copy of the lesson alone when the picture is named to bind
// instead). Bind bound the built-in cylinder or glass without a word over
// one past the bound, and render drew it over one that was no picture.
TEST(HeatBindPictures, RenderAndBindTakeTheSamePicturesAndRefuseTheSame) {
  const struct {
    const char* what;
    const char* lesson;
    std::string picture;  // beside the lesson
    int width, height;
  } lessons[] = {
      {"its own cylinder", "boyle_piston", "resource/Cylinder/cylinder.bmp", 207, 700},
      {"its own glass, the mask the player's", "mercury_column", "user_data/tube_closed_start.bmp", 400, 200},
  };
  const struct {
    const char* what;
    Made made;
    const char* said;  // what the refusal says of it
  } pictures[] = {
      {"fine", Made::kFine, ""},
      {"past the bound", Made::kPastTheBound, "的文件头写着 1680 万像素"},
      {"a PNG named .bmp", Made::kPng, "不是有效的 BMP 图片"},
      {"cut short", Made::kCut, "不是有效的 BMP 图片"},
      {"empty", Made::kEmpty, "是空文件，不是有效的 BMP 图片"},
  };
  for (const auto& l : lessons) {
    for (const auto& p : pictures) {
      SCOPED_TRACE(std::string(l.what) + ", " + p.what);
      const io::testing::TempFolder folder;
      fs::create_directories(folder.path / "bare");
      fs::copy_file(Example(l.lesson), folder.path / "bare/lesson.scp");
      Make(p.made, folder.path / "bare" / l.picture, l.width, l.height);
      const CommandOutcome rendered = HeatTool(folder.path / "bare", "render lesson.scp bare.png");
      const CommandOutcome bound =
          HeatTool(folder.path / "bare", "bind lesson.scp " + ShellWord((folder.path / "Bound").string()));
      EXPECT_EQ(bound.status, rendered.status);
      EXPECT_EQ(bound.output, rendered.output);
      if (p.made != Made::kFine) {
        EXPECT_EQ(rendered.status, 1 << 8);
        const std::string label = std::string(l.picture.starts_with("user_data") ? "GlassWare:" : "Cylinder:") +
                                  fs::path(l.picture).filename().string();
        EXPECT_NE(rendered.output.find("“" + label + "”" + p.said), std::string::npos) << rendered.output;
        EXPECT_FALSE(fs::exists(folder.path / "Bound"));
        continue;
      }
      ASSERT_EQ(bound.status, 0) << bound.output;
      ASSERT_EQ(HeatTool(folder.path, "render Bound bound.png").status, 0);
      ExpectSamePicture(folder.path / "bare/bare.png", folder.path / "bound.png");
      // Named to bind, from a copy of the lesson alone.
      if (l.picture.starts_with("user_data")) continue;
      fs::create_directories(folder.path / "alone");
      fs::copy_file(Example(l.lesson), folder.path / "alone/lesson.scp");
      const std::string named = "Cylinder:" + (folder.path / "bare" / l.picture).string();
      ASSERT_EQ(HeatTool(folder.path / "alone", "bind lesson.scp " + ShellWord((folder.path / "Named").string()) +
                                                    " " + ShellWord(named))
                    .status,
                0);
      ASSERT_EQ(HeatTool(folder.path, "render Named named.png").status, 0);
      ExpectSamePicture(folder.path / "bare/bare.png", folder.path / "named.png");
    }
  }
}

// A lesson of two partitions: its bound player's rod command may ask for
// either rod picture, so bind carries both, the one no rod of the lesson
// uses too. Every picture it carries is weighed and decoded as the one who
// takes it will: a picture render takes, bind refuses in render's words;
// the upright rod, which only the command takes, in the same words, naming
// the command. Bind carried a bad upright rod picture without a word (57 MB
// of a picture past the bound), and the command would have said an English
// "Cannot open file".
TEST(HeatBindPictures, EveryPictureALessonOfTwoPartitionsCarriesIsWeighedAndDecoded) {
  const struct {
    const char* picture;  // beside the lesson
    int width, height;
    const char* label;
  } names[] = {
      {"resource/Cylinder/cylinder.bmp", 500, 207, "Cylinder:cylinder.bmp"},
      {"resource/piston_vert.bmp", 10, 175, "quota:piston_vert.bmp"},
      {"resource/arrow_left.bmp", 48, 24, "quota:arrow_left.bmp"},
      {"resource/arrow_right.bmp", 48, 24, "quota:arrow_right.bmp"},
      {"resource/Pole_hori.bmp", 60, 7, "quota:Pole_hori.bmp"},
      {"resource/Pole_vert.bmp", 7, 60, "quota:Pole_vert.bmp"},
  };
  const struct {
    const char* what;
    Made made;
    const char* said;
  } bad[] = {
      {"past the bound", Made::kPastTheBound, "的文件头写着 1680 万像素"},
      {"a PNG named .bmp", Made::kPng, "不是有效的 BMP 图片"},
      {"cut short", Made::kCut, "不是有效的 BMP 图片"},
      {"empty", Made::kEmpty, "是空文件，不是有效的 BMP 图片"},
  };
  for (const auto& n : names) {
    for (const auto& b : bad) {
      SCOPED_TRACE(std::string(n.picture) + ", " + b.what);
      const io::testing::TempFolder folder;
      fs::copy_file(Example("coupled_cylinders"), folder.path / "lesson.scp");
      for (const auto& other : names) Make(&other == &n ? b.made : Made::kFine, folder.path / other.picture,
                                           other.width, other.height);
      const CommandOutcome rendered = HeatTool(folder.path, "render lesson.scp bare.png");
      const CommandOutcome bound = HeatTool(folder.path, "bind lesson.scp Bound");
      EXPECT_EQ(bound.status, 1 << 8) << bound.output;
      EXPECT_NE(bound.output.find("“" + std::string(n.label) + "”" + b.said), std::string::npos) << bound.output;
      EXPECT_FALSE(fs::exists(folder.path / "Bound"));
      if (std::string(n.label) != "quota:Pole_vert.bmp") {
        EXPECT_EQ(bound.output, rendered.output);
        EXPECT_EQ(rendered.status, 1 << 8);
        continue;
      }
      EXPECT_EQ(rendered.status, 0) << rendered.output;
      EXPECT_NE(bound.output.find("（“连接选中活塞”的连接杆"), std::string::npos) << bound.output;
      // Given to bind in its place, it is refused alike (named by the file
      // given where bind names a given picture so).
      fs::create_directories(folder.path / "given");
      fs::rename(folder.path / n.picture, folder.path / "given/Pole_vert.bmp");
      const CommandOutcome given =
          HeatTool(folder.path, "bind lesson.scp Bound " + ShellWord("quota:" + (folder.path / "given/Pole_vert.bmp").string()));
      EXPECT_EQ(given.status, 1 << 8) << given.output;
      EXPECT_NE(given.output.find(b.made == Made::kPastTheBound ? std::string("“quota:Pole_vert.bmp”")
                                                                 : (folder.path / "given/Pole_vert.bmp").string()),
                std::string::npos)
          << given.output;
      EXPECT_FALSE(fs::exists(folder.path / "Bound"));
    }
  }
  // All of them fine, it binds.
  const io::testing::TempFolder folder;
  fs::copy_file(Example("coupled_cylinders"), folder.path / "lesson.scp");
  for (const auto& n : names) Make(Made::kFine, folder.path / n.picture, n.width, n.height);
  EXPECT_EQ(HeatTool(folder.path, "bind lesson.scp Bound").status, 0);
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
