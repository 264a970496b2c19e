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

}  // namespace
}  // namespace io
