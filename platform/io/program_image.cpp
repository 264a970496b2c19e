#include "platform/io/program_image.h"

#include <algorithm>
#include <vector>

namespace io {

namespace {

uint64_t Little(std::span<const uint8_t> bytes, size_t at, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= uint64_t{bytes[at + i]} << (8 * i);
  return v;
}

}  // namespace

std::optional<uint64_t> ElfImageSize(std::span<const uint8_t> header) {
  constexpr size_t kHeader64 = 64, kHeader32 = 52;
  if (header.size() < kHeader32 || header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' ||
      header[5] != 1) {
    return std::nullopt;
  }
  // Offsets of e_phoff, e_shoff, e_phentsize (then e_phnum, e_shentsize,
  // e_shnum) by class.
  const bool wide = header[4] == 2;
  if (!wide && header[4] != 1) return std::nullopt;
  if (wide && header.size() < kHeader64) return std::nullopt;
  const size_t word = wide ? 8 : 4;
  const size_t phoff_at = wide ? 0x20 : 0x1C, shoff_at = wide ? 0x28 : 0x20, sizes_at = wide ? 0x36 : 0x2A;
  const uint64_t phoff = Little(header, phoff_at, word), shoff = Little(header, shoff_at, word);
  const uint64_t phentsize = Little(header, sizes_at, 2), phnum = Little(header, sizes_at + 2, 2);
  const uint64_t shentsize = Little(header, sizes_at + 4, 2), shnum = Little(header, sizes_at + 6, 2);
  // Every term is below 2^48, so nothing here overflows.
  return std::max({uint64_t{wide ? kHeader64 : kHeader32}, phoff + phentsize * phnum, shoff + shentsize * shnum});
}

std::optional<uint64_t> ElfImageSize(const FileReader& program) {
  const std::optional<std::vector<uint8_t>> header = program.Read(0, std::min<uint64_t>(program.Size(), 64));
  return header ? ElfImageSize(*header) : std::nullopt;
}

bool NothingAppended(const FileReader& program) {
  const std::optional<uint64_t> image = ElfImageSize(program);
  return image && program.Size() <= *image;
}

}  // namespace io
