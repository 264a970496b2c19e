#pragma once
// A private folder of picture files written by a test, removed afterwards.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mech {

struct PictureFolder {
  std::filesystem::path path;
  PictureFolder() {
    char pattern[] = "/tmp/torvane-pictures-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~PictureFolder() { std::filesystem::remove_all(path); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(path / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
    return (path / name).string();
  }
};

}  // namespace mech
