#include "platform/io/program_image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <optional>
#include <span>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/testing/lab_mark.h"
#include "platform/io/tests/temp_folder.h"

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

// A player that lost its end in a copy is told from a whole one: cut in its
// program, its header or its payload, where its last four bytes are no
// offset; a player as built, one bound whole, one with bytes appended after
// its payload or its offset overwritten (damaged, not cut), and a file that
// is no program are not.
TEST(ProgramCutShort, OnlyACopyThatLostItsEnd) {
  const std::optional<std::vector<uint8_t>> self = ReadFile("/proc/self/exe");
  ASSERT_TRUE(self.has_value());
  // Two blocks behind the program, and the program's length as the offset.
  std::vector<uint8_t> bound = *self;
  for (const uint32_t n : {3000u, 40u}) {
    const size_t at = bound.size();
    bound.resize(at + 4 + n, 'p');
    Put(bound, at, n, 4);
  }
  bound.resize(bound.size() + 4);
  Put(bound, bound.size() - 4, self->size(), 4);
  const auto first = [](const std::vector<uint8_t>& b, size_t n) {
    return std::vector<uint8_t>(b.begin(), b.begin() + long(n));
  };
  std::vector<uint8_t> zeros_after = bound;
  zeros_after.resize(bound.size() + 100000, 0);
  std::vector<uint8_t> overwritten = bound;
  Put(overwritten, overwritten.size() - 4, 12, 4);
  // Blocks past any number a bind writes: each one is walked.
  std::vector<uint8_t> many = *self;
  for (int block = 0; block < 5000; ++block) {
    const size_t at = many.size();
    many.resize(at + 5, 'p');
    Put(many, at, 1, 4);
  }
  many.resize(many.size() + 4);
  Put(many, many.size() - 4, self->size(), 4);
  std::vector<uint8_t> many_overwritten = many;
  Put(many_overwritten, many_overwritten.size() - 4, 12, 4);
  ExpectOfEachFile({{"as built", *self, false},
                    {"bound whole", bound, false},
                    {"zeros after its payload", zeros_after, false},
                    {"its offset overwritten", overwritten, false},
                    {"a text", std::vector<uint8_t>(100, 'x'), false},
                    {"a fake program's header", {0x7F, 'E', 'L', 'F', '.', '.'}, false},
                    {"its offset cut", first(bound, bound.size() - 1), true},
                    {"cut in its last block", first(bound, bound.size() - 10), true},
                    {"cut between its blocks", first(bound, self->size() + 3004), true},
                    {"cut in its first block's count", first(bound, self->size() + 2), true},
                    {"cut in its program", first(bound, self->size() / 2), true},
                    {"cut in its header", first(bound, 20), true},
                    {"5000 blocks, its offset overwritten", many_overwritten, false},
                    {"5000 blocks, cut in its last", first(many, many.size() - 6), true}},
                   [](const FileReader& f) { return ProgramCutShort(f); });
}

// Words of a fixed generator, the same on every run: bytes no bind wrote.
std::vector<uint8_t> RandomWords(size_t bytes, uint32_t seed) {
  std::vector<uint8_t> out(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>(seed >> 16);
  }
  return out;
}

