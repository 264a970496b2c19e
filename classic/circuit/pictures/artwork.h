#pragma once
// The player's own component pictures, drawn by code: what a bare
// experiment (or a bound one whose editor left a slot empty) is shown
// with. Each is sized to the box its drawing routine places it in, with
// the terminal posts where the component's terminals lie, and a white
// ground (the colour a component picture leaves out).
#include "classic/circuit/model/picture.h"
#include "platform/gfx/bitmap.h"

namespace volt {

// The size of a payload slot's picture; 0 x 0 for slots that carry none
// (0, 1, 31 and beyond 53).
PictureSize BuiltInSlotSize(int slot);
// The picture itself (empty for those slots).
gfx::Bitmap BuiltInSlotPicture(int slot);

// The bulb's brightness pictures: 1 dark, 2..10 glowing brighter, 11 burnt
// out; a bulb in a screw holder on a board with a post at each end.
inline constexpr int kBulbPictures = 11;
inline constexpr int kBulbPictureWidth = 40, kBulbPictureHeight = 42;
gfx::Bitmap BulbPicture(int image);

namespace art_detail {
// The two halves of the built-in set; empty for a slot they do not draw.
gfx::Bitmap PartPicture(int slot);
gfx::Bitmap MeterPicture(int slot);
}  // namespace art_detail

}  // namespace volt
