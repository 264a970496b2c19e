#include "thermal/app/heat_form.h"
#include "thermal/document/experiment_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/player_start.h"
#include "platform/io/testing/lab_lessons.h"
#include "platform/sys/interaction.h"
#include "platform/sys/testing/refusal.h"
#include "platform/ui/tests/mouse_and_typing.h"
#include "platform/ui/timer.h"
#include "thermal/annotations/tests/notes_afresh.h"
#include "thermal/document/tests/document_fixture.h"
#include "thermal/partitions/piston.h"
#include "thermal/partitions/pole.h"

namespace thermal {
namespace {

using testing::Doc;

// A cylinder standing mouth up with 2 bar of air under a piston.
std::string PistonDocument(const std::string& cylinder_picture = "cylinder") {
  Doc d;
  d.Header(1).Vessel("Cylinder", "汽缸1", cylinder_picture, 100, 100, 100, 600);
  d.Count(1).Gas("空气", 2e5, 0.01, 300, 2e5 * 0.01 / (8.31441 * 300));
  d.Count(1).Piston("活塞", 116, 400, 116, 410, 0.01);
  d.Count(0).Count(0).Count(0).Count(0);
  return d.Text();
}

class HeatWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = io::JoinPath(io::TempFolder(), "window" + std::to_string(count_++));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { io::SetOwnExecutableForTests(""); }
  // Pretends the running program is a player with these bytes.
  std::string BeThePlayer(const std::vector<uint8_t>& bytes, const std::string& where = "") {
    const std::string dir = where.empty() ? folder_ : where;
    const std::string path = io::JoinPath(dir, "TorvaneHeatPlayer");
    EXPECT_TRUE(io::WriteFileAtomic(path, bytes));
    io::SetOwnExecutableForTests(path);
    return path;
  }
  std::vector<uint8_t> Bound(const std::string& text, const std::vector<DirectoryEntry>& entries = {},
                             const std::vector<std::vector<uint8_t>>& blocks = {}) {
    return BindPayload(std::vector<uint8_t>(64, 0x7F), entries, blocks, text);
  }
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  std::string folder_;
  static inline int count_ = 0;
};

TEST_F(HeatWindow, ShowsTheBoundExperimentAndRunsPausesAndStops) {
  BeThePlayer(Bound(PistonDocument()));
  TForm1 form;
  EXPECT_EQ(form.Caption(), "Torvane-热学");
  EXPECT_EQ(form.GetWindowState(), ui::WindowState::Maximized);
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_EQ(form.Timer1.Interval(), 50);
  form.FormShow();
  EXPECT_TRUE(ui_.messages.empty());
  ASSERT_EQ(form.manager->vessels.size(), 1u);
  // The cylinder's wall is on the screen.
  EXPECT_NE(form.Image1.Picture().Pixel(105, 300), gfx::clWhite);
  auto& piston = *form.manager->vessels[0]->partitions[0];
  form.SpeedButton25.Click();  // pause before a run: nothing, and it stays up
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_FALSE(form.SpeedButton25.Down());
  form.SpeedButton21Click();
  EXPECT_TRUE(form.Timer1.Enabled());
  EXPECT_FALSE(form.SpeedButton21.Enabled());
  for (int i = 0; i < 5; ++i) form.Timer1Timer();
  EXPECT_LT(piston.y1, 400);
  form.Image1MouseDown(ui::MouseButton::Left, 0, 200, 300);  // ignored while running
  EXPECT_FALSE(form.control->dragging);
  form.SpeedButton25.Click();
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_TRUE(form.SpeedButton25.Down());  // it looks pressed while the run waits
  form.SpeedButton25.Click();
  EXPECT_TRUE(form.Timer1.Enabled());
  EXPECT_FALSE(form.SpeedButton25.Down());
  form.SpeedButton22Click();
  EXPECT_EQ(piston.y1, 400);
  EXPECT_TRUE(form.SpeedButton21.Enabled());
  EXPECT_FALSE(form.Timer1.Enabled());
}

// At every tick of a run the window draws the scene again, notes and all:
// a line of a note is laid out again only when a value it shows changed,
// and the scene shows what drawing every note afresh shows.
TEST_F(HeatWindow, TicksLayOutOnlyTheNoteLinesWhoseValuesChanged) {
  Doc d;
  d.Header(1).Vessel("Cylinder", "汽缸1", "cylinder", 100, 100, 100, 600);
  d.Count(1).Gas("空气", 2e5, 0.01, 300, 2e5 * 0.01 / (8.31441 * 300));
  d.Count(1).Piston("活塞", 116, 400, 116, 410, 0.01);
  d.Count(2).SystemVariable("p", 1, "空气").SystemVariable("T", 3, "空气");
  d.Count(0).Count(3);
  d.Annotation(300, 40, {"0", "0", "0", "0"}, {"玻意耳定律", "温度不变时压强与体积成反比"});
  d.Annotation(300, 120, {"1", "0", "0", "0"}, {"压强 p = {p} Pa", "活塞上升"});
  d.Annotation(300, 200, {"0", "1", "0", "0"}, {"温度 T = {T} K"});
  d.Count(0);
  BeThePlayer(Bound(d.Text()));
  TForm1 form;
  form.FormShow();
  const auto& notes = form.manager->texts;
  ASSERT_EQ(notes.size(), 3u);
  const std::string pressure = notes[1]->DisplayLines()[0];
  uint64_t before[3];
  for (size_t i = 0; i < 3; ++i) before[i] = notes[i]->Layouts();
  EXPECT_EQ(before[0], 2u);
  form.SpeedButton21Click();
  for (int i = 0; i < 10; ++i) form.Timer1Timer();
  EXPECT_NE(notes[1]->DisplayLines()[0], pressure);
  EXPECT_EQ(notes[0]->Layouts(), before[0]);      // no value
  EXPECT_EQ(notes[2]->Layouts(), before[2]);      // a value that holds still
  EXPECT_LE(notes[1]->Layouts(), before[1] + 10);  // the pressure's line, once a tick at most
  EXPECT_GT(notes[1]->Layouts(), before[1]);
  gfx::Bitmap afresh = form.back_buffer;
  gfx::Canvas& c = afresh.Canvas();
  DrawNotesAfresh(notes, form.manager->GetVariables(), c);
  for (const auto& vessel : form.manager->vessels) vessel->Draw(c);
  const bool same = DifferingRows(afresh, form.scene) == 0;
  EXPECT_TRUE(same);
}

TEST_F(HeatWindow, UnpacksIntoAPrivateFolderAndRemovesOnlyWhatItWrote) {
  // A read-only installation: nothing may be written beside the program.
  const std::string install = io::JoinPath(folder_, "install");
  std::filesystem::create_directories(install);
  gfx::Bitmap own(207, 500);
  own.Fill(gfx::clLime);
  const std::vector<uint8_t> bmp = own.ToBmpBytes();
  // A player that carries pictures carries every one its scene uses.
  const std::vector<uint8_t> piston = gfx::Bitmap(175, 10).ToBmpBytes(), arrow = gfx::Bitmap(24, 48).ToBmpBytes();
  BeThePlayer(Bound(PistonDocument("mine"),
                    {{"Cylinder", "mine"}, {"quota", "piston_hori"}, {"quota", "arrow_down"}, {"quota", "arrow_up"}},
                    {bmp, piston, arrow, arrow}),
              install);
  chmod(install.c_str(), 0555);
  {
    TForm1 form;
    form.FormShow();
    EXPECT_TRUE(ui_.messages.empty());
    ASSERT_TRUE(form.Unpacked().ok);
    const std::string picture =
        io::JoinPath(io::FolderOf(form.Unpacked().document), "resource/Cylinder/mine.bmp");
    EXPECT_TRUE(io::FileExists(picture));
    EXPECT_EQ(picture.rfind(io::TempFolder(), 0), 0u);
    EXPECT_EQ(form.Image1.Picture().Pixel(150, 200),
              gfx::clLime);  // the payload's picture, not the built-in one
    const std::string foreign = io::JoinPath(io::FolderOf(picture), "foreign.bmp");
    ASSERT_TRUE(io::WriteFileAtomic(foreign, bmp));
    form.FormClose();
    EXPECT_FALSE(io::FileExists(picture));
    EXPECT_TRUE(io::FileExists(foreign));
  }
  chmod(install.c_str(), 0755);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install), {}), 1);
}

