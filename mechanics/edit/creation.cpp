// Creation presses of every tool: the clicks that fix an element's
// geometry, the free slot, the default name and values, the attribute
// entry, the kind's dialog (when one is plugged in) and the variables.
#include <algorithm>
#include <cmath>

#include "mechanics/edit/scene_editor.h"
#include "mechanics/files/element_variables.h"
#include "mechanics/render/scene_transform.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech::edit {

namespace {

// Pairs a kind with the number and fallback word that DefaultName hands to sys::Tr. The word
// becomes the front part of a new element's name.
struct KindInfo {
  int kind;
  int key;
  const char* word;
};
constexpr KindInfo kWords[] = {
    {kPointCharge, 338, "点电荷"},     {kElectricField, 339, "电场"},      {kMagneticField, 340, "磁场"},
    {kGravitationCentre, 341, "引力质心"}, {kDampingMedium, 342, "阻尼介质"},  {kHangingSpring, 343, "悬挂弹簧"},
    {kConnectingSpring, 344, "连接弹簧"}, {kStraightTrack, 345, "直线轨道"}, {kArcTrack, 346, "圆弧轨道"},
    {kHangingString, 347, "悬挂细绳"},   {kConnectingRope, 348, "连接细绳"}, {kHangingRod, 349, "悬挂刚杆"},
    {kConnectingRod, 350, "连接刚杆"},   {kNail, 351, "钉子"},               {kPulley, 352, "滑轮"},
    {kAuxPoint, 333, "辅助点"},          {kNote, 353, "注释"},
};
// Moving objects share one kind, so their words are looked up by subkind. They need a table of
// their own, because DefaultName compares a different argument here than with kWords.
constexpr KindInfo kObjectWords[] = {
    {kBall, 334, "运动对象"}, {kSlider, 335, "滑块"}, {kPlate, 336, "平板"}, {kSlope, 337, "斜面"}};

// Styles, size and colours (red, green, blue) of a new element's attributes.
struct AttributeDefaults {
  // AddAttributes copies s1, s2 and s3 into the three styles and size into density. A kind without
  // a row keeps whatever a fresh SUB_STRUCT holds.
  int kind, s1, s2, s3, size;
  int c1[3], c2[3], c3[3];
};
constexpr AttributeDefaults kAttributes[] = {
    {kPointCharge, 1, 1, 0, 15, {0, 0, 160}, {216, 237, 239}, {0, 0, 160}},
    {kElectricField, 1, 1, 1, 10, {160, 160, 250}, {180, 180, 250}, {120, 250, 120}},
    {kMagneticField, 1, 1, 1, 10, {160, 250, 160}, {200, 200, 200}, {0, 0, 0}},
    {kGravitationCentre, 1, 1, 1, 15, {128, 64, 64}, {243, 243, 210}, {128, 64, 64}},
    {kDampingMedium, 1, 0, 1, 10, {225, 208, 0}, {128, 128, 128}, {192, 192, 192}},
    {kHangingSpring, 4, 1, 10, 5, {160, 160, 250}, {180, 180, 250}, {0, 0, 0}},
    {kConnectingSpring, 0, 1, 10, 5, {0, 0, 0}, {180, 180, 250}, {0, 0, 0}},
    {kStraightTrack, 2, 0, 0, 0, {250, 250, 150}, {0, 0, 0}, {0, 0, 0}},
    {kArcTrack, 2, 0, 0, 0, {250, 250, 150}, {0, 0, 0}, {0, 0, 0}},
    {kHangingString, 4, 1, 0, 0, {210, 210, 210}, {210, 210, 210}, {0, 0, 0}},
    {kConnectingRope, 0, 1, 0, 0, {0, 0, 0}, {210, 210, 210}, {0, 0, 0}},
    {kHangingRod, 4, 2, 0, 0, {240, 240, 210}, {240, 240, 210}, {0, 0, 0}},
    {kConnectingRod, 0, 2, 0, 0, {0, 0, 0}, {240, 240, 210}, {0, 0, 0}},
    {kNail, 1, 1, 1, 10, {0, 0, 160}, {216, 237, 239}, {0, 64, 128}},
    {kPulley, 1, 1, 0, 6, {245, 242, 180}, {216, 237, 239}, {0, 0, 0}},
};

// Packs red into the lowest byte, then green, then blue: {225, 208, 0} gives 225 + 208 * 256 =
// 53473. Nothing is masked, so each part must stay within 0 to 255 or it spills into the next one.
int32_t Rgb(const int c[3]) { return c[0] | (c[1] << 8) | (c[2] << 16); }

double Dist(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); }

// The kinds that hold moving objects chosen through picks. CompleteElement clears the first two
// picks after creating one of them.
bool IsAttached(int kind) {
  return kind == kHangingSpring || kind == kConnectingSpring || kind == kHangingString || kind == kConnectingRope ||
         kind == kHangingRod || kind == kConnectingRod;
}

// Whether `name` names anything of the scene other than `self` (moving
// object slot `self` when kind is 1): one rule for every kind.
bool NameTaken(const Model& m, const std::string& name, int kind, int self) {
  if (m.FindObjectByName(name) >= 0) return true;
  // The scan ends at the first record with kind 0, so it relies on the used records standing
  // together at the front. The slot being named is skipped, since CreateMovingObject sets its kind
  // before asking for a name.
  for (int i = 0; i < kMaxMovingObjects && m.objects[i].kind != 0; ++i)
    if (!(kind == kMovingObject && i == self) && m.objects[i].name == name) return true;
  for (int i = 0; i < kMaxAuxPoints && m.points[i].used != 0; ++i)
    if (!(kind == kAuxPoint && i == self) && m.points[i].name == name) return true;
  return false;
}

