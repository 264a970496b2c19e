#pragma once
// The smallest program file a bind takes for its player: a 64-bit ELF
// executable header and one loaded segment filled out to `size` bytes, then
// the mark of `lab`'s player. It is never run; tests that bind into it need
// no built player of megabytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/testing/lab_mark.h"

namespace io::testing {

inline std::string TinyProgram(size_t size = 333, std::string_view lab = "TorvaneVoltPlayer") {
  constexpr size_t kHeader = 64, kSegmentEntry = 56;
  std::string b(size < kHeader + kSegmentEntry ? kHeader + kSegmentEntry : size, '\x90');
  const auto put = [&b](size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::fill_n(b.begin(), kHeader + kSegmentEntry, '\0');
  b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = 2, b[5] = 1, b[6] = 1;
  put(0x10, 2, 2);                // an executable
  put(0x20, kHeader, 8);          // the program header table after the header
  put(0x36, kSegmentEntry, 2);    // one entry
  put(0x38, 1, 2);
  put(kHeader, 1, 4);             // PT_LOAD from offset 0
  put(kHeader + 0x20, b.size(), 8);  // over the file to its mark
  return WithLabMark(b, lab);
}

}  // namespace io::testing
