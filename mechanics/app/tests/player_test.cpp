// TorvanePlayer: the main window in its player edition bound to the tail of
// its own executable, the tool panel the compiled options lay out, hostile
// tails, and the compiled program run as a user starts it.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "mechanics/app/compile_dialogs.h"
#include "mechanics/app/player_edition.h"
#include "mechanics/app/startup.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/files/compile.h"
#include "mechanics/files/tests/left_out_pictures.h"
#include "mechanics/files/tests/past_bound_lesson.h"
#include "mechanics/files/tests/png_background.h"
#include "mechanics/render/scene_media.h"
#include "mechanics/render/ground_picture.h"
#include "platform/io/scratch_file.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/io/stream.h"

namespace {

struct Sound {
  std::string name;
  std::string data;
  int32_t name_length = -1;  // -1: the name's own length
};

// A player file as the compile writes it, field by field, so tests can
// damage any field.
struct TailSpec {
  std::string program = "PLAYER-PROGRAM";
  std::string experiment;
  int32_t experiment_length = -1;  // -1: the experiment's own length
  std::vector<Sound> sounds;
  std::array<int32_t, 8> options{0, 1, 1, 1, 1, 1, 1, 1};
  int32_t timer_mode = 1;
  int32_t offset = -1;  // -1: where the tail starts
};

std::vector<uint8_t> BuildPlayerFile(const TailSpec& t) {
  io::Writer w;
  w.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(t.program.data()), t.program.size()));
  w.WriteInt32(t.experiment_length >= 0 ? t.experiment_length : static_cast<int32_t>(t.experiment.size()));
  w.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(t.experiment.data()), t.experiment.size()));
  w.WriteInt32(static_cast<int32_t>(t.sounds.size()));
  for (const Sound& s : t.sounds) {
    w.WriteInt32(s.name_length >= 0 ? s.name_length : static_cast<int32_t>(s.name.size()));
    w.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.name.data()), s.name.size()));
    w.WriteByte(0);
    w.WriteInt32(static_cast<int32_t>(s.data.size()));
    w.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data.data()), s.data.size()));
  }
  for (int32_t o : t.options) w.WriteInt32(o);
  w.WriteInt32(t.timer_mode);
  w.WriteInt32(t.offset >= 0 ? t.offset : static_cast<int32_t>(t.program.size()));
  return w.Take();
}

// A player started on a given executable file, up to its first activation.
struct PlayerFixture {
  TempFolder folder;
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope{&scripted};
  std::unique_ptr<mech::TForm1> form;

