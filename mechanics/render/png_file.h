#pragma once
// A minimal PNG writer (24-bit, stored deflate blocks): enough for tools and
// tests to hand a rendered scene to any image viewer.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace mech {

std::vector<uint8_t> EncodePng(const gfx::Bitmap& bitmap);
// Written atomically; false when it cannot be, why in `error`
// (text::FileErrorWords).
bool SavePng(const gfx::Bitmap& bitmap, const std::string& path, std::string* error = nullptr);

}  // namespace mech
