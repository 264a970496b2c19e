#include "platform/base/byte_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace base {
namespace {

TEST(ByteDigest, BytesThatDifferAnywhereDigestApart) {
  std::vector<std::vector<uint8_t>> inputs = {{}, {0}, {0, 0}, std::vector<uint8_t>(31), std::vector<uint8_t>(32),
                                              std::vector<uint8_t>(33), std::vector<uint8_t>(64)};
  // One bit flipped in every byte of a few stripes and a tail, and two flips
  // in the same bit of neighbouring words, which a plain sum would cancel.
  const std::vector<uint8_t> plain(100, 0x5A);
  inputs.push_back(plain);
  for (size_t i = 0; i < plain.size(); ++i) {
    std::vector<uint8_t> one = plain;
    one[i] ^= 0x80;
    inputs.push_back(one);
  }
  for (size_t i = 0; i + 16 <= plain.size(); i += 8) {
    std::vector<uint8_t> two = plain;
    two[i + 7] ^= 0x80;
    two[i + 15] ^= 0x80;
    inputs.push_back(two);
  }
  for (size_t a = 0; a < inputs.size(); ++a) {
    for (size_t b = a + 1; b < inputs.size(); ++b) {
      if (inputs[a] == inputs[b]) continue;
      EXPECT_NE(DigestOf(inputs[a]), DigestOf(inputs[b])) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace base
