/*
 * Hands out copies of pictures already decoded under the same key, and decodes only when none is
 * held. Each load, of either kind, first drops the entries whose data nobody else shares, then
 * searches, then decodes and keeps a copy.
 */
#include "platform/gfx/picture_share.h"

#include <algorithm>

#include "platform/gfx/picture.h"

namespace gfx {

void PictureShare::Prune() {
  std::erase_if(held_, [](const Entry& h) { return !h.picture.PixelsShared(); });
  std::erase_if(held_gifs_, [](const GifEntry& h) { return !h.gif.FramesShared(); });
}

std::optional<Bitmap> PictureShare::Load(std::span<const uint8_t> bytes, const PictureKey& key,
                                         PictureNotes* notes) {
  Prune();
  for (const Entry& h : held_) {
    if (h.key != key) continue;
    if (notes) *notes = {std::nullopt, h.cut_short};
    return h.picture;
  }
  PictureNotes found;
  std::optional<Bitmap> picture = LoadPicture(bytes, &found);
  // A failed or empty picture is not kept, so loading the same bytes again decodes them again.
  if (picture && !picture->Empty()) held_.push_back(Entry{key, *picture, found.cut_short});
  if (notes) *notes = found;
  return picture;
}

std::optional<GifImage> PictureShare::LoadGif(std::span<const uint8_t> bytes, const PictureKey& key) {
  Prune();
  for (const GifEntry& h : held_gifs_)
    if (h.key == key) return h.gif;
  GifImage gif;
  if (!gif.LoadFromBytes(bytes)) return std::nullopt;
  held_gifs_.push_back(GifEntry{key, gif});
  return gif;
}

}  // namespace gfx
