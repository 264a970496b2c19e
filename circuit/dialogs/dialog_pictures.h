#pragma once
// The pictures the dialogs show, drawn by code: the resistance box's six
// dial faces, the rheostat, the two ways of wiring a meter and the signal
// lamp in each of its colours.
#include "platform/gfx/bitmap.h"

namespace circuit {

// 360 x 240: six dial faces in two rows of three, the digits 0 to 9
// clockwise from the top around each, the factors ×1, ×10, ×100 above and
// ×1K, ×10K, ×100K below printed on the knobs. The pointers are the
// dialog's own.
gfx::Bitmap ResistanceBoxFaces();

// 119 x 42: a rheostat with its slider in the middle.
gfx::Bitmap RheostatDialogPicture();

// A meter between two leads, its + terminal on the left (forward) or on
// the right (reversed), with V or A on its face.
gfx::Bitmap WiringPicture(bool reversed, bool voltmeter);

// The signal lamp lit in colour 0 (red) to 6 (violet).
gfx::Bitmap SignalLampPreview(int colour);

}  // namespace circuit
