#include "classic/circuit/app/volt_form.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <filesystem>
#include <fstream>

#include "classic/circuit/draw/testing/scenes.h"
#include "classic/circuit/model/testing/experiment_writer.h"
#include "platform/gfx/png.h"
#include "classic/circuit/model/payload.h"
#include "classic/circuit/model/reader.h"
#include "classic/circuit/model/testing/scene_builder.h"
#include "classic/circuit/model/variables.h"
#include "platform/base/sanitizer.h"
#include "platform/text/number.h"
#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/io/scratch_file.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/testing/shell_word.h"
#include "platform/io/testing/lab_lessons.h"
#include "platform/sys/interaction.h"
#include "platform/sys/testing/refusal.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/player_start.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace volt {
namespace {

using io::testing::ShellWord;
using testing::ExperimentWriter;
using testing::SceneBuilder;

// A supply of 6 V with 1 ohm inside driving a 5 ohm resistor.
std::unique_ptr<VoltScene> SeriesScene() {
  auto s = MakeScene();
  SceneBuilder b(*s);
  PART_REC& supply = b.Part(kPowerSupply, 1, 6, "电源");
  supply.x = 150;
  PART_REC& r = b.Part(kResistor, 5, 0, "电阻");
  r.x = 400;
  b.Wire(supply.node_b, r.node_a);
  b.Wire(r.node_b, supply.node_a);
  return s;
}

std::string SeriesText() {
  ExperimentWriter w;
  w.Scene(*SeriesScene(), 6);
  return w.Bytes();
}

// A player bound to the scene, carrying the built-in pictures of the slots.
std::vector<uint8_t> Bound(const VoltScene& s, std::initializer_list<int> with_slots) {
  ExperimentWriter w;
  w.Scene(s, 6);
  io::PayloadWriter payload;
  payload.Add(w.Bytes());
  payload.Add(std::string_view("fuse"));
  payload.Add(std::string_view("bell"));
  for (int slot : with_slots) payload.Add(std::span<const uint8_t>(BuiltInSlotBmp(slot)));
  return payload.Bind(std::vector<uint8_t>(100, 0x90));
}

std::vector<uint8_t> BoundSeries() { return Bound(*SeriesScene(), {2, 12}); }

class VoltWindow : public ::testing::Test {
 protected:
  void TearDown() override { io::SetOwnExecutableForTests(""); }
  // Pretends the running program is a player with these bytes.
  void BeThePlayer(const std::vector<uint8_t>& bytes, const std::string& name) {
    const std::string path = io::JoinPath(io::TempFolder(), name);
    ASSERT_TRUE(io::WriteFileAtomic(path, bytes));
    io::SetOwnExecutableForTests(path);
  }
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
};

TEST_F(VoltWindow, ReadsItsPayloadWhenShownAndSolves) {
  BeThePlayer(BoundSeries(), "串联电路");
  TForm1 form;
  EXPECT_EQ(form.GetWindowState(), ui::WindowState::Maximized);
  EXPECT_EQ(form.Timer1.Interval(), 1);
  EXPECT_FALSE(form.Timer1.Enabled());  // until something can change
  std::vector<std::string> popup;
  for (int i = 0; i < form.PopupMenu1.Count(); ++i) popup.push_back(form.PopupMenu1.Items(i).Caption());
  EXPECT_EQ(popup, (std::vector<std::string>{"显示电流方向", "实物图/电学符号", "直线/曲线导线", "-", "旋转", "修复",
                                             "删除", "-", "退出", ""}));
  EXPECT_FALSE(form.N11.Visible());
  EXPECT_EQ(form.PopupMenu2.Items(0).Caption(), "打开盒子");
  for (ui::Label* label : {&form.Label1, &form.Label2, &form.Label3, &form.Label5, &form.Label6})
    EXPECT_FALSE(label->Visible());
  EXPECT_EQ(UsedCount(form.Scene().part_table), 0);  // nothing read before the window shows

  form.Show();
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(form.Caption(), "串联电路");
  const VoltScene& s = form.Scene();
  ASSERT_EQ(UsedCount(s.part_table), 2);
  EXPECT_NEAR(s.part_table[1].current, 1.0, 1e-12);
  EXPECT_EQ(s.picture_slots[2]->Width(), 58);
  EXPECT_EQ(s.picture_slots[12]->Width(), 82);
  // The drawing surface is the picture control's own size, and the step drew on it.
  EXPECT_EQ(form.Surface().Width(), form.Image1.Width());
  EXPECT_EQ(form.Surface().Height(), form.Image1.Height());
  WirePoint at;
  ASSERT_TRUE(TerminalPosition(s, s.part_table[0].node_b, at));
  EXPECT_NE(form.Surface().Pixel(at.x + 1, at.y), gfx::clWhite);
  EXPECT_EQ(form.Surface().Pixel(2, 2), gfx::clWhite);

  // The timer's ticks go on without a request: nothing to solve.
  form.Scene().part_table[1].current = 42;
  form.Timer1Timer();
  EXPECT_EQ(form.Scene().part_table[1].current, 42);
  form.player->step_request = 1;
  form.Timer1Timer();
  EXPECT_NEAR(form.Scene().part_table[1].current, 1.0, 1e-12);
}

TEST_F(VoltWindow, PopupViewCommandsRedrawTheScene) {
  BeThePlayer(BoundSeries(), "player");
  TForm1 form;
  form.Show();
  WirePoint at;
  ASSERT_TRUE(TerminalPosition(form.Scene(), form.Scene().part_table[1].node_a, at));
  // The resistor's terminal dot, on the side its wire does not come from.
  const auto dot = [&] { return form.Surface().Pixel(at.x + 1, at.y + 1); };
  EXPECT_EQ(dot(), gfx::clYellow);
  form.N2.on_click();
  EXPECT_EQ(form.Scene().view_mode, 1);
  EXPECT_NE(dot(), gfx::clYellow);
  form.N2.on_click();
  EXPECT_EQ(dot(), gfx::clYellow);
  form.N1.on_click();
  EXPECT_EQ(form.Painter().show_current_direction, 1);
  form.Scene().mouse.wire_selected = 1;
  form.N9.on_click();
  EXPECT_EQ(form.Scene().wire_table[0].wire_kind, kCurvedWire);
  EXPECT_EQ(form.player->step_request, 1);
}

// An idle player wakes nothing: its timer runs only while a tick can change
// something, and starts again after an event that asks for a step.
TEST_F(VoltWindow, TimerRunsOnlyWhileSomethingCanChange) {
  BeThePlayer(BoundSeries(), "player");
  TForm1 form;
  EXPECT_FALSE(form.Timer1.Enabled());
  form.Show();
  EXPECT_FALSE(form.Timer1.Enabled());
  form.Scene().mouse.wire_selected = 1;
  form.N9.on_click();  // a curved wire asks for a step
  EXPECT_TRUE(form.Timer1.Enabled());
  form.Timer1.on_timer();
  EXPECT_EQ(form.player->step_request, 0);
  EXPECT_FALSE(form.Timer1.Enabled());
  // A note with live values keeps it going; closing stops it for good.
  form.Scene().note_table[0].in_use = 1;
  form.Scene().note_table[0].has_fields = 1;
  form.Image1MouseMove(0, 5, 5);
  EXPECT_TRUE(form.Timer1.Enabled());
  form.Timer1.on_timer();
  EXPECT_TRUE(form.Timer1.Enabled());
  form.Close();
  EXPECT_FALSE(form.Timer1.Enabled());
}

// A bound series circuit with a note showing the variable U (fixed) and the
// given line.
std::vector<uint8_t> BoundNote(const std::string& line) {
  auto s = SeriesScene();
  const auto u = s->allbl.bl.Edit(1);
  u->name = "U";
  u->value = "6";
  s->allbl.count = 2;
  NOTE_REC& note = s->note_table[0];
  note.in_use = 1;
  note.x = 100;
  note.y = 300;
  note.font_height = -12;
  note.font_size = 9;
  note.font_name = "宋体";
  note.lines = {"电压 U = {U} V", line};
  return Bound(*s, {2, 12});
}

// A note showing values that do not change lets the timer stop once the
// tick after the first step has looked; one showing the clock keeps it going.
TEST_F(VoltWindow, NotesKeepTheTimerOnlyWhileWhatTheyShowChanges) {
  for (const bool clock : {false, true}) {
    BeThePlayer(BoundNote(clock ? "t = {t} s" : "no clock"), "notes");
    TForm1 form;
    form.Show();
    ASSERT_TRUE(ui_.messages.empty());
    EXPECT_TRUE(form.Timer1.Enabled()) << clock;
    for (int tick = 0; tick < 5 && form.Timer1.Enabled(); ++tick) form.Timer1.on_timer();
    EXPECT_EQ(form.Timer1.Enabled(), clock);
    form.Close();
  }
}

TEST_F(VoltWindow, ResizingStepsUntilTheWindowIsClosing) {
  BeThePlayer(BoundSeries(), "player");
  TForm1 form;
  form.Show();
  form.Scene().part_table[1].current = 42;
  form.FormResize();
  EXPECT_NEAR(form.Scene().part_table[1].current, 1.0, 1e-12);
  form.N8Click();  // 退出
  EXPECT_TRUE(form.closing);
  EXPECT_FALSE(form.Visible());
  form.Scene().part_table[1].current = 42;
  form.FormResize();
  EXPECT_EQ(form.Scene().part_table[1].current, 42);
}

TEST_F(VoltWindow, DamagedPayloadIsReportedAndTheWindowCloses) {
  std::vector<uint8_t> program = BoundSeries();
  program.resize(program.size() - 40);  // the last picture is cut short
  program.insert(program.end(), {100, 0, 0, 0});
  BeThePlayer(program, "damaged");
  TForm1 form;
  form.Show();
  ASSERT_EQ(ui_.messages.size(), 1u);
  // Only 确定: there is nothing to cancel.
  EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], "不能打开这个程序文件 ,请检查您的文件系统。"));
  EXPECT_FALSE(form.Visible());
}

