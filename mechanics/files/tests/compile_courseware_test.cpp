// The player tail of a compiled experiment, the sound block and the web
// courseware with its page, against their documented layouts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <utility>

#include "mechanics/files/compile.h"
#include "mechanics/files/compiled_payload.h"
#include "mechanics/files/courseware.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/sound_block.h"
#include "mechanics/files/tests/fixture_bytes.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/files/tests/scratch_folder.h"
#include "mechanics/files/web_courseware.h"
#include "mechanics/model/model.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/testing/unprivileged.h"
#include "platform/io/tests/case_blind_disk.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"
#include "platform/io/atomic_saves.h"
#include "platform/text/file_errors.h"

namespace mech {
namespace {

using testing::FileBytes;
using testing::Int32At;

const std::string kKeyword = "播放声音";


TEST(SoundNames, FoundInOneLineAsTheStatementWritesThem) {
  const struct {
    std::string line;
    std::string name;
  } cases[] = {
      {kKeyword + "(  bell.wav )", "bell.wav"},
      {kKeyword + "(bell.wav)", "bell.wav"},
      {"如果 t>1 则 " + kKeyword + "(ding.wav)", "ding.wav"},
      {"// " + kKeyword + "(comment.wav)", "comment.wav"},
      {kKeyword + "(a.wav) " + kKeyword + "(b.wav)", "a.wav"},
      {kKeyword + "(", ""},                   // keyword and "(" are the last nine bytes
      {kKeyword, ""},                         // keyword as the last eight bytes: not found
      {"playsnd(loaded.wav)", "loaded.wav"},  // the form a loaded experiment holds
      {"播放(x.wav)", ""},
      {kKeyword + "(声音.wav)", "声音.wav"},
  };
  for (const auto& c : cases) EXPECT_EQ(FindWavFile(c.line), c.name) << c.line;
}

TEST(SoundNames, CollectedOnceInOrderOfFirstUse) {
  auto m = NewModel();
  m->notes[0].frame = 1;
  m->notes[1].frame = 1;
  m->programs.count = 3;
  m->programs[0].line_count = 2;
  m->programs[0].MutableLine(0) = kKeyword + "(b.wav)";
  m->programs[0].MutableLine(1) = kKeyword + "(a.wav)";
  m->programs[1].line_count = 2;
  m->programs[1].MutableLine(0) = kKeyword + "(a.wav)";
  m->programs[1].MutableLine(1) = kKeyword + "(A.wav)";
  m->programs[2].line_count = 0;
  m->programs[2].MutableLine(0) = kKeyword + "(past-the-end.wav)";
  EXPECT_EQ(CollectSoundNames(*m), (std::vector<std::string>{"b.wav", "a.wav", "A.wav"}));
}

// The tail after the template: experiment length, experiment, sound block,
// eight options, timer mode, template size.
TEST(Compile, TailSitsWhereThePlayerLooksForIt) {
  const std::string folder = testing::NewFolder("compile_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  const std::string template_bytes = io::testing::StandInProgram("TEMPLATE PLAYER");
  ASSERT_TRUE(io::WriteFileAtomic(player, template_bytes));
  std::filesystem::permissions(player, std::filesystem::perms(0755));
  const std::vector<uint8_t> bell = {'R', 'I', 'F', 'F', 1, 2, 3};
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "bell.wav"), bell));

  auto model = NewModel();
  ExperimentMedia media;
  testing::BuildRichExperiment(*model, media);  // plays ding.wav (missing) and bell.wav
  const std::vector<uint8_t> experiment = WriteExperiment(*model, media);
  const std::string exe = io::JoinPath(folder, "lab.exe");

  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  ASSERT_TRUE(
      CompileExperiment(*model, media, CompileOptions{}, 1, player, exe, io::JoinPath(folder, "lab.exp")));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "编译完成！");
  EXPECT_EQ(ui.messages[0].title, "提示");

  FileBytes expected;
  expected.Str(template_bytes).I32(static_cast<int32_t>(experiment.size()));
  expected.b.insert(expected.b.end(), experiment.begin(), experiment.end());
  expected.I32(2).Text("ding.wav").I32(0).Text("bell.wav").Block(bell);
  for (int option : {0, 1, 1, 1, 1, 1, 1, 1}) expected.I32(option);
  expected.I32(1).I32(static_cast<int32_t>(template_bytes.size()));
  const std::vector<uint8_t> written = *io::ReadFile(exe);
  EXPECT_EQ(written, expected.b);
  const int32_t t = Int32At(written, written.size() - 4);
  EXPECT_EQ(t, static_cast<int32_t>(template_bytes.size()));
  EXPECT_EQ(Int32At(written, t), static_cast<int32_t>(experiment.size()));
  const auto perms = std::filesystem::status(exe).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

// A compiled experiment is a program of the user's: runnable by whom the
// umask lets run it, whatever mode the template happens to have.
TEST(Compile, ThePlayerIsWrittenAsEveryToolWritesItsPlayers) {
  const std::string folder = testing::NewFolder("compile_");
  const mode_t old_mask = umask(022);
  for (const unsigned mode : {0700u, 0644u, 0775u, 0755u}) {
    const std::string player = io::JoinPath(folder, "builder.dat");
    ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("TEMPLATE PLAYER")));
    std::filesystem::permissions(player, std::filesystem::perms(mode));
    auto model = NewModel();
    ExperimentMedia media;
    const std::string exe = io::JoinPath(folder, "lab" + std::to_string(mode));
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    ASSERT_TRUE(CompileExperiment(*model, media, CompileOptions{}, 1, player, exe, io::JoinPath(folder, "lab.exp")));
    struct stat st {};
    ASSERT_EQ(stat(exe.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << std::oct << mode;
  }
  umask(old_mask);
}

// The rich lesson (two sounds, one of them a file beside it) compiled into
// a stand-in player in a new folder, and exported as a courseware.
struct CompiledRichLesson {
  std::string player, exe, nxp;
  std::vector<uint8_t> experiment;
};
CompiledRichLesson CompileRichLesson(const char* folder_name, bool full_screen) {
  const std::string folder = testing::NewFolder(folder_name);
  CompiledRichLesson out{
      io::JoinPath(folder, "builder.dat"), io::JoinPath(folder, "p.exe"), io::JoinPath(folder, "p.nxp"), {}};
  EXPECT_TRUE(io::WriteFileAtomic(out.player, io::testing::StandInProgram("PLAYER")));
  EXPECT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "bell.wav"), std::string_view("RIFF")));
  auto model = NewModel();
  ExperimentMedia media;
  testing::BuildRichExperiment(*model, media);
  out.experiment = WriteExperiment(*model, media);
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const std::string experiment_file = io::JoinPath(folder, "p.exp");
  EXPECT_TRUE(CompileExperiment(*model, media, CompileOptions::ToolBar(true, false, false, true, false, true),
                                0, out.player, out.exe, experiment_file));
  CoursewareSettings settings;
  settings.full_screen = full_screen;
  EXPECT_TRUE(ExportCourseware(*model, media, settings, out.nxp, experiment_file));
  return out;
}

