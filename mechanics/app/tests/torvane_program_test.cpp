// Starts the built program the way a user does and lets it close itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app_fixture.h"

namespace {

// The built programs, and the source tree; beside the test program and above
// the test folder when the runner does not name them.
std::string Folder(const char* variable, const std::filesystem::path& fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback.string();
}

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs Torvane headless with the given argument text (shell syntax) until it
// closes itself, and collects what it wrote.
Outcome RunTorvane(const std::string& arguments) {
  const std::string bin = Folder(
      "TORVANE_BIN", std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin");
  const std::string source =
      Folder("TORVANE_SOURCE", std::filesystem::current_path().parent_path().parent_path().parent_path());
  EXPECT_TRUE(std::filesystem::exists(bin + "/Torvane")) << bin;
  std::string command =
      "QT_QPA_PLATFORM=offscreen TORVANE_QUIT_AFTER_MS=800 TORVANE_REPORT_WINDOW=1 "
      "LSAN_OPTIONS=suppressions='" +
      source + "/tools/lsan.supp' '" + bin + "/Torvane' " + arguments + " 2>&1";
  Outcome out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 512> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.output.append(buffer.data(), n);
  out.status = pclose(pipe);
  return out;
}

void ExpectCleanExit(const Outcome& out) {
  ASSERT_TRUE(WIFEXITED(out.status)) << out.output;
  EXPECT_EQ(WEXITSTATUS(out.status), 0) << out.output;
  EXPECT_EQ(out.output.find("Sanitizer"), std::string::npos) << out.output;
  EXPECT_EQ(out.output.find("runtime error"), std::string::npos) << out.output;
}

TEST(AppTorvaneProgram, StartsWithItsWindowAndQuitsCleanly) {
  Outcome out = RunTorvane("");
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
    Outcome out = RunTorvane(args);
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
  Outcome out = RunTorvane("/nonexistent/folder/lab.exp");
  ExpectCleanExit(out);
  EXPECT_NE(out.output.find("scene: 0\n"), std::string::npos) << out.output;
}

}  // namespace