// A player bound to this text, carrying the series circuit's pictures.
std::vector<uint8_t> BoundText(const std::string& text) {
  io::PayloadWriter payload;
  payload.Add(text);
  payload.Add(std::string_view("fuse"));
  payload.Add(std::string_view("bell"));
  for (int slot : {2, 12}) payload.Add(std::span<const uint8_t>(BuiltInSlotBmp(slot)));
  return payload.Bind(std::vector<uint8_t>(100, 0x90));
}

// The series circuit's text with a small picture of the experiment's own;
// `lines` are its lines, the picture's first line of digits at `first_digits`.
std::vector<std::string> SeriesLinesWithAPicture(size_t& first_digits) {
  auto s = SeriesScene();
  s->user_picture_table[0].in_use = 1;
  ExperimentWriter w;
  w.Scene(*s, 6, {gfx::Bitmap(4, 4).ToBmpBytes()});
  // The marker, the count, x, y, in use, the two counts of the block.
  first_digits = size_t(std::find(w.lines.begin(), w.lines.end(), "图片") - w.lines.begin()) + 7;
  return w.lines;
}

std::string TextOfLines(const std::vector<std::string>& lines) {
  ExperimentWriter w;
  w.lines = lines;
  return w.Bytes();
}

// A lesson whose text is refused leaves nothing to play: the player says
// why and closes, as it does for pictures past the budget and as a player
// with nothing bound does, where it stayed open on what it had read before
// the refusal, every command working. Each is said in the box every lab's
// player refuses in (they were untitled); another lab's lesson is said to
// be one, where it was a header of no known version.
TEST_F(VoltWindow, ARefusedTextIsSaidAndTheWindowCloses) {
  size_t digits = 0;
  std::vector<std::string> not_hexadecimal = SeriesLinesWithAPicture(digits);
  not_hexadecimal[digits][10] = 'G';
  std::string not_a_number = SeriesText();
  not_a_number.replace(not_a_number.find("\r\n5\r\n"), 5, "\r\n5O\r\n");
  const std::string series = SeriesText();
  struct Case {
    std::string what, text, said;
  };
  std::vector<Case> cases = {
      {"a picture's digit that is no hexadecimal digit", TextOfLines(not_hexadecimal),
       std::string(kMsgHexDataError) + "（实验文件第 " + std::to_string(digits + 1) + " 行第 11 个字符 'G' 不是十六进制数字）"},
      {"a line that is no number", not_a_number, "'5O' 不是有效的整数值（第 "},
      {"a text cut short", series.substr(0, series.size() / 2), ""},
      {"a header of no version", "Torvane 电路部分 v9\r\n", kMsgBadHeader},
  };
  for (const io::testing::LabLesson& l : io::testing::kLabLessons)
    if (l.lab != std::string_view(io::kVoltLab))
      cases.push_back({l.example, io::testing::ExampleBytes(l.example),
                       std::string("这是") + l.lab + "的实验，另一个实验室的实验，不是TorvaneVoltPlayer的实验，不能播放。"});
  // Bytes that are no text at all are said so, where the box quoted them
  // as a first line of no known version.
  cases.push_back({"a mechanics lesson", io::testing::ExampleBytes("free_fall.exp"),
                   "播放器带的实验不是实验文本：第 12 字节是零字节，其后还有内容。"});
  cases.push_back({"a program", std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(60, '\0') + "\x3e",
                   "播放器带的实验不是实验文本，是一个程序。"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    BeThePlayer(BoundText(c.text), "refused");
    TForm1 form;
    form.Show();
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], c.said));
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Timer1.Enabled());
  }
}

// The player reads its text where it lies in its payload, as volt-tool
// reads a bare text: a text of 320 MB whose picture passes the budget is
// refused by that picture's header, its first lines read and copied, where
// the player copied all of it before reading it (3 s). The text's digits
// are a hole here: only its first line of them is written.
TEST_F(VoltWindow, ATextIsRefusedByItsFirstLinesBeforeItIsCopiedWhole) {
  size_t digits = 0;
  std::vector<std::string> lines = SeriesLinesWithAPicture(digits);
  gfx::Bitmap one(1, 1);
  std::vector<uint8_t> header = one.BmpHeaderBytes();
  const int32_t side = 6325;
  std::memcpy(header.data() + 18, &side, 4);
  std::memcpy(header.data() + 22, &side, 4);
  const uint64_t picture_bytes = header.size() + uint64_t(side) * side * 4;
  header.resize(1024);
  ExperimentWriter head;
  head.Picture(header);
  lines[digits - 2] = std::to_string(picture_bytes / 1024);
  lines[digits - 1] = std::to_string(picture_bytes % 1024);
  lines[digits] = head.lines[2];
  lines.resize(digits + 1);
  const std::string start = TextOfLines(lines);
  const uint64_t length = start.size() + picture_bytes * 2 + picture_bytes / 1024 * 2 + 64;
  const std::string path = io::JoinPath(io::TempFolder(), "huge text");
  {
    std::ofstream out(path, std::ios::binary);
    const std::vector<uint8_t> program(100, 0x90);
    out.write(reinterpret_cast<const char*>(program.data()), std::streamsize(program.size()));
    const auto count = [&out](uint32_t n) { out.write(reinterpret_cast<const char*>(&n), 4); };
    count(uint32_t(length));
    out << start;
    out.seekp(std::streamoff(program.size() + 4 + length));
    count(0);
    count(0);
    count(uint32_t(program.size()));
  }
  io::SetOwnExecutableForTests(path);
  TForm1 form;
  form.Show();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, std::string(kMsgPicturesTooLarge) + "（第 " + std::to_string(digits - 1) +
                                      " 行起的图片 6325 × 6325，" + PicturePartWords(int64_t{side} * side) +
                                      "，之前的图片已有 0 像素）");
  EXPECT_FALSE(form.Visible());
  EXPECT_LT(std::filesystem::file_size(io::JoinPath(io::TempFolder(), kExperimentTempName)), uint64_t(8) << 20);
  std::filesystem::remove(path);
}

// A payload larger than any player carries is refused by the size its offset
// gives, before anything is read: here a sparse file of 1 GiB whose offset
// points at its start.
TEST_F(VoltWindow, OversizedPayloadIsRefusedUnread) {
  const std::string path = io::JoinPath(io::TempFolder(), "oversized");
  {
    std::ofstream(path, std::ios::binary) << "";
    std::filesystem::resize_file(path, uint64_t(1) << 30);
  }
  io::SetOwnExecutableForTests(path);
  TForm1 form;
  form.Show();
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The player named, with the payload's size and the bound.
  EXPECT_EQ(ui_.messages[0].text, "打开时出错：“oversized”末尾的实验数据有 " + std::to_string((uint64_t(1) << 30) - 4) +
                                      " 字节，至多 " + std::to_string(kMaxPayloadBytes) + " 字节");
  EXPECT_FALSE(form.Visible());
  std::filesystem::remove(path);
}

