// The editing commands on the selection: copy, cut, paste, delete and
// properties; the double-click with its in-place value editor.
#include <algorithm>
#include <cmath>

#include "mechanics/edit/scene_editor.h"
#include "mechanics/files/element_variables.h"
#include "mechanics/files/picture_budget.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/scene_transform.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech::edit {

namespace {

// The range test relies on the kinds from kHangingSpring to kConnectingRod being consecutive. A
// kind inserted between them becomes a table kind here and then needs a table from ElementTableOf.
bool IsTableKind(int kind) {
  return kind == kPointCharge || kind == kElectricField || kind == kMagneticField || kind == kGravitationCentre ||
         kind == kDampingMedium || (kind >= kHangingSpring && kind <= kConnectingRod);
}

// The element record's copy-buffer slot of a table kind.
double* BufferValues(OPERATE& b, int kind) {
  // Returns the address of the record's first double, and callers index on from it for
  // DoubleCount() values. The buffer record must therefore hold its doubles in the same order as
  // the table. Null marks a kind that cannot be pasted.
  switch (kind) {
    case kDampingMedium: return &b.damping_medium.left;
    case kGravitationCentre: return &b.gravitation_centre.x;
    case kPointCharge: return &b.point_charge.x;
    case kElectricField: return &b.electric_field.left;
    case kMagneticField: return &b.magnetic_field.left;
    case kStraightTrack: return &b.straight_track.a;
    case kArcTrack: return &b.arc_track.x;
    default: return nullptr;
  }
}

}  // namespace

// The refused characters have a meaning elsewhere: the point parts owner and variable, as in
// "球1.x", and braces enclose a variable reference in a note. "球1" passes, "球.1" does not.
bool ValidElementName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (c == '.' || c == ',' || c == ' ' || c == '\t' || c == '{' || c == '}') return false;
  return true;
}

// Moving objects and auxiliary points are counted through their own records; nails, pulleys and
// table elements through their registry entries. The result is a number of matches, so an element
// that already bears the name is part of it.
int ElementNameUsers(const Model& m, const std::string& name) {
  int n = 0;
  for (int i = 0; i < kMaxMovingObjects && m.objects[i].kind != 0; ++i) n += m.objects[i].name == name;
  for (int i = 0; i < kMaxAuxPoints && m.points[i].used != 0; ++i) n += m.points[i].name == name;
  for (int i = 0; i < m.registry.Count(); ++i) n += m.registry[i].name == name;
  return n;
}

void DeleteVariablesOf(Model& m, const std::string& owner) {
  // An empty owner removes nothing, so an element without a name cannot take other variables with
  // it.
  if (owner.empty()) return;
  // Variable 0 is left out of the search. With t, 球1.x, 球1.y and 球2.x, deleting 球1 removes place 1
  // twice; 球2.x then stands at 1 and is stepped over.
  int v = 1;
  while (v < m.variables.count && v < kMaxVariables) {
    if (SplitVarName(m.variables[v].name, 0) == owner)
      m.variables.delete_bl(v);  // the same place again: the rest moved down
    else
      ++v;
  }
}

// ---------------------------------------------------------------------------
// Copy
// ---------------------------------------------------------------------------

