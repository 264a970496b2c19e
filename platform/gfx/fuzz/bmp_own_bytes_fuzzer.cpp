// What a bind keeps of a BMP file, whatever its bytes: kept exactly when the
// file decodes, a beginning of the file, decoding alone to the pixels the
// whole file decodes to.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/gfx/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  gfx::Bitmap whole;
  const bool decodes = whole.LoadFromBmpBytes(bytes);
  const std::optional<gfx::OwnBmp> own = gfx::LoadOwnBmp(size, [&](uint64_t offset, std::span<uint8_t> into) {
    if (offset > size || into.size() > size - offset) return false;
    std::copy_n(bytes.begin() + long(offset), into.size(), into.begin());
    return true;
  });
  if (own.has_value() != decodes) __builtin_trap();
  if (!own) return 0;
  if (own->bytes.size() > size || !std::equal(own->bytes.begin(), own->bytes.end(), bytes.begin())) __builtin_trap();
  gfx::Bitmap kept;
  if (!kept.LoadFromBmpBytes(own->bytes) || !kept.SamePixelsAs(whole) || !own->picture.SamePixelsAs(whole))
    __builtin_trap();
  return 0;
}