// The series circuit bound with sounds of these lengths.
std::vector<uint8_t> BoundWithSounds(size_t fuse, size_t bell) {
  io::PayloadWriter payload;
  payload.Add(SeriesText());
  payload.Add(std::string(fuse, 'F'));
  payload.Add(std::string(bell, 'B'));
  for (int slot : {2, 12}) payload.Add(std::span<const uint8_t>(BuiltInSlotBmp(slot)));
  return payload.Bind(std::vector<uint8_t>(100, 0x90));
}

// A private folder that fills part way, at each file the player unpacks:
// which file and why is said, nothing of the lesson is left in the folder
// while the box is up (the text or a sound cut at 100 MiB held the rest of
// a full disk until the window closed), and the player ends with status 1.
TEST_F(VoltWindow, AFolderThatFillsPartWayHoldsNothingWhileItIsSaid) {
  const uint64_t text = SeriesText().size();
  const size_t small = 16, large = size_t(64) << 10;
  ASSERT_GT(text, 100u);
  const struct {
    const char* what;
    uint64_t room;
    size_t fuse, bell;
    const char* file;
  } cases[] = {
      {"the text, at once", 0, small, small, kExperimentTempName},
      {"the text, part way", 100, small, small, kExperimentTempName},
      {"the fuse sound", text, large, small, kFuseSoundName},
      {"the bell sound", text, small, large, kBellSoundName},
  };
  ui::Application& app = *ui::Application::Instance();
  const std::string folder = io::TempFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    app.SetExitStatus(0);
    BeThePlayer(BoundWithSounds(c.fuse, c.bell), "filling");
    std::vector<std::string> left_while_said;
    ui_.while_message = [&](const sys::ScriptedInteraction::Message&) {
      for (const char* name : {kExperimentTempName, kFuseSoundName, kBellSoundName})
        if (std::filesystem::exists(io::JoinPath(folder, name))) left_while_said.push_back(name);
    };
    io::FailScratchWritesForTests(ENOSPC, c.room);
    TForm1 form;
    form.Show();
    io::FailScratchWritesForTests(0);
    ui_.while_message = nullptr;
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, std::string(kMsgOpenError) + "：无法写入文件“" + io::JoinPath(folder, c.file) +
                                        "”（磁盘已满，没有剩余的空间）。");
    EXPECT_EQ(left_while_said, std::vector<std::string>{});
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(app.ExitStatus(), 1);
  }
  app.SetExitStatus(0);
}

// Run as a child by VoltWindow.WithoutItsPrivateFolderSaysWhereItTriedAndEnds,
// with TMPDIR and the folder tried in place of /tmp as it gives them: what
// the player said, whether it went on, and how it would end.
TEST(VoltWindowChild, ReportsHowItStarts) {
  const std::optional<std::string> report = ui::testing::BecomePlayerStartChild();
  if (!report) GTEST_SKIP() << "only run as the child of VoltWindow.WithoutItsPrivateFolderSaysWhereItTriedAndEnds";
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  TForm1 form;
  form.Show();
  std::ofstream(*report) << ui::testing::Said(ui) << "shown " << form.Visible() << ", status "
                         << ui::Application::Instance()->ExitStatus() << ", parts " << UsedCount(form.Scene().part_table);
}

