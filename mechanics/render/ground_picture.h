#pragma once
// The player's ground picture, shown while no experiment is bound: a ball
// thrown across a blue field, its strobe images over a wooden floor. Drawn
// by code; the build writes it as res/ground.pic (a BMP file) beside the
// programs, where the player reads it.
#include "platform/gfx/bitmap.h"

namespace mech {

inline constexpr int kGroundPictureWidth = 480;
inline constexpr int kGroundPictureHeight = 320;

// A 24-bit picture, the same on every call.
gfx::Bitmap GroundPicture();

}  // namespace mech