// What the player and the web control read back is what was written.
TEST(Compile, PayloadsReadBackAsWritten) {
  const CompiledRichLesson lesson = CompileRichLesson("compile_", true);
  const std::string &exe = lesson.exe, &nxp = lesson.nxp;
  const std::vector<uint8_t>& experiment = lesson.experiment;

  std::string error;
  const auto compiled = ReadCompiledPayload(*io::ReadFile(exe), &error);
  ASSERT_TRUE(compiled) << error;
  // The player reads its tail from the file alone and gets the same.
  const auto from_file = ReadCompiledPayload(io::FileReader(exe), &error);
  ASSERT_TRUE(from_file) << error;
  EXPECT_EQ(from_file->experiment, compiled->experiment);
  EXPECT_EQ(from_file->sounds.size(), compiled->sounds.size());
  EXPECT_EQ(from_file->options, compiled->options);
  EXPECT_EQ(compiled->experiment, experiment);
  ASSERT_EQ(compiled->sounds.size(), 2u);
  EXPECT_EQ(compiled->sounds[0].name, "ding.wav");
  EXPECT_TRUE(compiled->sounds[0].data.empty());
  EXPECT_EQ(compiled->sounds[1].data, (std::vector<uint8_t>{'R', 'I', 'F', 'F'}));
  EXPECT_EQ(compiled->options, (std::array<int32_t, 8>{0, 1, 1, 0, 0, 1, 0, 1}));
  EXPECT_EQ(compiled->timer_mode, 0);

  const auto courseware = ReadCoursewarePayload(*io::ReadFile(nxp), &error);
  ASSERT_TRUE(courseware) << error;
  EXPECT_EQ(courseware->experiment, experiment);
  EXPECT_EQ(courseware->sounds.size(), 2u);
  EXPECT_EQ(courseware->full_screen, 1);
}

