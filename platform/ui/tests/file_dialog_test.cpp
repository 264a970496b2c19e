#include "platform/ui/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/io/testing/unprivileged.h"
#include "platform/io/tests/temp_folder.h"

namespace {

TEST(UiFileDialog, ExecuteAsksTheInteractionWithTheStoredSettings) {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope(&scripted);
  ui::OpenDialog open("打开实验", "(实验文件 *.exp)|*.exp", "*.exp");
  open.settings.initial_dir = "/opt/torvane/examples";
  scripted.file_answers = {"/opt/torvane/examples/a.exp", ""};
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), "/opt/torvane/examples/a.exp");
  // Cancelled: false, and the last choice stays.
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), "/opt/torvane/examples/a.exp");
  ASSERT_EQ(scripted.file_requests.size(), 2u);
  EXPECT_EQ(scripted.file_requests[0].title, "打开实验");
  EXPECT_EQ(scripted.file_requests[0].filter, "(实验文件 *.exp)|*.exp");
  EXPECT_EQ(scripted.file_requests[0].default_ext, "exp");
  EXPECT_EQ(scripted.file_requests[0].initial_dir, "/opt/torvane/examples");
  // The dialog proposes the file chosen last.
  EXPECT_EQ(scripted.file_requests[1].file_name, "/opt/torvane/examples/a.exp");

  ui::SaveDialog picture("保存为图片", "图片文件 (*.bmp)|*.bmp|图片文件(*.jpg)|*.jpg", "*.bmp|*.jpg");
  EXPECT_EQ(picture.settings.default_ext, "bmp");
  scripted.file_answers = {"/tmp/x.bmp"};
  EXPECT_TRUE(picture.Execute());
  EXPECT_EQ(picture.FileName(), "/tmp/x.bmp");
}

// What an open dialog hands over as typed: a name it cannot look at (a
// loop of links, a file behind a folder that may not be entered, as a user
// meets it), never one that leads nowhere (the dialog says it is not
// found), a folder (which it opens) nor a file it sees.
TEST(UiFileDialog, AnOpenDialogTakesANameItCannotLookAt) {
  io::testing::TempFolder folder;
  std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
  std::filesystem::create_symlink("loop.exp", folder.path / "loop.exp");
  std::filesystem::create_symlink("gone.exp", folder.path / "dangling.exp");
  const std::string lesson = folder.Write("lesson.exp", "       5.0");
  const std::string behind = folder.Write("locked/lesson.exp", "       5.0");
  std::filesystem::permissions(folder.path / "locked", std::filesystem::perms::none);
  const std::string in = folder.path.string() + "/";
  for (const auto& [typed, taken] : std::vector<std::pair<std::string, bool>>{{in + "loop.exp", true},
                                                                            {in + "loop.exp/x.exp", true},
                                                                            {in + "missing.exp", false},
                                                                            {in + "dangling.exp", false},
                                                                            {lesson + "/x.exp", false},
                                                                            {lesson, false},
                                                                            {in + "locked", false}})
    EXPECT_EQ(ui::OpenDialogTakesUnreachable(typed), taken) << typed;
  io::testing::RunUnprivileged([&] { EXPECT_TRUE(ui::OpenDialogTakesUnreachable(behind)); });
  std::filesystem::permissions(folder.path / "locked", std::filesystem::perms::owner_all);
}

}  // namespace