void SceneEditor::Copy() {
  const EditingState& e = E();
  const int kind = e.selected_kind, i = e.current_element;
  // Returns before the buffer is touched, so an earlier copy can still be pasted.
  if (kind == kFunGraph) return;
  OPERATE& b = model_.copy_buffer;
  b.kind = kind;
  b.index = i;
  b.attributes.lines.clear();
  // Finds the attribute entry through the element's name. Paste gives the stored entry a new name,
  // so the copy does not depend on the source still existing.
  auto attributes_of = [&](const std::string& name) {
    const int a = model_.FindObjectByName(name);
    // An element without its attribute entry copies default attributes.
    b.attributes = a >= 0 ? model_.registry[a] : SUB_STRUCT{};
  };
  if (kind == kMovingObject && i >= 0 && i < kMaxMovingObjects) {
    b.object = model_.objects[i];
    // The pictures are copies, so the source may change or go afterwards.
    copy_bitmap_ = surfaces_.obj_bitmap[i];
    const gfx::GifImage* gif = surfaces_.obj_gif[i].get();
    copy_gif_ = gif ? std::make_unique<gfx::GifImage>(*gif) : nullptr;
    copy_gif_frame_ = surfaces_.gif_frame[i];
    copy_gif_clock_ = surfaces_.gif_clock[i];
    // Told last, when the buffer is complete, so the listener can keep what it holds for slot i
    // together with b.
    if (model_.slot_listener) model_.slot_listener->MovingObjectCopied(i, b);
  } else if (IsTableKind(kind) && i >= 0 && i < kMaxElements) {
    ElementTableBase* t = model_.ElementTableOf(kind);
    double* slot = BufferValues(b, kind);
    // The buffer then holds a kind without a slot. Paste finds no branch for it and returns false.
    if (!slot) {
      b.kind = kind;  // springs, strings, ropes and rods: nothing to paste
      return;
    }
    // The record is copied as a row of doubles, so one loop serves each table kind that has a
    // slot.
    for (int k = 0; k < t->DoubleCount(); ++k) slot[k] = t->Value(i, k);
    b.element_name = t->Name(i);
    attributes_of(b.element_name);
  } else if (kind == kNail && i >= 0 && i < kMaxNails) {
    // Nails and pulleys are kept in members of the editor, while their attributes go into the
    // shared buffer like those of the table kinds.
    copy_nail_ = model_.nails[i];
    attributes_of(copy_nail_.name);
  } else if (kind == kPulley && i >= 0 && i < kMaxPulleys) {
    copy_pulley_ = model_.pulleys[i];
    attributes_of(copy_pulley_.name);
  } else if (kind == kAuxPoint && i >= 0 && i < kMaxAuxPoints) {
    b.point = model_.points[i];
  } else if (kind == kNote && i >= 0 && i < kMaxNotes) {
    b.note = model_.notes[i];
  } else if (kind == kMultiLineNote && i >= 0 && i < kMaxMultiLineNotes) {
    b.multi_note = model_.multi_notes[i];
  }
}

// ---------------------------------------------------------------------------
// Paste
// ---------------------------------------------------------------------------

