/*
 * Checks how a Model closes the gap that a freed slot leaves in its fixed-size tables. The tests
 * fill slots with recognisable values, then either mark a slot free and call a compactor or call
 * DeleteMovingObject. Higher slots must move down by one, the vacated slot must be blank, and
 * indexes and names stored in other tables must still mean the same things. A scripted user
 * interface supplies answers and collects messages, and a listener records the slot moves that the
 * model reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mechanics/model/model.h"
#include "platform/sys/interaction.h"

namespace mech {
namespace {

// Pairs an element kind with the member function that closes gaps in its table.
// ElementTableOf(kind) reaches the same table through the common base, so one loop can check them
// all.
struct TableCase {
  int kind;
  void (Model::*compact)();
};
const TableCase kTables[] = {
    {kPointCharge, &Model::CompactPointCharges},     {kGravitationCentre, &Model::CompactGravitationCentres},
    {kElectricField, &Model::CompactElectricFields}, {kMagneticField, &Model::CompactMagneticFields},
    {kHangingSpring, &Model::CompactHangingSprings}, {kConnectingSpring, &Model::CompactConnectingSprings},
    {kHangingString, &Model::CompactHangingStrings}, {kConnectingRope, &Model::CompactConnectingRopes},
    {kHangingRod, &Model::CompactHangingRods},       {kConnectingRod, &Model::CompactConnectingRods},
    {kStraightTrack, &Model::CompactStraightTracks}, {kArcTrack, &Model::CompactArcTracks},
    {kDampingMedium, &Model::CompactDampingMedia},
};

// Slot s gets name "e<s>" and negative doubles, so that link
// references stay below the (empty) moving-object count and are not touched.
void FillSlot(ElementTableBase& t, int s) {
  t.Name(s) = "e" + std::to_string(s);
  // Slot and column can be read back from the value: slot 3, column 1 holds -(300 + 1 + 1) = -302.
  // No value is 0, so a cleared slot can't be mistaken for a filled one.
  for (int i = 0; i < t.DoubleCount(); ++i) t.Value(s, i) = -(100.0 * s + i + 1);
}

TEST(ModelCompaction, ElementTablesCloseTheGapAndClearTheLastSlot) {
  for (const TableCase& c : kTables) {
    // Five used slots leave free ones behind the last element, while a full table has none to copy
    // from or stop at, so its last slot has to be cleared on its own.
    for (int used : {5, kMaxElements}) {
      auto m = NewModel();
      ElementTableBase& t = *m->ElementTableOf(c.kind);
      for (int s = 0; s < used; ++s) FillSlot(t, s);
      for (int s = 0; s < kMaxElements; ++s) m->string_wraps[s].depth = s, m->rope_pulleys[s].count = s;
      t.Name(2).clear();  // the caller marks the slot free
      (m.get()->*c.compact)();
      for (int s = 0; s + 1 < used; ++s) {
        const int from = s < 2 ? s : s + 1;
        EXPECT_EQ(t.Name(s), "e" + std::to_string(from)) << c.kind;
        for (int i = 0; i < t.DoubleCount(); ++i) EXPECT_EQ(t.Value(s, i), -(100.0 * from + i + 1)) << c.kind;
      }
      // The vacated slot is free and holds no copy of its neighbour.
      for (int s = used - 1; s < kMaxElements; ++s) {
        EXPECT_EQ(t.Name(s), "") << c.kind << " slot " << s;
        for (int i = 0; i < t.DoubleCount(); ++i) EXPECT_EQ(t.Value(s, i), 0) << c.kind << " slot " << s;
      }
      // Strings have a wrap record and ropes a pulley list in the same slot, so these two
      // compactors must shift the parallel array too. Its last record held kMaxElements - 1 and
      // must read 0 even when only five names were in use.
      if (c.kind == kHangingString) {
        EXPECT_EQ(m->string_wraps[2].depth, 3);
        EXPECT_EQ(m->string_wraps[kMaxElements - 1].depth, 0);
      } else if (c.kind == kConnectingRope) {
        EXPECT_EQ(m->rope_pulleys[2].count, 3);
        EXPECT_EQ(m->rope_pulleys[kMaxElements - 1].count, 0);
      } else {
        EXPECT_EQ(m->string_wraps[2].depth, 2);  // parallel records belong to their own tables
        EXPECT_EQ(m->rope_pulleys[2].count, 2);
      }
    }
  }
}

// Five moving objects named o0..o4, each with a variable and a measurement.
std::unique_ptr<Model> FiveObjects() {
  auto m = NewModel();
  const int kinds[] = {kBall, kBall, kBall, kSlider, kPlate};
  for (int i = 0; i < 5; ++i) {
    S_OBJ& o = m->objects[i];
    o.kind = kinds[i], o.m0 = 1, o.name = "o" + std::to_string(i), o.x0 = i;
    bl v;
    v.binding = 3, v.name = o.name + ".x", v.value = v.initial = "0";
    m->variables.Append(v);
    // The measurement refers to its object and its variable by name, so renumbering slots leaves
    // it valid. The support set below is a slot index and has to be adjusted.
    DU_LIANG& d = m->measurements[i];
    d.kind = 1, d.ref_type = 1, d.object1 = o.name, d.var_name = o.name + "_speed";
    bl measured;
    measured.binding = 1, measured.name = d.var_name;
    // NewModel starts with one variable, so the total ends at 1 + 5 * 2 = 11.
    m->variables.Append(measured);
  }
  m->objects[3].support = 4;  // the slider stands on the plate
  return m;
}

// Object 2 is deleted from five. Objects 3 and 4 become 2 and 3, and whatever stores one of those
// indexes must be lowered by one, while 0 and 1 stay.
TEST(ModelCompaction, DeletingAnObjectRenumbersEveryReference) {
  for (int output : {2, 4, 1, -1}) {
    auto m = FiveObjects();
    // No answer is queued, and the deletion below still goes ahead, so an unscripted question
    // counts as agreement.
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    m->connecting_springs.names[0] = "s1";
    // The first two numbers are the linked objects, 3 and 4. Neither may be object 2, since a link
    // to it would make the deletion fail.
    m->connecting_springs.rec[0] = {3, 4, 1, 10, 0};
    m->hanging_rods.names[0] = "r1";
    m->hanging_rods.rec[0] = {0, 0, 1, 1, 1, 1};
    m->settings.output_object = output;
    m->edit.selected_kind = kMovingObject;
    ASSERT_TRUE(m->DeleteMovingObject(2));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "您确定删除这个运动对象吗?");
    EXPECT_EQ(ui.messages[0].title, "提示");
    EXPECT_EQ(m->edit.selected_kind, 0);
    EXPECT_EQ(m->MovingObjectCount(), 4);
    EXPECT_EQ(m->objects[2].name, "o3");
    EXPECT_EQ(m->objects[3].name, "o4");
    EXPECT_EQ(m->objects[4].kind, 0);
    EXPECT_EQ(m->objects[4].name, "");
    EXPECT_EQ(m->connecting_springs.rec[0].object1, 2);
    EXPECT_EQ(m->connecting_springs.rec[0].object2, 3);
    EXPECT_EQ(m->hanging_rods.rec[0].object, 1);  // below the deleted one: unchanged
    EXPECT_EQ(m->objects[2].support, 3);          // the slider follows its plate
    // 2 becomes -1 because the output object is gone, 4 becomes 3, and 1 and -1 stay as they are.
    const int expected_output = output == 2 ? -1 : output > 2 ? output - 1 : output;
    EXPECT_EQ(m->settings.output_object, expected_output);
    // Its variables and its measurement went with it.
    EXPECT_EQ(m->variables.find_bl("o2.x"), -1);
    EXPECT_EQ(m->variables.find_bl("o2_speed"), -1);
    EXPECT_NE(m->variables.find_bl("o3.x"), -1);
    EXPECT_EQ(m->variables.count, 1 + 8);
    EXPECT_EQ(m->measurements[2].object1, "o3");
    EXPECT_EQ(m->measurements[4].kind, 0);
  }
}

// Every used link is renumbered, also one that a left-over gap in its table
// separates from slot 0: otherwise it would silently name another object.
TEST(ModelCompaction, DeletingAnObjectRenumbersLinksBehindAGap) {
  auto m = FiveObjects();
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  m->connecting_springs.names[0] = "a";
  m->connecting_springs.rec[0] = {0, 1, 1, 10, 0};
  // Spring b links objects 3 and 4, so it must read 2 and 3 after object 2 is gone. A loop that
  // stopped at the first unnamed slot would never reach it.
  m->connecting_springs.names[3] = "b";  // slots 1 and 2 are free
  m->connecting_springs.rec[3] = {3, 4, 1, 10, 0};
  m->hanging_rods.names[2] = "r";  // slots 0 and 1 are free
  m->hanging_rods.rec[2] = {0, 0, 1, 1, 1, 4};
  ASSERT_TRUE(m->DeleteMovingObject(2));
  // Deletion may close one slot of the gap in the spring table, which puts b in slot 2, or leave b
  // in slot 3. Both are accepted; only the object numbers matter.
  const int b = m->connecting_springs.names[2] == "b" ? 2 : 3;
  ASSERT_EQ(m->connecting_springs.names[b], "b");
  EXPECT_EQ(m->connecting_springs.rec[b].object1, 2);
  EXPECT_EQ(m->connecting_springs.rec[b].object2, 3);
  EXPECT_EQ(m->connecting_springs.rec[0].object1, 0);
  EXPECT_EQ(m->connecting_springs.rec[0].object2, 1);
  for (int s = 0; s < kMaxElements; ++s) {
    if (m->hanging_rods.names[s] == "r") {
      EXPECT_EQ(m->hanging_rods.rec[s].object, 3) << s;
    }
  }
}

// A refused deletion must leave the model as it was: five objects, the object still in its slot
// and all 11 variables. One link or one slider resting on the object is enough to refuse.
TEST(ModelCompaction, DeletingAnObjectIsRefusedWhileSomethingHoldsIt) {
  struct Case {
    const char* what;
    void (*setup)(Model&);
    int object;
    const char* message;  // nullptr: refused without a message
  } cases[] = {
      {"hanging rod",
       [](Model& m) { m.hanging_rods.names[0] = "r", m.hanging_rods.rec[0] = {0, 0, 1, 1, 1, 2}; }, 2,
       "Please delete the Sping(String or Pole) which linked with the object first."},
      {"connecting rope, second end",
       [](Model& m) {
         m.connecting_ropes.names[0] = "r", m.connecting_ropes.rec[0] = {0, 2, 1, 1, 1};
       },
       2, "Please delete the Sping(String or Pole) which linked with the object first."},
      // A spring of stiffness 0 in front must not hide the link behind it.
      {"link behind a slack spring",
       [](Model& m) {
         // The springs hold objects 0 and 2, and the fourth number is the stiffness, 0 and then 5.
         // A scan that took stiffness 0 for the end of the table would miss s1.
         m.hanging_springs.names[0] = "s0", m.hanging_springs.rec[0] = {0, 0, 1, 0, 0, 0};
         m.hanging_springs.names[1] = "s1", m.hanging_springs.rec[1] = {0, 0, 1, 5, 0, 2};
       },
       2, "Please delete the Sping(String or Pole) which linked with the object first."},
      {"the slack spring itself",
       [](Model& m) { m.hanging_springs.names[0] = "s0", m.hanging_springs.rec[0] = {0, 0, 1, 0, 0, 2}; }, 2,
       "Please delete the Sping(String or Pole) which linked with the object first."},
      {"slider on the plate", [](Model&) {}, 4, "Please delete the Slider which put on the object first."},
      // A slider whose support is a ball: refused without a message.
      {"slider on a ball", [](Model& m) { m.objects[3].support = 1; }, 1, nullptr},
      // A massless object in front must not end the slider scan.
      {"slider behind a massless object",
       [](Model& m) {
         // The slider in slot 3 stands on the plate in slot 4. A scan ending at mass 0 would stop
         // in slot 0 and let the plate go.
         m.objects[0].m0 = 0;
         m.objects[3].support = 4;
       },
       4, "Please delete the Slider which put on the object first."},
  };
  for (const Case& c : cases) {
    auto m = FiveObjects();
    c.setup(*m);
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    EXPECT_FALSE(m->DeleteMovingObject(c.object)) << c.what;
    EXPECT_EQ(m->MovingObjectCount(), 5) << c.what;
    EXPECT_EQ(m->objects[c.object].kind == 0, false) << c.what;
    EXPECT_EQ(m->variables.count, 11) << c.what;
    if (c.message) {
      ASSERT_EQ(ui.messages.size(), 1u) << c.what;
      EXPECT_EQ(ui.messages[0].text, c.message);
      EXPECT_EQ(ui.messages[0].title, "Tip");
    } else {
      EXPECT_TRUE(ui.messages.empty()) << c.what;
    }
  }
}

TEST(ModelCompaction, DeletingAnObjectAsksUnlessCutting) {
  {
    auto m = FiveObjects();
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    ui.answers.push_back(sys::kCancel);
    EXPECT_FALSE(m->DeleteMovingObject(0, /*english_texts=*/true));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Do you want to delete the moving object?");
    EXPECT_EQ(ui.messages[0].title, "Tip");
    EXPECT_EQ(ui.messages[0].buttons, sys::Buttons::OkCancel);
    EXPECT_EQ(m->MovingObjectCount(), 5);
    EXPECT_EQ(m->objects[0].m0, 1);
  }
  {
    auto m = FiveObjects();
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    // A set flag suppresses the question, and the deletion resets it, so it counts for one
    // deletion.
    m->edit.cut_in_progress = 1;
    EXPECT_TRUE(m->DeleteMovingObject(0));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(m->edit.cut_in_progress, 0);
    EXPECT_EQ(m->MovingObjectCount(), 4);
  }
  {
    auto m = FiveObjects();
    // Below the range, a free slot (only 0 to 4 are filled) and one past the end are all refused.
    EXPECT_FALSE(m->DeleteMovingObject(-1));
    EXPECT_FALSE(m->DeleteMovingObject(7));  // a free slot
    EXPECT_FALSE(m->DeleteMovingObject(kMaxMovingObjects));
  }
}