// Returns a reference, so that the count DefaultName advances stays in the model. Kinds that reach
// the default branch must have an element table, because the pointer is used unchecked.
int32_t& CounterOf(Model& m, int kind) {
  switch (kind) {
    case kMovingObject:
      return m.object_name_counter;
    case kNail:
      return m.nail_name_counter;
    case kPulley:
      return m.pulley_name_counter;
    case kAuxPoint:
      return m.point_name_counter;
    case kNote:
      return m.note_name_counter;
    case kMultiLineNote:
      return m.multi_note_name_counter;
    default:
      return m.ElementTableOf(kind)->NameCounter();
  }
}

// The pulley under the pointer for a rope, skipping those chosen already.
int RopePulleyAt(const Model& m, int X, int Y) {
  const EditingState& e = m.edit;
  for (int k = 0; k < kMaxPulleys && m.pulleys[k].used != 0; ++k) {
    bool chosen = false;
    // picks[0] is the rope's first moving object, so the pulleys chosen so far are picks[1] to
    // picks[creation_step - 1]. The second bound limits the index whatever the step says.
    for (int s = 1; s < e.creation_step && s < 100; ++s) chosen = chosen || e.picks[s] == k;
    if (chosen) continue;
    const double dx = ScreenXOf(m.settings, m.pulleys[k].x) - X, dy = ScreenYOf(m.settings, m.pulleys[k].y) - Y;
    // A hit lies within 6 pixels of the pulley's centre: an offset of (3, 5) gives 34 and counts,
    // (4, 5) gives 41 and does not.
    if (dx * dx + dy * dy <= 36) return k;
  }
  return -1;
}

}  // namespace

// Sends each kind to its own compaction in the model. A kind not listed here is left alone without
// any report.
void CompactElementTable(Model& m, int kind) {
  switch (kind) {
    case kPointCharge: m.CompactPointCharges(); break;
    case kGravitationCentre: m.CompactGravitationCentres(); break;
    case kElectricField: m.CompactElectricFields(); break;
    case kMagneticField: m.CompactMagneticFields(); break;
    case kDampingMedium: m.CompactDampingMedia(); break;
    case kHangingSpring: m.CompactHangingSprings(); break;
    case kConnectingSpring: m.CompactConnectingSprings(); break;
    case kStraightTrack: m.CompactStraightTracks(); break;
    case kArcTrack: m.CompactArcTracks(); break;
    case kHangingString: m.CompactHangingStrings(); break;
    case kConnectingRope: m.CompactConnectingRopes(); break;
    case kHangingRod: m.CompactHangingRods(); break;
    case kConnectingRod: m.CompactConnectingRods(); break;
    default: break;
  }
}

// Advances the kind's counter until word plus number is not taken. From a counter of 4 it tries 5,
// then 6 if 5 is in use, and the counter stays at the number it returned. The name is not
// reserved: the caller has to store it. A multi-line note's word bypasses sys::Tr, and a kind
// without a word is named by the bare number.
std::string DefaultName(Model& m, int kind, int subkind, int slot) {
  const KindInfo* info = nullptr;
  if (kind == kMovingObject) {
    for (const KindInfo& w : kObjectWords)
      if (w.kind == subkind) info = &w;
  } else {
    for (const KindInfo& w : kWords)
      if (w.kind == kind) info = &w;
  }
  const std::string word = kind == kMultiLineNote ? "多行注释" : info ? sys::Tr(info->key, info->word) : "";
  int32_t& counter = CounterOf(m, kind);
  for (;;) {
    // A stored counter may be any int: past the largest it goes on from the
    // smallest, as a 32-bit count does.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
    std::string name = word + std::to_string(counter);
    if (!NameTaken(m, name, kind, slot)) return name;
  }
}

void SceneEditor::RefusalMessage(const std::string& text) {
  sys::Ui().MessageBox(text, sys::Tr(2, "提示"), sys::Buttons::Ok);
}

void SceneEditor::PlainMessage(const std::string& text) { sys::Ui().MessageBox(text, "", sys::Buttons::Ok); }

// Returns the lowest free slot, or kMaxElements when there is none. What marks a slot as taken
// differs by kind: a derived norm, a radius, a used mark or a name. The remarks below count values
// from one, so value 4 is index 3.
int SceneEditor::FreeSlot(int kind) const {
  const ElementTableBase* t = model_.ElementTableOf(kind);
  for (int k = 0; k < kMaxElements; ++k) {
    bool free;
    switch (kind) {
      case kStraightTrack: free = t->Value(k, 3) == 0; break;  // value 4, the derived norm
      // An arc track is free while its radius is 0, which is why CreateTrack must not complete a
      // track whose two presses coincide.
      case kArcTrack: free = model_.arc_tracks.rec[k].r == 0; break;
      case kHangingString:
      case kConnectingRope:
      case kHangingRod:
      case kConnectingRod: free = t->Value(k, 3) == 0; break;  // value 4, the used mark
      default: free = t->Name(k).empty(); break;
    }
    if (free) return k;
  }
  return kMaxElements;
}