// What follows a program is told by a few small reads: a tail longer than
// the bound a lab's bind writes is neither cut nor anything else without a
// byte of it read (a gigabyte of zeros was walked as a quarter of a
// milliard of empty blocks, seconds of work, only for the reader to refuse
// it by its size); within the bound, bytes whose first count no bind writes
// are no blocks, and a cut payload is still cut.
TEST(ProgramCutShort, LooksAtNoMoreThanTheBoundAllows) {
  constexpr uint64_t kBound = uint64_t{64} << 20, kFar = uint64_t{1} << 30;
  // A program of 120 bytes: its header and one program header.
  std::vector<uint8_t> program = Header(true, 64, 1, 0, 0);
  program.resize(120, 0);
  const auto block = [](uint32_t n, uint8_t fill) {
    std::vector<uint8_t> b(4 + n, fill);
    Put(b, 0, n, 4);
    return b;
  };
  std::vector<uint8_t> blocks = block(3000, 'p');
  const std::vector<uint8_t> second = block(40, 'q');
  blocks.insert(blocks.end(), second.begin(), second.end());
  std::vector<uint8_t> random = RandomWords(3000, 7);
  Put(random, 0, 0x9E3779B9, 4);  // its first count below 0, as half of random words read
  std::vector<uint8_t> large_count = RandomWords(3000, 11);
  Put(large_count, 0, kBound + 1, 4);
  std::vector<uint8_t> cut_blocks = blocks;
  cut_blocks.resize(cut_blocks.size() - 10);
  const struct {
    const char* what;
    std::vector<uint8_t> tail;
    uint64_t sparse_to;  // the file made this long with zeros after the tail; 0: not
    bool cut, no_blocks;
  } cases[] = {
      {"a gigabyte of zeros", {}, kFar, false, false},
      {"a megabyte of random words, then zeros to a gigabyte", RandomWords(1 << 20, 3), kFar, false, false},
      {"blocks, then zeros to a gigabyte", blocks, kFar, false, false},
      {"a cut payload, then zeros past the bound", cut_blocks, kBound + 1000, false, false},
      {"3000 random bytes", random, 0, false, true},
      {"a first count past the bound", large_count, 0, false, true},
      {"blocks cut short", cut_blocks, 0, true, false},
      {"zeros within the bound", std::vector<uint8_t>(100000, 0), 0, false, false},
  };
  const std::string path = JoinPath(TempFolder(), "program_and_tail");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = program;
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    if (c.sparse_to) {
      ASSERT_EQ(truncate(path.c_str(), off_t(c.sparse_to)), 0);
    }
    const FileReader file(path);
    ASSERT_TRUE(file.IsOpen());
    const uint64_t before = io::testing::BytesReadByThisThread();
    EXPECT_EQ(ProgramCutShort(file, kBound), c.cut);
    EXPECT_EQ(AppendedHoldsNoBlocks(file, kBound), c.no_blocks);
    if (c.sparse_to) {
      EXPECT_LT(io::testing::BytesReadByThisThread() - before, uint64_t{64} << 10) << "its tail was read";
    }
  }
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

// A program carrying `lab`'s mark after `size` bytes, and the bytes of its
// section header table's entries to damage.
struct Marked {
  std::vector<uint8_t> bytes;
  explicit Marked(std::string_view lab, size_t size = 4000) {
    const std::vector<uint8_t> program = Sectionless(size);
    const std::string marked = io::testing::WithLabMark(std::string(program.begin(), program.end()), lab);
    bytes.assign(marked.begin(), marked.end());
  }
  uint64_t Table() const {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v |= uint64_t{bytes[0x28 + i]} << (8 * i);
    return v;
  }
  // Section `i`'s field at `at` (0 name, 4 type, 0x18 offset, 0x20 size).
  Marked& Entry(size_t i, size_t at, uint64_t v, size_t width) {
    Put(bytes, Table() + i * 64 + at, v, width);
    return *this;
  }
  Marked& Field(size_t at, uint64_t v, size_t width) {
    Put(bytes, at, v, width);
    return *this;
  }
  // The table read as `count` entries, the real three its last, and the
  // names the last: a program of that many sections.
  Marked& Sections(uint64_t count) {
    const uint64_t table = Table();
    return Field(0x28, table - (count - 3) * 64, 8).Field(0x3C, count, 2).Field(0x3E, count - 1, 2);
  }
  // The names section read from `before` bytes earlier, each name moved on
  // by as much.
  Marked& NamesFrom(uint64_t before) {
    const uint64_t names = Table() - 24;
    return Entry(2, 0x18, names - before, 8).Entry(2, 0x20, before + 24, 8).Entry(1, 0, before + 1, 4).Entry(2, 0, before + 14, 4);
  }
};

