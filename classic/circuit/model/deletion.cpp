#include "classic/circuit/model/deletion.h"

#include <algorithm>

#include "classic/circuit/model/variables.h"

namespace volt {

namespace {

// Closes the gap at the first free record: the freed record moves behind the
// used ones, still free, and `also` moves what lives beside the table the
// same way (it gets the first and the one-past-last index of the shift).
// Returns the index of the freed record's new place, or -1 when there was
// no free record.
template <class Record, size_t N, class Also>
int Compact(std::array<Record, N>& table, Also&& also) {
  int gap = 0;
  while (gap < int(N) && IsUsed(table[size_t(gap)])) ++gap;
  if (gap == int(N)) return -1;
  int end = gap + 1;
  while (end < int(N) && IsUsed(table[size_t(end)])) ++end;
  std::rotate(table.begin() + gap, table.begin() + gap + 1, table.begin() + end);
  also(gap, end);
  return end - 1;
}

template <class Record, size_t N>
int Compact(std::array<Record, N>& table) {
  return Compact(table, [](int, int) {});
}

// The first free record of a table, or null.
template <class Record, size_t N>
Record* FirstFree(std::array<Record, N>& table) {
  const int n = UsedCount(table);
  return n < int(N) ? &table[size_t(n)] : nullptr;
}

// Removes every wire with an end on one of the ids.
template <class Ids>
void DeleteWiresOn(VoltScene& s, const Ids& ids) {
  const auto on = [&ids](int32_t end) { return end != 0 && std::find(ids.begin(), ids.end(), end) != ids.end(); };
  for (int w = 0; w < kWires && IsUsed(s.wire_table[size_t(w)]);) {
    WIRE_REC& wire = s.wire_table[size_t(w)];
    if (on(wire.end_a_id) || on(wire.end_b_id)) {
      wire.wire_kind = 0;
      compact_wires(s);  // the next wire comes to this index
    } else {
      ++w;
    }
  }
}

void CompactDualMeters(VoltScene& s, std::array<DUAL_METER_REC, kDualMeters>& table) {
  if (const DUAL_METER_REC* freed = FirstFree(table)) DeleteWiresOn(s, std::array{freed->inner_id});
  Compact(table);
}

}  // namespace

void compact_parts(VoltScene& s) {
  Compact(s.part_table, [&s](int gap, int end) {
    // Each component keeps its picture; the device clocks stay by index.
    std::rotate(s.part_bitmaps.begin() + gap, s.part_bitmaps.begin() + gap + 1, s.part_bitmaps.begin() + end);
  });
}

void compact_rheostats(VoltScene& s) {
  // The rheostat's own wires join its inner nodes, where no user's wire can
  // end: found by those ids, never by their place in the wire table.
  if (const RHEOSTAT_REC* freed = FirstFree(s.rheostat_table)) DeleteWiresOn(s, freed->inner_nodes);
  Compact(s.rheostat_table);
}

void compact_dual_voltmeters(VoltScene& s) { CompactDualMeters(s, s.dual_voltmeter_table); }
void compact_dual_ammeters(VoltScene& s) { CompactDualMeters(s, s.dual_ammeter_table); }
void compact_spdts(VoltScene& s) { Compact(s.spdt_table); }
void compact_relays(VoltScene& s) { Compact(s.relay_table); }
void compact_black_boxes(VoltScene& s) { Compact(s.black_box_table); }

void compact_notes(VoltScene& s) {
  const int freed = Compact(s.note_table);
  if (freed >= 0) s.note_table[size_t(freed)].lines.clear();
}

void compact_graph_windows(VoltScene& s) {
  Compact(s.graph_window_table, [&s](int gap, int end) {
    s.graph_bitmaps[size_t(gap)].reset();
    std::rotate(s.graph_bitmaps.begin() + gap, s.graph_bitmaps.begin() + gap + 1, s.graph_bitmaps.begin() + end);
  });
}

void compact_user_pictures(VoltScene& s) {
  const int freed = Compact(s.user_picture_table);
  if (freed < 0) return;
  s.user_picture_table[size_t(freed)].bitmap.reset();
  s.user_picture_table[size_t(freed)].mask.reset();
}

void delete_attached_wires(VoltScene& s, std::initializer_list<int32_t> ids) { DeleteWiresOn(s, ids); }

void delete_bound_variables(VoltScene& s, std::string_view name) {
  ALLBL& table = s.allbl;
  table.count = std::clamp<int32_t>(table.count, 1, kVariables);
  // One pass keeps the rest in order: closing the gap after each variable
  // moved the rest of the table again for every one of thousands an object
  // may have bound to it.
  const size_t gone = table.bl.RemoveIf(1, size_t(table.count), [&](const BL& v) {
    if (v.binding.empty() || BindingObject(v.binding) != name) return false;
    for (int g = 0; g < kGraphWindows && IsUsed(s.graph_window_table[size_t(g)]); ++g) {
      GRAPH_WINDOW_REC& window = s.graph_window_table[size_t(g)];
      for (const GraphCurve& c : window.curve)
        if (c.x_name == v.name || c.y_name == v.name) window.state = 0;
    }
    return true;
  });
  table.count -= int32_t(gone);
}

namespace {

template <class Record, size_t N>
Record* Picked(std::array<Record, N>& table, int index) {
  return index >= 0 && index < int(N) && IsUsed(table[size_t(index)]) ? &table[size_t(index)] : nullptr;
}

template <class Record>
void DeleteMeter(VoltScene& s, Record* meter, void (*compact)(VoltScene&)) {
  if (!meter) return;
  DeleteWiresOn(s, std::array{meter->terminal[0].id, meter->terminal[1].id, meter->terminal[2].id});
  meter->orientation = 0;
  delete_bound_variables(s, meter->name);
  compact(s);
}

}  // namespace

void DeleteSelection(VoltScene& s) {
  MouseState& m = s.mouse;
  if (m.wire_selected == 1) {
    if (WIRE_REC* wire = Picked(s.wire_table, m.selected_wire)) {
      wire->wire_kind = 0;
      compact_wires(s);
    }
    m.wire_selected = 0;
    m.selected_wire = 0;
    return;
  }
  const int i = m.picked_index;
  switch (m.picked_kind) {
    case kSelectRheostat:
      if (RHEOSTAT_REC* r = Picked(s.rheostat_table, i)) {
        DeleteWiresOn(s, std::array{r->terminal[0].id, r->terminal[1].id, r->terminal[2].id, r->terminal[3].id});
        r->in_use = 0;
        delete_bound_variables(s, r->name);
        compact_rheostats(s);
      }
      break;
    case kSelectDualVoltmeter:
      DeleteMeter(s, Picked(s.dual_voltmeter_table, i), compact_dual_voltmeters);
      break;
    case kSelectDualAmmeter:
      DeleteMeter(s, Picked(s.dual_ammeter_table, i), compact_dual_ammeters);
      break;
    case kSelectSpdt:
      if (SPDT_REC* t = Picked(s.spdt_table, i)) {
        DeleteWiresOn(s, std::array{t->terminal[0].id, t->terminal[1].id, t->terminal[2].id});
        t->in_use = 0;
        compact_spdts(s);
      }
      break;
    case kSelectRelay:
      if (RELAY_REC* r = Picked(s.relay_table, i)) {
        DeleteWiresOn(s, std::array{r->terminal[0].id, r->terminal[1].id, r->terminal[2].id, r->terminal[3].id});
        r->in_use = 0;
        compact_relays(s);
      }
      break;
    case kSelectNote:
      if (NOTE_REC* n = Picked(s.note_table, i)) {
        n->in_use = 0;
        compact_notes(s);
      }
      break;
    case kSelectGraphWindow:
      if (GRAPH_WINDOW_REC* g = Picked(s.graph_window_table, i)) {
        g->in_use = 0;
        compact_graph_windows(s);
      }
      break;
    case kSelectUserPicture:
      if (USER_PICTURE_REC* u = Picked(s.user_picture_table, i)) {
        u->in_use = 0;
        compact_user_pictures(s);
      }
      break;
    default:
      // A component carries its kind as the pick code.
      if (PART_REC* p = Picked(s.part_table, i); p && p->kind == m.picked_kind && m.picked_kind > 0) {
        DeleteWiresOn(s, std::array{p->node_a, p->node_b});
        p->orientation = 0;
        delete_bound_variables(s, p->name);
        compact_parts(s);
      }
      break;
  }
  m.picked_kind = 0;
}

}  // namespace volt
