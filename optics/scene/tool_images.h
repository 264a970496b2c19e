#pragma once
// The optics windows' pictures made by code: the 24 x 24 tool images, of
// which image 0 (the candle) is the picture every imaging system the class
// factory makes receives, and the 368 x 212 resource picture the imaging
// systems cut their candle frames from (ImagingResourcePicture).
#include "platform/gfx/image_list.h"

namespace optics {

inline constexpr int kToolImageSide = 24;
// 0 the imaging system's candle, 1 the run glyph, 2 the stop glyph.
const gfx::ImageList& ToolImages();

}  // namespace optics
