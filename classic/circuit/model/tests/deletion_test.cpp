/*
 * Deletes things from a scene through DeleteSelection and checks what is left in its tables. Each
 * test fills a fresh scene, with the builder or by writing records directly, puts a selection into
 * the scene's mouse state, runs the deletion and reads the tables back. The shared rule is that
 * tables stay packed: used records stand together at the front in their old order, and the free
 * ones follow. Wires, bound variables, graph windows and pictures are checked too, since they
 * depend on the deleted record or must move with its neighbours. The last test calls
 * compact_black_boxes directly instead.
 */
#include "classic/circuit/model/deletion.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "classic/circuit/model/testing/scene_builder.h"
#include "classic/circuit/model/tests/test_support.h"
#include "classic/circuit/model/variables.h"

namespace volt {
namespace {

using testing::SceneBuilder;
using testing::SizePicture;

class Deleting : public ::testing::Test {
 protected:
  // Sets only the kind and index. A wire selection is a separate flag that wins over this one, so
  // a test that sets it must do so itself.
  void Pick(int code, int index) {
    s->mouse.picked_kind = code;
    s->mouse.picked_index = index;
  }
  // The ids of the used wires' own ids, in table order.
  std::vector<int32_t> WireIds() const {
    // Reads the first UsedCount records only, so the list is complete only while the wire table is
    // packed.
    std::vector<int32_t> ids;
    for (int w = 0; w < UsedCount(s->wire_table); ++w) ids.push_back(s->wire_table[size_t(w)].own_id);
    return ids;
  }
  // Nothing used after the first free record.
  template <class Record, size_t N>
  void ExpectPacked(const std::array<Record, N>& table, int used) {
    EXPECT_EQ(UsedCount(table), used);
    for (size_t i = size_t(used); i < N; ++i) EXPECT_FALSE(IsUsed(table[i])) << i;
  }

