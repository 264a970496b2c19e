// Starts the built program the way a user does and lets it close itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_fixture.h"

namespace {

// Runs Torvane headless with the given argument text (shell syntax) until it
// closes itself, and collects what it wrote.
CommandOutcome RunTorvane(const std::string& arguments) {
  const std::string bin = BinFolder();
  EXPECT_TRUE(std::filesystem::exists(bin + "/Torvane")) << bin;
  return RunSelfClosing(bin + "/Torvane", arguments);
}

TEST(AppTorvaneProgram, StartsWithItsWindowAndQuitsCleanly) {
  CommandOutcome out = RunTorvane("");
  ExpectCleanExit(out);
  EXPECT_NE(out.output.find("caption: MarniskTorvane-力学  网络版 \n"), std::string::npos) << out.output;
  EXPECT_NE(out.output.find("menus: 文件 编辑 度量 程序 运行 视图 帮助\n"), std::string::npos) << out.output;
  EXPECT_NE(out.output.find("scene: 1\n"), std::string::npos) << out.output;
}

TEST(AppTorvaneProgram, OpensTheExperimentNamedOnTheCommandLineQuotedOrNot) {
  TempFolder temp;
  const std::filesystem::path folder = temp.path;
  SaveMovingBall(temp, "my lab.exp");
  // Split by the shell at the blank, and in quotes as a desktop passes it.
  for (const std::string& args :
       {"'" + (folder / "my").string() + "' 'lab.exp'", "'\"" + (folder / "my lab.exp").string() + "\"'"}) {
    CommandOutcome out = RunTorvane(args);
    ExpectCleanExit(out);
    EXPECT_NE(out.output.find("caption: MarniskTorvane-力学  网络版 my lab.exp\n"), std::string::npos)
        << args << "\n"
        << out.output;
    EXPECT_NE(out.output.find("scene: 1\n"), std::string::npos) << out.output;
  }
}

}  // namespace

namespace {

// The warning about the file is a real message box; closing the program
// while it is up ends its loop too.
TEST(AppTorvaneProgram, QuitsWhileTheUnreadableFileWarningIsShown) {
  CommandOutcome out = RunTorvane("/nonexistent/folder/lab.exp");
  ExpectCleanExit(out);
  EXPECT_NE(out.output.find("scene: 0\n"), std::string::npos) << out.output;
}

}  // namespace
