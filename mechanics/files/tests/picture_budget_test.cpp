// The weight of an experiment's pictures as a save stores them, held against
// what the reader of the saved file weighs, and the writes that refuse a
// file their reader would refuse.
#include "mechanics/files/picture_budget.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "mechanics/files/compile.h"
#include "mechanics/files/courseware.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/tests/scratch_folder.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/gfx/tests/gif_fixture.h"
#include "platform/io/files.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/sys/interaction.h"

namespace mech {
namespace {

S_OBJ& Ball(Model& m, int slot, int has_picture, const std::string& picture_file) {
  S_OBJ& o = m.objects[slot];
  o.kind = kBall;
  o.name = "球" + std::to_string(slot);
  o.m0 = o.m = 1;
  o.r = 0.1;
  o.has_picture = has_picture;
  o.picture_file = picture_file;
  return o;
}

// A moving object as a message names it: its place, and its name beside it
// unless the name says no more than the place ("运动对象2", as the editor
// names the second object it makes).
TEST(PictureWords, AMovingObjectIsNamedByItsPlaceAndItsOwnName) {
  struct Case {
    int slot;
    const char* name;
    const char* words;
  } cases[] = {
      {0, "小车", "运动对象1（小车）"},
      {1, "运动对象2", "运动对象2"},
      {0, "运动对象2", "运动对象1（运动对象2）"},
      {2, "", "运动对象3"},
      {9, "运动对象10", "运动对象10"},
      {0, "运动对象1 ", "运动对象1（运动对象1 ）"},
  };
  for (const Case& c : cases) {
    auto m = NewModel();
    m->objects[c.slot].name = c.name;
    EXPECT_EQ(MovingObjectWords(c.slot, *m), c.words) << c.name;
  }
}

// Pictures a save leaves out (an object that does not show its picture, a
// GIF under another name, objects after a free slot, a hidden background, a
// function object's size left in a slot it has gone from) count neither
// before the save nor for the reader of the saved file; nor do the fresh
// bitmaps of the function-object slots no curve object uses.
TEST(PictureBudget, WhatASaveStoresWeighsWhatItsReaderFinds) {
  const std::vector<uint8_t> gif = gfx::MakeGif({{std::vector<int>(16, 0), 10}, {std::vector<int>(16, 1), 10}});
  gfx::Bitmap background(40, 30);
  background.Fill(gfx::clRed);
  for (const bool placed : {true, false}) {
    SCOPED_TRACE(placed ? "background placed" : "background hidden");
    auto m = NewModel();
    ExperimentMedia media;
    Ball(*m, 0, 1, "spin.GIF");
    media.objects[0] = {gfx::ClaimingBmp(100, 10), gif};
    Ball(*m, 1, 1, "still.bmp");
    media.objects[1] = {gfx::ClaimingBmp(20, 10), gif};
    Ball(*m, 2, 0, "");
    media.objects[2] = {gfx::ClaimingBmp(300, 10), {}};
    Ball(*m, 4, 1, "after_a_free_slot.bmp");
    media.objects[4] = {gfx::ClaimingBmp(400, 10), {}};
    media.background = background.ToBmpBytes();  // stored as a JPEG of the same size
    media.background_mode = placed ? kBackgroundCentred : kNoBackground;
    m->fun_graphs[0].used = 1;
    media.fun_graph_sizes[0] = {500, 400};
    media.fun_graph_sizes[1] = {4000, 4000};  // the size of a deleted one

    const uint64_t weighed = SavedPicturePixels(*m, media);
    EXPECT_EQ(weighed, 1000 + gfx::ClaimedPixels(gif) + 200 + (placed ? 1200 : 0) + 500 * 400);
    auto back = NewModel();
    ExperimentMedia read;
    ReadExperiment5(WriteExperiment(*m, media), *back, read);
    EXPECT_EQ(PicturePixels(*back, read), weighed);
  }
}

// A function-object slot no curve object of the file uses is never drawn
// nor saved, whatever size the file gives it: the reader gives it the fresh
// bitmap of an empty slot, outside the weight, so that the bitmaps it makes
// are the weight and ten fresh ones at most. Here the second of three
// stored curve objects is not in use: the first alone is weighed, and the
// file opens though its three sizes together pass the bound.
TEST(PictureBudget, UnusedFunctionObjectSlotsAreFreshWhateverTheFileSays) {
  auto m = NewModel();
  ExperimentMedia media;
  for (int i = 0; i < 3; ++i) {
    m->fun_graphs[i].used = 1;
    m->fun_graphs[i].center_x = 7770 + i;
    media.fun_graph_sizes[i] = {kMaxFunGraphSide, kMaxFunGraphSide};
  }
  std::vector<uint8_t> file = WriteExperiment(*m, media);
  // The second record: its used flag, then its centre's x.
  const uint8_t record[] = {1, 0, 0, 0, 7771 & 0xFF, 7771 >> 8, 0, 0};
  const auto at = std::search(file.begin(), file.end(), std::begin(record), std::end(record));
  ASSERT_NE(at, file.end());
  *at = 0;
  auto back = NewModel();
  ExperimentMedia read;
  ReadExperiment5(file, *back, read);
  const uint64_t side = kMaxFunGraphSide;
  EXPECT_EQ(PicturePixels(*back, read), side * side);
  uint64_t made = 0;
  for (int i = 0; i < kMaxFunGraphs; ++i) {
    const FunGraphSize& size = read.fun_graph_sizes[i];
    EXPECT_EQ(uint64_t(size.width) * uint64_t(size.height), i == 0 ? side * side : 240u * 240u) << i;
    made += uint64_t(size.width) * uint64_t(size.height);
  }
  EXPECT_LE(made, PicturePixels(*back, read) + kMaxFunGraphs * 240 * 240);
}

// The three writers of a lesson: what each is called in its refusal, the
// file it writes and how; a compile uses the template `player`.
struct Writer {
  const char* action;
  const char* file;
  std::function<bool(Model&, const ExperimentMedia&, const std::string&)> write;
};
std::vector<Writer> Writers(const std::string& player) {
  return {
      {"保存", "lab.exp", [](Model& m, const ExperimentMedia& media,
                             const std::string& path) { return SaveExperiment(m, media, path); }},
      {"编译", "lab.bin",
       [player](Model& m, const ExperimentMedia& media, const std::string& path) {
         return CompileExperiment(m, media, CompileOptions{}, 1, player, path, "");
       }},
      {"生成网络课件", "lab.nxp",
       [](Model& m, const ExperimentMedia& media, const std::string& path) {
         return ExportCourseware(m, media, CoursewareSettings{}, path, "");
       }},
  };
}

// An experiment whose pictures pass what a reader opens (or that would come
// out larger than any experiment file) is never written: saving keeps the
// file it would have replaced, compiling and the courseware write nothing.
TEST(PictureBudget, NothingIsWrittenThatItsReaderWouldRefuse) {
  const std::string folder = testing::NewFolder("picture_budget_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("TEMPLATE PLAYER")));
  const std::vector<Writer> cases = Writers(player);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    const std::string path = io::JoinPath(folder, c.file);
    std::filesystem::remove(path);
    auto m = NewModel();
    ExperimentMedia media;
    Ball(*m, 0, 1, "face.bmp");
    // Exactly what a reader opens, beside a curve object: written.
    m->fun_graphs[0].used = 1;
    media.fun_graph_sizes[0] = {500, 400};
    media.objects[0].bitmap = gfx::ClaimingBmp(1000, static_cast<int32_t>((kMaxPicturePixels - 500 * 400) / 1000));
    ASSERT_EQ(SavedPicturePixels(*m, media), kMaxPicturePixels);
    ASSERT_TRUE(c.write(*m, media, path));
    const std::vector<uint8_t> written = *io::ReadFile(path);
    // One row more: refused, and what was written stays. The total a row
    // past the bound never reads as the bound.
    ui.messages.clear();
    media.objects[0].bitmap = gfx::ClaimingBmp(1000, static_cast<int32_t>((kMaxPicturePixels - 500 * 400) / 1000 + 1));
    EXPECT_FALSE(c.write(*m, media, path));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, std::string("实验中所有图片合计不能超过 4000 万像素，不能") + c.action +
                                       "。\n图片合计 4000.1 万像素，其中最大的是运动对象1（球0）的图片，有 3980.1 万像素。");
    EXPECT_EQ(ui.messages[0].title, "提示");
    EXPECT_EQ(*io::ReadFile(path), written);
  }
  // The saved one opens.
  auto back = NewModel();
  ExperimentMedia media;
  EXPECT_TRUE(LoadExperiment(io::JoinPath(folder, "lab.exp"), nullptr, back, media).Ok());
}

// A lesson whose pictures fit in pixels but whose picture files together
// pass the experiment file bound (a bitmap of a few pixels with hundreds of
// megabytes after them): each writer refuses it naming the largest picture
// file, so the teacher knows which to replace, and writes nothing.
TEST(PictureBudget, ALessonPastTheFileBoundNamesItsLargestPicture) {
  const std::string folder = testing::NewFolder("picture_budget_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("TEMPLATE PLAYER")));
  // Untouched pages of the mapping are never made: the test holds the
  // picture's header, not its length.
  constexpr size_t large = kMaxExperimentFileBytes + (size_t{1} << 20);
  void* mapped = mmap(nullptr, large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  const std::shared_ptr<const void> mapping(mapped, [](const void* p) { munmap(const_cast<void*>(p), large); });
  const std::vector<uint8_t> header = gfx::ClaimingBmp(10, 10);
  std::copy(header.begin(), header.end(), static_cast<uint8_t*>(mapped));

  const std::vector<Writer> cases = Writers(player);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    auto m = NewModel();
    ExperimentMedia media;
    Ball(*m, 0, 1, "small.bmp");
    media.objects[0].bitmap = gfx::ClaimingBmp(20, 20);
    Ball(*m, 1, 1, "C:\\课件\\大图.bmp");
    media.objects[1].bitmap = io::SharedBytes(mapping, std::span<const uint8_t>(static_cast<uint8_t*>(mapped), large));
    const std::string path = io::JoinPath(folder, c.file);
    EXPECT_FALSE(c.write(*m, media, path));
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& said = ui.messages[0].text;
    EXPECT_TRUE(said.starts_with(std::string("实验中的图片文件太大，不能") + c.action + "。\n实验有 ")) << said;
    EXPECT_TRUE(said.ends_with(" 字节，实验文件至多 " + std::to_string(kMaxExperimentFileBytes) +
                               " 字节；其中最大的是运动对象2（球1）的图片“大图.bmp”，有 " + std::to_string(large) +
                               " 字节。"))
        << said;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_EQ(std::vector<std::string>{"builder.dat"}, [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  }());
}

}  // namespace
}  // namespace mech
