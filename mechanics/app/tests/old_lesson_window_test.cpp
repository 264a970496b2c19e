// A lesson of an older generation opened in the window is converted as
// torvane-tool converts it: the same names, attribute records and variables,
// and nothing said about dialogs nobody sees; saved, any lesson is the file
// the tool's resave writes. Driven through the window's own buttons.
#include <cctype>
#include <filesystem>
#include <set>

#include "app_fixture.h"
#include "mechanics/app/tests/mouse_events.h"
#include "platform/gfx/bitmap.h"
#include "platform/io/testing/shell_word.h"

namespace {

// Saves `lesson` with torvane-tool resave as `out`.
void ResaveWithTheTool(const std::string& lesson, const std::string& out) {
  const CommandOutcome tool =
      RunCommand(io::testing::ShellWord(BinFolder() + "/torvane-tool") + " resave " +
                 io::testing::ShellWord(lesson) + " " + io::testing::ShellWord(out) + " 2>&1");
  ASSERT_TRUE(WIFEXITED(tool.status) && WEXITSTATUS(tool.status) == 0) << tool.output;
}

// The fuzz corpus's older lessons, written by OldGenerations' fixtures: two
// balls whose stored masses are 0, a hanging spring on the first, point
// charges, a damping medium.
class OldLessonInTheWindow : public testing::TestWithParam<const char*> {};

TEST_P(OldLessonInTheWindow, ConvertsAsTheToolDoesAndSaysNothing) {
  MainWindowFixture f;
  const std::string path =
      f.folder.Write("old.exp", ReadSourceFile(std::string("fuzz/corpus/experiment/") + GetParam()));
  const std::string by_tool = (f.folder.path / "by_tool.exp").string();
  ASSERT_NO_FATAL_FAILURE(ResaveWithTheTool(path, by_tool));

  mech::TForm1& w = f.Start();
  f.scripted.messages.clear();
  f.scripted.file_answers = {path};
  Click(w.SpeedButton4);  // 打开
  ASSERT_EQ(w.file_name, path);
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_GE(w.model->variables.find_bl("悬挂弹簧1.k"), 0) << "the spring has its variables";

  // What the conversion makes, saved by the window and read back, is what
  // the tool saved: element names and values, attribute records, variables.
  const std::string by_window = (f.folder.path / "by_window.exp").string();
  f.scripted.file_answers = {by_window};
  w.N5.Click();  // 另存为
  ASSERT_EQ(w.file_name, by_window);
  std::unique_ptr<mech::Model> window, converted;
  mech::ExperimentMedia window_media, media;
  ASSERT_TRUE(mech::LoadExperiment(w.file_name, nullptr, window, window_media).Ok());
  ASSERT_TRUE(mech::LoadExperiment(by_tool, nullptr, converted, media).Ok());
  const auto window_tables = window->ElementTablesInFileOrder();
  const auto tool_tables = converted->ElementTablesInFileOrder();
  for (size_t t = 0; t < tool_tables.size(); ++t) {
    ASSERT_EQ(window_tables[t]->Count(), tool_tables[t]->Count()) << "table " << t;
    EXPECT_EQ(window_tables[t]->NameCounter(), tool_tables[t]->NameCounter()) << "table " << t;
    for (int i = 0; i < tool_tables[t]->Count(); ++i) {
      EXPECT_EQ(window_tables[t]->Name(i), tool_tables[t]->Name(i));
      for (int j = 0; j < tool_tables[t]->DoubleCount(); ++j)
        EXPECT_EQ(window_tables[t]->Value(i, j), tool_tables[t]->Value(i, j))
            << tool_tables[t]->Name(i) << " " << j;
    }
  }
  ASSERT_EQ(window->registry.Count(), converted->registry.Count());
  for (int i = 0; i < converted->registry.Count(); ++i) {
    const mech::SUB_STRUCT &a = window->registry[i], &b = converted->registry[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(std::tie(a.color1, a.color2, a.color3, a.style1, a.style2, a.style3, a.density),
              std::tie(b.color1, b.color2, b.color3, b.style1, b.style2, b.style3, b.density));
    EXPECT_EQ(a.font_name, b.font_name);
  }
  ASSERT_EQ(window->variables.count, converted->variables.count);
  for (int i = 0; i < converted->variables.count; ++i) {
    EXPECT_EQ(window->variables[i].name, converted->variables[i].name);
    EXPECT_EQ(window->variables[i].description, converted->variables[i].description);
    EXPECT_EQ(window->variables[i].owner, converted->variables[i].owner);
  }
}

INSTANTIATE_TEST_SUITE_P(AppOldLessons, OldLessonInTheWindow, testing::Values("old_32.exp", "old_35.exp"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, 6);
                         });

// Every older lesson of the fuzz corpus and every example: what the window
// saves of it (打开, then 另存为) is the file torvane-tool resave writes of
// it, byte for byte but for what the window's design frame works out afresh
// on opening and the tool, drawing no frame, leaves as stored: the state of
// StoredBytesButTheWorkedOutState, each moving object's current position,
// velocity and mass (put back to its initial ones) and pixel radius (from
// its radius and the scale), and the pixel each auxiliary point stands at.
// An older lesson stores these as its own program left them. All else must
// be equal: the conversion, the pictures the lesson carries, whether they
// decode or not, and the switches every opener sets on an object drawn
// without a picture.
std::vector<uint8_t> StoredBytesButWhatOpeningWorksOut(const std::string& path, const TempFolder& folder) {
  std::unique_ptr<mech::Model> m;
  mech::ExperimentMedia media;
  if (!mech::LoadExperiment(path, nullptr, m, media).Ok()) return {};
  for (mech::S_OBJ& o : m->objects) {
    o.x = o.y = o.vx = o.vy = o.m = 0;
    o.pixel_r = 0;
  }
  for (mech::GU_DING_DIAN& p : m->points) p.screen_x = p.screen_y = 0;
  const std::string initial = (folder.path / "initial.exp").string();
  if (!mech::SaveExperiment(*m, media, initial)) return {};
  return StoredBytesButTheWorkedOutState(initial, folder);
}

struct Lesson {
  const char* file;  // from the source tree
  // A generated bitmap placed beside it, as a 2.00 lesson keeps its
  // background, so that a picture that decodes is converted on both paths.
  bool bitmap_beside = false;
};

const Lesson kLessons[] = {
    {"fuzz/corpus/experiment/old_200.exp"},
    {"fuzz/corpus/experiment/old_200.exp", true},
    {"fuzz/corpus/experiment/old_250.exp"},
    {"fuzz/corpus/experiment/old_32.exp"},
    {"fuzz/corpus/experiment/old_35.exp"},
    {"examples/atwood_machine.exp"},
    {"examples/ball_on_track.exp"},
    {"examples/charge_in_magnetic_field.exp"},
    {"examples/clock_pause.exp"},
    {"examples/distance_measurement.exp"},
    {"examples/free_fall.exp"},
    {"examples/planet_orbit.exp"},
    {"examples/projectile.exp"},
    {"examples/rod_pendulum.exp"},
    {"examples/spring_oscillator.exp"},
};

class SavedAsTheToolResaves : public testing::TestWithParam<Lesson> {};

void PrintTo(const Lesson& lesson, std::ostream* os) {
  *os << lesson.file << (lesson.bitmap_beside ? " with a bitmap beside it" : "");
}

TEST_P(SavedAsTheToolResaves, ByteForByteButWhatOpeningWorksOut) {
  const Lesson& lesson = GetParam();
  MainWindowFixture f;
  const std::string path = f.folder.Write("lesson.exp", ReadSourceFile(lesson.file));
  if (lesson.bitmap_beside) {
    gfx::Bitmap picture;
    picture.SetSize(24, 16);
    picture.Canvas().brush.color = gfx::Rgb(30, 140, 220);
    picture.Canvas().FillRect({0, 0, 12, 16});
    f.folder.Write("lesson.bmp", picture.ToBmpBytes());
  }
  const std::string by_tool = (f.folder.path / "by_tool.exp").string();
  ASSERT_NO_FATAL_FAILURE(ResaveWithTheTool(path, by_tool));

  mech::TForm1& w = f.Start();
  f.scripted.file_answers = {path};
  Click(w.SpeedButton4);  // 打开
  ASSERT_EQ(w.file_name, path);
  const std::string by_window = (f.folder.path / "by_window.exp").string();
  f.scripted.file_answers = {by_window};
  w.N5.Click();  // 另存为
  ASSERT_EQ(w.file_name, by_window);

  const std::vector<uint8_t> window = StoredBytesButWhatOpeningWorksOut(by_window, f.folder);
  const std::vector<uint8_t> tool = StoredBytesButWhatOpeningWorksOut(by_tool, f.folder);
  ASSERT_FALSE(tool.empty());
  size_t first = 0;
  while (first < window.size() && first < tool.size() && window[first] == tool[first]) ++first;
  EXPECT_TRUE(window == tool) << window.size() << " bytes from the window, " << tool.size()
                              << " from the tool; they part at byte " << first;
}

INSTANTIATE_TEST_SUITE_P(AppOldLessons, SavedAsTheToolResaves, testing::ValuesIn(kLessons),
                         [](const testing::TestParamInfo<Lesson>& info) {
                           std::string name = std::filesystem::path(info.param.file).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + (info.param.bitmap_beside ? "_with_bitmap" : "");
                         });

// The table above holds every older lesson the fuzz corpus keeps and every
// example: one added later is compared too.
TEST(AppOldLessons, TheTableHoldsEveryOlderLessonAndExample) {
  std::set<std::string> in_table, on_disk;
  for (const Lesson& lesson : kLessons) in_table.insert(lesson.file);
  for (const char* folder : {"fuzz/corpus/experiment", "examples"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SourceFolder()) / folder)) {
      const std::string name = entry.path().filename().string();
      const bool lesson = entry.path().extension() == ".exp" &&
                          (std::string(folder) == "examples" || name.rfind("old_", 0) == 0);
      if (lesson) on_disk.insert(std::string(folder) + "/" + name);
    }
  }
  EXPECT_EQ(in_table, on_disk);
}

}  // namespace

