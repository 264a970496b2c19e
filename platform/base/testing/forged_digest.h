#pragma once
// For checks that a page takes no two files for one because their
// base::ByteDigest is equal: a file of `wanted`'s length that begins with
// `prefix`'s bytes and digests as `wanted` does. Each of the digest's
// rounds can be undone, so one stripe of 32 bytes after the prefix is
// solved for (lane by lane) to leave the four lanes as `wanted`'s stand at
// that point; `wanted`'s own bytes follow it. `prefix` is cut to a whole
// number of stripes, at most all but the last of `wanted`'s.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace base::testing {

inline std::vector<uint8_t> ForgeDigest(std::span<const uint8_t> wanted, std::span<const uint8_t> prefix) {
  constexpr uint64_t kA = 0x9E3779B97F4A7C15u, kB = 0xC6A4A7935BD1E995u;
  constexpr uint64_t kSeeds[4] = {0x243F6A8885A308D3u, 0x13198A2E03707344u, 0xA4093822299F31D0u,
                                  0x082EFA98EC4E6C89u};
  constexpr size_t kStripe = 32;
  const auto inverse = [](uint64_t a) {
    uint64_t x = a;
    for (int i = 0; i < 6; ++i) x *= 2 - a * x;
    return x;
  };
  const auto load = [](const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  const auto round = [](uint64_t lane, uint64_t word) { return std::rotl(lane + word * kA, 31) * kB; };
  const size_t whole = wanted.size() / kStripe * kStripe;
  if (whole < kStripe) return {};
  const size_t solved = std::min(prefix.size() / kStripe * kStripe, whole - kStripe);
  uint64_t forged[4], target[4];
  for (int k = 0; k < 4; ++k) forged[k] = target[k] = kSeeds[k];
  for (size_t at = 0; at <= solved; at += kStripe)
    for (int k = 0; k < 4; ++k) target[k] = round(target[k], load(wanted.data() + at + 8 * size_t(k)));
  for (size_t at = 0; at < solved; at += kStripe)
    for (int k = 0; k < 4; ++k) forged[k] = round(forged[k], load(prefix.data() + at + 8 * size_t(k)));
  std::vector<uint8_t> out(wanted.begin(), wanted.end());
  std::memcpy(out.data(), prefix.data(), solved);
  for (int k = 0; k < 4; ++k) {
    const uint64_t word = (std::rotr(target[k] * inverse(kB), 31) - forged[k]) * inverse(kA);
    std::memcpy(out.data() + solved + 8 * size_t(k), &word, 8);
  }
  return out;
}

}  // namespace base::testing
