#include "platform/sys/desktop_quota.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/clock.h"

namespace {

class Quota : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::SetClockSource([this] { return now; });
  }
  void TearDown() override { sys::SetClockSource(nullptr); }
  // What one run of a program asking for `asks` different targets gets through.
  int Run(int asks) {
    quota.StartRun();
    int admitted = 0;
    for (int i = 0; i < asks; ++i) admitted += quota.Admit("https://example.invalid/" + std::to_string(i));
    return admitted;
  }
  uint32_t now = 1000;
  sys::DesktopQuota quota;
};

// Runs close together share one allowance however many targets they name;
// a run alone never gets more than its own few.
TEST_F(Quota, LimitsEachRunAndThePaceAcrossRuns) {
  EXPECT_EQ(Run(200), sys::DesktopQuota::kPerRun);
  now += 10;
  EXPECT_EQ(Run(200), sys::DesktopQuota::kBurst - sys::DesktopQuota::kPerRun);
  now += 10;
  EXPECT_EQ(Run(200), 0);
  now += sys::DesktopQuota::kRefillMs;
  EXPECT_EQ(Run(200), 1);
  // A long quiet time gives back the burst, no more.
  now += 3600 * 1000;
  EXPECT_EQ(Run(1) + Run(1) + Run(200) + Run(200) + Run(200), sys::DesktopQuota::kBurst);
}

// A program looping over many addresses, run at every step of a circuit
// (64 times a second) for the first 20 seconds: at most 20 reach the desktop.
TEST_F(Quota, ALoopRunAtEveryStepHandsOutAFewInTwentySeconds) {
  int admitted = 0;
  for (int step = 0; step < 20 * 64; ++step, now += 1000 / 64) admitted += Run(200);
  EXPECT_LE(admitted, 20);
  EXPECT_GE(admitted, sys::DesktopQuota::kBurst);
}

// The user is told once, naming the first target held back.
TEST_F(Quota, SaysOnceWhatWasHeldBack) {
  EXPECT_EQ(quota.TakeHeldBackMessage(), "");
  Run(sys::DesktopQuota::kPerRun);
  EXPECT_EQ(quota.TakeHeldBackMessage(), "") << "nothing held back yet";
  Run(sys::DesktopQuota::kPerRun + 2);
  const std::string message = quota.TakeHeldBackMessage();
  EXPECT_NE(message.find("“https://example.invalid/" +
                         std::to_string(sys::DesktopQuota::kBurst - sys::DesktopQuota::kPerRun) + "”"),
            std::string::npos)
      << message;
  Run(50);
  EXPECT_EQ(quota.TakeHeldBackMessage(), "");
}

// The millisecond counter wraps after 49 days; the pace does not stall there.
TEST_F(Quota, KeepsItsPaceOverTheClocksWrap) {
  now = 0xFFFFFFFFu - 500;
  EXPECT_EQ(Run(200), sys::DesktopQuota::kPerRun);
  EXPECT_EQ(Run(200), sys::DesktopQuota::kBurst - sys::DesktopQuota::kPerRun);
  now += sys::DesktopQuota::kRefillMs;  // past the wrap
  EXPECT_EQ(Run(200), 1);
}

}  // namespace