// A compiled player or a courseware that a copy cut anywhere (in its
// sounds and options, its lesson, its program or its tag) is told cut, as
// a copy cut short, not a lesson of another version or a damaged one; a
// whole one never, nor one whose tail was damaged in place.
TEST(Compile, ACopyCutAnywhereIsToldCutAndAWholeOneNever) {
  const CompiledRichLesson lesson = CompileRichLesson("compile_cut_", false);
  const std::vector<uint8_t> compiled = io::ReadFile(lesson.exe).value_or(std::vector<uint8_t>{});
  const std::vector<uint8_t> courseware = io::ReadFile(lesson.nxp).value_or(std::vector<uint8_t>{});
  ASSERT_FALSE(compiled.empty() || courseware.empty());
  const std::string copy = lesson.exe + ".copy";
  const auto cut_player = [&](std::span<const uint8_t> bytes) {
    std::ofstream(copy, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return CompiledPlayerCutShort(io::FileReader(copy));
  };
  EXPECT_FALSE(cut_player(compiled));
  const std::vector<uint8_t> bare = io::ReadFile(lesson.player).value_or(std::vector<uint8_t>{});
  EXPECT_FALSE(cut_player(bare));
  // Cut at every byte of the tail's last part (its sounds, options and
  // offset) and of the template's, and all through the rest; cut where
  // the template ends, it is the template.
  for (size_t size = 1; size < compiled.size(); ++size) {
    if (size == bare.size()) continue;
    if (size > bare.size() + 64 && size + 200 < compiled.size() && size % 61 != 0) continue;
    EXPECT_TRUE(cut_player(std::span(compiled).first(size))) << size << " of " << compiled.size();
  }
  // Damaged in place, or grown: whatever it is, not a copy cut short.
  std::vector<uint8_t> offset_lost = compiled;
  offset_lost[offset_lost.size() - 4] ^= 0x5A;
  EXPECT_FALSE(cut_player(offset_lost));
  std::vector<uint8_t> grown = compiled;
  grown.push_back(0);
  EXPECT_FALSE(cut_player(grown));

  std::unique_ptr<Model> read;
  ExperimentMedia read_media;
  ASSERT_TRUE(ReadWebCourseware(courseware, nullptr, read, read_media).Ok());
  for (size_t size = 1; size < courseware.size(); ++size) {
    const WebCourseware r = ReadWebCourseware(std::span(courseware).first(size), nullptr, read, read_media);
    EXPECT_FALSE(r.Ok()) << size;
    EXPECT_TRUE(r.ends_early) << size << " of " << courseware.size() << ": " << r.detail;
  }
  // A sound count no courseware has is damage, not a cut: it stands before
  // the two sounds (a name of 8 bytes, its NUL, a size and 0 or 4 bytes
  // each) and the panel flag.
  std::vector<uint8_t> damaged = courseware;
  const size_t count_at = damaged.size() - (4 + 2 * (4 + 8 + 1 + 4) + 4 + 4);
  ASSERT_EQ(damaged[count_at], 2);
  damaged[count_at + 3] = 0x7F;
  const WebCourseware r = ReadWebCourseware(damaged, nullptr, read, read_media);
  EXPECT_FALSE(r.Ok());
  EXPECT_FALSE(r.ends_early) << r.detail;
}

TEST(Compile, PayloadsThatDoNotHoldTogetherAreRefused) {
  auto model = NewModel();
  ExperimentMedia media;
  const std::vector<uint8_t> experiment = WriteExperiment(*model, media);
  const auto tail = [&](const std::function<void(FileBytes&)>& sounds, int32_t t = 3, int32_t length = -2) {
    FileBytes f;
    f.Str("TPL").I32(length == -2 ? static_cast<int32_t>(experiment.size()) : length);
    f.b.insert(f.b.end(), experiment.begin(), experiment.end());
    sounds(f);
    f.Zeros(32).I32(1).I32(t);
    return f.b;
  };
  const auto none = [](FileBytes& f) { f.I32(0); };
  ASSERT_TRUE(ReadCompiledPayload(tail(none)));
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } bad[] = {
      {"too short", {1, 2}},
      {"offset past the end", tail(none, 1 << 20)},
      {"negative offset", tail(none, -1)},
      {"experiment longer than the file", tail(none, 3, 1 << 28)},
      {"negative experiment length", tail(none, 3, -5)},
      {"sound count over 500", tail([](FileBytes& f) { f.I32(501); })},
      {"negative sound size", tail([](FileBytes& f) { f.I32(1).Text("a.wav").I32(-1); })},
      {"sound larger than the file", tail([](FileBytes& f) { f.I32(1).Text("a.wav").I32(1 << 30); })},
      {"sound name longer than the file", tail([](FileBytes& f) { f.I32(1).I32(1 << 30); })},
  };
  for (const auto& c : bad) {
    std::string error;
    EXPECT_FALSE(ReadCompiledPayload(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // A name that would leave the sound folder is passed over, the rest read.
  const auto unsafe = ReadCompiledPayload(tail([](FileBytes& f) {
    f.I32(3).Text("../../x.wav").I32(1).U8(7).Text("/etc/x").I32(0).Text("ok.wav").I32(2).U8(8).U8(9);
  }));
  ASSERT_TRUE(unsafe);
  ASSERT_EQ(unsafe->sounds.size(), 1u);
  EXPECT_EQ(unsafe->sounds[0].name, "ok.wav");
  EXPECT_EQ(unsafe->sounds[0].data, (std::vector<uint8_t>{8, 9}));

  FileBytes nxp;
  nxp.b = experiment;
  nxp.I32(0);  // the panel flag is missing
  EXPECT_FALSE(ReadCoursewarePayload(nxp.b));
  EXPECT_FALSE(ReadCoursewarePayload(std::vector<uint8_t>(experiment.begin(), experiment.end() - 1)));
}

// A player reads only its tail, and one larger than any experiment with its
// sounds is refused by its size: a gigabyte player from a colleague neither
// stalls nor fills memory.
TEST(Compile, APlayerReadsItsTailAloneAndRefusesAnOversizedOne) {
  const std::string folder = testing::NewFolder("compile_");
  const std::string exe = io::JoinPath(folder, "big.exe");
  constexpr int32_t kGiB = 1 << 30;
  // A gigabyte template (a hole in the file) and a small tail after it.
  ASSERT_TRUE(io::WriteFileAtomic(exe, std::string_view("MZ")));
  std::filesystem::resize_file(exe, kGiB);
  FileBytes tail;
  tail.I32(0).I32(0);                           // no experiment, no sounds
  for (int i = 0; i < 8; ++i) tail.I32(i % 2);  // options
  tail.I32(1).I32(kGiB);                        // timer mode, template size
  ASSERT_TRUE(io::AppendFile(exe, tail.b));
  std::string error;
  const auto small = ReadCompiledPayload(io::FileReader(exe), &error);
  ASSERT_TRUE(small) << error;
  EXPECT_EQ(small->options, (std::array<int32_t, 8>{0, 1, 0, 1, 0, 1, 0, 1}));
  // The same file claiming that its tail starts at 0.
  FileBytes zero;
  zero.I32(0);
  ASSERT_TRUE(io::AppendFile(exe, zero.b));
  const auto past = ReadCompiledPayload(io::FileReader(exe), &error);
  ASSERT_TRUE(past);
  EXPECT_EQ(past->payload_past_bound, uint64_t{kGiB} + tail.b.size());
  EXPECT_TRUE(past->experiment.empty());
  EXPECT_FALSE(ReadCompiledPayload(io::FileReader(io::JoinPath(folder, "missing.exe")), &error));
}

TEST(Compile, FullScreenWithoutSoundsAndTheTailLength) {
  const std::string folder = testing::NewFolder("compile_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  const size_t stand_in = io::testing::StandInProgram("P").size();
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("P")));
  auto model = NewModel();
  ExperimentMedia media;
  const size_t length = WriteExperiment(*model, media).size();
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const std::string exe = io::JoinPath(folder, "full.exe");
  ASSERT_TRUE(CompileExperiment(*model, media, CompileOptions::FullScreen(), 0, player, exe, ""));
  const std::vector<uint8_t> written = *io::ReadFile(exe);
  ASSERT_EQ(written.size(), stand_in + 4 + length + 4 + 32 + 4 + 4);
  const size_t options = stand_in + 4 + length + 4;
  EXPECT_EQ(Int32At(written, options - 4), 0);  // sound count
  EXPECT_EQ(Int32At(written, options), 1);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(Int32At(written, options + 4 * i), 0);
  EXPECT_EQ(Int32At(written, options + 32), 0);  // idle-time ticks
}

TEST(Compile, SoundNamesThatAreNoPlainFileNameAreLeftOut) {
  const std::string folder = testing::NewFolder("compile_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("P")));
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "ok.wav"), std::string_view("W")));
  auto model = NewModel();
  ExperimentMedia media;
  model->programs[0].line_count = 4;
  model->programs[0].MutableLine(0) = kKeyword + "(../secret.wav)";
  model->programs[0].MutableLine(1) = kKeyword + "(sub\\x.wav)";
  model->programs[0].MutableLine(2) = kKeyword + "(/etc/passwd)";
  model->programs[0].MutableLine(3) = kKeyword + "(ok.wav)";
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const std::string exe = io::JoinPath(folder, "s.exe");
  ASSERT_TRUE(
      CompileExperiment(*model, media, CompileOptions{}, 1, player, exe, io::JoinPath(folder, "a.exp")));
  EXPECT_EQ(ui.messages.size(), 4u);  // three names refused, then the success
  EXPECT_NE(ui.messages[0].text.find("../secret.wav"), std::string::npos);
  const std::vector<uint8_t> written = *io::ReadFile(exe);
  const size_t stand_in = io::testing::StandInProgram("P").size();
  const size_t block = stand_in + 4 + static_cast<size_t>(Int32At(written, stand_in));
  EXPECT_EQ(Int32At(written, block), 1);
  FileBytes entry;
  entry.Text("ok.wav").I32(1).Str("W");
  EXPECT_TRUE(std::equal(entry.b.begin(), entry.b.end(), written.begin() + block + 4));
}