  PlayerFixture() { io::SetProgramFolderForTests(folder.path.string()); }
  ~PlayerFixture() {
    form.reset();
    io::SetOwnExecutableForTests("");
    io::SetProgramFolderForTests("");
  }
  mech::TForm1& Start(const std::vector<uint8_t>& executable, const std::string& name = "Kinematics.exe") {
    return StartAs(
        folder.Write(name, std::string(reinterpret_cast<const char*>(executable.data()), executable.size())));
  }
  // The player as the executable at `path`.
  mech::TForm1& StartAs(const std::string& path) {
    io::SetOwnExecutableForTests(path);
    form = std::make_unique<mech::TForm1>(mech::Edition::Player, "");
    form->SetWindowState(ui::WindowState::Normal);
    form->SetClientSize(800, 600);
    form->Show();
    PumpUntil([&] { return form->window_activated == 1; });
    return *form;
  }
  std::string BallExperiment() const { return ReadAll(SaveMovingBall(folder, "ball.exp")); }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(PlayerWindow, CompiledOptionsPlaceTheToolButtons) {
  struct Case {
    std::array<int32_t, 8> options;
    bool panel, settings, run, time, exit;
    int run_left, exit_left;
  };
  const Case cases[] = {
      {{0, 1, 1, 1, 1, 1, 1, 1}, true, true, true, true, true, 39, 124},
      {{0, 1, 0, 1, 1, 1, 1, 1}, true, false, true, true, true, 11, 96},
      {{0, 1, 1, 1, 1, 0, 1, 1}, true, true, false, true, true, 39, 47},
      {{0, 1, 0, 1, 1, 0, 1, 1}, true, false, false, true, true, 11, 19},
      {{0, 1, 1, 1, 1, 1, 0, 0}, true, true, true, false, false, 39, 124},
      // Full screen hides the panel whatever the others say.
      {{1, 0, 0, 0, 0, 0, 0, 0}, false, true, true, true, true, 39, 124},
  };
  for (const Case& c : cases) {
    const mech::PlayerToolLayout l = mech::LayoutForOptions(c.options);
    EXPECT_EQ(l.panel_visible, c.panel);
    EXPECT_EQ(l.settings_visible, c.settings);
    EXPECT_EQ(l.run_buttons_visible, c.run);
    EXPECT_EQ(l.time_visible, c.time);
    EXPECT_EQ(l.exit_visible, c.exit);
    EXPECT_EQ(l.run_left, c.run_left);
    EXPECT_EQ(l.exit_left, c.exit_left);
  }
  EXPECT_EQ(mech::PlayerTitle("/x/a.b.c.exe"), "a");
  EXPECT_EQ(mech::PlayerTitle("/x/Kinematics"), "Kinematics");
}

TEST(PlayerWindow, BindsItsTailAppliesTheOptionsPlaysAndStopRestores) {
  PlayerFixture f;
  TailSpec t;
  t.experiment = f.BallExperiment();
  t.sounds = {{"hit.wav", "RIFF1"}, {"hit.wav", "RIFF2"}, {"bell.wav", ""}};
  t.options = {0, 1, 0, 1, 1, 1, 0, 1};  // no settings button, time hidden
  mech::TForm1& w = f.Start(BuildPlayerFile(t));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(ui::Application::Instance()->Title(), "Kinematics");
  EXPECT_EQ(w.Menu(), nullptr);
  EXPECT_EQ(w.Caption(), "Marnisk Torvane软件");  // the redraw's, while the application keeps the title
  EXPECT_EQ(w.model->edit.scene_ready, 1);
  EXPECT_EQ(w.model->objects[0].name, "ball");
  EXPECT_EQ(w.Host().timer_mode, 1);
  EXPECT_FALSE(w.Timer1.Enabled()) << "it sleeps until the run";
  // Unpacked into the private folder; the second sound of a name wins.
  const std::string temp = io::TempFolder();
  EXPECT_EQ(w.file_name, temp + "/temp.exp");
  EXPECT_EQ(PlayerFixture::ReadAll(temp + "/hit.wav"), "RIFF2");
  EXPECT_TRUE(std::filesystem::exists(temp + "/bell.wav"));
  // The layout of the options.
  EXPECT_TRUE(w.ControlBar1.Visible());
  EXPECT_FALSE(w.SpeedButton8.Visible());
  EXPECT_EQ(w.SpeedButton1.Left(), 11);
  EXPECT_EQ(w.player->SpeedButton12.Left(), 96);
  EXPECT_TRUE(w.player->SpeedButton12.Visible());
  EXPECT_EQ(w.Label4.Font().color, gfx::clBtnFace);
  EXPECT_FALSE(w.SpeedButton4.Visible());  // the editor's buttons are not the player's
  EXPECT_TRUE(w.SpeedButton1.Enabled());
  EXPECT_FALSE(w.SpeedButton2.Enabled());
  // The scene shows the ball where the experiment puts it: 1 m right of the
  // origin at 0.01 m a pixel, 1 m up.
  const gfx::Bitmap& scene = w.surfaces.back_buffer;
  const int bx = 100 + 100, by = 150 - 100;
  ASSERT_GT(scene.Width(), bx);
  EXPECT_NE(scene.Pixel(bx, by), scene.Pixel(bx + 60, by + 60));

  // A few ticks move the ball right at 4 m/s; Stop puts it back.
  w.SpeedButton1.Click();
  EXPECT_TRUE(w.Timer1.Enabled());
  ASSERT_TRUE(PumpUntil([&] { return w.model->settings.t > 0.05; }));
  w.SpeedButton3.Click();  // pause so the ticks stop while we look
  EXPECT_FALSE(w.Timer1.Enabled());
  const double time = w.model->settings.t;
  EXPECT_NEAR(w.model->objects[0].x, 1 + 4 * time, 1e-6);
  EXPECT_NEAR(w.model->objects[0].y, 1, 1e-9);
  EXPECT_TRUE(w.SpeedButton2.Enabled());
  w.SpeedButton2.Click();
  EXPECT_EQ(w.model->settings.t, 0.0);
  EXPECT_EQ(w.model->objects[0].x, 1.0);
  // The popup menu carries the commands, exit included.
  EXPECT_EQ(w.player->PopupMenu1.Count(), 12);
  EXPECT_EQ(w.player->MenuItem6.Caption(), "退出");
  EXPECT_FALSE(w.player->N2.Visible());
}

// The scene is the player window's first picture: the experiment is bound
// and drawn as the window is shown, before any event of its loop (paint,
// activation, tick) is handled.
// A compiled lesson whose pictures cannot all be drawn plays the rest and
// says on its status line, as it starts, which it left out and why, as
// Torvane's window says it. The lesson goes in as 编译 writes it (a save's
// pieces), so a background of a kind nothing here draws (a PNG) is carried
// and said as a damaged JPEG is.
TEST(PlayerWindow, SaysWhichPicturesItLeftOutAsItStarts) {
  for (const bool png_background : {false, true}) {
    SCOPED_TRACE(png_background ? "a PNG background" : "a damaged JPEG background");
    PlayerFixture f;
    const mech::crafted::PicturesLeftOut lesson(true, png_background);
    std::unique_ptr<mech::Model> model;
    mech::ExperimentMedia media;
    ASSERT_TRUE(mech::LoadExperiment(io::SharedBytes(std::vector<uint8_t>(lesson.file)), "pictures.exp", nullptr,
                                     model, media)
                    .Ok());
    const mech::ExperimentPieces pieces(*model, media);
    TailSpec t;
    ASSERT_TRUE(pieces.Write([&](std::span<const uint8_t> piece) {
      t.experiment.insert(t.experiment.end(), piece.begin(), piece.end());
      return true;
    }));
    mech::TForm1& w = f.Start(BuildPlayerFile(t));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    EXPECT_EQ(w.model->edit.scene_ready, 1);
    EXPECT_TRUE(w.StatusBar1.Visible());
    EXPECT_EQ(w.StatusBar1.Panels(1).Text(), mech::JoinLeftOut(lesson.said));
  }
}

TEST(PlayerWindow, TheSceneIsDrawnBeforeTheWindowsFirstPaint) {
  PlayerFixture f;
  TailSpec t;
  t.experiment = f.BallExperiment();
  const std::string path = f.folder.Write("Kinematics", [&] {
    const std::vector<uint8_t> bytes = BuildPlayerFile(t);
    return std::string(bytes.begin(), bytes.end());
  }());
  io::SetOwnExecutableForTests(path);
  f.form = std::make_unique<mech::TForm1>(mech::Edition::Player, "");
  mech::TForm1& w = *f.form;
  w.SetWindowState(ui::WindowState::Normal);
  w.SetClientSize(800, 600);
  w.Show();  // no event handled yet
  EXPECT_EQ(w.model->edit.scene_ready, 1);
  EXPECT_EQ(w.model->objects[0].name, "ball");
  // The ball at (1, 1) m: origin (100, 150), 0.01 m a pixel.
  EXPECT_NE(w.surfaces.back_buffer.Pixel(200, 50), gfx::clBlack);
  // The activation that follows binds nothing a second time.
  w.model->objects[0].x0 = 2;
  PumpUntil([&] { return false; }, 50);
  w.FormActivate();
  EXPECT_EQ(w.model->objects[0].x0, 2);
  EXPECT_TRUE(f.scripted.messages.empty());
}

TEST(PlayerWindow, FullScreenHidesThePanelAndIdleModeTicksWithoutTheTimer) {
  PlayerFixture f;
  TailSpec t;
  t.experiment = f.BallExperiment();
  t.options = {1, 0, 0, 0, 0, 0, 0, 0};
  t.timer_mode = 0;
  mech::TForm1& w = f.Start(BuildPlayerFile(t), "a.b.c.exe");
  EXPECT_TRUE(f.scripted.messages.empty());
  EXPECT_EQ(ui::Application::Instance()->Title(), "a");
  EXPECT_FALSE(w.ControlBar1.Visible());
  EXPECT_FALSE(w.Timer1.Enabled());
  w.player->MenuItem2.Click();  // 运行 from the popup
  EXPECT_TRUE(WaitModallyUntil([&] { return w.model->settings.t > 0.02; }));
  w.player->MenuItem3.Click();
  EXPECT_EQ(w.model->objects[0].x, 1.0);
}

TEST(PlayerWindow, RefusesHostileTailsWithItsMessage) {
  std::string experiment;
  {
    PlayerFixture f;
    experiment = f.BallExperiment();
  }
  const std::string big(600, 'a');
  std::vector<TailSpec> tails;
  auto add = [&](auto change) {
    TailSpec t;
    t.experiment = experiment;
    change(t);
    tails.push_back(t);
  };
  add([](TailSpec& t) { t.offset = 1 << 30; });                                     // offset past the end
  add([](TailSpec& t) { t.offset = 3; });                                           // offset inside the program
  add([](TailSpec& t) { t.experiment_length = 0x7fffff00; });                       // huge L
  add([&](TailSpec& t) { t.sounds = {{"a.wav", "x"}}; t.sounds[0].name_length = 600; });  // name length past 511
  add([&](TailSpec& t) { t.sounds = {{big, "x"}}; });                               // a 600-byte name
  add([](TailSpec& t) { t.timer_mode = 2; });                                       // never ticks
  tails.push_back(TailSpec{});  // the bare template's zeros
  tails.back().program = std::string(64, '\0');
  for (size_t i = 0; i < tails.size(); ++i) {
    PlayerFixture f;
    std::vector<uint8_t> bytes = BuildPlayerFile(tails[i]);
    if (i + 1 == tails.size()) bytes.assign(64, 0);  // no tail at all
    mech::TForm1& w = f.Start(bytes);
    ASSERT_EQ(f.scripted.messages.size(), 1u) << i;
    EXPECT_EQ(f.scripted.messages[0].text, "打开时出错") << i;
    EXPECT_EQ(w.model->edit.scene_ready, 0) << i;
    EXPECT_EQ(w.model->objects[0].kind, 0) << i;
  }
  // A huge sound size, patched into an otherwise sound tail.
  {
    PlayerFixture f;
    TailSpec t;
    t.experiment = experiment;
    t.sounds = {{"s.wav", "abcd"}};
    std::vector<uint8_t> bytes = BuildPlayerFile(t);
    const size_t size_at = t.program.size() + 4 + experiment.size() + 4 + 4 + 5 + 1;
    const int32_t huge = 0x7ffffff0;
    std::memcpy(bytes.data() + size_at, &huge, 4);
    f.Start(bytes);
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text, "打开时出错");
  }
  // A name that climbs out of the folder is passed over; the rest plays.
  {
    PlayerFixture f;
    TailSpec t;
    t.experiment = experiment;
    t.sounds = {{"../escaped.wav", "x"}, {"/tmp/abs.wav", "y"}, {"ok.wav", "z"}};
    mech::TForm1& w = f.Start(BuildPlayerFile(t));
    EXPECT_TRUE(f.scripted.messages.empty());
    EXPECT_EQ(w.model->edit.scene_ready, 1);
    const std::string temp = io::TempFolder();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(temp).parent_path() / "escaped.wav"));
    EXPECT_TRUE(std::filesystem::exists(temp + "/ok.wav"));
  }
  // An experiment the reader refuses: its message, and an empty scene;
  // nothing is left to play, and the player ends with status 1.
  {
    PlayerFixture f;
    TailSpec t;
    t.experiment = "       5.0 and then nothing that holds";
    ui::Application::Instance()->SetExitStatus(0);
    mech::TForm1& w = f.Start(BuildPlayerFile(t));
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    // Named by the program that carries it: the lesson has no file.
    EXPECT_EQ(f.scripted.messages[0].text,
              "当前的版本不能打开这个高版本的文件;或这是一个无效的实验文件.（“Kinematics.exe”中的实验）");
    EXPECT_EQ(w.model->objects[0].kind, 0);
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(ui::Application::Instance()->ExitStatus(), 1);
    ui::Application::Instance()->SetExitStatus(0);
  }
  // A lesson with a value no lesson holds: the value and its range, then
  // the program and its lesson, as the web host names its courseware.
  const struct {
    void (*adjust)(mech::Model&);
    std::string why;
  } values[] = {
      {[](mech::Model& m) { m.settings.substeps = 0; },
       "每脉扫描次数为 0，应在 1 到 " + std::to_string(mech::kMaxSubsteps) + " 之间。"},
      {[](mech::Model& m) { m.settings.line_width = -1; },
       "线宽为 -1，应在 0 到 " + std::to_string(mech::kMaxLineWidth) + " 之间。"},
  };
  for (const auto& v : values) {
    PlayerFixture f;
    TailSpec t;
    t.experiment = PlayerFixture::ReadAll(SaveMovingBall(f.folder, "odd.exp", v.adjust));
    mech::TForm1& w = f.Start(BuildPlayerFile(t), "牛顿第二定律.exe");
    ASSERT_EQ(f.scripted.messages.size(), 1u) << v.why;
    EXPECT_EQ(f.scripted.messages[0].text, v.why + "\n因此不能打开这个实验。（“牛顿第二定律.exe”中的实验）");
    EXPECT_EQ(w.model->objects[0].kind, 0);
  }
}

