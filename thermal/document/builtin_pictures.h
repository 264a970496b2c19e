#pragma once
// The player's own pictures, drawn by code: what a document may name without
// carrying it. Stock pictures have fixed sizes; a cylinder is drawn to the
// length its ends ask for, a glass tube to its outline.
//
//   resource/          piston_hori (175 x 10), piston_vert (10 x 175),
//                      arrow_up, arrow_down (24 x 48), arrow_left,
//                      arrow_right (48 x 24), Pole_hori (60 x 7),
//                      Pole_vert (7 x 60)
//   resource/Cylinder/ cylinder: 207 across, as long as its ends lie apart,
//                      open at end 1, a 17-pixel bottom at end 2
//   user_data/         tube, tube_closed_start, tube_closed_end, tube_closed
//                      (the glass, capped at the outline's first and/or last
//                      slice) and each with "M" before it (the mercury)
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "thermal/partitions/compart.h"
#include "thermal/partitions/deferred_picture.h"

namespace thermal {

std::optional<gfx::Bitmap> BuiltinStockPicture(const std::string& name);

// The pixels (width x height) a built-in cylinder of that name would take, 0
// when there is none: the reader weighs a document's pictures before any
// is drawn.
int64_t BuiltinCylinderArea(const std::string& name, int x1, int y1, int x2, int y2);

// The ends are the document's cylinder ends.
std::optional<gfx::Bitmap> BuiltinCylinderPicture(const std::string& name, int x1, int y1, int x2, int y2);
// The same, drawn only when first looked at: its size is known at once.
std::optional<DeferredPicture> BuiltinCylinderPictureDeferred(const std::string& name, int x1, int y1, int x2, int y2);
// Why the built-in cylinder of that name cannot be drawn between those ends
// (slanted, or shorter or longer than it is drawn): "" when it can, or when
// the set has no cylinder of that name.
std::string BuiltinCylinderRefusal(const std::string& name, int x1, int y1, int x2, int y2);
// The same for a glass of that outline: the slice that reaches past what
// the picture is drawn to, and why; nothing when it can be drawn, has no
// outline, or the set has no glass of that name.
struct GlassRefusal {
  size_t slice = 0;
  std::string why;
};
std::optional<GlassRefusal> BuiltinGlassRefusal(const std::string& name, const std::vector<Slice>& outline);
// The outline is the vessel's, relative to the picture's top-left corner.
std::optional<gfx::Bitmap> BuiltinGlassPicture(const std::string& name, const std::vector<Slice>& outline);
// The same, drawn only when first looked at: its size is known at once.
std::optional<DeferredPicture> BuiltinGlassPictureDeferred(const std::string& name, const std::vector<Slice>& outline);

}  // namespace thermal