// Adds the registry entry that carries an element's look. The entry is tied to the element by
// name, so callers pass the same name they store in the element. Moving objects and auxiliary
// points are created without this call.
void SceneEditor::AddAttributes(int kind, const std::string& name) {
  SUB_STRUCT a;
  a.kind = kind;
  a.enable = 1;
  a.visible = 1;
  a.name = name;
  SetNoteFont(a, note_font, note_font.color);
  for (const AttributeDefaults& d : kAttributes) {
    if (d.kind != kind) continue;
    a.style1 = d.s1, a.style2 = d.s2, a.style3 = d.s3, a.density = d.size;
    a.color1 = Rgb(d.c1), a.color2 = Rgb(d.c2), a.color3 = Rgb(d.c3);
  }
  model_.registry.Add(std::move(a));
}

// The common last stage for the kinds kept in element tables. It takes a slot, names it, lets
// write fill in the geometry, adds the attributes and runs the dialog, so the dialog already finds
// a complete element. Afterwards the element is either removed again or given its variables. False
// means it was refused before anything was written; true is also returned when the dialog dropped
// the element.
bool SceneEditor::CompleteElement(const std::function<void(int slot)>& write) {
  EditingState& e = E();
  const int kind = e.current_tool;
  ElementTableBase* table = model_.ElementTableOf(kind);
  const int slot = FreeSlot(kind);
  // The last slot is refused too, so the highest index a new element can get is kMaxElements - 2.
  if (slot >= kMaxElements - 1) {
    RefusalMessage(sys::Tr(41, "实验室中的这种元件已经用完了。"));
    return false;
  }
  if (kind == kElectricField && model_.registry.Count() > 998) {
    RefusalMessage(sys::Tr(44, "您已经创建了太多的对象。"));
    return false;
  }
  e.current_element = slot;
  table->ClearSlot(slot);
  const std::string name = DefaultName(model_, kind, 0, slot);
  table->Name(slot) = name;
  write(slot);
  AddAttributes(kind, name);
  host_.SetPrompt("");
  if (dialogs_.Run(kind, model_, slot) == DialogOutcome::NoDialog) {
    // What the dialog's OK would have marked: strings, ropes and rods are
    // used once their value 4 is set.
    if (kind == kHangingString || kind == kConnectingRope || kind == kHangingRod || kind == kConnectingRod)
      table->Value(slot, 3) = 1;
  }
  // An empty name after the dialog means the element was given up. Its registry entry is found by
  // the name given before the dialog, or failing that taken from the end, then blanked so that the
  // purge can remove it. Compacting the table comes last.
  if (table->Name(slot).empty()) {
    const int a = model_.FindObjectByName(name);
    const int last = a >= 0 ? a : model_.registry.Count() - 1;
    if (last >= 0) {
      SUB_STRUCT& entry = model_.registry.Edit(last);
      entry.kind = 0;
      entry.name.clear();
    }
    model_.PurgeUnnamedObjects();
    CompactElementTable(model_, kind);
  } else {
    const bool circular = kind == kMagneticField && IsCircularRegion(model_.magnetic_fields.rec[slot].shape);
    // The name is read from the table again because the dialog may have changed it; the local copy
    // still holds the default name.
    RegisterElementVariables(model_, kind, table->Name(slot), circular);
  }
  if (IsAttached(kind)) e.picks[0] = e.picks[1] = 0;
  // CreateRope keeps its step until the element is written, so it is reset here. The region,
  // track, hanging and connecting tools set theirs to 0 before calling.
  if (kind == kConnectingRope) e.creation_step = 0;
  e.current_tool = 0;
  host_.ToolboxActivate();
  host_.RebuildScene();
  return true;
}

// ---------------------------------------------------------------------------
// One-click kinds
// ---------------------------------------------------------------------------

void SceneEditor::CreateMovingObject(int X, int Y) {
  EditingState& e = E();
  const ExperimentSettings& s = S();
  const int subkind = e.current_subkind;
  int carrier = -1;
  // A slider needs a plate or slope under the pointer, and the first match in slot order becomes
  // its carrier. A press elsewhere redraws and leaves the tool chosen, so the user can press
  // again.
  if (subkind == kSlider) {
    for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0 && carrier < 0; ++i) {
      const S_OBJ& o = model_.objects[i];
      if ((o.kind == kPlate && InPixelBox(o, s.zoom, X, Y)) || (o.kind == kSlope && InSlope(o, X, Y))) carrier = i;
    }
    if (carrier < 0) {
      host_.RebuildScene();
      return;
    }
    if (model_.objects[carrier].kind == kSlope) {
      // A slope takes one slider, found by comparing each slider's support with the carrier's
      // index. Plates are not checked and may carry several.
      for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) {
        if (model_.objects[i].kind == kSlider && model_.objects[i].support == carrier) {
          PlainMessage(sys::Tr(42, "斜面上只能放一个滑块。"));
          e.current_tool = 0;
          e.selected_kind = 0;
          return;
        }
      }
    }
  }
  // The number of moving objects doubles as the index of the new one, which holds only while the
  // used records are packed at the front.
  const int n = model_.MovingObjectCount();
  if (n >= kMaxMovingObjects - 1) {
    RefusalMessage(sys::Tr(41, "实验室中的这种元件已经用完了。"));
    return;
  }
  e.current_element = n;
  S_OBJ& o = model_.objects[n];
  o = S_OBJ{};
  o.kind = subkind;
  o.name = DefaultName(model_, kMovingObject, subkind, n);
  // Position and mass go into both fields of each pair so that they start equal. CreateHanging and
  // CreateConnecting measure lengths from x0 and y0, CreateRope from x and y.
  o.x0 = o.x = WorldXOf(s, X);
  o.y0 = o.y = WorldYOf(s, Y);
  o.m0 = o.m = 1;
  o.enable = 1;
  o.visible = 1;
  switch (subkind) {
    case kBall:
      // The default sizes are multiplied by the scale setting: with a scale of 0.01 a ball's
      // radius becomes 0.1 and a plate measures 4 by 0.2.
      o.r = 10 * s.scale;
      break;
    case kSlider:
      o.width = o.height = 40 * s.scale;
      o.support = carrier;
      break;
    case kPlate:
      o.width = 400 * s.scale;
      o.height = 20 * s.scale;
      break;
    case kSlope:
      // The angle is stored in degrees, while std::tan needs radians. With a scale of 1 the height
      // of 150 gives a width of 150 / 0.577, about 259.8. Changing the angle here means changing
      // it in the width as well.
      o.left_deg = 30;
      o.height = 150 * s.scale;
      // The box's width follows from the angle and the height.
      o.width = o.height / std::tan(30 * M_PI / 180);
      break;
  }
  host_.SetPrompt("");
  e.current_tool = 0;
  host_.ToolboxActivate();
  const std::string name = o.name;
  // Without a dialog the picture has to be built here. After a dialog, kind 0 means the object was
  // given up, and then no variables are registered.
  if (dialogs_.Run(kMovingObject, model_, n) == DialogOutcome::NoDialog) BuildObjectPicture(n);
  if (model_.objects[n].kind != 0) RegisterElementVariables(model_, kMovingObject, model_.objects[n].name);
  model_.RefreshHangingLengths();
  host_.RebuildScene();
}