// The tail of a player after its lesson: no sounds, the eight options,
// the timer mode and where the tail starts (after `program_bytes`).
std::vector<uint8_t> TailAfterLesson(uint32_t program_bytes) {
  std::vector<uint8_t> after;
  for (uint32_t n : {0u, 0u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, 1u, program_bytes}) {
    const std::vector<uint8_t> le = mech::crafted::Le32(n);
    after.insert(after.end(), le.begin(), le.end());
  }
  return after;
}

// A lesson past the bound of an experiment file is refused by the length
// its tail gives it, as Torvane refuses such a file by its size, naming the
// program that carries it; none of it is read or unpacked. The lesson is a
// hole in the program's file.
TEST(PlayerWindow, RefusesALessonPastTheBoundByItsLength) {
  PlayerFixture f;
  const uint64_t bound = mech::kMaxExperimentFileBytes;
  const std::string program = "PLAYER-PROGRAM";
  std::vector<uint8_t> before(program.begin(), program.end());
  const std::vector<uint8_t> length = mech::crafted::Le32(static_cast<uint32_t>(bound + 1));
  before.insert(before.end(), length.begin(), length.end());
  const std::string path = (f.folder.path / "Kinematics.exe").string();
  mech::crafted::WriteLessonOfSize(path, bound + 1, before, TailAfterLesson(static_cast<uint32_t>(program.size())));
  const std::string unpacked = io::JoinPath(io::TempFolder(), "temp.exp");
  std::filesystem::remove(unpacked);
  const mech::TForm1& w = f.StartAs(path);
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "“Kinematics.exe”中的实验有 " + std::to_string(bound + 1) +
                                             " 字节，实验文件至多 " + std::to_string(bound) +
                                             " 字节。\n因此不能打开这个实验。");
  EXPECT_EQ(w.model->edit.scene_ready, 0);
  EXPECT_EQ(w.model->objects[0].kind, 0);
  EXPECT_FALSE(std::filesystem::exists(unpacked));
}

