/*
 * Drives the picked-object commands and the black box password lock through a real player whose
 * host, dialogs and picture maker are test doubles. Each test builds parts in the player's scene,
 * writes a pick straight into the mouse state, runs a command, then checks the records it changed.
 * Whether a step followed is read from the step request or from the host's draw count.
 */
#include "classic/circuit/model/commands.h"

#include <gtest/gtest.h>

#include "classic/circuit/model/testing/scene_builder.h"
#include "classic/circuit/model/tests/test_support.h"
#include "platform/sys/interaction.h"

namespace volt {
namespace {

using testing::SceneBuilder;

class CountingHost : public PlayerHost {
 public:
  void DrawScene() override { ++draws; }
  int draws = 0;
};

class Commands : public ::testing::Test {
 protected:
  // No hit test runs here, so a test can also pick a kind and index that disagree with the tables.
  void Pick(int code, int index) {
    s.mouse.picked_kind = code;
    s.mouse.picked_index = index;
  }
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  CountingHost host;
  testing::SizePictureMaker maker;
  // Members are built in declaration order: host and maker must precede the player that takes
  // them, and the player must precede the references into its scene.
  VoltPlayer player{host, maker};
  VoltScene& s = player.Scene();
  SceneBuilder b{s};
};

TEST_F(Commands, DoubleClicksSwitchWhatWasPicked) {
  PART_REC& key = b.Part(kSwitch, 0);
  key.open = 5;  // neither open nor closed: opens
  Pick(kSwitch, 0);
  s.mouse.left_down = 1;
  DoubleClickPicked(player);
  EXPECT_EQ(key.open, 1);
  EXPECT_EQ(s.mouse.left_down, 0);
  // A double click only asks for a step, whereas repair and delete have drawn by the time they
  // return.
  EXPECT_EQ(player.step_request, 1);
  DoubleClickPicked(player);
  DoubleClickPicked(player);
  EXPECT_EQ(key.open, 1);  // twice back where it was

  SPDT_REC& t = b.Spdt(1);
  Pick(kSelectSpdt, 0);
  // The switch starts at 1, so the order 0, 2, 1 makes every double click a visible change.
  for (int side : {0, 2, 1}) {
    s.mouse.spdt_press_side = side;
    DoubleClickPicked(player);
    EXPECT_EQ(t.position, side);
  }
  // Anything else: nothing, and no step asked for.
  player.step_request = 0;
  b.Part(kResistor, 1);
  Pick(kResistor, 1);
  DoubleClickPicked(player);
  EXPECT_EQ(player.step_request, 0);
}

TEST_F(Commands, RepairMendsBulbsAndFusesOnlyAndStepsAtOnce) {
  b.Part(kResistor, 1).open = 1;
  b.Bulb(3, 12).open = 1;
  b.Part(kFuse, 0).open = 1;
  Pick(kResistor, 0);
  EXPECT_FALSE(RepairPicked(player));
  EXPECT_EQ(s.part_table[0].open, 1);
  EXPECT_EQ(host.draws, 0);
  for (auto [kind, index] : {std::pair{int(kBulb), 1}, std::pair{int(kFuse), 2}}) {
    Pick(kind, index);
    EXPECT_TRUE(RepairPicked(player));
    EXPECT_EQ(s.part_table[size_t(index)].open, 0);
  }
  EXPECT_EQ(host.draws, 2);
  // Index 1 holds the bulb, so a fuse pick there must be refused although bulbs can be mended too.
  Pick(kFuse, 1);  // the pick no longer matches the record
  EXPECT_FALSE(RepairPicked(player));
}

TEST_F(Commands, DeleteAlwaysEndsWithAStep) {
  b.Part(kResistor, 1);
  // No note exists at index 3, yet the draw is still expected.
  Pick(kSelectNote, 3);
  DeletePicked(player);
  EXPECT_EQ(host.draws, 1);
  Pick(kResistor, 0);
  DeletePicked(player);
  EXPECT_EQ(UsedCount(s.part_table), 0);
  EXPECT_EQ(host.draws, 2);
}

TEST_F(Commands, ABoxWithoutPasswordOpensAtOnce) {
  for (int k = 0; k < 3; ++k) {
    s.black_box_table[size_t(k)].in_use = 1;
    s.black_box_table[size_t(k)].left = k;
  }
  s.black_box_table[2].password = "x";
  Pick(kSelectBlackBox, 0);
  EXPECT_TRUE(OpenPickedBoxWithoutPassword(s));
  EXPECT_EQ(UsedCount(s.black_box_table), 2);
  EXPECT_EQ(s.black_box_table[0].left, 1);
  // Removing the first box moved the one with password "x" from index 2 to 1.
  Pick(kSelectBlackBox, 1);
  EXPECT_FALSE(OpenPickedBoxWithoutPassword(s));
  Pick(kResistor, 0);
  EXPECT_FALSE(OpenPickedBoxWithoutPassword(s));
  EXPECT_EQ(UsedCount(s.black_box_table), 2);
}

TEST_F(Commands, ABoxOpensOnlyWithItsExactPasswordAndGuessesAreSlowed) {
  for (int k = 0; k < 2; ++k) s.black_box_table[size_t(k)].in_use = 1;
  s.black_box_table[0].password = "Box7";
  s.black_box_table[1].password = "密码";
  std::vector<int> waits;
  BlackBoxLock lock(s, 0, player.password_failures);
  // Recording the delays instead of sleeping spares the test 47 seconds for the six wrong tries.
  lock.wait = [&](int ms) { waits.push_back(ms); };
  for (const char* wrong : {"", "box7", "Box7 ", "Box", "Box77", "BOX7"}) EXPECT_FALSE(lock.Try(wrong)) << wrong;
  EXPECT_EQ(UsedCount(s.black_box_table), 2);
  EXPECT_EQ(ui.messages.size(), 6u);
  EXPECT_EQ(ui.messages.back().text, "您输入的密码不正确。");
  // The delay doubles from 1000 ms and stays at 16000 from the fifth failure on.
  EXPECT_EQ(waits, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 16000}));
  EXPECT_TRUE(lock.Try("Box7"));
  EXPECT_EQ(UsedCount(s.black_box_table), 1);
  EXPECT_EQ(s.black_box_table[0].password, "密码");
  // The count of wrong tries outlives the window that asked.
  BlackBoxLock next(s, 0, player.password_failures);
  next.wait = [&](int ms) { waits.push_back(ms); };
  EXPECT_FALSE(next.Try("密"));
  // A count started afresh would give 1000 here.
  EXPECT_EQ(waits.back(), 16000);
  EXPECT_TRUE(next.Try("密码"));
  EXPECT_EQ(UsedCount(s.black_box_table), 0);
  EXPECT_FALSE(next.Try("密码"));  // no box left to open
}

}  // namespace
}  // namespace volt
