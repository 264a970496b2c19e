#pragma once
// A lesson of any size, as large as the bound of an experiment file or past
// it, written without writing its megabytes: a 5.0 lesson whose background
// is a JPEG's first bytes followed by a hole in the file (zeros the file
// system does not store) up to the size asked for. What goes before the
// lesson (a player's template and the lesson's length) and after it (a
// courseware's or a player's tail) is written as given, so the same lesson
// makes a file, a courseware and a compiled player.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "mechanics/files/experiment_file.h"
#include "mechanics/model/model.h"

namespace mech::crafted {

// Writes `before`, a lesson of `size` bytes and `after` to `path`; throws
// std::runtime_error when it cannot. The lesson opens (its background does
// not decode) when `size` is within the bound.
inline void WriteLessonOfSize(const std::string& path, uint64_t size, std::span<const uint8_t> before = {},
                              std::span<const uint8_t> after = {}) {
  // A JPEG's start and then bytes no table holds, to find the block by.
  std::vector<uint8_t> background = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1};
  for (int i = 0; i < 64; ++i) background.push_back(static_cast<uint8_t>(0xA5 ^ i));
  auto model = NewModel();
  ExperimentMedia media;
  media.background_mode = kBackgroundTopLeft;
  media.background = background;
  const std::vector<uint8_t> small = WriteExperiment(*model, media);
  const auto found = std::search(small.begin(), small.end(), background.begin(), background.end());
  if (found == small.end() || found - small.begin() < 4 || size < small.size() || size - small.size() > INT32_MAX)
    throw std::runtime_error("no lesson of that size");
  const size_t at = static_cast<size_t>(found - small.begin());  // the background's first byte
  const uint64_t grown = background.size() + (size - small.size());
  std::vector<uint8_t> head(before.begin(), before.end());
  head.insert(head.end(), small.begin(), small.begin() + static_cast<std::ptrdiff_t>(at - 4));
  for (int k = 0; k < 4; ++k) head.push_back(static_cast<uint8_t>(grown >> (8 * k)));
  head.insert(head.end(), background.begin(), background.begin() + 12);
  // The background's end and what follows it in the lesson, then `after`.
  std::vector<uint8_t> tail(small.begin() + static_cast<std::ptrdiff_t>(at + background.size()), small.end());
  tail.insert(tail.end(), after.begin(), after.end());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
  if (fd < 0) throw std::runtime_error("cannot write " + path);
  const off_t tail_at = static_cast<off_t>(before.size() + size - (small.size() - at - background.size()));
  const bool written = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                       ::pwrite(fd, tail.data(), tail.size(), tail_at) == static_cast<ssize_t>(tail.size());
  ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + path);
}

// The bytes of a little-endian 32-bit number, as the files store them.
inline std::vector<uint8_t> Le32(uint32_t n) {
  return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 24)};
}

}  // namespace mech::crafted
