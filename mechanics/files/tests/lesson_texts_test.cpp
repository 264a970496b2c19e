// A lesson stores its texts in code page 936, ending each at its first NUL.
// A text that holds what that form cannot give back (typed or pasted past a
// dialog, or set by code) is never written with "?" in its place without a
// word: a save, a compile and a courseware refuse, naming the text and its
// characters, and leave what was there. A lesson read from its file holds
// nothing of the kind and saves again byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "mechanics/files/compile.h"
#include "mechanics/files/courseware.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/lesson_texts.h"
#include "mechanics/files/tests/scratch_folder.h"
#include "mechanics/model/model.h"
#include "platform/io/files.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"

namespace mech {
namespace {

TEST(LessonTexts, AWriterOfALessonRefusesATextItsFileCannotKeepAndLeavesWhatWasThere) {
  const std::string folder = testing::NewFolder("texts_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("P")));
  const std::string lesson = io::JoinPath(folder, "l.exp"), exe = io::JoinPath(folder, "l"),
                    nxp = io::JoinPath(folder, "l.nxp");
  ASSERT_TRUE(io::WriteFileAtomic(lesson, "old lesson"));
  const struct {
    std::string note, line;  // a one-line note's text, a multi-line note's line
    std::string said;        // the first text and its characters, as said
  } cases[] = {
      {"a=9.8m/s² v₀", "Δt", "实验中的文字“a=9.8m/s² v₀”有实验文件保存不了的字符：“²”（U+00B2）、“₀”（U+2080）"},
      {"速度", "∆t²", "实验中的文字“∆t²”有实验文件保存不了的字符：“∆”（U+2206）、“²”（U+00B2）"},
      // A multi-line note is written before the one-line notes.
      {"😀", std::string("a\0b", 3), "实验中的文字“a b”有实验文件保存不了的字符：U+0000（另有 1 段文字也是这样）"},
      {"e\xCC\x81", "", "实验中的文字“e\xCC\x81”有实验文件保存不了的字符：“\xCC\x81”（U+0301）"},
      {"\xEE\x80\x80", "", "实验中的文字“\xEE\x80\x80”有实验文件保存不了的字符：“\xEE\x80\x80”（U+E000）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    auto model = NewModel();
    model->ResetExperiment();
    model->notes[0].frame = 1;
    model->notes[0].name = "注释1";
    model->notes[0].text = c.note;
    if (!c.line.empty()) {
      model->multi_notes[0].used = 1;
      model->multi_notes[0].name = "多行注释1";
      model->multi_notes[0].lines = {c.line};
    }
    ExperimentMedia media;
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_FALSE(SaveExperiment(*model, media, lesson));
    EXPECT_FALSE(CompileExperiment(*model, media, CompileOptions{}, 1, player, exe, lesson));
    EXPECT_FALSE(ExportCourseware(*model, media, CoursewareSettings{}, nxp, lesson));
    std::vector<std::string> said;
    for (const auto& m : ui.messages) said.push_back(m.text);
    EXPECT_EQ(said, (std::vector<std::string>{"保存失败：" + c.said + "，没有写入“" + lesson + "”。",
                                              "不能正常编译：" + c.said + "，没有写入“" + exe + "”。",
                                              "保存失败：" + c.said + "，没有写入“" + nxp + "”。"}));
    EXPECT_EQ(*io::ReadFile(lesson), std::vector<uint8_t>({'o', 'l', 'd', ' ', 'l', 'e', 's', 's', 'o', 'n'}));
    EXPECT_FALSE(std::filesystem::exists(exe));
    EXPECT_FALSE(std::filesystem::exists(nxp));
    EXPECT_FALSE(std::filesystem::exists(io::JoinPath(folder, "l.htm")));
  }
}

// Bytes of a text that are no character of the code page (a lone lead byte,
// 0xFF, a lead byte before one that cannot follow it) are read as stand-ins
// and written back as those bytes: a lesson from disk is never refused.
TEST(LessonTexts, ALessonReadFromItsFileSavesAgainByteForByte) {
  const std::string folder = testing::NewFolder("texts_");
  auto model = NewModel();
  model->ResetExperiment();
  model->notes[0].frame = 1;
  model->notes[0].name = "注释1";
  model->notes[0].text = text::FromCp936("\x81 A\xFF\x80\xD6\xD0\xFE");
  model->multi_notes[0].used = 1;
  model->multi_notes[0].name = "多行注释1";
  model->multi_notes[0].lines = {text::FromCp936("\x81"), text::FromCp936("\xB0")};
  ExperimentMedia media;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const std::string first = io::JoinPath(folder, "first.exp"), again = io::JoinPath(folder, "again.exp");
  ASSERT_TRUE(SaveExperiment(*model, media, first));
  std::unique_ptr<Model> read;
  ExperimentMedia read_media;
  ASSERT_TRUE(LoadExperiment(first, nullptr, read, read_media).Ok());
  EXPECT_EQ(read->notes[0].text, model->notes[0].text);
  ASSERT_TRUE(SaveExperiment(*read, read_media, again));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(*io::ReadFile(first), *io::ReadFile(again));
}

TEST(LessonTexts, ADialogNamesTheCharactersOfTheTextAndTheLine) {
  EXPECT_EQ(UnkeptTextRefusal("注释", "a=9.8m/s^2 v0"), std::nullopt);
  EXPECT_EQ(UnkeptTextRefusal("注释", "中文€°Δ"), std::nullopt);
  EXPECT_EQ(UnkeptTextRefusal("注释", "v₀"), "注释中有实验文件保存不了的字符：“₀”（U+2080）。请改用别的写法。");
  EXPECT_EQ(UnkeptTextRefusal("名称", std::string("a\0", 2)), "名称中有实验文件保存不了的字符：U+0000。请改用别的写法。");
  const auto line = UnkeptLinesRefusal("程序", {"a=1", "", "b=a²", "c=₀"});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->line, 2u);
  EXPECT_EQ(line->message, "程序第3行中有实验文件保存不了的字符：“²”（U+00B2）。请改用别的写法。");
}

}  // namespace
}  // namespace mech
