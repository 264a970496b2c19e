#include "circuit/app/circuit_form.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "circuit/app/own_payload.h"
#include "circuit/app/tests/board_events.h"
#include "circuit/dialog_forms/properties_windows.h"
#include "circuit/dialogs/annotation_editing.h"
#include "circuit/documents/payload.h"
#include "circuit/documents/testing/chained_formulas.h"
#include "circuit/documents/tests/text_builder.h"
#include "circuit/engine/rheostat.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/device_sounds.h"
#include "circuit/pictures/rheostat_picture.h"
#include "circuit/scene/binding.h"
#include "circuit/engine/variable.h"
#include "circuit/scene/placing.h"
#include "circuit/scene/board_geometry.h"
#include "circuit/scene/experiment_file.h"
#include "circuit/scene/tests/scene_fixture.h"
#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/text/cp936.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/io/tests/run_command.h"
#include "platform/sys/clock.h"
#include "platform/io/testing/lab_lessons.h"
#include "platform/sys/check_mode.h"
#include "platform/sys/interaction.h"
#include "platform/sys/refusal_box.h"
#include "platform/sys/testing/refusal.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/track_bar.h"
#include "platform/ui/tests/key_press.h"
#include "platform/ui/tests/loop_util.h"
#include "platform/ui/testing/player_start.h"
#include "platform/ui/timer.h"

namespace circuit {
namespace {

using testing::Restless;

class CircuitWindow : public ::testing::Test {
 protected:
  CircuitWindow() : ui_(&scripted_) {}
  ~CircuitWindow() override { io::SetOwnExecutableForTests(""); }
  sys::ScriptedInteraction scripted_;
  sys::ScopedUi ui_;
};

TEST(PlayerCaption, TheProgramsNameLessOnlyAnExeEnding) {
  struct Case {
    std::string path, caption;
  };
  const std::string form = kPlayerCaption;
  for (const Case& c : {Case{"/opt/lab/ab.exe", form + "---ab"}, Case{"/opt/lab/experiment.exe", form + "---experiment"},
                        Case{"/opt/lab/TorvaneCircuitPlayer", form + "---TorvaneCircuitPlayer"},
                        Case{"/opt/lab/欧姆定律实验.exe", form + "---欧姆定律实验"}, Case{"/opt/lab/欧姆定律实验", form + "---欧姆定律实验"},
                        Case{"/opt/lab/abc", form + "---abc"}, Case{"/opt/lab/notes.exe.txt", form + "---notes.exe.txt"},
                        Case{"/opt/lab/.exe", form}}) {
    EXPECT_EQ(PlayerCaption(c.path), c.caption) << c.path;
  }
}

TEST_F(CircuitWindow, CreationSetsUpTheSceneWithItsClockAndResources) {
  io::SetOwnExecutableForTests("/opt/lab/ab.exe");
  TForm1 form;
  EXPECT_EQ(form.Caption(), std::string(kPlayerCaption) + "---ab");
  ASSERT_NE(form.manager, nullptr);
  EXPECT_EQ(MessageMedia::Instance()->Manager(), form.manager.get());
  ASSERT_EQ(form.manager->variables.size(), 1u);
  EXPECT_EQ(form.manager->variables[0]->GetName(), "t");
  EXPECT_EQ(form.manager->variables[0]->GetDescription(), "时间");
  EXPECT_EQ(form.manager->frames, &form.frameCache);
  EXPECT_EQ(form.bmpInfoLines.Count(), 111u);
  EXPECT_EQ(form.dataInfoLines.Count(), 250u);
  EXPECT_EQ(form.manager->columnCounter, &form.columnCount);
  EXPECT_FALSE(form.Label1.Visible());
}

// Shows the window with a cell and a resistor on the board, loaded as the
// bound experiment would be.
void LoadCellAndResistor(TForm1& form, Circuit_Impl* extra = nullptr) {
  form.load_experiment = [extra](TForm1& f) {
    auto* cell = new Twain_Joint(&f.idCount);
    cell->SetEmf(-1.5);
    cell->SetResistance(0.5);
    auto* resistor = new Twain_Joint(&f.idCount);
    resistor->SetResistance(10);
    Graphics_Entity* c = PlaceComponent(*f.manager, 1, cell, 40, 40);
    Graphics_Entity* r = PlaceComponent(*f.manager, 8, resistor, 200, 120);
    JoinTerminals(*f.manager, *c, 2, *r, 1);
    JoinTerminals(*f.manager, *r, 2, *c, 1, {{300, 200}, {20, 200}});
    if (extra != nullptr) f.manager->AddEntity(new Graphics_Entity(), extra);
  };
}

TEST_F(CircuitWindow, ShowingLoadsTheExperimentSolvesItOnceAndPaintsTheBoard) {
  TForm1 form;
  LoadCellAndResistor(form);
  form.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return form.manager->ComputationCount() > 0; }));
  RunLoopFor(50);
  EXPECT_EQ(form.manager->ComputationCount(), 1);
  const auto* resistor = static_cast<const Twain_Joint*>(form.manager->models[1]);
  EXPECT_NEAR(std::abs(resistor->CurrentValue()), 1.5 / 10.5, 1e-9);
  // The cell's frame is on the board at its place.
  const gfx::Bitmap& board = form.Image1.Picture();
  EXPECT_EQ(board.Pixel(40 + 40, 40 + 6), form.frameCache.PictureRange(1)[0]->Pixel(40, 6));
  EXPECT_EQ(board.Pixel(700, 500), gfx::clWhite);
}