// A tail longer than any lesson with its sounds is refused by its length,
// naming the program and the bound, none of it read (a hole in the file).
TEST(PlayerWindow, RefusesATailPastTheBoundByItsLength) {
  PlayerFixture f;
  const std::string program = "PLAYER-PROGRAM";
  const std::string path = f.folder.Write("Kinematics.exe", program);
  const uint64_t tail = mech::kMaxPayloadBytes + 1;
  std::filesystem::resize_file(path, program.size() + tail);
  ASSERT_TRUE(io::AppendFile(path, mech::crafted::Le32(static_cast<uint32_t>(program.size()))));
  const mech::TForm1& w = f.StartAs(path);
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "“Kinematics.exe”末尾的实验和声音有 " + std::to_string(tail) + " 字节，至多 " +
                                             std::to_string(mech::kMaxPayloadBytes) + " 字节。\n因此不能打开这个实验。");
  EXPECT_EQ(w.model->edit.scene_ready, 0);
}

// A temporary folder with no room for the lesson is said for what it is,
// naming the folder and the cause: the lesson itself is whole. A folder
// that fills part way keeps nothing of the copy.
TEST(PlayerWindow, SaysItsTemporaryFolderHasNoRoom) {
  for (const uint64_t room : {uint64_t(0), uint64_t(100)}) {
    SCOPED_TRACE(room);
    PlayerFixture f;
    TailSpec t;
    t.experiment = f.BallExperiment();
    io::FailScratchWritesForTests(ENOSPC, room);
    mech::TForm1& w = f.Start(BuildPlayerFile(t));
    io::FailScratchWritesForTests(0);
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text,
              "不能把实验写进临时文件夹“" + io::TempFolder() + "”：磁盘已满，没有剩余的空间，不能播放这个实验。");
    EXPECT_EQ(w.model->objects[0].kind, 0);
    EXPECT_FALSE(std::filesystem::exists(io::JoinPath(io::TempFolder(), "temp.exp")));
  }
}