TEST_F(HeatWindow, SaysWhyItCannotOpen) {
  const struct {
    const char* what;
    std::vector<uint8_t> program;
    bool exists;
    std::string message;
  } cases[] = {
      {"no program file", {}, false,
       "不能打开这个程序文件 ,请检查您的文件系统。：无法读取“" + io::JoinPath(folder_, "gone") + "”（文件不存在）"},
      {"no payload", std::vector<uint8_t>(100, 0xFF), true,
       "打开时出错：“" + io::JoinPath(folder_, "TorvaneHeatPlayer") +
           "”末尾记的实验数据位置 4294967295 在文件之外（文件 100 字节）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    if (c.exists) {
      BeThePlayer(c.program);
    } else {
      io::SetOwnExecutableForTests(io::JoinPath(folder_, "gone"));
    }
    TForm1 form;
    form.FormShow();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], c.message));
    EXPECT_EQ(ui_.messages[0].text, c.message);
    EXPECT_TRUE(form.manager->vessels.empty());
  }
}

TEST_F(HeatWindow, APayloadLargerThanAnyIsRefusedByItsSizeAlone) {
  // A sparse gigabyte behind the program: its stored offset (0) makes it
  // all payload. It is refused without being read.
  const std::string path = BeThePlayer(Bound(PistonDocument()));
  std::filesystem::resize_file(path, uint64_t{1} << 30);
  TForm1 form;
  form.FormShow();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, std::string(kMsgOpenError) + "：“" + io::NameOf(path) +
                                      "”末尾的实验数据有 1073741820 字节，至多 67108864 字节");
  EXPECT_TRUE(form.manager->vessels.empty());
  EXPECT_FALSE(form.Unpacked().ok);
}

