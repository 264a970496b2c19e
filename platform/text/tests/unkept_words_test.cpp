#include "platform/text/unkept_words.h"

#include <gtest/gtest.h>

namespace {

using U = text::Cp936Unkept;

// A message names what a text cannot keep so the teacher can find it: the
// character and its code, a control by its code alone, a byte as a byte.
TEST(UnkeptWords, NameEachCharacterSoItCanBeFound) {
  const struct {
    std::vector<U> unkept;
    std::string words;
  } cases[] = {
      {{{0xB2}, {0x2080}}, "“²”（U+00B2）、“₀”（U+2080）"},
      {{{0x1F600}}, "“😀”（U+1F600）"},
      {{{0}, {0x85}, {0x7F}}, "U+0000、U+0085、U+007F"},
      {{{0xFF, true}}, "字节 0xFF"},
      {{{0xE000}}, "“\xEE\x80\x80”（U+E000）"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::UnkeptWords(c.unkept), c.words);

  // A pasted paragraph of another script names ten and counts them all.
  std::vector<U> many;
  for (char32_t c = 0xAC00; c < 0xAC00 + 12; ++c) many.push_back({c});
  const std::string words = text::UnkeptWords(many);
  EXPECT_NE(words.find("（U+AC09）"), std::string::npos);
  EXPECT_EQ(words.find("U+AC0A"), std::string::npos);
  EXPECT_TRUE(words.ends_with("（U+AC09）等 12 个字符")) << words;
}

}  // namespace
