#include "platform/sys/shell_open.h"

#include <gtest/gtest.h>

#include "platform/sys/interaction.h"

namespace {

// What the desktop opens goes to it unannounced; what it cannot open is
// said, naming the target, once.
TEST(ShellOpen, OpensOrSaysWhyNot) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scope(&ui);
  EXPECT_TRUE(sys::OpenOrSay("/opt/torvane/Torvane.html", "提示"));
  EXPECT_TRUE(ui.messages.empty());
  ui.shell_opens_succeed = false;
  EXPECT_FALSE(sys::OpenOrSay("/opt/torvane/Torvane.html", "提示"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "桌面上没有能打开它的程序，请用浏览器或文件管理器打开：\n/opt/torvane/Torvane.html");
  EXPECT_EQ(ui.messages[0].title, "提示");
  EXPECT_EQ(ui.shell_opens.size(), 2u);
}

}  // namespace