TEST(Compile, FailuresAreReportedInsteadOfSuccessAndNameTheirCause) {
  const std::string folder = testing::NewFolder("compile_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("P")));
  std::filesystem::create_directories(io::JoinPath(folder, "taken"));
  auto model = NewModel();
  ExperimentMedia media;
  const struct {
    std::string player, exe, message;
  } cases[] = {
      {io::JoinPath(folder, "missing.dat"), io::JoinPath(folder, "a"),
       "找不到播放器模板，不能编译：" + io::JoinPath(folder, "missing.dat")},
      {player, io::JoinPath(folder, "no/such/folder/a"),
       "保存失败，这个文件夹不存在：" + io::JoinPath(folder, "no/such/folder")},
      // A folder of that name is in the way: named as such before anything
      // is written (the write itself failed, and the message named nothing).
      {player, io::JoinPath(folder, "taken"), "不能写在“" + io::JoinPath(folder, "taken") + "”上：它是一个文件夹。"},
  };
  for (const auto& c : cases) {
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_FALSE(CompileExperiment(*model, media, CompileOptions{}, 1, c.player, c.exe, ""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.message);
  }
}

// On a disk that ignores letter case beyond ASCII and gives each spelling
// an inode of its own (exfat-fuse), a player or a courseware named as the
// lesson is but for case, or as the file a link of another name leads to,
// is the lesson: compile and courseware refuse it, naming it, and the
// lesson stays whole.
TEST(Compile, AnOutputThatIsTheLessonSpelledOtherwiseIsRefused) {
  const std::string folder = testing::NewFolder("compile_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("P")));
  for (const char* name : {"实验Ａ.exp", "Été.exp", "LESSON.EXP"})
    ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, name), std::string_view(name)));
  std::filesystem::create_symlink("LESSON.EXP", io::JoinPath(folder, "desk-lesson.exp"));
  const struct {
    std::string lesson, output, kept;
  } cases[] = {
      {"实验Ａ.exp", "实验ａ.exp", "实验Ａ.exp"},
      {"Été.exp", "été.exp", "Été.exp"},
      {"desk-lesson.exp", "lesson.exp", "LESSON.EXP"},
  };
  auto model = NewModel();
  const ExperimentMedia media;
  const io::testing::CaseBlindDisk disk(folder);
  for (const auto& c : cases) {
    const std::string lesson = io::JoinPath(folder, c.lesson), output = io::JoinPath(folder, c.output);
    SCOPED_TRACE(output);
    const std::string said = "不能写在“" + output + "”上：它就是要读取的实验文件“" + lesson + "”，写出会毁掉它。";
    for (int courseware = 0; courseware < 2; ++courseware) {
      sys::ScriptedInteraction ui;
      sys::ScopedUi scoped(&ui);
      EXPECT_FALSE(courseware ? ExportCourseware(*model, media, CoursewareSettings{}, output, lesson)
                              : CompileExperiment(*model, media, CompileOptions{}, 1, player, output, lesson));
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, said);
      EXPECT_EQ(io::ReadFile(io::JoinPath(folder, c.kept)), std::vector<uint8_t>(c.kept.begin(), c.kept.end()));
      EXPECT_FALSE(std::filesystem::exists(output)) << "nothing written beside the lesson";
    }
  }
}

// A template that is there but cannot be opened is said with its cause, not
// as missing ("找不到播放器模板" of one behind a folder that may not be
// entered): the folder on the way (as a user: permissions do not bind
// root), a loop of links, a folder in its place. Nothing is written.
TEST(Compile, ATemplateThatCannotBeOpenedIsSaidWithItsCause) {
  const io::testing::TempFolder folder;
  io::testing::HandToUnprivileged(folder.path);
  io::testing::RunHereAndUnprivileged([&] {
    const std::filesystem::path base = folder.path / std::to_string(getuid());
    std::filesystem::create_directories(base / "closed");
    std::filesystem::create_directories(base / "folder.dat");
    ASSERT_TRUE(io::WriteFileAtomic((base / "closed/builder.dat").string(), io::testing::StandInProgram("P")));
    std::filesystem::create_symlink("loop.dat", base / "loop.dat");
    ASSERT_EQ(chmod((base / "closed").c_str(), 0), 0);
    struct Case {
      std::string player, cause;
    };
    std::vector<Case> cases = {{(base / "loop.dat").string(), text::PathErrorWords(ELOOP)},
                               {(base / "folder.dat").string(), text::kNotARegularFile}};
    if (!io::testing::RunsAsRoot())
      cases.push_back({(base / "closed/builder.dat").string(), "没有进入路径中某个文件夹的权限"});
    auto model = NewModel();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.player);
      sys::ScriptedInteraction ui;
      sys::ScopedUi scoped(&ui);
      EXPECT_FALSE(CompileExperiment(*model, ExperimentMedia(), CompileOptions{}, 1, c.player,
                                     (base / "a").string(), ""));
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, "不能打开播放器模板（" + c.cause + "），不能编译：" + c.player);
      EXPECT_FALSE(std::filesystem::exists(base / "a"));
    }
    ASSERT_EQ(chmod((base / "closed").c_str(), 0700), 0);
  });
}

// A player is written a piece at a time, the template from its file,
// through a temporary beside the target: a template cut short while the
// compile runs (a build replacing it in place) fails the compile, said as a
// cut template is (not blamed on a read-only target), and leaves the player
// that was there whole, and nothing beside it.
TEST(Compile, ATemplateCutShortFailsTheCompileAndLeavesTheOldPlayer) {
  const std::string folder = testing::NewFolder("compile_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("PLAYER TEMPLATE")));
  const std::string exe = io::JoinPath(folder, "lab.exe");
  ASSERT_TRUE(io::WriteFileAtomic(exe, std::string_view("OLD PLAYER")));
  // The first box the compile shows (a sound name it leaves out) is where
  // the template is cut: after it was opened, before it is copied.
  struct CutsTheTemplate : sys::ScriptedInteraction {
    std::string cut;
    int MessageBox(const std::string& text, const std::string& title, sys::Buttons buttons, sys::Icon icon) override {
      if (!cut.empty()) std::filesystem::resize_file(std::exchange(cut, ""), 3);
      return ScriptedInteraction::MessageBox(text, title, buttons, icon);
    }
  } ui;
  ui.cut = player;
  sys::ScopedUi scoped(&ui);
  auto model = NewModel();
  ExperimentMedia media;
  model->programs[0].line_count = 1;
  model->programs[0].MutableLine(0) = kKeyword + "(../x.wav)";
  EXPECT_FALSE(CompileExperiment(*model, media, CompileOptions{}, 1, player, exe, ""));
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, "播放器模板不是完整的播放器，不能编译：" + player);
  EXPECT_EQ(io::ReadFile(exe), (std::vector<uint8_t>{'O', 'L', 'D', ' ', 'P', 'L', 'A', 'Y', 'E', 'R'}));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"builder.dat", "lab.exe"}));
}

