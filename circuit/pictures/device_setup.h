#pragma once
// The device pictures' own values from a component record, where the
// record sets them on the picture rather than on its model: the box's
// dials, the capacitor's plates, the needle meters' wiring and full-scale
// current, the galvanometer's scale, the lamp's colour, the photocell's
// cathode and lamp, the sound of bulb, bell and fuse, and the rheostat's
// slider (from its model, built first). Applied after the picture has its
// model, terminals and frames, before its labels, turns, leads and zoom.
#include <span>

#include "circuit/documents/experiment_text.h"
#include "circuit/engine/circuit_impl.h"
#include "circuit/pictures/graphics_entity.h"

namespace circuit {

// `values` are the record's P1, P2, ... (single precision); missing ones
// count as 0. Pictures of other classes are left as they are.
void SetUpDevicePicture(Graphics_Entity& picture, ComponentType type, std::span<const float> values);

// The other way: the values a device picture keeps go into their places in
// the record (record.type says which); the model's are the model's.
void RecordDevicePictureValues(const Graphics_Entity& picture, ComponentRecord& record);

}  // namespace circuit