bool SceneEditor::Paste() {
  // The run snapshot would take back the pasted row but not its variables.
  if (RunStands()) return false;
  OPERATE& b = model_.copy_buffer;
  EditingState& e = E();
  const ExperimentSettings& s = S();
  // The mouse position in world units becomes the place of the pasted element. Notes use the mouse
  // position itself, because they are placed in screen pixels.
  const double X = WorldXOf(s, e.mouse_x), Y = WorldYOf(s, e.mouse_y);
  const int kind = b.kind;
  // Shows the refusal and returns false, so a branch can end with it in one statement. Each use
  // comes before the branch writes to the model.
  auto full = [&](int key, const char* text) {
    RefusalMessage(sys::Tr(key, text));
    return false;
  };
  int made = -1;
  std::string name;
  if (kind == kMovingObject) {
    const int n = model_.MovingObjectCount();
    // Refused one short of the capacity, so a paste leaves the last slot free. The other kinds
    // below keep the same margin.
    if (n >= kMaxMovingObjects - 1) return full(41, "实验室中的这种元件已经用完了。");
    // A copy's pictures count again: the experiment must still open once saved.
    std::string why;
    // Asked before slot n is written: a refusal leaves the model and the surfaces as they were.
    if (model_.slot_listener && !model_.slot_listener->MovingObjectPasteFits(model_, b, n, &why)) {
      RefusalMessage("不能粘贴这个运动对象，" + why);
      return false;
    }
    S_OBJ& o = model_.objects[n];
    o = b.object;
    // The record came with the source's name. It is cleared first, so that DefaultName looks at
    // the model without that name in slot n.
    o.name.clear();
    o.name = DefaultName(model_, kMovingObject, o.kind, n);
    // Both the starting and the current position are set, otherwise the object would jump back to
    // the source's place when the one is taken from the other.
    o.x0 = o.x = X;
    o.y0 = o.y = Y;
    surfaces_.obj_bitmap[n] = copy_bitmap_;
    // Copied again rather than moved out of the buffer, so the same object can be pasted several
    // times, each with its own animation.
    surfaces_.obj_gif[n] = copy_gif_ ? std::make_unique<gfx::GifImage>(*copy_gif_) : nullptr;
    surfaces_.gif_frame[n] = copy_gif_frame_;
    surfaces_.gif_clock[n] = copy_gif_clock_;
    if (model_.slot_listener) model_.slot_listener->MovingObjectPasted(b, n);
    e.current_element = n;
    // The kind's dialog is run unseen to finish the record. Only where there is none, and no
    // picture was copied, is a picture built here.
    if (dialogs_.RunHidden(kMovingObject, model_, n) == DialogOutcome::NoDialog && copy_bitmap_.Empty())
      BuildObjectPicture(n);
    if (o.kind != 0) RegisterElementVariables(model_, kMovingObject, o.name);
    made = n;
  } else if (IsTableKind(kind) && BufferValues(b, kind)) {
    ElementTableBase* t = model_.ElementTableOf(kind);
    // The table's count is also the index of its first free record.
    const int n = t->Count();
    if (n >= kMaxElements - 1) return full(41, "实验室中的这种元件已经用完了。");
    const double* v = BufferValues(b, kind);
    for (int k = 0; k < t->DoubleCount(); ++k) t->Value(n, k) = v[k];
    if (kind == kElectricField || kind == kMagneticField || kind == kDampingMedium) {
      // The corners are taken from the buffer and centred on the mouse with the size kept. With
      // left 1, right 3 and X = 10, half of l - r is -1, so the new left is 9 and the new right
      // 11.
      const double l = v[0], bo = v[1], r = v[2], to = v[3];
      t->Value(n, 0) = X + (l - r) * 0.5;
      t->Value(n, 1) = Y + (bo - to) * 0.5;
      t->Value(n, 2) = X - (l - r) * 0.5;
      t->Value(n, 3) = Y - (bo - to) * 0.5;
    } else if (kind == kStraightTrack) {
      StraightTrack& tr = model_.straight_tracks.rec[n];
      const StraightTrack c = b.straight_track;
      // The two ends are centred the same way, keeping length and slope: x1 = 0 and x2 = 4 pasted
      // at X = 10 become 8 and 12.
      tr.x1 = X + (c.x1 - c.x2) * 0.5, tr.y1 = Y + (c.y1 - c.y2) * 0.5;
      tr.x2 = X - (c.x1 - c.x2) * 0.5, tr.y2 = Y - (c.y1 - c.y2) * 0.5;
      // Must follow the new ends, since the values copied above describe the track at its old
      // place.
      model_.UpdateTrackLine(n);
    } else {
      // For the remaining kinds the first two values are the position, so moving them is enough.
      t->Value(n, 0) = X, t->Value(n, 1) = Y;
    }
    e.current_element = n;
    name = DefaultName(model_, kind, 0, n);
    t->Name(n) = name;
    // Works on a copy of the buffered attributes; the buffer keeps its own for the next paste.
    SUB_STRUCT a = b.attributes;
    a.name = name;
    model_.registry.Add(std::move(a));
    // Runs after the entry has been added, so the hidden dialog can find the element's attributes
    // by name.
    dialogs_.RunHidden(kind, model_, n);
    // The name is read from the table again because the dialog may have changed it. An element
    // left without a name gets no variables.
    if (!t->Name(n).empty()) {
      const bool circular = kind == kMagneticField && IsCircularRegion(model_.magnetic_fields.rec[n].shape);
      RegisterElementVariables(model_, kind, t->Name(n), circular);
    }
    made = n;
  } else if (kind == kNail || kind == kPulley) {
    const bool nail = kind == kNail;
    int n = 0;
    while (n < kMaxNails && (nail ? model_.nails[n].used : model_.pulleys[n].used) != 0) ++n;
    if (n >= kMaxNails - 1) return full(41, "实验室中的这种元件已经用完了。");
    if (nail) {
      model_.nails[n] = copy_nail_;
      model_.nails[n].x = X, model_.nails[n].y = Y;
    } else {
      model_.pulleys[n] = copy_pulley_;
      model_.pulleys[n].x = X, model_.pulleys[n].y = Y;
    }
    std::string& slot_name = nail ? model_.nails[n].name : model_.pulleys[n].name;
    slot_name.clear();
    e.current_element = n;
    name = DefaultName(model_, kind, 0, n);
    slot_name = name;
    SUB_STRUCT a = b.attributes;
    a.name = name;
    model_.registry.Add(std::move(a));
    int32_t& used = nail ? model_.nails[n].used : model_.pulleys[n].used;
    // With no dialog for the kind the record is marked used here. Otherwise the dialog's result
    // stands, and a record it left unused gets no variables.
    if (dialogs_.RunHidden(kind, model_, n) == DialogOutcome::NoDialog) used = 1;
    if (used != 0) RegisterElementVariables(model_, kind, slot_name);
    made = n;
  } else if (kind == kAuxPoint) {
    int n = 0;
    while (n < kMaxAuxPoints && model_.points[n].used != 0) ++n;
    if (n >= kMaxAuxPoints - 1) return full(75, "实验室中的辅助点已经用完了。");
    GU_DING_DIAN& p = model_.points[n];
    p = b.point;
    p.name.clear();
    p.used = 1;
    // Unique like every other name: a second 辅助点5 could not tell its
    // variables and note references apart.
    p.name = DefaultName(model_, kAuxPoint, 0, n);
    p.x = X, p.y = Y;
    made = n;
  } else if (kind == kNote) {
    int n = 0;
    while (n < kMaxNotes && model_.notes[n].frame != 0) ++n;
    if (n >= kMaxNotes - 1) return full(41, "实验室中的这种元件已经用完了。");
    ZHU_SHI& note = model_.notes[n];
    note = b.note;
    // A frame of 0 marks a free slot, so a pasted note must have another value or the next one
    // would be put over it.
    if (note.frame == 0) note.frame = 1;
    note.x = e.mouse_x, note.y = e.mouse_y;
    // The new note owns the next program, empty.
    const int program = std::min(model_.programs.count, kMaxPrograms - 1);
    // Note i goes with program i + 1, the one Delete removes with it. The index and the count are
    // both capped at the end of the table.
    model_.programs[program] = cx{};
    model_.programs.count = std::min(model_.programs.count + 1, kMaxPrograms);
    made = n;
  } else if (kind == kMultiLineNote) {
    int n = 0;
    while (n < kMaxMultiLineNotes && model_.multi_notes[n].used != 0) ++n;
    if (n >= kMaxMultiLineNotes - 1) return full(76, "实验室中的多行注释已经用完了。");
    ZHU_SHI_S& note = model_.multi_notes[n];
    note = b.multi_note;
    note.used = 1;
    note.x = e.mouse_x, note.y = e.mouse_y;
    made = n;
  }
  // The pasted element is the selection, so that delete or properties that
  // follow act on it and never on a record of another table.
  if (made >= 0) {
    e.selected_kind = kind;
    e.current_element = made;
  }
  // Also reached when the buffer held nothing that can be pasted; the refusals above return
  // without a rebuild.
  host_.RebuildScene();
  return made >= 0;
}