// Stores the notifications in call order for later comparison: moves as pairs of old and new slot,
// cleared slots as plain numbers.
class RecordingListener : public SlotListener {
 public:
  std::vector<std::pair<int, int>> object_moves, graph_moves;
  std::vector<int> cleared;
  void MovingObjectMoved(int from, int to) override { object_moves.emplace_back(from, to); }
  void MovingObjectCleared(int slot) override { cleared.push_back(slot); }
  void FunGraphMoved(int from, int to) override { graph_moves.emplace_back(from, to); }
};

// Compacts a table of 50 objects twice: first with the last slot freed, where nothing can slide
// down, then with a gap in the middle while slot 49 is already free.
TEST(ModelCompaction, FullMovingObjectTable) {
  auto m = NewModel();
  RecordingListener listener;
  m->slot_listener = &listener;
  for (int i = 0; i < kMaxMovingObjects; ++i)
    m->objects[i].kind = kBall, m->objects[i].name = std::to_string(i);
  m->settings.output_object = 49;
  m->objects[49].kind = 0;  // the last slot is the one removed
  m->CompactMovingObjects();
  EXPECT_EQ(m->settings.output_object, -1);
  EXPECT_EQ(m->objects[49].name, "");
  EXPECT_EQ(listener.cleared, std::vector<int>{49});

  m->objects[10].kind = 0;
  // Drops what the first compaction reported, so the count below covers the second one alone.
  listener.object_moves.clear();
  m->CompactMovingObjects();
  EXPECT_EQ(m->MovingObjectCount(), 48);
  EXPECT_EQ(m->objects[10].name, "11");
  EXPECT_EQ(m->objects[47].name, "48");
  EXPECT_EQ(m->objects[48].name, "");  // no duplicate of the last object
  // Slots 11 to 49 are reported, 49 - 11 + 1 = 39 moves, and the already empty slot 49 is among
  // them.
  ASSERT_EQ(listener.object_moves.size(), 39u);
  EXPECT_EQ(listener.object_moves.front(), std::make_pair(11, 10));
  EXPECT_EQ(listener.object_moves.back(), std::make_pair(49, 48));
}

