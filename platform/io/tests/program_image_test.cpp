#include "platform/io/program_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/io/files.h"

namespace io {
namespace {

void Put(std::vector<uint8_t>& b, size_t at, uint64_t v, size_t width) {
  for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An ELF header of the class with its program and section header tables.
std::vector<uint8_t> Header(bool wide, uint64_t phoff, uint64_t phnum, uint64_t shoff, uint64_t shnum) {
  std::vector<uint8_t> b(wide ? 64 : 52, 0);
  b[0] = 0x7F, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = wide ? 2 : 1, b[5] = 1, b[6] = 1;
  const size_t word = wide ? 8 : 4, sizes = wide ? 0x36 : 0x2A;
  Put(b, wide ? 0x20 : 0x1C, phoff, word);
  Put(b, wide ? 0x28 : 0x20, shoff, word);
  Put(b, sizes, wide ? 56 : 32, 2);
  Put(b, sizes + 2, phnum, 2);
  Put(b, sizes + 4, wide ? 64 : 40, 2);
  Put(b, sizes + 6, shnum, 2);
  return b;
}

TEST(ElfImageSize, EndsAtTheFurtherHeaderTable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> header;
    std::optional<uint64_t> size;
  };
  std::vector<uint8_t> big_endian = Header(true, 64, 1, 1000, 3);
  big_endian[5] = 2;
  std::vector<uint8_t> cut = Header(true, 64, 1, 100, 1);
  cut.resize(40);
  const std::vector<Case> cases = {
      {"64-bit, sections last", Header(true, 64, 13, 30000, 38), 30000 + 38 * 64},
      {"64-bit, program headers last", Header(true, 5000, 2, 64, 1), 5000 + 2 * 56},
      {"32-bit", Header(false, 52, 9, 7000, 30), 7000 + 30 * 40},
      {"no tables: the header alone", Header(true, 0, 0, 0, 0), 64},
      {"a text", std::vector<uint8_t>(64, 'x'), std::nullopt},
      {"big-endian", big_endian, std::nullopt},
      {"cut short", cut, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ElfImageSize(c.header), c.size) << c.what;
}

// Offsets are 64 bits wide: a table placed near 2^64 ends past any file,
// where its end wrapped round to a small number and a program cut short
// was taken whole, or a bound one for a bare one.
TEST(ElfImageSize, ATableEndingPast64BitsIsNoImage) {
  constexpr uint64_t kTop = ~uint64_t{0};
  std::vector<uint8_t> widest = Header(true, 64, 1, kTop - 0xFFFEull * 0xFFFF + 1000, 0xFFFF);
  Put(widest, 0x3A, 0xFFFF, 2);  // the largest entries the header can claim, times the most entries
  const struct {
    const char* what;
    std::vector<uint8_t> header;
  } cases[] = {
      {"section headers near 2^64", Header(true, 64, 1, kTop - 63, 3)},
      {"program headers near 2^64", Header(true, kTop - 100, 2, 4000, 3)},
      {"section headers ending exactly at 2^64", Header(true, 64, 1, kTop - 3 * 64 + 1, 3)},
      {"entry size times count past 2^64", widest},
  };
  for (const auto& c : cases) EXPECT_EQ(ElfImageSize(c.header), std::nullopt) << c.what;
  // The last end that fits is an image (of no file).
  EXPECT_EQ(ElfImageSize(Header(true, 64, 1, kTop - 3 * 64, 3)), kTop);
  const struct {
    uint64_t offset, entry_size, count;
    std::optional<uint64_t> end;
  } tables[] = {
      {100, 64, 3, 292},         {kTop, 0, 5, kTop},          {kTop, 1, 1, std::nullopt},
      {0, uint64_t{1} << 33, uint64_t{1} << 31, std::nullopt}, {0, uint64_t{1} << 32, uint64_t{1} << 31, uint64_t{1} << 63},
  };
  for (const auto& t : tables)
    EXPECT_EQ(TableEnd(t.offset, t.entry_size, t.count), t.end) << t.offset << " " << t.entry_size << " " << t.count;
}

// This test program's own file: its image is the whole file.
TEST(ElfImageSize, OfARealProgramIsItsFileSize) {
  const std::optional<std::vector<uint8_t>> self = ReadFile("/proc/self/exe");
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(ElfImageSize(*self), self->size());
}

// A file's bytes and what a test of files expects of it.
struct FileCase {
  const char* what;
  std::vector<uint8_t> bytes;
  bool expected;
};

// Each case written to a file and opened: `test` of the open file is what
// the case expects.
void ExpectOfEachFile(const std::vector<FileCase>& cases, bool (*test)(const FileReader&)) {
  const std::string path = JoinPath(TempFolder(), "program_copy");
  for (const FileCase& c : cases) {
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes)) << c.what;
    const FileReader file(path);
    ASSERT_TRUE(file.IsOpen()) << c.what;
    EXPECT_EQ(test(file), c.expected) << c.what;
  }
}

// A copy of a program as built carries nothing; one byte after it, or a file
// that is no program at all, is not taken for a bare player.
TEST(NothingAppended, OnlyAProgramThatEndsWithItsImage) {
  const std::optional<std::vector<uint8_t>> self = ReadFile("/proc/self/exe");
  ASSERT_TRUE(self.has_value());
  std::vector<uint8_t> bound = *self;
  bound.push_back(0);
  ExpectOfEachFile({{"as built", *self, true},
                    {"something after it", bound, false},
                    {"a text", std::vector<uint8_t>(100, 'x'), false},
                    {"empty", {}, false}},
                   NothingAppended);
}

// A template for a player must be a program whole: a copy cut anywhere, or
// one without its section headers whose loaded segment runs past its end,
// is refused; bytes appended after a whole program are not its concern.
TEST(WholeProgram, RefusesAProgramCutShortAnywhere) {
  const std::optional<std::vector<uint8_t>> self = ReadFile("/proc/self/exe");
  ASSERT_TRUE(self.has_value());
  const auto first = [&](size_t n) { return std::vector<uint8_t>(self->begin(), self->begin() + n); };
  std::vector<uint8_t> bound = *self;
  bound.insert(bound.end(), 5000, 'x');
  // No section headers (as a program stripped of them is): a program header
  // table of one loaded segment of 4000 bytes from offset 0.
  std::vector<uint8_t> sectionless = Header(true, 64, 1, 0, 0);
  sectionless[0x10] = 2;  // an executable
  sectionless.resize(4000, 0);
  Put(sectionless, 64, 1, 4);          // PT_LOAD
  Put(sectionless, 64 + 0x20, 4000, 8);  // p_filesz
  std::vector<uint8_t> not_loaded = sectionless;
  Put(not_loaded, 64, 4, 4);  // PT_NOTE alone
  std::vector<uint8_t> relocatable = sectionless;
  relocatable[0x10] = 1;
  const std::vector<FileCase> cases = {
      {"as built", *self, true},
      {"with a lesson after it", bound, true},
      {"without section headers", sectionless, true},
      {"half", first(self->size() / 2), false},
      {"its first 1000 bytes", first(1000), false},
      {"all but its last byte", first(self->size() - 1), false},
      {"its header alone", first(64), false},
      {"empty", {}, false},
      {"a text", std::vector<uint8_t>(100000, 'x'), false},
      {"without section headers, cut in its segment", std::vector<uint8_t>(sectionless.begin(), sectionless.end() - 1),
       false},
      {"nothing loaded", not_loaded, false},
      {"an object file", relocatable, false},
  };
  ExpectOfEachFile(cases, WholeProgram);
  // Held whole, as a bind holds the player it copies, the same.
  for (const FileCase& c : cases) EXPECT_EQ(WholeProgram(std::span<const uint8_t>(c.bytes)), c.expected) << c.what;
}

// A program without section headers, of one loaded segment of `size` bytes
// from its start: what a lab's mark is appended to.
std::vector<uint8_t> Sectionless(size_t size = 4000) {
  std::vector<uint8_t> b = Header(true, 64, 1, 0, 0);
  b[0x10] = 2;  // an executable
  b.resize(size, 0);
  Put(b, 64, 1, 4);            // PT_LOAD
  Put(b, 64 + 0x20, size, 8);  // p_filesz
  return b;
}

// Offsets wrapping past 2^64 to within a file make no image of it: a
// program whose section headers claim to lie near 2^64 is not whole, nor
// taken for a bare player, though the wrapped end lands inside it or just
// at its end.
TEST(WholeProgram, RefusesHeaderTablesWrappingPast64Bits) {
  constexpr uint64_t kTop = ~uint64_t{0};
  // A table longer than `end` whose end wraps round to `end`.
  const auto wrapping = [](uint64_t end, uint64_t entry_size, uint64_t count) {
    std::vector<uint8_t> b = Sectionless();
    Put(b, 0x28, kTop - (entry_size * count - end) + 1, 8);  // e_shoff
    Put(b, 0x3A, entry_size, 2);
    Put(b, 0x3C, count, 2);
    return b;
  };
  const std::vector<FileCase> cases = {{"section headers ending inside it", wrapping(1000, 64, 100), false},
                                       {"section headers ending at its end", wrapping(4000, 64, 100), false},
                                       {"the largest table ending inside it", wrapping(1000, 0xFFFF, 0xFFFF), false}};
  ExpectOfEachFile(cases, WholeProgram);
  ExpectOfEachFile(cases, NothingAppended);
  for (const FileCase& c : cases) EXPECT_FALSE(WholeProgram(std::span<const uint8_t>(c.bytes))) << c.what;
}

}  // namespace
}  // namespace io
