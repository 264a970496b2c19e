#pragma once
// What the pictures of one page's mechanics controls hold together. Each
// courseware is held to the pixels of a lesson, but a page shows up to ten
// of them: ten coursewares of a 20-megapixel photo each held 770 MB where
// one held 65 MB more than the controls themselves. The page holds them all
// to one budget, weighed by the pictures' headers before any is decoded, so
// that a page of any mechanics coursewares is shown within about 600 MB; a
// courseware whose pictures would pass it is not shown, and says why. A
// picture another control already holds (the same bytes, which the page's
// controls decode once) costs nothing more, so ten objects of one
// courseware take what one takes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/byte_digest.h"

namespace shells {

// Three lessons' worth of the pictures one lesson may hold (40 million
// pixels), with the decode under way and the stored bytes it is decoded
// from: the controls of a page hold a few hundred megabytes of pixels at
// the most, whatever their pictures' formats.
inline constexpr uint64_t kMaxPagePicturePixels = 120'000'000;

// One picture a control is to decode, by its headers.
struct PagePicture {
  base::ByteDigest key;  // its stored bytes: the same key is one decode for the page
  uint64_t kept = 0;      // what its bitmap (or frames) keep, in pixels
  uint64_t decoding = 0;  // what decoding it holds at once, in pixels
  uint64_t stored = 0;    // its stored bytes, held until the control has decoded its pictures
};

class PageBudget {
 public:
  explicit PageBudget(uint64_t bound = kMaxPagePicturePixels) : bound_(bound) {}
  // For checks on small pictures: the bound in place of kMaxPagePicturePixels.
  void SetBound(uint64_t bound) { bound_ = bound; }

  // Whether `holder`'s pictures, in place of what it held, keep the page
  // within its bound (kMaxPagePicturePixels) while each is decoded in turn (with the
  // stored bytes of them all) and once they are: when they do, they are
  // counted for `holder`; when not, `holder` holds nothing any more and
  // `why` says, in words for the user, what they need and what the others
  // hold. A picture that no other holder holds, or that comes again, is
  // decoded once. What the first holder takes on a page holding nothing is
  // held by its courseware's own bounds, and taken whatever it weighs.
  bool Take(const void* holder, std::vector<PagePicture> pictures, std::string* why);
  // `holder` let go of its pictures.
  void Release(const void* holder) { held_.erase(holder); }
  // What the page's pictures keep, in pixels, each counted once.
  uint64_t Held() const;

 private:
  // Held(), with the pictures counted put into `counted`.
  uint64_t Kept(std::vector<base::ByteDigest>& counted) const;

  uint64_t bound_;
  std::map<const void*, std::vector<PagePicture>> held_;
};

}  // namespace shells
