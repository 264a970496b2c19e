// The sound loop over a sound that plays for as long as the test says:
// started again after each end, never while it sounds, and not after stop
// or when it cannot be played.
#include "platform/ui/sound_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_util.h"

namespace {

struct FakeSound {
  std::vector<std::string> started;
  bool sounding = false;
  bool playable = true;
  ui::SoundLoop loop{[this](const std::string& path) {
                       if (!playable) return false;
                       started.push_back(path);
                       sounding = true;
                       return true;
                     },
                     [this] { return sounding; }, 10};
};

TEST(UiSoundLoop, AnEndedSoundStartsAgainUntilStopped) {
  FakeSound s;
  s.loop.Start("bell.wav");
  EXPECT_EQ(s.started.size(), 1u);
  EXPECT_TRUE(s.loop.Active());
  s.loop.Poll();  // still sounding
  EXPECT_EQ(s.started.size(), 1u);
  s.sounding = false;
  s.loop.Poll();
  EXPECT_EQ(s.started, (std::vector<std::string>{"bell.wav", "bell.wav"}));
  s.loop.Stop();
  s.sounding = false;
  s.loop.Poll();
  EXPECT_EQ(s.started.size(), 2u);
  EXPECT_FALSE(s.loop.Active());
}

TEST(UiSoundLoop, TheTimerKeepsItGoingAndASoundThatCannotPlayEndsIt) {
  FakeSound s;
  s.loop.Start("bell.wav");
  s.sounding = false;
  EXPECT_TRUE(RunLoopUntil([&] { return s.started.size() >= 2; }));
  s.playable = false;
  s.sounding = false;
  EXPECT_TRUE(RunLoopUntil([&] { return !s.loop.Active(); }));
  // Nothing to play from the start: no loop.
  s.loop.Start("missing.wav");
  EXPECT_FALSE(s.loop.Active());
  s.playable = true;
  s.loop.Start("");
  EXPECT_FALSE(s.loop.Active());
}

}  // namespace
