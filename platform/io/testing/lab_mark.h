#pragma once
// A stand-in player's mark: the section that names its lab, as each built
// player carries it, with the table of section names and the section header
// table that find it, appended to a 64-bit little-endian ELF program's bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace io::testing {

inline std::string WithLabMark(std::string program, std::string_view lab) {
  const auto put = [](std::string& b, size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const uint64_t mark_at = program.size();
  program += lab;
  program += '\0';
  const uint64_t names_at = program.size();
  const std::string names = std::string("\0.torvane_lab\0.shstrtab\0", 24);
  program += names;
  constexpr size_t kEntry = 64;
  const uint64_t table_at = program.size();
  program.append(3 * kEntry, '\0');  // the null section, the mark, the names
  const auto section = [&](size_t i, uint64_t name, uint64_t type, uint64_t at, uint64_t size) {
    const size_t e = table_at + i * kEntry;
    put(program, e, name, 4);
    put(program, e + 4, type, 4);
    put(program, e + 0x18, at, 8);
    put(program, e + 0x20, size, 8);
  };
  section(1, 1, 1, mark_at, lab.size() + 1);     // PROGBITS
  section(2, 14, 3, names_at, names.size());     // STRTAB
  put(program, 0x28, table_at, 8);  // e_shoff
  put(program, 0x3A, kEntry, 2);
  put(program, 0x3C, 3, 2);
  put(program, 0x3E, 2, 2);  // e_shstrndx
  return program;
}

}  // namespace io::testing
