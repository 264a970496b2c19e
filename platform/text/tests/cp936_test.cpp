#include "platform/text/cp936.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <iterator>
#include <vector>

#include "platform/text/generate/cp936_from_iconv.h"

namespace {

using text::Cp936Length;
using text::FromCp936;
using text::ToCp936;
using text::TruncateCp936;

// Byte values taken from the published GBK code chart, not from the converter.
struct Known {
  std::string utf8;
  std::string cp936;
};

TEST(Cp936, KnownCharactersBothWays) {
  const Known cases[] = {
      {"", ""},
      {"abc 123", "abc 123"},
      {"中文", "\xD6\xD0\xCE\xC4"},
      {"提示", "\xCC\xE1\xCA\xBE"},
      {"°", "\xA1\xE3"},
      {"€", "\x80"},
      {"x=中;", "x=\xD6\xD0;"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Known& c : cases) {
    EXPECT_EQ(ToCp936(c.utf8), c.cp936) << c.utf8;
    EXPECT_EQ(FromCp936(c.cp936), c.utf8) << c.utf8;
    EXPECT_EQ(Cp936Length(c.utf8), c.cp936.size()) << c.utf8;
  }
}

// Undecodable bytes become U+F700 + byte, encoded here by hand in UTF-8.
std::string RawByte(unsigned char b) {
  const char32_t c = text::kRawByteBase + b;
  std::string s;
  s += static_cast<char>(0xE0 | (c >> 12));
  s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (c & 0x3F));
  return s;
}

TEST(Cp936, InvalidBytesDecodeToPrivateUseAndEncodeBack) {
  const Known cases[] = {
      {RawByte(0x81), "\x81"},                 // lone lead byte
      {RawByte(0xFF), "\xFF"},                 // never valid
      {"ab" + RawByte(0xD6), "ab\xD6"},        // lead byte at the end
      {RawByte(0x81) + " ", "\x81 "},          // trail below 0x40 is not swallowed
      {RawByte(0x81) + "/", "\x81/"},          // nor is a separator
      {RawByte(0x81) + "\x7F", "\x81\x7F"},    // 0x7F is no trail byte
      {RawByte(0xFF) + "中", "\xFF\xD6\xD0"},  // decoding resumes after the bad byte
      {"中" + RawByte(0xFE) + RawByte(0xFF), "\xD6\xD0\xFE\xFF"},
  };
  for (const Known& c : cases) {
    EXPECT_EQ(FromCp936(c.cp936), c.utf8);
    EXPECT_EQ(ToCp936(c.utf8), c.cp936);
  }
}

TEST(Cp936, EveryByteStringSurvivesARoundTrip) {
  // Every single byte, every pair with a lead byte, and pseudo-random runs.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    ASSERT_EQ(ToCp936(FromCp936(one)), one) << b;
  }
  for (int lead = 0x81; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const std::string two{static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(ToCp936(FromCp936(two)), two) << lead << " " << trail;
    }
  }
  uint32_t state = 12345;
  for (int run = 0; run < 2000; ++run) {
    std::string bytes;
    const int length = run % 17;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      bytes += static_cast<char>(state >> 24);
    }
    const std::string utf8 = FromCp936(bytes);
    ASSERT_EQ(ToCp936(utf8), bytes);
    ASSERT_EQ(Cp936Length(utf8), bytes.size());
  }
}

TEST(Cp936, CharactersWithoutAFormBecomeQuestionMarks) {
  const Known cases[] = {
      {"\xF0\x9F\x98\x80", "?"},  // U+1F600, outside the code page
      {"a\xC3", "a?"},            // truncated UTF-8
      {"\xC0\xAF", "??"},         // overlong '/'
      {"\xED\xA0\x80", "???"},    // a surrogate
      {"\xEF\x9C\xAF", "?"},      // U+F72F: private use below the raw bytes, never '/'
      {"\xEF\x9D\xBF", "?"},      // U+F77F
  };
  for (const Known& c : cases) {
    EXPECT_EQ(ToCp936(c.utf8), c.cp936);
    EXPECT_EQ(Cp936Length(c.utf8), c.cp936.size());
  }
}

TEST(Cp936, TruncationNeverSplitsACharacter) {
  struct Case {
    std::string utf8;
    size_t max_bytes;
    std::string expected;
  } cases[] = {
      {"中文", 0, ""},
      {"中文", 1, ""},
      {"中文", 3, "中"},
      {"中文", 4, "中文"},
      {"中文", 100, "中文"},
      {"a中b", 2, "a"},
      {"a中b", 3, "a中"},
      {"€中", 1, "€"},
      {RawByte(0x81) + "中", 2, RawByte(0x81)},
      {"\xF0\x9F\x98\x80x", 1, "\xF0\x9F\x98\x80"},  // becomes one '?' byte
  };
  for (const Case& c : cases) {
    const std::string cut = TruncateCp936(c.utf8, c.max_bytes);
    EXPECT_EQ(cut, c.expected) << c.utf8 << " at " << c.max_bytes;
    EXPECT_LE(Cp936Length(cut), c.max_bytes);
  }
}