// For kinds placed by a single press, whose first two values are the position. The tool is copied
// first because CompleteElement resets current_tool before it returns.
void SceneEditor::CreateOneClickElement(int X, int Y) {
  const double x = WorldXOf(S(), X), y = WorldYOf(S(), Y);
  const int kind = E().current_tool;
  CompleteElement([&](int slot) {
    ElementTableBase* t = model_.ElementTableOf(kind);
    t->Value(slot, 0) = x;
    t->Value(slot, 1) = y;
  });
}

// ---------------------------------------------------------------------------
// Several-click kinds
// ---------------------------------------------------------------------------

void SceneEditor::RubberAfterPress(int X, int Y) {
  EditingState& e = E();
  host_.RebuildScene();
  // Draws the rubber shape only between the presses of an unfinished element; at step 0 the call
  // amounts to a plain rebuild.
  if (e.creation_step != 0 && RubberListed()) {
    // Only the new shape: the rebuild has removed the old one. The next
    // move removes exactly this one.
    RopePolyline();
    RubberShape(X, Y);
    e.drag_x = X, e.drag_y = Y;
    host_.SceneDrawn();
  }
}

// Two presses set opposite corners of a rectangle. The first is kept in world coordinates in
// anchor1, the second completes the region.
void SceneEditor::CreateRegion(int X, int Y) {
  EditingState& e = E();
  const double x = WorldXOf(S(), X), y = WorldYOf(S(), Y);
  if (e.creation_step == 0) {
    e.anchor1_x = x, e.anchor1_y = y;
    e.creation_step = 1;
    RubberAfterPress(X, Y);
    return;
  }
  // Reset before the element is completed, so a refusal leaves no half-made region behind and the
  // next press starts a new one.
  e.creation_step = 0;
  e.anchor2_x = x, e.anchor2_y = y;
  // Each axis is sorted by itself, so the corners may be pressed in any order: (5, 1) and (2, 4)
  // become (2, 1) and (5, 4).
  if (e.anchor1_x > e.anchor2_x) std::swap(e.anchor1_x, e.anchor2_x);
  if (e.anchor1_y > e.anchor2_y) std::swap(e.anchor1_y, e.anchor2_y);
  const int kind = e.current_tool;
  CompleteElement([&](int slot) {
    ElementTableBase* t = model_.ElementTableOf(kind);
    t->Value(slot, 0) = e.anchor1_x;
    t->Value(slot, 1) = e.anchor1_y;
    t->Value(slot, 2) = e.anchor2_x;
    t->Value(slot, 3) = e.anchor2_y;
    // The kind's starting strengths are set before the dialog runs, so they are there for it to
    // show and also remain when no dialog is plugged in.
    if (kind == kElectricField) model_.electric_fields.rec[slot].e = 10;
    if (kind == kMagneticField) model_.magnetic_fields.rec[slot].b = 3;
    if (kind == kDampingMedium) model_.damping_media.rec[slot].n = 0.1, model_.damping_media.rec[slot].k = 2;
    e.anchor1_x = e.anchor1_y = e.anchor2_x = e.anchor2_y = 0;
  });
}

