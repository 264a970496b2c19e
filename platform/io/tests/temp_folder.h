#pragma once
// Test helpers shared by the test programs of several folders: a private
// folder of files a test writes, removed afterwards, and files of the source
// tree read whole.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace io::testing {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    char pattern[] = "/tmp/torvane-test-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Writes NAME (which may lie in subfolders, made as needed) and returns its full path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return Write(name, std::string(bytes.begin(), bytes.end()));
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path / name); }
};

// A file of the source tree (examples and the like), read whole; the tests
// run in their own tests/ folder when TORVANE_SOURCE is not set.
inline std::string ReadSourceFile(const std::string& relative) {
  const char* source = std::getenv("TORVANE_SOURCE");
  std::ifstream in(std::string(source ? source : "../../..") + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace io::testing