// With no private folder to unpack into (TMPDIR not there, nor the folder
// in place of /tmp), the player names the folders it tried and why, where
// it said "创建临时文件失败！" and then blamed its own file, and ends with
// status 1; with /tmp usable it plays without a word.
TEST_F(VoltWindow, WithoutItsPrivateFolderSaysWhereItTriedAndEnds) {
  BeThePlayer(BoundSeries(), "series");
  io::testing::TempFolder folder;
  const std::string missing = (folder.path / "missing").string(), usable = (folder.path / "tmp").string();
  std::filesystem::create_directories(usable);
  const struct {
    std::string tmpdir, fallback, said;
  } cases[] = {
      {missing, missing,
       "提示：不能在“" + missing + "”中建立临时文件夹：路径中的文件夹不存在，不能播放这个实验。\nshown 0, status 1, parts 0"},
      {missing, usable, "shown 1, status 0, parts 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fallback);
    EXPECT_EQ(ui::testing::ReportOfPlayerStart("VoltWindowChild.ReportsHowItStarts", io::OwnExecutable(), c.tmpdir,
                                               c.fallback),
              c.said);
  }
  EXPECT_TRUE(std::filesystem::is_empty(usable));
}

// A bound scene of one graph window of the given size, its point at
// (300, 250): its bitmap's corner lies 120 up and left of that point.
std::vector<uint8_t> BoundGraphWindow(int width, int height) {
  auto s = MakeScene();
  BitmapPictureMaker maker;
  GRAPH_WINDOW_REC& g = s->graph_window_table[0];
  g.in_use = 1;
  g.x = 300;
  g.y = 250;
  s->graph_bitmaps[0] = maker.Blank(width, height);
  return Bound(*s, {});
}

// One mouse event on the picture control, as the mouse delivers it.
void SendMouse(ui::Image& image, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF at(x, y);
  QMouseEvent e(type, at, image.Widget()->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(image.Widget(), &e);
}

// The left button pressed, moved with and released on the picture control.
void LeftDrag(ui::Image& image, int x, int y, int to_x, int to_y) {
  SendMouse(image, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
  if (to_x != x || to_y != y) SendMouse(image, QEvent::MouseMove, to_x, to_y, Qt::NoButton, Qt::LeftButton);
  SendMouse(image, QEvent::MouseButtonRelease, to_x, to_y, Qt::LeftButton, Qt::NoButton);
}

// A graph window smaller than the 240 x 240 square the first players
// assumed: its red frame is drawn round what is shown, and a press beside
// it, where the square would have reached, takes nothing.
TEST_F(VoltWindow, GraphWindowIsFramedAndGrabbedWhereItIsDrawn) {
  BeThePlayer(BoundGraphWindow(300, 200), "graph");
  TForm1 form;
  form.Show();
  ASSERT_TRUE(ui_.messages.empty());
  ASSERT_GE(form.Surface().Height(), 400);
  const GRAPH_WINDOW_REC& g = form.Scene().graph_window_table[0];
  const int left = 180, top = 130, right = left + 300, bottom = top + 200;

  LeftDrag(form.Image1, 330, 230, 330, 230);
  EXPECT_EQ(form.Scene().mouse.picked_kind, kSelectGraphWindow);
  const gfx::Bitmap& shown = form.Surface();
  EXPECT_EQ(shown.Pixel(330, bottom - 1), gfx::clRed);
  EXPECT_EQ(shown.Pixel(right - 1, 230), gfx::clRed);
  // Where the square's lower edge and right edge lay, outside the window.
  EXPECT_EQ(shown.Pixel(330, top + 239), gfx::clWhite);
  EXPECT_EQ(shown.Pixel(left + 239, bottom + 20), gfx::clWhite);

  // 25 pixels below the window: nothing is picked and nothing moves.
  LeftDrag(form.Image1, 330, bottom + 25, 330, bottom + 75);
  EXPECT_NE(form.Scene().mouse.picked_kind, kSelectGraphWindow);
  EXPECT_EQ(g.x, 300);
  EXPECT_EQ(g.y, 250);
  // Near its own lower edge the window is taken and dragged.
  LeftDrag(form.Image1, 330, bottom - 5, 330, bottom + 35);
  EXPECT_EQ(g.x, 300);
  EXPECT_EQ(g.y, 290);
}

// ---- notes following what changes the circuit ---------------------------------------

// A 6 V supply driving, round one loop, a switch, the left part of a 20 ohm
// rheostat (its slider half way), an ammeter, a multimeter on its current
// range, a thermometer's and a water gauge's contacts and a fuse; a coil
// whose magnet is pulled drives a galvanometer of its own. A note shows I,
// bound to the ammeter's current, and one G, bound to the galvanometer's.
std::unique_ptr<VoltScene> MeteredLoop(bool with_switch_wire = true) {
  auto s = MakeScene();
  SceneBuilder b(*s);
  using testing::Place;
  PART_REC& supply = Place(b.Part(kPowerSupply, 1, 6, "电源"), 100, 200);
  PART_REC& key = Place(b.Part(kSwitch, 0, 0, "开关"), 260, 200);
  RHEOSTAT_REC& rheostat = b.Rheostat(20, 0.5);
  rheostat.x = 480;
  rheostat.y = 200;
  PART_REC& ammeter = Place(b.Part(kAmmeter, 0.01, 0, "电流表"), 680, 200);
  PART_REC& multimeter = Place(b.Part(kMultimeter, 1e-50, 0, "多用表"), 520, 400);
  multimeter.value[3] = 2;
  PART_REC& thermometer = Place(b.Part(kThermometer, 0.001, 0, "温度计"), 300, 420);
  thermometer.value[3] = 30;
  PART_REC& gauge = Place(b.Part(kWaterLevelGauge, 0.001, 0, "水位计"), 150, 420);
  gauge.value[3] = 20;
  PART_REC& fuse = Place(b.Part(kFuse, 0.001, 0, "保险丝"), 60, 300);
  fuse.value[2] = 10;
  b.Wire(supply.node_b, key.node_a);
  // Terminal 2 to terminal 1: the part of the coil left of the slider.
  if (with_switch_wire) b.Wire(key.node_b, rheostat.terminal[2].id);
  b.Wire(rheostat.terminal[1].id, ammeter.node_a);
  b.Wire(ammeter.node_b, multimeter.node_a);
  b.Wire(multimeter.node_b, thermometer.node_a);
  b.Wire(thermometer.node_b, gauge.node_b);
  b.Wire(gauge.node_a, fuse.node_b);
  b.Wire(fuse.node_a, supply.node_a);
  PART_REC& coil = Place(b.Part(kCoilAndMagnet, 10, 0, "线圈"), 740, 560);
  coil.value[3] = 150;
  coil.value[4] = 1;
  coil.value[5] = 1;
  PART_REC& meter = Place(b.Part(kGalvanometer, 100, 0, "灵敏电流计"), 740, 330);
  meter.value[3] = 1;
  b.Wire(coil.node_a, meter.node_a);
  b.Wire(coil.node_b, meter.node_b);
  for (const auto& [k, name, binding] : {std::tuple{1, "I", "电流表 电流"}, {2, "G", "灵敏电流计 电流"}}) {
    const auto v = s->allbl.bl.Edit(size_t(k));
    v->name = name;
    v->binding = binding;
  }
  s->allbl.count = 3;
  for (const auto& [n, line] : {std::pair{0, "I = {I} A"}, {1, "G = {G} A"}}) {
    NOTE_REC& note = s->note_table[size_t(n)];
    note.in_use = 1;
    note.x = 20;
    note.y = 20 + 24 * n;
    note.font_height = -12;
    note.font_size = 9;
    note.font_name = "宋体";
    note.lines = {line};
  }
  return s;
}

// A value as a note's field shows it: the variable holds the number's text,
// the field at most three decimals of it.
std::string FieldText(double value) {
  double held = 0, rounded = 0;
  EXPECT_TRUE(text::TryStrToFloat(text::FloatToStr(value), held));
  EXPECT_TRUE(text::TryStrToFloat(NumToEffectNum(-3, held), rounded, '.'));
  return text::FloatToStr(rounded);
}

const PART_REC& PartNamed(const VoltScene& s, const std::string& name) {
  for (int i = 0; i < UsedCount(s.part_table); ++i)
    if (s.part_table[size_t(i)].name == name) return s.part_table[size_t(i)];
  ADD_FAILURE() << name;
  return s.part_table[0];
}

// A window showing the metered loop (changed by `prepare`), its drawing
// passes reported, ticked as its running timer would be ticked.
class ShownNotes : public VoltWindow {
 public:
  void Open(const std::function<void(VoltScene&)>& prepare) {
    auto s = MeteredLoop(!prepare_without_switch_wire_);
    if (prepare) prepare(*s);
    std::vector<int> pictures;
    for (const PayloadPicture& p : PayloadPictures(*s)) pictures.push_back(p.slot);
    ExperimentWriter w;
    w.Scene(*s, 6);
    io::PayloadWriter payload;
    payload.Add(w.Bytes());
    payload.Add(std::string_view("fuse"));
    payload.Add(std::string_view("bell"));
    for (int slot : pictures) payload.Add(std::span<const uint8_t>(BuiltInSlotBmp(slot)));
    BeThePlayer(payload.Bind(std::vector<uint8_t>(100, 0x90)), "notes");
    form_ = std::make_unique<TForm1>();
    form_->Show();
    ASSERT_TRUE(ui_.messages.empty());
    form_->player->shown = &shown_;
    form_->DrawScene();
    Ticks();
  }
  // What the event loop does while the timer runs: its ticks, until it
  // stops (a clock shown keeps it going: then a few).
  void Ticks() {
    for (int k = 0; k < 8 && form_->Timer1.Enabled(); ++k) {
      form_->Timer1.on_timer();
      Saw();
    }
  }
  void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    SendMouse(form_->Image1, type, x, y, button, held);
    Saw();
    Ticks();
  }
  void Press(int x, int y) { Mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton); }
  void MoveHeld(int x, int y) { Mouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton); }
  void Release(int x, int y) { Mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton); }
  void Drag(int x, int y, int to_x, int to_y) {
    Press(x, y);
    MoveHeld((x + to_x) / 2, (y + to_y) / 2);
    MoveHeld(to_x, to_y);
    Release(to_x, to_y);
  }
  void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, x, y, button, button);
    Mouse(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
  }
  void DoubleClick(int x, int y) {
    Click(x, y);
    Mouse(QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
  }
  // The line of the last drawing pass that begins so.
  std::string Drawn(const std::string& start) const {
    for (const std::string& t : shown_.texts)
      if (t.starts_with(start)) return t;
    return "(none)";
  }
  // Records every text the note of `watched_` showed, in turn.
  void Saw() {
    if (watched_.empty()) return;
    const std::string now = Drawn(watched_);
    if (seen_.empty() || seen_.back() != now) seen_.push_back(now);
  }
  const VoltScene& S() const { return form_->Scene(); }

  ShownLog shown_;
  std::unique_ptr<TForm1> form_;
  std::string watched_;
  std::vector<std::string> seen_;
  bool prepare_without_switch_wire_ = false;
};

// Every way the current through the ammeter (or the galvanometer) changes,
// each through the window's own events: the note showing it is drawn again
// with the new value, at rest (the timer stopped, nothing else to show) and
// while something keeps the player running (a clock shown), without a click
// elsewhere. The slider and the levels once solved without telling the notes.
// (The player takes no keys; its dialogs, the warning and a black box's
// password, change no value.)
TEST_F(ShownNotes, EveryChangeOfAShownValueRedrawsItsNote) {
  struct Path {
    const char* what;
    std::function<void(VoltScene&)> prepare;
    std::function<void(ShownNotes&)> act;
    const char* note = "I = ";
    bool loop_wired = true;
  };
  const auto clock = [](VoltScene& s) {
    s.note_table[2] = s.note_table[1];
    s.note_table[2].y = 68;
    s.note_table[2].lines = {"t = {t} s"};
  };
  // The slider's handle at half way, taken to nine tenths.
  const auto slide = [](ShownNotes& t) { t.Drag(480, 180, 518, 180); };
  const Path paths[] = {
      {"slider at rest", nullptr, slide},
      {"slider while running", clock, slide},
      {"water level at rest", nullptr, [](ShownNotes& t) { t.Drag(150, 420, 150, 460); }},
      {"water level while running", clock, [](ShownNotes& t) { t.Drag(150, 420, 150, 460); }},
      {"thermometer at rest", nullptr, [](ShownNotes& t) { t.Drag(286, 420, 286, 470); }},
      {"magnet pulled", nullptr, [](ShownNotes& t) { t.Drag(712, 440, 712, 400); }, "G = "},
      {"switch double-clicked", nullptr, [](ShownNotes& t) { t.DoubleClick(260, 200); }},
      {"multimeter turned (right button)", nullptr, [](ShownNotes& t) { t.Click(508, 485, Qt::RightButton); }},
      {"multimeter turned (left button)", nullptr, [](ShownNotes& t) { t.Click(508, 485); }},
      {"switch deleted (删除)", nullptr,
       [](ShownNotes& t) {
         t.Click(260, 200, Qt::RightButton);
         t.form_->N6.on_click();
         t.Saw();
         t.Ticks();
       }},
      {"fuse repaired (修复)",
       [](VoltScene& s) {
         for (PART_REC& p : s.part_table)
           if (p.name == "保险丝") p.open = 1;
       },
       [](ShownNotes& t) {
         t.Click(60, 300, Qt::RightButton);
         t.form_->N5.on_click();
         t.Saw();
         t.Ticks();
       }},
      {"wire drawn", nullptr, [](ShownNotes& t) {
         t.Click(293, 216);
         t.Click(434, 219);
       }, "I = ", false},
      {"event program", [](VoltScene& s) {
         const auto j = s.allbl.bl.Edit(3);
         j->name = "J";
         s.allbl.count = 4;
         s.note_table[0].lines = {"J = {J} A"};
         s.allcx.cx[0].lines = {"J=I*2"};
         s.allcx.cx[0].line_count = 1;
         s.allcx.count = 1;
       }, slide, "J = "},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.what);
    prepare_without_switch_wire_ = !path.loop_wired;
    watched_ = path.note;
    seen_.clear();
    Open(path.prepare);
    const std::string before = Drawn(path.note);
    if (!path.prepare) {
      EXPECT_FALSE(form_->Timer1.Enabled());
    }
    path.act(*this);
    // What the meter reads now, shown by its note.
    const double ammeter = -PartNamed(S(), "电流表").current;
    const double galvanometer = -PartNamed(S(), "灵敏电流计").current;
    const double value = std::string(path.note) == "G = " ? galvanometer
                         : std::string(path.note) == "J = " ? 2 * ammeter
                                                            : ammeter;
    EXPECT_EQ(Drawn(path.note), path.note + FieldText(value) + " A");
    EXPECT_GE(seen_.size(), 2u) << before;
    form_->Close();
    form_.reset();
  }
}