// Rope lists hold pulley indexes. Deleting pulley 1 must take it out of the lists, lower the
// larger indexes by one and shrink count to match.
TEST(ModelCompaction, DeletingAPulleyShortensRopeLists) {
  auto m = NewModel();
  for (int p = 0; p < 4; ++p) m->pulleys[p] = {1, double(p), 0, p, "p" + std::to_string(p), "c"};
  m->connecting_ropes.names[0] = "r0";
  // {0, 1, 2} becomes {0, 1}: pulley 1 drops out and the former pulley 2 is now pulley 1.
  m->rope_pulleys[0].count = 3, m->rope_pulleys[0].pulleys = {0, 1, 2};
  m->connecting_ropes.names[1] = "r1";
  // Pulley 1 appears twice in a row, so {3, 1, 1, 0} must become {2, 0}. Closing up after the
  // first hit puts the second in the same place, and stepping on at once would skip it.
  m->rope_pulleys[1].count = 4, m->rope_pulleys[1].pulleys = {3, 1, 1, 0};
  m->rope_pulleys[2].count = 1, m->rope_pulleys[2].pulleys = {3};  // unnamed rope: not touched
  m->connecting_ropes.names[3] = "r3";                             // a used rope behind the gap
  m->rope_pulleys[3].count = 2, m->rope_pulleys[3].pulleys = {3, 1};
  m->pulleys[1].used = 0;
  m->CompactPulleys();
  EXPECT_EQ(m->rope_pulleys[0].count, 2);
  EXPECT_EQ(m->rope_pulleys[0].pulleys[0], 0);
  EXPECT_EQ(m->rope_pulleys[0].pulleys[1], 1);
  EXPECT_EQ(m->rope_pulleys[1].count, 2);
  EXPECT_EQ(m->rope_pulleys[1].pulleys[0], 2);
  EXPECT_EQ(m->rope_pulleys[1].pulleys[1], 0);
  EXPECT_EQ(m->rope_pulleys[2].pulleys[0], 3);
  EXPECT_EQ(m->rope_pulleys[3].count, 1);
  EXPECT_EQ(m->rope_pulleys[3].pulleys[0], 2);
  EXPECT_EQ(m->pulleys[1].name, "p2");
  EXPECT_EQ(m->pulleys[2].name, "p3");
  EXPECT_EQ(m->pulleys[3].used, 0);
  EXPECT_EQ(m->pulleys[3].name, "");

  // The last slot too: a rope lets go of pulley 19 when it is deleted.
  auto full = NewModel();
  // In a full table no pulley slides down when slot 19 is freed, but the rope must still lose its
  // 19: {19, 5} becomes {5}, with 5 unchanged.
  for (int p = 0; p < kMaxPulleys; ++p) full->pulleys[p] = {1, 0, 0, 0, "p" + std::to_string(p), ""};
  full->connecting_ropes.names[0] = "r0";
  full->rope_pulleys[0].count = 2, full->rope_pulleys[0].pulleys = {19, 5};
  full->pulleys[19].used = 0;
  full->CompactPulleys();
  EXPECT_EQ(full->rope_pulleys[0].count, 1);
  EXPECT_EQ(full->rope_pulleys[0].pulleys[0], 5);
  EXPECT_EQ(full->pulleys[19].name, "");
}

