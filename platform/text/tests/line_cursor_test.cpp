#include "platform/text/line_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/string_list.h"

namespace text {
namespace {

std::vector<std::string> Taken(LineCursor cursor) {
  std::vector<std::string> lines;
  while (!cursor.AtEnd()) lines.push_back(cursor.Next());
  return lines;
}

// The cursor splits every text into the lines a StringList makes of it, and
// counts them before taking any.
TEST(LineCursor, SplitsAsAStringListDoes) {
  for (const std::string text :
       {"", "a", "a\r\n", "a\rb\nc\r\nd", "\n\n\n", "\r\r\n\n", "a\r\n\r\n", "\r", "x\ry\r", "甲\r\n乙"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    StringList list;
    list.SetText(text);
    const LineCursor cursor(text, LineEncoding::kUtf8);
    EXPECT_EQ(cursor.Count(), list.Count());
    EXPECT_EQ(Taken(cursor), list.Lines());
  }
}

TEST(LineCursor, DecodesCodePage936LineByLineAndKeepsTheRawBytes) {
  const std::string bytes = ToCp936("电阻\r\n") + "\xA8T\r\x81\n" + ToCp936("灯");
  LineCursor cursor(bytes, LineEncoding::kCp936);
  ASSERT_EQ(cursor.Count(), 4u);
  EXPECT_EQ(cursor.Peek(), "电阻");
  EXPECT_EQ(cursor.Next(), "电阻");
  EXPECT_EQ(cursor.NextRaw(), "\xA8T");
  // A lead byte before the line end is a byte of its own, as in the whole text.
  EXPECT_EQ(cursor.Next(), FromCp936("\x81"));
  EXPECT_EQ(cursor.Next(), "灯");
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(cursor.Next(), "");
  EXPECT_EQ(cursor.Taken(), 4u);
}

TEST(LineCursor, SkipsAndMovesInBothDirections) {
  const std::string text = "0\n1\r\n2\r3\n4";
  LineCursor cursor(text, LineEncoding::kUtf8);
  cursor.Skip(2);
  EXPECT_EQ(cursor.Taken(), 2u);
  EXPECT_EQ(cursor.Left(), 3u);
  EXPECT_EQ(cursor.Peek(), "2");
  cursor.MoveTo(4);
  EXPECT_EQ(cursor.Next(), "4");
  cursor.MoveTo(1);
  EXPECT_EQ(cursor.Next(), "1");
  cursor.Skip(100);  // no further than the end
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(cursor.Taken(), 5u);
}

}  // namespace
}  // namespace text
