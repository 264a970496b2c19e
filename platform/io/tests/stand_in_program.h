#pragma once
// A stand-in for a player template in tests: the smallest file the compile
// takes for a whole player (an ELF header, one loaded segment and the mark
// of `lab`'s player), with `body` after its headers, so a test can find the
// template in what was written.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/testing/lab_mark.h"

namespace io::testing {

inline std::string StandInProgram(std::string_view body, std::string_view lab = "TorvanePlayer") {
  constexpr size_t kHeader = 64, kProgramHeader = 56;
  std::string b(kHeader + kProgramHeader, '\0');
  const auto put = [&b](size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = 2, b[5] = 1, b[6] = 1;
  put(0x10, 2, 2);      // an executable
  put(0x12, 0x3E, 2);   // x86-64
  put(0x14, 1, 4);      // version
  put(0x20, kHeader, 8);  // program headers right after the header
  put(0x34, kHeader, 2);
  put(0x36, kProgramHeader, 2);
  put(0x38, 1, 2);
  b += body;
  put(kHeader, 1, 4);                  // PT_LOAD from the file's start
  put(kHeader + 0x20, b.size(), 8);    // p_filesz
  put(kHeader + 0x28, b.size(), 8);    // p_memsz
  return WithLabMark(b, lab);
}

}  // namespace io::testing
