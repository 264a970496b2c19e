#pragma once
// Layout checks of a shown window as a user sees it: every control whole
// (no caption short of room, nothing cut off, nothing over another control)
// and the captions in their places from top to bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/layout_probe.h"

namespace ui::testing {

inline void ExpectShownWhole(const Control& root, const std::string& where) {
  const std::vector<ShownControl> shown = ShownControls(root);
  for (const ShownControl& c : shown) {
    const std::string what = where + ": " + c.type + " \"" + c.caption + "\" at " + std::to_string(c.left) + "," +
                             std::to_string(c.top);
    EXPECT_FALSE(c.cut_off) << what;
    EXPECT_FALSE(c.caption_cut) << what;
  }
  for (auto [i, j] : Overlaps(shown))
    ADD_FAILURE() << where << ": \"" << shown[i].caption << "\" (" << shown[i].type << ") and \"" << shown[j].caption
                  << "\" (" << shown[j].type << ") overlap";
}

// The labels' captions from top to bottom, left to right within a row.
inline std::vector<std::string> CaptionsTopToBottom(const Control& root) {
  std::vector<ShownControl> shown = ShownControls(root);
  std::stable_sort(shown.begin(), shown.end(), [](const ShownControl& a, const ShownControl& b) {
    return a.top + a.height / 2 < b.top || (a.top < b.top + b.height / 2 && a.left < b.left);
  });
  std::vector<std::string> captions;
  for (const ShownControl& c : shown)
    if (c.type == "QLabel" && !c.caption.empty()) captions.push_back(c.caption);
  return captions;
}

// Whether `want` appears in `have` in its order, other captions between;
// on failure the message lists `have`.
inline ::testing::AssertionResult InOrder(const std::vector<std::string>& have, const std::vector<std::string>& want) {
  size_t k = 0;
  for (const std::string& c : have)
    if (k < want.size() && c == want[k]) ++k;
  if (k == want.size()) return ::testing::AssertionSuccess();
  std::string seen;
  for (const std::string& s : have) seen += "[" + s + "] ";
  return ::testing::AssertionFailure() << "missing or out of place: \"" << want[k] << "\"; shown: " << seen;
}

}  // namespace ui::testing