// ASCII is passed over in steps of eight bytes: runs of every length up to
// three steps, before and after a character, a raw byte and malformed
// UTF-8, must convert exactly as the characters do one by one.
TEST(Cp936, AsciiRunsOfEveryLengthAroundOtherCharacters) {
  const Known middles[] = {
      {"中", "\xD6\xD0"},
      {"€", "\x80"},
      {RawByte(0xFF), "\xFF"},
      {"\xC3", "?"},
  };
  for (const Known& middle : middles) {
    for (int before = 0; before <= 24; ++before) {
      for (int after : {0, 1, 7, 8, 9, 17}) {
        const std::string a(before, 'a'), b(after, 'b');
        const std::string utf8 = a + middle.utf8 + b, cp936 = a + middle.cp936 + b;
        ASSERT_EQ(ToCp936(utf8), cp936) << before << " " << after;
        ASSERT_EQ(Cp936Length(utf8), cp936.size());
        if (middle.utf8 != "\xC3") {
          ASSERT_EQ(FromCp936(cp936), utf8) << before << " " << after;
        }
        // Written in place, the form stays within the UTF-8 length.
        std::string room(utf8.size() + 8, '#');
        ASSERT_EQ(text::ToCp936Into(utf8, room.data()), cp936.size());
        ASSERT_EQ(room.substr(0, cp936.size()), cp936);
        ASSERT_EQ(room.substr(utf8.size()), "########");
        ASSERT_EQ(text::AsciiPrefix(utf8.data(), utf8.size()), static_cast<size_t>(before));
      }
    }
  }
}

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  s += static_cast<char>(0x80 | (c & 0x3F));
  return s;
}

// The committed table is the C library converter's, pair for pair: every
// pair it makes both ways, and every other two-byte code as its raw bytes.
TEST(Cp936, TwoByteCodesAreTheConvertersPairs) {
  const std::optional<std::vector<text::generate::Cp936Pair>> pairs = text::generate::Cp936PairsFromIconv();
  if (!pairs) GTEST_SKIP() << "glibc's CP936 converter is not installed";
  std::map<uint16_t, char32_t> by_code;
  for (const auto& p : *pairs) by_code.emplace(p.code, p.character);
  ASSERT_GT(by_code.size(), 21000u);
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const std::string two{static_cast<char>(lead), static_cast<char>(trail)};
      const auto it = by_code.find(static_cast<uint16_t>(lead << 8 | trail));
      if (it == by_code.end()) {
        ASSERT_EQ(FromCp936(two).substr(0, 3), RawByte(static_cast<unsigned char>(lead))) << lead << " " << trail;
        continue;
      }
      ASSERT_EQ(FromCp936(two), Utf8(it->second)) << lead << " " << trail;
      ASSERT_EQ(ToCp936(Utf8(it->second)), two) << lead << " " << trail;
    }
  }
}

TEST(Cp936, AppendingKeepsWhatTheStringHeld) {
  std::string out = "前:";
  text::AppendFromCp936(out, "x\xD6\xD0y\xFF");
  EXPECT_EQ(out, "前:x中y" + RawByte(0xFF));
}

std::string Code(char32_t c) {
  std::string s;
  text::AppendUtf8(s, c);
  return s;
}

