#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "mechanics/model/model.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace mech {

namespace {

// Closes every gap of an element table, one freed slot at a time; records
// parallel to the table follow through `move(to, from)` and `clear(last)`.
template <class R, class Move, class Clear>
void CompactElements(ElementTable<R>& t, Move move, Clear clear) {
  for (int s = 0; s < kMaxElements; ++s) {
    if (!t.names[s].empty()) continue;
    for (int j = s; j + 1 < kMaxElements; ++j) {
      t.rec[j] = t.rec[j + 1];
      t.names[j] = std::move(t.names[j + 1]);
      move(j, j + 1);
    }
    t.ClearSlot(kMaxElements - 1);
    clear(kMaxElements - 1);
  }
}

template <class R>
void CompactElements(ElementTable<R>& t) {
  CompactElements(
      t, [](int, int) {}, [](int) {});
}

// References of used links at or above the first free moving object move
// down by one (the object there is being removed). Every used slot counts,
// also one behind a free slot, so that no link comes to name another object.
template <class R>
void RenumberObjectRefs(ElementTable<R>& t, int first_free, std::initializer_list<double R::*> refs) {
  for (int s = 0; s < kMaxElements; ++s) {
    if (t.names[s].empty()) continue;
    for (double R::*ref : refs) {
      double& value = t.rec[s].*ref;
      if (value >= first_free) value -= 1;
    }
  }
}

// Whether a used link of the table names moving object i.
template <class R>
bool LinksObject(const ElementTable<R>& t, int i, std::initializer_list<double R::*> refs) {
  for (int s = 0; s < kMaxElements; ++s) {
    if (t.names[s].empty()) continue;
    for (double R::*ref : refs) {
      if (text::TruncToInt(t.rec[s].*ref) == i) return true;
    }
  }
  return false;
}

// Moves records first+1..last down over the free slot `first` and leaves the
// last slot as a fresh record.
template <class T, size_t N>
void CloseGap(std::array<T, N>& table, int first) {
  for (int j = first; j + 1 < static_cast<int>(N); ++j) table[j] = std::move(table[j + 1]);
  table[N - 1] = T{};
}

// Drops the entries equal to `removed` from list[0..count) and lowers the
// entries above it by one, so that they keep naming the same records after
// the table closes its gap; `move(to, from)` carries parallel entries along.
// The freed tail is zeroed. Returns the new count.
template <class Move>
int DropIndex(int32_t* list, int count, int removed, Move move) {
  int kept = 0;
  for (int k = 0; k < count; ++k) {
    const int32_t entry = list[k];
    if (entry == removed) continue;
    move(kept, k);
    list[kept++] = entry > removed ? entry - 1 : entry;
  }
  for (int k = kept; k < count; ++k) list[k] = 0;
  return kept;
}

template <class T, size_t N, class IsFree>
int FirstFree(const std::array<T, N>& table, IsFree is_free) {
  for (int i = 0; i < static_cast<int>(N); ++i) {
    if (is_free(table[i])) return i;
  }
  return -1;
}

}  // namespace

void Model::CompactPointCharges() { CompactElements(point_charges); }
void Model::CompactGravitationCentres() { CompactElements(gravitation_centres); }
void Model::CompactElectricFields() { CompactElements(electric_fields); }
void Model::CompactMagneticFields() { CompactElements(magnetic_fields); }
void Model::CompactStraightTracks() { CompactElements(straight_tracks); }
void Model::CompactArcTracks() { CompactElements(arc_tracks); }
void Model::CompactDampingMedia() { CompactElements(damping_media); }

void Model::CompactHangingSprings() {
  CompactElements(hanging_springs);
  RenumberObjectRefs(hanging_springs, MovingObjectCount(), {&HangingSpring::object});
}

void Model::CompactConnectingSprings() {
  CompactElements(connecting_springs);
  RenumberObjectRefs(connecting_springs, MovingObjectCount(),
                     {&ConnectingSpring::object1, &ConnectingSpring::object2});
}

void Model::CompactHangingStrings() {
  CompactElements(
      hanging_strings, [this](int to, int from) { string_wraps[to] = string_wraps[from]; },
      [this](int last) { string_wraps[last] = StringWrapRecord{}; });
  RenumberObjectRefs(hanging_strings, MovingObjectCount(), {&HangingString::object});
}

void Model::CompactConnectingRopes() {
  CompactElements(
      connecting_ropes, [this](int to, int from) { rope_pulleys[to] = rope_pulleys[from]; },
      [this](int last) { rope_pulleys[last] = RopePulleyList{}; });
  RenumberObjectRefs(connecting_ropes, MovingObjectCount(),
                     {&ConnectingRope::object1, &ConnectingRope::object2});
}