// A string wound on a deleted nail lets go of it; windings on the nails
// above it follow their nails' new slots instead of moving to other nails.
TEST(ModelCompaction, DeletingANailUnwindsItAndRenumbersTheOthers) {
  // String s0 is wound on nails 1, 2, 4 at level angles 0.1, 0.2, 0.4. Deleting 2 drops the middle
  // level and turns 4 into 3; deleting 4 drops the last level; deleting 0 lowers all three
  // numbers; deleting 3, which isn't wound, only turns 4 into 3. The angles stay with their nails.
  struct Case {
    int deleted;
    std::vector<int32_t> nails;
    std::vector<double> level_angles;
  } cases[] = {
      {2, {1, 3}, {0.1, 0.4}},
      {4, {1, 2}, {0.1, 0.2}},
      {0, {0, 1, 3}, {0.1, 0.2, 0.4}},
      {3, {1, 2, 3}, {0.1, 0.2, 0.4}},
  };
  for (const Case& c : cases) {
    auto m = NewModel();
    for (int i = 0; i < 5; ++i) m->nails[i] = {1, double(i), 0, "n" + std::to_string(i)};
    m->hanging_strings.names[0] = "s0";
    StringWrapRecord& w = m->string_wraps[0];
    w.depth = 3;
    w.nails[0] = 1, w.nails[1] = 2, w.nails[2] = 4;
    w.level_angle[0] = 0.1, w.level_angle[1] = 0.2, w.level_angle[2] = 0.4;
    // These four arrays are indexed by nail slot, not by winding level. The fractions differ per
    // array and are exact in binary, so a mix-up shows and EXPECT_EQ can compare them.
    for (int j = 0; j < 5; ++j) {
      w.nail_angle[j] = j + 0.5, w.nail_diff[j] = j + 0.25;
      w.prev_nail_angle[j] = j + 0.75, w.prev_nail_diff[j] = j + 0.125;
    }
    m->string_wraps[1].depth = 1, m->string_wraps[1].nails[0] = 4;  // unnamed string: not touched
    m->hanging_strings.names[2] = "s2";                             // a used string behind the gap
    // A single winding on nail 4: it becomes 3, or the string is unwound completely when nail 4
    // itself goes.
    m->string_wraps[2].depth = 1, m->string_wraps[2].nails[0] = 4;
    m->nails[c.deleted].used = 0;
    m->CompactNails();
    ASSERT_EQ(w.depth, static_cast<int>(c.nails.size())) << c.deleted;
    for (size_t k = 0; k < c.nails.size(); ++k) {
      EXPECT_EQ(w.nails[k], c.nails[k]) << c.deleted << " level " << k;
      EXPECT_EQ(w.level_angle[k], c.level_angles[k]) << c.deleted << " level " << k;
    }
    for (size_t k = c.nails.size(); k < 3; ++k) EXPECT_EQ(w.nails[k], 0) << c.deleted;
    // The per-nail angles follow their nails.
    for (int j = 0; j < 4; ++j) {
      // With nail 2 deleted, entry 2 must hold what nail 3 had, 3.5 in nail_angle.
      const int from = j < c.deleted ? j : j + 1;
      EXPECT_EQ(w.nail_angle[j], from + 0.5) << c.deleted << " nail " << j;
      EXPECT_EQ(w.nail_diff[j], from + 0.25) << c.deleted << " nail " << j;
      EXPECT_EQ(w.prev_nail_angle[j], from + 0.75) << c.deleted << " nail " << j;
      EXPECT_EQ(w.prev_nail_diff[j], from + 0.125) << c.deleted << " nail " << j;
    }
    EXPECT_EQ(w.nail_angle[kMaxNails - 1], 0);
    EXPECT_EQ(m->string_wraps[1].nails[0], 4);
    EXPECT_EQ(m->string_wraps[2].depth, c.deleted == 4 ? 0 : 1) << c.deleted;
    EXPECT_EQ(m->string_wraps[2].nails[0], c.deleted == 4 ? 0 : 3) << c.deleted;
    EXPECT_EQ(m->nails[c.deleted].name, c.deleted == 4 ? "" : "n" + std::to_string(c.deleted + 1));
  }
}

