#pragma once
// A fresh folder under the temporary folder for one test's files.
#include <filesystem>
#include <string>

#include "platform/io/files.h"

namespace mech::testing {

inline std::string NewFolder(const std::string& prefix) {
  static int n = 0;
  const std::string folder = io::JoinPath(io::TempFolder(), prefix + std::to_string(++n));
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace mech::testing