// ---------------------------------------------------------------------------
// Delete and cut
// ---------------------------------------------------------------------------

namespace {
// A key of 0, as the pulley has, shows the text as it stands without looking for a translation.
struct Question {
  int kind, key;
  const char* text;
};
constexpr Question kQuestions[] = {
    {kPointCharge, 61, "确定删除选定的点电荷？"},       {kElectricField, 62, "确定删除选定的匀强电场？"},
    {kMagneticField, 63, "确定删除选定的匀强磁场？"},   {kGravitationCentre, 64, "确定删除选定的引力质心？"},
    {kDampingMedium, 65, "确定删除选定的阻尼介质？"},   {kHangingSpring, 66, "确定删除选定的悬挂型弹簧？"},
    {kConnectingSpring, 67, "确定删除选定的连接型弹簧？"}, {kStraightTrack, 68, "确定删除选定的直线型轨道？"},
    {kArcTrack, 69, "确定删除选定的圆弧型轨道？"},      {kHangingString, 70, "确定删除选定的悬挂型绳子？"},
    {kConnectingRope, 71, "确定删除选定的连接型绳子？"},  {kHangingRod, 72, "确定删除选定的悬挂型杆件？"},
    {kConnectingRod, 73, "确定删除选定的连接型杆件？"},   {kNail, 74, "确定删除选定的钉子吗？"},
    {kPulley, 0, "确定删除选定的滑轮吗？"},
};
}  // namespace

