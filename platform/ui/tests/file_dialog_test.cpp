#include "platform/ui/file_dialog.h"

#include <gtest/gtest.h>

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

}  // namespace
