#pragma once
// Counts of pixels as every lab's messages give them: the count itself below
// ten thousand ("640 像素"), else in 万 to one decimal, a whole number
// without its ".0" ("1219.3 万像素", "4000 万像素"). A refusal sets a count
// beside the bound it passes, so the tenth is never rounded to the nearest:
// each form below says which way it goes, so that a count over a bound
// never reads as equal to it, nor one within it as over it.
#include <cstdint>
#include <string>

namespace text {

enum class PixelRounding { kDown, kUp };

// `pixels` rounded to the tenth of 万 the way asked.
std::string PixelWords(uint64_t pixels, PixelRounding rounding);

// A bound: rounded down, so that whatever it allows reads as within it
// ("6710.8 万像素" for 64 Mi).
std::string PixelBoundWords(uint64_t bound);

// A count set beside the bound it is held to: rounded away from the bound
// (up when it passes it, down otherwise).
std::string PixelWordsAgainst(uint64_t pixels, uint64_t bound);

// One part of a total that passes `bound` (the picture refused, what the
// others already hold): rounded up, so that the parts as shown add up past
// the bound, yet a part within the bound never reads as past it, nor, when
// it is less, as the bound itself: a part within a tenth of 万 below the
// bound is rounded down, away from it ("3999.9 万像素" for 39,999,300
// beside 4000 万; its parts may then read as adding up to less, which the
// refusal's "合计超过" corrects).
std::string PixelPartWords(uint64_t part, uint64_t bound);

}  // namespace text
