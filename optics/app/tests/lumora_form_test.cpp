#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "optics/app/lumora_form.h"
#include "optics/document/document.h"
#include "optics/scene/factory.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/glass.h"
#include "optics/scene/imaging_system.h"
#include "optics/scene/reference_frame.h"
#include "platform/io/files.h"
#include "platform/io/testing/lab_lessons.h"
#include "platform/io/program_image.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/io/tests/run_command.h"
#include "platform/text/file_errors.h"
#include "platform/sys/interaction.h"
#include "platform/sys/testing/refusal.h"
#include "platform/ui/application.h"
#include "platform/ui/scroll_box.h"

namespace optics {
namespace {

std::vector<uint8_t> AxesDocument(uint32_t background) {
  OpticsScene scene(100, 100);
  FillNewDocumentHeader(scene.DocumentHeader);
  scene.Page->BackgroundColor = background;
  auto& axes = static_cast<ReferenceFrame&>(scene.Append(CreateObjectByClassName(scene, "ReferenceFrame")));
  axes.Origin = {100, 100};
  return WriteDocument(scene);
}

class LumoraWindow : public testing::Test {
 protected:
  void SetUp() override { folder_ = io::TempFolder(); }
  void TearDown() override { io::SetOwnExecutableForTests(""); }
  // Pretends the running program is a player with this file's bytes.
  void BeThePlayer(const std::vector<uint8_t>& bytes) {
    const std::string path = io::JoinPath(folder_, "player" + std::to_string(count_++));
    ASSERT_TRUE(io::WriteFileAtomic(path, bytes));
    io::SetOwnExecutableForTests(path);
  }
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  std::string folder_;
  int count_ = 0;
};

TEST_F(LumoraWindow, OpensTheAppendedDocumentMaximisedWithRunEnabled) {
  BeThePlayer(BindDocument(std::vector<uint8_t>(64, 1), AxesDocument(0x00FF00)));
  TLumoraNetworkFrm form;
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(form.Caption(), "Torvane-光学 V5.0");
  EXPECT_EQ(form.GetWindowState(), ui::WindowState::Maximized);
  ASSERT_EQ(form.scene->CountObjects(), 1);
  EXPECT_EQ(static_cast<ReferenceFrame&>(*form.scene->Objects[0]).Origin, BaseDataStruct(100, 100));
  EXPECT_TRUE(form.runbtn.Enabled());
  EXPECT_FALSE(form.stopbtn.Enabled());
  // The drawing has the screen's size and shows the page background.
  EXPECT_EQ(form.scene->drawing.Width(), ui::ScreenWidth());
  EXPECT_EQ(form.scene->drawing.Height(), ui::ScreenHeight());
  EXPECT_EQ(form.DrawUintWorkAroundImage.Picture().Pixel(5, 5), 0x00FF00u);
  EXPECT_EQ(form.LumoraStatusBar.PanelCount(), 4);
  EXPECT_EQ(form.LumoraStatusBar.Panels(0).Text(), "X:");
  EXPECT_EQ(form.MainMenu.Items(0).Items(0).Caption(), "打开");
  EXPECT_EQ(form.Menu(), nullptr);  // the menu is not the window's
}

// The window's pictures: ImageRes holds the imaging systems' resource
// picture, and image 0 of the 24 x 24 tool images is the picture an imaging
// system made by the class factory (as the reader makes it) receives.
TEST_F(LumoraWindow, ImageResAndTheToolImagesHoldThePicturesTheImagingSystemUses) {
  OpticsScene doc(800, 480);
  FillNewDocumentHeader(doc.DocumentHeader);
  doc.Append(CreateObjectByClassName(doc, "ImagingSystem"));
  BeThePlayer(BindDocument(std::vector<uint8_t>(64, 1), WriteDocument(doc)));
  TLumoraNetworkFrm form;
  ASSERT_TRUE(ui_.messages.empty());
  const gfx::Bitmap& res = form.ImageRes.Picture();
  ASSERT_EQ(res.Width(), 368);
  ASSERT_EQ(res.Height(), 212);
  EXPECT_FALSE(form.ImageRes.Visible());
  const gfx::Bitmap& made = ImagingResourcePicture();
  int coloured = 0;
  for (int y = 0; y < 212; y += 3) {
    for (int x = 0; x < 368; x += 3) {
      ASSERT_EQ(res.Pixel(x, y), made.Pixel(x, y)) << x << "," << y;
      coloured += res.Pixel(x, y) != gfx::clWhite;
    }
  }
  EXPECT_GT(coloured, 500);  // eight candles, not an empty picture
  ASSERT_GE(form.ToolImageList.Count(), 1);
  EXPECT_EQ(form.ToolImageList.Width(), 24);
  EXPECT_EQ(form.ToolImageList.Height(), 24);
  ASSERT_EQ(form.scene->CountObjects(), 1);
  const auto& system = dynamic_cast<const ImagingSystem&>(*form.scene->Objects[0]);
  const gfx::Bitmap image0 = form.ToolImageList.Image(0);
  ASSERT_EQ(system.ObjectPicture.Width(), 24);
  int differing = 0, candle = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      differing += system.ObjectPicture.Pixel(x, y) != image0.Pixel(x, y);
      candle += image0.Pixel(x, y) != gfx::clWhite;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(candle, 60);
}

TEST_F(LumoraWindow, WithoutADocumentTheNewSceneStays) {
  BeThePlayer(std::vector<uint8_t>(200, 7));
  TLumoraNetworkFrm form;
  ASSERT_EQ(ui_.messages.size(), 1u);
  // In the box every lab's player refuses in, where it carried the
  // application's title.
  EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], "生成EXE有错误（文件末尾没有文档的标记 VQSEXE）"));
  ASSERT_EQ(form.scene->CountObjects(), 1);
  EXPECT_EQ(form.scene->Objects[0]->ClassName, "ReferenceFrame");
  EXPECT_FALSE(form.scene->Objects[0]->Visible);
  // An empty black surface.
  EXPECT_EQ(form.scene->drawing.Pixel(20, 300), 0u);
  form.ToolButton2Click();
  EXPECT_EQ(ui_.messages.back().text, "坐标已经加入!");
  EXPECT_EQ(form.scene->CountObjects(), 1);
}

