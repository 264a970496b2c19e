// A lesson of an older generation opened in the window is converted as
// torvane-tool converts it: the same names, attribute records and variables,
// and nothing said about dialogs nobody sees. Driven through the window's
// own buttons.
#include "app_fixture.h"
#include "mechanics/app/tests/mouse_events.h"
#include "platform/io/testing/shell_word.h"

namespace {

// The fuzz corpus's older lessons, written by OldGenerations' fixtures: two
// balls whose stored masses are 0, a hanging spring on the first, point
// charges, a damping medium.
class OldLessonInTheWindow : public testing::TestWithParam<const char*> {};

TEST_P(OldLessonInTheWindow, ConvertsAsTheToolDoesAndSaysNothing) {
  MainWindowFixture f;
  const std::string path = f.folder.Write("old.exp", ReadSourceFile(std::string("fuzz/corpus/experiment/") + GetParam()));
  const std::string by_tool = (f.folder.path / "by_tool.exp").string();
  const CommandOutcome tool = RunCommand(io::testing::ShellWord(BinFolder() + "/torvane-tool") + " resave " +
                                         io::testing::ShellWord(path) + " " + io::testing::ShellWord(by_tool) +
                                         " 2>&1");
  ASSERT_TRUE(WIFEXITED(tool.status) && WEXITSTATUS(tool.status) == 0) << tool.output;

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
        EXPECT_EQ(window_tables[t]->Value(i, j), tool_tables[t]->Value(i, j)) << tool_tables[t]->Name(i) << " " << j;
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

}  // namespace
