#pragma once
// What a picture file is, told from its first bytes, and what the picture
// the loader makes of it holds, told from its headers: for refusing a file
// in words before anything of it is decoded.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/picture.h"

namespace gfx {

// How many of a file's first bytes PictureKindName and SniffPictureType
// look at: a reader may tell a file's kind from these before reading more.
inline constexpr size_t kPictureKindBytes = 12;

// The kind of picture the bytes begin as: "BMP", "JPEG" and "GIF", which
// LoadPicture takes, or "PNG", "WebP", "TIFF", "HEIF" and "AVIF", which it
// does not; empty for anything else.
std::string_view PictureKindName(std::span<const uint8_t> bytes);

// The pixels of the bitmap LoadPicture makes of the bytes, from their
// headers alone: what a BMP or a JPEG claims (ClaimedPixels), and for a GIF
// its screen, the size of the frame it shows first. 0 when the headers
// cannot be read.
uint64_t FirstFramePixels(std::span<const uint8_t> bytes);

// Why a JPEG its headers let through was not decoded, in the user's words:
// "它的扫描超过 100 次，是损坏的 JPEG 图片".
std::string JpegFailureWords(JpegFailure failure);

}  // namespace gfx