TEST(ModelCompaction, PointNailNoteAndFunctionTables) {
  auto m = NewModel();
  RecordingListener listener;
  m->slot_listener = &listener;
  for (int i = 0; i < kMaxAuxPoints; ++i) m->points[i].used = 1, m->points[i].name = "p" + std::to_string(i);
  for (int i = 0; i < kMaxNails; ++i) m->nails[i] = {1, 0, 0, "n" + std::to_string(i)};
  // A note is in use while its frame isn't 0, so the frames 1, 2, 1 also mark the slots as taken.
  for (int i = 0; i < 3; ++i) m->notes[i].frame = 1 + i % 2, m->notes[i].text = "t" + std::to_string(i);
  for (int i = 0; i < 3; ++i) {
    m->multi_notes[i].used = 1;
    m->multi_notes[i].lines = {"line" + std::to_string(i)};
  }
  for (int i = 0; i < 3; ++i) {
    m->fun_graphs[i].used = 1, m->fun_graphs[i].x_vars[0] = "x" + std::to_string(i);
    // geta_sets runs parallel to fun_graphs, so its entries must move with their graphs.
    m->geta_sets[i].channel[0] = i;
  }
  m->points[0].used = 0;
  m->nails[19].used = 0;
  m->notes[0].frame = 0;
  m->multi_notes[1].used = 0;
  m->fun_graphs[0].used = 0;
  m->CompactAuxPoints();
  m->CompactNails();
  m->CompactNotes();
  m->CompactMultiLineNotes();
  m->CompactFunGraphs();
  EXPECT_EQ(m->points[0].name, "p1");
  EXPECT_EQ(m->points[98].name, "p99");
  EXPECT_EQ(m->points[99].used, 0);
  EXPECT_EQ(m->points[99].name, "");
  EXPECT_EQ(m->nails[18].name, "n18");
  EXPECT_EQ(m->nails[19].name, "");
  EXPECT_EQ(m->notes[0].text, "t1");
  EXPECT_EQ(m->notes[0].frame, 2);
  EXPECT_EQ(m->notes[1].text, "t2");
  EXPECT_EQ(m->notes[2].frame, 0);
  EXPECT_EQ(m->multi_notes[1].lines, std::vector<std::string>{"line2"});
  EXPECT_TRUE(m->multi_notes[2].lines.empty());
  EXPECT_EQ(m->fun_graphs[0].x_vars[0], "x1");
  EXPECT_EQ(m->fun_graphs[1].x_vars[0], "x2");
  EXPECT_EQ(m->geta_sets[0].channel[0], 1);
  EXPECT_EQ(m->geta_sets[1].channel[0], 2);
  EXPECT_EQ(m->fun_graphs[2].used, 0);
  EXPECT_EQ(m->geta_sets[9].channel[0], 0);
  // More than two moves are allowed, but the two graphs in use must be reported first, lowest slot
  // first.
  ASSERT_GE(listener.graph_moves.size(), 2u);
  EXPECT_EQ(listener.graph_moves[0], std::make_pair(1, 0));
  EXPECT_EQ(listener.graph_moves[1], std::make_pair(2, 1));
}