// A player is told by the mark it carries, whatever it is called: each
// lab's name is read back; a program without one, a name no lab has, or a
// mark whose headers do not hold (out of the file, wrapping, of the wrong
// kind, past the bounds) names no lab.
TEST(PlayerLab, ReadsTheLabsMarkAndNothingElse) {
  constexpr uint64_t kTop = ~uint64_t{0};
  for (const std::string_view lab : kLabs) EXPECT_EQ(PlayerLab(Marked(lab).bytes), std::string(lab)) << lab;
  const std::optional<std::vector<uint8_t>> self = ReadFile("/proc/self/exe");
  ASSERT_TRUE(self.has_value());
  std::vector<uint8_t> bound = Marked("TorvaneHeatPlayer").bytes;
  bound.insert(bound.end(), 5000, 'x');
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    std::optional<std::string> lab;
  } cases[] = {
      {"with a lesson after it", bound, "TorvaneHeatPlayer"},
      {"padded after its name", Marked("Lumora").Entry(1, 0x20, 16, 8).bytes, "Lumora"},
      {"1024 sections", Marked("Lumora", 70000).Sections(1024).bytes, "Lumora"},
      {"names of 64 KiB", Marked("Lumora", 70000).NamesFrom(65536 - 24).bytes, "Lumora"},
      {"a program without it", *self, std::nullopt},
      {"no program", std::vector<uint8_t>(5000, 'x'), std::nullopt},
      {"a name no lab has", Marked("TorvaneOtherPlayer").bytes, std::nullopt},
      {"a lab's name with a control byte", Marked("Lumora\x01").bytes, std::nullopt},
      {"a lab's name cut", Marked("TorvaneVolt").bytes, std::nullopt},
      {"taking no room in the file", Marked("Lumora").Entry(1, 4, 8, 4).bytes, std::nullopt},
      {"past the file's end", Marked("Lumora").Entry(1, 0x18, 5000, 8).bytes, std::nullopt},
      {"wrapping past 2^64", Marked("Lumora").Entry(1, 0x18, kTop - 2, 8).Entry(1, 0x20, 10, 8).bytes, std::nullopt},
      {"longer than a mark", Marked("Lumora").Entry(1, 0x18, 0, 8).Entry(1, 0x20, 257, 8).bytes, std::nullopt},
      {"names of another kind", Marked("Lumora").Entry(2, 4, 1, 4).bytes, std::nullopt},
      {"its name past the names", Marked("Lumora").Entry(1, 0, 24, 4).bytes, std::nullopt},
      {"names past the file's end", Marked("Lumora").Entry(2, 0x20, 1 << 20, 8).bytes, std::nullopt},
      {"names index past the table", Marked("Lumora").Field(0x3E, 3, 2).bytes, std::nullopt},
      {"entries of another size", Marked("Lumora").Field(0x3A, 40, 2).bytes, std::nullopt},
      {"1025 sections", Marked("Lumora", 70000).Sections(1025).bytes, std::nullopt},
      {"names past 64 KiB", Marked("Lumora", 70000).NamesFrom(65537 - 24).bytes, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayerLab(c.bytes), c.lab) << c.what;
  // From an open file, the same.
  const std::string path = JoinPath(TempFolder(), "program_copy");
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes)) << c.what;
    EXPECT_EQ(PlayerLab(FileReader(path)), c.lab) << c.what;
  }
}

// What a bind says of the player it would copy: nothing of its own lab's
// player, and the cut template's words of one cut short; another lab's
// player, or a program that is none, refused in the same shape, naming it.
TEST(TemplateRefusal, RefusesAllButTheLabsWholePlayer) {
  const std::string path = JoinPath(TempFolder(), "TorvaneVoltPlayer");
  const std::vector<uint8_t> volt = Marked("TorvaneVoltPlayer").bytes;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    std::optional<std::string> said;
  } cases[] = {
      {"the lab's player", volt, std::nullopt},
      {"another lab's", Marked("TorvaneHeatPlayer").bytes,
       "播放器模板是TorvaneHeatPlayer，不是TorvaneVoltPlayer，不能编译：" + path},
      {"no lab's", Sectionless(), "播放器模板不是TorvaneVoltPlayer，不能编译：" + path},
      {"the lab's player cut short", std::vector<uint8_t>(volt.begin(), volt.end() - 1),
       "播放器模板不是完整的播放器，不能编译：" + path},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TemplateRefusal(std::span<const uint8_t>(c.bytes), path, kVoltLab), c.said) << c.what;
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes)) << c.what;
    EXPECT_EQ(TemplateRefusal(FileReader(path), path, kVoltLab), c.said) << c.what;
  }
}

}  // namespace
}  // namespace io