// The first press is one end of a straight track or the centre of an arc track. The second is the
// other end, or any point at the wanted radius.
void SceneEditor::CreateTrack(int X, int Y) {
  EditingState& e = E();
  const double x = WorldXOf(S(), X), y = WorldYOf(S(), Y);
  const int kind = e.current_tool;
  if (e.creation_step == 0) {
    e.anchor1_x = x, e.anchor1_y = y;
    e.creation_step = 1;
    host_.SetPrompt(kind == kStraightTrack ? sys::Tr(47, "再用鼠标确定它的另一个端点.")
                                           : sys::Tr(48, "再用鼠标初略确定它的半径."));
    RubberAfterPress(X, Y);
    return;
  }
  e.anchor2_x = x, e.anchor2_y = y;
  e.creation_step = 0;
  // Two presses on the same point would give a track without length or radius, and such a slot
  // would still count as free. The anchors are dropped, while the tool stays chosen for another
  // try.
  if (e.anchor1_x == e.anchor2_x && e.anchor1_y == e.anchor2_y) {
    e.anchor1_x = e.anchor1_y = e.anchor2_x = e.anchor2_y = 0;
    host_.RebuildScene();
    return;
  }
  CompleteElement([&](int slot) {
    if (kind == kStraightTrack) {
      StraightTrack& t = model_.straight_tracks.rec[slot];
      t.x1 = e.anchor1_x, t.y1 = e.anchor1_y, t.x2 = e.anchor2_x, t.y2 = e.anchor2_y;
      // Puts the end with the smaller x first, moving x and y together. Equal x values are
      // exchanged too: a vertical track from (3, 1) to (3, 5) is stored from (3, 5) to (3, 1).
      if (!(t.x2 > t.x1)) std::swap(t.x1, t.x2), std::swap(t.y1, t.y2);
      // Derived at once, so that the slot counts as taken before any rebuild.
      model_.UpdateTrackLine(slot);
    } else {
      ArcTrack& a = model_.arc_tracks.rec[slot];
      a.x = e.anchor1_x, a.y = e.anchor1_y;
      // The second press counts only through its distance: centre (1, 1) and press (4, 5) give a
      // radius of 5.
      a.r = Dist(e.anchor1_x, e.anchor1_y, e.anchor2_x, e.anchor2_y);
    }
    e.anchor1_x = e.anchor1_y = e.anchor2_x = e.anchor2_y = 0;
  });
}

// The first press of a hanging or connecting element picks the moving
// object it holds; a press beside every object only redraws.
void SceneEditor::PickFirstObject(int X, int Y, const std::string& next_prompt) {
  EditingState& e = E();
  const int i = AttachObjectAt(model_, X, Y);
  if (i < 0) {
    host_.RebuildScene();
    return;
  }
  e.picks[0] = i;
  // The step must be set before RubberAfterPress, which draws no shape while it is 0.
  e.creation_step = 1;
  host_.SetPrompt(next_prompt);
  RubberAfterPress(X, Y);
}

// The first press chooses the moving object, the second sets the suspension point anywhere in the
// scene.
void SceneEditor::CreateHanging(int X, int Y) {
  EditingState& e = E();
  const int kind = e.current_tool;
  if (e.creation_step == 0) {
    PickFirstObject(X, Y,
                    kind == kHangingSpring   ? sys::Tr(45, "用鼠标初略确定弹簧的悬挂点.")
                    : kind == kHangingString ? sys::Tr(49, "用鼠标初略确定绳子的悬挂点.")
                                             : sys::Tr(50, "用鼠标初略确定刚杆的悬挂点."));
    return;
  }
  e.creation_step = 0;
  const int obj = e.picks[0];
  // The pick comes from an earlier press, so it is checked again before it is used as an index. If
  // it no longer names a used record, the second press is dropped.
  if (obj < 0 || obj >= kMaxMovingObjects || model_.objects[obj].kind == 0) {
    host_.RebuildScene();
    return;
  }
  const double x = WorldXOf(S(), X), y = WorldYOf(S(), Y);
  CompleteElement([&](int slot) {
    ElementTableBase* t = model_.ElementTableOf(kind);
    const S_OBJ& o = model_.objects[obj];
    t->Value(slot, 0) = x;
    t->Value(slot, 1) = y;
    // The length is the distance from the suspension point to the object's x0, y0: from (0, 3) to
    // (4, 0) it is 5.
    t->Value(slot, 2) = Dist(x, y, o.x0, o.y0);
    // Index 3 is a spring's own value here, but the used mark of strings and rods. For those it is
    // left to CompleteElement or the dialog.
    if (kind == kHangingSpring) t->Value(slot, 3) = 5;
    t->Value(slot, 5) = obj;
  });
}

// Joins two moving objects. Unlike a hanging element's second press, this one must hit an object;
// a miss keeps the step at 1 and redraws the rubber shape, so the first pick is not lost.
void SceneEditor::CreateConnecting(int X, int Y) {
  EditingState& e = E();
  const int kind = e.current_tool;
  if (e.creation_step == 0) {
    PickFirstObject(X, Y, sys::Tr(46, "再用鼠标点中将被连接的另一个运动对象"));
    return;
  }
  const int second = AttachObjectAt(model_, X, Y, e.picks[0]);
  if (second < 0) {
    RubberAfterPress(X, Y);
    return;
  }
  e.picks[1] = second;
  e.creation_step = 0;
  const int first = e.picks[0];
  CompleteElement([&](int slot) {
    ElementTableBase* t = model_.ElementTableOf(kind);
    const S_OBJ &a = model_.objects[first], &b = model_.objects[second];
    // The first two values are moving object indexes here, where a hanging element keeps its
    // coordinates.
    t->Value(slot, 0) = first;
    t->Value(slot, 1) = second;
    t->Value(slot, 2) = Dist(a.x0, a.y0, b.x0, b.y0);
    if (kind == kConnectingSpring) t->Value(slot, 3) = 5;
  });
}

