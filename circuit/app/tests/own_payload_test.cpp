// The payload after a player's own bytes, read without them.
#include "circuit/app/own_payload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/appended_payload.h"
#include "platform/io/tests/temp_folder.h"

namespace circuit {
namespace {

// A program of `size` bytes whose ELF header says so (its section headers
// end the file), as a linked player is.
std::vector<uint8_t> Program(size_t size) {
  std::vector<uint8_t> p(size, 0x90);
  std::fill(p.begin(), p.begin() + 64, uint8_t{0});
  p[0] = 0x7F, p[1] = 'E', p[2] = 'L', p[3] = 'F', p[4] = 2, p[5] = 1, p[6] = 1;
  const uint64_t shoff = size - 2 * 64;
  for (int i = 0; i < 8; ++i) p[0x28 + i] = static_cast<uint8_t>(shoff >> (8 * i));
  p[0x3A] = 64, p[0x3C] = 2;  // two section headers of 64 bytes
  return p;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(OwnPayload, ThePayloadAloneOrWhyThereIsNone) {
  io::testing::TempFolder folder;
  const std::vector<uint8_t> program = Program(4096);
  io::PayloadWriter writer;
  writer.Add(Bytes("names"));
  writer.Add(Bytes("text"));
  const std::vector<uint8_t> bound = writer.Bind(program);
  // The blocks as the container holds them, with nothing before them.
  std::vector<uint8_t> blocks(bound.begin() + static_cast<long>(program.size()), bound.end());
  std::fill(blocks.end() - 4, blocks.end(), uint8_t{0});

  std::vector<uint8_t> past_end = bound;
  past_end[past_end.size() - 2] = 0x7F;  // an offset far beyond the file
  std::vector<uint8_t> inside = bound;   // an offset back into the program: damaged, not bare
  inside[inside.size() - 4] = 0x10;
  inside[inside.size() - 3] = 0;
  std::vector<uint8_t> from_inside(inside.begin() + 0x10, inside.end());
  std::fill(from_inside.end() - 4, from_inside.end(), uint8_t{0});

  struct Case {
    const char* what;
    std::string path;
    OwnPayload::Status status;
    std::vector<uint8_t> container;
  };
  const std::vector<Case> cases = {
      {"a bound player", folder.Write("bound", bound), OwnPayload::Status::kRead, blocks},
      {"a bare player", folder.Write("bare", program), OwnPayload::Status::kNothingBound, {}},
      {"an offset into the program", folder.Write("inside", inside), OwnPayload::Status::kRead, from_inside},
      {"an offset past the end", folder.Write("past", past_end), OwnPayload::Status::kRead, {}},
      {"three bytes", folder.Write("short", std::string("abc")), OwnPayload::Status::kRead, {}},
      {"no such file", (folder.path / "missing").string(), OwnPayload::Status::kCannotOpen, {}},
  };
  for (const Case& c : cases) {
    const OwnPayload read = ReadOwnPayload(c.path);
    EXPECT_EQ(read.status, c.status) << c.what;
    EXPECT_EQ(read.container, c.container) << c.what;
  }
  // The container unpacks as the whole bound file does.
  const std::optional<io::PayloadReader> reader = io::PayloadReader::Open(blocks);
  ASSERT_TRUE(reader.has_value());
}

}  // namespace
}  // namespace circuit
