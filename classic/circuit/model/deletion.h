#pragma once
// Deleting objects of the scene and closing the gaps they leave. A caller
// frees a record by clearing its key field and then compacts the table: the
// records after the first free one move down one place, so the used records
// form a prefix again. What hangs on an object goes with it: the wires
// attached to its terminals, its own internal wires, the variables bound to
// it (and the graph windows that plot them stop).
#include <initializer_list>
#include <string_view>

#include "classic/circuit/model/scene.h"

namespace volt {

// One per table (compact_wires is the scene's). Components take their
// pictures in part_bitmaps along; a rheostat first loses its internal
// wires, a dual-range meter the wire of its inner node; a graph window's
// and a user picture's bitmaps go with the freed record.
void compact_parts(VoltScene& scene);
void compact_rheostats(VoltScene& scene);
void compact_dual_voltmeters(VoltScene& scene);
void compact_dual_ammeters(VoltScene& scene);
void compact_spdts(VoltScene& scene);
void compact_relays(VoltScene& scene);
void compact_notes(VoltScene& scene);
void compact_black_boxes(VoltScene& scene);
void compact_graph_windows(VoltScene& scene);
void compact_user_pictures(VoltScene& scene);

// Removes every wire with an end on one of the ids (0 is never an id).
void delete_attached_wires(VoltScene& scene, std::initializer_list<int32_t> ids);
// Removes every variable bound to the object called `name`; a graph window
// plotting one of them stops (state 0). The clock stays.
void delete_bound_variables(VoltScene& scene, std::string_view name);

// The table work of "删除" on the current selection: a selected wire, else
// the picked component, rheostat, dual-range meter, double-throw switch,
// relay, note, graph window or user picture. A black box is not deleted
// here (opening it removes it). The selection is cleared; the caller then
// runs a step.
void DeleteSelection(VoltScene& scene);

}  // namespace volt