// A refused lesson leaves nothing to play: the player says why and closes,
// as a player with nothing bound does, where it stayed on an empty page (or
// on the vessels read before a missing picture) with every command working.
// Each is said in the box every lab's player refuses in (a line that is no
// number was titled as the application, an old version carried the
// information icon); another lab's lesson is said to be one, where it was
// a number its first line is not.
TEST_F(HeatWindow, ARefusedLessonIsSaidAndTheWindowCloses) {
  std::string not_a_number = PistonDocument();
  not_a_number.replace(not_a_number.find("\r\n100\r\n"), 7, "\r\n1OO\r\n");
  Doc tubes;
  tubes.Header(1).Vessel("GlassWare", "g", "tube", 0, 0, 0, 0).Count(2).Lines({"10,10-30,10", "10,20-7992,7992"});
  tubes.Count(0).Count(0).Count(0).Count(0).Count(0).Count(0);
  std::vector<uint8_t> damaged = Bound(PistonDocument());
  damaged.resize(damaged.size() - 10);
  damaged.insert(damaged.end(), {64, 0, 0, 0});
  const std::string piston = PistonDocument();
  struct Case {
    std::string what;
    std::vector<uint8_t> program;
    std::string said;
  };
  std::vector<Case> cases = {
      {"a line that is no number", Bound(not_a_number), "'1OO' 不是有效的整数值（第 8 行）"},
      {"a text cut short", Bound(piston.substr(0, piston.size() / 2)), ""},
      {"pictures past the bound", Bound(tubes.Text()), "实验的图片太大：合计超过 1600 万像素"},
      {"an old version", Bound(PistonDocument("cylinder").replace(0, 3, "1.5")), kMsgOldVersion},
      {"a missing picture", Bound(PistonDocument("nowhere")), kMsgPictureMissing},
      {"a damaged payload", damaged, kMsgOpenError},
  };
  for (const io::testing::LabLesson& l : io::testing::kLabLessons)
    if (l.lab != std::string_view(io::kHeatLab))
      cases.push_back({l.example, Bound(io::testing::ExampleBytes(l.example)),
                       std::string("这是") + l.lab + "的实验，另一个实验室的实验，不是TorvaneHeatPlayer的实验，不能播放。"});
  // Bytes that are no text at all are said so, naming the player, where
  // the box quoted them as the number the first line is not.
  cases.push_back({"a mechanics lesson", Bound(io::testing::ExampleBytes("free_fall.exp")),
                   "不能打开文件“TorvaneHeatPlayer”：它带的实验不是实验文本：第 12 字节是零字节，其后还有内容。"});
  cases.push_back({"a program", Bound(std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(60, '\0') + "\x3e"),
                   "不能打开文件“TorvaneHeatPlayer”：它带的实验不是实验文本，是一个程序。"});
  cases.push_back({"an empty lesson", Bound(""), "不能打开文件“TorvaneHeatPlayer”：它带的实验是空的。"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    BeThePlayer(c.program);
    TForm1 form;
    form.Show();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], c.said));
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Timer1.Enabled());
  }
}

