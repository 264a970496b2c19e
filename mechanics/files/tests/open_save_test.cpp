// Opening and saving: the header dispatch, refusal of malformed files with
// the experiment that was open kept whole, and the atomic save.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "mechanics/files/experiment_io.h"
#include "mechanics/files/file_limits.h"
#include "platform/io/testing/unprivileged.h"
#include "mechanics/files/tests/fixture_bytes.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/files/tests/scratch_folder.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "platform/io/files.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/interaction.h"
#include "platform/text/file_errors.h"

namespace mech {
namespace {

const char kInvalidMessage[] = "当前的版本不能打开这个高版本的文件;或这是一个无效的实验文件.";
const char kCannotOpenMessage[] = "不能打开这个文件,请检查这个文件是否存在.";


std::vector<uint8_t> RichFile(const std::function<void(Model&, ExperimentMedia&)>& change = {}) {
  auto model = NewModel();
  ExperimentMedia media;
  testing::BuildRichExperiment(*model, media);
  if (change) change(*model, media);
  return WriteExperiment(*model, media);
}

std::vector<uint8_t> EmptyFile() {
  auto model = NewModel();
  ExperimentMedia media;
  return WriteExperiment(*model, media);
}

void PatchInt32(std::vector<uint8_t>& b, size_t pos, int32_t v) {
  for (int i = 0; i < 4; ++i) b.at(pos + i) = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Position of the block whose bytes start with `content`.
size_t BlockSizePosition(const std::vector<uint8_t>& file, const std::vector<uint8_t>& content) {
  const auto it = std::search(file.begin(), file.end(), content.begin(), content.end());
  return static_cast<size_t>(it - file.begin()) - 4;
}

// Every prefix of a file is refused by the reader, never read past.
TEST(MalformedFiles, EveryTruncationIsRefused) {
  const std::vector<uint8_t> file = RichFile();
  const size_t step = file.size() / 300 + 1;
  for (size_t cut = 0; cut < file.size(); cut += cut < 400 ? 1 : step) {
    auto model = NewModel();
    ExperimentMedia media;
    const std::span<const uint8_t> prefix(file.data(), cut);
    EXPECT_ANY_THROW(ReadExperiment5(prefix, *model, media)) << "cut at " << cut;
  }
}

struct Malformed {
  const char* what;
  std::function<std::vector<uint8_t>()> make;
};

// Positions in the file of a new experiment (see the empty-file test).
constexpr size_t kFirstElementCount = 178;
constexpr size_t kMeasurementCount = 282;
constexpr size_t kObjectCount = 294;
constexpr size_t kVariableCount = 368;
constexpr size_t kProgramCount = 412;
constexpr size_t kProgramLineCount = 416;
constexpr size_t kFirstVariableText = 486;

std::vector<Malformed> MalformedCases() {
  const auto patched = [](size_t pos, int32_t v) {
    return [pos, v] {
      auto b = EmptyFile();
      PatchInt32(b, pos, v);
      return b;
    };
  };
  const auto rich = [](std::function<void(Model&, ExperimentMedia&)> change) {
    return [change] { return RichFile(change); };
  };
  return {
      {"element count over capacity", patched(kFirstElementCount, 21)},
      {"negative element count", patched(kFirstElementCount + 8 * 5, -1)},
      {"measurements over capacity", patched(kMeasurementCount, 101)},
      {"moving objects over capacity", patched(kObjectCount, 51)},
      {"variables over capacity", patched(kVariableCount, 10002)},
      {"programs over capacity", patched(kProgramCount, 102)},
      {"program line count over 500", patched(kProgramLineCount, 501)},
      {"negative text length", patched(kFirstVariableText, -5)},
      {"huge text length", patched(kFirstVariableText, 0x7FFFFFFF)},
      {"attribute records over capacity",
       [] {
         auto b = EmptyFile();
         PatchInt32(b, b.size() - 9, 1001);
         return b;
       }},
      {"element names differ from the table",
       [] {
         auto b = EmptyFile();
         PatchInt32(b, b.size() - 81, 1);
         return b;
       }},
      {"negative picture size",
       [] {
         auto b = RichFile();
         PatchInt32(b, BlockSizePosition(b, testing::FakeGif()), -1);
         return b;
       }},
      {"picture size past the end",
       [] {
         auto b = RichFile();
         PatchInt32(b, BlockSizePosition(b, testing::FakeJpeg()), 1 << 30);
         return b;
       }},
      {"spring names object 50",
       rich([](Model& m, ExperimentMedia&) { m.connecting_springs.rec[1].object2 = 50; })},
      {"hanging rod names object -1",
       rich([](Model& m, ExperimentMedia&) { m.hanging_rods.rec[0].object = -1; })},
      {"rope end is not a number",
       rich([](Model& m, ExperimentMedia&) { m.connecting_ropes.rec[0].object1 = std::nan(""); })},
      {"wound nail out of range", rich([](Model& m, ExperimentMedia&) { m.string_wraps[0].nails[2] = 20; })},
      {"wound nail count over 100", rich([](Model& m, ExperimentMedia&) { m.string_wraps[1].depth = 101; })},
      {"rope pulley out of range",
       rich([](Model& m, ExperimentMedia&) { m.rope_pulleys[1].pulleys[1] = 20; })},
      {"rope pulley count over 20", rich([](Model& m, ExperimentMedia&) { m.rope_pulleys[0].count = 21; })},
      {"output object out of range", rich([](Model& m, ExperimentMedia&) { m.settings.output_object = 50; })},
      {"slider support out of range", rich([](Model& m, ExperimentMedia&) { m.objects[1].support = 50; })},
      {"curve quantity out of range", rich([](Model& m, ExperimentMedia&) { m.graph_set.y_quantity = 10; })},
      {"function-object bitmap too large",
       rich([](Model&, ExperimentMedia& media) { media.fun_graph_sizes[1].width = 100000; })},
      {"background mode out of range",
       rich([](Model&, ExperimentMedia& media) { media.background_mode = 4; })},
  };
}

TEST(MalformedFiles, AreRefusedWithTheMessageAndTheOpenExperimentKept) {
  const std::string folder = testing::NewFolder("open_save_");
  for (const Malformed& c : MalformedCases()) {
    const std::string path = io::JoinPath(folder, "bad.exp");
    ASSERT_TRUE(io::WriteFileAtomic(path, c.make()));

    auto current = NewModel();
    ExperimentMedia media;
    testing::BuildRichExperiment(*current, media);
    const std::vector<uint8_t> before = WriteExperiment(*current, media);
    Model* const held = current.get();

    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    const OpenResult result = OpenExperiment(path, current, media);
    EXPECT_EQ(result.status, OpenStatus::kInvalidFile) << c.what;
    ASSERT_EQ(ui.messages.size(), 1u) << c.what;
    EXPECT_EQ(ui.messages[0].text, kInvalidMessage);
    EXPECT_EQ(ui.messages[0].title, "提示");
    EXPECT_EQ(current.get(), held) << c.what;
    EXPECT_EQ(WriteExperiment(*current, media), before) << c.what;
  }
}

// A count that multiplies the work of every tick or frame is read up to what
// a lesson uses (a worksheet pasted into a note among them) and refused past
// it with the setting or the note named, and the bound, before the words
// that the experiment is not opened; a setting below its range is damage,
// named after the reader's message; the open experiment stays.
TEST(MalformedFiles, WorkMultipliersAreReadUpToTheirLimitsAndRefusedPastThem) {
  const auto note_lines = [](int n) {
    return [n](Model& m) { m.multi_notes[1].lines.assign(n, "行"); };
  };
  const auto attribute_lines = [](int n) {
    return [n](Model& m) { m.registry.Edit(0).lines.assign(n, ""); };
  };
  // `lines` lines of a hundred Chinese characters, two bytes each as stored.
  const auto note_text = [](int lines, std::string more) {
    return [lines, more](Model& m) {
      std::string line;
      for (int i = 0; i < 100; ++i) line += "汉";
      m.multi_notes[1].lines.assign(lines, line);
      m.multi_notes[1].lines.back() += more;
    };
  };
  const struct {
    const char* what;
    std::function<void(Model&)> change;
    const char* refusal;  // empty: the file reads
  } cases[] = {
      {"one sub-step", [](Model& m) { m.settings.substeps = 1; }, ""},
      {"10000 sub-steps", [](Model& m) { m.settings.substeps = kMaxSubsteps; }, ""},
      {"10001 sub-steps", [](Model& m) { m.settings.substeps = kMaxSubsteps + 1; },
       "每脉扫描次数为 10001，应在 1 到 10000 之间。"},
      {"2e9 sub-steps", [](Model& m) { m.settings.substeps = 2'000'000'000; },
       "每脉扫描次数为 2000000000，应在 1 到 10000 之间。"},
      {"no sub-step", [](Model& m) { m.settings.substeps = 0; }, "每脉扫描次数为 0，应在 1 到 10000 之间。"},
      {"negative sub-steps", [](Model& m) { m.settings.substeps = -100; },
       "每脉扫描次数为 -100，应在 1 到 10000 之间。"},
      {"line width 0", [](Model& m) { m.settings.line_width = 0; }, ""},
      {"line width 10", [](Model& m) { m.settings.line_width = kMaxLineWidth; }, ""},
      {"line width 11", [](Model& m) { m.settings.line_width = kMaxLineWidth + 1; }, "线宽为 11，应在 0 到 10 之间。"},
      {"line width 1e9", [](Model& m) { m.settings.line_width = 1'000'000'000; },
       "线宽为 1000000000，应在 0 到 10 之间。"},
      {"negative line width", [](Model& m) { m.settings.line_width = -1; }, "线宽为 -1，应在 0 到 10 之间。"},
      {"100 note lines", note_lines(kMaxNoteLines), ""},
      {"101 note lines", note_lines(kMaxNoteLines + 1), "第 2 个多行注释有 101 行，一个多行注释最多 100 行。"},
      {"a worksheet of 2500 characters", note_text(25, ""), ""},
      {"10000 bytes of note", note_text(50, ""), ""},
      {"10001 bytes of note", note_text(50, "x"),
       "第 2 个多行注释有 10001 个字节，一个多行注释最多 10000 个字节（5000 个汉字）。"},
      {"100 attribute lines", attribute_lines(kMaxAttributeLines), ""},
      {"101 attribute lines", attribute_lines(kMaxAttributeLines + 1), "count of attribute lines out of range"},
  };
  const std::string folder = testing::NewFolder("open_save_");
  const std::string path = io::JoinPath(folder, "limits.exp");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto written = NewModel();
    ExperimentMedia written_media;
    testing::BuildRichExperiment(*written, written_media);
    c.change(*written);
    ASSERT_TRUE(io::WriteFileAtomic(path, WriteExperiment(*written, written_media)));

    auto current = NewModel();
    current->objects[0].kind = kBall;
    current->objects[0].name = "留下";
    ExperimentMedia media;
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    const OpenResult result = OpenExperiment(path, current, media);
    if (*c.refusal == 0) {
      ASSERT_TRUE(result.Ok()) << result.detail;
      EXPECT_EQ(current->settings.substeps, written->settings.substeps);
      EXPECT_EQ(current->settings.line_width, written->settings.line_width);
      EXPECT_EQ(current->multi_notes[1].lines, written->multi_notes[1].lines);
      EXPECT_EQ(current->registry[0].lines, written->registry[0].lines);
      continue;
    }
    // A damaged count is only damage; a setting outside its range, below
    // as above, and a bound passed are said in words for the user, first,
    // and the file is not called invalid.
    const bool damaged = std::string_view(c.refusal).starts_with("count of");
    EXPECT_EQ(result.status, damaged ? OpenStatus::kInvalidFile : OpenStatus::kPastBound);
    EXPECT_EQ(result.detail, c.refusal);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              damaged ? std::string(kInvalidMessage) : c.refusal + std::string("\n因此不能打开这个实验。"));
    EXPECT_EQ(current->objects[0].name, "留下");
  }
}

TEST(OpenExperiment, UnreadableAndUnknownFilesKeepTheOpenExperiment) {
  const std::string folder = testing::NewFolder("open_save_");
  const std::string unknown = io::JoinPath(folder, "unknown.exp");
  ASSERT_TRUE(io::WriteFileAtomic(unknown, std::string_view("tovra.y3.1 and more")));
  const struct {
    std::string path;
    OpenStatus status;
    const char* message;
    sys::Buttons buttons;
  } cases[] = {
      {io::JoinPath(folder, "missing.exp"), OpenStatus::kCannotOpen, kCannotOpenMessage,
       sys::Buttons::OkCancel},
      {unknown, OpenStatus::kUnknownGeneration, kInvalidMessage, sys::Buttons::Ok},
  };
  for (const auto& c : cases) {
    auto current = NewModel();
    ExperimentMedia media;
    current->objects[0].kind = kBall;
    current->objects[0].name = "留下";
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_EQ(OpenExperiment(c.path, current, media).status, c.status);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.message);
    EXPECT_EQ(ui.messages[0].buttons, c.buttons);
    EXPECT_EQ(current->objects[0].name, "留下");
  }
}

// A lesson cut while it is read (a copy still under way), or written over
// in place at its own length, is said to have changed, naming it (and both
// lengths when they differ), not to be missing, nor taken as a mix of two
// versions; the experiment that was open stays.
TEST(OpenExperiment, ALessonChangedWhileItIsReadIsSaidToHaveChanged) {
  const struct {
    const char* what;
    void (*change)(const std::string& path);
    std::string why;
  } cases[] = {
      {"cut", [](const std::string& read) { std::filesystem::resize_file(read, 10); },
       "它在读取时变了，打开时有 5000 字节，现在有 10 字节"},
      {"written over in place",
       [](const std::string& read) {
         FILE* f = std::fopen(read.c_str(), "r+b");
         ASSERT_NE(f, nullptr);
         std::fputs("       5.0 the next version", f);
         std::fclose(f);
       },
       "它在读取时变了，在原处被改写了，长度仍是 5000 字节"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = testing::NewFolder("open_save_");
    const std::string path = io::JoinPath(folder, "lesson.exp");
    ASSERT_TRUE(io::WriteFileAtomic(path, "       5.0" + std::string(4990, '\0')));
    // Written long ago, so that a write now moves its time whatever the
    // file system clock's tick.
    const timespec long_ago[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
    auto current = NewModel();
    current->objects[0].name = "留下";
    ExperimentMedia media;
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    WatchLessonReadsForTests(c.change);
    const OpenResult result = OpenExperiment(path, current, media);
    WatchLessonReadsForTests(nullptr);
    EXPECT_EQ(result.status, OpenStatus::kCannotOpen);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "不能打开文件“" + path + "”：" + c.why + "。");
    EXPECT_EQ(current->objects[0].name, "留下");
  }
}

// A lesson whose bytes end before its contents do (a copy cut short, one
// still being copied) is said so, named, with where it ends: not a file of
// a later version nor a damaged one. Cut in its header, its tables and its
// background picture; an empty file never held a lesson, and is said
// empty. Five bytes that begin no lesson are still a file this version
// cannot open.
TEST(OpenExperiment, ALessonCutShortIsSaidToEndBeforeItsContents) {
  const std::vector<uint8_t> whole = RichFile();
  const std::vector<uint8_t> jpeg = testing::FakeJpeg();
  const auto picture = std::search(whole.begin(), whole.end(), jpeg.begin(), jpeg.end());
  ASSERT_NE(picture, whole.end());
  const size_t in_picture = size_t(picture - whole.begin()) + jpeg.size() / 2;
  const std::string folder = testing::NewFolder("open_save_");
  const auto open = [](const std::string& path, OpenStatus status, const std::string& said) {
    auto current = NewModel();
    current->objects[0].name = "留下";
    ExperimentMedia media;
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_EQ(OpenExperiment(path, current, media).status, status);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, said);
    EXPECT_EQ(current->objects[0].name, "留下");
  };
  for (const size_t size : {size_t{0}, size_t{4}, size_t{12}, size_t{200}, whole.size() / 3, in_picture}) {
    SCOPED_TRACE(size);
    const std::string path = io::JoinPath(folder, "cut " + std::to_string(size) + ".exp");
    ASSERT_TRUE(io::WriteFileAtomic(path, std::span<const uint8_t>(whole.data(), size)));
    open(path, OpenStatus::kCannotOpen,
         "不能打开文件“" + path + "”：" +
             (size == 0 ? std::string("文件是空的")
                        : "文件不完整，它在第 " + std::to_string(size) + " 字节处就结束了，实验的内容还没有完，可能没有复制完") +
             "。");
  }
  const std::string other = io::JoinPath(folder, "other.exp");
  ASSERT_TRUE(io::WriteFileAtomic(other, std::string_view("12345")));
  open(other, OpenStatus::kUnknownGeneration, kInvalidMessage);
}

// A lesson that is there but cannot be reached or opened is named with
// why, as a user meets it (a run as root checks as nobody): itself of mode
// 0, behind a folder of mode 0, at the end of two links that lead to each
// other. Only a missing one is called missing.
TEST(OpenExperiment, ALessonThatCannotBeReachedIsNamedWithWhy) {
  const struct {
    const char* what;
    std::function<std::string(const std::filesystem::path&)> make;  // the lesson's path
    std::string why;
  } cases[] = {
      {"of mode 0",
       [](const std::filesystem::path& f) {
         const std::string lesson = (f / "lesson.exp").string();
         EXPECT_TRUE(io::WriteFileAtomic(lesson, std::string_view("       5.0")));
         std::filesystem::permissions(lesson, std::filesystem::perms::none);
         return lesson;
       },
       "没有读取它的权限"},
      {"behind a folder of mode 0",
       [](const std::filesystem::path& f) {
         std::filesystem::create_directory(f / "locked");
         const std::string lesson = (f / "locked/lesson.exp").string();
         EXPECT_TRUE(io::WriteFileAtomic(lesson, std::string_view("       5.0")));
         std::filesystem::permissions(f / "locked", std::filesystem::perms::none);
         return lesson;
       },
       text::PathErrorWords(EACCES)},
      {"in a loop of two links",
       [](const std::filesystem::path& f) {
         std::filesystem::create_symlink("other.exp", f / "lesson.exp");
         std::filesystem::create_symlink("lesson.exp", f / "other.exp");
         return (f / "lesson.exp").string();
       },
       text::FileErrorWords(ELOOP)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Its own, searchable by the user the check runs as.
    io::testing::TempFolder scratch;
    const std::filesystem::path& folder = scratch.path;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    const std::string lesson = c.make(folder);
    io::testing::RunUnprivileged([&] {
      sys::ScriptedInteraction ui;
      sys::ScopedUi scoped(&ui);
      auto current = NewModel();
      ExperimentMedia media;
      EXPECT_EQ(OpenExperiment(lesson, current, media).status, OpenStatus::kCannotOpen);
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, "不能打开文件“" + lesson + "”：" + c.why + "。");
    });
    if (std::filesystem::exists(folder / "locked"))
      std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
  }
}

TEST(OpenExperiment, ReplacesTheModelAndCarriesWhatAResetKeeps) {
  const std::string folder = testing::NewFolder("open_save_");
  const std::string path = io::JoinPath(folder, "rich.exp");
  const auto file = RichFile();
  ASSERT_TRUE(io::WriteFileAtomic(path, file));

  auto current = NewModel();
  ExperimentMedia media;
  current->edit.current_tool = kPointCharge;
  current->edit.scene_mode = 1;
  current->engine.tick_enabled = 1;  // the window's tick switch, not the experiment's
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const OpenResult result = OpenExperiment(path, current, media);
  ASSERT_TRUE(result.Ok()) << result.detail;
  EXPECT_EQ(result.generation, FileGeneration::k50);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(current->objects[0].name, "小球");
  EXPECT_EQ(current->edit.current_tool, 0);
  EXPECT_EQ(current->edit.scene_mode, 0);
  EXPECT_EQ(current->edit.scene_ready, 1);
  EXPECT_EQ(current->engine.tick_enabled, 1);
  EXPECT_EQ(media.objects[0].gif, testing::FakeGif());
  EXPECT_EQ(WriteExperiment(*current, media), file);
}

// A picture opened from a file is a part of the file's bytes as they were
// read, not a copy, so a lesson whose background is most of its file holds
// the file once; it saves the bytes it was opened from. A moving object
// copied keeps its pictures and lets go of the file.
TEST(OpenExperiment, PicturesAreHeldAsPartsOfTheFileRead) {
  const std::string folder = testing::NewFolder("open_save_");
  const std::string path = io::JoinPath(folder, "pictures.exp");
  // The background a JPEG's start followed by stray bytes, stored as it is.
  const auto file = RichFile([](Model&, ExperimentMedia& m) {
    std::vector<uint8_t> background = testing::FakeJpeg();
    background.resize(400'000, 0x5A);
    m.background = std::move(background);
  });
  ASSERT_TRUE(io::WriteFileAtomic(path, file));
  auto current = NewModel();
  ExperimentMedia media;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  ASSERT_TRUE(OpenExperiment(path, current, media).Ok());
  for (const io::SharedBytes* p :
       {&media.background, &media.objects[0].bitmap, &media.objects[0].gif, &media.objects[1].bitmap}) {
    ASSERT_FALSE(p->empty());
    EXPECT_EQ(p->Holds(), file.size()) << "a part of the file's bytes, not a copy";
  }
  EXPECT_EQ(media.background.size(), 400'000u);
  EXPECT_EQ(WriteExperiment(*current, media), file);
  ASSERT_TRUE(SaveExperiment(*current, media, path));
  EXPECT_EQ(io::ReadFile(path), file);

  OPERATE buffer;
  media.MovingObjectCopied(0, buffer);
  EXPECT_EQ(buffer.picture, media.objects[0].bitmap);
  EXPECT_EQ(buffer.gif_picture, media.objects[0].gif);
  EXPECT_EQ(buffer.picture.Holds(), buffer.picture.size());
  EXPECT_EQ(buffer.gif_picture.Holds(), buffer.gif_picture.size());
}

// A file larger than any experiment is refused by its size, before its
// bytes are read, naming it with its size and the bound; the open
// experiment stays.
TEST(OpenExperiment, AFileLargerThanAnyExperimentIsRefusedUnread) {
  const std::string folder = testing::NewFolder("open_save_");
  const std::string path = io::JoinPath(folder, "huge.exp");
  ASSERT_TRUE(io::WriteFileAtomic(path, EmptyFile()));
  std::filesystem::resize_file(path, uint64_t{1} << 30);
  auto current = NewModel();
  current->objects[0].kind = kBall;
  ExperimentMedia media;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const OpenResult result = OpenExperiment(path, current, media);
  EXPECT_EQ(result.status, OpenStatus::kPastBound);
  EXPECT_EQ(result.detail, "larger than any experiment");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "文件“huge.exp”有 1073741824 字节，实验文件至多 " + std::to_string(kMaxExperimentFileBytes) +
                                     " 字节。\n因此不能打开这个实验。");
  EXPECT_EQ(current->objects[0].kind, kBall);
  // The largest an experiment can be: every table full, every text at its
  // longest, and room for its pictures; far below a gigabyte.
  EXPECT_GT(kMaxExperimentFileBytes, uint64_t{240} << 20);
  // Within the limit the same bytes open, and a sensor variant says so.
  std::filesystem::resize_file(path, EmptyFile().size());
  const OpenResult fits = OpenExperiment(path, current, media);
  EXPECT_TRUE(fits.Ok()) << fits.detail;
  EXPECT_FALSE(fits.sensor_variant);
}

TEST(SaveExperiment, WritesTheFileAndReportsAFailureWithoutTouchingTheOldFile) {
  const std::string folder = testing::NewFolder("open_save_");
  auto model = NewModel();
  ExperimentMedia media;
  testing::BuildRichExperiment(*model, media);
  const std::string path = io::JoinPath(folder, "saved.exp");
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  ASSERT_TRUE(SaveExperiment(*model, media, path));
  EXPECT_EQ(io::ReadFile(path), WriteExperiment(*model, media));
  EXPECT_TRUE(ui.messages.empty());

  // The message names the file and why it could not be saved.
  const std::string missing = io::JoinPath(folder, "no/such/folder/x.exp");
  EXPECT_FALSE(SaveExperiment(*model, media, missing));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "保存失败：无法写入文件“" + missing + "”（路径中的文件夹不存在）。");
  EXPECT_EQ(ui.messages[0].title, "提示");
}

// A save writes the tables and each picture as a piece of its own, the
// pictures from where they are held: the file is what WriteExperiment
// gives, whatever each picture is stored as.
TEST(SaveExperiment, WritesThePicturesBetweenTheTablesAsTheyAreStored) {
  const std::string folder = testing::NewFolder("open_save_");
  const auto plain = [](gfx::Color colour) {
    gfx::Bitmap b(6, 4);
    b.Canvas().brush.color = colour;
    b.Canvas().FillRect({0, 0, 6, 4});
    return b;
  };
  struct Case {
    const char* what;
    std::function<void(Model&, ExperimentMedia&)> change;
  } cases[] = {
      {"pictures stored as they are", {}},
      {"a photo on a ball, stored as its bitmap",
       [&](Model&, ExperimentMedia& m) { m.objects[1].bitmap = gfx::EncodeJpeg(plain(gfx::clRed)); }},
      {"a bitmap background, stored as a JPEG",
       [&](Model&, ExperimentMedia& m) { m.background = plain(gfx::clBlue).ToBmpBytes(); }},
      {"a background placed that stores nothing", [](Model&, ExperimentMedia& m) { m.background = {'n', 'o'}; }},
      {"no background", [](Model&, ExperimentMedia& m) { m.background_mode = kNoBackground; }},
      {"no pictures at all",
       [](Model& model, ExperimentMedia& m) {
         for (S_OBJ& o : model.objects) o.has_picture = 0;
         m.background_mode = kNoBackground;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = NewModel();
    ExperimentMedia media;
    testing::BuildRichExperiment(*model, media);
    if (c.change) c.change(*model, media);
    const std::string path = io::JoinPath(folder, "pieces.exp");
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    ASSERT_TRUE(SaveExperiment(*model, media, path));
    const std::vector<uint8_t> whole = WriteExperiment(*model, media);
    EXPECT_EQ(ExperimentPieces(*model, media).Size(), whole.size());
    EXPECT_EQ(io::ReadFile(path), whole);
  }
}

// A save killed part-way (where the file system cannot make an unnamed
// file) leaves its temporary beside the experiment; the next save of that
// experiment removes it and nothing else, and an open removes nothing.
TEST(SaveExperiment, TheNextSaveClearsWhatAKilledSaveLeftAndAnOpenNothing) {
  auto model = NewModel();
  ExperimentMedia media;
  testing::BuildRichExperiment(*model, media);
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string leftover = ".keep.exp.torvane-" + std::to_string(ended) + "-q1W2e3";
  for (const bool by_open : {false, true}) {
    SCOPED_TRACE(by_open ? "open" : "save");
    const std::string folder = testing::NewFolder("open_save_");
    const std::string path = io::JoinPath(folder, "keep.exp");
    ASSERT_TRUE(io::WriteFileAtomic(path, WriteExperiment(*model, media)));
    for (const std::string& name : {leftover, std::string(".keep.exp.q1W2e3"), std::string(".other.exp.ZZZZZZ"),
                                    std::string("keep.exp.q1W2e3")})
      ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, name), std::string_view("half a save")));
    if (by_open) {
      ASSERT_TRUE(OpenExperiment(path, model, media).Ok());
    } else {
      ASSERT_TRUE(SaveExperiment(*model, media, path));
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    std::vector<std::string> kept = {".keep.exp.q1W2e3", ".other.exp.ZZZZZZ", "keep.exp", "keep.exp.q1W2e3"};
    if (by_open) kept.insert(kept.begin(), leftover);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST(OpenExperiment, RelativeOpenNeedsASavedExperimentAndMovesToTheNewFile) {
  const std::string folder = testing::NewFolder("open_save_");
  std::filesystem::create_directories(io::JoinPath(folder, "sub"));
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "sub/b.exp"), RichFile()));
  auto model = NewModel();
  ExperimentMedia media;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);