  std::unique_ptr<VoltScene> s = MakeScene();
  // Must stay declared after s: members are initialised in declaration order, and this one
  // dereferences the scene.
  SceneBuilder b{*s};
};

TEST_F(Deleting, AComponentTakesEveryAttachedWireAlsoNeighbours) {
  PART_REC& source = b.Part(kPowerSupply, 1, 6, "电源");
  PART_REC& r = b.Part(kResistor, 5, 0, "R");
  PART_REC& lamp = b.Part(kBulb, 5, 0, "L");
  // The id is copied out rather than the record referenced, because deletion moves records and a
  // reference would then show whatever wire landed in that slot.
  const int32_t keep_a = b.Wire(source.node_b, lamp.node_a).own_id;
  // These three doomed wires fill slots 1 to 3, side by side. A loop that closes the gap at slot 1
  // and then steps on to slot 2 would skip the wire that had just moved down.
  b.Wire(source.node_b, r.node_a);
  b.Wire(r.node_b, lamp.node_b);
  b.Wire(lamp.node_b, r.node_b);
  const int32_t keep_b = b.Wire(lamp.node_b, source.node_a).own_id;
  Pick(kResistor, 1);
  DeleteSelection(*s);
  EXPECT_EQ(WireIds(), (std::vector<int32_t>{keep_a, keep_b}));
  ExpectPacked(s->wire_table, 2);
  ExpectPacked(s->part_table, 2);
  // L stood at index 2 and moves down to 1 when R leaves that place.
  EXPECT_EQ(s->part_table[1].name, "L");
  EXPECT_EQ(s->mouse.picked_kind, 0);
}

TEST_F(Deleting, ARheostatTakesItsOwnWiresNotTheOnesAfterThem) {
  PART_REC& source = b.Part(kPowerSupply, 1, 6, "电源");
  RHEOSTAT_REC& rheostat = b.Rheostat(20, 0.5, "变阻器");  // wires 0..2 are its own
  // Listed with the one from its first inner node last.
  std::swap(s->wire_table[0], s->wire_table[2]);
  // The user's wires that follow: one on a terminal, two that are not.
  b.Wire(source.node_b, rheostat.terminal[0].id);
  // By now the table holds the rheostat's wires in 0 to 2, the user's terminal wire in 3 and this
  // one in 4. The meter's own wire takes 5 and the last wire 6, so slots 0 to 3 must go and 4 to 6
  // become 0 to 2.
  const int32_t unrelated = b.Wire(source.node_a, source.node_b).own_id;
  DUAL_METER_REC& meter = b.DualVoltmeter();  // its own wire from the inner node
  const int32_t also_unrelated = b.Wire(source.node_a, meter.terminal[0].id).own_id;
  Pick(kSelectRheostat, 0);
  DeleteSelection(*s);
  EXPECT_EQ(WireIds(), (std::vector<int32_t>{unrelated, s->wire_table[1].own_id, also_unrelated}));
  // The expected list above takes its middle id from the table itself, so this line is what proves
  // that the wire in slot 1 is the meter's own.
  EXPECT_EQ(s->wire_table[1].end_a_id, meter.inner_id);
  ExpectPacked(s->rheostat_table, 0);

  // Takes the meter's own wire and the one on its terminal, leaving only the wire between the two
  // ends of the source.
  Pick(kSelectDualVoltmeter, 0);
  DeleteSelection(*s);
  EXPECT_EQ(WireIds(), (std::vector<int32_t>{unrelated}));
}

TEST_F(Deleting, BoundVariablesGoAndTheirGraphWindowsStop) {
  PART_REC& r = b.Part(kResistor, 5, 0, "R");
  b.Part(kResistor, 5, 0, "R2");
  // The count starts at 1, so the four variables go into slots 1 to 4.
  const auto add = [&](const std::string& name, const std::string& binding) {
    const auto v = s->allbl.bl.Edit(size_t(s->allbl.count++));
    v->name = name;
    v->binding = binding;
    v->value = "1";
  };
  add("U", "R 电压");
  add("I", "R 电流");
  // R2 begins with the deleted part's name, so matching the binding by a bare prefix would wrongly
  // remove this variable too.
  add("U2", "R2 电压");
  add("free", "");
  for (int g : {0, 1, 2}) s->graph_window_table[size_t(g)].in_use = 1;
  s->graph_window_table[0].curve[3].y_name = "I";
  s->graph_window_table[1].curve[0].x_name = "U2";
  s->graph_window_table[2].curve[4].x_name = "U";
  r.name = "R";
  ASSERT_EQ(find_variable(s->allbl, "U2"), 3);  // the lookup after the deletion must not answer from before it
  Pick(kResistor, 0);
  DeleteSelection(*s);
  // Slot 0 and the two survivors remain. U2 moves from 3 to 1 and free from 4 to 2, and the
  // vacated slots 3 and 4 must be blank again.
  ASSERT_EQ(s->allbl.count, 3);
  EXPECT_EQ(s->allbl.bl[1].name, "U2");
  EXPECT_EQ(s->allbl.bl[2].name, "free");
  EXPECT_EQ(s->allbl.bl[3], BL{});
  EXPECT_EQ(s->allbl.bl[4], BL{});
  EXPECT_EQ(s->graph_window_table[0].state, 0);
  // Window 1 plots only U2, which survives, so it keeps its state. The other two each name a
  // removed variable, one on a y axis and one on an x axis, in curves other than the first.
  EXPECT_EQ(s->graph_window_table[1].state, 2);
  EXPECT_EQ(s->graph_window_table[2].state, 0);
  EXPECT_EQ(find_variable(s->allbl, "U2"), 1);
}

TEST_F(Deleting, SwitchesAndRelaysLeaveTheVariables) {
  SPDT_REC& t = b.Spdt(1);
  RELAY_REC& relay = b.Relay(100, 0.01);
  b.Wire(t.terminal[0].id, relay.terminal[2].id);
  const auto v = s->allbl.bl.Edit(size_t(s->allbl.count++));
  v->name = "x";
  v->binding = "继电器 电流";
  Pick(kSelectRelay, 0);
  DeleteSelection(*s);
  Pick(kSelectSpdt, 0);
  DeleteSelection(*s);
  // Slot 0 and x: unlike the deletion of a component, neither of these removes a variable, even
  // one with a binding.
  EXPECT_EQ(s->allbl.count, 2);
  ExpectPacked(s->relay_table, 0);
  ExpectPacked(s->spdt_table, 0);
  ExpectPacked(s->wire_table, 0);  // the switch's own wire went with it
}

TEST_F(Deleting, ASelectedWireGoesFirstAndAloneAndNothingElseIsDeleted) {
  PART_REC& r = b.Part(kResistor, 5, 0, "R");
  b.Wire(r.node_a, r.node_b);
  const int32_t second = b.Wire(r.node_b, r.node_a).own_id;
  Pick(kResistor, 0);
  // Both a part and a wire are selected now. The wire is taken and the part must survive the same
  // call.
  s->mouse.wire_selected = 1;
  s->mouse.selected_wire = 0;
  DeleteSelection(*s);
  EXPECT_EQ(WireIds(), (std::vector<int32_t>{second}));
  EXPECT_EQ(UsedCount(s->part_table), 1);
  EXPECT_EQ(s->mouse.wire_selected, 0);
  // A black box is never deleted here, nor anything with a stale index.
  s->black_box_table[0].in_use = 1;
  // In turn: a black box in use, an index past the used parts, a kind that differs from the
  // resistor in slot 0, a negative index and an unknown kind.
  for (auto [code, index] : {std::pair{kSelectBlackBox, 0}, std::pair{int(kResistor), 5}, std::pair{int(kBulb), 0},
                             std::pair{kSelectNote, -1}, std::pair{-1, 0}}) {
    Pick(code, index);
    DeleteSelection(*s);
  }
  EXPECT_EQ(UsedCount(s->black_box_table), 1);
  EXPECT_EQ(UsedCount(s->part_table), 1);
  EXPECT_EQ(UsedCount(s->wire_table), 1);
}

// Every table filled to its capacity, record k deleted: capacity - 1 used
// records, in their order, none twice, the last place free.
TEST_F(Deleting, AFullTableKeepsEveryOtherRecordOnce) {
  struct Table {
    const char* name;
    int code;
    int capacity;
    std::function<void(int)> fill;       // makes record i, tagged i
    std::function<int(int)> tag;         // the tag of record i
  };
  VoltScene& sc = *s;
  // Rebuilt after each clearing of the scene. The lambdas below capture the optional by reference,
  // so they use the builder of the current round.
  std::optional<SceneBuilder> fresh;
  const std::vector<Table> tables = {
      {"components", kResistor, kParts,
       [&](int i) {
         PART_REC& p = fresh->Part(kResistor, 1);
         p.own_id = i;
         // Pictures live in an array parallel to the parts. Width i ties each one to its part, so
         // a picture left behind when the parts shift shows up as a mismatch.
         sc.part_bitmaps[size_t(i)] = std::make_unique<SizePicture>(i, 1);
       },
       [&](int i) {
         EXPECT_EQ(sc.part_bitmaps[size_t(i)]->Width(), sc.part_table[size_t(i)].own_id);  // its picture moved along
         return sc.part_table[size_t(i)].own_id;
       }},
      {"rheostats", kSelectRheostat, kRheostats, [&](int i) { fresh->Rheostat(1, 0).total_resistance = i; },
       [&](int i) { return int(sc.rheostat_table[size_t(i)].total_resistance); }},
      {"dual voltmeters", kSelectDualVoltmeter, kDualMeters, [&](int i) { fresh->DualVoltmeter(i); },
       [&](int i) { return int(sc.dual_voltmeter_table[size_t(i)].resistance_low); }},
      {"dual ammeters", kSelectDualAmmeter, kDualMeters, [&](int i) { fresh->DualAmmeter(i); },
       [&](int i) { return int(sc.dual_ammeter_table[size_t(i)].resistance_low); }},
      {"double-throw switches", kSelectSpdt, kSpdts, [&](int i) { fresh->Spdt(1).spdt_param = i; },
       [&](int i) { return sc.spdt_table[size_t(i)].spdt_param; }},
      {"relays", kSelectRelay, kRelays, [&](int i) { fresh->Relay(i, 1); },
       [&](int i) { return int(sc.relay_table[size_t(i)].coil_resistance); }},
      {"notes", kSelectNote, kNotes,
       [&](int i) {
         sc.note_table[size_t(i)].in_use = 1;
         sc.note_table[size_t(i)].lines = {std::to_string(i), "第二行"};
       },
       [&](int i) {
         // The second line shows that the whole text moved, not just the line holding the tag.
         EXPECT_EQ(sc.note_table[size_t(i)].lines.size(), 2u);
         return std::stoi(sc.note_table[size_t(i)].lines[0]);
       }},
      {"graph windows", kSelectGraphWindow, kGraphWindows,
       [&](int i) {
         sc.graph_window_table[size_t(i)].in_use = 1;
         sc.graph_window_table[size_t(i)].x = i;
         sc.graph_bitmaps[size_t(i)] = std::make_unique<SizePicture>(i, 1);
       },
       [&](int i) {
         EXPECT_EQ(sc.graph_bitmaps[size_t(i)]->Width(), sc.graph_window_table[size_t(i)].x);
         return sc.graph_window_table[size_t(i)].x;
       }},
      {"user pictures", kSelectUserPicture, kUserPictures,
       [&](int i) {
         sc.user_picture_table[size_t(i)].in_use = 1;
         sc.user_picture_table[size_t(i)].bitmap = std::make_unique<SizePicture>(i, 1);
       },
       [&](int i) { return sc.user_picture_table[size_t(i)].bitmap->Width(); }},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    // First, inner and last place. The last has nothing after it to move, and with a full table
    // there is no free record to stop at, so a shift must not read past the end.
    for (int victim : {0, t.capacity / 3, t.capacity - 1}) {
      clear_scene(sc);
      for (auto& p : sc.part_bitmaps) p = std::make_unique<SizePicture>(0, 0);
      fresh.emplace(sc);
      for (int i = 0; i < t.capacity; ++i) t.fill(i);
      Pick(t.code, victim);
      DeleteSelection(sc);
      std::vector<int> seen;
      for (int i = 0; i < t.capacity - 1; ++i) seen.push_back(t.tag(i));
      std::vector<int> expected;
      for (int i = 0; i < t.capacity; ++i)
        if (i != victim) expected.push_back(i);
      // Comparing whole sequences catches a lost, doubled or reordered record. With five records
      // and victim 1, the tags must read 0, 2, 3, 4.
      EXPECT_EQ(seen, expected) << victim;
      // The number of wires left depends on the device, so the count is taken from the table and
      // only the free tail is really tested.
      ExpectPacked(sc.wire_table, UsedCount(sc.wire_table));
    }
  }
  // The freed last places hold nothing that was deleted.
  EXPECT_FALSE(sc.user_picture_table[kUserPictures - 1].bitmap);
  EXPECT_TRUE(sc.note_table[kNotes - 1].lines.empty());
}

TEST_F(Deleting, AFullWireTableLosesExactlyTheSelectedWire) {
  PART_REC& r = b.Part(kResistor, 5, 0, "R");
  // The colour serves as a tag, distinct for each wire although all of them join the same two
  // nodes.
  for (int w = 0; w < kWires; ++w) b.Wire(r.node_a, r.node_b).colour = w;
  s->mouse.wire_selected = 1;
  s->mouse.selected_wire = 123;
  DeleteSelection(*s);
  ExpectPacked(s->wire_table, kWires - 1);
  std::set<int32_t> colours;
  for (int w = 0; w < kWires - 1; ++w) colours.insert(s->wire_table[size_t(w)].colour);
  // A set drops repeats, so this size means no surviving wire was copied twice. Order is not
  // checked here.
  EXPECT_EQ(colours.size(), size_t(kWires - 1));
  EXPECT_EQ(colours.count(123), 0u);
}

TEST_F(Deleting, BlackBoxesCloseUpWhenOneIsOpened) {
  for (int k = 0; k < 3; ++k) {
    s->black_box_table[size_t(k)].in_use = 1;
    s->black_box_table[size_t(k)].left = k;
  }
  // Frees the middle box by hand, leaving the gap that the call must close: box 2 moves into slot
  // 1 and brings its left value along.
  s->black_box_table[1].in_use = 0;
  compact_black_boxes(*s);
  ExpectPacked(s->black_box_table, 2);
  EXPECT_EQ(s->black_box_table[1].left, 2);
}

}  // namespace
}  // namespace volt
