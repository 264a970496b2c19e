#pragma once
// Experiments carrying a picture file of any kind where the writer stores
// a bitmap: the writer is given a small placeholder bitmap, and the picture
// takes its block's place in the written bytes (a reader takes any picture
// file there).
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace bench {

// Replaces the block holding `placeholder` (its length, then its bytes) by
// `picture`; false when no such block is found.
inline bool SplicePictureBlock(std::vector<uint8_t>& file, const std::vector<uint8_t>& placeholder,
                               const std::vector<uint8_t>& picture) {
  uint8_t length[4];
  const uint32_t n = static_cast<uint32_t>(placeholder.size());
  for (int k = 0; k < 4; ++k) length[k] = static_cast<uint8_t>(n >> (8 * k));
  for (size_t at = 0; at + 4 + placeholder.size() <= file.size(); ++at) {
    if (std::memcmp(&file[at], length, 4) != 0 ||
        std::memcmp(&file[at + 4], placeholder.data(), placeholder.size()) != 0)
      continue;
    const uint32_t m = static_cast<uint32_t>(picture.size());
    std::vector<uint8_t> out(file.begin(), file.begin() + static_cast<ptrdiff_t>(at));
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(m >> (8 * k)));
    out.insert(out.end(), picture.begin(), picture.end());
    out.insert(out.end(), file.begin() + static_cast<ptrdiff_t>(at + 4 + placeholder.size()), file.end());
    file = std::move(out);
    return true;
  }
  return false;
}

// Writes the experiment `file` to `path`, `picture` in the place of the
// first `blocks` blocks holding `placeholder` when it is not empty; the
// programs' exit status, after saying what went wrong.
inline int WriteWithPicture(const std::string& path, std::vector<uint8_t> file,
                            const std::vector<uint8_t>& placeholder, const std::vector<uint8_t>& picture,
                            int blocks = 1) {
  for (int i = 0; i < blocks && !picture.empty(); ++i) {
    if (!SplicePictureBlock(file, placeholder, picture)) {
      std::cerr << "picture block not found\n";
      return 1;
    }
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out.flush()) {
    std::cerr << "cannot write " << path << "\n";
    return 1;
  }
  return 0;
}

}  // namespace bench
