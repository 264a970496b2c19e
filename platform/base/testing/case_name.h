#pragma once
// A parameterized test's name made from its case's description: gtest takes
// letters, digits and underscores only, so every other byte is an underscore.
#include <cctype>
#include <string>
#include <string_view>

namespace base::testing {

inline std::string CaseName(std::string_view what) {
  std::string name;
  for (const char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace base::testing