TEST_F(CircuitWindow, TheExperimentsTimeStartsWhenTheBoardIsFirstShown) {
  // The program's clock runs as the real one, but for a slow start of ten
  // seconds that it skips instead of waiting them out.
  uint32_t skipped = 0;
  const auto began = std::chrono::steady_clock::now();
  sys::SetClockSource([&] {
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    return static_cast<uint32_t>(1000 + skipped + real.count());
  });
  struct RealClockAgain {
    ~RealClockAgain() { sys::SetClockSource(nullptr); }
  } real_clock_again;
  TForm1 form;
  LoadCellAndResistor(form);
  const auto load = form.load_experiment;
  form.load_experiment = [load, &skipped](TForm1& f) {
    load(f);
    // Reading a curve's variables starts the clock; a slow start follows.
    f.clock->ElapsedSeconds();
    skipped += 10'000;
  };
  form.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return form.manager->ComputationCount() > 0; }));
  // Without the slow start: the bound is there for it alone, as a loaded
  // machine may take seconds from the showing to the first computation.
  EXPECT_LT(form.clock->ElapsedSeconds(), 5.0);
}

TEST_F(CircuitWindow, TheIdleLoopSolvesOncePerPassAndWaitsForAModalWindow) {
  TForm1 form;
  int ids = 1000;
  LoadCellAndResistor(form, new Restless(&ids));
  form.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return form.manager->ComputationCount() > 3; }));
  // While a dialog is up the circuit waits, however long.
  ui::Form dialog;
  int during = -1;
  ui::Timer opener;
  opener.SetInterval(1);
  opener.on_timer = [&] {
    opener.SetEnabled(false);
    ui::Timer closer;
    closer.SetInterval(200);
    closer.on_timer = [&] {
      during = form.manager->ComputationCount();
      dialog.SetModalResult(ui::kMrOk);
    };
    const int at_open = form.manager->ComputationCount();
    dialog.ShowModal();
    EXPECT_EQ(during, at_open);
  };
  ASSERT_TRUE(RunLoopUntil([&] { return during >= 0; }));
  const int after = form.manager->ComputationCount();
  ASSERT_TRUE(RunLoopUntil([&] { return form.manager->ComputationCount() > after; }));
}

TEST_F(CircuitWindow, AResizeBeyondTheBoardGrowsThePictureAndRepaints) {
  TForm1 form;
  form.Show();
  RunLoopFor(20);
  form.Image1.SetAlign(ui::Align::None);
  form.Image1.SetBounds(0, 0, 1500, 1000);
  form.FormResize();
  EXPECT_EQ(form.Image1.Picture().Width(), 1500);
  EXPECT_EQ(form.Image1.Picture().Height(), 1000);
  EXPECT_EQ(form.Image1.Picture().Pixel(1199, 799), gfx::clWhite);
}

TEST_F(CircuitWindow, ClosingRemovesOnlyThePrivateUnpackFolder) {
  const std::string beside = io::JoinPath(io::TempFolder(), "program_folder");
  std::filesystem::create_directories(beside + "/temp_data");
  ASSERT_TRUE(io::WriteFileAtomic(beside + "/temp_data/keep.bmp", std::string("BM")));
  io::SetOwnExecutableForTests(beside + "/TorvaneCircuitPlayer");
  const std::string unpacked = UnpackFolder();
  ASSERT_FALSE(unpacked.empty());
  EXPECT_NE(unpacked, beside + "/temp_data");
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(unpacked, "电铃.wav"), std::string("RIFF")));
  {
    TForm1 form;
    form.FormClose();
    EXPECT_EQ(form.manager, nullptr);
    bool done = false;
    form.IdleStep(done);  // the idle handler may still come once
    EXPECT_TRUE(done);
  }
  EXPECT_FALSE(io::FolderExists(unpacked));
  EXPECT_TRUE(io::FileExists(beside + "/temp_data/keep.bmp"));
  EXPECT_EQ(MessageMedia::Instance()->Manager(), nullptr);
}

// A copy of the player with nothing bound to it says so and ends, rather
// than showing an empty board.
TEST_F(CircuitWindow, APlayerWithNothingBoundSaysSoAndCloses) {
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_NE(bin, nullptr);
  io::SetOwnExecutableForTests(std::string(bin) + "/TorvaneCircuitPlayer");
  TForm1 form;
  form.load_experiment = LoadFromOwnExecutable;
  form.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return form.manager == nullptr; }));
  ASSERT_EQ(scripted_.messages.size(), 1u);
  EXPECT_TRUE(sys::testing::ShownAsRefusal(scripted_.messages[0], kMsgNothingBound));
}

// The built player with nothing bound to it says so and ends by itself,
// with status 1: it played nothing. The check mode says the box and
// answers it, so the player ends as soon as it has said it.
TEST(CircuitProgram, ThePlayerSaysNothingIsBoundAndCloses) {
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string cmd = std::string(kShowThenClose) + "'" +
                          std::string(bin) + "/TorvaneCircuitPlayer'";
  FILE* out = popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, out)) text += buf;
  const int status = pclose(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(text, sys::BoxLine(sys::kRefusalTitle, kMsgNothingBound) + "\n");
}

// The player's window starts maximised, whatever it then plays.
TEST_F(CircuitWindow, ThePlayerStartsMaximised) {
  TForm1 form;
  EXPECT_EQ(form.GetWindowState(), ui::WindowState::Maximized);
}