// A private folder that fills part way, at each file the player unpacks:
// which file and why is said, and nothing the payload unpacked is left in
// the folder while the box is up; then the player ends with status 1.
TEST_F(HeatWindow, AFolderThatFillsPartWayHoldsNothingWhileItIsSaid) {
  const std::vector<uint8_t> arrow = gfx::Bitmap(24, 48).ToBmpBytes(), piston = gfx::Bitmap(175, 10).ToBmpBytes();
  const std::vector<DirectoryEntry> entries = {
      {"quota", "arrow_down"}, {"quota", "arrow_up"}, {"quota", "piston_hori"}, {"Cylinder", "mine"}};
  const std::vector<std::vector<uint8_t>> pictures = {arrow, arrow, piston, gfx::Bitmap(207, 500).ToBmpBytes()};
  const uint64_t list = DirectoryListText(entries).size(), bare_list = DirectoryListText({}).size();
  ASSERT_LT(list, arrow.size());
  const struct {
    const char* what;
    std::vector<uint8_t> program;
    uint64_t room;
    std::string file;
  } cases[] = {
      {"the list", Bound(PistonDocument("mine"), entries, pictures), 0, "qmkscpB.tmp"},
      {"the first picture", Bound(PistonDocument("mine"), entries, pictures), list, "resource/arrow_down.bmp"},
      {"the cylinder", Bound(PistonDocument("mine"), entries, pictures), piston.size(), "resource/Cylinder/mine.bmp"},
      {"the document", Bound(PistonDocument()), bare_list, "qmkscp.tmp"},
  };
  ui::Application& app = *ui::Application::Instance();
  // The folder as a first start finds it: what other tests left there is
  // not this player's to remove.
  const std::string payload = io::JoinPath(io::TempFolder(), "payload");
  std::filesystem::remove_all(payload);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    app.SetExitStatus(0);
    BeThePlayer(c.program);
    std::vector<std::string> left_while_said;
    ui_.while_message = [&](const sys::ScriptedInteraction::Message&) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(payload))
        if (!e.is_directory()) left_while_said.push_back(e.path().string());
    };
    io::FailScratchWritesForTests(ENOSPC, c.room);
    TForm1 form;
    form.Show();
    io::FailScratchWritesForTests(0);
    ui_.while_message = nullptr;
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, std::string(kMsgOpenError) + "：无法写入“" + io::JoinPath(payload, c.file) +
                                        "”（磁盘已满，没有剩余的空间）");
    EXPECT_EQ(left_while_said, std::vector<std::string>{});
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(app.ExitStatus(), 1);
  }
  // The folder itself that cannot be made is named, with the cause.
  ui_.messages.clear();
  std::filesystem::remove_all(payload);
  ASSERT_TRUE(io::WriteFileAtomic(payload, std::string("a file in the folder's place")));
  BeThePlayer(Bound(PistonDocument()));
  {
    TForm1 form;
    form.Show();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, std::string(kMsgOpenError) + "：无法建立文件夹“" + payload + "”（已经有同名的文件）");
    EXPECT_FALSE(form.Visible());
  }
  std::filesystem::remove(payload);
  app.SetExitStatus(0);
}

// Run as a child by HeatWindow.WithoutItsPrivateFolderSaysWhereItTriedAndEnds,
// with TMPDIR and the folder tried in place of /tmp as it gives them.
TEST(HeatWindowChild, ReportsHowItStarts) {
  const std::optional<std::string> report = ui::testing::BecomePlayerStartChild();
  if (!report) GTEST_SKIP() << "only run as the child of HeatWindow.WithoutItsPrivateFolderSaysWhereItTriedAndEnds";
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  TForm1 form;
  form.Show();
  std::ofstream(*report) << ui::testing::Said(ui) << "shown " << form.Visible() << ", status "
                         << ui::Application::Instance()->ExitStatus() << ", vessels " << form.manager->vessels.size();
}

