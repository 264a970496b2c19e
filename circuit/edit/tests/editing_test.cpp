/*
 * Drives the board through mouse, key and menu input and checks what editing leaves behind: wires
 * drawn between terminals, selection, copy and paste, deletion, repair, zoom and the closed black
 * box. Most tests build on a fixture with one cell and one resistor, draw wires by clicks, and
 * then look at the scene's pictures, the links between wires and components, the undo list and the
 * computed current. Undo and redo can replace pictures by new ones, so the tests fetch them from
 * the board again afterwards. Names depend on the paste counter, which a test sets before it
 * expects a certain number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "circuit/edit/commands.h"
#include "circuit/engine/twain_joint.h"
#include "edit_fixture.h"

namespace circuit {
namespace {

using testing::EditTest;

// The picture's model must be a Twain_Joint, since the result of the cast is dereferenced at once.
const Twain_Joint& Element(const Graphics_Impl* p) {
  return *dynamic_cast<const Twain_Joint*>(p->GetModel());
}

// Compares addresses, not names, so a wire that redo has made anew must be passed by its new
// pointer.
bool Attached(const Graphics_Entity& component, const Graphics_Line* wire) {
  for (const auto& a : component.AttachedLines()) {
    if (a.wire == wire) return true;
  }
  return false;
}

// The cell is entities[0] and the resistor entities[1], with the first wire drawn at index 2. The
// two pointers are good only while their pictures stay on the board.
class WiringTest : public EditTest {
 protected:
  WiringTest() {
    cell = PlaceComponent(*manager_, 1, Cell("电池1", 1.5), 100, 100);
    resistor = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 400, 100);
  }
  Graphics_Entity* cell;
  Graphics_Entity* resistor;
};

TEST_F(WiringTest, TerminalBendsAndTerminalMakeAFivePointWireComputedOnce) {
  SetPasteCounterForTests(6);
  const int computed = manager_->ComputationCount();
  const gfx::Point start = cell->TerminalPoint(2), end = resistor->TerminalPoint(1);
  Graphics_Line* wire = DrawWire(*cell, 2, *resistor, 1, {{250, 300}, {350, 300}});
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire->name, "导线7");
  // The first press enters the start twice, each bend adds one point and the last press adds the
  // end: 2 + 2 + 1 = 5.
  EXPECT_EQ(wire->Points(), (std::vector<gfx::Point>{start, start, {250, 300}, {350, 300}, end}));
  EXPECT_FALSE(wire->curve);
  EXPECT_EQ(manager_->ComputationCount(), computed + 1);
  ASSERT_EQ(history_.undoList.size(), 1u);
  EXPECT_EQ(history_.undoList[0]->name, "创建");
  EXPECT_TRUE(Attached(*cell, wire));
  EXPECT_TRUE(Attached(*resistor, wire));
  // Drawing is over: nothing held, and the next click is an ordinary one.
  EXPECT_FALSE(manager_->wiring);
  EXPECT_EQ(manager_->wirePointCount, 0);
}

TEST_F(WiringTest, TwoWiresCloseTheCircuitAndUndoAndRedoOpenAndCloseIt) {
  Graphics_Line* w1 = DrawWire(*cell, 1, *resistor, 1, {{250, 60}});
  Graphics_Line* w2 = DrawWire(*cell, 2, *resistor, 2, {{250, 300}});
  ASSERT_NE(w1, nullptr);
  ASSERT_NE(w2, nullptr);
  ASSERT_TRUE(manager_->LastComputationSolved());
  // The loop holds 10 ohms in the resistor and 0.1 more, so 1.5 V drives about 0.1485 A. The sign
  // depends on the direction through the part, hence the absolute value.
  EXPECT_NEAR(std::fabs(Element(resistor).CurrentValue()), 1.5 / 10.1, 1e-9);

  input_.Run(BoardCommand::Undo);
  // Only the second wire goes: the cell, the resistor and the first wire remain, and the open loop
  // carries no current.
  EXPECT_EQ(manager_->entities.size(), 3u);
  EXPECT_NEAR(Element(resistor).CurrentValue(), 0, 1e-9);
  // The redone wire is linked again by the names it keeps.
  input_.Run(BoardCommand::Redo);
  ASSERT_EQ(manager_->entities.size(), 4u);
  EXPECT_NEAR(std::fabs(Element(resistor).CurrentValue()), 1.5 / 10.1, 1e-9);
  // The redone wire is the last picture on the board; w2 is not used again after the undo.
  auto* again = dynamic_cast<Graphics_Line*>(manager_->entities.back());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(Attached(*cell, again));
  EXPECT_TRUE(Attached(*resistor, again));
}

TEST_F(WiringTest, AWireBackToItsStartTerminalIsDroppedAndOneToTheOtherTerminalIsMade) {
  // DrawWire returns null when the board has not grown by exactly one picture, which is how a
  // dropped wire shows here.
  EXPECT_EQ(DrawWire(*cell, 1, *cell, 1, {{150, 300}}), nullptr);
  EXPECT_TRUE(history_.undoList.empty());
  EXPECT_NE(DrawWire(*cell, 1, *cell, 2, {{150, 300}}), nullptr);
}

TEST_F(WiringTest, TheRightButtonAbandonsAWireAndItsReleaseOpensNoPopup) {
  int popups = 0;
  input_.open_popup = [&popups] { ++popups; };
  Click(cell->TerminalPoint(2));
  ASSERT_TRUE(manager_->wiring);
  Click({250, 300}, MouseButton::Right);
  EXPECT_FALSE(manager_->wiring);
  EXPECT_EQ(manager_->wirePointCount, 0);
  // The press that abandons the wire also holds back the popup of its own release. The flag is
  // down again afterwards, so the next right click opens the popup as usual.
  EXPECT_EQ(popups, 0);
  EXPECT_FALSE(manager_->suppressPopup);
  Click({250, 300}, MouseButton::Right);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(manager_->entities.size(), 2u);
}

TEST_F(WiringTest, APointPastTheCapIsRefusedAndTheWireStillEndsOnItsTerminal) {
  Click(cell->TerminalPoint(2));
  // More presses than the cap allows, each at a new place and well below both components, so that
  // none can hit a terminal and end the wire early.
  for (int i = 0; i < 120; ++i) Click({200 + i, 400});
  EXPECT_EQ(manager_->wirePointCount, kMaxWirePoints - 1);
  Click(resistor->TerminalPoint(1));
  ASSERT_EQ(manager_->entities.size(), 3u);
  auto* made = dynamic_cast<Graphics_Line*>(manager_->entities.back());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Points().front(), cell->TerminalPoint(2));
  // The finished wire has no more points than were held before the last press, yet it still starts
  // at the cell's terminal and is linked there.
  EXPECT_EQ(made->Points().size(), static_cast<size_t>(kMaxWirePoints - 1));
  EXPECT_TRUE(Attached(*cell, made));
}

TEST_F(WiringTest, AWireWhosePartIsGoneIsRefusedWithAMessage) {
  Graphics_Line* wire = DrawWire(*cell, 2, *resistor, 1);
  ASSERT_NE(wire, nullptr);
  // The copy is taken while both ends are still on the board; only then is the resistor removed,
  // so the name of that end leads nowhere.
  HeldPicture copy = CopyOf(*wire);
  manager_->RemoveEntity(resistor, resistor->GetModel());
  EXPECT_FALSE(
      manager_->ReconnectWire(static_cast<Graphics_Line*>(copy.picture), dynamic_cast<Wire*>(copy.model)));
  // A refused wire is not taken over by the board, so the copy is still the test's to free.
  FreeHeld(copy);
}

TEST_F(WiringTest, DraggingTheBodyCarriesTheWireEndsAndArrowsMoveOnePixel) {
  Graphics_Line* wire = DrawWire(*cell, 2, *resistor, 1);
  ASSERT_NE(wire, nullptr);
  const gfx::Point at = resistor->GetPosition();
  // The middle of the body, away from the terminals, where a press would begin a wire instead of a
  // drag.
  const gfx::Point grab{at.x + resistor->Width() / 2, at.y + resistor->Height() / 2};
  Drag(grab, {grab.x + 30, grab.y + 40});
  EXPECT_EQ(resistor->GetPosition(), (gfx::Point{at.x + 30, at.y + 40}));
  EXPECT_EQ(wire->Points().back(), resistor->TerminalPoint(1));
  // The selection stays; an arrow key nudges it by one pixel.
  input_.KeyDown(kKeyRight);
  input_.KeyDown(kKeyUp);
  // The drag gave (30, 40); one step right and one step up, with y growing downwards, make it (31,
  // 39).
  EXPECT_EQ(resistor->GetPosition(), (gfx::Point{at.x + 31, at.y + 39}));
  // The one command is the wire's creation, so the two arrow steps are not recorded either.
  EXPECT_TRUE(history_.undoList.size() == 1u);  // a drag records nothing
}

TEST_F(WiringTest, CopyingTwoComponentsAndTheirWirePastesARewiredCopyWithThreeNewNames) {
  Graphics_Line* wire = DrawWire(*cell, 2, *resistor, 1, {{250, 300}});
  ASSERT_NE(wire, nullptr);
  SetPasteCounterForTests(7);
  // A press on the empty board clears the lists first. The band adds newly met pictures at the
  // end, so a resistor left selected by the drawing would otherwise come before the cell and break
  // the expected order.
  manager_->SelectAt(-100, -100);
  ASSERT_TRUE(manager_->SelectInRect(50, 50, 600, 350));
  ASSERT_EQ(manager_->selectedEntities, (std::vector<Graphics_Impl*>{cell, resistor, wire}));
  manager_->CopySelection();
  manager_->Paste(0, 300);
  ASSERT_EQ(manager_->entities.size(), 6u);
  auto* cell2 = dynamic_cast<Graphics_Entity*>(manager_->entities[3]);
  auto* resistor2 = dynamic_cast<Graphics_Entity*>(manager_->entities[4]);
  auto* wire2 = dynamic_cast<Graphics_Line*>(manager_->entities[5]);
  ASSERT_TRUE(cell2 && resistor2 && wire2);
  // The counter stands at 7 and goes up by one for each copy in the order of the selection: 8, 9
  // and 10.
  EXPECT_EQ(cell2->GetModel()->GetName(), "电池8");
  EXPECT_EQ(resistor2->GetModel()->GetName(), "电阻9");
  EXPECT_EQ(wire2->name, "导线10");
  EXPECT_EQ(cell2->GetPosition(), (gfx::Point{100, 400}));
  // Joined to the copies, not to the copied.
  EXPECT_TRUE(Attached(*cell2, wire2));
  EXPECT_TRUE(Attached(*resistor2, wire2));
  // The copied cell still has just its own wire, so the paste has not linked anything to the
  // originals.
  EXPECT_EQ(cell->AttachedLines().size(), 1u);
  EXPECT_EQ(wire2->Points().front(), cell2->TerminalPoint(2));
  // Index 2 is the first bend, after the doubled start; the paste offset of 300 takes it from y
  // 300 to 600.
  EXPECT_EQ(wire2->Points()[2], (gfx::Point{250, 600}));
  ASSERT_EQ(history_.undoList.size(), 2u);
  // The whole paste is one command with a slot for each picture, so a single undo takes all three
  // back.
  EXPECT_EQ(static_cast<CreateGiCommand*>(history_.undoList[1])->slots.size(), 3u);
  // The copy carries current of its own once its circuit is closed.
  ASSERT_NE(DrawWire(*cell2, 1, *resistor2, 2, {{250, 700}}), nullptr);
  EXPECT_NEAR(std::fabs(Element(resistor2).CurrentValue()), 1.5 / 10.1, 1e-9);
  // The original pair still has only one wire, so its loop is open and carries nothing.
  EXPECT_NEAR(Element(resistor).CurrentValue(), 0, 1e-9);
}

TEST_F(WiringTest, AWireWithAnEndOutsideTheCopyIsLeftOutAndALoneWirePastesNothing) {
  Graphics_Line* wire = DrawWire(*cell, 2, *resistor, 1, {{250, 300}});
  ASSERT_NE(wire, nullptr);
  // The resistor is not in the selection, so the wire would lack one end in the copy. Only the
  // cell is pasted, and three pictures become four.
  manager_->selectedEntities = {cell, wire};
  manager_->CopySelection();
  manager_->Paste(0, 300);
  EXPECT_EQ(manager_->entities.size(), 4u);
  manager_->selectedEntities = {wire};
  manager_->CopySelection();
  // Counted after the first paste, so that an empty command from the second would show.
  const size_t commands = history_.undoList.size();
  manager_->Paste(0, 300);
  EXPECT_EQ(manager_->entities.size(), 4u);
  EXPECT_EQ(history_.undoList.size(), commands);
}

TEST_F(WiringTest, DeletingAComponentTakesItsWiresAndUndoBringsThemBackLinked) {
  ASSERT_NE(DrawWire(*cell, 1, *resistor, 1, {{250, 60}}), nullptr);
  ASSERT_NE(DrawWire(*cell, 2, *resistor, 2, {{250, 300}}), nullptr);
  manager_->selectedEntities = {resistor};
  // The copy buffer points at the same picture, so deleting it has to take it out of there as
  // well, or Paste would follow a pointer to something gone.
  manager_->copiedEntities = {resistor};
  input_.KeyDown(kKeyDelete);
  EXPECT_EQ(manager_->entities, (std::vector<Graphics_Impl*>{cell}));
  EXPECT_TRUE(cell->AttachedLines().empty());
  EXPECT_EQ(manager_->CopyBufferCount(), 0);
  input_.Run(BoardCommand::Undo);
  ASSERT_EQ(manager_->entities.size(), 4u);
  EXPECT_EQ(cell->AttachedLines().size(), 2u);
  // The restored resistor is back at its old index 1, but as a picture to be looked up again; the
  // fixture's pointer is not used after the deletion.
  const auto* back = dynamic_cast<const Graphics_Entity*>(manager_->entities[1]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetModel()->GetName(), "电阻1");
  // Current flows again only if both restored wires are linked to both components.
  EXPECT_NEAR(std::fabs(Element(back).CurrentValue()), 1.5 / 10.1, 1e-9);
  input_.Run(BoardCommand::Redo);
  EXPECT_EQ(manager_->entities.size(), 1u);
}

TEST_F(WiringTest, DeletingANewWireBesideAnOldOneLeavesTheOldOne) {
  // The return wire of the Ohm's-law example: from the cell's terminal 1
  // out to the left, down and along under the board to the other side.
  const gfx::Point c1 = cell->TerminalPoint(1), r1 = resistor->TerminalPoint(1);
  Graphics_Line* old_wire = DrawWire(*cell, 1, *resistor, 1, {{c1.x - 40, c1.y}, {c1.x - 40, 250}, {r1.x, 250}});
  ASSERT_NE(old_wire, nullptr);
  // A second wire between the same terminals with two bends, its long run
  // 22 pixels beside the old one's; a click on empty board, a click on the
  // new wire's run, Delete.
  Graphics_Line* new_wire = DrawWire(*resistor, 1, *cell, 1, {{r1.x, 272}, {c1.x, 272}});
  ASSERT_NE(new_wire, nullptr);
  Click({900, 600});
  // The middle of the lower run, since near the resistor's terminal the two wires lie on each
  // other and a click could meet both.
  Click({(r1.x + c1.x) / 2, 272});
  EXPECT_EQ(manager_->selectedEntities, (std::vector<Graphics_Impl*>{new_wire}));
  input_.KeyDown(kKeyDelete);
  EXPECT_EQ(manager_->entities, (std::vector<Graphics_Impl*>{cell, resistor, old_wire}));
  EXPECT_TRUE(Attached(*cell, old_wire));
  EXPECT_TRUE(Attached(*resistor, old_wire));
}

TEST_F(WiringTest, DeletingWhatAPasteMadeLinksTheTwoCommandsOnce) {
  ASSERT_NE(DrawWire(*cell, 2, *resistor, 1, {{250, 300}}), nullptr);
  manager_->SelectInRect(50, 50, 600, 350);
  manager_->CopySelection();
  manager_->Paste(0, 300);
  auto* paste = static_cast<CreateGiCommand*>(history_.undoList.back());
  // This band covers only the pasted copies, 300 pixels lower. The originals it misses drop out of
  // the selection by themselves.
  manager_->SelectInRect(50, 380, 600, 650);
  ASSERT_EQ(manager_->selectedEntities.size(), 3u);
  manager_->DeleteSelection();
  auto* deletion = static_cast<DeleteGiCommand*>(history_.undoList.back());
  // The links run both ways: the paste knows the deletion that removed its objects, and the
  // deletion lists that paste once although three of its objects were deleted.
  EXPECT_EQ(paste->laterDelete, deletion);
  EXPECT_EQ(deletion->creates, (std::vector<CreateGiCommand*>{paste}));
  // Back and forth through both: every step finds its objects.
  for (int round = 0; round < 2; ++round) {
    // Undoing the deletion brings the count from 3 to 6, undoing the paste takes it back to 3, and
    // the two redos repeat that forwards. The second round works on what the first one rebuilt.
    manager_->Undo();
    EXPECT_EQ(manager_->entities.size(), 6u);
    manager_->Undo();
    EXPECT_EQ(manager_->entities.size(), 3u);
    manager_->Redo();
    EXPECT_EQ(manager_->entities.size(), 6u);
    manager_->Redo();
    EXPECT_EQ(manager_->entities.size(), 3u);
  }
}

// What counts is width plus height: from (right - 1, bottom + 1) to (right + 1, bottom - 2) is 2 +
// 3 = 5, too small, and one pixel further right is 3 + 3 = 6, enough.
TEST_F(WiringTest, ARubberBandOfFivePixelsSelectsNothingAndOfSixSelects) {
  const gfx::Point at = resistor->GetPosition();
  const int right = at.x + resistor->Width(), bottom = at.y + resistor->Height();
  const gfx::Point press{right - 1, bottom + 1};
  // The press must miss the resistor, or the drag would move it instead of drawing a band.
  ASSERT_FALSE(manager_->SelectAt(press.x, press.y));
  struct Case {
    gfx::Point release;
    bool selects;
  };
  for (const Case& c : {Case{{right + 1, bottom - 2}, false}, Case{{right + 2, bottom - 2}, true},
                        // The same band drawn from its other corner.
                        Case{{right - 1, bottom + 1}, true}}) {
    Click({900, 700});  // a click away: the next press has no band behind it
    gfx::Point from = press, to = c.release;
    // The last case is marked by a release equal to the press point; its two corners are
    // exchanged, so the band is drawn upside down with the same size of 6.
    if (c.release == press) {
      from = {right + 2, bottom - 2};
      to = press;
    }
    Drag(from, to);
    EXPECT_EQ(manager_->selectedEntities.size(), c.selects ? 1u : 0u) << to.x << "," << to.y;
  }
}

TEST_F(WiringTest, RepairWithAWireSelectedIsRefusedAndAloneItRepairs) {
  auto* fuse_model = Resistor("保险丝1", 1);
  fuse_model->SetMaxCurrent(0.1);
  // The value a repair puts back, as the last check of this test shows.
  fuse_model->SetSavedResistance(1);
  Graphics_Entity* fuse = PlaceComponent(*manager_, 30, fuse_model, 400, 300);
  manager_->RemoveEntity(resistor, resistor->GetModel());
  ASSERT_NE(DrawWire(*cell, 1, *fuse, 1, {{250, 60}}), nullptr);
  Graphics_Line* w = DrawWire(*cell, 2, *fuse, 2, {{250, 450}});
  ASSERT_NE(w, nullptr);
  // The fuse may need more than one computation to blow, so up to five are allowed. The closed
  // loop drives far more than its limit of 0.1.
  for (int i = 0; i < 5 && !fuse_model->IsBlown(); ++i) manager_->ComputeCircuit();
  ASSERT_TRUE(fuse_model->IsBlown());
  // The circuit opened, so that the repaired fuse stays whole.
  manager_->RemoveEntity(w, w->GetModel());
  // With the resistor and the second wire gone, the last picture on the board is the first wire.
  Graphics_Line* other = dynamic_cast<Graphics_Line*>(manager_->entities.back());
  ASSERT_NE(other, nullptr);
  manager_->selectedEntities = {fuse, other};
  input_.Run(BoardCommand::Repair);
  ASSERT_EQ(scripted_.messages.size(), 1u);
  EXPECT_EQ(scripted_.messages[0].text, "修复时请不要选中导线。");
  // One wire in the selection stops the whole command: the fuse selected beside it is not repaired
  // either.
  EXPECT_TRUE(fuse_model->IsBlown());
  manager_->selectedEntities = {fuse};
  input_.Run(BoardCommand::Repair);
  EXPECT_FALSE(fuse_model->IsBlown());
  EXPECT_EQ(fuse_model->GetResistance(), 1);
}

TEST_F(WiringTest, ZoomStaysWithinItsLimitsAndWireStyleFlipsOnlyWires) {
  Graphics_Line* wire = DrawWire(*cell, 2, *resistor, 1);
  ASSERT_NE(wire, nullptr);
  manager_->selectedEntities = {cell, wire, resistor};
  // Each step doubles the factor until it reaches 4, where the third step leaves it.
  for (double expected : {2.0, 4.0, 4.0}) {
    input_.Run(BoardCommand::ZoomIn);
    EXPECT_EQ(cell->ZoomFactor(), expected);
  }
  input_.Run(BoardCommand::WireStyle);
  EXPECT_TRUE(wire->curve);
  input_.Run(BoardCommand::WireStyle);
  EXPECT_FALSE(wire->curve);
  input_.Run(BoardCommand::CurrentDirection);
  EXPECT_TRUE(wire->direction);
  input_.Run(BoardCommand::Rotate);
  EXPECT_EQ(resistor->QuarterTurns(), 1);
}

TEST_F(EditTest, ADoubleClickOnASwitchTogglesItAndRestartsTheClock) {
  auto* contact = Resistor("开关1", OpenResistance);
  Graphics_Entity* sw = PlaceComponent(*manager_, 15, contact, 300, 300);
  const gfx::Point body{sw->GetPosition().x + sw->Width() / 2, sw->GetPosition().y + sw->Height() / 2};
  // Set to a known value, so that any other value after the double click shows that the clock was
  // started anew.
  clock_.start_time = 0;
  // A double click carries no position of its own; it works on what the click before it selected.
  Click(body);
  ASSERT_EQ(manager_->selectedEntities, (std::vector<Graphics_Impl*>{sw}));
  input_.DoubleClick();
  EXPECT_EQ(contact->GetResistance(), ClosedResistance);
  EXPECT_TRUE(clock_.restart_requested);
  EXPECT_NE(clock_.start_time, 0);
}

TEST_F(EditTest, TheClosedBlackBoxIsSelectedWholeAndNeitherBandedNorCopied) {
  Graphics_Entity* a = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 100, 100);
  Graphics_Entity* b = PlaceComponent(*manager_, 8, Resistor("电阻2", 10), 200, 150);
  Graphics_Entity* outside = PlaceComponent(*manager_, 8, Resistor("电阻3", 10), 600, 100);
  manager_->blackBoxRect = {80, 80, 320, 240};
  manager_->blackBoxClosed = true;
  // The point lies in the box but on neither resistor. SelectAt still selects both, because it
  // runs a band over the whole box.
  Click({90, 230});
  EXPECT_TRUE(manager_->blackBoxHit);
  EXPECT_EQ(manager_->selectedEntities, (std::vector<Graphics_Impl*>{a, b}));
  // Dragged as a whole, the box with it.
  input_.MouseDown(MouseButton::Left, 0, 90, 230);
  input_.MouseMove(0, 100, 240);
  // The mouse moved by (10, 10), and the box's left edge goes from 80 to 90 just as the first
  // resistor goes from 100 to 110.
  EXPECT_EQ(manager_->blackBoxRect.left, 90);
  EXPECT_EQ(a->GetPosition(), (gfx::Point{110, 110}));
  // A band that touches the box is refused and keeps the selection.
  EXPECT_FALSE(manager_->SelectInRect(300, 50, 700, 200));
  EXPECT_EQ(manager_->selectedEntities.size(), 2u);
  EXPECT_FALSE(manager_->blackBoxHit);
  EXPECT_TRUE(manager_->SelectInRect(590, 50, 700, 200));
  // A band clear of the box works as usual and drops the two boxed resistors from the selection.
  EXPECT_EQ(manager_->selectedEntities, (std::vector<Graphics_Impl*>{outside}));
  // Its content is not copied out, nor are its names listed.
  manager_->SelectAt(95, 235);
  manager_->CopySelection();
  EXPECT_EQ(manager_->CopyBufferCount(), 0);
  ASSERT_FALSE(scripted_.messages.empty());
  for (const Variable* v : manager_->ListedVariables()) {
    EXPECT_EQ(v->GetDescription().find("电阻1"), std::string::npos) << v->GetDescription();
    EXPECT_EQ(v->GetDescription().find("电阻2"), std::string::npos) << v->GetDescription();
  }
  // Four variables for each of the two boxed resistors are missing; those of the third remain.
  EXPECT_EQ(manager_->ListedVariables().size(), manager_->variables.size() - 8);
}

// Everything a command could change about the board's pictures, as text.
std::string BoardState(const TManager& m) {
  std::string s;
  for (const Graphics_Impl* p : m.entities) {
    if (const auto* e = dynamic_cast<const Graphics_Entity*>(p)) {
      const gfx::Point at = e->GetPosition();
      // The resistance belongs in the text because working a switch or repairing a part can change
      // it while the picture stays the same.
      s += e->GetModel()->GetName() + " " + std::to_string(at.x) + "," + std::to_string(at.y) + " z" +
           std::to_string(e->ZoomFactor()) + " q" + std::to_string(e->QuarterTurns()) + " v" +
           std::to_string(e->IsSymbolView()) + " l" + std::to_string(e->NameLabel()) +
           std::to_string(e->NumberLabel()) + " r" + std::to_string(e->GetModel()->ReadResistance()) + "\n";
    } else if (const auto* w = dynamic_cast<const Graphics_Line*>(p)) {
      // The two flags show the wire style and current direction commands, and the points show a
      // wire that was dragged or carried along.
      s += "wire c" + std::to_string(w->curve) + " d" + std::to_string(w->direction);
      for (gfx::Point q : w->Points()) s += " " + std::to_string(q.x) + "," + std::to_string(q.y);
      s += "\n";
    }
  }
  return s;
}

// Until its password opens it, nothing reaches into the closed box: the
// box selected as a whole, or a wire that runs into it selected outside
// it, is neither zoomed, turned, switched, repaired nor deleted, and a
// double click works no switch inside; each command says why. Opened, the
// same commands work.
TEST_F(EditTest, NoCommandChangesWhatTheClosedBlackBoxHolds) {
  // The cell stands outside the box, the switch and the resistor inside it, and the wires between
  // them cross its edge, so part of the circuit can be reached from outside.
  Graphics_Entity* cell = PlaceComponent(*manager_, 1, Cell("电池1", 3), 600, 100);
  auto* contact = Resistor("开关2", ClosedResistance);
  Graphics_Entity* sw = PlaceComponent(*manager_, 15, contact, 120, 200);
  Graphics_Entity* r = PlaceComponent(*manager_, 8, Resistor("电阻3", 10), 120, 100);
  ASSERT_NE(JoinTerminals(*manager_, *r, 2, *sw, 2, {{300, 112}, {300, 212}}), nullptr);
  Graphics_Line* in = JoinTerminals(*manager_, *cell, 1, *r, 1, {{560, 60}, {100, 60}, {100, 112}});
  ASSERT_NE(in, nullptr);
  ASSERT_NE(JoinTerminals(*manager_, *sw, 1, *cell, 2, {{100, 300}, {700, 300}, {700, 112}}), nullptr);
  manager_->blackBoxRect = {80, 80, 340, 280};
  manager_->blackBoxClosed = true;
  manager_->ComputeCircuit();
  // Taken after the computation, so that later differences come from the commands alone.
  const std::string before = BoardState(*manager_);
  const std::vector<BoardCommand> commands = {
      BoardCommand::ZoomIn,   BoardCommand::ZoomOut,          BoardCommand::Rotate,    BoardCommand::View,
      BoardCommand::Labels,   BoardCommand::WireStyle,        BoardCommand::CurrentDirection,
      BoardCommand::Repair,   BoardCommand::Delete,           BoardCommand::DeleteHere};
  // The first point is an empty corner of the box. The second lies on the cell's wire where it
  // runs at y 60, above the box's top edge at 80, before it turns down into it.
  const gfx::Point in_box{90, 270}, on_wire_outside{400, 60};
  for (gfx::Point at : {in_box, on_wire_outside}) {
    for (BoardCommand command : commands) {
      Click(at);
      ASSERT_TRUE(manager_->SelectionReachesClosedBox()) << at.x;
      // Emptied before each command, so that the count of one below belongs to that command and
      // shows neither silence nor a repeated message.
      scripted_.messages.clear();
      input_.Run(command);
      EXPECT_EQ(BoardState(*manager_), before) << at.x << " command " << static_cast<int>(command);
      ASSERT_EQ(scripted_.messages.size(), 1u) << at.x << " command " << static_cast<int>(command);
      EXPECT_EQ(scripted_.messages[0].text, kMsgBlackBoxNoChange);
    }
    // The key is a second way to delete beside the two menu commands, and it has to respect the
    // closed box too.
    input_.KeyDown(kKeyDelete);
    // Dragged from the wire, nothing moves: the box's content goes only with the box.
    Drag(at == in_box ? on_wire_outside : at, {at.x + 30, at.y + 40});
    EXPECT_EQ(BoardState(*manager_), before) << at.x;
  }
  const gfx::Point on_switch{sw->GetPosition().x + sw->Width() / 2, sw->GetPosition().y + sw->Height() / 2};
  // With the box closed this click selects the box as a whole, the switch with it, so the double
  // click has the switch in its selection and must still leave it alone.
  Click(on_switch);
  input_.DoubleClick();
  EXPECT_EQ(contact->GetResistance(), ClosedResistance);

  // The same click and double click as before now open the switch, which shows that the closed box
  // was what held them back.
  manager_->blackBoxClosed = false;
  Click(on_switch);
  input_.DoubleClick();
  EXPECT_EQ(contact->GetResistance(), OpenResistance);
  // A point on the resistor's body, so that the press selects it without starting a wire at a
  // terminal.
  Click({r->GetPosition().x + 20, r->GetPosition().y + 8});
  input_.Run(BoardCommand::Rotate);
  EXPECT_EQ(r->QuarterTurns(), 1);
}

}  // namespace
}  // namespace circuit