// Run as a separate process by PlayerWindow.SaysWhereItCouldMakeNoFolder,
// which can make no private folder: reports what the player says.
TEST(PlayerChild, ReportsWhyItCannotUnpack) {
  const char* report = std::getenv("TORVANE_UNPACK_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of PlayerWindow.SaysWhereItCouldMakeNoFolder";
  io::SetFallbackTempBaseForTests(std::getenv("TMPDIR"));
  mech::CompiledPayload payload;
  std::string why;
  EXPECT_EQ(mech::UnpackPayload(payload, io::TempFolder(), &why), "");
  std::ofstream(report) << why;
}

// A player that can make no private folder names the folder it tried and
// the cause, as a full one is named.
TEST(PlayerWindow, SaysWhereItCouldMakeNoFolder) {
  io::testing::TempFolder folder;
  const std::string missing = (folder.path / "missing").string();
  EXPECT_EQ(io::testing::ReportOfThisProgramAs("PlayerChild.ReportsWhyItCannotUnpack", "TORVANE_UNPACK_REPORT",
                                               {{"TMPDIR", missing}}),
            "不能在“" + missing + "”中建立临时文件夹：路径中的文件夹不存在，不能播放这个实验。");
}

// Compiled with a lesson one byte past the bound, the program refuses it
// reading none of it, and ends by itself with status 1, as after any
// refusal: it holds no more than with a lesson of a few kilobytes that it
// plays, where reading it would hold all of it.
TEST(PlayerProgram, RefusesALessonPastTheBoundWithoutReadingIt) {
  const std::string bin = BinFolder();
  TempFolder folder;
  const std::string program = PlayerFixture::ReadAll(bin + "/res/builder.dat");
  ASSERT_FALSE(program.empty()) << bin;
  const uint64_t bound = mech::kMaxExperimentFileBytes;
  long peak_kib[2] = {};
  for (const uint64_t size : {uint64_t{4096}, bound + 1}) {
    std::vector<uint8_t> before(program.begin(), program.end());
    const std::vector<uint8_t> length = mech::crafted::Le32(static_cast<uint32_t>(size));
    before.insert(before.end(), length.begin(), length.end());
    const std::string exe = (folder.path / (size > bound ? "Past" : "Small")).string();
    mech::crafted::WriteLessonOfSize(exe, size, before, TailAfterLesson(static_cast<uint32_t>(program.size())));
    const PeakOutcome ran = RunCommandForPeak(std::string(kShowThenClose) + "LSAN_OPTIONS=suppressions='" +
                                              SourceFolder() + "/tools/lsan.supp' '" + exe + "' > /dev/null 2>&1");
    ASSERT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == (size > bound ? 1 : 0)) << size;
    peak_kib[size > bound] = ran.peak_kib;
  }
  EXPECT_LT(peak_kib[1] - peak_kib[0], long(bound / 1024 / 8))
      << "past the bound " << peak_kib[1] << " KiB, a small lesson " << peak_kib[0] << " KiB";
}

