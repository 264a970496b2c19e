// Writes platform/text/cp936_table.inc, the code page 936 pairs the
// programs decode and encode by, from glibc's CP936 converter:
//   make_cp936_table OUT
// The table is committed so that a run never asks the converter (it cost
// some 48,000 calls at every start) and every machine reads the same bytes
// as the same characters, whatever its C library's converter says.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/text/generate/cp936_from_iconv.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_cp936_table OUT\n";
    return 2;
  }
  const std::optional<std::vector<text::generate::Cp936Pair>> pairs = text::generate::Cp936PairsFromIconv();
  if (!pairs) {
    std::cerr << "glibc's CP936 converter is not installed\n";
    return 1;
  }
  constexpr int kLeads = 0xFE - 0x81 + 1, kTrails = 0xFE - 0x40 + 1;
  std::vector<unsigned> rows(size_t(kLeads) * kTrails, 0);
  for (const auto& p : *pairs) {
    if (p.character > 0xFFFF) {
      std::cerr << "a character beyond the Basic Multilingual Plane: the table holds 16 bits\n";
      return 1;
    }
    rows[size_t((p.code >> 8) - 0x81) * kTrails + size_t((p.code & 0xFF) - 0x40)] = unsigned(p.character);
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Made by platform/text/generate/make_cp936_table.cpp from glibc's CP936\n"
         "// converter; do not edit. One row per lead byte 0x81..0xFE, one column per\n"
         "// trail byte 0x40..0xFE: the character of that pair, 0 = not a character.\n";
  char cell[16];
  for (int lead = 0; lead < kLeads; ++lead) {
    std::snprintf(cell, sizeof cell, "// %02X\n", lead + 0x81);
    out << cell;
    for (int trail = 0; trail < kTrails; ++trail) {
      std::snprintf(cell, sizeof cell, "0x%04X,", rows[size_t(lead) * kTrails + size_t(trail)]);
      out << cell << ((trail + 1) % 12 == 0 || trail + 1 == kTrails ? "\n" : "");
    }
  }
  if (!out.flush()) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  std::cout << pairs->size() << " pairs\n";
  return 0;
}