// Collects a path in picks: the first object, any pulleys in the order pressed, then the last
// object. creation_step is the index the next pick goes to. Object 2, pulleys 0 and 3, then object
// 5 leave picks as 2, 0, 3, 5, with the step at 3 on the final press.
void SceneEditor::CreateRope(int X, int Y) {
  EditingState& e = E();
  if (e.creation_step == 0) {
    PickFirstObject(X, Y, sys::Tr(46, "再用鼠标点中将被连接的另一个运动对象"));
    return;
  }
  const int s = e.creation_step;
  // Each pulley once per rope; at most as many as a rope's list holds.
  if (s <= kMaxRopePulleys) {
    // Pulleys are tried before objects, so where both lie under the pointer the rope goes over the
    // pulley. Once the list is full, this test is skipped and a press can only end the rope.
    if (const int p = RopePulleyAt(model_, X, Y); p >= 0) {
      e.picks[s] = p;
      e.creation_step = static_cast<uint8_t>(s + 1);
      RubberAfterPress(X, Y);
      return;
    }
  }
  const int last = AttachObjectAt(model_, X, Y, e.picks[0]);
  if (last < 0) {
    RubberAfterPress(X, Y);
    return;
  }
  e.picks[s] = last;
  const int first = e.picks[0];
  CompleteElement([&](int slot) {
    ConnectingRope& r = model_.connecting_ropes.rec[slot];
    r.object1 = first;
    r.object2 = last;
    const S_OBJ &a = model_.objects[first], &b = model_.objects[last];
    // Adds up the straight stretches from centre to centre, with px, py as the end of the stretch
    // before. From (0, 0) over a pulley at (0, 3) to (4, 3) the length is 3 + 4 = 7.
    double px = a.x, py = a.y, length = 0;
    RopePulleyList& list = model_.rope_pulleys[slot];
    // The list is kept beside the rope table under the same slot number, so it is emptied first
    // lest an earlier rope's pulleys remain.
    list = RopePulleyList{};
    for (int k = 1; k < s; ++k) {
      const HUA_LUN& p = model_.pulleys[e.picks[k]];
      length += Dist(px, py, p.x, p.y);
      px = p.x, py = p.y;
      list.pulleys[k - 1] = e.picks[k];
    }
    if (s > 1) list.count = s - 1;
    r.l = length + Dist(px, py, b.x, b.y);
  });
}

// ---------------------------------------------------------------------------
// Nails, pulleys, points, notes, function objects, measurements
// ---------------------------------------------------------------------------

void SceneEditor::CreateNailOrPulley(int X, int Y) {
  // Nails and pulleys have their own arrays with a used mark, so this does by hand what
  // CompleteElement does for element tables: slot, name, attributes, dialog, then variables or
  // removal.
  EditingState& e = E();
  const int kind = e.current_tool;
  const bool nail = kind == kNail;
  int n = 0;
  while (n < kMaxNails && (nail ? model_.nails[n].used : model_.pulleys[n].used) != 0) ++n;
  if (n >= kMaxNails - 1) {
    RefusalMessage(sys::Tr(41, "实验室中的这种元件已经用完了。"));
    return;
  }
  e.current_element = n;
  const std::string name = DefaultName(model_, kind, 0, n);
  const double x = WorldXOf(S(), X), y = WorldYOf(S(), Y);
  if (nail) {
    model_.nails[n] = DING_ZI{};
    model_.nails[n].name = name, model_.nails[n].x = x, model_.nails[n].y = y;
  } else {
    model_.pulleys[n] = HUA_LUN{};
    model_.pulleys[n].name = name, model_.pulleys[n].x = x, model_.pulleys[n].y = y;
  }
  AddAttributes(kind, name);
  host_.SetPrompt("");
  e.current_tool = 0;
  host_.ToolboxActivate();
  int32_t& used = nail ? model_.nails[n].used : model_.pulleys[n].used;
  if (dialogs_.Run(kind, model_, n) == DialogOutcome::NoDialog) used = 1;
  // A used mark still at 0 after the dialog means the element was given up. The record itself
  // already counts as free, so only its registry entry has to be removed.
  if (used != 0) {
    RegisterElementVariables(model_, kind, nail ? model_.nails[n].name : model_.pulleys[n].name);
  } else if (const int a = model_.FindObjectByName(name); a >= 0) {
    SUB_STRUCT& entry = model_.registry.Edit(a);
    entry.kind = 0;
    entry.name.clear();
    model_.PurgeUnnamedObjects();
  }
  host_.RebuildScene();
}

void SceneEditor::CreateAuxPoint(int X, int Y) {
  EditingState& e = E();
  int n = 0;
  while (n < kMaxAuxPoints && model_.points[n].used != 0) ++n;
  if (n >= kMaxAuxPoints - 1) {
    RefusalMessage(sys::Tr(41, "实验室中的这种元件已经用完了。"));
    return;
  }
  e.current_element = n;
  GU_DING_DIAN& p = model_.points[n];
  p.name = DefaultName(model_, kAuxPoint, 0, n);
  p.x = WorldXOf(S(), X), p.y = WorldYOf(S(), Y);
  host_.SetPrompt("");
  e.current_tool = 0;
  host_.ToolboxActivate();
  // Without a dialog the point is marked as used here, and values still blank or zero are filled
  // in. With one, the mark is the dialog's to set; until then the slot counts as free.
  if (dialogs_.Run(kAuxPoint, model_, n) == DialogOutcome::NoDialog) {
    p.used = 1;
    if (p.vector_scale == 0) p.vector_scale = 1;
    if (p.x_var.empty()) p.x_var = "0";
    if (p.y_var.empty()) p.y_var = "0";
  }
  host_.RebuildScene();
}

namespace {
// Black text on a white background, white text on every other colour.
int32_t NoteTextColour(const Model& m) { return m.settings.back_color == kWhite ? kBlack : kWhite; }
}  // namespace

