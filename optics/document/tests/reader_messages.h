#pragma once
// The messages a document's reading showed, each without the reason that
// follows it in brackets: which refusal it was, for the tests whose point is
// which bound or check stopped the reading rather than the words of its
// reason.
#include <string>
#include <vector>

namespace optics {

inline std::vector<std::string> WithoutReasons(const std::vector<std::string>& shown) {
  std::vector<std::string> kinds;
  for (const std::string& m : shown) kinds.push_back(m.substr(0, m.find("（")));
  return kinds;
}

}  // namespace optics
