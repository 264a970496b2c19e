#pragma once
// PNG files of a bitmap (for pictures that tools write; the programs' own
// formats are BMP and JPEG).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace gfx {

std::vector<uint8_t> ToPngBytes(const Bitmap& bitmap);
// Written atomically; false when the bitmap is empty or the file cannot be
// written, and then `why` (when given) says why in words for the user, as
// every other writer says it.
bool SavePngFile(const Bitmap& bitmap, const std::string& path, std::string* why = nullptr);
// A PNG file as a 32-bit bitmap (golden pictures of tests); nothing when the
// file is missing or is no PNG.
std::optional<Bitmap> LoadPngFile(const std::string& path);

}  // namespace gfx
