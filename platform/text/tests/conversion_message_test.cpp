#include "platform/text/conversion_message.h"

#include <gtest/gtest.h>

namespace {

using text::NumberKind;

TEST(ConversionMessage, SaysWhatWasFoundWhatWasWantedAndWhere) {
  struct Case {
    const char* value;
    NumberKind kind;
    std::size_t line;
    const char* expected;
  } cases[] = {
      {"1.5", NumberKind::Integer, 0, "'1.5' 不是有效的整数值"},
      {"abc", NumberKind::Real, 0, "'abc' 不是有效的浮点数值"},
      {"1e999", NumberKind::Real, 17, "'1e999' 不是有效的浮点数值（第 17 行）"},
      {"", NumberKind::Integer, 0, "缺少整数值：此处为空"},
      {"  ", NumberKind::Real, 3, "缺少数值：此处为空（第 3 行）"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::NotANumberMessage(c.value, c.kind, c.line), c.expected) << c.value;
}

TEST(ConversionMessage, EndOfTextNamesTheMissingLine) {
  EXPECT_EQ(text::EndOfTextMessage(33), "文件不完整：第 33 行之前已到文件末尾");
}

}  // namespace
