#include "platform/ui/quit_on_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace {

// Run as a separate process by QuitOnSignals.EachSignalClosesTheWindowAndEndsTheLoop:
// the signal named in TORVANE_SIGNAL arrives before the loop runs; the loop
// must close the window and end, and the child says what it saw.
TEST(QuitOnSignalsChild, ClosesOnItsSignal) {
  const char* signal_number = std::getenv("TORVANE_SIGNAL");
  const char* report = std::getenv("TORVANE_SIGNAL_REPORT");
  if (!signal_number || !report) GTEST_SKIP() << "only run as the child of QuitOnSignals";
  ui::Form form;
  bool closed = false;
  form.on_close = [&](ui::CloseAction&) { closed = true; };
  ui::Application* app = ui::Application::Instance();
  ASSERT_NE(app, nullptr);
  app->SetMainForm(&form);
  ui::QuitOnSignals quit(form);
  kill(getpid(), std::atoi(signal_number));
  app->Run();
  std::ofstream(report) << (closed ? "closed" : "open") << (app->Terminated() ? " ended" : " running");
}

// Run as a separate process by QuitOnSignals.ABusyProgramEndsWithoutItsLoop:
// a signal arrives while the program works outside its loop (as a player
// reading a document does) and never reaches the loop again.
TEST(QuitOnSignalsChild, EndsWhileBusy) {
  const char* report = std::getenv("TORVANE_BUSY_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of QuitOnSignals";
  ui::QuitOnSignals quit;
  std::ofstream(report) << io::TempFolder();
  kill(getpid(), SIGTERM);
  // Busy for far longer than any grace; ending here means the signal was lost.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
  }
  std::ofstream(report) << "outlived";
}

TEST(QuitOnSignals, ABusyProgramEndsWithoutItsLoopAndRemovesItsFolder) {
  const std::string report = io::JoinPath(io::TempFolder(), "busy");
  const int status = io::testing::RunThisProgramAs("QuitOnSignalsChild.EndsWhileBusy",
                                                   {{"TORVANE_BUSY_REPORT", report}});
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  std::ifstream in(report);
  const std::string folder(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder, "outlived");
  EXPECT_FALSE(io::FolderExists(folder));
}

// Run as a separate process by QuitOnSignals.AProgramWithoutARuntimeFolderLeavesNothing:
// started with no runtime folder, its application object already made by
// the test program's main, it shows a window and ends.
TEST(QuitOnSignalsChild, StartsWithoutARuntimeFolder) {
  if (!std::getenv("TORVANE_NO_RUNTIME")) GTEST_SKIP() << "only run as the child of QuitOnSignals";
  ui::Form form;
  form.Show();
  ui::Application::Instance()->ProcessMessages();
}

// Started outside a desktop session, where the toolkit would make its
// runtime folder in the temporary folder and leave it there, a program
// keeps it in its own private folder, which goes when it ends.
TEST(QuitOnSignals, AProgramWithoutARuntimeFolderLeavesNothing) {
  io::testing::TempFolder tmpdir;
  const int status = io::testing::RunThisProgramAs(
      "QuitOnSignalsChild.StartsWithoutARuntimeFolder",
      {{"TORVANE_NO_RUNTIME", "1"}, {"XDG_RUNTIME_DIR", ""}, {"TMPDIR", tmpdir.path.string()}}, 60);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(tmpdir.path)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{});
}

TEST(QuitOnSignals, EachSignalClosesTheWindowAndEndsTheLoop) {
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signo);
    const std::string report = io::JoinPath(io::TempFolder(), "signal_" + std::to_string(signo));
    const int status = io::testing::RunThisProgramAs(
        "QuitOnSignalsChild.*", {{"TORVANE_SIGNAL", std::to_string(signo)}, {"TORVANE_SIGNAL_REPORT", report}});
    // Killed by the signal at once, the child would have written nothing;
    // having closed, it dies of the signal all the same.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signo);
    std::ifstream in(report);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "closed ended");
  }
}

}  // namespace