std::string Bin(const char* program);

// The player as built, started with nothing appended, says so and ends.
TEST_F(VoltWindow, PlayerWithNothingBoundSaysSoAndCloses) {
  io::SetOwnExecutableForTests(Bin("TorvaneVoltPlayer"));
  TForm1 form;
  form.Show();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], kMsgNothingBound));
  EXPECT_FALSE(form.Visible());
}

// ---- the built programs -------------------------------------------------------------

// A built program: in TORVANE_BIN, or in bin/ beside the test program's folder.
std::string Bin(const char* program) {
  const char* bin = std::getenv("TORVANE_BIN");
  const std::string folder = bin && *bin ? bin : io::FolderOf(io::FolderOf(io::OwnExecutable())) + "/bin";
  return folder + "/" + program;
}

struct Outcome {
  int status;
  std::string out;
};

Outcome Execute(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  Outcome run{-1, ""};
  if (!pipe) return run;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) run.out.append(buf, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The series circuit as a text and bound into a copy of the player, made
// once for the tests that start the programs.
class VoltProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string folder = io::TempFolder();
    text_ = io::JoinPath(folder, "series.txt");
    player_ = io::JoinPath(folder, "Series");
    ASSERT_TRUE(io::WriteFileAtomic(text_, SeriesText()));
    ASSERT_EQ(Execute(Bin("volt-tool") + " bind '" + text_ + "' '" + player_ + "'").status, 0);
  }
  static std::string Tool(const std::string& arguments) { return Bin("volt-tool") + " " + arguments; }
  static inline std::string text_, player_;
};

// The binds that weigh large pictures: a suite of their own, so that on a
// busy machine each half runs beside the other within its time.
class VoltBind : public VoltProgram {};

TEST_F(VoltProgram, BoundPlayerStartsShowingItsCircuit) {
  const Outcome run = Execute(std::string(kShowThenClose) + "'" +
                              player_ + "' 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("caption: Series\nmaximized: 1\ncomponents: 2\nwires: 2\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("component: 电阻 1 1\n"), std::string::npos) << run.out;
}

// The built player ends with status 1 once it has said why it cannot play
// what it carries (it ended with 0), and with 0 after playing, also where
// TMPDIR is not there.
TEST_F(VoltProgram, ARefusalEndsThePlayerWithStatusOne) {
  std::vector<uint8_t> cut = io::ReadFile(player_).value_or(std::vector<uint8_t>{});
  ASSERT_GT(cut.size(), 44u);
  const std::vector<uint8_t> offset(cut.end() - 4, cut.end());
  cut.resize(cut.size() - 44);  // the last picture cut short
  cut.insert(cut.end(), offset.begin(), offset.end());
  const std::string damaged = io::JoinPath(io::TempFolder(), "Damaged");
  ASSERT_TRUE(io::WriteExecutable(damaged, cut));
  const struct {
    std::string environment, program;
    int status;
  } cases[] = {
      {"", damaged, 1},
      {"TMPDIR=" + ShellWord(io::JoinPath(io::TempFolder(), "missing")) + " ", player_, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment + c.program);
    EXPECT_EQ(Execute(c.environment + kShowThenClose + ShellWord(c.program) +
                      " > /dev/null 2>&1")
                  .status,
              c.status);
  }
}

// The number after "key": in the JSON text from `from` on.
double Field(const std::string& json, size_t from, const std::string& key) {
  const size_t at = json.find("\"" + key + "\": ", from);
  return at == std::string::npos ? NAN : std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

TEST_F(VoltProgram, ToolReportsBoundAndBareExperimentsAlike) {
  const Outcome bare = Execute(Tool("info '" + text_ + "'"));
  const Outcome bound = Execute(Tool("info '" + player_ + "'"));
  ASSERT_EQ(bare.status, 0);
  ASSERT_EQ(bound.status, 0);
  EXPECT_NE(bare.out.find("\"pictures\": []"), std::string::npos) << bare.out;
  EXPECT_NE(bound.out.find("\"pictures\": [{\"slot\": 2, \"w\": 58, \"h\": 20}, {\"slot\": 12, \"w\": 82, \"h\": 72}]"),
            std::string::npos)
      << bound.out;
  // Everything before the pictures is the same.
  EXPECT_EQ(bare.out.substr(0, bare.out.find("\"pictures\"")), bound.out.substr(0, bound.out.find("\"pictures\"")));
  EXPECT_NE(bare.out.find("{\"name\": \"电阻\", \"kind\": 1, \"ids\": [4, 5, 6], \"values\": [5, 0, 0, 0, 0, 0, 0], "
                          "\"state\": 0}"),
            std::string::npos)
      << bare.out;

  const Outcome solve = Execute(Tool("solve '" + player_ + "' --steps 5 --every 2 --ms 10"));
  ASSERT_EQ(solve.status, 0);
  // Steps 2, 4 and the last one.
  EXPECT_EQ(std::count(solve.out.begin(), solve.out.end(), '\n'), 3) << solve.out;
  EXPECT_EQ(solve.out.find("{\"step\": 2, \"t\": 0.02, \"solved\": true"), 0u) << solve.out;
  EXPECT_NE(solve.out.find("{\"step\": 5, \"t\": 0.05"), std::string::npos);
  const size_t resistor = solve.out.rfind("\"name\": \"电阻\", \"kind\": 1, \"state\": 0, \"va\": ");
  ASSERT_NE(resistor, std::string::npos) << solve.out;
  for (const auto& [key, value] : {std::pair{"va", 5.0}, {"i", 1.0}, {"U", 5.0}, {"I", 1.0}, {"P", 5.0}})
    EXPECT_NEAR(Field(solve.out, resistor, key), value, 1e-12) << key;
}

// info and solve report what the drawing pass decides, not its pixels:
// they run where no GUI could start (an unknown Qt platform aborts any
// that tries, and drawing text would), and like render they keep standard
// error for refusals, also outside a desktop session. The bundled examples
// carry notes, captions, needles and read-outs; the bound player its pictures.
TEST_F(VoltProgram, ToolSucceedsWithoutAGuiAndSilently) {
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  std::vector<std::string> files = {player_};
  for (const auto& entry : std::filesystem::directory_iterator(std::string(source) + "/examples/classic_circuit"))
    if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
  ASSERT_GT(files.size(), 1u);
  const std::string png = io::JoinPath(io::TempFolder(), "quiet.png");
  for (const std::string& file : files) {
    for (const std::string& command : {"info '" + file + "'", "solve '" + file + "' --steps 20"}) {
      SCOPED_TRACE(command);
      const std::string tool = "env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=no-such-platform " + Tool(command);
      const Outcome out = Execute(tool + " 2>/dev/null");
      EXPECT_EQ(out.status, 0);
      EXPECT_FALSE(out.out.empty());
      const Outcome errors = Execute(tool + " 2>&1 >/dev/null");
      EXPECT_EQ(errors.out, "");
    }
    // The sanitizer build's leak report would list the font library's
    // suppressed leaks on standard error: only its findings count.
    const Outcome render = Execute("LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" env -u "
                                   "XDG_RUNTIME_DIR " + Tool("render '" + file + "' '" + png + "' 2>&1"));
    EXPECT_EQ(render.status, 0) << file;
    EXPECT_EQ(render.out, "") << file;
  }
}

TEST_F(VoltProgram, ToolRefusesWithTheMessageAndExitCodes) {
  const std::string folder = io::TempFolder();
  const std::string text = io::JoinPath(folder, "bad.txt");
  std::string bad = SeriesText();
  bad.replace(bad.find("\r\n5\r\n"), 5, "\r\n5O\r\n");
  ASSERT_TRUE(io::WriteFileAtomic(text, bad));
  const Outcome refused = Execute(Bin("volt-tool") + " info '" + text + "' 2>&1");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("'5O' 不是有效的整数值（第 "), std::string::npos) << refused.out;
  EXPECT_EQ(Execute(Bin("volt-tool") + " bind '" + text + "' '" + folder + "/x' 2>/dev/null").status, 1);
  EXPECT_FALSE(io::FileExists(folder + "/x"));
  EXPECT_EQ(Execute(Bin("volt-tool") + " solve '" + text + "' --steps 0 2>/dev/null").status, 2);
  EXPECT_EQ(Execute(Bin("volt-tool") + " render '" + text + "' 2>/dev/null").status, 2);
  EXPECT_EQ(Execute(Bin("volt-tool") + " render '" + text + "' '" + folder + "/x.png' 2>/dev/null").status, 1);
  EXPECT_FALSE(io::FileExists(folder + "/x.png"));
  // Two pictures for one slot, or two of a sound: one of them would be
  // left out without a word.
  const std::string good = io::JoinPath(folder, "good.txt");
  ASSERT_TRUE(io::WriteFileAtomic(good, SeriesText()));
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "a.bmp"), gfx::Bitmap(2, 2).ToBmpBytes()));
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, "b.bmp"), gfx::Bitmap(3, 3).ToBmpBytes()));
  const struct {
    std::string given;
    int status;
    std::string said;
  } refused_binds[] = {
      {"2=a.bmp 2=b.bmp", 2, "第 2 号器件图片给了两次（“a.bmp”和“b.bmp”），只能绑定一个文件。"},
      {"2=a.bmp 02=b.bmp", 2, "第 2 号器件图片给了两次（“a.bmp”和“b.bmp”），只能绑定一个文件。"},
      {"fuse=a.wav fuse=b.wav", 2, "fuse给了两次（“a.wav”和“b.wav”），只能绑定一个文件。"},
      // A picture for a slot the lesson never shows.
      {"45=a.bmp", 1, "“a.bmp”是第 45 号器件图片，这个实验不用它，无法绑定。"},
  };
  for (const auto& r : refused_binds) {
    const Outcome run = Execute("cd '" + folder + "' && " + Bin("volt-tool") + " bind good.txt y " + r.given + " 2>&1");
    EXPECT_EQ(run.status, r.status) << r.given << run.out;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), r.said) << run.out;
    EXPECT_FALSE(io::FileExists(folder + "/y")) << r.given;
  }
  // A bound player whose payload is damaged.
  const std::string damaged = io::JoinPath(folder, "damaged");
  std::string elf = "\x7F" "ELF....";
  elf += std::string("\xFF\xFF\xFF\x7F", 4);
  ASSERT_TRUE(io::WriteFileAtomic(damaged, elf));
  const Outcome unreadable = Execute(Bin("volt-tool") + " solve '" + damaged + "' 2>&1");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.out.find("不能打开这个程序文件"), std::string::npos);
}

