// Where a bound player's text starts, binding, and reading the text back,
// against ELF files laid out byte by byte.
#include "classic/optics/player_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "classic/optics/experiment_text.h"
#include "platform/io/files.h"

namespace light {
namespace {

void Put(std::vector<uint8_t>& b, size_t at, uint64_t v, size_t bytes, bool big = false) {
  for (size_t i = 0; i < bytes; ++i) {
    b[at + (big ? bytes - 1 - i : i)] = static_cast<uint8_t>(v >> (8 * i));
  }
}

struct Section {
  uint32_t type;
  uint64_t offset, size;
};

// A 64-bit little-endian ELF file of `size` bytes whose section header table
// lies at `shoff`.
std::vector<uint8_t> Elf64(size_t size, uint64_t shoff, const std::vector<Section>& sections) {
  std::vector<uint8_t> b(size, 0);
  std::memcpy(b.data(),
              "\x7f"
              "ELF\x02\x01\x01",
              7);
  Put(b, 0x28, shoff, 8);
  Put(b, 0x34, 64, 2);  // header size
  Put(b, 0x3A, 64, 2);
  Put(b, 0x3C, sections.size(), 2);
  for (size_t i = 0; i < sections.size() && shoff + 64 * (i + 1) <= size; ++i) {
    const size_t e = shoff + 64 * i;
    Put(b, e + 4, sections[i].type, 4);
    Put(b, e + 0x18, sections[i].offset, 8);
    Put(b, e + 0x20, sections[i].size, 8);
  }
  return b;
}

// The same as a 32-bit big-endian file.
std::vector<uint8_t> Elf32Big(size_t size, uint32_t shoff, const std::vector<Section>& sections) {
  std::vector<uint8_t> b(size, 0);
  std::memcpy(b.data(),
              "\x7f"
              "ELF\x01\x02\x01",
              7);
  Put(b, 0x20, shoff, 4, true);
  Put(b, 0x28, 52, 2, true);
  Put(b, 0x2E, 40, 2, true);
  Put(b, 0x30, sections.size(), 2, true);
  for (size_t i = 0; i < sections.size(); ++i) {
    const size_t e = shoff + 40 * i;
    Put(b, e + 4, sections[i].type, 4, true);
    Put(b, e + 0x10, sections[i].offset, 4, true);
    Put(b, e + 0x14, sections[i].size, 4, true);
  }
  return b;
}

TEST(ElfImage, EndsWithTheLastPartItsHeadersDescribe) {
  // The section table (1000 + 3 x 64) is the last part; a section without
  // file bytes and one that claims more than the file holds do not count.
  const auto elf = Elf64(1500, 1000, {{0, 0, 0}, {1, 200, 700}, {8, 100, 1000000}});
  EXPECT_EQ(ElfImageEnd(elf), 1192u);
  EXPECT_EQ(ElfImageEnd(Elf64(1500, 200, {{1, 300, 1100}})), 1400u);    // a section reaching further
  EXPECT_EQ(ElfImageEnd(Elf64(1500, 1000, {{1, 200, ~0ull}})), 1064u);  // its end does not fit 64 bits
  EXPECT_EQ(ElfImageEnd(Elf64(1500, 1490, {{1, 0, 10}})), 64u);         // the table itself is cut off
  EXPECT_EQ(ElfImageEnd(Elf32Big(400, 200, {{0, 0, 0}, {1, 52, 300}})), 352u);
  EXPECT_EQ(ElfImageEnd(std::vector<uint8_t>(100, 0)), 0u);  // no ELF file
}

// The first 64 bytes of a 64-bit ELF file whose header tables both start
// right after that header.
std::vector<uint8_t> Elf64Head(uint64_t phentsize, uint64_t phnum, uint64_t shentsize, uint64_t shnum) {
  std::vector<uint8_t> b = Elf64(64, 64, {});
  Put(b, 0x20, 64, 8);
  Put(b, 0x36, phentsize, 2);
  Put(b, 0x38, phnum, 2);
  Put(b, 0x3A, shentsize, 2);
  Put(b, 0x3C, shnum, 2);
  return b;
}

// A crafted file of 1 GiB whose headers claim tables no player has: the
// tables are not read (a read of what they claim would take the whole
// gigabyte), and the image is the ELF header alone.
TEST(ElfImage, HeaderTablesLargerThanAPlayersOwnAreNotRead) {
  struct Case {
    const char* name;
    uint64_t phentsize, phnum, shentsize, shnum;
  } const cases[] = {
      {"65,535 program headers of 16 KB", 16384, 65535, 64, 0},
      {"65,535 section headers of 16 KB", 56, 0, 16384, 65535},
      {"65,535 section headers of the ELF entry size", 56, 0, 64, 65535},
      {"program headers of another size than the ELF class has", 64, 10, 64, 0},
  };
  constexpr uint64_t kSize = uint64_t{1} << 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> head = Elf64Head(c.phentsize, c.phnum, c.shentsize, c.shnum);
    size_t largest = 0;
    const auto read = [&](uint64_t offset, size_t n, uint8_t* out) {
      largest = std::max(largest, n);
      if (n > (size_t{1} << 20)) return false;
      for (size_t i = 0; i < n; ++i) out[i] = offset + i < head.size() ? head[offset + i] : 0;
      return true;
    };
    EXPECT_EQ(ElfImageEnd(kSize, read), 64u);
    EXPECT_LE(largest, 64u);
  }
  // A player's own tables are still read: 11 program and 41 section headers.
  const std::vector<uint8_t> real = Elf64Head(56, 11, 64, 41);
  const auto zeros = [&](uint64_t offset, size_t n, uint8_t* out) {
    for (size_t i = 0; i < n; ++i) out[i] = offset + i < real.size() ? real[offset + i] : 0;
    return true;
  };
  EXPECT_EQ(ElfImageEnd(kSize, zeros), 64u + 41 * 64);
}

TEST(ElfImage, OfThisTestProgramIsTheWholeFile) {
  const auto self = io::ReadFile("/proc/self/exe");
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(ElfImageEnd(*self), self->size());
}

TEST(TextOffset, Is883712UnlessTheProgramIsLonger) {
  EXPECT_EQ(TextOffsetOf(Elf64(2000, 1000, {{1, 100, 10}})), kTextOffset);
  EXPECT_EQ(TextOffsetOf(Elf64(900100, 900000, {{1, 100, 10}})), 900064u);
  std::vector<uint8_t> mz(1000, 0);
  mz[0] = 'M';
  mz[1] = 'Z';
  EXPECT_EQ(TextOffsetOf(mz), kTextOffset);
  EXPECT_TRUE(IsProgram(mz));
  EXPECT_FALSE(IsProgram(std::vector<uint8_t>{'3', '\r', '\n'}));
}

class PlayerFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = io::JoinPath(folder_, name);
    EXPECT_TRUE(io::WriteFileAtomic(path, bytes));
    return path;
  }
  static std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
  std::string folder_ = io::TempFolder();
};