// A 2.00 lesson whose bitmap beside it is damaged opens without it, the
// status line naming it and why as it names any picture left out; 保存 says
// that the lesson it wrote has no background. 清除底图 gives the bitmap up:
// then nothing is said of it, and a save says nothing.
TEST(AppOldLessons, ABitmapNotTakenIsSaidOnTheStatusLineAndBySave) {
  MainWindowFixture f;
  const std::string path = f.folder.Write("lab.exp", ReadSourceFile("fuzz/corpus/experiment/old_200.exp"));
  std::vector<uint8_t> damaged = gfx::Bitmap(4, 3).ToBmpBytes();
  damaged.resize(damaged.size() - 7);
  const std::string bmp = f.folder.Write("lab.bmp", damaged);
  const std::string said = "底图“" + bmp + "”没有画出：这个 BMP 图片已经损坏，无法读取。";
  mech::TForm1& w = f.Start();
  const auto line = [&] { return w.StatusBar1.Panels(1).Text(); };
  f.scripted.messages.clear();
  f.scripted.file_answers = {path};
  Click(w.SpeedButton4);  // 打开
  ASSERT_EQ(w.file_name, path);
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(line(), said);

  const std::string saved_as = (f.folder.path / "saved.exp").string();
  f.scripted.file_answers = {saved_as};
  w.N5.Click();  // 另存为
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, said + "\n保存的实验里没有这张底图。");
  EXPECT_EQ(f.scripted.messages[0].title, "提示");
  ASSERT_EQ(w.file_name, saved_as);

  w.N32.Click();  // 清除底图
  EXPECT_EQ(line(), "");
  f.scripted.messages.clear();
  w.N4.Click();  // 保存
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
}