// With no private folder to unpack into (TMPDIR not there, nor the folder
// in place of /tmp), the player names the folders it tried and why, where
// it named neither, and ends with status 1; with /tmp usable it plays
// without a word.
TEST_F(HeatWindow, WithoutItsPrivateFolderSaysWhereItTriedAndEnds) {
  const std::string player = BeThePlayer(Bound(PistonDocument()));
  io::testing::TempFolder folder;
  const std::string missing = (folder.path / "missing").string(), usable = (folder.path / "tmp").string();
  std::filesystem::create_directories(usable);
  const struct {
    std::string fallback, said;
  } cases[] = {
      {missing, "提示：不能在“" + missing + "”中建立临时文件夹：路径中的文件夹不存在，不能播放这个实验。\nshown 0, status 1, vessels 0"},
      {usable, "shown 1, status 0, vessels 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fallback);
    EXPECT_EQ(ui::testing::ReportOfPlayerStart("HeatWindowChild.ReportsHowItStarts", player, missing, c.fallback),
              c.said);
  }
  EXPECT_TRUE(std::filesystem::is_empty(usable));
}

TEST_F(HeatWindow, ShowsTheReadersBoxes) {
  BeThePlayer(Bound(PistonDocument("nowhere")));
  TForm1 form;
  form.FormShow();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(sys::testing::ShownAsRefusal(
      ui_.messages[0], "相关目录或文件被修改，无法打开：找不到图片“Cylinder:nowhere.bmp”（汽缸“汽缸1”，第 7 行）"));
}

TEST_F(HeatWindow, DragsAVesselAndAPistonWithTheMouse) {
  BeThePlayer(Bound(PistonDocument()));
  TForm1 form;
  form.FormShow();
  Cmpnt& cylinder = *form.manager->vessels[0];
  form.Image1MouseDown(ui::MouseButton::Left, 0, 200, 300);
  form.Image1MouseMove(ui::kLeft, 230, 310);
  form.Image1MouseUp(ui::MouseButton::Left, 0, 230, 310);
  EXPECT_EQ(cylinder.x1, 130);
  EXPECT_EQ(cylinder.y1, 110);
  form.Image1MouseMove(ui::kLeft, 260, 330);  // released: nothing follows
  EXPECT_EQ(cylinder.x1, 130);
  // The piston is now at y 410: drag it 20 pixels up.
  form.Image1MouseDown(ui::MouseButton::Left, 0, 220, 415);
  form.Image1MouseMove(ui::kLeft, 220, 395);
  form.Image1MouseUp(ui::MouseButton::Left, 0, 220, 395);
  EXPECT_EQ(cylinder.partitions[0]->y1, 390);
  EXPECT_NEAR(cylinder.gases[0]->GetVolume(), 0.01 + 20 * 0.001 * 0.01, 1e-9);
}

// Once a dialog of the window is up, does what the user does in it; a
// dialog the user's keys and clicks left open is ended as a failure rather
// than waited for without end.
void WhenShown(ui::Form& dialog, ui::Timer& actor, const std::function<void()>& user) {
  actor.SetInterval(10);
  actor.SetEnabled(true);
  auto ticks = std::make_shared<int>(0);
  actor.on_timer = [&dialog, &actor, user, ticks] {
    if (!dialog.Modal()) return;
    if ((*ticks)++ == 0) {
      user();
      return;
    }
    if (*ticks < 300) return;
    actor.SetEnabled(false);
    ADD_FAILURE() << dialog.Caption() << " stayed open";
    dialog.SetModalResult(ui::kMrAbort);
  };
}

TEST_F(HeatWindow, ItsCommandsOpenTheDialogsOfTheSelectionAndJoinPistons) {
  Doc d;
  d.Header(1).Vessel("Cylinder", "汽缸1", "cylinder", 100, 100, 100, 600);
  d.Count(2).Gas("空气", 2e5, 0.01, 300, 2e5 * 0.01 / (8.31441 * 300)).Gas("中间", 1e5, 0.01, 300, 0.4);
  d.Count(2).Piston("p0", 116, 400, 116, 410, 0.01, 0).Piston("p1", 116, 300, 116, 310, 0.01, 1);
  d.Count(1).SystemVariable("p", 1, "空气");
  d.Count(1)
      .Lines({"16777215", "0", "0", "0", "0", "500", "100", "0", "0", "1000", "1000"})
      .Count(1)
      .Lines({"255", "p", "p"});
  d.Count(0).Count(0);
  BeThePlayer(Bound(d.Text()));
  TForm1 form;
  form.FormShow();
  ASSERT_TRUE(ui_.messages.empty());
  Cmpnt& cylinder = *form.manager->vessels[0];
  ui::Timer actor;
  // 属性 on the selected vessel: the gas and piston dialog, with that vessel.
  form.Image1MouseDown(ui::MouseButton::Left, 0, 200, 200);
  form.Image1MouseUp(ui::MouseButton::Left, 0, 200, 200);
  Cmpnt* shown = nullptr;
  WhenShown(*form.Form8, actor, [&] {
    shown = form.Form8->model.vessel;
    form.Form8->SpeedButton1.Click();
  });
  form.SpeedButton20.Click();
  EXPECT_EQ(shown, &cylinder);
  EXPECT_EQ(form.manager->selected_vessel, nullptr);  // cleared afterwards
  EXPECT_EQ(cylinder.x1, 100);
  // 属性 from the menu on the selected curve.
  form.Image1MouseDown(ui::MouseButton::Left, 0, 600, 200);
  form.Image1MouseUp(ui::MouseButton::Left, 0, 600, 200);
  Curve* edited = nullptr;
  WhenShown(*form.Form5, actor, [&] {
    edited = form.Form5->model.curve;
    form.Form5->SpeedButton2.Click();
  });
  form.N38.Click();
  EXPECT_EQ(edited, form.manager->curves[0].get());
  // 环境设置 from the tool bar.
  std::string pressure;
  WhenShown(*form.Form10, actor, [&] {
    pressure = form.Form10->Edit1.Text();
    form.Form10->Edit1.UserEdit("90000");
    form.Form10->SpeedButton1.Click();
  });
  form.SpeedButton10.Click();
  EXPECT_EQ(pressure, "101325");
  EXPECT_EQ(form.manager->environment.ambient_pressure, 90000);
  // Ctrl clicks on both pistons, then 连接选中活塞.
  form.Image1MouseDown(ui::MouseButton::Left, ui::kCtrl, 200, 405);
  form.Image1MouseDown(ui::MouseButton::Left, ui::kCtrl, 200, 305);
  form.N30.Click();
  ASSERT_EQ(form.manager->rods.size(), 1u);
  const auto& rod = dynamic_cast<const Pole&>(*form.manager->rods[0]);
  EXPECT_EQ(rod.GetName(), "连接杆1");
  EXPECT_EQ(rod.picture.Height(), 93);
  EXPECT_EQ(rod.gas, cylinder.gases[1].get());
  EXPECT_EQ(form.rod_counter, 1);
  // The rod is drawn between the pistons (from the built-in picture).
  EXPECT_NE(form.Image1.Picture().Pixel(203, 350), gfx::clWhite);
}

// 停止 looks enabled while a run is paused, and stops it from there at once.
TEST_F(HeatWindow, StopDuringAPauseRestoresAtOnce) {
  BeThePlayer(Bound(PistonDocument()));
  TForm1 form;
  form.Show();
  ASSERT_TRUE(ui_.messages.empty());
  auto& piston = *form.manager->vessels[0]->partitions[0];
  Click(form.SpeedButton21);  // 运行
  for (int i = 0; i < 5; ++i) form.Timer1Timer();
  ASSERT_LT(piston.y1, 400);
  Click(form.SpeedButton25);  // 暂停
  ASSERT_TRUE(form.SpeedButton25.Down());
  ASSERT_FALSE(form.Timer1.Enabled());
  Click(form.SpeedButton22);  // 停止
  EXPECT_EQ(piston.y1, 400);
  EXPECT_FALSE(form.control->running);
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_FALSE(form.SpeedButton25.Down());
  EXPECT_TRUE(form.SpeedButton21.Enabled());
  // A run started afresh goes from the restored state.
  Click(form.SpeedButton21);
  EXPECT_TRUE(form.Timer1.Enabled());
}

// The cylinder's gas in 属性, as a user reaches it: a click on the scene, the
// tool bar's button, a click on the gas in the preview, keys in the fields.
TEST_F(HeatWindow, PropertiesTakeWhatIsTypedEscapeDropsItEnterKeepsIt) {
  BeThePlayer(Bound(PistonDocument()));
  TForm1 form;
  form.Show();
  ASSERT_TRUE(ui_.messages.empty());
  Air& gas = *form.manager->vessels[0]->gases[0];
  TForm8& dialog = *form.Form8;
  ui::Timer actor;
  auto open = [&](const std::function<void()>& user) {
    ClickAt(form.Image1, 200, 500);
    WhenShown(dialog, actor, [&, user] {
      ClickAt(dialog.Image1, 148, 400);  // the gas: the cylinder's corner sits at (48, 0)
      user();
    });
    Click(form.SpeedButton20);
    EXPECT_FALSE(dialog.Modal());
  };
  open([&] {
    // Over the middle of the window, not at the screen's corner over the menu.
    EXPECT_NEAR(dialog.Left() + dialog.Width() / 2, form.Left() + form.Width() / 2, 30);
    EXPECT_NEAR(dialog.Top() + dialog.Height() / 2, form.Top() + form.Height() / 2, 60);
    EXPECT_EQ(dialog.Edit2.Text(), "3.00000e+02");
    TypeOver(dialog.Edit2, "500");
    EXPECT_EQ(gas.GetTemperature(), 500);  // each change acts at once
    PressKey(dialog.Edit2, Qt::Key_Escape);
  });
  EXPECT_EQ(gas.GetTemperature(), 300);
  EXPECT_EQ(gas.GetPressure(), 2e5);
  open([&] {
    // Neither "-" nor "e" is lost on the way, and nothing half typed stays.
    TypeOver(dialog.Edit2, "1e-30");
    EXPECT_EQ(dialog.Edit2.Text(), "1e-30");
    EXPECT_EQ(gas.GetTemperature(), 1e-30);
    TypeOver(dialog.Edit1, "-5");
    EXPECT_EQ(dialog.Edit1.Text(), "-5");
    EXPECT_NE(dialog.Label11.Caption().find("压强必须大于 0 Pa"), std::string::npos) << dialog.Label11.Caption();
    EXPECT_EQ(gas.GetPressure(), 2e5);
    PressKey(dialog.Edit1, Qt::Key_Return);  // a refused text keeps the dialog open
    EXPECT_TRUE(dialog.Modal());
    EXPECT_FALSE(dialog.Label11.Caption().empty());
    // The form the field shows reads back.
    TypeOver(dialog.Edit1, "6.75500e+04");
    EXPECT_EQ(dialog.Label11.Caption(), "");
    PressKey(dialog.Edit1, Qt::Key_Return);
  });
  EXPECT_EQ(gas.GetTemperature(), 1e-30);
  EXPECT_EQ(gas.GetPressure(), 67550);
  EXPECT_TRUE(ui_.messages.empty());
}

// A copy of the player with nothing bound says so and ends, rather than
// staying open on an empty window with menus.
TEST_F(HeatWindow, APlayerWithNothingBoundSaysSoAndCloses) {
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_NE(bin, nullptr);
  io::SetOwnExecutableForTests(std::string(bin) + "/TorvaneHeatPlayer");
  TForm1 form;
  form.Show();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], kMsgNothingBound));
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(form.manager->vessels.empty());
  EXPECT_FALSE(form.Unpacked().ok);
}

TEST_F(HeatWindow, ToolBarAndFullScreenToggle) {
  BeThePlayer(Bound(PistonDocument()));
  TForm1 form;
  form.N21Click();
  EXPECT_FALSE(form.N21.Checked());
  // Entering full screen with the tool bar hidden shows it: it is toggled.
  form.N18Click();
  EXPECT_TRUE(form.N18.Checked());
  EXPECT_TRUE(form.N21.Checked());
  EXPECT_TRUE(form.N27.Visible() && form.N36.Visible());
  form.N27Click();
  EXPECT_FALSE(form.N18.Checked());
  EXPECT_FALSE(form.N27.Visible());
  form.SpeedButton9Click();
  form.SpeedButton7Click();
  ASSERT_EQ(ui_.shell_opens.size(), 2u);
  EXPECT_EQ(ui_.shell_opens[0], io::JoinPath(io::ProgramFolder(), "c_help/index.htm"));
  EXPECT_EQ(ui_.shell_opens[1], "http://www.quillmark.cn");
}

}  // namespace
}  // namespace thermal
