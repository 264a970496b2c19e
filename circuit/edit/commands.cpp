/*
 * Carries out undo and redo for creating and deleting components, wires, text notes and curves.
 * Taking an object off the board gives up the original, so each command first puts a copy into its
 * slot, and that copy is what returns later. Slots are shared pointers: when an object is created
 * and later deleted, NoteLater makes both commands use one slot, so each sees the object the other
 * put there. Flags set by undo and redo tell the destructors whether the slot's object is off the
 * board and has to be freed. Wires leave the board before components and come back after them.
 */
#include "circuit/edit/commands.h"

#include <algorithm>

#include "circuit/engine/twain_joint.h"
#include "circuit/engine/variable.h"
#include "circuit/pictures/graphics_entity.h"
#include "circuit/pictures/graphics_line.h"
#include "circuit/scene/manager.h"
#include "platform/sys/interaction.h"

namespace circuit {

namespace {

// Pairs the lists by index and stops at the shorter one: three pictures with two models give two
// slots. The slots point at the live objects, not at copies.
std::vector<PictureSlot> SlotsOf(const std::vector<Graphics_Impl*>& pictures,
                                 const std::vector<Circuit_Impl*>& models) {
  std::vector<PictureSlot> slots;
  const size_t n = std::min(pictures.size(), models.size());
  for (size_t i = 0; i < n; ++i)
    slots.push_back(std::make_shared<HeldPicture>(HeldPicture{pictures[i], models[i]}));
  return slots;
}

// A null picture still gets an empty slot, so that copy j belongs to picture j of the input.
// CreateGiCommand::NoteLater depends on that match.
std::vector<PictureSlot> CopiesOf(const std::vector<Graphics_Impl*>& pictures) {
  std::vector<PictureSlot> copies;
  for (const Graphics_Impl* p : pictures) {
    copies.push_back(std::make_shared<HeldPicture>(p != nullptr ? CopyOf(*p) : HeldPicture{}));
  }
  return copies;
}

// False for an empty slot too, so callers that go on to treat "not a wire" as a component must
// test for null themselves.
bool IsWireSlot(const PictureSlot& s) { return s->picture != nullptr && s->picture->IsWirePicture(); }

// A command acts only on objects that are on the board where it expects
// them: one that went another way (taken with a component that an older
// redo deleted) is forgotten rather than touched.
void ForgetOffBoard(const TManager& manager, std::vector<PictureSlot>& slots) {
  // The pointer is only looked up by address, not followed, because the object may be gone.
  // Emptying *s acts on the shared slot, so a command that shares it sees the loss as well; the
  // erase below shortens only this command's list. Nothing is freed here.
  for (PictureSlot& s : slots) {
    if (s->picture == nullptr) continue;
    if (std::find(manager.entities.begin(), manager.entities.end(), s->picture) == manager.entities.end())
      *s = {};
  }
  std::erase_if(slots, [](const PictureSlot& s) { return s->picture == nullptr; });
}

// The same address-only test for notes and curves.
template <class T>
bool Listed(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Frees held objects that are off the board: the wires first, so that no
// freed component is left in a wire's links.
void FreeAll(const std::vector<PictureSlot>& slots) {
  // FreeHeld empties each slot it frees, so the second loop meets the wires as null pointers and
  // does nothing for them.
  for (const PictureSlot& s : slots) {
    if (IsWireSlot(s)) FreeHeld(*s);
  }
  for (const PictureSlot& s : slots) FreeHeld(*s);
}

// Puts held objects on the board: the components, then the wires linked
// again to the components they name. A wire whose component is gone is
// dropped with one message for the step.
void ReturnAll(TManager& manager, const std::vector<PictureSlot>& slots, bool relink_wires) {
  // Collects refusals over the whole step, as the message has to wait until the batch below has
  // ended.
  bool refused = false;
  {
    // The formulas naming what comes back are bound once, after all of it
    // (and before the message, during which events may run).
    const TManager::FormulaBatch batch(manager);
    for (const PictureSlot& s : slots) {
      if (s->picture != nullptr && !IsWireSlot(s)) manager.AddEntity(s->picture, s->model);
    }
    // A second pass, because ReconnectWire can succeed only when the components at both ends are
    // already on the board. Without relink_wires the wires are taken as attached, as RebuildWire
    // leaves them. A refused wire is freed and its slot stays behind empty, to be dropped at the
    // next undo or redo.
    for (const PictureSlot& s : slots) {
      if (!IsWireSlot(s)) continue;
      auto* line = static_cast<Graphics_Line*>(s->picture);
      if (relink_wires && !manager.ReconnectWire(line, line->GetWire())) {
        FreeHeld(*s);
        refused = true;
        continue;
      }
      manager.AddEntity(s->picture, s->model);
    }
  }
  if (refused) sys::Ui().MessageBox(kMsgWireNotRestored, "提示", sys::Buttons::Ok, sys::Icon::Warning);
}

// A copy that comes back keeps only the variables still on the board (the
// element of another may have gone meanwhile).
void KeepLiveVariables(const TManager& manager, BText& text) {
  // The survivors are gathered in their old order, and the note is linked anew only if something
  // was lost. Variables are compared by address, so one that has been freed isn't read.
  const std::vector<Variable*> linked = text.LinkedVariables();
  std::vector<Variable*> live;
  bool gone = false;
  for (Variable* v : linked) {
    if (std::find(manager.variables.begin(), manager.variables.end(), v) != manager.variables.end()) {
      live.push_back(v);
    } else {
      gone = true;
    }
  }
  if (gone) text.LinkVariables(live);
}

void KeepLiveVariables(const TManager& manager, Curve& curve) {
  auto listed = [&manager](const Variable* v) {
    return std::find(manager.variables.begin(), manager.variables.end(), v) != manager.variables.end();
  };
  // The lost variables of both axes are gathered first and removed afterwards, so neither list
  // changes while it is being walked.
  std::vector<const Variable*> gone;
  for (const Variable* v : curve.XVariables()) {
    if (!listed(v)) gone.push_back(v);
  }
  for (const Variable* v : curve.YVariables()) {
    if (!listed(v)) gone.push_back(v);
  }
  for (const Variable* v : gone) curve.RemoveVariable(v);
}

// The copy an undo keeps of a curve: the pasting copy, with the origin and
// captions the curve had.
Curve* CurveCopy(const Curve& curve) {
  // The fields are assigned after the copy constructor has run, so they hold the curve's own
  // values whatever that constructor did with them. Grid and labels are drawn last, when origin
  // and captions are final.
  auto* copy = new Curve(curve);
  copy->origin_x = curve.origin_x;
  copy->origin_y = curve.origin_y;
  copy->x_caption = curve.x_caption;
  copy->y_caption = curve.y_caption;
  copy->name = curve.name;
  copy->DrawGrid();
  copy->DrawAxisLabels();
  return copy;
}

// The name is set explicitly, so the copy bears it whatever Clone does.
BText* TextCopy(const BText& text) {
  BText* copy = text.Clone();
  copy->name = text.name;
  return copy;
}

// Compares addresses only; the command that is going away isn't read.
template <class T>
void EraseCommand(std::vector<T*>& list, const Command* gone) {
  std::erase_if(list, [gone](const T* c) { return static_cast<const Command*>(c) == gone; });
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

// ------------------------------------------------------------------ helpers

std::string ByteToText(unsigned char value) { return std::to_string(value); }

// Takes over the command: it passes to the history or, without one, is deleted at once. Callers
// mustn't use the pointer afterwards.
void RecordCommand(TManager& manager, Command* command) {
  if (manager.history != nullptr) {
    manager.history->AddCommand(command);
  } else {
    delete command;
  }
}

// The model is the clone's own, not the source's. If Clone gives null, both fields stay null and
// the slot counts as empty.
HeldPicture CopyOf(const Graphics_Impl& picture) {
  HeldPicture held;
  held.picture = picture.Clone();
  held.model = held.picture != nullptr ? held.picture->GetModel() : nullptr;
  // The element copy of a wire names the elements it joins but is linked
  // to none of them until it returns to the board.
  if (auto* wire = dynamic_cast<Wire*>(held.model)) wire->ClearLinks();
  return held;
}

// Takes the objects off the board, wires first: a component takes its
// attached wires with it, and a wire of the list must not be met freed.
void RemoveFromBoard(TManager& manager, const std::vector<HeldPicture>& objects) {
  // Told apart before anything goes: a removed wire is freed at once.
  std::vector<HeldPicture> wires, components;
  for (const HeldPicture& h : objects) {
    if (h.picture != nullptr) (h.picture->IsWirePicture() ? wires : components).push_back(h);
  }
  for (const HeldPicture& h : wires) manager.RemoveEntity(h.picture, h.model);
  for (const HeldPicture& h : components) manager.RemoveEntity(h.picture, h.model);
}

// Works on the caller's own record and clears it, so a second call on the same slot does nothing.
void FreeHeld(HeldPicture& held) {
  delete held.model;
  delete held.picture;
  held = {};
}

// Matches terminal ids, with terminals counted from 1. If the wire's ids are 5 and 9 and terminal
// 1 of components[2] has id 5, end1 becomes {2, 1}. Null entries are skipped but keep their place,
// so the index also fits the caller's other lists. An end without a match keeps its default, which
// callers recognise by a negative component.
void FindWireEnds(const Circuit_Impl& wire, const std::vector<Circuit_Impl*>& components, WireEnd& end1,
                  WireEnd& end2) {
  end1 = {};
  end2 = {};
  const int id1 = wire.TerminalId(1), id2 = wire.TerminalId(2);
  for (size_t j = 0; j < components.size(); ++j) {
    const Circuit_Impl* c = components[j];
    if (c == nullptr) continue;
    for (int k = 1; k <= c->TerminalCount(); ++k) {
      const int id = c->TerminalId(k);
      // An id of 0 is not matched; otherwise a wire end with id 0 would be tied to any terminal
      // that also has 0.
      if (id == 0) continue;
      if (id == id1) end1 = {static_cast<int>(j), k};
      if (id == id2) end2 = {static_cast<int>(j), k};
    }
  }
}

// Makes a new wire element between the two given terminals and puts it under a clone of the old
// line, which supplies the look and course. Null means that a component has no model or the
// terminal has no part; the caller then leaves the wire out.
Graphics_Line* RebuildWire(const Graphics_Line& source, Graphics_Entity& a, int ka, Graphics_Entity& b,
                           int kb) {
  Circuit_Impl* ma = a.GetModel();
  Circuit_Impl* mb = b.GetModel();
  if (ma == nullptr || mb == nullptr) return nullptr;
  Twain_Joint* pa = ma->TerminalPart(ka);
  Twain_Joint* pb = mb->TerminalPart(kb);
  if (pa == nullptr || pb == nullptr) return nullptr;
  // The part's own id counter is preferred, with that of the whole component as the fallback.
  int* ids = pb->IdCounter() != nullptr ? pb->IdCounter() : mb->IdCounter();
  auto* wire = new Wire(pa, pb, ma->TerminalId(ka), mb->TerminalId(kb), ids);
  auto* line = static_cast<Graphics_Line*>(source.Clone());
  // The clone brings a wire element of its own, which is replaced. Its links are cleared first, so
  // it is deleted while joined to nothing.
  if (auto* own = line->GetWire()) {
    own->ClearLinks();
    delete own;
  }
  line->SetModel(wire);
  // Both components must know the line, since removing or moving a component takes its attached
  // wires along.
  a.AttachLine(line);
  b.AttachLine(line);
  return line;
}

// ------------------------------------------------------------ CreateGiCommand

CreateGiCommand::CreateGiCommand(TManager* m, Graphics_Impl* picture, Circuit_Impl* model)
    : CreateGiCommand(m, std::vector<Graphics_Impl*>{picture}, std::vector<Circuit_Impl*>{model}) {}

// Built for objects that already exist, which are neither copied nor owned as long as no undo has
// taken place.
CreateGiCommand::CreateGiCommand(TManager* m, const std::vector<Graphics_Impl*>& pictures,
                                 const std::vector<Circuit_Impl*>& models)
    : Command(kCreateCommand), manager(m), slots(SlotsOf(pictures, models)) {}

// Only after an undo without a redo do the slots hold copies that nobody else owns. Take an object
// created, deleted, and both steps undone: the deletion has restored set and frees nothing, so
// this command alone frees the copy.
CreateGiCommand::~CreateGiCommand() {
  if (undone && !redone) FreeAll(slots);
}

// Read from the slots at each call, so the result names the copies once an undo has exchanged
// them.
std::vector<Graphics_Impl*> CreateGiCommand::pictures() const {
  std::vector<Graphics_Impl*> out;
  for (const PictureSlot& s : slots) out.push_back(s->picture);
  return out;
}

std::vector<Circuit_Impl*> CreateGiCommand::models() const {
  std::vector<Circuit_Impl*> out;
  for (const PictureSlot& s : slots) out.push_back(s->model);
  return out;
}

void CreateGiCommand::Unexecute() {
  undone = true;
  redone = false;
  ForgetOffBoard(*manager, slots);
  if (slots.empty()) return;
  // The originals are noted before the slots are overwritten; without this list nothing would be
  // left to take off the board.
  std::vector<HeldPicture> originals;
  for (const PictureSlot& s : slots) originals.push_back(*s);
  if (slots.size() == 1) {
    *slots[0] = CopyOf(*originals[0].picture);
  } else {
    // Components are copied; a wire comes along only when both its ends
    // rest on components of the command, rebuilt between their copies.
    std::vector<Circuit_Impl*> components(slots.size(), nullptr);
    // Starts out empty, and a wire that can't be rebuilt stays so. Its slot then becomes null and
    // is erased at the end.
    std::vector<HeldPicture> copies(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
      if (IsWireSlot(slots[i])) continue;
      components[i] = originals[i].model;
      copies[i] = CopyOf(*originals[i].picture);
    }
    for (size_t i = 0; i < slots.size(); ++i) {
      if (!IsWireSlot(slots[i]) || originals[i].model == nullptr) continue;
      WireEnd e1, e2;
      // With slots {A, wire, B} the ends are found at components 0 and 2, and the wire is rebuilt
      // between copies[0] and copies[2]. The entry of the wire itself is null in components, so
      // the indexes agree.
      FindWireEnds(*originals[i].model, components, e1, e2);
      if (e1.component < 0 || e2.component < 0) continue;
      auto* a = dynamic_cast<Graphics_Entity*>(copies[static_cast<size_t>(e1.component)].picture);
      auto* b = dynamic_cast<Graphics_Entity*>(copies[static_cast<size_t>(e2.component)].picture);
      if (a == nullptr || b == nullptr) continue;
      const auto& source = static_cast<const Graphics_Line&>(*originals[i].picture);
      if (Graphics_Line* line = RebuildWire(source, *a, e1.terminal, *b, e2.terminal)) {
        copies[i] = {line, line->GetModel()};
      }
    }
    // Assigned through the shared slot, not by replacing it, so a deletion that uses the same slot
    // gets the copy too.
    for (size_t i = 0; i < slots.size(); ++i) *slots[i] = copies[i];
  }
  // Must follow the copying, as removal frees the originals that were cloned above.
  RemoveFromBoard(*manager, originals);
  std::erase_if(slots, [](const PictureSlot& s) { return s->picture == nullptr; });
}

// From here on the board has the objects, so redone keeps the destructor from freeing them.
void CreateGiCommand::Execute() {
  redone = true;
  std::erase_if(slots, [](const PictureSlot& s) { return s->picture == nullptr; });
  // The wires of several objects were rebuilt on their copies; a lone wire
  // is linked again by the names it keeps.
  ReturnAll(*manager, slots, slots.size() == 1);
}

// Ties this creation to a later deletion of some of its objects. Without it the slots would go on
// naming originals that the deletion removed, and an undo of both steps would miss the object the
// first undo brought back. Example: if the second slot's picture is deletedPictures[0], that slot
// becomes copies[0].
void CreateGiCommand::NoteLater(Command& later) {
  if (later.name != kDeleteCommand) return;
  auto* deletion = dynamic_cast<DeleteGiCommand*>(&later);
  if (deletion == nullptr) return;
  bool linked = false;
  for (PictureSlot& s : slots) {
    for (size_t j = 0; j < deletion->deletedPictures.size() && j < deletion->copies.size(); ++j) {
      if (s->picture == nullptr || deletion->deletedPictures[j] != s->picture) continue;
      // From now on both deal with the deletion's copy.
      s = deletion->copies[j];
      linked = true;
      break;
    }
  }
  if (!linked) return;
  laterDelete = deletion;
  // The two commands now point at each other, so each has a Forget that drops the link when the
  // other goes.
  AddOnce(deletion->creates, this);
}

void CreateGiCommand::Forget(const Command* gone) {
  if (laterDelete == gone) laterDelete = nullptr;
}

// ------------------------------------------------------------ DeleteGiCommand

DeleteGiCommand::DeleteGiCommand(TManager* m, Graphics_Impl* picture, Circuit_Impl* model)
    : DeleteGiCommand(m, std::vector<Graphics_Impl*>{picture}, std::vector<Circuit_Impl*>{model}) {}

// The copies are made at once, so the command has to be built while the objects are still on the
// board. The original pointers are kept beside them for NoteLater to compare.
DeleteGiCommand::DeleteGiCommand(TManager* m, const std::vector<Graphics_Impl*>& pictures,
                                 const std::vector<Circuit_Impl*>& models)
    : Command(kDeleteCommand),
      manager(m),
      copies(CopiesOf(pictures)),
      deletedPictures(pictures),
      deletedModels(models) {}

// Unless an undo has returned them to the board, the copies belong to this command.
DeleteGiCommand::~DeleteGiCommand() {
  if (!restored) FreeAll(copies);
}

// The copies themselves go onto the board, so the slots now name live objects. Wires are always
// linked again here, because CopyOf cleared their links.
void DeleteGiCommand::Unexecute() {
  restored = true;
  std::erase_if(copies, [](const PictureSlot& s) { return s->picture == nullptr; });
  ReturnAll(*manager, copies, true);
}

// On redo the slots name what the undo put back. After ForgetOffBoard each one has a picture, so
// it can be copied without a null test. The live pointers are saved before fresh copies take their
// place.
void DeleteGiCommand::Execute() {
  deleted = true;
  restored = false;
  ForgetOffBoard(*manager, copies);
  std::vector<HeldPicture> on_board;
  for (PictureSlot& s : copies) {
    on_board.push_back(*s);
    *s = CopyOf(*s->picture);
  }
  RemoveFromBoard(*manager, on_board);
}

void DeleteGiCommand::Forget(const Command* gone) { EraseCommand(creates, gone); }

// ------------------------------------------------------------ text commands

CreateBtCommand::CreateBtCommand(TManager* m, BText* t)
    : Command(kCreateTextCommand), manager(m), slot(std::make_shared<BText*>(t)) {}

// The same ownership rule as for components. The slot may be null, and deleting null does nothing.
CreateBtCommand::~CreateBtCommand() {
  if (undone && !redone) delete *slot;
}

void CreateBtCommand::Unexecute() {
  undone = true;
  redone = false;
  BText* on_board = *slot;
  // If the note has left the board some other way, the slot is emptied for each command that
  // shares it, and a later redo does nothing.
  if (on_board == nullptr || !Listed(manager->texts, on_board)) {
    *slot = nullptr;
    return;
  }
  *slot = TextCopy(*on_board);
  manager->RemoveText(on_board);
}

void CreateBtCommand::Execute() {
  redone = true;
  if (*slot == nullptr) return;
  // Done before the note joins the board, so that it isn't added with links to variables that have
  // gone meanwhile.
  KeepLiveVariables(*manager, **slot);
  manager->AddText(*slot);
}

// Compares the note in the slot with the one deleted, then gives up its own slot for the
// deletion's. An undo of the deletion thus also tells this command which note is on the board.
void CreateBtCommand::NoteLater(Command& later) {
  if (later.name != kDeleteTextCommand) return;
  auto* deletion = dynamic_cast<DeleteBtCommand*>(&later);
  if (deletion == nullptr || deletion->deletedObject != *slot) return;
  slot = deletion->slot;
  laterDelete = deletion;
  AddOnce(deletion->creates, this);
}

void CreateBtCommand::Forget(const Command* gone) {
  if (laterDelete == gone) laterDelete = nullptr;
}

// The copy is taken from the note as it stands now, so the note must still exist; deletedObject
// serves only for matching in NoteLater.
DeleteBtCommand::DeleteBtCommand(TManager* m, BText* t)
    : Command(kDeleteTextCommand),
      manager(m),
      slot(std::make_shared<BText*>(TextCopy(*t))),
      deletedObject(t) {}

DeleteBtCommand::~DeleteBtCommand() {
  if (!restored) delete *slot;
}

// With restored set, the board has the note and the destructor leaves it alone.
void DeleteBtCommand::Unexecute() {
  restored = true;
  if (*slot == nullptr) return;
  KeepLiveVariables(*manager, **slot);
  manager->AddText(*slot);
}

// Takes a new copy of the note as it is at the redo, then removes it. Changes made since the undo
// are thereby kept for the next one.
void DeleteBtCommand::Execute() {
  deleted = true;
  restored = false;
  BText* on_board = *slot;
  if (on_board == nullptr || !Listed(manager->texts, on_board)) {
    *slot = nullptr;
    return;
  }
  *slot = TextCopy(*on_board);
  manager->RemoveText(on_board);
}

void DeleteBtCommand::Forget(const Command* gone) { EraseCommand(creates, gone); }

// ----------------------------------------------------------- curve commands

CreateCuCommand::CreateCuCommand(TManager* m, Curve* c)
    : Command(kCreateCurveCommand), manager(m), slot(std::make_shared<Curve*>(c)) {}

CreateCuCommand::~CreateCuCommand() {
  if (undone && !redone) delete *slot;
}

// Copies the curve as it looks at this moment, before removal, so a later redo returns its current
// state rather than the one at creation.
void CreateCuCommand::Unexecute() {
  undone = true;
  redone = false;
  Curve* on_board = *slot;
  if (on_board == nullptr || !Listed(manager->curves, on_board)) {
    *slot = nullptr;
    return;
  }
  *slot = CurveCopy(*on_board);
  manager->RemoveCurve(on_board);
}

void CreateCuCommand::Execute() {
  redone = true;
  if (*slot == nullptr) return;
  KeepLiveVariables(*manager, **slot);
  manager->AddCurve(*slot);
}

// As for notes: both commands share the deletion's slot from now on, and it has to happen while
// the slot still names the deleted curve.
void CreateCuCommand::NoteLater(Command& later) {
  if (later.name != kDeleteCurveCommand) return;
  auto* deletion = dynamic_cast<DeleteCuCommand*>(&later);
  if (deletion == nullptr || deletion->deletedObject != *slot) return;
  slot = deletion->slot;
  laterDelete = deletion;
  AddOnce(deletion->creates, this);
}

void CreateCuCommand::Forget(const Command* gone) {
  if (laterDelete == gone) laterDelete = nullptr;
}

// Uses CurveCopy, not the plain copy constructor, so that an undo returns the curve with its
// origin, captions and name.
DeleteCuCommand::DeleteCuCommand(TManager* m, Curve* c)
    : Command(kDeleteCurveCommand),
      manager(m),
      slot(std::make_shared<Curve*>(CurveCopy(*c))),
      deletedObject(c) {}

// Clearing restored on redo hands the copy back to this command, so it is freed here once the redo
// is done.
DeleteCuCommand::~DeleteCuCommand() {
  if (!restored) delete *slot;
}

void DeleteCuCommand::Unexecute() {
  restored = true;
  if (*slot == nullptr) return;
  KeepLiveVariables(*manager, **slot);
  manager->AddCurve(*slot);
}

// Sets restored to false before the lookup. If the curve isn't found, the slot is null and the
// destructor has nothing to free.
void DeleteCuCommand::Execute() {
  deleted = true;
  restored = false;
  Curve* on_board = *slot;
  if (on_board == nullptr || !Listed(manager->curves, on_board)) {
    *slot = nullptr;
    return;
  }
  *slot = CurveCopy(*on_board);
  manager->RemoveCurve(on_board);
}

void DeleteCuCommand::Forget(const Command* gone) { EraseCommand(creates, gone); }

}  // namespace circuit
