#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sys/clock.h"
#include "platform/sys/tr.h"

namespace {

TEST(Clock, IsAWallClockThatCanBeReplaced) {
  const uint32_t before = sys::Milliseconds();
  // Sleeping uses no CPU: a CPU-time clock would not move.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const uint32_t after = sys::Milliseconds();
  EXPECT_GE(after - before, 25u);

  uint32_t now = 5;
  sys::SetClockSource([&] { return now; });
  EXPECT_EQ(sys::Milliseconds(), 5u);
  now = 4000000000u;
  EXPECT_EQ(sys::Milliseconds(), 4000000000u);
  sys::SetClockSource(nullptr);
  EXPECT_GE(sys::Milliseconds(), after);

  // A scoped source holds while it lives, and the wall clock is back after.
  {
    const sys::ScopedClockSource fixed([] { return uint32_t(7); });
    EXPECT_EQ(sys::Milliseconds(), 7u);
  }
  EXPECT_GE(sys::Milliseconds(), after);
}

// A scoped source puts back the one it replaced, not the wall clock: a
// helper that pins the clock for a moment inside a test's stepped clock
// leaves the test's clock running after it.
TEST(Clock, AScopedSourcePutsBackTheOneItReplaced) {
  uint32_t outer_now = 100;
  const sys::ScopedClockSource outer([&] { return outer_now; });
  {
    const sys::ScopedClockSource inner([] { return uint32_t(7); });
    EXPECT_EQ(sys::Milliseconds(), 7u);
  }
  EXPECT_EQ(sys::Milliseconds(), 100u);
  outer_now = 4000000000u;
  EXPECT_EQ(sys::Milliseconds(), 4000000000u);
}

class Translation : public ::testing::Test {
 protected:
  void TearDown() override { sys::ClearTranslations(); }
};

TEST_F(Translation, DefaultUntilATextIsLoaded) {
  EXPECT_FALSE(sys::TranslationLoaded());
  EXPECT_EQ(sys::Tr(12, "提示"), "提示");
  sys::SetTranslation(12, "Tip");
  EXPECT_TRUE(sys::TranslationLoaded());
  EXPECT_EQ(sys::Tr(12, "提示"), "Tip");
  EXPECT_EQ(sys::Tr(13, "确定"), "确定");
  sys::ClearTranslations();
  EXPECT_EQ(sys::Tr(12, "提示"), "提示");
}

TEST_F(Translation, LanguageFileOfKeyedLines) {
  char templ[] = "/tmp/torvane-tr-test-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string path = std::string(templ) + "/Torvane.eng";
  // Code page 936 bytes: "13=提示 x" and a line that is not keyed.
  std::ofstream(path, std::ios::binary) << "12=Tip\r\n13=\xCC\xE1\xCA\xBE x\r\nno key here\r\nx=1\r\n14=a=b";
  EXPECT_TRUE(sys::LoadLanguageFile(path));
  EXPECT_EQ(sys::Tr(12, "-"), "Tip");
  EXPECT_EQ(sys::Tr(13, "-"), "提示 x");
  EXPECT_EQ(sys::Tr(14, "-"), "a=b");
  EXPECT_EQ(sys::Tr(15, "-"), "-");
  EXPECT_FALSE(sys::LoadLanguageFile(path + ".missing"));
  std::filesystem::remove_all(templ);
}

}  // namespace