TEST_F(PlayerFiles, BindingFillsAShortPlayerAndTheTextReadsBack) {
  const auto player = Elf64(3000, 2000, {{1, 100, 10}});
  // The text's last line, left without its end, is given one.
  const auto bound = BindText(player, Bytes("line 0\r\nline 1"));
  ASSERT_EQ(bound.size(), kTextOffset + 16);
  EXPECT_TRUE(std::equal(player.begin(), player.end(), bound.begin()));
  EXPECT_EQ(bound[kTextOffset - 1], 0);
  const std::string path = Write("short", bound);
  const ExperimentBytes text = ReadAppendedText(path);
  EXPECT_EQ(text.status, ExperimentBytes::Status::Ok);
  EXPECT_EQ(text.text, "line 0\r\nline 1\r\n");
  EXPECT_EQ(ReadExperimentFile(path).text, "line 0\r\nline 1\r\n");
  // Binding the bound player again replaces its text.
  const auto again = BindText(bound, Bytes("other\r\n"));
  EXPECT_EQ(ReadAppendedText(Write("again", again)).text, "other\r\n");
}

TEST_F(PlayerFiles, ALongerPlayerTakesItsTextRightAfterItsImage) {
  const auto player = Elf64(900064, 900000, {{1, 100, 10}});
  const auto bound = BindText(player, Bytes("3\n"));
  ASSERT_EQ(bound.size(), 900066u);
  EXPECT_EQ(ReadAppendedText(Write("long", bound)).text, "3\n");
}

TEST_F(PlayerFiles, ReadsBareTextsAndRefusesWhatIsNoTextFile) {
  EXPECT_EQ(ReadExperimentFile(Write("bare.txt", Bytes("0\r\n1\r\n"))).text, "0\r\n1\r\n");
  // A player with nothing appended has an empty text.
  const ExperimentBytes empty = ReadExperimentFile(Write("empty", Elf64(kTextOffset, 1000, {})));
  EXPECT_EQ(empty.status, ExperimentBytes::Status::Ok);
  EXPECT_TRUE(empty.text.empty());
  // 99,999 bytes are a text; one more is too long, bare or bound.
  EXPECT_EQ(ReadExperimentFile(Write("max", std::vector<uint8_t>(kMaxTextBytes, '1'))).status,
            ExperimentBytes::Status::Ok);
  EXPECT_EQ(ReadExperimentFile(Write("over", std::vector<uint8_t>(kMaxTextBytes + 1, '1'))).status,
            ExperimentBytes::Status::TooLong);
  auto long_bound = Elf64(kTextOffset, 1000, {});
  long_bound.resize(kTextOffset + kMaxTextBytes + 1, '1');
  const ExperimentBytes over_bound = ReadAppendedText(Write("over-bound", long_bound));
  EXPECT_EQ(over_bound.status, ExperimentBytes::Status::TooLong);
  // The player's screen names the player, read as its own or given to the
  // tool; a bare text is "this" text.
  for (const ExperimentBytes& bytes : {over_bound, ReadExperimentFile(Write("over-bound", long_bound))}) {
    ObjectTables tables;
    std::vector<std::string> lines;
    EXPECT_EQ(LoadExperimentBytes(tables, bytes, lines).message,
              std::string(kMsgTextTooLong) + "（“over-bound”末尾的实验数据有 100000 字节）");
  }
  // A sparse gigabyte behind headers that claim 65,535 tables of 16 KB is
  // refused by its size, without reading what the headers claim.
  const std::string crafted = Write("crafted", Elf64Head(16384, 65535, 16384, 65535));
  std::filesystem::resize_file(crafted, uint64_t{1} << 30);
  EXPECT_EQ(ReadExperimentFile(crafted).status, ExperimentBytes::Status::TooLong);
  EXPECT_EQ(ReadAppendedText(crafted).status, ExperimentBytes::Status::TooLong);
  std::filesystem::remove(crafted);
  EXPECT_EQ(ReadExperimentFile(io::JoinPath(folder_, "missing")).status, ExperimentBytes::Status::Unreadable);
  EXPECT_EQ(ReadExperimentFile(folder_).status, ExperimentBytes::Status::Unreadable);
  const std::string fifo = io::JoinPath(folder_, "fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadExperimentFile(fifo).status, ExperimentBytes::Status::Unreadable);  // unread, no waiting
}

}  // namespace
}  // namespace light