TEST_F(LumoraWindow, AMissingProgramFileSaysSo) {
  io::SetOwnExecutableForTests(io::JoinPath(folder_, "no-such-player"));
  TLumoraNetworkFrm form;
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], "打开文件失败.（文件不存在）"));
}

// A document cut short or of another lab, bound to the player, is refused
// in the box every lab's player refuses in; another lab's lesson is said to
// be one, where it was a header without the product's name.
TEST_F(LumoraWindow, ARefusedDocumentIsSaidInTheLabsCommonBox) {
  const std::vector<uint8_t> axes = AxesDocument(0);
  struct Case {
    std::string what;
    std::vector<uint8_t> document;
    std::string said;
  };
  std::vector<Case> cases = {
      {"a header cut short", {axes.begin(), axes.begin() + 20}, ""},
      {"garbage", std::vector<uint8_t>(300, 'x'), ""},
  };
  for (const io::testing::LabLesson& l : io::testing::kLabLessons) {
    if (l.lab == std::string_view(io::kOpticsLab)) continue;
    const std::string lesson = io::testing::ExampleBytes(l.example);
    cases.push_back({l.example, {lesson.begin(), lesson.end()},
                     std::string("这是") + l.lab + "的实验，另一个实验室的实验，不是Lumora的实验，不能播放。"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    // Bound as it is: the bind writes its size into a document's header.
    std::vector<uint8_t> bound = BindDocument(std::vector<uint8_t>(64, 1), c.document);
    std::copy(c.document.begin(), c.document.end(), bound.begin() + 64);
    BeThePlayer(bound);
    TLumoraNetworkFrm form;
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(sys::testing::ShownAsRefusal(ui_.messages[0], c.said));
    ASSERT_EQ(form.scene->CountObjects(), 1);
    EXPECT_FALSE(form.scene->Objects[0]->Visible);
  }
}

// A player cut short in the document it carries (a copy that stopped
// part-way) says so, naming itself, not that its program is no player.
TEST_F(LumoraWindow, APlayerCutShortSaysSoNamingItself) {
  const std::string program = io::testing::StandInProgram(std::string(500, 'p'), io::kOpticsLab);
  std::vector<uint8_t> bound = BindDocument(std::vector<uint8_t>(program.begin(), program.end()), AxesDocument(0));
  bound.resize(bound.size() - 20);
  BeThePlayer(bound);
  TLumoraNetworkFrm form;
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "打开文件失败.（“player" + std::to_string(count_ - 1) + "”：" +
                                      text::CutPlayerWords("Lumora", bound.size()) + "）");
  EXPECT_EQ(form.scene->CountObjects(), 1);  // the new scene stays
}

// A player whose document would be larger than any optics document says it
// is too large, and why, without reading it.
TEST_F(LumoraWindow, ReadsOnlyItsDocumentAndRefusesAnOversizedOne) {
  const std::vector<uint8_t> bound = BindDocument(std::vector<uint8_t>(64, 1), AxesDocument(0));
  // The document claims to run from the start of a file of a gigabyte.
  BeThePlayer(bound);
  const std::string path = io::OwnExecutable();
  std::vector<uint8_t> trailer(bound.end() - kTrailerSize, bound.end());
  std::fill_n(trailer.begin(), 4, 0);
  std::filesystem::resize_file(path, uint64_t{1} << 30);
  ASSERT_TRUE(io::AppendFile(path, trailer));
  TLumoraNetworkFrm form;
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(MessageIs(ui_.messages[0].text, kMsgDocumentTooLarge)) << ui_.messages[0].text;
  EXPECT_NE(ui_.messages[0].text.find("文档有 1073741824 字节"), std::string::npos) << ui_.messages[0].text;
  // The new scene stays.
  ASSERT_EQ(form.scene->CountObjects(), 1);
  EXPECT_FALSE(form.scene->Objects[0]->Visible);
}

// lumora-tool refuses a gigabyte file at once, with the reader's message,
// and prints nothing of a scene: `{"objects": []}` was taken for the
// document's.
TEST(LumoraTool, RefusesAFileLargerThanAnyDocument) {
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string doc = io::JoinPath(io::TempFolder(), "huge.exo");
  const std::string said = io::JoinPath(io::TempFolder(), "said.txt");
  ASSERT_TRUE(io::WriteFileAtomic(doc, AxesDocument(0)));
  std::filesystem::resize_file(doc, uint64_t{1} << 30);
  const std::string cmd = std::string(bin) + "/lumora-tool info '" + doc + "' 2>'" + said + "'";
  FILE* out = popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, out)) text += buf;
  EXPECT_EQ(WEXITSTATUS(pclose(out)), 1);
  EXPECT_EQ(text, "");
  const std::optional<std::vector<uint8_t>> errors = io::ReadFile(said);
  ASSERT_TRUE(errors.has_value());
  const std::string error_text(errors->begin(), errors->end());
  EXPECT_NE(error_text.find(kMsgDocumentTooLarge), std::string::npos) << error_text;
}

