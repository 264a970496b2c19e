#include "platform/io/no_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/io/testing/lab_lessons.h"

namespace io {
namespace {

std::string NoText(size_t byte) {
  return "它不是实验文本：第 " + std::to_string(byte) + " 字节是零字节，其后还有内容";
}

// What is a text and what is not, decided alike whether the bytes come
// whole or a piece at a time (a reader that never holds a text whole), at
// every size of piece: a zero byte in one piece and what follows it in
// another, an ELF magic split between pieces.
TEST(NoText, IsDecidedAlikeWholeAndInPieces) {
  const std::string optics = testing::ExampleBytes("optics/plane_mirror.exo");
  ASSERT_NE(optics.find('\0'), std::string::npos);
  const struct {
    const char* what;
    std::string bytes;
    std::optional<std::string> said;
  } cases[] = {
      {"a text", "2.0\r\n标题\r\n1\r\n", std::nullopt},
      {"nothing", "", std::nullopt},
      // A copy that stopped at its end leaves zero bytes, and nothing else.
      {"a text and zero bytes after it", "2.0\r\n1\r\n" + std::string(5000, '\0'), std::nullopt},
      {"a zero byte and a letter after it", "abc" + std::string(3, '\0') + "d", NoText(4)},
      {"a mechanics lesson", testing::ExampleBytes("free_fall.exp"), NoText(12)},
      {"a letter far after its zero byte", "x" + std::string(9000, '\0') + "y", NoText(2)},
      {"a program", std::string("\x7f" "ELF\x02\x01\x01", 7), "它不是实验文本，是一个程序"},
      // Another lab's lesson is said for what it is, zero bytes and all.
      {"an optics document", optics, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NoTextWords(c.bytes), c.said);
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{4096}}) {
      SCOPED_TRACE(piece);
      NoTextScan scan;
      for (size_t at = 0; at < c.bytes.size(); at += piece) scan.Add(std::string_view(c.bytes).substr(at, piece));
      EXPECT_EQ(scan.Words(), c.said);
    }
  }
}

// The byte is counted where the file counts it, and the clause says it of
// what the caller names: a player's lesson after its program.
TEST(NoText, CountsTheByteInItsFileAndSaysItOfWhatIsNamed) {
  const std::string bytes = std::string("ab\0c", 4);
  EXPECT_EQ(NoTextWords(bytes, 1000), NoText(1003));
  EXPECT_EQ(NoTextWords(bytes, 0, "它带的实验"), "它带的实验不是实验文本：第 3 字节是零字节，其后还有内容");
}

}  // namespace
}  // namespace io