// Follows name references through renaming and then through cleanup: a measurement whose object
// can't be found is removed, and a point bound to a missing variable gets "0" instead.
TEST(ModelCompaction, MeasurementsFollowTheirVariablesAndObjects) {
  auto m = FiveObjects();
  m->points[0].used = 1, m->points[0].name = "P", m->points[0].x_var = "o1_speed",
  m->points[0].y_var = "gone";
  DU_LIANG& dist = m->measurements[5];
  dist.kind = 2, dist.ref_type = 1, dist.object1 = "o0", dist.ref_type2 = 2, dist.object2 = "P";
  dist.var_name = "d";

  m->RenameMeasureVariable("o1_speed", "v1");
  m->RenameAuxPointVariable("o1_speed", "v1");
  EXPECT_EQ(m->measurements[1].var_name, "v1");
  EXPECT_EQ(m->points[0].x_var, "v1");
  m->RenameMeasureVariable("o1", "zz");  // only whole names match
  EXPECT_EQ(m->measurements[1].var_name, "v1");

  // Changes only the name stored in the measurement, which leaves it naming a Q that doesn't
  // exist.
  m->RenameMeasuredObject("P", "Q");
  EXPECT_EQ(dist.object2, "Q");
  // The point is still called P: the distance measurement loses its object
  // and goes, with its variable; the point's binding to a missing variable
  // becomes "0".
  bl d;
  d.name = "d";
  m->variables.Append(d);
  m->CompactMeasurements();
  EXPECT_EQ(m->measurements[5].kind, 0);
  EXPECT_EQ(m->variables.find_bl("d"), -1);
  EXPECT_EQ(m->points[0].x_var, "0");  // v1 was never a variable
  EXPECT_EQ(m->points[0].y_var, "0");

  // DeleteMeasurementsOf removes every measurement defining the name, even
  // two in neighbouring slots.
  m->measurements[3].var_name = "shared";
  m->measurements[4].var_name = "shared";
  m->DeleteMeasurementsOf("shared");
  EXPECT_EQ(m->measurements[3].kind, 0);
  EXPECT_EQ(m->measurements[0].object1, "o0");
  EXPECT_EQ(m->measurements[2].object1, "o2");
}

}  // namespace
}  // namespace mech