// What the player has that no user of a compiled player reaches: the about
// box behind a hidden menu item and the hidden link button; and the ground
// picture shown while no experiment is bound (a template without a tail).
TEST(PlayerWindow, HiddenAboutBoxLinkButtonAndGroundPicture) {
  PlayerFixture f;
  const gfx::Bitmap ground = mech::GroundPicture();
  std::filesystem::create_directories(f.folder.path / "res");
  ASSERT_TRUE(ground.SaveToFile((f.folder.path / "res" / "ground.pic").string()));
  mech::TForm1& w = f.Start(std::vector<uint8_t>(64, 0));
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(w.model->edit.scene_ready, 0);
  // The ground picture, centred on the scene, and redrawn at a new size.
  auto centre_matches = [&] {
    const gfx::Bitmap& scene = w.Image1.Picture();
    const int left = (scene.Width() - ground.Width()) / 2, top = (scene.Height() - ground.Height()) / 2;
    int same = 0;
    for (int y = 0; y < ground.Height(); y += 7)
      for (int x = 0; x < ground.Width(); x += 7) same += scene.Pixel(left + x, top + y) == ground.Pixel(x, y);
    return same;
  };
  const int samples = ((ground.Width() + 6) / 7) * ((ground.Height() + 6) / 7);
  EXPECT_EQ(centre_matches(), samples);
  EXPECT_EQ(w.Image1.Picture().Pixel(2, 2), gfx::clBlack);  // nothing else of a scene
  w.SetClientSize(900, 700);
  PumpUntil([&] { return w.Image1.Picture().Width() > 800; });
  EXPECT_EQ(centre_matches(), samples);
  // The link button sits at the scene's top-right corner, hidden.
  mech::PlayerParts& p = *w.player;
  EXPECT_FALSE(p.BitBtn1.Visible());
  EXPECT_EQ(p.BitBtn1.Left() + p.BitBtn1.Width(), w.Image1.Width());
  EXPECT_EQ(p.BitBtn1.Top(), w.Image1.Top());
  p.BitBtn1.Click();
  // The about box, behind the hidden 关于 item.
  EXPECT_FALSE(p.N2.Visible());
  ASSERT_TRUE(p.Form28);
  mech::player::TForm28& about = *p.Form28;
  EXPECT_EQ(about.Caption(), "Torvane播放器");
  EXPECT_EQ(about.Label1.Caption(), "Torvane  V5.0 编译");
  EXPECT_EQ(about.Image1.Picture().Width(), ground.Width());
  ui::Timer user;
  user.SetInterval(static_cast<int>(LookSeconds(0.02) * 1000));
  user.on_timer = [&] {
    if (!about.Modal()) return;
    user.SetEnabled(false);
    about.Label4.MouseDown();
    about.Button1.Click();
  };
  p.N2.Click();
  EXPECT_EQ(about.ModalResult(), ui::kMrOk);
  EXPECT_FALSE(about.Visible());
  EXPECT_EQ(f.scripted.shell_opens,
            (std::vector<std::string>{mech::kMakerAddress, mech::kMakerAddress}));
}

