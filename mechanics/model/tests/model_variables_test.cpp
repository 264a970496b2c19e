/*
 * Checks the variable table and the program store, two fixed-capacity lists that close the gap
 * when an entry is deleted. Record 0 of the variable table is the clock, so the helper Table puts
 * its names at 1 and up; Programs builds a store whose texts and heads carry their own index,
 * which shows where each entry went. The tests concentrate on the edges: records past the count,
 * full tables, bad indexes, and what a reset or clear leaves behind.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "mechanics/model/model.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace mech {
namespace {

// Value and initial value both start as the text "0", the same as in a free record, so a test sees
// a difference only where it made one.
bl Var(std::string name, std::string description = "") {
  bl v;
  v.name = std::move(name);
  v.description = std::move(description);
  v.value = v.initial = "0";
  return v;
}

// The reset must come before the first Append: it sets up the clock at record 0 and a count of 1,
// so the names land at 1, 2 and so on.
std::unique_ptr<allbl> Table(std::initializer_list<const char*> names) {
  auto t = std::make_unique<allbl>();
  ResetVariableTable(*t);
  for (const char* n : names) t->Append(Var(n));
  return t;
}

TEST(ModelVariables, ResetLeavesOnlyTheClock) {
  auto t = Table({"a", "b"});
  (*t)[5].name = "stale";
  (*t)[5].owner = "kept";
  ResetVariableTable(*t);
  EXPECT_EQ(t->count, 1);
  EXPECT_EQ((*t)[0].name, "t");
  EXPECT_EQ((*t)[0].description, "Time");
  EXPECT_EQ((*t)[5].name, "");
  EXPECT_EQ((*t)[5].value, "0");
  EXPECT_EQ((*t)[5].initial, "0");
  EXPECT_EQ((*t)[5].owner, "kept");
  EXPECT_EQ((*t)[kMaxVariables - 1].value, "0");
}

// Records are made as they are written; one never written reads as a free
// record, and a reference to a record survives the making of later ones.
TEST(ModelVariables, RecordsMadeOnWriteReadAsFreeAndStayPut) {
  auto t = Table({"a"});
  // Reads go through a const reference so that they use the const operator[]; indexing through *t
  // would count as a write.
  const allbl& view = *t;
  bl& first = (*t)[1];
  EXPECT_EQ(view[9000].name, "");
  EXPECT_EQ(view[9000].value, "0");
  EXPECT_EQ(view[9000].initial, "0");
  EXPECT_EQ(view[9000].binding, 0);
  EXPECT_EQ(view.records.size(), static_cast<size_t>(kMaxVariables));
  (*t)[kMaxVariables - 1].name = "last";
  (*t)[kMaxVariables - 1].binding = 3;
  // Comparing addresses proves that writing the last record did not move record 1, so callers may
  // hold a reference while others are written.
  EXPECT_EQ(&first, &(*t)[1]);
  EXPECT_EQ(first.name, "a");
  EXPECT_EQ(view[kMaxVariables - 1].name, "last");
  EXPECT_EQ(view[kMaxVariables - 2].value, "0");
  EXPECT_THROW((*t)[kMaxVariables], std::out_of_range);
  EXPECT_THROW(view[kMaxVariables], std::out_of_range);

  // A copy owns its records: changing one in the copy must not reach the original.
  allbl copy = *t;
  copy[1].name = "changed";
  EXPECT_EQ(first.name, "a");
  EXPECT_EQ(copy[kMaxVariables - 1].name, "last");
  // A reset in place clears the texts of every record, made or not, and
  // keeps the rest as it always has.
  ResetVariableTable(*t);
  EXPECT_EQ(view[kMaxVariables - 1].name, "");
  EXPECT_EQ(view[kMaxVariables - 1].binding, 3);
}

// The whole name must match, including case and blanks, except that a comma is read as a point. An
// empty name finds nothing, although free records have empty names.
TEST(ModelVariables, FindBl) {
  auto t = Table({"小球1.x", "a", "speed"});
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"t", 0},       {"T", -1},    {"", -1},     {"小球1.x", 1},
               {"小球1,x", 1}, {"speed", 3}, {"spee", -1}, {"speed ", -1}};
  for (const Case& c : cases) EXPECT_EQ(t->find_bl(c.name), c.index) << c.name;
  // A gap hides every variable after it.
  (*t)[2].name.clear();
  EXPECT_EQ(t->find_bl("speed"), -1);
  EXPECT_EQ(t->find_bl("小球1.x"), 1);
  // Records at or above the count are not searched.
  (*t)[2].name = "a";
  t->count = 2;
  EXPECT_EQ(t->find_bl("a"), -1);
}

// Deleting shifts the later records down by one, so "c" moves from 3 to 2 and indexes held
// elsewhere go stale. An index equal to the count, here 3, is already refused.
TEST(ModelVariables, DeleteBl) {
  auto t = Table({"a", "b", "c"});
  t->delete_bl(2);
  EXPECT_EQ(t->count, 3);
  EXPECT_EQ(t->find_bl("a"), 1);
  EXPECT_EQ(t->find_bl("c"), 2);
  EXPECT_EQ(t->find_bl("b"), -1);
  for (int bad : {-1, 3, 99, kMaxVariables}) {
    t->delete_bl(bad);
    EXPECT_EQ(t->count, 3) << bad;
  }
  // A full table: the last record becomes free instead of a duplicate.
  auto full = std::make_unique<allbl>();
  ResetVariableTable(*full);
  // The names run up to "v10000" in the last record. After record 1 is deleted that name must
  // stand one place lower and nowhere else.
  for (int i = 1; i < kMaxVariables; ++i) (*full)[i] = Var("v" + std::to_string(i));
  full->count = kMaxVariables;
  full->delete_bl(1);
  EXPECT_EQ(full->count, kMaxVariables - 1);
  EXPECT_EQ((*full)[kMaxVariables - 2].name, "v10000");
  EXPECT_EQ((*full)[kMaxVariables - 1].name, "");
  EXPECT_EQ(full->find_bl("v10000"), kMaxVariables - 2);
}

// The owner is the text before the first point of a name, and before the first blank of a
// description, and it must match as a whole: "弹簧10.k" begins with "弹簧1" but belongs to another
// owner.
TEST(ModelVariables, RenameBlOwner) {
  auto t = Table({"弹簧1.k", "弹簧10.k", "弹簧1.速度.x", "弹簧1", "x.弹簧1"});
  (*t)[1].description = "弹簧1 劲度系数";
  (*t)[2].description = "弹簧10 劲度系数";
  (*t)[4].description = "弹簧1";
  (*t)[0].name = "弹簧1.t";  // variable 0 is never touched
  t->rename_bl_owner("弹簧1", "弹簧A");
  EXPECT_EQ((*t)[0].name, "弹簧1.t");
  EXPECT_EQ((*t)[1].name, "弹簧A.k");
  EXPECT_EQ((*t)[1].description, "弹簧A 劲度系数");
  EXPECT_EQ((*t)[2].name, "弹簧10.k");
  EXPECT_EQ((*t)[2].description, "弹簧10 劲度系数");
  EXPECT_EQ((*t)[3].name, "弹簧A.速度.x");
  EXPECT_EQ((*t)[4].name, "弹簧1");         // no point
  EXPECT_EQ((*t)[4].description, "弹簧1");  // no blank
  EXPECT_EQ((*t)[5].name, "x.弹簧1");
}

TEST(ModelVariables, CapacitiesAreRefusedWithTheMessage) {
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  auto t = Table({});
  // The count is set by hand to reach the limit without filling the table. The limit itself is
  // still allowed; one more is refused with a message.
  t->count = kVariableRegisterLimit;
  EXPECT_TRUE(t->CanRegister());
  t->count = kVariableRegisterLimit + 1;
  EXPECT_FALSE(t->CanRegister());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "变量数量溢出。");

  t->count = kMaxVariables - 1;
  EXPECT_EQ(t->Append(Var("last")), kMaxVariables - 1);
  EXPECT_EQ(t->count, kMaxVariables);
  EXPECT_EQ(t->Append(Var("more")), -1);
  EXPECT_EQ(t->count, kMaxVariables);
  // Two messages in total: one from the refused CanRegister and one from the refused Append, none
  // from the calls that succeeded.
  EXPECT_EQ(ui.messages.size(), 2u);
}

// SetValue stores the number as text and TryValue parses it back, so text that is no number, or a
// bad index, is reported by false.
TEST(ModelVariables, ValuesAreText) {
  auto t = Table({"a"});
  t->SetValue(1, 1.5e-7);
  EXPECT_EQ((*t)[1].value, "1.5E-7");
  double v = 0;
  EXPECT_TRUE(t->TryValue(1, v));
  EXPECT_EQ(v, 1.5e-7);
  (*t)[1].value = "abc";
  EXPECT_FALSE(t->TryValue(1, v));
  EXPECT_FALSE(t->TryValue(-1, v));
}

// A store for n notes holds n + 1 programs, with program 0 ahead of those for the notes. That is
// why deleting note 0 means delete_cx(1).
std::unique_ptr<allcx> Programs(int notes) {
  auto p = std::make_unique<allcx>();
  p->Clear();
  p->count = notes + 1;
  for (int i = 0; i <= notes; ++i) {
    (*p)[i].line_count = 1;
    (*p)[i].MutableLine(0) = "program " + std::to_string(i);
    (*p)[i].head[1] = i;
  }
  return p;
}

TEST(ModelPrograms, DeleteCxKeepsNotesAndProgramsTogether) {
  auto p = Programs(3);
  p->delete_cx(1);  // note 0 is deleted
  EXPECT_EQ(p->count, 3);
  EXPECT_EQ((*p)[0].Line(0), "program 0");
  EXPECT_EQ((*p)[1].Line(0), "program 2");
  EXPECT_EQ((*p)[2].Line(0), "program 3");
  // The head travels with its lines: slot 2 now holds the head value 3 that was set for the last
  // program.
  EXPECT_EQ((*p)[2].head[1], 3);
  EXPECT_EQ((*p)[3].line_count, 0);
  EXPECT_EQ((*p)[3].Line(0), "");
  for (int bad : {-1, kMaxPrograms}) {
    p->delete_cx(bad);
    EXPECT_EQ(p->count, 3);
  }
  // The last program of a full store does not stay behind as a copy.
  auto full = Programs(kMaxPrograms - 1);
  full->delete_cx(50);
  EXPECT_EQ((*full)[kMaxPrograms - 2].Line(0), "program 100");
  EXPECT_EQ((*full)[kMaxPrograms - 1].Line(0), "");
  EXPECT_EQ((*full)[kMaxPrograms - 1].line_count, 0);
}

// Clear resets counts and heads but not line texts, so line_count alone tells which lines belong
// to a program. Reading outside the 500 lines gives an empty text, whereas MutableLine throws.
TEST(ModelPrograms, ClearAndLines) {
  auto p = Programs(2);
  p->Clear();
  EXPECT_EQ(p->count, 1);
  EXPECT_EQ((*p)[0].line_count, 0);
  EXPECT_EQ((*p)[2].line_count, 0);
  EXPECT_EQ((*p)[0].head[0], 3);
  EXPECT_EQ((*p)[0].Line(0), "program 0");  // line texts stay
  EXPECT_EQ((*p)[0].Line(kMaxProgramLines - 1), "");
  EXPECT_EQ((*p)[0].Line(-1), "");
  // A program holds 500 lines; an index outside them is refused, not written.
  (*p)[1].MutableLine(kMaxProgramLines - 1) = "last";
  EXPECT_EQ((*p)[1].Line(kMaxProgramLines - 1), "last");
  EXPECT_THROW((*p)[1].MutableLine(-1), std::out_of_range);
  EXPECT_THROW((*p)[1].MutableLine(kMaxProgramLines), std::out_of_range);
  EXPECT_EQ((*p)[1].Line(kMaxProgramLines), "");
}

}  // namespace
}  // namespace mech