TEST_F(LumoraWindow, RunAndStopSwapTheButtons) {
  BeThePlayer(BindDocument(std::vector<uint8_t>(64, 1), AxesDocument(0)));
  TLumoraNetworkFrm form;
  form.runbtn.Click();
  EXPECT_TRUE(form.scene->Running);
  EXPECT_FALSE(form.runbtn.Enabled());
  EXPECT_TRUE(form.stopbtn.Enabled());
  form.stopbtn.Click();
  EXPECT_FALSE(form.scene->Running);
  EXPECT_TRUE(form.runbtn.Enabled());
  EXPECT_FALSE(form.stopbtn.Enabled());
}

TEST_F(LumoraWindow, TheMouseOnTheDrawingSelectsDragsAndShowsThePosition) {
  BeThePlayer(BindDocument(std::vector<uint8_t>(64, 1), AxesDocument(0)));
  TLumoraNetworkFrm form;
  ui::Image& image = form.DrawUintWorkAroundImage;
  image.on_mouse_down(ui::MouseButton::Left, ui::kLeft, 100, 100);  // the axes' origin
  image.on_mouse_move(ui::kLeft, 150, 180);
  image.on_mouse_up(ui::MouseButton::Left, 0, 150, 180);
  EXPECT_EQ(static_cast<ReferenceFrame&>(*form.scene->Objects[0]).Origin, BaseDataStruct(150, 180));
  EXPECT_EQ(form.scene->UndoList.size(), 1u);
  EXPECT_EQ(form.LumoraStatusBar.Panels(0).Text(), "X:150");
  EXPECT_EQ(form.LumoraStatusBar.Panels(1).Text(), "Y:180");
}

// The creation tool takes the drawing's mouse until its release, then the
// default tool drags what it made.
TEST_F(LumoraWindow, TheCreationToolHasTheMouseUntilItsReleaseAndTheDefaultToolThen) {
  BeThePlayer(BindDocument(std::vector<uint8_t>(64, 1), AxesDocument(0)));
  TLumoraNetworkFrm form;
  ui::Image& image = form.DrawUintWorkAroundImage;
  EXPECT_FALSE(form.BeginCreation("ImagingSystem"));
  ASSERT_TRUE(form.BeginCreation("FlatMirror"));
  image.on_mouse_down(ui::MouseButton::Left, ui::kLeft, 300, 400);  // not the axes' origin: nothing is hit
  image.on_mouse_move(ui::kLeft, 400, 420);
  EXPECT_EQ(form.LumoraStatusBar.Panels(0).Text(), "X:400");
  EXPECT_EQ(form.LumoraStatusBar.Panels(1).Text(), "Y:420");
  image.on_mouse_up(ui::MouseButton::Left, 0, 500, 400);
  ASSERT_EQ(form.scene->CountObjects(), 2);
  auto& mirror = static_cast<FlatMirror&>(*form.scene->Objects[1]);
  EXPECT_EQ(mirror.Points[0], BaseDataStruct(300, 400));
  EXPECT_EQ(mirror.Points[1], BaseDataStruct(500, 400));
  // A drag on the new mirror moves it.
  image.on_mouse_down(ui::MouseButton::Left, ui::kLeft, 400, 400);
  image.on_mouse_move(ui::kLeft, 410, 450);
  image.on_mouse_up(ui::MouseButton::Left, 0, 410, 450);
  EXPECT_EQ(form.scene->CountObjects(), 2);
  EXPECT_EQ(mirror.Points[0], BaseDataStruct(310, 450));
  EXPECT_EQ(form.scene->UndoList.size(), 2u);
}

