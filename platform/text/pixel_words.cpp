#include "platform/text/pixel_words.h"

namespace text {

namespace {

constexpr uint64_t kPixelsATenth = 1000;  // a tenth of 万

// Tenths of 万 as "4000" or "1219.3".
std::string TenthsWords(uint64_t tenths) {
  std::string words = std::to_string(tenths / 10);
  if (tenths % 10 != 0) words += "." + std::to_string(tenths % 10);
  return words + " 万像素";
}

uint64_t Tenths(uint64_t pixels, PixelRounding rounding) {
  return pixels / kPixelsATenth + (rounding == PixelRounding::kUp && pixels % kPixelsATenth != 0 ? 1 : 0);
}

}  // namespace

std::string PixelWords(uint64_t pixels, PixelRounding rounding) {
  if (pixels < 10 * kPixelsATenth) return std::to_string(pixels) + " 像素";
  return TenthsWords(Tenths(pixels, rounding));
}

std::string PixelBoundWords(uint64_t bound) { return PixelWords(bound, PixelRounding::kDown); }

std::string PixelWordsAgainst(uint64_t pixels, uint64_t bound) {
  return PixelWords(pixels, pixels > bound ? PixelRounding::kUp : PixelRounding::kDown);
}

std::string PixelPartWords(uint64_t part, uint64_t bound) {
  if (part > bound || part < 10 * kPixelsATenth) return PixelWords(part, PixelRounding::kUp);
  // Up, unless that reads as the bound or past it: then down, away from it.
  const uint64_t up = Tenths(part, PixelRounding::kUp);
  return up * kPixelsATenth >= bound ? PixelWords(part, PixelRounding::kDown) : TenthsWords(up);
}

}  // namespace text