// Files larger than any experiment are refused by their size before they are
// read (each would take minutes and gigabytes otherwise): a sparse 1 GiB file,
// a valid text with 400 MB after it, a bound player with 300 MB after it, and
// the player with nothing bound.
TEST_F(VoltProgram, ToolRefusesWhatNoExperimentCouldBe) {
  const std::string folder = io::TempFolder();
  const auto grown = [&](const std::string& name, const std::string& start, uint64_t size) {
    const std::string path = io::JoinPath(folder, name);
    std::ofstream(path, std::ios::binary) << start;
    std::filesystem::resize_file(path, size);
    return path;
  };
  const std::vector<uint8_t> player = io::ReadFile(player_).value_or(std::vector<uint8_t>{});
  const std::string bound(player.begin(), player.end());
  struct Case {
    std::string path;
    std::string message;
  };
  // A player whose last bytes are zeros: a payload from its first byte,
  // past the bound when it is larger (named, with its size and the bound).
  const uint64_t huge_size = kMaxPayloadBytes + 5;
  const Case cases[] = {
      {grown("sparse.txt", "", uint64_t(1) << 30), "文件“sparse.txt”有 1073741824 字节，实验文件至多 354418688 字节。"},
      {grown("junk.txt", SeriesText(), SeriesText().size() + (uint64_t(400) << 20)),
       TextPastBoundMessage("junk.txt", SeriesText().size() + (uint64_t(400) << 20))},
      {grown("junk_player", bound, bound.size() + (uint64_t(300) << 20)), kMsgCannotOpenProgram},
      {grown("huge_player", bound, huge_size),
       "打开时出错：“huge_player”末尾的实验数据有 " + std::to_string(huge_size - 4) + " 字节，至多 " +
           std::to_string(kMaxPayloadBytes) + " 字节"},
      {Bin("TorvaneVoltPlayer"), "“" + Bin("TorvaneVoltPlayer") + "”是TorvaneVoltPlayer，这个播放程序没有绑定实验，不能打开。"},
  };
  for (const Case& c : cases) {
    const Outcome refused = Execute(Tool("info '" + c.path + "' 2>&1"));
    EXPECT_EQ(refused.status, 1) << c.path;
    EXPECT_EQ(refused.out, std::string(c.message) + "\n") << c.path;
  }
}

// The series circuit as a text at `path` holding pictures of these sizes.
std::string WriteSeriesPictureText(const std::string& path, const std::vector<testing::PictureOfSize>& pictures) {
  std::ofstream out(path, std::ios::binary);
  testing::WritePictureText(out, *SeriesScene(), pictures);
  return path;
}

// The pixel budget decides how large a text's pictures may be, not its
// length: a photograph of 8 megapixels at 24 bits (a text of 48 MB), two
// 2560 x 1440 screenshots at 32 bits (59 MB) and an A4 page scanned at 600
// dpi in black and white (4960 x 7016, 34.8 million pixels in a text of
// 9 MB) are read, drawn and bound, and the bound player starts; a text past
// the cap is refused by bind as the player refuses it.
TEST_F(VoltBind, PicturesUpToThePixelBudgetAreReadDrawnAndBound) {
  const std::string folder = io::TempFolder();
  const auto write = [&](const std::string& name, const std::vector<testing::PictureOfSize>& pictures) {
    return WriteSeriesPictureText(io::JoinPath(folder, name), pictures);
  };
  const std::string photograph = write("photograph.txt", {{3264, 2448, 24}});
  const std::string screenshots = write("screenshots.txt", {{2560, 1440, 32}, {2560, 1440, 32, 900, 700}});
  const std::string scan = write("scan.txt", {{4960, 7016, 1}});
  const std::string bound = io::JoinPath(folder, "Photograph");
  for (const auto& [text, shown] :
       {std::pair{screenshots, std::string("\"user_pictures\": [{\"x\": 400, \"y\": 300, \"w\": 2560, \"h\": 1440}, "
                                           "{\"x\": 900, \"y\": 700, \"w\": 2560, \"h\": 1440}]")},
        {scan, "\"user_pictures\": [{\"x\": 400, \"y\": 300, \"w\": 4960, \"h\": 7016}]"},
        {photograph, "\"user_pictures\": [{\"x\": 400, \"y\": 300, \"w\": 3264, \"h\": 2448}]"}}) {
    SCOPED_TRACE(text);
    ASSERT_EQ(Execute(Tool("bind '" + text + "' '" + bound + "' 2>&1")).out, "");
    const Outcome info = Execute(Tool("info '" + bound + "' 2>&1"));
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find(shown), std::string::npos) << info.out.substr(0, 500);
  }
  const std::string png = io::JoinPath(folder, "photograph.png");
  EXPECT_EQ(Execute(Tool("render '" + photograph + "' '" + png + "'")).status, 0);
  EXPECT_EQ(gfx::LoadPngFile(png).value_or(gfx::Bitmap()).Pixel(400, 600) == gfx::clWhite, false);
  const Outcome run = Execute(std::string(kShowThenClose) + "'" + bound +
                              "' 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("components: 2\n"), std::string::npos) << run.out;
  // Past the cap the text is refused, unread, with the player's message.
  std::filesystem::resize_file(photograph, kMaxExperimentBytes + 1);
  for (const std::string& command : {"info '" + photograph + "'", "bind '" + photograph + "' '" + bound + "2'"}) {
    const Outcome refused = Execute(Tool(command + " 2>&1"));
    EXPECT_EQ(refused.status, 1) << command;
    EXPECT_EQ(refused.out, TextPastBoundMessage(photograph, kMaxExperimentBytes + 1) + "\n") << command;
  }
  EXPECT_FALSE(io::FileExists(bound + "2"));
  for (const std::string& file : {photograph, screenshots, scan, bound, png}) std::filesystem::remove(file);
}