// A document whose repaint would cost more than a moment (here prisms, each
// filling the whole drawing) stops at the object that passes the bound, as
// at the reader's other bounds: the player says so, then shows and drags
// what came before, repainting it at every move.
TEST_F(LumoraWindow, ADocumentPaintingTooMuchStopsWithTheObjectsBefore) {
  OpticsScene doc(100, 100);
  FillNewDocumentHeader(doc.DocumentHeader);
  for (int i = 0; i < 25000; ++i) {
    auto& p = static_cast<ThreePrism&>(doc.Append(CreateObjectByClassName(doc, "ThreePrism")));
    p.V = {BaseDataStruct{1000, -3000}, {-3000, 3000}, {5000, 3000}};
    p.Filled = 1;
    p.FillColor = 0x000040;
    p.SkipNextDraw = 0;
  }
  BeThePlayer(BindDocument(std::vector<uint8_t>(64, 1), WriteDocument(doc)));
  TLumoraNetworkFrm form;
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(MessageIs(ui_.messages[0].text, kMsgTooMuchDrawing)) << ui_.messages[0].text;
  const int kept = form.scene->CountObjects();
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 100);
  EXPECT_EQ(form.DrawUintWorkAroundImage.Picture().Pixel(300, 200), 0x000040u);
  ui::Image& image = form.DrawUintWorkAroundImage;
  image.on_mouse_down(ui::MouseButton::Left, ui::kLeft, 300, 200);
  for (int k = 1; k <= 3; ++k) image.on_mouse_move(ui::kLeft, 300 + 10 * k, 200 + 5 * k);
  image.on_mouse_up(ui::MouseButton::Left, 0, 330, 215);
  EXPECT_EQ(static_cast<ThreePrism&>(*form.scene->Objects[0]).V[0], BaseDataStruct(1030, -2985));
  EXPECT_EQ(form.scene->CountObjects(), kept);
  EXPECT_EQ(form.scene->UndoList.size(), 1u);
}

TEST_F(LumoraWindow, SavesThePictureOnlyUnderAKnownExtension) {
  BeThePlayer(BindDocument(std::vector<uint8_t>(64, 1), AxesDocument(0x0000FF)));
  TLumoraNetworkFrm form;
  const std::string bmp = io::JoinPath(folder_, "shot.BMP"), jpg = io::JoinPath(folder_, "shot.jpeg"),
                    other = io::JoinPath(folder_, "shot.png");
  for (const std::string& p : {bmp, jpg, other}) {
    ui_.file_answers.push_back(p);
    form.N7Click();
  }
  EXPECT_EQ(ui_.file_requests.back().default_ext, "bmp");
  EXPECT_EQ(ui_.file_requests.back().filter, "*.bmp|*.bmp|*.jpg|*.jpg");
  gfx::Bitmap back;
  ASSERT_TRUE(back.LoadFromFile(bmp));
  EXPECT_EQ(back.Pixel(3, 3), 0x0000FFu);
  EXPECT_TRUE(io::FileExists(jpg));
  EXPECT_FALSE(io::FileExists(other));
}

// The built player, bound to a document, starts maximised showing it.
TEST(LumoraProgram, BoundPlayerStartsAndShowsItsDocument) {
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string folder = io::TempFolder();
  const std::string doc = io::JoinPath(folder, "axes.exo"), player = io::JoinPath(folder, "LumoraAxes");
  ASSERT_TRUE(io::WriteFileAtomic(doc, AxesDocument(0)));
  const std::string tool = std::string(bin) + "/lumora-tool";
  ASSERT_EQ(std::system((tool + " bind '" + doc + "' '" + player + "'").c_str()), 0);
  const std::string cmd = std::string(kShowThenClose) + "'" + player + "'";
  FILE* out = popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, out)) text += buf;
  EXPECT_EQ(pclose(out), 0);
  EXPECT_NE(text.find("caption: Torvane-光学 V5.0"), std::string::npos) << text;
  EXPECT_NE(text.find("maximized: 1"), std::string::npos) << text;
  EXPECT_NE(text.find("objects: 1\nobject: ReferenceFrame"), std::string::npos) << text;
}

}  // namespace
}  // namespace optics
