#pragma once
// Pictures decoded once for everything that shows the same picture file: the
// objects of a page that play one courseware each show its 20-megapixel
// background, and each decoding it anew would hold 80 MB an object. A
// picture handed out shares its pixels with every other copy until one of
// them draws on it, which then takes pixels of its own (the bitmaps copy on
// write), so a holder may treat its copy as its own.
#include <optional>
#include <span>
#include <vector>

#include "platform/base/byte_digest.h"
#include "platform/gfx/bitmap.h"

namespace gfx {

class PictureShare {
 public:
  // LoadPicture(bytes), sharing the pixels of an earlier load of the same
  // bytes that somebody still holds. A picture is known by its bytes' digest
  // (their count and 128 bits of them), nothing of them kept: a page built
  // to make two of its own pictures collide would show one for the other.
  std::optional<Bitmap> Load(std::span<const uint8_t> bytes);
  // The pictures held for sharing: those somebody held at the last load.
  size_t Held() const { return held_.size(); }

 private:
  struct Entry {
    base::ByteDigest key;
    Bitmap picture;
  };
  std::vector<Entry> held_;
};

}  // namespace gfx
