#include "shells/web/page_budget.h"

#include <algorithm>

#include "platform/text/pixel_words.h"

namespace shells {

namespace {

bool Holds(const std::vector<base::ByteDigest>& keys, const base::ByteDigest& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

uint64_t PageBudget::Held() const {
  std::vector<base::ByteDigest> counted;
  return Kept(counted);
}

uint64_t PageBudget::Kept(std::vector<base::ByteDigest>& counted) const {
  uint64_t pixels = 0;
  for (const auto& [holder, pictures] : held_) {
    for (const PagePicture& p : pictures) {
      if (Holds(counted, p.key)) continue;
      counted.push_back(p.key);
      pixels += p.kept;
    }
  }
  return pixels;
}

bool PageBudget::Take(const void* holder, std::vector<PagePicture> pictures, std::string* why) {
  held_.erase(holder);
  std::vector<base::ByteDigest> decoded;
  const uint64_t others = Kept(decoded);
  // What the stored bytes of the pictures to decode hold while they are
  // decoded (counted as pixels of three bytes, as a decode's are), then
  // each decode in turn beside what the ones before it keep.
  uint64_t stored = 0;
  for (const PagePicture& p : pictures) stored += (p.stored + 2) / 3;
  uint64_t kept = 0, most = stored;
  for (const PagePicture& p : pictures) {
    if (Holds(decoded, p.key)) continue;
    decoded.push_back(p.key);
    most = std::max(most, stored + kept + std::max(p.decoding, p.kept));
    kept += p.kept;
  }
  most = std::max(most, kept);
  // A courseware alone on the page is held by its own bounds, whatever it
  // weighs here.
  if (others > 0 && others + most > bound_) {
    if (why) {
      *why = "网页中课件的图片合计不能超过 " + text::PixelBoundWords(bound_) + "，这个课件不能显示。\n这个课件的图片" +
             (most > kept ? "解码时要占 " : "有 ") + text::PixelPartWords(most, bound_) +
             "，网页中其他课件的图片已有 " + text::PixelPartWords(others, bound_) + "。";
    }
    return false;
  }
  held_[holder] = std::move(pictures);
  return true;
}

}  // namespace shells