bool SceneEditor::Delete() {
  EditingState& e = E();
  if (RunStands()) {
    // Cleared on a refusal too: left at 1, it would let the next ordinary delete skip its
    // question.
    e.cut_in_progress = 0;
    return false;
  }
  const int kind = e.selected_kind, i = e.current_element;
  // A cut is not questioned, since Cut sets the flag just before it calls Delete.
  const bool ask = e.cut_in_progress != 1;
  bool deleted = false;
  if (kind == kMovingObject) {
    deleted = i >= 0 && i < kMaxMovingObjects && model_.DeleteMovingObject(i);
  } else if (IsTableKind(kind) || kind == kNail || kind == kPulley) {
    ElementTableBase* t = IsTableKind(kind) ? model_.ElementTableOf(kind) : nullptr;
    const int cap = t ? kMaxElements : kMaxNails;
    if (i >= 0 && i < cap) {
      bool ok = true;
      if (ask) {
        for (const Question& q : kQuestions) {
          if (q.kind != kind) continue;
          const std::string text = q.key ? sys::Tr(q.key, q.text) : std::string(q.text);
          ok = sys::Ui().MessageBox(text, sys::Tr(2, "提示"), sys::Buttons::OkCancel) == sys::kOk;
        }
      }
      if (ok) {
        e.selected_kind = 0;
        // A reference into the record, because the steps below need the name until the variables
        // and the registry entry are gone; only then is it cleared.
        std::string& name = t ? t->Name(i) : (kind == kNail ? model_.nails[i].name : model_.pulleys[i].name);
        DeleteVariablesOf(model_, name);
        // The test for an empty name keeps an unnamed element from removing an entry that is not
        // its own.
        if (const int a = model_.FindObjectByName(name); a >= 0 && !name.empty()) {
          SUB_STRUCT& entry = model_.registry.Edit(a);
          // The purge takes out entries without a name, so the entry is emptied first. Without
          // this step the name would still count as in use.
          entry.kind = 0;
          entry.name.clear();
          model_.PurgeUnnamedObjects();
        }
        name.clear();
        if (kind == kNail) {
          model_.nails[i].used = 0;
          model_.CompactNails();
        } else if (kind == kPulley) {
          model_.pulleys[i].used = 0;
          model_.CompactPulleys();
        } else {
          // Cleared before compacting, so the table closes over the gap and the records after i
          // move down by one.
          t->ClearSlot(i);
          CompactElementTable(model_, kind);
        }
        deleted = true;
      }
    }
  } else if (kind == kAuxPoint && i >= 0 && i < kMaxAuxPoints) {
    // The name is needed to find the variables, so they go before the point's slot is closed up.
    DeleteVariablesOf(model_, model_.points[i].name);
    model_.points[i].used = 0;
    model_.CompactAuxPoints();
    model_.CompactMeasurements();
    e.selected_kind = 0;
    deleted = true;
  } else if (kind == kNote && i >= 0 && i < kMaxNotes) {
    model_.notes[i].text.clear();
    model_.notes[i].frame = 0;
    // Programs have to close up in step with the notes. Deleting note 2 removes program 3; the old
    // note 3 becomes note 2 and finds its program, formerly 4, at 3.
    model_.programs.delete_cx(i + 1);
    model_.CompactNotes();
    e.selected_kind = 0;
    deleted = true;
  } else if (kind == kMeasureObject && i >= 0 && i < kMaxMeasurements) {
    model_.measurements[i].kind = 0;
    model_.CompactMeasurements();
    e.selected_kind = 0;
    deleted = true;
  } else if (kind == kFunGraph && i >= 0 && i < kMaxFunGraphs) {
    model_.fun_graphs[i].used = 0;
    model_.CompactFunGraphs();
    // The plots close up with their records: each object keeps its own.
    for (int j = i; j + 1 < kMaxFunGraphs; ++j) surfaces_.fun_bitmap[j] = std::move(surfaces_.fun_bitmap[j + 1]);
    // The loop moved each later picture down by one, and nothing follows the last slot to fill it.
    surfaces_.fun_bitmap[kMaxFunGraphs - 1] = gfx::Bitmap();
    e.selected_kind = 0;
    deleted = true;
  } else if (kind == kMultiLineNote && i >= 0 && i < kMaxMultiLineNotes) {
    model_.multi_notes[i].used = 0;
    model_.CompactMultiLineNotes();
    e.selected_kind = 0;
    deleted = true;
  }
  // The flag covers a single Delete, whether or not something was deleted.
  e.cut_in_progress = 0;
  host_.RebuildScene();
  return deleted;
}