// Bind makes no player that the player cannot read: two sounds of 50 MiB
// beside the text are carried and read back; a sound that would take the
// payload past what a player reads is refused by its size, unread.
TEST_F(VoltBind, BindMakesNoPayloadThePlayerRefuses) {
  const std::string folder = io::TempFolder();
  const auto sound = [&](const std::string& name, uint64_t size) {
    const std::string path = io::JoinPath(folder, name);
    std::ofstream(path, std::ios::binary) << "RIFF";
    std::filesystem::resize_file(path, size);
    return path;
  };
  const std::string fuse = sound("fuse.wav", uint64_t(50) << 20), bell = sound("bell.wav", uint64_t(50) << 20);
  const std::string bound = io::JoinPath(folder, "Sounds");
  ASSERT_EQ(Execute(Tool("bind '" + text_ + "' '" + bound + "' fuse='" + fuse + "' bell='" + bell + "' 2>&1")).out, "");
  const Outcome info = Execute(Tool("info '" + bound + "' 2>&1"));
  EXPECT_EQ(info.status, 0) << info.out;
  std::filesystem::remove(bound);
  const std::string huge = sound("huge.wav", kMaxPayloadBytes);
  const Outcome refused = Execute(Tool("bind '" + text_ + "' '" + bound + "' bell='" + huge + "' 2>&1"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "“" + huge + "”太大，无法绑定。\n");
  EXPECT_FALSE(io::FileExists(bound));
  for (const std::string& file : {fuse, bell, huge}) std::filesystem::remove(file);
}

// Bind holds what it binds a piece at a time, and the text's pictures no
// longer than it checks each: two 2560 x 1440 screenshots at 32 bits (a
// text of 59 MB) are bound within 220 MB of address space (it took 350:
// the text, the payload and the bound file held at once, beside the
// decoded pictures), or, checked by the address sanitizer, without one
// block of more than 32 MB; the bound player reads them back.
TEST_F(VoltBind, BindHoldsNoCopyOfWhatItBinds) {
  const std::string folder = io::TempFolder();
  const std::string text = WriteSeriesPictureText(io::JoinPath(folder, "held.txt"), {{2560, 1440, 32}, {2560, 1440, 32, 900, 700}});
  const std::string bound = io::JoinPath(folder, "Held");
#ifdef TORVANE_ASAN
  const std::string held = "export ASAN_OPTIONS=\"$ASAN_OPTIONS:max_allocation_size_mb=32:allocator_may_return_null=1\"; ";
#else
  const std::string held = "ulimit -v 220000; ";
#endif
  const Outcome run = Execute("(" + held + "exec " + Tool("bind '" + text + "' '" + bound + "'") + ") 2>&1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  const Outcome info = Execute(Tool("info '" + bound + "' 2>&1"));
  EXPECT_NE(info.out.find("\"user_pictures\": [{\"x\": 400, \"y\": 300, \"w\": 2560, \"h\": 1440}, "
                          "{\"x\": 900, \"y\": 700, \"w\": 2560, \"h\": 1440}]"),
            std::string::npos)
      << info.out.substr(0, 500);
  for (const std::string& file : {text, bound}) std::filesystem::remove(file);
}

// Bind decodes each of the text's pictures as the player will, to check it,
// and keeps none of their pixels: the text's pictures it read hold none
// when it ends (it kept them all, as info does, when nothing asked it not
// to).
TEST_F(VoltBind, BindKeepsNoDecodedPixels) {
  const std::string folder = io::TempFolder();
  const std::string text = WriteSeriesPictureText(io::JoinPath(folder, "kept.txt"), {{640, 480, 24}, {320, 200, 32, 900, 700}});
  const std::string bound = io::JoinPath(folder, "Kept");
  const Outcome run = Execute("TORVANE_REPORT_PICTURES=1 " + Tool("bind '" + text + "' '" + bound + "' 2>&1"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "decoded pixels held: 0\n");
  const Outcome info = Execute(Tool("info '" + bound + "' 2>&1"));
  EXPECT_NE(info.out.find("\"user_pictures\": [{\"x\": 400, \"y\": 300, \"w\": 640, \"h\": 480}, "
                          "{\"x\": 900, \"y\": 700, \"w\": 320, \"h\": 200}]"),
            std::string::npos)
      << info.out.substr(0, 500);
  for (const std::string& file : {text, bound}) std::filesystem::remove(file);
}

// Bind weighs the pictures it binds, the ones given for a slot in place of
// the player's own: graph windows that leave 8704 pixels of the budget
// leave no room for the series circuit's own supply picture and its copy
// (82 x 72, twice), which bind refuses as the player would, but room for
// pictures of 1 x 1 given for both slots. (Bind refused those too: it
// weighed the player's own pictures as well.)
TEST_F(VoltBind, BindWeighsThePicturesGivenInPlaceOfThePlayersOwn) {
  const std::string folder = io::TempFolder();
  auto s = SeriesScene();
  BitmapPictureMaker maker;
  for (int k = 0; k < kGraphWindows; ++k) {
    s->graph_window_table[size_t(k)].in_use = 1;
    s->graph_bitmaps[size_t(k)] = maker.Blank(2048, k < 9 ? 2048 : 1095);
  }
  ExperimentWriter w;
  w.Scene(*s, 6);
  const std::string text = io::JoinPath(folder, "windows.txt"), dot = io::JoinPath(folder, "dot.bmp");
  const std::string bound = io::JoinPath(folder, "Windows");
  ASSERT_TRUE(io::WriteFileAtomic(text, w.Bytes()));
  ASSERT_TRUE(io::WriteFileAtomic(dot, gfx::Bitmap(1, 1).ToBmpBytes()));
  const Outcome own = Execute(Tool("bind '" + text + "' '" + bound + "' 2>&1"));
  EXPECT_EQ(own.status, 1);
  EXPECT_EQ(own.out, std::string(kMsgPicturesTooLarge) + "（第 2 张器件图片 82 × 72，连同 1 个器件的副本共 " +
                         PicturePartWords(2 * 82 * 72) + "，之前的图片已有 " +
                         PicturePartWords(kMaxPicturePixels - 8704 + 2 * 58 * 20) + "）\n");
  EXPECT_FALSE(io::FileExists(bound));
  const Outcome given = Execute(Tool("bind '" + text + "' '" + bound + "' 2='" + dot + "' 12='" + dot + "' 2>&1"));
  EXPECT_EQ(given.status, 0);
  EXPECT_EQ(given.out, "");
  const Outcome info = Execute(Tool("info '" + bound + "' 2>&1"));
  EXPECT_NE(info.out.find("{\"slot\": 12, \"w\": 1, \"h\": 1}"), std::string::npos) << info.out.substr(0, 300);
  for (const std::string& file : {text, dot, bound}) std::filesystem::remove(file);
}

// A picture given for a slot is weighed by its header before the rest of it
// is read: a 7000 x 6000 photo (126 MB, written sparse here) was read whole
// first, taking 2 s and 145 MB. Within 160 MB of address space (or, checked
// by the address sanitizer, without a block of more than 32 MB) it is
// refused, with the size its header gives.
TEST_F(VoltBind, BindWeighsAGivenPictureByItsHeaderBeforeReadingIt) {
  const std::string folder = io::TempFolder();
  const std::string photo = io::JoinPath(folder, "photo.bmp"), bound = io::JoinPath(folder, "Photo");
  {
    gfx::Bitmap one(1, 1);
    one.SetPixelFormat(24);
    std::vector<uint8_t> header = one.BmpHeaderBytes();
    const int32_t w = 7000, h = 6000;
    std::memcpy(header.data() + 18, &w, 4);
    std::memcpy(header.data() + 22, &h, 4);
    ASSERT_TRUE(io::WriteFileAtomic(photo, header));
    std::filesystem::resize_file(photo, header.size() + uint64_t(w) * 3 * uint64_t(h));
  }
#ifdef TORVANE_ASAN
  const std::string held = "export ASAN_OPTIONS=\"$ASAN_OPTIONS:max_allocation_size_mb=32:allocator_may_return_null=1\"; ";
#else
  const std::string held = "ulimit -v 160000; ";
#endif
  const Outcome run =
      Execute("(" + held + "exec " + Tool("bind " + ShellWord(text_) + " " + ShellWord(bound) + " " + ShellWord("2=" + photo)) +
              ") 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "“" + photo + "”：" + kMsgPicturesTooLarge + "（第 1 张器件图片 7000 × 6000，连同 1 个器件的副本共 " +
                         PicturePartWords(2 * int64_t{7000 * 6000}) + "，之前的图片已有 0 像素）。\n");
  EXPECT_FALSE(io::FileExists(bound));
  std::filesystem::remove(photo);
}

// ---- ending on a signal ------------------------------------------------------------

// The private folders in `tmpdir`, by name.
std::set<std::string> PrivateFolders(const std::string& tmpdir) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(tmpdir, ec))
    if (e.path().filename().string().starts_with("torvane-")) out.insert(e.path().filename().string());
  return out;
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  for (int k = 0; k < seconds * 50; ++k) {
    if (done()) return true;
    usleep(20000);
  }
  return done();
}

// Each player, killed by a desktop logging out, Ctrl+C or a plain kill,
// ends as if closed and takes its private folder with it; at its start it
// has cleared a folder that a killed player left, but not one that a
// running player holds, nor one that is not known to be a player's.
TEST_F(VoltProgram, PlayersEndCleanlyOnSignalsAndClearWhatKilledOnesLeft) {
  const std::string players[] = {player_, Bin("examples/circuit/ohms_law"), Bin("examples/thermal/boyle_piston")};
  for (const std::string& player : players) {
    if (!io::FileExists(player)) {
      ADD_FAILURE() << "not built: " << player;
      continue;
    }
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(player + " " + std::to_string(signo));
      const std::string tmpdir = io::JoinPath(io::TempFolder(), "tmp_" + std::to_string(signo) + io::NameOf(player));
      std::filesystem::create_directories(tmpdir);
      for (const char* name : {"torvane-killed", "torvane-inuse0", "torvane-nolock"}) {
        std::filesystem::create_directories(io::JoinPath(tmpdir, name) + "/payload");
        std::ofstream(io::JoinPath(tmpdir, name) + "/payload/a.bmp") << "x";
      }
      std::ofstream(io::JoinPath(tmpdir, "torvane-killed/.torvane-lock"));
      std::ofstream(io::JoinPath(tmpdir, "torvane-inuse0/.torvane-lock"));
      const int held = open(io::JoinPath(tmpdir, "torvane-inuse0/.torvane-lock").c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        setenv("TMPDIR", tmpdir.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("TORVANE_QUIT_AFTER_MS");
        unsetenv("TORVANE_QUIT_AFTER_SHOWN_MS");
        // The signals' usual actions, whatever the test was started with.
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(player.c_str(), player.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      // Its own folder appears, with what it unpacked.
      std::string own;
      const bool started = WaitFor(
          [&] {
            for (const std::string& name : PrivateFolders(tmpdir)) {
              if (name.size() == 14 && name != "torvane-killed" && name != "torvane-inuse0" &&
                  name != "torvane-nolock" && !std::filesystem::is_empty(io::JoinPath(tmpdir, name))) {
                own = name;
                return true;
              }
            }
            return false;
          },
          60);
      // A player honours the signal from the moment its folder is made,
      // whatever it is doing.
      EXPECT_TRUE(started);
      kill(child, signo);
      int status = 0;
      const bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 60);
      if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
      }
      close(held);
      EXPECT_TRUE(ended);
      EXPECT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
      EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -1, signo);
      EXPECT_EQ(PrivateFolders(tmpdir), (std::set<std::string>{"torvane-inuse0", "torvane-nolock"})) << own;
      std::filesystem::remove_all(tmpdir);
    }
  }
}

