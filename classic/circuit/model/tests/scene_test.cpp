/*
 * Checks two operations on the scene's fixed-size tables: clearing, which puts starting values
 * back into records a test has altered, and compacting wires, which keeps the used records in one
 * unbroken run from slot 0.
 */
#include "classic/circuit/model/scene.h"

#include <gtest/gtest.h>

namespace volt {
namespace {

TEST(SceneTables, ClearingGivesTheDevicesTheirStartingValues) {
  auto s = MakeScene();
  s->dual_voltmeter_table[3].resistance_low = 1;
  s->relay_table[7].terminal[2] = {5, 0, 0};
  s->allbl.count = 4;
  s->allbl.bl.Edit(2)->name = "x";
  clear_scene(*s);
  EXPECT_EQ(s->dual_voltmeter_table[3].resistance_low, 990);
  EXPECT_EQ(s->dual_ammeter_table[3].resistance_high, 0.1);
  EXPECT_EQ(s->dual_ammeter_table[0].terminal[1], (Terminal{0, 33, 50}));
  EXPECT_EQ(s->relay_table[7].terminal[2], (Terminal{0, 39, -2}));
  EXPECT_EQ(s->spdt_table[0].terminal[1], (Terminal{0, 0, 27}));
  EXPECT_EQ(s->wire_table[0].colour, Rgb(50, 50, 150));
  EXPECT_EQ(s->graph_window_table[9].curve[4].x_name, "无变量");
  EXPECT_EQ(s->graph_window_table[9].state, 2);
  // Clearing leaves one entry, not none: the first is named "t", and the renamed entry 2 is blank
  // again.
  EXPECT_EQ(s->allbl.count, 1);
  EXPECT_EQ(s->allbl.bl[0].name, "t");
  EXPECT_EQ(s->allbl.bl[2].name, "");
}

TEST(SceneTables, CompactingWiresClosesTheFirstGap) {
  auto s = MakeScene();
  for (int i = 0; i < 4; ++i) {
    s->wire_table[size_t(i)].wire_kind = kStraightWire;
    s->wire_table[size_t(i)].own_id = 10 + i;
  }
  // A wire being drawn has reserved the slot after the run.
  s->wire_table[4].end_a_id = 77;
  s->wire_table[1].wire_kind = 0;
  // Ids 10, 11, 12, 13 with slot 1 freed become 10, 12, 13. The shift must end with the used run;
  // moving the whole table would carry the reserved 77 from slot 4 to slot 3.
  compact_wires(*s);
  EXPECT_EQ(UsedCount(s->wire_table), 3);
  EXPECT_EQ(s->wire_table[1].own_id, 12);
  EXPECT_EQ(s->wire_table[2].own_id, 13);
  EXPECT_EQ(s->wire_table[4].end_a_id, 77);
  // A full table has no gap to close.
  for (WIRE_REC& w : s->wire_table) w.wire_kind = kCurvedWire;
  compact_wires(*s);
  EXPECT_EQ(UsedCount(s->wire_table), kWires);
  // The last record is the one freed.
  s->wire_table[0].wire_kind = 0;
  compact_wires(*s);
  EXPECT_EQ(UsedCount(s->wire_table), kWires - 1);
  EXPECT_FALSE(IsUsed(s->wire_table[kWires - 1]));
}

}  // namespace
}  // namespace volt
