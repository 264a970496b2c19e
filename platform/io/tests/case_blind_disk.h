#pragma once
// A disk that ignores letter case below a folder, as exfat-fuse serves an
// exFAT stick (no FUSE where tests run): each name is looked up in any case
// over the whole of Unicode ("É" for "é", "Ａ" for "ａ"), the exact one
// first, and each spelling of a path has an inode number of its own. It
// stands in for how io::SameFile looks a path up while it lives.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "platform/io/files.h"
#include "platform/text/letter_case.h"

namespace io::testing {

class CaseBlindDisk {
 public:
  explicit CaseBlindDisk(const std::string& below) {
    Below() = std::filesystem::path(below).lexically_normal().string();
    if (Below().size() > 1 && Below().ends_with('/')) Below().pop_back();
    io::LookUpFilesForTests(&LookUp);
  }
  ~CaseBlindDisk() {
    io::LookUpFilesForTests(nullptr);
    Below().clear();
  }
  CaseBlindDisk(const CaseBlindDisk&) = delete;
  CaseBlindDisk& operator=(const CaseBlindDisk&) = delete;

 private:
  static std::string& Below() {
    static std::string below;
    return below;
  }

  static int LookUp(const char* path, struct stat* st) {
    namespace fs = std::filesystem;
    const std::string asked = path, below = Below();
    std::string normal = fs::path(asked).lexically_normal().string();
    if (normal.ends_with('/')) normal.pop_back();
    if (!asked.starts_with(below + "/") || normal == below) return stat(path, st);
    std::string found = below;
    for (const auto& part : fs::path(asked.substr(below.size() + 1))) {
      const std::string name = part.string();
      std::string match = name;
      std::error_code error;
      if (name != "." && name != ".." && !fs::exists(found + "/" + name, error))
        for (fs::directory_iterator it(found, error), end; !error && it != end; it.increment(error))
          if (text::SameButForCase(it->path().filename().string(), name)) match = it->path().filename().string();
      found += "/" + match;
    }
    if (stat(found.c_str(), st) != 0) return -1;
    // "." and ".." are the system's to follow: as spelled with them taken out.
    st->st_ino = ino_t(std::hash<std::string>()(normal));
    return 0;
  }
};

}  // namespace io::testing