TEST(CompileDialog, OptionsFollowTheControlsAndFullScreenForgetsTheTicks) {
  CompileDialogState d;
  d.FormActivate();
  EXPECT_FALSE(d.full_screen_selected);
  EXPECT_EQ(d.BitBtn1Click().values, (std::array<int32_t, 8>{0, 1, 1, 1, 1, 1, 1, 1}));

  d.FormActivate();
  d.ticked[4] = false;  // no time shown
  EXPECT_EQ(d.BitBtn1Click().values, (std::array<int32_t, 8>{0, 1, 1, 1, 1, 1, 0, 1}));

  d.FormActivate();
  EXPECT_FALSE(d.ticked[4]);  // offered again as last compiled
  d.RadioButton1Click();
  EXPECT_FALSE(d.enabled[0]);
  EXPECT_EQ(d.BitBtn1Click().values, (std::array<int32_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));

  // Back to the tool bar: every box starts unticked, and the two boxes a
  // user cannot see stay so.
  d.FormActivate();
  EXPECT_TRUE(d.full_screen_selected);
  EXPECT_EQ(d.ticked, (std::array<bool, 6>{}));
  d.RadioButton2Click();
  EXPECT_TRUE(d.enabled[5]);
  for (int box : {0, 3, 4, 5}) d.ticked[box] = true;
  EXPECT_EQ(d.BitBtn1Click().values, (std::array<int32_t, 8>{0, 1, 1, 0, 0, 1, 1, 1}));
}

std::string Page(const std::vector<std::string>& lines) {
  std::string page;
  for (const std::string& line : lines) page += text::ToCp936(line) + "\r\n";
  return page;
}

TEST(Courseware, DefaultsGiveTheDocumentedFiles) {
  const std::string folder = testing::NewFolder("compile_");
  auto model = NewModel();
  ExperimentMedia media;
  const std::vector<uint8_t> experiment = WriteExperiment(*model, media);
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const std::string nxp = io::JoinPath(folder, "lab.nxp");
  ASSERT_TRUE(ExportCourseware(*model, media, CoursewareSettings{}, nxp, ""));
  EXPECT_TRUE(ui.messages.empty());

  FileBytes expected;
  expected.b = experiment;
  expected.I32(0).I32(0);  // no sounds, tool panel shown
  EXPECT_EQ(*io::ReadFile(nxp), expected.b);

  const std::string page = Page({
      "<HTML>",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">",
      "<meta name=\"torvane-courseware\" content=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\">",
      "<title>Torvane 网络课件</title>",
      "<H1 align=\"center\">Torvane 网络课件</H1>",
      "<p>课件简介:",
      "<P>",
      "<p>制作:",
      "<P>",
      "<OBJECT",
      "  id=\"kvot1\"",
      "    classid=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\"",
      "    width=700",
      "    height=500",
      "    align=center",
      "    hspace=0",
      "    vspace=0",
      "></OBJECT>",
      "<script>",
      "    kvot1.caption=location.href",
      "    kvot1.filename=\"lab.nxp\"",
      "</script>",
      "</HTML>",
  });
  const auto htm = io::ReadFile(io::JoinPath(folder, "lab.htm"));
  ASSERT_TRUE(htm);
  EXPECT_EQ(std::string(htm->begin(), htm->end()), page);
}

TEST(Courseware, TypedTextsCannotAddMarkupOrScript) {
  CoursewareSettings s;
  s.title = "<script>alert(1)</script>";
  s.introduction = "第一行第二行 & \"引号\"";
  s.author = "<img src=x onerror=y>";
  s.width_text = " 640";
  s.full_screen = true;
  const std::string page = BuildCoursewarePage(s, 640, 480, "a\"b</script>.nxp");
  const std::string utf8 = text::FromCp936(page);
  EXPECT_NE(utf8.find("<title>&lt;script&gt;alert(1)&lt;/script&gt;</title>\r\n"), std::string::npos);
  EXPECT_NE(utf8.find("<p>第一行第二行 &amp; &quot;引号&quot;\r\n"), std::string::npos);
  EXPECT_NE(utf8.find("<p>&lt;img src=x onerror=y&gt;\r\n"), std::string::npos);
  EXPECT_NE(utf8.find("    kvot1.filename=\"a\\\"b\\x3C/script\\x3E.nxp\"\r\n"), std::string::npos);
  EXPECT_NE(utf8.find("    width=640\r\n"), std::string::npos);
  EXPECT_EQ(utf8.find("<script>alert"), std::string::npos);
}

// The page is code page 936, which has no ₀, ² or ∆: every typed character
// is kept, one the code page cannot hold as its numeric reference, and the
// courseware's name as the escapes of its UTF-8 bytes, so that the page
// names the very file; the bytes below are the page's, the Chinese ones
// from the published GBK chart.
TEST(Courseware, ThePageKeepsEveryTypedCharacterAndNamesItsCoursewareWhateverItHolds) {
  const std::string folder = testing::NewFolder("compile_");
  auto model = NewModel();
  ExperimentMedia media;
  CoursewareSettings s;
  s.title = "斜抛 v₀=6 m/s²";
  s.introduction = "初速度 v₀，加速度 9.8 m/s² & ∆t";
  s.author = "制作：张三 😀";
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  ASSERT_TRUE(ExportCourseware(*model, media, s, io::JoinPath(folder, "抛体v₀.nxp"), ""));
  EXPECT_TRUE(ui.messages.empty());
  const std::string title = "\xD0\xB1\xC5\xD7 v&#8320;=6 m/s&#178;";
  const std::string page = std::string("<HTML>\r\n") +
                           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\r\n"
                           "<meta name=\"torvane-courseware\" content=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\">\r\n"
                           "<title>" + title + "</title>\r\n"
                           "<H1 align=\"center\">" + title + "</H1>\r\n"
                           "<p>\xB3\xF5\xCB\xD9\xB6\xC8 v&#8320;\xA3\xAC\xBC\xD3\xCB\xD9\xB6\xC8 9.8 m/s&#178; &amp; &#8710;t\r\n"
                           "<P>\r\n"
                           "<p>\xD6\xC6\xD7\xF7\xA3\xBA\xD5\xC5\xC8\xFD &#128512;\r\n"
                           "<P>\r\n"
                           "<OBJECT\r\n"
                           "  id=\"kvot1\"\r\n"
                           "    classid=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\"\r\n"
                           "    width=700\r\n"
                           "    height=500\r\n"
                           "    align=center\r\n"
                           "    hspace=0\r\n"
                           "    vspace=0\r\n"
                           "></OBJECT>\r\n"
                           "<script>\r\n"
                           "    kvot1.caption=location.href\r\n"
                           "    kvot1.filename=\"\xC5\xD7\xCC\xE5v%E2%82%80.nxp\"\r\n"
                           "</script>\r\n"
                           "</HTML>\r\n";
  const auto htm = io::ReadFile(io::JoinPath(folder, "抛体v₀.htm"));
  ASSERT_TRUE(htm);
  EXPECT_EQ(std::string(htm->begin(), htm->end()), page);

  // Names that hold what the code page cannot, what an address reads
  // otherwise, and bytes that are no UTF-8 at all.
  const struct {
    std::string name, in_page;
  } names[] = {
      {"a²#1.nxp", "a%C2%B2%231.nxp"},
      {"\xF0\x9F\x98\x80课.nxp", "%F0%9F%98%80\xBF\xCE.nxp"},
      {"\xBF\xCE\xFF.nxp", "%BF%CE%FF.nxp"},  // a name given in code page 936
      {"e\xCC\x81\xEE\x80\x80.nxp", "e%CC%81%EE%80%80.nxp"},
  };
  for (const auto& n : names) {
    const std::string built = BuildCoursewarePage(CoursewareSettings{}, 700, 500, n.name);
    EXPECT_NE(built.find("    kvot1.filename=\"" + n.in_page + "\"\r\n"), std::string::npos) << n.in_page;
  }
}

