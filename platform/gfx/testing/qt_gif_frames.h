#pragma once
// The frames of a GIF as Qt's reader composes them, the way every moving
// object's animation was drawn before its frames were kept as indices: for
// tests and benchmarks to hold GifImage's frames against, and to time it
// beside. Library platform_gfx_testing; never linked into a program.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace gfx::testing {

// Every frame Qt's reader gives, as 32-bit bitmaps of the screen's size.
std::vector<Bitmap> QtGifFrames(std::span<const uint8_t> bytes);

// Whether two 32-bit bitmaps hold the same values, the fourth byte too.
bool SameFrame(const Bitmap& a, const Bitmap& b);

}  // namespace gfx::testing
