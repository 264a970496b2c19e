#pragma once
// The input of the labs' pointer fuzzers: a document followed by what a
// user does with the pointer over it. A head byte whose low five bits count
// the events (its upper three bits are the target's own switches), the
// events of five bytes each (what, then x and y as 16-bit little-endian
// ints: a pointer lies within a screen or two of the picture), then the
// document's bytes. The seeds are written in the same form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace base {

struct PointerEvent {
  uint8_t what = 0;  // what the target makes of it
  int x = 0, y = 0;
};

struct PointerScript {
  uint8_t switches = 0;  // the head byte's upper three bits, in place
  std::vector<PointerEvent> events;
  std::span<const uint8_t> document;
};

inline constexpr size_t kPointerEventBytes = 5;
inline constexpr size_t kMostPointerEvents = 31;

// As many events as the head counts and the input holds; the rest is the
// document. An empty input is an empty script.
inline PointerScript ReadPointerScript(std::span<const uint8_t> input) {
  PointerScript s;
  if (input.empty()) return s;
  s.switches = input[0] & 0xE0;
  const size_t n = std::min<size_t>(input[0] & 31, (input.size() - 1) / kPointerEventBytes);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = input.data() + 1 + i * kPointerEventBytes;
    s.events.push_back(
        {e[0], static_cast<int16_t>(e[1] | e[2] << 8), static_cast<int16_t>(e[3] | e[4] << 8)});
  }
  s.document = input.subspan(1 + n * kPointerEventBytes);
  return s;
}

// The input of the events (at most kMostPointerEvents) over the document.
inline std::vector<uint8_t> WritePointerScript(std::span<const PointerEvent> events,
                                               std::span<const uint8_t> document, uint8_t switches = 0) {
  const size_t n = std::min(events.size(), kMostPointerEvents);
  std::vector<uint8_t> bytes{static_cast<uint8_t>((switches & 0xE0) | n)};
  for (size_t i = 0; i < n; ++i) {
    const PointerEvent& e = events[i];
    const auto x = static_cast<uint16_t>(static_cast<int16_t>(e.x));
    const auto y = static_cast<uint16_t>(static_cast<int16_t>(e.y));
    bytes.insert(bytes.end(), {e.what, static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8),
                               static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8)});
  }
  bytes.insert(bytes.end(), document.begin(), document.end());
  return bytes;
}

}  // namespace base