// A copy of the player with an experiment bound to it opens that experiment
// offscreen: everything it unpacks goes into its private folder, which is
// gone when it ends; nothing is written beside the program.
TEST(CircuitProgram, ABoundPlayerOpensItsExperimentFromAPrivateFolder) {
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_NE(bin, nullptr);
  const std::optional<std::vector<uint8_t>> player = io::ReadFile(std::string(bin) + "/TorvaneCircuitPlayer");
  ASSERT_TRUE(player.has_value());
  testing::TextBuilder text;
  text.Component("电池1", 1, {"0.5", "-1.5"}).Component("电阻1", 8, {"10"}).Wire("电池1", 2, "电阻1", 1).Wire("电阻1", 2, "电池1", 1);
  ExperimentText read;
  ASSERT_TRUE(ReadExperimentText(text.Bytes(), read).ok);
  const std::vector<uint8_t> bound = BindCircuitPayload(*player, BuiltInPicturesFor(read), FuseSoundWav(),
                                                        BellSoundWav(), text.Bytes());
  io::testing::TempFolder folder;
  std::filesystem::create_directories(folder.path / "beside");
  std::filesystem::create_directories(folder.path / "tmp");
  // Qt's own runtime folder goes elsewhere (it takes only a private one).
  std::filesystem::create_directories(folder.path / "runtime");
  std::filesystem::permissions(folder.path / "runtime", std::filesystem::perms::owner_all);
  const std::string program = (folder.path / "beside" / "串联电路实验").string();
  ASSERT_TRUE(io::WriteExecutable(program, bound));
  const std::string cmd = "TMPDIR='" + (folder.path / "tmp").string() + "' XDG_RUNTIME_DIR='" +
                          (folder.path / "runtime").string() +
                          "' " + kShowThenClose + "'" + program + "'";
  FILE* out = popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string shown;
  char buf[256];
  while (fgets(buf, sizeof buf, out)) shown += buf;
  EXPECT_EQ(pclose(out), 0);
  EXPECT_NE(shown.find(std::string("caption: ") + kPlayerCaption + "---串联电路实验\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("picture: 元件\npicture: 元件\npicture: 导线\npicture: 导线\n"), std::string::npos) << shown;
  EXPECT_TRUE(std::filesystem::is_empty(folder.path / "tmp"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path / "beside"), {}), 1);
}

// What a player said, whether its board stayed, and how it would end.
std::string StartOfPlayer(const sys::ScriptedInteraction& ui, const TForm1& form) {
  return ui::testing::Said(ui) + "board " + std::to_string(form.manager != nullptr) + ", status " +
         std::to_string(ui::Application::Instance()->ExitStatus()) + ", pictures " +
         std::to_string(form.manager ? form.manager->entities.size() : 0);
}

// Starts the player the program pretends to be: showing it unpacks and
// reads its lesson, and computes its board or closes.
void StartOwnPlayer(TForm1& form) {
  form.load_experiment = LoadFromOwnExecutable;
  form.Show();
}

// A player bound to a cell and a resistor, its own pictures and sounds.
std::vector<uint8_t> BoundCellAndResistor() {
  testing::TextBuilder text;
  text.Component("电池1", 1, {"0.5", "-1.5"}).Component("电阻1", 8, {"10"}).Wire("电池1", 2, "电阻1", 1).Wire("电阻1", 2, "电池1", 1);
  ExperimentText read;
  EXPECT_TRUE(ReadExperimentText(text.Bytes(), read).ok);
  return BindCircuitPayload(std::vector<uint8_t>(100, 0x90), BuiltInPicturesFor(read), FuseSoundWav(), BellSoundWav(),
                            text.Bytes());
}

// A payload that stops short at any of its blocks is refused, naming the
// player and what it lacks, where the board stayed empty without a word
// (circuit-tool refused it); a lesson its reader refuses is said, another
// lab's as one. Either way nothing is left to play, and the player ends
// with status 1. Each is said in the box every lab's player refuses in
// (they were titled 错误 or the player's name).
TEST_F(CircuitWindow, APayloadCutShortOrARefusedLessonEndsThePlayer) {
  const std::vector<std::string> blocks = {"a\r\n", "BM", "RIFF", "RIFF", "text"};
  const std::vector<std::string> missing = {"图片名单", "图片“a.bmp”", "声音“保险丝.wav”", "声音“电铃.wav”", "实验文本"};
  io::testing::TempFolder folder;
  std::vector<std::pair<std::vector<uint8_t>, std::string>> cases;
  for (size_t k = 0; k < blocks.size(); ++k) {
    io::PayloadWriter w;
    for (size_t j = 0; j < k; ++j) w.Add(blocks[j]);
    cases.emplace_back(w.Bind(std::vector<uint8_t>(100, 0x90)),
                       "提示：打开时出错：“短的”末尾的实验数据在" + missing[k] + "之前就结束了\nboard 0, status 1, pictures 0");
  }
  const auto bound_lesson = [](const std::string& lesson) {
    io::PayloadWriter w;
    for (const std::string& block : {std::string(), std::string("RIFF"), std::string("RIFF"), lesson}) w.Add(block);
    return w.Bind(std::vector<uint8_t>(100, 0x90));
  };
  cases.emplace_back(bound_lesson("hello world"),
                     std::string("提示：") + kMsgNotAnExperiment + "\nboard 0, status 1, pictures 0");
  for (const io::testing::LabLesson& l : io::testing::kLabLessons)
    if (l.lab != std::string_view(io::kCircuitLab))
      cases.emplace_back(bound_lesson(io::testing::ExampleBytes(l.example)),
                         std::string("提示：这是") + l.lab +
                             "的实验，另一个实验室的实验，不是TorvaneCircuitPlayer的实验，不能播放。\nboard 0, status 1, "
                             "pictures 0");
  // Bytes that are no text at all, or none, are said so, where the box
  // said no more than that it is no experiment.
  for (const auto& [lesson, why] :
       {std::pair<std::string, std::string>{io::testing::ExampleBytes("free_fall.exp"),
                                            "播放器带的实验不是实验文本：第 12 字节是零字节，其后还有内容"},
        {std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(60, '\0') + "\x3e",
         "播放器带的实验不是实验文本，是一个程序"},
        {"", "播放器带的实验是空的"}})
    cases.emplace_back(bound_lesson(lesson),
                       std::string("提示：") + kMsgPayloadOpenError + "：" + why + "。\nboard 0, status 1, pictures 0");
  for (const auto& [program, said] : cases) {
    SCOPED_TRACE(said);
    scripted_.messages.clear();
    ui::Application::Instance()->SetExitStatus(0);
    io::SetOwnExecutableForTests(folder.Write("短的", program));
    TForm1 form;
    StartOwnPlayer(form);
    EXPECT_EQ(StartOfPlayer(scripted_, form), said);
    ASSERT_EQ(scripted_.messages.size(), 1u);
    EXPECT_TRUE(sys::testing::ShownAsRefusal(scripted_.messages[0], ""));
  }
  ui::Application::Instance()->SetExitStatus(0);
}

// Run as a child by CircuitWindow.WithoutItsPrivateFolderSaysWhereItTriedAndEnds,
// with TMPDIR and the folder tried in place of /tmp as it gives them.
TEST(CircuitWindowChild, ReportsHowItStarts) {
  const std::optional<std::string> report = ui::testing::BecomePlayerStartChild();
  if (!report) GTEST_SKIP() << "only run as the child of CircuitWindow.WithoutItsPrivateFolderSaysWhereItTriedAndEnds";
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  TForm1 form;
  StartOwnPlayer(form);
  std::ofstream(*report) << StartOfPlayer(ui, form);
}

// With no private folder to unpack into (TMPDIR not there, nor the folder
// in place of /tmp), the player names the folders it tried and why, where
// it said "创建临时文件1失败" and stayed on an empty board, and ends with
// status 1; with /tmp usable it plays without a word.
TEST_F(CircuitWindow, WithoutItsPrivateFolderSaysWhereItTriedAndEnds) {
  io::testing::TempFolder folder;
  const std::string player = folder.Write("电路", BoundCellAndResistor());
  const std::string missing = (folder.path / "missing").string(), usable = (folder.path / "tmp").string();
  std::filesystem::create_directories(usable);
  const struct {
    std::string fallback, said;
  } cases[] = {
      {missing, "提示：不能在“" + missing + "”中建立临时文件夹：路径中的文件夹不存在，不能播放这个实验。\nboard 0, status 1, pictures 0"},
      {usable, "board 1, status 0, pictures 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fallback);
    EXPECT_EQ(ui::testing::ReportOfPlayerStart("CircuitWindowChild.ReportsHowItStarts", player, missing, c.fallback),
              c.said);
  }
  EXPECT_TRUE(std::filesystem::is_empty(usable));
}

TEST_F(CircuitWindow, TheMenusCarryTheBoardsCommandsAndTheBoardTakesTheMouseAndKeys) {
  TForm1 form;
  LoadCellAndResistor(form);
  form.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return form.manager->ComputationCount() > 0; }));
  std::vector<std::string> popup;
  for (int i = 0; i < form.PopupMenu1.Count(); ++i) popup.push_back(form.PopupMenu1.Items(i).Caption());
  EXPECT_EQ(popup, (std::vector<std::string>{"显示电流方向", "实物图/电学符号图", "导线线形切换", "-", "复制", "粘贴",
                                             "删除", "-", "放大", "缩小", "旋转", "-", "修复", "显示标签", "-", "属性",
                                             "-", "退出"}));
  ASSERT_NE(form.Item("视图(&V)"), nullptr);
  EXPECT_EQ(form.Item("N26")->ShortCut(), "F7");
  EXPECT_EQ(form.Item("N19")->ShortCut(), "Delete");
  // A press on the resistor's body and the arrow key move it one pixel.
  Graphics_Impl* resistor = form.manager->entities[1];
  const gfx::Point at = resistor->GetPosition();
  form.Image1.on_mouse_down(ui::MouseButton::Left, 0, at.x + 20, at.y + 8);
  form.Image1.on_mouse_up(ui::MouseButton::Left, 0, at.x + 20, at.y + 8);
  ASSERT_EQ(form.manager->selectedEntities, (std::vector<Graphics_Impl*>{resistor}));
  ui::Application::Instance()->on_key_down(kKeyRight);
  EXPECT_EQ(resistor->GetPosition().x, at.x + 1);
  // The same key typed into a dialog is the dialog's.
  ui::Form dialog;
  ui::Timer typist;
  typist.SetInterval(1);
  typist.on_timer = [&] {
    typist.SetEnabled(false);
    ui::Application::Instance()->on_key_down(kKeyRight);
    dialog.SetModalResult(ui::kMrOk);
  };
  typist.SetEnabled(true);
  dialog.ShowModal();
  EXPECT_EQ(resistor->GetPosition().x, at.x + 1);
  // The popup's delete takes it with both its wires; the circuit is solved again.
  // The idle step enables the delete items.
  ASSERT_TRUE(RunLoopUntil([&] { return form.Item("N36")->Enabled(); }));
  const int computed = form.manager->ComputationCount();
  form.Item("N36")->Click();
  EXPECT_EQ(form.manager->entities.size(), 1u);
  EXPECT_GT(form.manager->ComputationCount(), computed);
  EXPECT_EQ(form.history->undoList.size(), 1u);
  // The home page opens through the shell.
  form.Item("N31")->Click();
  ASSERT_EQ(scripted_.shell_opens.size(), 1u);
  EXPECT_EQ(scripted_.shell_opens[0], kMakerSite);
}

