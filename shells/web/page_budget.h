#pragma once
// What the pictures of one page's courseware controls hold together,
// TorvaneWeb's mechanics controls and LumoraWeb's optics controls alike.
// Each courseware is held to the pictures of a lesson, but a page shows up
// to ten of them: ten coursewares of a 20-megapixel photo each held 770 MB
// where one held 65 MB more than the controls themselves. The page holds
// them all to one budget, in the bytes the pictures really take (what each
// keeps once decoded, in the form it keeps it, and what one decode holds
// while it runs, the page decoding one picture at a time), weighed by the
// pictures' headers before any is decoded, so that a page of any
// coursewares stays within about 640 MB; a courseware whose pictures would
// pass it is not shown, and says why. A picture another control already
// holds (the same bytes, which the page's controls decode once) costs
// nothing more, so ten objects of one courseware take what one takes.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/picture_key.h"

namespace shells {

// Beside what the controls themselves take (some 150 MB for ten, their
// scenes and surfaces): seven cameras' 20-megapixel photos, or five lessons
// each of a phone's 12-megapixel photo on a ball over another as their
// background, with the sixth being decoded.
inline constexpr uint64_t kMaxPagePictureBytes = 470'000'000;

// One picture a control is to decode, by its headers.
struct PagePicture {
  // Its stored bytes: the same key is one decode for the page. None: the
  // control's own (a curve's plot, a copy made for its scene), never shared.
  std::optional<gfx::PictureKey> key;
  uint64_t kept = 0;      // bytes it keeps once decoded
  uint64_t decoding = 0;  // bytes its decode holds at once, what it keeps included
  uint64_t stored = 0;    // its stored bytes, held until the control has decoded its pictures
};

class PageBudget {
 public:
  explicit PageBudget(uint64_t bound = kMaxPagePictureBytes) : bound_(bound) {}
  // For checks on small pictures: the bound in place of kMaxPagePictureBytes.
  void SetBound(uint64_t bound) { bound_ = bound; }

  // Weighs `holder`'s pictures in place of what it held, and holds them for
  // it when they keep the page within its bound while each is decoded in
  // turn (beside the stored bytes of them all) and once they are. When they
  // do not, `holder` holds nothing any more and `why` says, in words for the
  // user, what they need and what the others hold. A picture that another
  // holder holds, or that comes again, is decoded once. What the first
  // holder takes on a page holding nothing is held by its courseware's own
  // bounds, and held whatever it weighs.
  bool HoldIfRoom(const void* holder, std::vector<PagePicture> pictures, std::string* why);
  // `holder` let go of its pictures.
  void Release(const void* holder) { held_.erase(holder); }
  // What the page's pictures keep, in bytes, each counted once.
  uint64_t Held() const;

 private:
  // Held(), with the pictures counted put into `counted`.
  uint64_t Kept(std::vector<gfx::PictureKey>& counted) const;

  uint64_t bound_;
  std::map<const void*, std::vector<PagePicture>> held_;
};

// What a picture file (BMP, JPEG, or a GIF's first frame) takes decoded
// into a bitmap as gfx::LoadPicture decodes it, from its headers alone: a
// JPEG in 24 bits, a BMP in its own depth (16, 24 or 32; lower ones in 24)
// made in place of Qt's reading in 32, a GIF's frame as its screen in 32 bits with
// the file and its first image's indices beside it. `kept` 0: headers no
// decoder takes (which it then refuses).
struct DecodedBytes {
  uint64_t kept = 0;
  uint64_t decoding = 0;
  int bytes_per_pixel = 0;  // of the bitmap kept
};
DecodedBytes WeighDecodedPicture(std::span<const uint8_t> bytes);

// Byte counts in the words of a refusal, in megabytes of a million bytes
// to a tenth, rounded down: "470 MB", "125.3 MB".
std::string MegabyteWords(uint64_t bytes);

}  // namespace shells