bool SceneEditor::Cut() {
  // A function object is not copied by Copy, so a cut would lose it. Testing for a run before
  // copying also keeps the buffer unchanged when the cut is refused.
  if (E().selected_kind == kFunGraph || RunStands()) return false;
  Copy();
  E().cut_in_progress = 1;
  return Delete();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

namespace {
// Null for kinds whose name is not handled here, such as auxiliary points and notes, and for an
// index out of range. Properties then skips its name check.
std::string* NameOf(Model& m, int kind, int i) {
  if (kind == kMovingObject && i >= 0 && i < kMaxMovingObjects) return &m.objects[i].name;
  if (IsTableKind(kind) && i >= 0 && i < kMaxElements) return &m.ElementTableOf(kind)->Name(i);
  if (kind == kNail && i >= 0 && i < kMaxNails) return &m.nails[i].name;
  if (kind == kPulley && i >= 0 && i < kMaxPulleys) return &m.pulleys[i].name;
  return nullptr;
}
}  // namespace

bool SceneEditor::HasProperties(int kind) const {
  // These three kinds are excluded even if a dialog is registered for them.
  return dialogs_.Has(kind) && kind != kAuxPointVectorTip && kind != kMeasureObject && kind != kOrigin;
}

void SceneEditor::Properties() {
  EditingState& e = E();
  const int kind = e.selected_kind, i = e.current_element;
  if (HasProperties(kind)) {
    std::string* name = NameOf(model_, kind, i);
    // A copy, because the dialog changes the record in place and the old name is needed to undo a
    // refused one.
    const std::string old_name = name ? *name : std::string();
    // The dialog edits an existing element: no stale creation flag may make
    // it empty the name or take Cancel for a removal.
    const int tool = e.current_tool;
    // Both creation fields are set aside and put back after the dialog, so opening the properties
    // does not end a tool the user still has in hand.
    const uint8_t fresh = e.new_element;
    e.current_tool = 0;
    e.new_element = 0;
    dialogs_.Run(kind, model_, i);
    e.current_tool = tool;
    e.new_element = fresh;
    // Looked up again, since the address taken before the dialog need not still be that of the
    // record.
    name = NameOf(model_, kind, i);
    if (name && *name != old_name) {
      // One rule for every name: it must be valid and nobody else's.
      if (!ValidElementName(*name) || ElementNameUsers(model_, *name) > (kind == kMovingObject ? 1 : 2)) {
        // Kept because the record gets its old name back first, while the registry still has to be
        // searched for the refused one.
        const std::string refused = *name;
        *name = old_name;
        model_.RenameObject(refused, old_name);
        sys::Ui().MessageBox(sys::Tr(0, "名称不能为空，不能含有“.”“,”空格或括号，也不能与其他对象重名。"),
                             sys::Tr(2, "提示"), sys::Buttons::Ok);
      } else {
        // The variables follow only an accepted name: renaming 球1 to 球7 turns 球1.x into 球7.x.
        // After a refusal they still carry the old owner and need no change.
        model_.variables.rename_bl_owner(old_name, *name);
      }
    }
  }
  host_.RebuildScene();
}

// ---------------------------------------------------------------------------
// Double-click
// ---------------------------------------------------------------------------

void SceneEditor::DblClick() {
  EditingState& e = E();
  e.skip_mouse_events = 2;
  e.mouse_pressed = 0;
  // With the engine at rest, the first note with frame 1 under the mouse gets an editor over its
  // value. Whether or not one was opened, the code then goes on to the note's program below.
  if (model_.engine.engine_running == 0) {
    for (int i = 0; i < kMaxNotes; ++i) {
      const ZHU_SHI& n = model_.notes[i];
      if (n.frame != 1 || !InNote(n, e.mouse_x, e.mouse_y)) continue;
      // For "v={球1.x}m/s" the prefix is "v=", the variable 球1.x and the head "v={球1.x}". Without a
      // brace pair in the right order the variable and the head stay empty, and the editor opens
      // empty.
      const size_t p = n.text.find('{'), q = n.text.find('}');
      const std::string prefix = n.text.substr(0, p == std::string::npos ? 0 : p);
      std::string head;
      e.edit_bl_name.clear();
      if (p != std::string::npos && q != std::string::npos && q > p) {
        e.edit_bl_name = n.text.substr(p + 1, q - p - 1);
        head = n.text.substr(0, q + 1);
      }
      const std::string expanded = ExpandVariableReferences(model_.variables, S().digits, head);
      // The prefix holds no reference and expands to itself, so cutting off its length leaves the
      // value: "v=3.20" gives "3.20".
      const std::string value = expanded.size() > prefix.size() ? expanded.substr(prefix.size()) : std::string();
      gfx::Canvas& c = surfaces_.back_buffer.Canvas();
      // The back buffer's font is borrowed to measure the text as the note draws it, and is put
      // back before the editor opens so that later drawing is not affected.
      const gfx::Font saved = c.font;
      c.font = RecordFont(n, n.font_name);
      const gfx::Rect box = NoteBox(n);
      // Added in 64 bits and clipped afterwards, so a box far off the screen cannot overflow an
      // int.
      const int left = Clip(int64_t{box.left} + c.TextWidth(prefix));
      const int width = Clip(int64_t{c.TextWidth(value)} + 10);
      gfx::Font font = c.font;
      font.color = gfx::clBlack;
      c.font = saved;
      host_.OpenInPlaceEditor(left, box.top - 2, width, value, font);
      break;
    }
  }
  if (RunStands()) return;
  const int note = NoteAt(model_, e.mouse_x, e.mouse_y);
  if (note < 0) return;
  // The note is the selection while its program runs, and it remains so if the program reports
  // failure.
  e.current_element = note;
  e.selected_kind = kNote;
  if (!RunNoteProgram(note, false)) return;
  e.selected_kind = 0;
  // The program may have changed the model, so its values are written back before the repaint
  // shows them.
  host_.WriteBack(model_);
  host_.RunFrameRepaint();
}

}  // namespace mech::edit
