#include "platform/base/byte_digest.h"

#include <bit>
#include <cstring>

namespace base {

namespace {

constexpr uint64_t kMultiplierA = 0x9E3779B97F4A7C15u;  // 2^64 / golden ratio
constexpr uint64_t kMultiplierB = 0xC6A4A7935BD1E995u;
constexpr uint64_t kLaneSeeds[4] = {0x243F6A8885A308D3u, 0x13198A2E03707344u, 0xA4093822299F31D0u,
                                    0x082EFA98EC4E6C89u};  // digits of pi
// Four lanes a stripe, each taking every fourth word: the lanes' rounds do
// not wait for one another.
constexpr size_t kStripe = 32;

uint64_t Load64(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// For a given lane value a different word always gives a different result,
// and so does a different lane value for a given word: two inputs part only
// where words of later rounds make up for it.
uint64_t Round(uint64_t lane, uint64_t word) { return std::rotl(lane + word * kMultiplierA, 31) * kMultiplierB; }

// Every bit of the input reaches every bit of the output.
uint64_t Scatter(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

}  // namespace

ByteDigest DigestOf(std::span<const uint8_t> bytes) {
  uint64_t lane[4] = {kLaneSeeds[0], kLaneSeeds[1], kLaneSeeds[2], kLaneSeeds[3]};
  const size_t whole = bytes.size() - bytes.size() % kStripe;
  for (size_t at = 0; at < whole; at += kStripe)
    for (int k = 0; k < 4; ++k) lane[k] = Round(lane[k], Load64(bytes.data() + at + 8 * k));
  // The last bytes padded with zeros: the count tells them apart.
  uint8_t tail[kStripe] = {};
  if (bytes.size() > whole) std::memcpy(tail, bytes.data() + whole, bytes.size() - whole);
  for (int k = 0; k < 4; ++k) lane[k] = Round(lane[k], Load64(tail + 8 * k));
  const uint64_t n = bytes.size();
  ByteDigest d;
  d.size = n;
  d.high = Scatter(lane[0] ^ std::rotl(lane[1], 17) ^ std::rotl(lane[2], 34) ^ std::rotl(lane[3], 51) ^ n);
  d.low = Scatter(lane[0] + Scatter(lane[1] + Scatter(lane[2] + Scatter(lane[3] + n))));
  return d;
}

}  // namespace base