// What a text cannot keep is exactly what a round trip through the code page
// changes: each such character named once, in the order it first stands.
TEST(Cp936, UnkeptCharactersAreWhatARoundTripChanges) {
  using U = text::Cp936Unkept;
  const struct {
    std::string utf8;
    std::vector<U> unkept;
  } cases[] = {
      {"", {}},
      {"中文 abc €°", {}},
      {"a=9.8m/s² v₀", {{0xB2}, {0x2080}}},
      {"²₀²∆₀³", {{0xB2}, {0x2080}, {0x2206}, {0xB3}}},
      {"\xF0\x9F\x98\x80 emoji", {{0x1F600}}},
      {"e\xCC\x81", {{0x301}}},  // a lone combining mark
      {Code(0xE000), {{0xE000}}},  // private use, not a raw byte's
      {"a\xC3", {{0xC3, true}}},
      {"\xC0\xAF", {{0xC0, true}, {0xAF, true}}},
      {Code(0x85), {{0x85}}},  // a C1 control
      // A stand-in of a raw byte keeps its byte unless it would be read with
      // the next as one character.
      {RawByte(0xFF) + "中", {}},
      {"中" + RawByte(0x81), {}},
      {RawByte(0x81) + " ", {}},
      {RawByte(0x81) + "A", {{0xF781}}},
      {RawByte(0xB0) + RawByte(0xA1), {{0xF7B0}}},  // B0 A1 is 啊
      {RawByte(0x81) + "中", {{0xF781}}},
      {RawByte(0x81) + "€", {{0xF781}}},
      {RawByte(0x81) + "\xC3", {{0xC3, true}}},  // '?' is no trail byte
      {RawByte(0x80), {{0xF780}}},               // the euro's byte
      {Code(0xF740), {{0xF740}}},                // below the raw bytes' stand-ins
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::UnkeptInCp936(c.utf8), c.unkept) << c.utf8;
    EXPECT_EQ(c.unkept.empty(), FromCp936(ToCp936(c.utf8)) == c.utf8) << c.utf8;
    std::string form(c.utf8.size(), '\0');
    bool gives_back = false;
    text::ToCp936Into(c.utf8, form.data(), gives_back);
    EXPECT_EQ(gives_back, c.unkept.empty()) << c.utf8;
  }
  // Runs of stand-ins, ASCII and characters: unkept exactly when the round
  // trip changes the text, and never for a text the code page decoded.
  const std::string pieces[] = {RawByte(0x81), RawByte(0xB0), RawByte(0xA1), RawByte(0xFF), RawByte(0x80),
                                "A", " ", "中", "€", "²", std::string(9, 'x')};
  uint32_t state = 777;
  for (int run = 0; run < 3000; ++run) {
    std::string utf8, bytes;
    for (int i = 0; i < run % 7; ++i) {
      state = state * 1103515245u + 12345u;
      utf8 += pieces[(state >> 16) % std::size(pieces)];
      bytes += static_cast<char>(state >> 24);
    }
    const bool kept = FromCp936(ToCp936(utf8)) == utf8;
    ASSERT_EQ(text::UnkeptInCp936(utf8).empty(), kept) << utf8;
    // The encoder says so in the pass that writes the form.
    std::string form(utf8.size(), '\0');
    bool gives_back = false;
    form.resize(text::ToCp936Into(utf8, form.data(), gives_back));
    ASSERT_EQ(form, ToCp936(utf8));
    ASSERT_EQ(gives_back, kept) << utf8;
    ASSERT_TRUE(text::UnkeptInCp936(FromCp936(bytes)).empty()) << testing::PrintToString(bytes);
  }
}

// A format with its own way of naming a character gets every character the
// code page has no form for, and every malformed byte, to write its way;
// the rest, stand-ins of raw bytes aside, stands as it is.
TEST(Cp936, CharactersWithoutAFormAreReferredToTheirWay) {
  const auto refer = [](std::string& out, text::Cp936Unkept u, std::string_view bytes) {
    out += u.malformed ? "[byte " + std::to_string(u.code) + "]"
                       : "[" + std::to_string(u.code) + "/" + std::to_string(bytes.size()) + "]";
  };
  const struct {
    std::string utf8, referred;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"斜抛 v₀=6 m/s²", "斜抛 v[8320/3]=6 m/s[178/2]"},
      {"€中" + RawByte(0xFF), "€中[63487/3]"},
      {"a\xF0\x9F\x98\x80\xC3", "a[128512/4][byte 195]"},
  };
  for (const auto& c : cases) {
    const std::string referred = text::WithCp936References(c.utf8, refer);
    EXPECT_EQ(referred, c.referred) << c.utf8;
    EXPECT_EQ(FromCp936(ToCp936(referred)), referred);
  }
}

}  // namespace

// A page or a file of unknown encoding is taken as UTF-8 only when it is
// well formed throughout; where it is taken regardless, each malformed byte
// shows as one replacement character and the rest is kept.
TEST(Utf8, WellFormedAndRepaired) {
  const struct {
    std::string_view bytes;
    bool well_formed;
    std::string_view repaired;
  } cases[] = {
      {"", true, ""},
      {"abc", true, "abc"},
      {"\xE5\xAE\x9E\xE9\xAA\x8C", true, "\xE5\xAE\x9E\xE9\xAA\x8C"},  // 实验
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},                  // beyond the BMP
      {"a\xC3", false, "a\xEF\xBF\xBD"},                               // cut short
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong '/'
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      // 实验 in code page 936: its first two bytes happen to be a UTF-8 letter.
      {"\xCA\xB5\xD1\xE9", false, "\xCA\xB5\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::IsWellFormedUtf8(c.bytes), c.well_formed) << testing::PrintToString(c.bytes);
    EXPECT_EQ(text::WellFormedUtf8(c.bytes), c.repaired) << testing::PrintToString(c.bytes);
  }
}
