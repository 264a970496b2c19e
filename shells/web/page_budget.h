#pragma once
// What one page's courseware controls hold together, TorvaneWeb's mechanics
// controls and LumoraWeb's optics controls alike: the pictures they keep,
// the courseware bytes read or downloaded and not yet let go (waiting for
// their controls to weigh them, or kept for controls to come), and the
// bytes of the downloads arriving, all in one budget.
// Each courseware is held to the pictures of a lesson, but a page shows up
// to ten of them: ten coursewares of a 20-megapixel photo each held 770 MB
// where one held 65 MB more than the controls themselves. The page holds
// them all to one budget, in the bytes the pictures really take (what each
// keeps once decoded, in the form it keeps it, and what one decode holds
// while it runs, the page decoding one picture at a time, beside the
// courseware bytes they are read from, counted once as the bytes they are
// whether they came from disk or over HTTP), weighed by the
// pictures' headers before any is decoded, so that a page of any
// coursewares stays within about 640 MB; a courseware whose pictures would
// pass it is not shown, and says why. A picture another control already
// holds (the same bytes, which the page's controls decode once) costs
// nothing more, so ten objects of one courseware take what one takes. What
// a control holds, or has read, ranks before what is still arriving: the
// downloads arrive in the room the rest leaves, and give way when a
// control's pictures need its room, a reply of untold size first, then the
// latest on the page (net::DownloadShare): a reply without end, however
// fast it sends, never costs the page a courseware that came. Everything is
// weighed by what is really held, the bytes that came and the headers of
// pictures whose bytes are here, never by what a server says it will send;
// a length a reply tells only ranks it by its object's place on the page.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/picture_key.h"
#include "platform/net/download_share.h"

namespace shells {

// Beside what the controls themselves take (some 150 MB for ten, their
// scenes and surfaces) and the network's own buffers while ten downloads
// run (some 25 MB): five cameras' 20-megapixel photos kept as bitmaps with
// the sixth being decoded, or five lessons each of a phone's 12-megapixel
// photo on a ball over another as their background. Downloads arriving and
// coursewares read count in the same bytes.
inline constexpr uint64_t kMaxPageBytes = 460'000'000;

// One picture a control is to decode, by its headers.
struct PagePicture {
  // Its stored bytes: the same key is one decode for the page. None: the
  // control's own (a curve's plot, a copy made for its scene), never shared.
  std::optional<gfx::PictureKey> key;
  uint64_t kept = 0;      // bytes it keeps once decoded
  uint64_t decoding = 0;  // bytes its decode holds at once, what it keeps included
};

class PageBudget {
 public:
  explicit PageBudget(uint64_t bound = kMaxPageBytes) : bound_(bound), arriving_(bound) {}
  PageBudget(const PageBudget&) = delete;
  PageBudget& operator=(const PageBudget&) = delete;
  // For checks on small pictures: the bound in place of kMaxPageBytes.
  void SetBound(uint64_t bound);
  uint64_t Bound() const { return bound_; }

  // Weighs `holder`'s pictures in place of what it held, and holds them for
  // it when they keep the page within its bound while each is decoded in
  // turn (beside the stored bytes of them all) and once they are. When they
  // do not, `holder` holds nothing any more and `why` says, in words for the
  // user, what they need and what the others hold. A picture that another
  // holder holds, or that comes again, is decoded once. What the first
  // holder takes on a page holding nothing is held by its courseware's own
  // bounds, and held whatever it weighs. `reading`: where the courseware
  // bytes the pictures are read from lie (as HoldBytes was told), which are
  // held while the pictures are decoded, counted as this courseware's own
  // and said apart from its pictures. Once held, the downloads arriving give
  // way until the decodes fit beside them.
  bool HoldIfRoom(const void* holder, std::vector<PagePicture> pictures, std::string* why,
                  const void* reading = nullptr);
  // `holder` let go of its pictures.
  void Release(const void* holder);
  // What the page's pictures keep, in bytes, each counted once.
  uint64_t Held() const;

  // Courseware bytes read or downloaded, lying at `at`, held until let go.
  void HoldBytes(const void* at, uint64_t bytes);
  void ReleaseBytes(const void* at);

  // Makes room now for `bytes` more that a control is about to take beside
  // what the page holds (the copy it makes of a courseware's sounds, never
  // the courseware's bytes, held already): the downloads arriving give way
  // until they fit beside them.
  void MakeRoomFor(uint64_t bytes);

  // The room the page's downloads arrive in, within the bound, beside the
  // rest.
  net::DownloadShare& Arriving() { return arriving_; }

 private:
  // Held(), with the pictures counted put into `counted`.
  uint64_t Kept(std::vector<gfx::PictureKey>& counted) const;

  // Tells the arriving room what ranks before it.
  void Beside() { arriving_.SetBeside(Held() + bytes_held_); }

  uint64_t bound_;
  std::map<const void*, std::vector<PagePicture>> held_;
  std::map<const void*, uint64_t> bytes_;
  uint64_t bytes_held_ = 0;
  net::DownloadShare arriving_;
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
