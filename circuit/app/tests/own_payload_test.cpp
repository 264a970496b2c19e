// Whether a player carries an experiment after its own program.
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
// end the file, as a linked player's do), its last bytes not 0.
std::vector<uint8_t> Program(size_t size) {
  std::vector<uint8_t> p(size, 0x90);
  std::fill(p.begin(), p.begin() + 64, uint8_t{0});
  p[0] = 0x7F, p[1] = 'E', p[2] = 'L', p[3] = 'F', p[4] = 2, p[5] = 1, p[6] = 1;
  const uint64_t shoff = size - 2 * 64;
  for (int i = 0; i < 8; ++i) p[0x28 + i] = static_cast<uint8_t>(shoff >> (8 * i));
  p[0x3A] = 64, p[0x3C] = 2;  // two section headers of 64 bytes
  return p;
}

TEST(OwnPayload, NothingIsBoundOnlyToAProgramThatEndsWithItsImage) {
  io::testing::TempFolder folder;
  const std::vector<uint8_t> program = Program(4096);
  io::PayloadWriter writer;
  writer.Add(std::string_view("text"));
  std::vector<uint8_t> damaged = writer.Bind(program);
  damaged[damaged.size() - 2] = 0x7F;  // a payload offset far beyond the file
  struct Case {
    const char* what;
    std::string path;
    bool nothing_bound;
  };
  const std::vector<Case> cases = {
      {"a bare player", folder.Write("bare", program), true},
      {"a bound player", folder.Write("bound", writer.Bind(program)), false},
      {"a damaged payload", folder.Write("damaged", damaged), false},
      {"a text, not a program", folder.Write("text", std::string("Torvane--电学")), false},
      // Shorter than its image: a copy cut short, said so as it is unpacked.
      {"a player cut within its program", folder.Write("cut", std::vector<uint8_t>(program.begin(), program.end() - 1000)),
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(NothingBound(io::FileReader(c.path)), c.nothing_bound) << c.what;
}

}  // namespace
}  // namespace circuit