  std::string current;
  EXPECT_FALSE(OpenRelativeExperiment(current, "sub\\b.exp", model, media).Ok());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "请先保存当前的实验。");

  current = io::JoinPath(folder, "a.exp");
  EXPECT_FALSE(OpenRelativeExperiment(current, "missing.exp", model, media).Ok());
  EXPECT_EQ(current, io::JoinPath(folder, "a.exp"));  // a refused file does not become the current one
  ASSERT_TRUE(OpenRelativeExperiment(current, "sub\\b.exp", model, media).Ok());
  EXPECT_EQ(current, io::JoinPath(folder, "sub/b.exp"));
  EXPECT_EQ(model->objects[0].name, "小球");
}

TEST(OpenExperiment, RelativeNamesAreTakenFromTheCurrentFolder) {
  EXPECT_EQ(RelativeExperimentPath("/lab/a.exp", "b.exp"), "/lab/b.exp");
  EXPECT_EQ(RelativeExperimentPath("/lab/a.exp", "sub\\c.exp"), "/lab/sub/c.exp");
  EXPECT_EQ(RelativeExperimentPath("", "b.exp"), "");
  EXPECT_EQ(RelativeExperimentPath("a.exp", "b.exp"), "b.exp");
}

}  // namespace
}  // namespace mech