TEST(PlayerWindow, DoesNotDeleteFramesItDidNotMake) {
  PlayerFixture f;
  f.folder.Write("picture/0.bmp", "BM");
  TailSpec t;
  t.experiment = f.BallExperiment();
  f.Start(BuildPlayerFile(t));
  EXPECT_TRUE(f.folder.Exists("picture/0.bmp"));
}

// Runs a compiled player headless until it closes itself; what it wrote.
std::string RunPlayerProgram(const std::string& exe) {
  const CommandOutcome out = RunSelfClosing(exe);
  ExpectCleanExit(out);
  return out.output;
}

// Compiled from Torvane's dialog with the built player as the template, the
// file is a program that opens the experiment by itself.
TEST(PlayerProgram, CompiledFromTheDialogRunsAsAProgram) {
  const std::string bin = BinFolder();
  ASSERT_TRUE(std::filesystem::exists(bin + "/res/builder.dat")) << bin;
  MainWindowFixture f;
  std::filesystem::create_directories(f.folder.path / "res");
  std::filesystem::copy_file(bin + "/res/builder.dat", f.folder.path / "res/builder.dat");
  const std::string experiment = SaveMovingBall(f.folder, "lab.exp");
  mech::TForm1& w = f.Start(experiment);
  const std::string exe = (f.folder.path / "Kinematics.exe").string();
  f.scripted.file_answers = {exe};
  w.show_dialog = [&](ui::Form& dialog) {
    auto& d = dynamic_cast<mech::Tbianyi_set&>(dialog);
    return mech::ShowModalAndDo(d, [&] {
      d.CheckBox1.Click();  // no settings button
      d.BitBtn1.Click();
    });
  };
  w.N46Click();
  ASSERT_FALSE(f.scripted.messages.empty());
  EXPECT_EQ(f.scripted.messages.back().text, "编译完成！");
  EXPECT_EQ(std::filesystem::status(exe).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::owner_exec);

  const std::string output = RunPlayerProgram(exe);
  EXPECT_NE(output.find("title: Kinematics\n"), std::string::npos) << output;
  EXPECT_NE(output.find("scene: 1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("object0: ball 1 1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("toolbar visible: 1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("maximised: 1\n"), std::string::npos) << output;
}

// torvane-tool compiles with the template beside it, and the result plays.
TEST(PlayerProgram, CompiledByTheToolRunsAsAProgram) {
  const std::string bin = BinFolder();
  TempFolder folder;
  const std::string experiment = SaveMovingBall(folder, "lab.exp");
  const std::string exe = (folder.path / "Full.screen.player").string();
  const std::string command = "'" + bin + "/torvane-tool' compile '" + experiment + "' '" + exe +
                              "' --full-screen --timer-mode 0 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string output = RunPlayerProgram(exe);
  EXPECT_NE(output.find("title: Full\n"), std::string::npos) << output;
  EXPECT_NE(output.find("scene: 1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("object0: ball 1 1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("toolbar visible: 0\n"), std::string::npos) << output;
  EXPECT_NE(output.find("maximised: 1\n"), std::string::npos) << output;
}

// A compiled player reads its lesson from the tail it holds, not again from
// the copy it unpacks beside its sounds, and lets go of the rest of the
// tail: a lesson of 96 MiB whose background is nearly all of it costs the
// player no more than itself beside a small one's cost, where holding the
// tail while the unpacked copy is read costs twice that.
TEST(PlayerProgram, PlaysALargeLessonHoldingItOnce) {
  constexpr size_t kStray = size_t(96) << 20;
  const std::string bin = BinFolder();
  TempFolder folder;
  long peak_kib[2] = {};
  for (int large = 0; large < 2; ++large) {
    auto model = mech::NewModel();
    mech::ExperimentMedia media;
    // A JPEG's start, then stray bytes: kept as the background's bytes.
    std::vector<uint8_t> background = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0xFF, 0xD9};
    background.resize(background.size() + (large ? kStray : 0), 0x5A);
    media.background_mode = mech::kBackgroundTopLeft;
    media.background = std::move(background);
    const std::string lesson = (folder.path / "lesson.exp").string();
    ASSERT_TRUE(mech::SaveExperiment(*model, media, lesson));
    model.reset();
    media = {};
    const std::string exe = (folder.path / (large ? "large" : "small")).string();
    const std::string compile = "'" + bin + "/torvane-tool' compile '" + lesson + "' '" + exe + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    const PeakOutcome ran = RunCommandForPeak(std::string(kShowThenClose) + "LSAN_OPTIONS=suppressions='" +
                                              SourceFolder() + "/tools/lsan.supp' '" + exe +
                                              "' 2> /dev/null | grep -q '^scene: 1$'");
    ASSERT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << "the lesson is not shown";
    peak_kib[large] = ran.peak_kib;
  }
  EXPECT_LT(peak_kib[1] - peak_kib[0], long(kStray / 1024) * 3 / 2)
      << "a lesson of " << kStray / 1024 << " KiB held at " << peak_kib[1] << " KiB, a small one at " << peak_kib[0];
}

}  // namespace