// What no page can carry, even as a reference, is refused naming it, and
// nothing is written.
TEST(Courseware, ATextThePageCannotCarryIsRefusedNamingIt) {
  const std::string folder = testing::NewFolder("compile_");
  auto model = NewModel();
  ExperimentMedia media;
  const struct {
    std::string CoursewareSettings::*field;
    std::string typed, said;
  } cases[] = {
      {&CoursewareSettings::title, std::string("x\0", 2), "网页标题中有网页保存不了的字符：U+0000。请改用别的写法。"},
      {&CoursewareSettings::introduction, "\xC2\x80", "课件简介中有网页保存不了的字符：U+0080。请改用别的写法。"},
      {&CoursewareSettings::author, "\xB3\xFF", "课件作者中有网页保存不了的字符：字节 0xB3、字节 0xFF。请改用别的写法。"},
  };
  for (const auto& c : cases) {
    CoursewareSettings s;
    s.*c.field = c.typed;
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_FALSE(ExportCourseware(*model, media, s, io::JoinPath(folder, "lab.nxp"), ""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.said);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(Courseware, SizeLimitsAndPanelFlag) {
  const struct {
    const char* width;
    const char* height;
    const char* message;
  } cases[] = {
      {"51", "51", nullptr},
      {"1023", "767", nullptr},
      {"50", "500", "课件的宽度必须大于50,而且小于1024."},
      {"1024", "500", "课件的宽度必须大于50,而且小于1024."},
      {"700", "50", "课件的高度必须大于50,而且小于768."},
      {"700", "768", "课件的高度必须大于50,而且小于768."},
      {"7a0", "500", "请输入一个整数."},
      {"700", "", "请输入一个整数."},
  };
  for (const auto& c : cases) {
    CoursewareSettings s;
    s.width_text = c.width;
    s.height_text = c.height;
    const auto error = CheckCoursewareSize(s);
    EXPECT_EQ(error.has_value(), c.message != nullptr) << c.width << " x " << c.height;
    if (error && c.message) {
      EXPECT_EQ(error->message, c.message);
    }
  }

  const std::string folder = testing::NewFolder("compile_");
  auto model = NewModel();
  ExperimentMedia media;
  CoursewareSettings full;
  full.full_screen = true;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const std::string nxp = io::JoinPath(folder, "full.nxp");
  ASSERT_TRUE(ExportCourseware(*model, media, full, nxp, ""));
  const auto bytes = *io::ReadFile(nxp);
  EXPECT_EQ(Int32At(bytes, bytes.size() - 4), 1);
}

TEST(Courseware, APageNeverReplacesItsCourseware) {
  const std::string folder = testing::NewFolder("compile_");
  auto model = NewModel();
  ExperimentMedia media;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const std::string nxp = io::JoinPath(folder, "lesson.htm");
  ASSERT_TRUE(ExportCourseware(*model, media, CoursewareSettings{}, nxp, ""));
  EXPECT_EQ(*io::ReadFile(nxp), [&] {
    auto bytes = WriteExperiment(*model, media);
    bytes.insert(bytes.end(), 8, 0);
    return bytes;
  }());
  EXPECT_TRUE(io::FileExists(nxp + ".htm"));
}

// A disk that fills while compile, courseware or a save (what resave and
// 保存 write with) writes its file: each says there is no room, naming the
// file, in Chinese (a courseware's own file, which is written first); each
// leaves the file it would replace whole. Only a read-only file, folder or
// disk gets the old words about a read-only file, and then the file and
// the cause.
TEST(Compile, EveryWriterSaysWhyItCouldNotWrite) {
  const std::string folder = testing::NewFolder("compile_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("P")));
  const std::string exe = io::JoinPath(folder, "lab"), nxp = io::JoinPath(folder, "lab.nxp"),
                    page = io::JoinPath(folder, "lab.htm"), saved = io::JoinPath(folder, "lab.exp");
  for (const std::string& old : {exe, nxp, saved}) ASSERT_TRUE(io::WriteFileAtomic(old, std::string_view("OLD")));
  auto model = NewModel();
  ExperimentMedia media;
  const std::string full = "磁盘已满，没有剩余的空间";
  const struct {
    int error;
    std::string compile, courseware, save;
  } cases[] = {
      {ENOSPC, "不能正常编译：无法写入文件“" + exe + "”（" + full + "）。",
       "保存失败：无法写入文件“" + nxp + "”（" + full + "）。", "保存失败：无法写入文件“" + saved + "”（" + full + "）。"},
      {EDQUOT, "不能正常编译：无法写入文件“" + exe + "”（磁盘配额已用完，没有剩余的空间）。",
       "保存失败：无法写入文件“" + nxp + "”（磁盘配额已用完，没有剩余的空间）。",
       "保存失败：无法写入文件“" + saved + "”（磁盘配额已用完，没有剩余的空间）。"},
      {EROFS, "不能正常编译,请检查您的文件系统,目标文件可能是只读属性。无法写入文件“" + exe + "”（磁盘是只读的）。",
       "保存失败。请检查文件是否为只读属性。无法写入文件“" + nxp + "”（磁盘是只读的）。",
       "保存失败：无法写入文件“" + saved + "”（磁盘是只读的）。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    io::detail::FailWritesForTests(c.error);
    EXPECT_FALSE(CompileExperiment(*model, media, CompileOptions{}, 1, player, exe, ""));
    EXPECT_FALSE(ExportCourseware(*model, media, CoursewareSettings{}, nxp, ""));
    EXPECT_FALSE(SaveExperiment(*model, media, saved));
    io::detail::FailWritesForTests(0);
    std::vector<std::string> said;
    for (const auto& message : ui.messages) said.push_back(message.text);
    EXPECT_EQ(said, (std::vector<std::string>{c.compile, c.courseware, c.save}));
    for (const std::string& old : {exe, nxp, saved}) EXPECT_EQ(io::ReadFile(old), io::testing::Bytes("OLD")) << old;
    EXPECT_FALSE(std::filesystem::exists(page));
  }
}

// The page is named from the courseware's whole name: a final ".nxp" in any
// letter case becomes ".htm", any other name has ".htm" added, so a name is
// never cut inside a character (NTFS and exFAT refuse such a name) and the
// page is never the courseware.
TEST(Courseware, ThePageIsNamedFromTheWholeName) {
  const struct {
    std::string nxp, page;
  } names[] = {
      {"课件\xF0\x9F\x98\x80", "课件\xF0\x9F\x98\x80.htm"},
      {"课件中", "课件中.htm"},
      {"x.htm", "x.htm.htm"},
      {"x.NXP", "x.htm"},
      {"x.nxp", "x.htm"},
      {"d/x.Nxp", "d/x.htm"},
      {"lab.nxp.nxp", "lab.nxp.htm"},
      {"d/.nxp", "d/.nxp.htm"},
      {"ab", "ab.htm"},
  };
  for (const auto& n : names) EXPECT_EQ(CoursewarePagePath(n.nxp), n.page) << n.nxp;

  const std::string folder = testing::NewFolder("pagename_");
  auto model = NewModel();
  ExperimentMedia media;
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  for (const auto& n : names) {
    if (n.nxp.find('/') != std::string::npos) continue;
    SCOPED_TRACE(n.nxp);
    ASSERT_TRUE(ExportCourseware(*model, media, CoursewareSettings{}, io::JoinPath(folder, n.nxp), ""));
    EXPECT_TRUE(io::FileExists(io::JoinPath(folder, n.page)));
    std::filesystem::remove(io::JoinPath(folder, n.nxp));
    std::filesystem::remove(io::JoinPath(folder, n.page));
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// What a piece watch below does: once the courseware's own bytes (the file
// written first) are written, the disk is full.
uint64_t courseware_bytes = 0, written_so_far = 0;
void FillAfterTheCourseware(uint64_t n) {
  if ((written_so_far += n) >= courseware_bytes) io::detail::FailWritesForTests(ENOSPC);
}

// A courseware and its page are new or old together: a disk that fills on
// either leaves the old pair (nothing on a first export), and the failure
// names the file that did not fit.
TEST(Courseware, ADiskThatFillsLeavesTheOldPairOrNothing) {
  const std::string folder = testing::NewFolder("fills_");
  const std::string nxp = io::JoinPath(folder, "lab.nxp"), page = io::JoinPath(folder, "lab.htm");
  auto model = NewModel();
  ExperimentMedia media;
  const std::string full = "（磁盘已满，没有剩余的空间）。";
  for (const bool first_export : {true, false}) {
    for (const bool on_page : {false, true}) {
      SCOPED_TRACE(std::string(first_export ? "first export" : "over an old pair") +
                   (on_page ? ", full at the page" : ", full at the courseware"));
      std::filesystem::remove(nxp);
      std::filesystem::remove(page);
      if (!first_export) {
        ASSERT_TRUE(io::WriteFileAtomic(nxp, std::string_view("old courseware")));
        ASSERT_TRUE(io::WriteFileAtomic(page, std::string_view("old page")));
      }
      sys::ScriptedInteraction ui;
      sys::ScopedUi scoped(&ui);
      if (on_page) {
        // The lesson, no sounds, the panel flag.
        courseware_bytes = WriteExperiment(*model, media).size() + 8;
        written_so_far = 0;
        io::detail::WatchPiecesForTests(FillAfterTheCourseware);
      } else {
        io::detail::FailWritesForTests(ENOSPC);
      }
      EXPECT_FALSE(ExportCourseware(*model, media, CoursewareSettings{}, nxp, ""));
      io::detail::WatchPiecesForTests(nullptr);
      io::detail::FailWritesForTests(0);
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, "保存失败：无法写入文件“" + (on_page ? page : nxp) + "”" + full);
      if (first_export) {
        EXPECT_TRUE(std::filesystem::is_empty(folder));
      } else {
        EXPECT_EQ(io::ReadFile(nxp), io::testing::Bytes("old courseware"));
        EXPECT_EQ(io::ReadFile(page), io::testing::Bytes("old page"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
      }
    }
  }
}

// A signal that lands before the pair takes its names leaves the old pair,
// and the command says it was ended, not that a disk failed.
TEST(Courseware, ASignalBeforeTheRenamesLeavesTheOldPair) {
  const std::string folder = testing::NewFolder("ended_");
  const std::string nxp = io::JoinPath(folder, "lab.nxp"), page = io::JoinPath(folder, "lab.htm");
  ASSERT_TRUE(io::WriteFileAtomic(nxp, std::string_view("old courseware")));
  ASSERT_TRUE(io::WriteFileAtomic(page, std::string_view("old page")));
  EXPECT_EXIT(
      {
        auto model = NewModel();
        ExperimentMedia media;
        sys::ScriptedInteraction ui;
        sys::ScopedUi scoped(&ui);
        // Landing as the page's last byte is written, the courseware long
        // since whole: both are whole, and neither takes its name.
        static const size_t page_size = BuildCoursewarePage(CoursewareSettings{}, 700, 500, "lab.nxp").size();
        io::detail::WatchPiecesForTests([](uint64_t n) {
          if (n == page_size) io::detail::BeginEnding();
        });
        const bool exported = ExportCourseware(*model, media, CoursewareSettings{}, nxp, "");
        for (const auto& message : ui.messages) std::fprintf(stderr, "%s\n", message.text.c_str());
        std::exit(exported ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "保存失败：程序被结束，“" + nxp + "”没有改动，仍是原来的文件。");
  EXPECT_EQ(io::ReadFile(nxp), io::testing::Bytes("old courseware"));
  EXPECT_EQ(io::ReadFile(page), io::testing::Bytes("old page"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

// In a sticky shared folder a teacher may not replace a colleague's
// courseware, whatever its mode: that is said, naming it, with the folder's
// rule, before anything is written, and the old pair stays. A read-only
// folder keeps the old words, and names the file too.
TEST(Courseware, ACoursewareThatCannotBeReplacedLeavesTheOldPair) {
  auto model = NewModel();
  ExperimentMedia media;
  io::testing::TempFolder closed;
  const std::string locked = closed.Write("lab.nxp", "old");
  io::testing::HandToUnprivileged(closed.path);
  ASSERT_EQ(chmod(closed.path.c_str(), 0555), 0);
  io::testing::RunUnprivileged([&] {
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_FALSE(ExportCourseware(*model, media, CoursewareSettings{}, locked, ""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "保存失败。请检查文件是否为只读属性。无法写入文件“" + locked +
                                       "”（没有写入的权限，文件或它所在的文件夹是只读的）。");
  });
  ASSERT_EQ(chmod(closed.path.c_str(), 0755), 0);
  EXPECT_EQ(io::ReadFile(locked), io::testing::Bytes("old"));

  if (!io::testing::RunsAsRoot()) GTEST_SKIP() << "another user's file can be made only by root";
  io::testing::TempFolder shared;
  ASSERT_EQ(chmod(shared.path.c_str(), 01777), 0);
  const std::string nxp = shared.Write("lab.nxp", "their courseware");
  const std::string page = shared.Write("lab.htm", "their page");
  for (const std::string& file : {nxp, page}) ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  io::testing::RunUnprivileged([&] {
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_FALSE(ExportCourseware(*model, media, CoursewareSettings{}, nxp, ""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "保存失败：无法写入文件“" + nxp + "”（" + std::string(text::kStickyFolderWords) + "）。");
  });
  EXPECT_EQ(io::ReadFile(nxp), io::testing::Bytes("their courseware"));
  EXPECT_EQ(io::ReadFile(page), io::testing::Bytes("their page"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared.path), {}), 2);
}

// What a folder holds, a link by where it leads and a file by its bytes.
std::map<std::string, std::string> Holding(const std::string& folder) {
  std::map<std::string, std::string> held;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (e.is_symlink()) {
      held[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      const auto bytes = io::ReadFile(e.path().string());
      held[name] = bytes ? std::string(bytes->begin(), bytes->end()) : "?";
    } else {
      held[name] = "(folder)";
    }
  }
  return held;
}

// A courseware whose page is the courseware itself (a link either way
// round, a hard link, a chain, a link to a file not made yet, a folder
// reached through a link) would be written over by its own page and said
// made: it is refused before anything is written, naming both, as an output
// that is an input is. A page that is a link to another file of the same
// name elsewhere is written through, as ever.
TEST(Courseware, APageThatIsTheCoursewareIsRefused) {
  auto model = NewModel();
  ExperimentMedia media;
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    std::function<void(const fs::path& folder)> make;
  } cases[] = {
      {"the page a link to the courseware",
       [](const fs::path& f) {
         std::ofstream(f / "lab.nxp") << "OLD";
         fs::create_symlink("lab.nxp", f / "lab.htm");
       }},
      {"the courseware a link to the page",
       [](const fs::path& f) {
         std::ofstream(f / "lab.htm") << "OLD";
         fs::create_symlink("lab.htm", f / "lab.nxp");
       }},
      {"a hard link",
       [](const fs::path& f) {
         std::ofstream(f / "lab.nxp") << "OLD";
         fs::create_hard_link(f / "lab.nxp", f / "lab.htm");
       }},
      {"a chain of links, one absolute",
       [](const fs::path& f) {
         std::ofstream(f / "lab.nxp") << "OLD";
         fs::create_symlink("a", f / "lab.htm");
         fs::create_symlink(f / "b", f / "a");
         fs::create_symlink("./lab.nxp", f / "b");
       }},
      {"a link to a courseware not made yet",
       [](const fs::path& f) { fs::create_symlink("./lab.nxp", f / "lab.htm"); }},
      {"a link to a page not made yet", [](const fs::path& f) { fs::create_symlink("lab.htm", f / "lab.nxp"); }},
      {"through a linked folder",
       [](const fs::path& f) {
         fs::create_directory(f / "sub");
         fs::create_directory_symlink("..", f / "sub/up");
         fs::create_symlink("sub/up/lab.nxp", f / "lab.htm");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = testing::NewFolder("one_file_");
    c.make(folder);
    const auto before = Holding(folder);
    const std::string nxp = io::JoinPath(folder, "lab.nxp");
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_FALSE(ExportCourseware(*model, media, CoursewareSettings{}, nxp, ""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "不能写在“" + io::JoinPath(folder, "lab.htm") + "”上：它就是同时要写出的网络课件“" +
                                       nxp + "”，写出会毁掉它。");
    EXPECT_EQ(Holding(folder), before);
  }

  // The same name in another folder is another file.
  const std::string folder = testing::NewFolder("one_file_");
  fs::create_directory(fs::path(folder) / "pages");
  fs::create_symlink("pages/lab.nxp", fs::path(folder) / "lab.htm");
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  ASSERT_TRUE(ExportCourseware(*model, media, CoursewareSettings{}, io::JoinPath(folder, "lab.nxp"), ""));
  EXPECT_TRUE(fs::is_symlink(fs::path(folder) / "lab.htm"));
  const auto page = io::ReadFile(io::JoinPath(folder, "pages/lab.nxp"));
  ASSERT_TRUE(page);
  EXPECT_EQ(std::string(page->begin(), page->end()).rfind("<HTML>", 0), 0u);
}

TEST(Courseware, AFailedExportNamesItsCause) {
  const std::string folder = testing::NewFolder("compile_");
  std::filesystem::create_directories(io::JoinPath(folder, "taken.nxp"));
  auto model = NewModel();
  ExperimentMedia media;
  const struct {
    std::string nxp, message;
  } cases[] = {
      {io::JoinPath(folder, "none/x.nxp"), "保存失败，这个文件夹不存在：" + io::JoinPath(folder, "none")},
      {io::JoinPath(folder, "taken.nxp"), "不能写在“" + io::JoinPath(folder, "taken.nxp") + "”上：它是一个文件夹。"},
  };
  for (const auto& c : cases) {
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_FALSE(ExportCourseware(*model, media, CoursewareSettings{}, c.nxp, ""));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.message);
  }
}

}  // namespace
}  // namespace mech
