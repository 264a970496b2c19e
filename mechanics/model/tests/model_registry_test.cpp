/*
 * Checks the registry of named records and the lookups by name. An element counts as enabled when
 * the registry record of the same name has enable set. Model keeps a cache for that question, so
 * the central test makes random changes to names and records and after every step compares
 * ElementEnabled with a plain linear search.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "mechanics/model/model.h"

namespace mech {
namespace {

SUB_STRUCT Record(int kind, std::string name, int enable = 1) {
  SUB_STRUCT r;
  r.kind = kind;
  r.name = std::move(name);
  r.enable = enable;
  r.visible = 1;
  return r;
}

TEST(ModelRegistry, FindRenameAndPurge) {
  Registry reg;
  reg.Add(Record(kPointCharge, "q1"));
  reg.Add(Record(kNail, "n1"));
  reg.Add(Record(kPointCharge, "q1"));  // a duplicate the dialogs would refuse
  EXPECT_EQ(reg.FindObjectByName("q1"), 0);
  EXPECT_EQ(reg.FindObjectByName("n1"), 1);
  EXPECT_EQ(reg.FindObjectByName("Q1"), -1);
  EXPECT_EQ(reg.FindObjectByName(""), -1);

  // Renames all records with the old name, so both copies of q1 change; an absent name changes
  // nothing.
  EXPECT_EQ(reg.RenameObject("q1", "qa"), 0);
  EXPECT_EQ(reg[0].name, "qa");
  EXPECT_EQ(reg[2].name, "qa");
  reg.RenameObject("absent", "x");
  EXPECT_EQ(reg.FindObjectByName("x"), -1);

  // Two neighbouring unnamed entries, one of kind 0, and a named one between.
  Registry purge;
  purge.Add(Record(kNail, ""));
  purge.Add(Record(0, "kindless"));
  purge.Add(Record(kPulley, "p1"));
  purge.Add(Record(kNail, ""));
  purge.Add(Record(kNail, ""));
  purge.Add(Record(kNail, "n2"));
  // Records without a name or with kind 0 go. When one of two neighbours is removed the other
  // takes its index, so that index must be looked at again.
  purge.PurgeUnnamedObjects();
  ASSERT_EQ(purge.Count(), 2);
  EXPECT_EQ(purge[0].name, "p1");
  EXPECT_EQ(purge[1].name, "n2");
}

TEST(ModelRegistry, RefusesTheThousandAndFirstRecord) {
  Registry reg;
  // Add returns the index of the new record, or -1 with the count unchanged once the table is
  // full.
  for (int i = 0; i < kMaxRegistry; ++i) ASSERT_EQ(reg.Add(Record(kNail, "n" + std::to_string(i))), i);
  EXPECT_EQ(reg.Add(Record(kNail, "more")), -1);
  EXPECT_EQ(reg.Count(), kMaxRegistry);
}

TEST(ModelRegistry, FindObjectIndexSearchesObjectsAndPointsUpToTheFirstFreeSlot) {
  auto m = NewModel();
  m->objects[0].kind = kBall, m->objects[0].name = "a";
  m->objects[1].kind = kSlider, m->objects[1].name = "b";
  m->objects[3].kind = kBall, m->objects[3].name = "hidden";  // after a free slot
  m->points[0].used = 1, m->points[0].name = "p";
  struct Case {
    int type;
    const char* name;
    int index;
  } cases[] = {{1, "a", 0},  {1, "b", 1},  {1, "hidden", -1}, {1, "p", -1}, {2, "p", 0},
               {2, "a", -1}, {3, "a", -1}, {0, "a", -1},      {1, "", -1}};
  // Type 1 searches moving objects and type 2 points. Other types, an empty name and the object
  // behind free slot 2 give -1.
  for (const Case& c : cases) EXPECT_EQ(m->FindObjectIndex(c.type, c.name), c.index) << c.type << c.name;

  // A full table has no free slot to stop at.
  for (int i = 0; i < kMaxMovingObjects; ++i)
    m->objects[i].kind = kBall, m->objects[i].name = std::to_string(i);
  EXPECT_EQ(m->FindObjectIndex(1, "49"), 49);
  EXPECT_EQ(m->FindObjectIndex(1, "50"), -1);
}

// What the element routines would get from the linear search.
bool LinearEnabled(const Model& m, int kind, int slot) {
  // The reference answer: a missing record (-1) and a record with enable 0 both mean disabled.
  const int index = m.registry.FindObjectByName(m.ElementTableOf(kind)->Name(slot));
  return index >= 0 && m.registry[index].enable != 0;
}

TEST(ModelRegistry, EnableCacheAgreesWithTheLinearSearchAfterEveryChange) {
  const int kinds[] = {kDampingMedium,  kGravitationCentre, kPointCharge,   kElectricField, kMagneticField,
                       kHangingSpring,  kConnectingSpring,  kStraightTrack, kArcTrack,      kHangingString,
                       kConnectingRope, kHangingRod,        kConnectingRod};
  auto m = NewModel();
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  // Only 12 names exist, so slots, tables and records often share one, and a stale cached answer
  // is likely to show.
  auto name = [&] { return "e" + std::to_string(pick(12)); };
  auto check_all = [&](int step) {
    for (int kind : kinds) {
      for (int slot = 0; slot < kMaxElements; ++slot) {
        // ASSERT returns from the lambda alone, which is why the step loop also asks
        // HasFatalFailure.
        ASSERT_EQ(m->ElementEnabled(kind, slot), LinearEnabled(*m, kind, slot))
            << "step " << step << " kind " << kind << " slot " << slot;
      }
    }
  };
  for (int step = 0; step < 400; ++step) {
    const int kind = kinds[pick(13)];
    ElementTableBase& table = *m->ElementTableOf(kind);
    switch (pick(9)) {
      case 0:
        // The name is written after Name has returned its reference, so an answer cached for the
        // old name must not be reused.
        table.Name(pick(kMaxElements)) = name();
        break;
      case 1:
        table.Name(pick(kMaxElements)).clear();
        break;
      case 2:
        m->registry.Add(Record(kind, name(), pick(2)));
        break;
      case 3:
        // The count check comes first because pick(0) would divide by zero.
        if (m->registry.Count() > 0) m->registry.Edit(pick(m->registry.Count())).enable ^= 1;
        break;
      case 4:
        m->RenameObject(name(), name());
        break;
      case 5:
        if (m->registry.Count() > 0) m->registry.Edit(pick(m->registry.Count())).name.clear();
        m->PurgeUnnamedObjects();
        break;
      case 6:
        m->CompactPointCharges(), m->CompactHangingStrings(), m->CompactArcTracks();
        break;
      case 7:
        // One reset in about 20 picks of this case, or 180 steps, leaves the tables time to fill
        // up.
        if (pick(20) == 0) m->ResetExperiment();
        break;
      case 8:
        if (m->registry.Count() > 0) m->registry.Edit(pick(m->registry.Count())).kind = 0;
        m->PurgeUnnamedObjects();
        break;
    }
    // Read some answers between changes so that the cache holds entries.
    m->ElementEnabled(kind, pick(kMaxElements));
    check_all(step);
    if (HasFatalFailure()) return;
  }
}

TEST(ModelRegistry, ElementEnabledRules) {
  auto m = NewModel();
  m->point_charges.names[0] = "q1";
  EXPECT_FALSE(m->ElementEnabled(kPointCharge, 0));  // a name without a record counts as disabled
  m->registry.Add(Record(kPointCharge, "q1", 1));
  EXPECT_TRUE(m->ElementEnabled(kPointCharge, 0));
  // ElementEnabled has just answered true, so this edit must take effect in spite of a cached
  // value.
  m->registry.Edit(0).enable = 0;
  EXPECT_FALSE(m->ElementEnabled(kPointCharge, 0));
  EXPECT_FALSE(m->ElementEnabled(kNail, 0));  // no element table
  EXPECT_FALSE(m->ElementEnabled(kPointCharge, -1));
  EXPECT_FALSE(m->ElementEnabled(kPointCharge, kMaxElements));
}

}  // namespace
}  // namespace mech