// No command of the player places a curve, but the board's creation at a
// point can: it is made in the curve dialog's window, and without a pair of
// variables it says so.
TEST_F(CircuitWindow, ACurvePlacedWithoutVariablesSaysItHasNone) {
  TForm1 form;
  form.Show();
  RunLoopFor(20);
  ui::Timer confirm;
  confirm.SetInterval(1);
  confirm.on_timer = [&] {
    confirm.SetEnabled(false);
    form.propertyWindows->FormOf(form.propertyWindows->curve).PressOk();
  };
  confirm.SetEnabled(true);
  form.board->pendingType = kCurveType;
  form.Image1.on_mouse_down(ui::MouseButton::Left, 0, 400, 300);
  ASSERT_EQ(form.manager->curves.size(), 1u);
  EXPECT_EQ(form.manager->curves[0]->PairCount(), 0);
  ASSERT_EQ(scripted_.messages.size(), 1u);
  EXPECT_EQ(scripted_.messages[0].text, kMsgCurveWithoutVariables);
  EXPECT_EQ(scripted_.messages[0].title, "提示");
}

// A bundled example's text, its lines (counted from 0) changed first.
std::string ExampleText(const std::string& name, const std::function<void(std::vector<std::string>&)>& change) {
  const std::string bytes = testing::ExampleBytes(name);
  if (bytes.empty()) return "";
  const std::string utf8 = text::FromCp936(bytes);
  std::vector<std::string> lines;
  for (size_t at = 0;;) {
    const size_t end = utf8.find("\r\n", at);
    lines.push_back(utf8.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  change(lines);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\r\n" : "") + lines[i];
  return text::ToCp936(joined);
}

// The window shown on a board picture larger than the board, the text read
// into it as the bound payload's would be.
void ShowExample(TForm1& form, const std::string& text) {
  form.load_experiment = [text](TForm1& f) { ReadExperimentFile(*f.manager, text, &f.idCount, &f.columnCount); };
  form.Show();
  form.Image1.SetAlign(ui::Align::None);
  form.Image1.SetBounds(0, 0, 1500, 1000);
  form.FormResize();
  form.Repaint();
}

Graphics_Entity* ComponentNamed(TManager& m, const std::string& name) {
  for (Graphics_Impl* p : m.entities) {
    auto* e = dynamic_cast<Graphics_Entity*>(p);
    if (e != nullptr && e->GetModel() != nullptr && e->GetModel()->GetName() == name) return e;
  }
  return nullptr;
}

// Ohm's law with a closed box over the resistor: F7, the pop-up menu's
// 旋转 and the Delete key, each on the box selected with a click, leave the
// board outside the box as it was, the resistor and its wires where they
// are, and the note reading its values.
TEST_F(CircuitWindow, KeysAndThePopupMenuLeaveAClosedBoxAsItIs) {
  const gfx::Rect box{240, 270, 540, 390};
  const std::string text = ExampleText("ohms_law", [&](std::vector<std::string>& lines) {
    lines[4] = "1";
    lines[5] = "密码";
    lines[6] = std::to_string(box.left);
    lines[7] = std::to_string(box.top);
    lines[8] = std::to_string(box.right);
    lines[9] = std::to_string(box.bottom);
  });
  ASSERT_FALSE(text.empty());
  TForm1 form;
  ShowExample(form, text);
  ASSERT_TRUE(RunLoopUntil([&] { return form.manager->ComputationCount() > 0; }));
  RunLoopFor(50);
  Graphics_Entity* resistor = ComponentNamed(*form.manager, "电阻2");
  ASSERT_NE(resistor, nullptr);
  ASSERT_TRUE(PictureMeetsRect(*resistor, box));
  const size_t pictures = form.manager->entities.size();
  const double zoom = resistor->ZoomFactor();
  // The board outside the box (and its selection frame) as the class sees
  // it, the box selected (its wires red).
  auto outside = [&] {
    form.Repaint();
    const gfx::Bitmap& board = form.Image1.Picture();
    std::vector<gfx::Color> pixels;
    for (int y = 0; y < kBoardHeight; ++y) {
      for (int x = 0; x < kBoardWidth; ++x) {
        if (x < box.left - 8 || x >= box.right + 8 || y < box.top - 8 || y >= box.bottom + 8)
          pixels.push_back(board.Pixel(x, y));
      }
    }
    return pixels;
  };
  const QPoint in_box(box.left + 10, box.bottom - 10);
  testing::MouseClick(form.Image1, in_box);
  ASSERT_TRUE(form.manager->blackBoxHit);
  RunLoopFor(20);
  const std::vector<gfx::Color> before = outside();
  testing::TypeKey(form.Image1.Widget(), Qt::Key_F7);
  testing::MouseClick(form.Image1, in_box, Qt::RightButton);
  ASSERT_TRUE(RunLoopUntil([&] { return form.PopupMenu1.Menu()->isVisible(); }));
  ASSERT_TRUE(testing::ClickMenuItem(form.PopupMenu1, *form.Item("N46")));
  // The window system gives the window back its keyboard when the menu
  // closes; the offscreen platform leaves that to us.
  form.Widget()->activateWindow();
  RunLoopFor(20);
  testing::MouseClick(form.Image1, in_box);
  RunLoopFor(20);
  testing::TypeKey(form.Image1.Widget(), Qt::Key_Delete);
  RunLoopFor(20);

  ASSERT_EQ(scripted_.messages.size(), 3u);
  for (const auto& m : scripted_.messages) EXPECT_EQ(m.text, kMsgBlackBoxNoChange);
  EXPECT_EQ(form.manager->entities.size(), pictures);
  EXPECT_EQ(resistor->ZoomFactor(), zoom);
  EXPECT_EQ(resistor->QuarterTurns(), 0);
  EXPECT_TRUE(outside() == before);
  ASSERT_EQ(form.manager->texts.size(), 1u);
  for (const std::string& line : form.manager->texts[0]->DisplayLines()) {
    EXPECT_EQ(line.find('{'), std::string::npos) << line;
  }
}

// A point of the board where the picture takes a click.
QPoint PointOn(Graphics_Entity& picture) {
  const gfx::Point at = picture.GetPosition();
  for (int y = at.y; y < at.y + 100; ++y) {
    for (int x = at.x; x < at.x + 100; ++x) {
      if (picture.HitTest(x, y)) return {x, y};
    }
  }
  return {-1, -1};
}

// Double-clicks the named component on the board, as a student works a
// switch, and runs the loop until the scene has computed again.
::testing::AssertionResult DoubleClickComponent(TForm1& form, const std::string& name) {
  TManager& m = *form.manager;
  Graphics_Entity* picture = ComponentNamed(m, name);
  if (picture == nullptr) return ::testing::AssertionFailure() << "no component " << name;
  const QPoint at = PointOn(*picture);
  QWidget* board = form.Image1.Widget();
  const int computed = m.ComputationCount();
  SendMouse(board, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(board, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  SendMouse(board, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(board, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  if (!RunLoopUntil([&] { return m.ComputationCount() > computed; }))
    return ::testing::AssertionFailure() << "no computation followed the double click on " << name;
  return ::testing::AssertionSuccess();
}

// The rheostat example in the window, solved and at rest: its rheostat's
// picture and model and the bulb's current.
struct RheostatExample {
  TForm1 form;
  Graphics_Potentiometer* picture = nullptr;
  Potentiometer* rheostat = nullptr;
  Variable* current = nullptr;

  ::testing::AssertionResult Show() {
    ShowExample(form, testing::ExampleBytes("rheostat_bulb"));
    TManager& m = *form.manager;
    if (!RunLoopUntil([&] { return m.ComputationCount() > 0 && !m.dirty; }))
      return ::testing::AssertionFailure() << "the board never came to rest";
    for (Graphics_Impl* e : m.entities)
      if (auto* g = dynamic_cast<Graphics_Potentiometer*>(e)) picture = g;
    rheostat = picture != nullptr ? dynamic_cast<Potentiometer*>(picture->GetModel()) : nullptr;
    current = m.FindVariable("I");
    if (rheostat == nullptr || current == nullptr) return ::testing::AssertionFailure() << "no rheostat or no I";
    return ::testing::AssertionSuccess();
  }
};

// Where a press grabs the rheostat's slider, at whatever zoom.
QPoint SliderPoint(Graphics_Potentiometer& picture) {
  const gfx::Point corner = picture.GetPosition();
  const gfx::Point& slider = picture.IsSymbolView() ? picture.symbol_slider : picture.picture_slider;
  return {corner.x + slider.x + 2, corner.y + slider.y + 8};
}

// The slider pressed, moved a pixel at a time `pixels` to the right (left
// when negative) and released; true once the board has come to rest.
bool DragSlider(TForm1& form, Graphics_Potentiometer& picture, int pixels) {
  QWidget* board = form.Image1.Widget();
  QPoint at = SliderPoint(picture);
  SendMouse(board, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  SendMouse(board, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  for (int moved = 0; moved != pixels; moved += pixels > 0 ? 1 : -1) {
    at.rx() += pixels > 0 ? 1 : -1;
    SendMouse(board, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    RunLoopFor(5);
  }
  SendMouse(board, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  TManager& m = *form.manager;
  if (!RunLoopUntil([&] { return !m.dirty; })) return false;
  RunLoopFor(50);
  return !m.dirty;
}

// The bulb's current I in the player opening the rheostat example with its
// slider stored at `ratio`, solved as circuit-tool solves it.
double FreshReading(double ratio) {
  // The reader takes 1e-10 off a stored ratio.
  char stored[40];
  std::snprintf(stored, sizeof stored, "%.17g", ratio + 1e-10);
  const std::string text = ExampleText("rheostat_bulb", [&](std::vector<std::string>& lines) {
    for (std::string& line : lines)
      if (line == "0.2499999999") line = stored;
  });
  TForm1 reference;
  ShowExample(reference, text);
  TManager& r = *reference.manager;
  EXPECT_TRUE(RunLoopUntil([&] { return r.ComputationCount() > 0 && !r.dirty; }));
  RunLoopFor(50);
  return r.FindVariable("I")->GetValue();
}

// 属性 from the board's menu on the selected rheostat: what its label and
// bar show, read off the widgets, before 确定 is clicked or Escape pressed.
struct RheostatDialogSeen {
  std::string label;
  int bar = -1;
};
RheostatDialogSeen ShowRheostatDialog(TForm1& form, bool confirm) {
  DialogForm& dialog = form.propertyWindows->FormOf(form.propertyWindows->dialogs.rheostat);
  RheostatDialogSeen seen;
  ui::Post([&] {
    seen.label = dynamic_cast<ui::Label*>(dialog.Widget("Label2"))->Caption();
    seen.bar = dynamic_cast<ui::TrackBar*>(dialog.Widget("TrackBar1"))->Position();
    if (confirm) {
      ::Click(*dialog.Widget("SpeedButton1"));
    } else {
      PressKey(*dialog.Widget("Edit1"), Qt::Key_Escape);
    }
  });
  EXPECT_TRUE(RunLoopUntil([&] { return form.Item("N39")->Enabled(); }));
  form.Item("N39")->Click();
  return seen;
}

// The rheostat example in the window: the slider dragged with the mouse to
// 96 %, 属性 from the board's menu, the dialog's label and bar read off its
// widgets and its 确定 clicked. The slider, its picture and the bulb's
// current stay exactly as the drag left them: the dialog shows whole
// percents, and taking its 96 back would move the slider off the place the
// mouse left it, however close.
TEST_F(CircuitWindow, TheRheostatsDialogConfirmedUnchangedLeavesTheSliderWhereTheMouseLeftIt) {
  RheostatExample example;
  ASSERT_TRUE(example.Show());
  TForm1& form = example.form;
  Graphics_Potentiometer* picture = example.picture;
  Potentiometer* rheostat = example.rheostat;
  Variable* current = example.current;

  QWidget* board = form.Image1.Widget();
  QPoint at = SliderPoint(*picture);
  SendMouse(board, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  SendMouse(board, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  for (int moves = 0; moves < 400 && rheostat->GetSliderRatio() < 0.96 - 1e-6; ++moves) {
    at.rx() += 1;
    SendMouse(board, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  }
  SendMouse(board, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  ASSERT_NEAR(rheostat->GetSliderRatio(), 0.96, 1e-6);
  RunLoopFor(200);
  const double ratio = rheostat->GetSliderRatio(), amperes = current->GetValue();
  const int slider_x = picture->picture_slider.x, symbol_x = picture->symbol_slider.x;
  EXPECT_NEAR(amperes, 0.1010101, 5e-8);

  const RheostatDialogSeen seen = ShowRheostatDialog(form, true);
  EXPECT_EQ(seen.label, "96");
  EXPECT_EQ(seen.bar, 96);
  RunLoopFor(200);
  EXPECT_EQ(rheostat->GetSliderRatio(), ratio);
  EXPECT_EQ(current->GetValue(), amperes);
  EXPECT_EQ(picture->picture_slider.x, slider_x);
  EXPECT_EQ(picture->symbol_slider.x, symbol_x);
}

// The rheostat example zoomed in with F7, out with F8 (once or twice) or
// not at all, and its slider dragged with the mouse, to a part of a
// percent where the zoom allows: the reading the drag leaves is the one the
// player (as circuit-tool) solves for a text holding that ratio, and 属性
// then 确定 or Escape keeps it; the board's label and the dialog's label
// and bar say one whole percent, the nearest. 25.75 %, zoomed in, lies
// where the bulb's resistance depends on its voltage after the drag, and
// where rounding and cutting to a whole percent part.
TEST_F(CircuitWindow, ARheostatDraggedAtAnyZoomReadsTheSolveAtItsRatioAndSaysOnePercent) {
  // The example lays the rheostat out at twice its size: a pixel of drag
  // is half a percent, a quarter after F7, one after F8, two after F8 twice.
  struct Case {
    std::vector<Qt::Key> zoom;
    double zoom_factor;
    int pixels;
    double ratio;
    bool confirm;
  };
  for (const Case& c : {Case{{Qt::Key_F7}, 4, 3, 0.2575, true}, Case{{Qt::Key_F7}, 4, 3, 0.2575, false},
                        Case{{}, 2, 5, 0.275, false}, Case{{}, 2, -3, 0.235, true},
                        Case{{Qt::Key_F8}, 1, 4, 0.29, true}, Case{{Qt::Key_F8, Qt::Key_F8}, 0.5, 2, 0.29, false}}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom_factor << ", " << c.pixels << " pixels");
    double ratio = 0, amperes = 0;
    {
      RheostatExample example;
      ASSERT_TRUE(example.Show());
      TForm1& form = example.form;
      TManager& m = *form.manager;
      Graphics_Potentiometer* picture = example.picture;
      Potentiometer* rheostat = example.rheostat;
      Variable* current = example.current;

      QWidget* board = form.Image1.Widget();
      testing::MouseClick(form.Image1, SliderPoint(*picture));
      for (const Qt::Key key : c.zoom) testing::TypeKey(board, key);
      ASSERT_EQ(picture->ZoomFactor(), c.zoom_factor);
      RunLoopFor(20);
      ASSERT_TRUE(DragSlider(form, *picture, c.pixels));
      ratio = rheostat->GetSliderRatio();
      ASSERT_NEAR(ratio, c.ratio, 1e-6);
      amperes = current->GetValue();

      const std::string board_label = picture->LabelText();
      const size_t open = board_label.find("【"), close = board_label.find("%】");
      ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << board_label;
      const std::string board_percent = board_label.substr(open + 3, close - open - 3);
      EXPECT_LE(std::fabs(std::stoi(board_percent) - 100 * ratio), 0.5) << board_label;

      const RheostatDialogSeen seen = ShowRheostatDialog(form, c.confirm);
      EXPECT_EQ(seen.label, board_percent);
      EXPECT_EQ(std::to_string(seen.bar), board_percent);
      ASSERT_TRUE(RunLoopUntil([&] { return !m.dirty; }));
      RunLoopFor(50);
      EXPECT_EQ(rheostat->GetSliderRatio(), ratio);
      EXPECT_EQ(current->GetValue(), amperes);
    }
    EXPECT_NEAR(amperes, FreshReading(ratio), 1e-12);
  }
}

// The rheostat example zoomed in (a pixel a quarter of a percent) and its
// slider dragged up and down in steps, released at each: every reading is
// the one the player solves for a text holding that ratio. The bulb's
// resistance steps make two settled states possible at some ratios, a
// hotter and a cooler; coming down from a hotter bulb (the slider dragged
// up) must still end where a bulb lit afresh ends, and a voltage just above
// the heating threshold (46 % and 47 %) must not keep the step it had.
TEST_F(CircuitWindow, ARheostatDraggedInStepsReadsAtEachTheSolveAtItsRatio) {
  struct Step {
    int pixels;
    double ratio;
  };
  const Step steps[] = {{35, 0.3375}, {6, 0.3525}, {43, 0.46}, {4, 0.47}, {-28, 0.40}, {-60, 0.25}, {-85, 0.0375}};
  std::vector<std::pair<double, double>> read;  // ratio, current
  {
    RheostatExample example;
    ASSERT_TRUE(example.Show());
    TForm1& form = example.form;
    testing::MouseClick(form.Image1, SliderPoint(*example.picture));
    testing::TypeKey(form.Image1.Widget(), Qt::Key_F7);
    ASSERT_EQ(example.picture->ZoomFactor(), 4);
    RunLoopFor(20);
    for (const Step& step : steps) {
      ASSERT_TRUE(DragSlider(form, *example.picture, step.pixels));
      const double ratio = example.rheostat->GetSliderRatio();
      ASSERT_NEAR(ratio, step.ratio, 1e-6);
      read.emplace_back(ratio, example.current->GetValue());
    }
  }
  // One player at a time: the engine's requests reach the board shown last.
  for (const auto& [ratio, amperes] : read) EXPECT_NEAR(amperes, FreshReading(ratio), 1e-12) << ratio;
}

// Ohm's law with chains of user variables that name one another opens with
// every variable observing the resistor once; the switch double-clicked
// open, they all follow to 0; the resistor clicked and deleted with the
// Delete key leaves them all, on the note too, reading 0.
TEST_F(CircuitWindow, UserVariablesNamingOneAnotherOpenFollowAndStayWhenTheirElementGoes) {
  struct Chain {
    int mentions, depth;
    bool mean;
  };
  for (const Chain chain : {Chain{2, 12, false}, Chain{40, 6, false}, Chain{2, 400, false}, Chain{40, 120, true}}) {
    SCOPED_TRACE(std::to_string(chain.mentions) + " mentions, depth " + std::to_string(chain.depth));
    const std::string text = testing::OhmsLawWithChain(chain.mentions, chain.depth, chain.mean);
    ASSERT_FALSE(text.empty());
    TForm1 form;
    ShowExample(form, text);
    TManager& m = *form.manager;
    ASSERT_TRUE(RunLoopUntil([&] { return m.ComputationCount() > 0; }));
    RunLoopFor(20);
    const std::string last_name = "W" + std::to_string(chain.depth - 1);
    Variable* last = m.FindVariable(last_name);
    ASSERT_NE(last, nullptr);
    Graphics_Entity* resistor = ComponentNamed(m, "电阻2");
    ASSERT_NE(resistor, nullptr);
    ASSERT_EQ(last->GetDependencies(), std::vector<Subject*>{resistor->GetModel()});
    EXPECT_GT(last->GetValue(), 2.5);

    ASSERT_TRUE(DoubleClickComponent(form, "开关5"));
    EXPECT_EQ(last->GetValue(), 0);

    testing::MouseClick(form.Image1, PointOn(*resistor));
    ASSERT_EQ(m.selectedEntities, std::vector<Graphics_Impl*>{resistor});
    testing::TypeKey(form.Image1.Widget(), Qt::Key_Delete);
    RunLoopFor(20);
    EXPECT_EQ(ComponentNamed(m, "电阻2"), nullptr);
    ASSERT_NE(m.FindVariable("W0"), nullptr);
    ASSERT_EQ(m.FindVariable(last_name), last);
    EXPECT_TRUE(last->GetDependencies().empty());
    ASSERT_EQ(m.texts.size(), 2u);
    EXPECT_EQ(m.texts[1]->LinkedVariables(), std::vector<Variable*>{last});
    m.ComputeCircuit();
    EXPECT_EQ(last->GetValue(), 0);
    form.Repaint();
  }
}

// A loop of resistors whose user formulas each name the one before and
// forty resistor potentials (through the chain each observes every
// resistor) opens with every formula read off the loop, worked out once a
// computation; the loop's switch double-clicked open, every formula reads 0,
// again worked out once a computation.
TEST_F(CircuitWindow, UserFormulasOverEveryResistorAreWorkedOutOnceAComputation) {
  const testing::ChainedFormulasShape shape{60, 200, 40};
  TForm1 form;
  ShowExample(form, WriteExperimentText(testing::ChainedFormulasText(shape)));
  TManager& m = *form.manager;
  ASSERT_TRUE(RunLoopUntil([&] { return m.ComputationCount() > 0; }));
  RunLoopFor(20);
  std::vector<Variable*> chain;
  for (int k = 0; k < shape.variables; ++k) chain.push_back(m.FindVariable("W" + std::to_string(k)));
  ASSERT_EQ(chain.back()->GetDependencies().size(), size_t(shape.resistors));
  const std::vector<double> expected = testing::ChainedFormulasValues(shape);
  std::vector<int> evaluations;
  for (size_t k = 0; k < chain.size(); ++k) {
    EXPECT_NEAR(chain[k]->GetValue(), expected[k], expected[k] * 1e-6) << k;
    // The computations reading the board ran before the formulas were read.
    EXPECT_GE(chain[k]->EvaluationCount(), 1);
    EXPECT_LE(chain[k]->EvaluationCount(), m.ComputationCount());
    evaluations.push_back(chain[k]->EvaluationCount());
  }

  const int computed = m.ComputationCount();
  ASSERT_TRUE(DoubleClickComponent(form, "开关" + std::to_string(shape.resistors + 2)));
  RunLoopFor(20);
  for (size_t k = 0; k < chain.size(); ++k) {
    EXPECT_EQ(chain[k]->GetValue(), 0) << k;
    EXPECT_EQ(chain[k]->EvaluationCount() - evaluations[k], m.ComputationCount() - computed) << k;
  }
  EXPECT_TRUE(scripted_.messages.empty());
}

// A rubber band dragged from the board to beyond its 1200 x 800 leaves
// nothing on the picture once the button is up, past the board either.
// A board of more unknowns than the solver holds (168 resistors, three
// each) says so once, with how many it has and how many it may have.
TEST_F(CircuitWindow, ABoardBeyondTheSolverSaysWhy) {
  testing::TextBuilder b;
  for (int k = 0; k < 168; ++k) b.Component("电阻" + std::to_string(k), 8, {"10"});
  TForm1 form;
  ShowExample(form, testing::TextBuilder::Bytes(b.Lines()));
  ASSERT_TRUE(RunLoopUntil([&] { return form.manager->ComputationCount() > 0; }));
  RunLoopFor(50);
  EXPECT_FALSE(form.manager->LastComputationSolved());
  ASSERT_EQ(scripted_.messages.size(), 1u);
  EXPECT_EQ(scripted_.messages[0].text, "计算出错：未知量有 504 个，最多 500 个。");
}

TEST_F(CircuitWindow, ARubberBandDraggedPastTheBoardLeavesNoLines) {
  TForm1 form;
  LoadCellAndResistor(form);
  form.Show();
  ASSERT_TRUE(RunLoopUntil([&] { return form.manager->ComputationCount() > 0; }));
  form.Image1.SetAlign(ui::Align::None);
  form.Image1.SetBounds(0, 0, 1500, 1000);
  form.FormResize();
  RunLoopFor(20);
  std::vector<QPoint> path = {{100, 150}};
  for (int i = 1; i <= 10; ++i) path.push_back({100 + 125 * i, 150 + 80 * i});
  testing::MouseDrag(form.Image1, path);
  RunLoopFor(50);
  const gfx::Bitmap& board = form.Image1.Picture();
  ASSERT_GE(board.Width(), 1400);
  ASSERT_GE(board.Height(), 1000);
  int marked = 0;
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) {
      if ((x >= kBoardWidth || y >= kBoardHeight) && board.Pixel(x, y) != gfx::clWhite) ++marked;
    }
  }
  EXPECT_EQ(marked, 0);
}

}  // namespace
}  // namespace circuit
