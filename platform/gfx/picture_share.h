#pragma once
// Pictures decoded once for everything that shows the same picture file: the
// objects of a page that play one courseware each show its 20-megapixel
// background, and each decoding it anew would hold 80 MB an object. A
// picture handed out shares its pixels with every other copy until one of
// them draws on it, which then takes pixels of its own (the bitmaps copy on
// write), so a holder may treat its copy as its own. An animated GIF handed
// out shares the frames read (which never change) and composes its own.
#include <optional>
#include <span>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gif.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/picture_key.h"

namespace gfx {

class PictureShare {
 public:
  // LoadPicture(bytes), sharing the pixels of an earlier load of the same
  // bytes that somebody still holds. A picture is known by its PictureKey,
  // nothing of its bytes kept: no page can make two of its pictures share
  // one, so none shows what another decoded.
  std::optional<Bitmap> Load(std::span<const uint8_t> bytes) { return Load(bytes, PictureKeyOf(bytes)); }
  // GifImage::LoadFromBytes(bytes) the same way, sharing the frames.
  std::optional<GifImage> LoadGif(std::span<const uint8_t> bytes) { return LoadGif(bytes, PictureKeyOf(bytes)); }
  // The same, with `key` the bytes' own PictureKeyOf, worked out already (a
  // page's budget weighs the pictures by it first): the bytes are hashed once.
  // With `notes`, what decoding found besides (PictureNotes), for a picture
  // shared from an earlier load too.
  std::optional<Bitmap> Load(std::span<const uint8_t> bytes, const PictureKey& key, PictureNotes* notes = nullptr);
  std::optional<GifImage> LoadGif(std::span<const uint8_t> bytes, const PictureKey& key);
  // The pictures held for sharing: those somebody held at the last load.
  size_t Held() const { return held_.size() + held_gifs_.size(); }

 private:
  // Lets go of what nobody holds any more, so that a page opening one
  // courseware after another keeps only what it shows.
  void Prune();
  struct Entry {
    PictureKey key;
    Bitmap picture;
    bool cut_short = false;
  };
  struct GifEntry {
    PictureKey key;
    GifImage gif;
  };
  std::vector<Entry> held_;
  std::vector<GifEntry> held_gifs_;
};

}  // namespace gfx
