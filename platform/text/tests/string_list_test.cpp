/*
 * Checks how StringList splits a text into lines and joins them back with CR LF after each, the
 * last included.
 */
#include "platform/text/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(StringList, SplitsAtCrLfAndCrLf) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {"a\r", {"a"}},
      {"中文\r\n提示", {"中文", "提示"}},
  };
  for (const Case& c : cases) {
    text::StringList list;
    // SetText must replace this line, even when the new text is empty and gives no lines.
    list.Add("old");
    list.SetText(c.text);
    EXPECT_EQ(list.Lines(), c.lines) << c.text;
  }
  EXPECT_EQ(text::StringList(Lines{"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
  EXPECT_EQ(text::StringList().Text(), "");
}

}  // namespace