void Model::CompactHangingRods() {
  CompactElements(hanging_rods);
  RenumberObjectRefs(hanging_rods, MovingObjectCount(), {&HangingRod::object});
}

void Model::CompactConnectingRods() {
  CompactElements(connecting_rods);
  RenumberObjectRefs(connecting_rods, MovingObjectCount(),
                     {&ConnectingRod::object1, &ConnectingRod::object2});
}

void Model::CompactMovingObjects() {
  const int i = FirstFree(objects, [](const S_OBJ& o) { return o.kind == 0; });
  if (i < 0) return;
  int& output = settings.output_object;
  if (output == i) {
    output = -1;
  } else if (output > i) {
    --output;
  }
  for (int j = i; j + 1 < kMaxMovingObjects; ++j) {
    objects[j] = std::move(objects[j + 1]);
    if (slot_listener) slot_listener->MovingObjectMoved(j + 1, j);
  }
  objects[kMaxMovingObjects - 1] = S_OBJ{};
  if (slot_listener) slot_listener->MovingObjectCleared(kMaxMovingObjects - 1);
  for (int j = 0; j < kMaxMovingObjects && objects[j].kind != 0; ++j) {
    if (objects[j].kind == kSlider && objects[j].support >= i) --objects[j].support;
  }
}

void Model::CompactAuxPoints() {
  const int i = FirstFree(points, [](const GU_DING_DIAN& p) { return p.used == 0; });
  if (i >= 0) CloseGap(points, i);
}

void Model::CompactNails() {
  const int i = FirstFree(nails, [](const DING_ZI& n) { return n.used == 0; });
  if (i < 0) return;
  // Windings name nails by slot: a string lets go of the removed nail, and
  // its windings on later nails and their angles follow those nails down,
  // so that no string ends up wound on a nail it never touched.
  for (int s = 0; s < kMaxElements; ++s) {
    if (hanging_strings.names[s].empty()) continue;
    StringWrapRecord& w = string_wraps[s];
    const int depth = std::clamp(w.depth, 0, kMaxWoundNails);
    w.depth = DropIndex(w.nails.data(), depth, i,
                        [&w](int to, int from) { w.level_angle[to] = w.level_angle[from]; });
    for (int k = w.depth; k < depth; ++k) w.level_angle[k] = 0;
    for (auto* angles : {&w.nail_angle, &w.nail_diff, &w.prev_nail_angle, &w.prev_nail_diff}) {
      for (int j = i; j + 1 < kMaxNails; ++j) (*angles)[j] = (*angles)[j + 1];
      (*angles)[kMaxNails - 1] = 0;
    }
  }
  CloseGap(nails, i);
}

void Model::CompactNotes() {
  for (int i = 0; i < kMaxNotes; ++i) {
    if (notes[i].frame == 0) CloseGap(notes, i);
  }
}

void Model::CompactMultiLineNotes() {
  const int i = FirstFree(multi_notes, [](const ZHU_SHI_S& n) { return n.used == 0; });
  if (i >= 0) CloseGap(multi_notes, i);  // the freed note's lines go with it
}

void Model::CompactPulleys() {
  const int p = FirstFree(pulleys, [](const HUA_LUN& h) { return h.used == 0; });
  if (p < 0) return;
  // Every used rope, also one behind a free slot: a list left alone would
  // run over other pulleys.
  for (int r = 0; r < kMaxElements; ++r) {
    if (connecting_ropes.names[r].empty()) continue;
    RopePulleyList& list = rope_pulleys[r];
    list.count =
        DropIndex(list.pulleys.data(), std::clamp(list.count, 0, kMaxRopePulleys), p, [](int, int) {});
  }
  CloseGap(pulleys, p);
}

void Model::CompactFunGraphs() {
  const int f = FirstFree(fun_graphs, [](const FUN_GRAPH& g) { return g.used == 0; });
  if (f < 0) return;
  for (int j = f; j + 1 < kMaxFunGraphs; ++j) {
    fun_graphs[j] = std::move(fun_graphs[j + 1]);
    geta_sets[j] = std::move(geta_sets[j + 1]);
    if (slot_listener) slot_listener->FunGraphMoved(j + 1, j);
  }
  fun_graphs[kMaxFunGraphs - 1] = FUN_GRAPH{};
  geta_sets[kMaxFunGraphs - 1] = GETA_SET{};
}

