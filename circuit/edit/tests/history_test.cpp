/*
 * Drives the undo and redo history from outside: first with logging commands on a bare
 * CommandHistoryManager, then through EditTest's manager_ and history_ with real elements,
 * pictures and wires. Commands are made with new and handed over, and the history destroys them,
 * either when a record is pushed out of the full undo list or when the history itself goes. The
 * later tests build on that by dropping records that other records or pictures still relate to,
 * then undoing and redoing across the gap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit/edit/commands.h"
#include "edit_fixture.h"

namespace circuit {
namespace {

using testing::EditTest;

// A command that writes what is done to it in a shared log.
class Logged : public Command {
 public:
  Logged(int n, std::vector<std::string>* log) : Command("记录"), n_(n), log_(log) {}
  // Logging the destruction lets a test see when the history frees a command, and that it does so
  // once.
  ~Logged() override { log_->push_back("free " + std::to_string(n_)); }
  void Execute() override { log_->push_back("redo " + std::to_string(n_)); }
  void Unexecute() override { log_->push_back("undo " + std::to_string(n_)); }

 private:
  int n_;
  // Borrowed, and written to by the destructor, so the log must outlive the history that holds the
  // command.
  std::vector<std::string>* log_;
};

std::vector<std::string> Lines(const text::StringList& list) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// The log stands outside the inner block so that the lines written while the history is destroyed
// can still be counted.
TEST(History, KeepsTheNewestTwentyFiveAndRedoesAfterANewCommand) {
  std::vector<std::string> log;
  {
    CommandHistoryManager history;
    history.Undo();  // nothing to undo or redo: nothing happens
    history.Redo();
    // One command more than the undo list keeps: adding number 26 frees number 1. The log has no
    // redo lines, because AddCommand records a command without executing it.
    for (int n = 1; n <= 26; ++n) history.AddCommand(new Logged(n, &log));
    EXPECT_EQ(log, (std::vector<std::string>{"free 1"}));
    ASSERT_EQ(history.undoList.size(), 25u);
    history.Undo();
    // The undo left 24 records, so number 27 makes 25 and nothing is dropped; number 26 stays in
    // the redo list.
    history.AddCommand(new Logged(27, &log));
    EXPECT_EQ(history.redoList.size(), 1u);
    history.Redo();  // the old command, undone before the new one came
    EXPECT_EQ(log, (std::vector<std::string>{"free 1", "undo 26", "redo 26"}));
    EXPECT_EQ(history.undoList.size(), 25u + 1u);  // a redo is no new record
    log.clear();
  }
  // Commands 2 to 27 were still held, 25 and the redone one, and each writes one free line: 26 in
  // all.
  EXPECT_EQ(log.size(), 26u);
}

TEST_F(EditTest, AChangeOfParametersIsUndoneAndRedoneByTheElementsName) {
  Twain_Joint* model = Resistor("电阻1", 10);
  Graphics_Entity* picture = PlaceComponent(*manager_, 8, model, 100, 100);
  // Made before the resistance changes, because the constructor takes the before texts from the
  // model as it then stands.
  auto* change = new ChangeGiCommand(manager_.get(), picture, model);
  model->SetResistance(20);
  history_.AddCommand(change);
  EXPECT_EQ(Lines(change->before), (std::vector<std::string>{"电阻1", "电阻", "10"}));
  manager_->Undo();
  EXPECT_EQ(model->GetResistance(), 10);
  // The model is already back at 10 here, so the 20 must have been taken before the undo restored
  // the old value.
  EXPECT_EQ(Lines(change->after), (std::vector<std::string>{"电阻1", "电阻", "20"}));
  manager_->Redo();
  EXPECT_EQ(model->GetResistance(), 20);
  // An element that is gone is not found: nothing changes, nothing breaks.
  manager_->RemoveEntity(picture, model);
  manager_->Undo();
  manager_->Redo();
}

// The list holds name, kind label and value in that order. The label matches no kind, so the 7 is
// not applied and the resistance stays 5.
TEST(History, AnUnknownLabelRestoresNothing) {
  int ids = 1;
  Twain_Joint r(&ids);
  r.SetResistance(5);
  text::StringList list;
  list.Add("电阻1");
  list.Add("无此类");
  list.Add("7");
  ChangeGiCommand::RestoreParameters(list, &r, nullptr);
  EXPECT_EQ(r.GetResistance(), 5);
}

TEST_F(EditTest, DroppingADeletionThatHoldsTwoComponentsAndTheirWireFreesThemCleanly) {
  Graphics_Entity* a = PlaceComponent(*manager_, 1, Cell("电池1", 1.5), 100, 100);
  Graphics_Entity* b = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 400, 100);
  ASSERT_NE(DrawWire(*a, 2, *b, 1, {{250, 300}}), nullptr);
  manager_->SelectAt(-100, -100);
  // The rectangle takes in both components and the bend at (250, 300), so one deletion record
  // holds all three pictures.
  ASSERT_TRUE(manager_->SelectInRect(50, 50, 600, 350));
  manager_->DeleteSelection();
  EXPECT_TRUE(manager_->entities.empty());
  // 25 more records push the deletion (and the wire's creation) out; the
  // sanitizer sees each copy freed once, the wire before its components.
  for (int n = 0; n < 25; ++n) {
    // Two records stand before the loop, the wire's creation and the deletion. The 24th addition
    // pushes out the first and the 25th the second. Names start at 电阻2, clear of the deleted 电阻1.
    Graphics_Entity* r = PlaceComponent(*manager_, 8, Resistor("电阻" + std::to_string(n + 2), 10), 100, 100);
    history_.AddCommand(new CreateGiCommand(manager_.get(), r, r->GetModel()));
  }
  EXPECT_EQ(history_.undoList.size(), 25u);
  EXPECT_EQ(history_.undoList.front()->name, "创建");
}

TEST_F(EditTest, ACreationDroppedFromTheHistoryLeavesItsLaterDeletionWhole) {
  Graphics_Entity* a = PlaceComponent(*manager_, 1, Cell("电池1", 1.5), 100, 100);
  Graphics_Entity* b = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 400, 100);
  Graphics_Line* wire = DrawWire(*a, 2, *b, 1, {{250, 300}});
  ASSERT_NE(wire, nullptr);
  // The cast holds because drawing the wire was the last thing recorded; PlaceComponent adds no
  // record of its own.
  auto* creation = static_cast<CreateGiCommand*>(history_.undoList.back());
  manager_->selectedEntities = {wire};
  manager_->DeleteSelection();
  auto* deletion = static_cast<DeleteGiCommand*>(history_.undoList.back());
  // The deletion keeps a pointer to the creation record of the wire it took, which would dangle if
  // that record were freed without being struck from this list.
  ASSERT_EQ(deletion->creates, (std::vector<CreateGiCommand*>{creation}));
  // With the two records already there this makes 26, one over the limit, so just the wire's
  // creation is dropped and the deletion becomes the oldest.
  for (int n = 0; n < 24; ++n) {
    Graphics_Entity* r = PlaceComponent(*manager_, 8, Resistor("电阻" + std::to_string(n + 2), 10), 100, 400);
    history_.AddCommand(new CreateGiCommand(manager_.get(), r, r->GetModel()));
  }
  // The drawing went; the deletion forgot it and still undoes and redoes.
  ASSERT_EQ(history_.undoList.front(), deletion);
  EXPECT_TRUE(deletion->creates.empty());
  // The first 24 undos take the new resistors away and the 25th undoes the deletion, leaving both
  // components and the wire.
  for (int n = 0; n < 25; ++n) manager_->Undo();
  EXPECT_EQ(manager_->entities.size(), 3u);
  EXPECT_EQ(a->AttachedLines().size(), 1u);
  manager_->Redo();
  EXPECT_EQ(manager_->entities.size(), 2u);
}

TEST_F(EditTest, AWireRedoneAfterItsComponentWentIsDroppedWithAMessage) {
  Graphics_Entity* a = PlaceComponent(*manager_, 1, Cell("电池1", 1.5), 100, 100);
  Graphics_Entity* b = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 400, 100);
  ASSERT_NE(DrawWire(*a, 2, *b, 1, {{250, 300}}), nullptr);
  manager_->Undo();
  // A new record leaves the redo list as it was.
  manager_->selectedEntities = {b};
  // The resistor goes while the wire's creation still waits in the redo list, so the redo below
  // meets a wire whose second end names a missing part.
  manager_->DeleteSelection();
  manager_->Redo();
  EXPECT_EQ(manager_->entities, (std::vector<Graphics_Impl*>{a}));
  ASSERT_EQ(scripted_.messages.size(), 1u);
  EXPECT_EQ(scripted_.messages[0].text, kMsgWireNotRestored);
  EXPECT_TRUE(a->AttachedLines().empty());
  // A wire left half linked among the models could upset the equations, so the circuit must still
  // solve.
  EXPECT_TRUE(manager_->ComputeCircuit());
}

}  // namespace
}  // namespace circuit
