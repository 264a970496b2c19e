#include "mechanics/app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app_fixture.h"

namespace {

TEST(AppStartup, TimerModeIsLineOneOfSetTxtWithTimerModeAsFallback) {
  TempFolder dir;
  struct Case {
    const char* content;  // nullptr: no file
    int mode;
  };
  for (Case c : {Case{"1\r\n", 1}, Case{"0\r\n", 0}, Case{"2\r\n", 2}, Case{"0\r\n1\r\n", 0}, Case{"0", 0},
                 Case{"", mech::kDefaultTimerMode}, Case{"abc\r\n0\r\n", mech::kDefaultTimerMode},
                 Case{"\r\n0\r\n", mech::kDefaultTimerMode}, Case{nullptr, mech::kDefaultTimerMode}}) {
    std::string path = (dir.path / "set.txt").string();
    std::filesystem::remove(path);
    if (c.content) dir.Write("set.txt", c.content);
    EXPECT_EQ(mech::ReadTimerMode(path), c.mode) << (c.content ? c.content : "(missing)");
  }
  EXPECT_EQ(mech::kDefaultTimerMode, mech::kTimerModeTimer);
}

TEST(AppStartup, CommandLineNamesOneExperiment) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
  };
  for (const Case& c : {
           Case{{}, ""},
           Case{{"/home/t/a.exp"}, "/home/t/a.exp"},
           // Split by the shell at its blanks, joined again.
           Case{{"/home/t/my", "lab.exp"}, "/home/t/my lab.exp"},
           // A desktop's quoted path is opened without its quotes.
           Case{{"\"/home/t/my lab.exp\""}, "/home/t/my lab.exp"},
           Case{{"\""}, "\""},
       }) {
    EXPECT_EQ(mech::CommandLineFile(c.args), c.file);
  }
}

TEST(AppStartup, LongCommandLineIsCutWithoutSplittingACharacter) {
  std::string ascii(2000, 'a');
  EXPECT_EQ(mech::CommandLineFile({ascii}).size(), 1023u);
  // "实" is three bytes; 1022 bytes of ASCII then one would end at 1025.
  std::string mixed = std::string(1022, 'b') + "实验";
  EXPECT_EQ(mech::CommandLineFile({mixed}), std::string(1022, 'b'));
}

}  // namespace
