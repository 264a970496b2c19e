#include "platform/gfx/picture_share.h"

#include <algorithm>

#include "platform/gfx/picture.h"

namespace gfx {

std::optional<Bitmap> PictureShare::Load(std::span<const uint8_t> bytes) {
  // A picture nobody holds any more goes, so that a page opening one
  // courseware after another keeps only what it shows.
  std::erase_if(held_, [](const Entry& h) { return !h.picture.PixelsShared(); });
  const base::ByteDigest key = base::DigestOf(bytes);
  for (const Entry& h : held_)
    if (h.key == key) return h.picture;
  std::optional<Bitmap> picture = LoadPicture(bytes);
  if (picture && !picture->Empty()) held_.push_back(Entry{key, *picture});
  return picture;
}

}  // namespace gfx
