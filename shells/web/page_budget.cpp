#include "shells/web/page_budget.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/gif.h"
#include "platform/gfx/picture.h"

namespace shells {

namespace {

bool Holds(const std::vector<gfx::PictureKey>& keys, const gfx::PictureKey& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Bytes of a row as a QImage keeps it: its pixels, padded to four bytes.
uint64_t RowBytes(uint64_t width, int bytes_per_pixel) { return (width * uint64_t(bytes_per_pixel) + 3) / 4 * 4; }

// A tenth of a megabyte, rounded up or down.
std::string Tenths(uint64_t tenths) {
  char s[32];
  if (tenths % 10 == 0)
    std::snprintf(s, sizeof s, "%llu MB", static_cast<unsigned long long>(tenths / 10));
  else
    std::snprintf(s, sizeof s, "%llu.%llu MB", static_cast<unsigned long long>(tenths / 10),
                  static_cast<unsigned long long>(tenths % 10));
  return s;
}

constexpr uint64_t kTenthOfMegabyte = 100'000;

// A part of a total that passes `bound`: rounded up, unless that would read
// as the bound itself or past it while it is within.
std::string PartWords(uint64_t part, uint64_t bound) {
  const uint64_t up = (part + kTenthOfMegabyte - 1) / kTenthOfMegabyte;
  return Tenths(part <= bound && up > bound / kTenthOfMegabyte ? part / kTenthOfMegabyte : up);
}

}  // namespace

std::string MegabyteWords(uint64_t bytes) { return Tenths(bytes / kTenthOfMegabyte); }

DecodedBytes WeighDecodedPicture(std::span<const uint8_t> bytes) {
  DecodedBytes out;
  switch (gfx::SniffPictureType(bytes)) {
    case gfx::PictureType::Bmp: {
      // Qt reads the rows in 32 bits (a palette's first in 8 or 1, then
      // turned into 32), and the bitmap's own depth (16, 24 or 32; a
      // palette's in 24) is made of those in place: a 1-bit page of 36
      // million pixels peaks at 145 MB as it is decoded and keeps 108.
      const std::optional<gfx::BmpExtent> extent = gfx::BmpFileExtent(bytes);
      const std::optional<gfx::BmpHeaderFields> header = gfx::ReadBmpHeader(bytes);
      if (!extent || !header) return out;
      out.bytes_per_pixel = header->bpp == 16 ? 2 : header->bpp == 32 ? 4 : 3;
      const uint64_t w = uint64_t(extent->width), h = uint64_t(extent->height);
      out.kept = RowBytes(w, out.bytes_per_pixel) * h;
      out.decoding = RowBytes(w, 4) * h + (header->bpp <= 8 ? RowBytes(w, 1) * h : 0);
      return out;
    }
    case gfx::PictureType::Jpeg: {
      // Decoded in 24 bits; its decode's own weight (the coefficients of a
      // file of several scans) is counted in pixels of three bytes.
      const gfx::PictureWeights weight = gfx::WeighPicture(bytes);
      out.bytes_per_pixel = 3;
      out.kept = 3 * weight.kept;
      out.decoding = std::max(out.kept, 3 * weight.decoding);
      return out;
    }
    case gfx::PictureType::Gif: {
      // The first frame is composed on a screen of 32 bits, from a copy of
      // the file and the indices read of it.
      const gfx::GifHeld gif = gfx::WeighGif(bytes);
      if (gif.screen_pixels == 0) return out;
      out.bytes_per_pixel = 4;
      out.kept = 4 * gif.screen_pixels;
      out.decoding = out.kept + gif.frames_bytes;
      return out;
    }
    default:
      return out;
  }
}

uint64_t PageBudget::Held() const {
  std::vector<gfx::PictureKey> counted;
  return Kept(counted);
}

uint64_t PageBudget::Kept(std::vector<gfx::PictureKey>& counted) const {
  uint64_t bytes = 0;
  for (const auto& [holder, pictures] : held_) {
    for (const PagePicture& p : pictures) {
      if (p.key) {
        if (Holds(counted, *p.key)) continue;
        counted.push_back(*p.key);
      }
      bytes += p.kept;
    }
  }
  return bytes;
}

void PageBudget::SetBound(uint64_t bound) {
  bound_ = bound;
  arriving_.SetBytes(bound);
}

void PageBudget::Release(const void* holder) {
  held_.erase(holder);
  Beside();
}

void PageBudget::MakeRoomFor(uint64_t bytes) {
  arriving_.SetBeside(Held() + bytes_held_ + bytes);
  Beside();
}

void PageBudget::HoldBytes(const void* at, uint64_t bytes) {
  ReleaseBytes(at);
  bytes_[at] = bytes;
  bytes_held_ += bytes;
  Beside();
}

void PageBudget::ReleaseBytes(const void* at) {
  const auto it = bytes_.find(at);
  if (it == bytes_.end()) return;
  bytes_held_ -= it->second;
  bytes_.erase(it);
  Beside();
}

bool PageBudget::HoldIfRoom(const void* holder, std::vector<PagePicture> pictures, std::string* why,
                            const void* reading) {
  held_.erase(holder);
  std::vector<gfx::PictureKey> decoded;
  const uint64_t pictures_held = Kept(decoded);
  // The courseware's own bytes, from disk or downloaded alike, are held
  // until its pictures are decoded, each decode in turn beside what the ones
  // before it keep.
  const auto read = bytes_.find(reading);
  const uint64_t own = read == bytes_.end() ? 0 : read->second;
  const uint64_t bytes_read = bytes_held_ - own;
  const uint64_t others = pictures_held + bytes_read;
  uint64_t kept = 0, decoding = 0;
  for (const PagePicture& p : pictures) {
    if (p.key) {
      if (Holds(decoded, *p.key)) continue;
      decoded.push_back(*p.key);
    }
    decoding = std::max(decoding, kept + std::max(p.decoding, p.kept));
    kept += p.kept;
  }
  const uint64_t most = own + decoding;
  // A courseware alone on the page is held by its own bounds, whatever it
  // weighs here.
  if (others > 0 && others + most > bound_) {
    if (why) {
      *why = "网页中课件的图片合计不能超过 " + MegabyteWords(bound_) +
             " 内存，这个课件不能显示。\n这个课件的图片" + (decoding > kept ? "解码时要占 " : "要占 ") +
             PartWords(decoding, bound_) + (own > 0 ? "，课件本身占 " + PartWords(own, bound_) : std::string()) +
             "，网页中其他课件的图片已占 " + PartWords(pictures_held, bound_) +
             (bytes_read > 0 ? "，收到还没读完的课件占 " + PartWords(bytes_read, bound_) : std::string()) +
             "。";
    }
    Beside();
    return false;
  }
  held_[holder] = std::move(pictures);
  // The downloads still arriving give way to the decodes, and then arrive
  // beside what these keep.
  arriving_.SetBeside(others + most);
  Beside();
  return true;
}

}  // namespace shells
