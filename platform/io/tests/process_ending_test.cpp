#include "platform/io/process_ending.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/io/private_folders.h"
#include "platform/io/tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kProgramSize = 8u << 20;

// Run as a separate process by ProcessEnding.ASaveCutBySignalLeavesNoTemporaryAndNoHalfMadeProgram:
// writes a bound program over and over, as a bind does, while a thread puts
// SIGTERM to the process TORVANE_SIGNAL_AFTER_US microseconds in.
TEST(ProcessEndingChild, WritesProgramsUntilEnded) {
  const char* out = std::getenv("TORVANE_PROGRAM_OUT");
  const char* after = std::getenv("TORVANE_SIGNAL_AFTER_US");
  if (!out || !after) GTEST_SKIP() << "only run as the child of ProcessEnding";
  io::EndOnSignals();
  const std::vector<uint8_t> program(kProgramSize, 0x5a);
  std::thread([us = std::atoi(after)] {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    kill(getpid(), SIGTERM);
  }).detach();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) io::WriteExecutable(out, program);
}

// Whenever the signal comes, the folder holds no temporary of the save and
// the program, if it is there at all, is whole and runnable.
TEST(ProcessEnding, ASaveCutBySignalLeavesNoTemporaryAndNoHalfMadeProgram) {
  io::testing::TempFolder base;
  const fs::path out = base.path / "lesson";
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(out);
    const int status = io::testing::RunThisProgramAs(
        "ProcessEndingChild.WritesProgramsUntilEnded",
        {{"TORVANE_PROGRAM_OUT", out.string()},
         {"TORVANE_SIGNAL_AFTER_US", std::to_string(2000 + round * 1500)},
         {"TMPDIR", base.path.string()}});
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    for (const auto& e : fs::directory_iterator(base.path)) {
      const std::string name = e.path().filename().string();
      EXPECT_FALSE(name.starts_with(".lesson.")) << "left " << name;
      EXPECT_FALSE(name.starts_with("torvane-")) << "left " << name;
    }
    if (!fs::exists(out)) continue;
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(size_t(st.st_size), kProgramSize);
  }
}

bool CloseNothing() { return false; }
void FinishNothing() {}

// A step the code adds past the room is no silent loss: the program stops
// at once and says why.
TEST(ProcessEndingDeathTest, AStepBeyondTheRoomAbortsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        for (int i = 0; i <= io::kMostEndingSteps; ++i) io::AddEndingStep({CloseNothing, FinishNothing});
      },
      "no room for more than 8 ending steps");
}

}  // namespace