void SceneEditor::CreateNote(int X, int Y) {
  EditingState& e = E();
  int n = 0;
  while (n < kMaxNotes && model_.notes[n].frame != 0) ++n;
  if (n >= kMaxNotes - 1) {
    RefusalMessage(sys::Tr(51, "实验室中的注释已经用完了。"));
    return;
  }
  e.current_element = n;
  ZHU_SHI& note = model_.notes[n];
  note.name = DefaultName(model_, kNote, 0, n);
  // Notes keep the pressed pixel position, whereas elements and auxiliary points are converted to
  // world coordinates.
  note.x = X, note.y = Y;
  note.font_color = NoteTextColour(model_);
  host_.SetPrompt("");
  e.current_tool = 0;
  host_.ToolboxActivate();
  // For a note, frame is also the used mark: the slot search above stops at the first note whose
  // frame is 0.
  if (dialogs_.Run(kNote, model_, n) == DialogOutcome::NoDialog) {
    note.frame = 1;
    if (note.text.empty()) note.text = note.name;
  }
  // Searched again because the dialog may have changed which notes are in use. The count is one
  // more than the first free index: with notes 0 to 2 in use it becomes 4.
  int first_free = 0;
  while (first_free < kMaxNotes && model_.notes[first_free].frame != 0) ++first_free;
  model_.programs.count = first_free + 1;
  host_.RebuildScene();
}

void SceneEditor::CreateMultiLineNote(int X, int Y) {
  EditingState& e = E();
  int n = 0;
  while (n < kMaxMultiLineNotes && model_.multi_notes[n].used != 0) ++n;
  // The last two slots are never given out, so the highest index used here is kMaxMultiLineNotes -
  // 3.
  if (n >= kMaxMultiLineNotes - 2) {
    PlainMessage(sys::Tr(40, "您已经使用完了100个注释筐。"));
    return;
  }
  ZHU_SHI_S& note = model_.multi_notes[n];
  note.used = 0;
  note.lines.clear();
  note.x = X, note.y = Y;
  note.font_color = NoteTextColour(model_);
  e.current_element = n;
  note.name = DefaultName(model_, kMultiLineNote, 0, n);
  // The hint has done its work once the place is chosen, as every placing
  // hint has; the tool stays until the dialog is over (it tells a new text
  // box by it).
  host_.SetPrompt("");
  if (dialogs_.Run(kMultiLineNote, model_, n) == DialogOutcome::NoDialog) {
    note.used = 1;
    note.lines = {note.name};
    if (note.width <= 0) note.width = 120;
    if (note.height <= 0) note.height = 40;
  }
  host_.RebuildScene();
  e.current_tool = 0;
  host_.ToolboxActivate();
}

void SceneEditor::CreateFunGraph(int X, int Y) {
  EditingState& e = E();
  int n = 0;
  while (n < kMaxFunGraphs && model_.fun_graphs[n].used != 0) ++n;
  if (n >= kMaxFunGraphsCreated) {
    PlainMessage(sys::Tr(39, "您已经用完了实验室中的函数对象。"));
    return;
  }
  FUN_GRAPH& f = model_.fun_graphs[n];
  // Marked as used before the dialog runs, unlike the notes and points above, which wait for its
  // outcome.
  f.used = 1;
  f.center_x = X, f.center_y = Y;
  e.current_element = n;
  // As for a text box: the hint goes, the tool tells the dialog the object
  // is new.
  host_.SetPrompt("");
  if (dialogs_.Run(kFunGraph, model_, n) == DialogOutcome::NoDialog) {
    gfx::Bitmap& b = surfaces_.fun_bitmap[n];
    // Only an empty bitmap is given the default size, so one that already has a size keeps it. The
    // frame is drawn last, after scales, origin and colours have their values.
    if (b.Empty()) b.SetSize(200, 150);
    if (f.x_scale == 0) f.x_scale = 1;
    if (f.y_scale == 0) f.y_scale = 1;
    // The origin is replaced only if both parts are 0; (0, 5) would be kept. Likewise the
    // background turns white only when both colours are 0, as the axes would otherwise vanish into
    // it.
    if (f.origin_px == 0 && f.origin_py == 0) f.origin_px = 20, f.origin_py = 20;
    if (f.back_color == 0 && f.axis_color == 0) f.back_color = kWhite;
    for (int k = 0; k < kFunGraphCurves; ++k) {
      if (f.x_vars[k].empty()) f.x_vars[k] = "NULL";
      if (f.y_vars[k].empty()) f.y_vars[k] = "NULL";
    }
    renderer_.DrawFunGraphFrame(b, n);
  }
  host_.RebuildScene();
  e.current_tool = 0;
  host_.ToolboxActivate();
}

// Every object is tested without stopping, so the highest index wins where pictures overlap. A
// press beside all of them leaves -1, which without a dialog is stored as the output object.
void SceneEditor::PickOutputObject(int X, int Y) {
  EditingState& e = E();
  e.current_element = -1;
  for (int i = 0; i < kMaxMovingObjects && model_.objects[i].kind != 0; ++i) {
    if (OnObjectPicture(model_.objects[i], X, Y)) e.current_element = i;  // the last one that counts wins
  }
  host_.SetPrompt("");
  e.current_tool = 0;
  if (dialogs_.Run(kPickOutputObject, model_, e.current_element) == DialogOutcome::NoDialog)
    model_.settings.output_object = e.current_element;
  host_.RebuildScene();
}

