#include "platform/gfx/row_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace gfx {
namespace {

// Rows of every length up to three fours and some (the four-at-a-time part
// and what is left after it), copied plainly and keyed, taking all of each
// pixel or its colour alone: each pixel of the page ends as copying it by
// itself gives, the page's own where the key stands (whatever its fourth
// byte) or where the mask leaves it, and nothing past the row is touched.
TEST(RowPixels, FourAtATimeGivesWhatEachPixelAloneGives) {
  constexpr uint32_t kKey = 0x00C8FCF8;
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (size_t count = 0; count <= 14; ++count) {
    for (const bool keyed : {false, true}) {
      for (const uint32_t taken : {~uint32_t{0}, kColourBits}) {
        SCOPED_TRACE(testing::Message() << count << (keyed ? " keyed" : "") << " taken " << std::hex << taken);
        std::vector<uint32_t> from(count), page(count + 1);
        for (size_t x = 0; x < count; ++x) {
          // Every third pixel the key, with a fourth byte of its own.
          from[x] = x % 3 == 1 ? kKey | (next() & 0xFF000000) : next();
        }
        for (uint32_t& p : page) p = next();
        std::vector<uint32_t> expected = page;
        for (size_t x = 0; x < count; ++x) {
          if (keyed && ((from[x] ^ kKey) & kColourBits) == 0) continue;
          expected[x] = (from[x] & taken) | (page[x] & ~taken);
        }
        std::vector<uint8_t> in(4 * count), out(4 * page.size());
        if (count > 0) std::memcpy(in.data(), from.data(), in.size());
        std::memcpy(out.data(), page.data(), out.size());
        if (keyed) {
          CopyPixels<true>(in.data(), out.data(), count, taken, kKey);
        } else {
          CopyPixels<false>(in.data(), out.data(), count, taken);
        }
        std::memcpy(page.data(), out.data(), out.size());
        EXPECT_EQ(page, expected);
      }
    }
  }
}

}  // namespace
}  // namespace gfx