// A fuse on its limit's far side, a voltmeter, a dual-range voltmeter and
// the classroom's captions and note: what solve shows of the drawing.
std::string ShowcaseText() {
  auto s = MakeScene();
  testing::BuildClassroom(*s);
  SceneBuilder b(*s);
  PART_REC& fuse = testing::Place(b.Part(kFuse, 0, 0, "保险丝"), 300, 650);
  fuse.value[2] = 0.5;
  PART_REC& cell = testing::Place(b.Part(kDryCell, 0, 1.5, "干电池"), 500, 650);
  PART_REC& voltmeter = testing::Place(b.Part(kVoltmeter, 1e8, 0, "电压表"), 700, 650);
  b.Wire(cell.node_b, fuse.node_a);
  b.Wire(fuse.node_b, cell.node_a);
  b.Wire(cell.node_b, voltmeter.node_b);
  b.Wire(voltmeter.node_a, cell.node_a);
  ExperimentWriter w;
  w.Scene(*s, 6);
  return w.Bytes();
}

TEST_F(VoltProgram, ToolSolveShowsWhatTheDrawingShowedAndDecided) {
  const std::string text = io::JoinPath(io::TempFolder(), "showcase.txt");
  ASSERT_TRUE(io::WriteFileAtomic(text, ShowcaseText()));
  const Outcome solve = Execute(Tool("solve '" + text + "' --steps 2"));
  ASSERT_EQ(solve.status, 0);
  const size_t second = solve.out.find("{\"step\": 2");
  ASSERT_NE(second, std::string::npos) << solve.out;
  const std::string one = solve.out.substr(0, second), two = solve.out.substr(second);
  // The fuse blew while step 1 was drawn, with its sound; the open fuse is solved in step 2.
  EXPECT_NE(one.find("\"sounds\": [\"fuse\"]"), std::string::npos) << one;
  EXPECT_NE(two.find("\"sounds\": []"), std::string::npos) << two;
  EXPECT_NE(one.find("\"name\": \"保险丝\", \"kind\": 8, \"state\": 1"), std::string::npos);
  // Meters: the digital reading, the needles' angles after their stops.
  EXPECT_NE(one.find("{\"name\": \"电压表\", \"angle\": null, \"reading\": \"1.5\"}"), std::string::npos) << one;
  EXPECT_NE(one.find("{\"name\": \"电压表\", \"angle\": "), std::string::npos);
  const size_t texts = one.find("\"texts\": [");
  ASSERT_NE(texts, std::string::npos);
  EXPECT_EQ(one.substr(texts, one.find(']', texts) - texts + 1),
            "\"texts\": [\"电压值: 6 伏特\", \"内阻值: 0.5 欧姆\", \"额定电压: 6 伏特\", \"额定功率: 3 瓦特\", "
            "\"最大电流: 1 安培\", \"电阻值: 5 欧姆\", \"1.5\", \"总阻值: 20 欧姆\", \"滑片位置:40%\", "
            "\"串联电路：闭合开关，移动滑片，观察电流表和电压表。\", \"电流 I = 0.248 A\"]");
}

TEST_F(VoltProgram, ToolRendersTheSceneAfterTheFirstStep) {
  const std::string folder = io::TempFolder();
  const std::string text = io::JoinPath(folder, "showcase.txt"), png = io::JoinPath(folder, "showcase.png");
  ASSERT_TRUE(io::WriteFileAtomic(text, ShowcaseText()));
  ASSERT_EQ(Execute(Tool("render '" + text + "' '" + png + "'")).status, 0);
  const std::optional<gfx::Bitmap> picture = gfx::LoadPngFile(png);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->Width(), 1030);  // the classroom's farthest wire bend, 1010, and a margin
  EXPECT_EQ(picture->Height(), 768);
  // The classroom's supply in picture view with its terminal dots.
  EXPECT_EQ(picture->Pixel(109 - 2, 136 + 1), gfx::clYellow);
  EXPECT_EQ(Execute(Tool("render '" + player_ + "' '" + png + "'")).status, 0);
}

}  // namespace
}  // namespace volt