namespace {
// The measuring tools' object and point tests; the first hit wins.
int MeasureObjectAt(const Model& m, int X, int Y) {
  for (int i = 0; i < kMaxMovingObjects && m.objects[i].kind != 0; ++i) {
    const S_OBJ& o = m.objects[i];
    const double dx = static_cast<double>(X) - o.screen_x, dy = static_cast<double>(Y) - o.screen_y;
    // The reach is one pixel more than the drawn radius: with pixel_r 10 an offset of (8, 7) gives
    // 113, within 121.
    const double r = o.pixel_r + 1.0;
    if (dx * dx + dy * dy <= r * r) return i;
  }
  return -1;
}
// Hits within 4 pixels of the point. Rounding can decide at the edge: a point at 100.6 pressed at
// 105 on the same row is 4 away once rounded to 101 and counts, but 4.4 away unrounded and does
// not.
int MeasurePointAt(const Model& m, int X, int Y, bool rounded) {
  for (int i = 0; i < kMaxAuxPoints && m.points[i].used != 0; ++i) {
    double px = ScreenXOf(m.settings, m.points[i].x), py = ScreenYOf(m.settings, m.points[i].y);
    if (rounded) px = text::RoundToInt(px), py = text::RoundToInt(py);
    const double dx = X - px, dy = Y - py;
    if (dx * dx + dy * dy <= 16) return i;
  }
  return -1;
}
// Returns the first record with kind 0, or kMaxMeasurements when all are taken, so callers must
// check the range before indexing.
int FreeMeasurement(const Model& m) {
  int n = 0;
  while (n < kMaxMeasurements && m.measurements[n].kind != 0) ++n;
  return n;
}
}  // namespace

// Measures a single object or point. The hit is an index into whichever array the tool searched,
// so the dialog is given the tool as well; current_tool is already 0 by then.
void SceneEditor::MeasureOne(int X, int Y) {
  EditingState& e = E();
  const int tool = e.current_tool;
  const int hit = tool == kMeasureObject ? MeasureObjectAt(model_, X, Y) : MeasurePointAt(model_, X, Y, true);
  if (hit < 0) {
    host_.RebuildScene();
    return;
  }
  e.measured_object = hit;
  host_.SetPrompt("");
  e.current_tool = 0;
  const int n = FreeMeasurement(model_);
  if (n >= kMaxMeasurements - 1) {
    RefusalMessage(sys::Tr(52, "实验室中的度量已经用完了。"));
    return;
  }
  e.current_element = n;
  // Which quantity a parameter measurement shows is its dialog's choice:
  // without the dialog the record stays free.
  dialogs_.Run(tool, model_, n);
  host_.RebuildScene();
}

// Gathers two picks for a distance or three for an angle, each an object (kind 1) or a point (kind
// 2). Objects are tried first and win where both are hit. A miss keeps the picks made so far.
void SceneEditor::MeasureMany(int X, int Y) {
  EditingState& e = E();
  const int tool = e.current_tool;
  int kind = 1;
  int hit = MeasureObjectAt(model_, X, Y);
  if (hit < 0) hit = MeasurePointAt(model_, X, Y, false), kind = 2;
  if (hit < 0) {
    RubberAfterPress(X, Y);
    return;
  }
  // Capped so that the index stays within the three picks. The last needed index is 1 for a
  // distance and 2 for an angle.
  const int k = std::min<int>(e.creation_step, 2);
  e.picks[k] = hit;
  e.pick_kinds[k] = kind;
  const int last = tool == kMeasureDistance ? 1 : 2;
  if (k < last) {
    e.creation_step = static_cast<uint8_t>(k + 1);
    // The rubber shape starts anew from each accepted press, so for an angle the second stretch
    // begins at the second pick.
    e.rubber_start_x = X, e.rubber_start_y = Y;
    e.drag_x = X, e.drag_y = Y;
    host_.SetPrompt(tool == kMeasureDistance ? sys::Tr(53, "再用鼠标点击度量距离的另一个对象")
                    : k == 0                 ? sys::Tr(54, "用鼠标点击需度量角度的对象2")
                                             : sys::Tr(55, "用鼠标点击需度量角度的对象3"));
    RubberAfterPress(X, Y);
    return;
  }
  e.creation_step = 0;
  // Must run after the names are taken, since name_of reads both picks and their kinds. It is
  // called on the refusal path as well, so no stale picks reach the next measurement.
  auto clear_picks = [&] {
    for (int i = 0; i < 3; ++i) e.picks[i] = e.pick_kinds[i] = 0;
    e.current_tool = 0;
  };
  const int n = FreeMeasurement(model_);
  if (n >= kMaxMeasurements - 1) {
    PlainMessage(sys::Tr(52, "实验室中的度量已经用完了。"));
    clear_picks();
    return;
  }
  e.current_element = n;
  DU_LIANG& d = model_.measurements[n];
  // The record refers to its objects by name instead of index, and the pick's kind decides which
  // array the index belongs to.
  auto name_of = [&](int i) {
    return e.pick_kinds[i] == 1 ? model_.objects[e.picks[i]].name : model_.points[e.picks[i]].name;
  };
  d.ref_type = e.pick_kinds[0], d.object1 = name_of(0);
  d.ref_type2 = e.pick_kinds[1], d.object2 = name_of(1);
  if (tool == kMeasureAngle) d.ref_type3 = e.pick_kinds[2], d.object3 = name_of(2);
  host_.SetPrompt("");
  if (dialogs_.Run(tool, model_, n) == DialogOutcome::NoDialog) {
    // A nonzero kind also marks the record as taken for FreeMeasurement; with a dialog, setting it
    // is left to the dialog.
    d.kind = tool == kMeasureDistance ? 2 : 3;
    d.show_line = 1;
    d.label_x = X, d.label_y = Y;
    d.color = kWhite;
  }
  host_.RebuildScene();
  clear_picks();
}

}  // namespace mech::edit
