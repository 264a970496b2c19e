// A text cut short (a copy that stopped part-way) or written over while it
// is read, as the player and light-tool read it from its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "classic/optics/experiment_text.h"
#include "classic/optics/player_file.h"
#include "platform/io/files.h"
#include "platform/io/tests/rewritten_while_read.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"

namespace light {
namespace {

std::vector<std::pair<std::string, std::string>> ShippedExamples() {
  const char* source = std::getenv("TORVANE_SOURCE");
  std::vector<std::pair<std::string, std::string>> examples;
  if (!source) return examples;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(source) + "/examples/light")) {
    const auto bytes = io::ReadFile(entry.path().string());
    examples.emplace_back(entry.path().filename().string(), std::string(bytes->begin(), bytes->end()));
  }
  std::sort(examples.begin(), examples.end());
  return examples;
}

LoadReport Load(const std::string& path, ObjectTables& tables) {
  std::vector<std::string> lines;
  return LoadExperimentBytes(tables, ReadExperimentFile(path), lines);
}

// Every shipped example cut short anywhere (in a line, between a CR and
// its LF, at a line's end) is refused as a file that ends early, named,
// with where it ends and the line still wanted there: the line its lines
// ran out before, or the last one, cut within. None loads, not even cut
// within its last line, whose value would be another ("160" cut to "16").
// Whole, each loads.
TEST(CutShort, AShippedExampleCutShortAnywhereIsSaidToEndThere) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_GE(examples.size(), 6u);
  auto tables = std::make_unique<ObjectTables>();
  for (const auto& [name, text] : examples) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Load(folder.Write(name, text), *tables).complete);
    for (size_t n = 0; n < text.size(); ++n) {
      SCOPED_TRACE(n);
      const std::string cut = folder.path / "cut.txt";
      std::filesystem::remove(cut);  // a file truncated and written again is flushed as it closes
      folder.Write("cut.txt", text.substr(0, n));
      const LoadReport r = Load(cut, *tables);
      ASSERT_FALSE(r.complete);
      EXPECT_TRUE(r.ended_early);
      EXPECT_EQ(r.message, tool_messages::CannotRead(cut, text::CutShortWords(n, static_cast<uint64_t>(r.line) + 1)));
      EXPECT_GE(r.line, 0);
    }
  }
}

// Cut within its last line, a text is cut where that line is: "160" cut to
// "16" names line 3 of three.
TEST(CutShort, ATextCutWithinItsLastLineNamesThatLine) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_FALSE(examples.empty());
  const std::string& text = examples[0].second;
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  auto tables = std::make_unique<ObjectTables>();
  for (const size_t off : {size_t{1}, size_t{2}, size_t{3}}) {
    SCOPED_TRACE(off);
    const std::string cut = folder.Write("cut" + std::to_string(off) + ".txt", text.substr(0, text.size() - off));
    EXPECT_EQ(Load(cut, *tables).message,
              tool_messages::CannotRead(cut, text::CutShortWords(text.size() - off, lines)));
  }
}

// A player cut within its own program (a copy that stopped long before
// the text) is said cut, naming it, as a text cut short is: not as a text
// past its bound made of the program's bytes. Cut within its text, it is a
// text cut short, its lines named.
TEST(CutShort, APlayerCutWithinItsProgramIsSaidCut) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_FALSE(examples.empty());
  const std::string& text = examples[0].second;
  // This very test program stands in for the player: a whole ELF program.
  const std::optional<std::vector<uint8_t>> program = io::ReadFile("/proc/self/exe");
  ASSERT_TRUE(program.has_value());
  const std::vector<uint8_t> bound =
      BindText(*program, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  const std::string player = folder.Write("player", std::string(bound.begin(), bound.end()));
  auto tables = std::make_unique<ObjectTables>();
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadExperimentBytes(*tables, ReadAppendedText(player), lines).complete);
  for (const size_t n : {program->size() - 1, program->size() - 5000, program->size() / 2, size_t{100}, size_t{10}}) {
    SCOPED_TRACE(n);
    std::filesystem::resize_file(player, n);
    const LoadReport r = LoadExperimentBytes(*tables, ReadAppendedText(player), lines);
    EXPECT_FALSE(r.complete);
    EXPECT_TRUE(r.ended_early);
    EXPECT_EQ(r.message, tool_messages::CannotRead(player, text::CutShortWords(n)));
  }
}

// A text written over while it is read (in place, its length and write
// time as they were, a name made for it meanwhile) is said to have changed,
// not loaded as a mix of two versions.
TEST(CutShort, ATextWrittenOverWhileItIsReadIsSaidToHaveChanged) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_FALSE(examples.empty());
  const std::string path = folder.Write(examples[0].first, examples[0].second);
  {
    const io::testing::RewrittenWhileRead rewritten(path);
    const ExperimentBytes read = ReadExperimentFile(path);
    EXPECT_EQ(read.status, ExperimentBytes::Status::Unreadable);
    EXPECT_EQ(read.reason, "它在读取时变了，在原处被改写了，长度仍是 " + std::to_string(examples[0].second.size()) +
                               " 字节");
  }
  folder.Write(examples[0].first, examples[0].second);
  auto tables = std::make_unique<ObjectTables>();
  EXPECT_TRUE(Load(path, *tables).complete);
}

}  // namespace
}  // namespace light
