#pragma once
// What tells two picture files apart where a page shares what is decoded
// of them: their length and a cryptographic hash of their bytes. A faster
// digest of our own (base::ByteDigest) can be undone round by round, so a
// page's author could pair any picture with another of the same length and
// digest and have one object show, and be weighed by, what another decoded;
// nobody can make two files share this key.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace gfx {

struct PictureKey {
  uint64_t size = 0;
  std::array<uint8_t, 32> hash{};
  bool operator==(const PictureKey&) const = default;
};

PictureKey PictureKeyOf(std::span<const uint8_t> bytes);
// The same key, hashed a piece at a time (a few milliseconds each) and
// given up between two pieces once `stop` says so: nothing then. What a
// window works out while it may be asked to close (the picture of a 495 MB
// lesson it has just read) stops when the process is ending
// (io::EndingHasBegun), rather than holding the window for its grace.
std::optional<PictureKey> PictureKeyUnless(std::span<const uint8_t> bytes, bool (*stop)());

}  // namespace gfx
