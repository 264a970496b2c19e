/*
 * Checks that ParseSizeArgument takes whole numbers joined by a small x, each from 1 to the given
 * limit inclusive, and writes its outputs only on success.
 */
#include "platform/text/size_argument.h"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(SizeArgument, TakesWidthByHeightWithinTheLimit) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  } const cases[] = {
      {"800x600", true, 800, 600}, {"1x1", true, 1, 1},      {"8192x8192", true, 8192, 8192},
      {"8193x10", false, 0, 0},    {"0x10", false, 0, 0},    {"10x-1", false, 0, 0},
      {"800", false, 0, 0},        {"x600", false, 0, 0},    {"800x", false, 0, 0},
      {"80.5x60", false, 0, 0},    {"800X600", false, 0, 0}, {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case holds -7, so finding it afterwards shows a refusal wrote neither output.
    int w = -7, h = -7;
    EXPECT_EQ(ParseSizeArgument(c.text, 8192, w, h), c.ok);
    EXPECT_EQ(w, c.ok ? c.w : -7);
    EXPECT_EQ(h, c.ok ? c.h : -7);
  }
}

}  // namespace
}  // namespace text