void Model::CompactMeasurements() {
  for (;;) {
    const int i = FirstFree(measurements, [](const DU_LIANG& d) { return d.kind == 0; });
    if (i >= 0) {
      if (!measurements[i].var_name.empty()) {
        variables.delete_bl(variables.find_bl(measurements[i].var_name));
      }
      CloseGap(measurements, i);
    }
    // A measurement whose object no longer exists goes too, with its variable.
    bool removed = false;
    for (int m = 0; m < kMaxMeasurements && measurements[m].kind != 0 && !removed; ++m) {
      DU_LIANG& d = measurements[m];
      const std::pair<const std::string*, int> refs[] = {
          {&d.object1, d.ref_type}, {&d.object2, d.ref_type2}, {&d.object3, d.ref_type3}};
      for (const auto& [name, type] : refs) {
        if (!name->empty() && FindObjectIndex(type, *name) == -1) {
          d.kind = 0;
          removed = true;
          break;
        }
      }
    }
    if (!removed) break;
  }
  for (int p = 0; p < kMaxAuxPoints && points[p].used != 0; ++p) {
    if (variables.find_bl(points[p].x_var) == -1) points[p].x_var = "0";
    if (variables.find_bl(points[p].y_var) == -1) points[p].y_var = "0";
  }
}

void Model::DeleteMeasurementsOf(std::string_view name) {
  int m = 0;
  while (m < kMaxMeasurements && measurements[m].kind != 0) {
    if (measurements[m].var_name == name) {
      measurements[m].kind = 0;
      CompactMeasurements();
      continue;  // the next measurement now stands in this slot
    }
    ++m;
  }
}

void Model::RenameMeasureVariable(std::string_view old_name, std::string_view new_name) {
  for (int m = 0; m < kMaxMeasurements && measurements[m].kind != 0; ++m) {
    if (measurements[m].var_name == old_name) measurements[m].var_name = new_name;
  }
}

void Model::RenameAuxPointVariable(std::string_view old_name, std::string_view new_name) {
  for (int p = 0; p < kMaxAuxPoints && points[p].used != 0; ++p) {
    if (points[p].x_var == old_name) points[p].x_var = new_name;
    if (points[p].y_var == old_name) points[p].y_var = new_name;
  }
}

void Model::RenameMeasuredObject(std::string_view old_name, std::string_view new_name) {
  for (int m = 0; m < kMaxMeasurements && measurements[m].kind != 0; ++m) {
    for (std::string* object :
         {&measurements[m].object1, &measurements[m].object2, &measurements[m].object3}) {
      if (*object == old_name) *object = new_name;
    }
  }
}

bool Model::DeleteMovingObject(int i, bool english_texts) {
  if (i < 0 || i >= kMaxMovingObjects || objects[i].kind == 0) return false;
  // Every used link is examined (a link with stiffness 0 still holds its
  // object): renumbering must never re-aim a link at another object.
  const bool linked =
      LinksObject(hanging_springs, i, {&HangingSpring::object}) ||
      LinksObject(connecting_springs, i, {&ConnectingSpring::object1, &ConnectingSpring::object2}) ||
      LinksObject(hanging_strings, i, {&HangingString::object}) ||
      LinksObject(connecting_ropes, i, {&ConnectingRope::object1, &ConnectingRope::object2}) ||
      LinksObject(hanging_rods, i, {&HangingRod::object}) ||
      LinksObject(connecting_rods, i, {&ConnectingRod::object1, &ConnectingRod::object2});
  if (linked) {
    sys::Ui().MessageBox("Please delete the Sping(String or Pole) which linked with the object first.", "Tip",
                         sys::Buttons::Ok);
    return false;
  }
  for (int j = 0; j < kMaxMovingObjects && objects[j].kind != 0; ++j) {
    if (j != i && objects[j].kind == kSlider && objects[j].support == i) {
      if (objects[i].kind == kPlate || objects[i].kind == kSlope) {
        sys::Ui().MessageBox("Please delete the Slider which put on the object first.", "Tip",
                             sys::Buttons::Ok);
      }
      return false;
    }
  }
  const bool without_question = edit.cut_in_progress == 1;
  if (!without_question) {
    const int answer =
        english_texts
            ? sys::Ui().MessageBox("Do you want to delete the moving object?", "Tip", sys::Buttons::OkCancel)
            : sys::Ui().MessageBox("您确定删除这个运动对象吗?", "提示", sys::Buttons::OkCancel);
    if (answer != sys::kOk) return false;
  }
  edit.selected_kind = 0;
  objects[i].m0 = 0;
  objects[i].kind = 0;
  const std::string name = objects[i].name;
  if (!name.empty()) {
    int v = 0;
    while (v < variables.count && v < kMaxVariables) {
      if (SplitVarName(variables[v].name, 0) == name) {
        variables.delete_bl(v);  // examine the same index again
      } else {
        ++v;
      }
    }
  }
  CompactHangingSprings();
  CompactConnectingSprings();
  CompactHangingStrings();
  CompactConnectingRopes();
  CompactHangingRods();
  CompactConnectingRods();
  CompactMovingObjects();
  CompactMeasurements();
  if (without_question) edit.cut_in_progress = 0;
  return true;
}

}  // namespace mech
