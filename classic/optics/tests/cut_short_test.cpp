// A text cut short (a copy that stopped part-way) or written over while it
// is read, as the player and light-tool read it from its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <variant>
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

// What the tables hold, record by record, to tell two loads apart.
std::string Dump(const ObjectTables& t) {
  std::string out;
  for (const int32_t kind : kTableOrder) {
    for (int i = 0; i < TableCount(t, kind); ++i) {
      out += std::to_string(kind) + ":";
      for (const StoredValue& v : RecordValues(t, kind, i)) {
        if (const auto* s = std::get_if<std::string>(&v)) out += *s;
        else if (const auto* n = std::get_if<int32_t>(&v)) out += std::to_string(*n);
        else out += std::to_string(std::get<float>(v));
        out += ",";
      }
      out += "\n";
    }
  }
  return out;
}

// Every shipped example cut short anywhere its lines run out (in a line,
// between a CR and its LF, at a line's end) is refused as a file that ends
// early, named, with where it ends and the line still wanted there. Its
// last line needs no line end, nor its CR the LF after it: cut there,
// nothing is missing and it loads as the whole file does. Cut within its
// last line, it is a shorter last line ("160" cut to "16"), which nothing
// tells from a whole one.
TEST(CutShort, AShippedExampleCutShortAnywhereIsSaidToEndThere) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_GE(examples.size(), 6u);
  auto tables = std::make_unique<ObjectTables>();
  auto whole_tables = std::make_unique<ObjectTables>();
  for (const auto& [name, text] : examples) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Load(folder.Write(name, text), *whole_tables).complete);
    ASSERT_TRUE(text.ends_with("\r\n"));
    const size_t last_line = text.rfind("\r\n", text.size() - 3) + 2;
    for (size_t n = 1; n < text.size(); ++n) {
      SCOPED_TRACE(n);
      const std::string cut = folder.path / "cut.txt";
      std::filesystem::remove(cut);  // a file truncated and written again is flushed as it closes
      folder.Write("cut.txt", text.substr(0, n));
      const LoadReport r = Load(cut, *tables);
      if (n + 2 >= text.size()) {
        EXPECT_TRUE(r.complete) << r.message;
        EXPECT_EQ(Dump(*tables), Dump(*whole_tables));
        continue;
      }
      if (n > last_line) continue;
      ASSERT_FALSE(r.complete);
      EXPECT_TRUE(r.ended_early);
      EXPECT_EQ(r.message, tool_messages::CannotRead(cut, text::CutShortWords(n, static_cast<uint64_t>(r.line) + 1)));
      EXPECT_GE(r.line, 0);
    }
  }
}

// A last line left without its line end loads whole, ended by CR LF, LF
// or CR alike; refused there for what it holds ("-" where a number is
// due), it was cut within it, and that line is named.
TEST(CutShort, ALastLineWithoutItsEndIsWholeUnlessRefusedThere) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_FALSE(examples.empty());
  const std::string& text = examples[0].second;
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  auto whole = std::make_unique<ObjectTables>();
  ASSERT_TRUE(Load(folder.Write("whole.txt", text), *whole).complete);
  auto tables = std::make_unique<ObjectTables>();
  std::string lf = text, cr = text;
  std::erase(lf, '\r');
  std::erase(cr, '\n');
  for (const std::string& unended : {text.substr(0, text.size() - 2), lf.substr(0, lf.size() - 1),
                                     cr.substr(0, cr.size() - 1)}) {
    const LoadReport r = Load(folder.Write("unended.txt", unended), *tables);
    EXPECT_TRUE(r.complete) << r.message;
    EXPECT_EQ(Dump(*tables), Dump(*whole));
  }
  const size_t last_line = text.rfind("\r\n", text.size() - 3) + 2;
  const std::string minus = text.substr(0, last_line) + "-";
  const std::string cut = folder.Write("cut.txt", minus);
  EXPECT_EQ(Load(cut, *tables).message, tool_messages::CannotRead(cut, text::CutShortWords(minus.size(), lines)));
  // Ended, the same line is no number, not a cut.
  EXPECT_EQ(Load(folder.Write("ended.txt", minus + "\r\n"), *tables).message.find("文件不完整"), std::string::npos);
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

// The text bound to this very test program, which stands in for the
// player: a whole ELF program.
std::string Bound(const std::string& text) {
  const std::optional<std::vector<uint8_t>> program = io::ReadFile("/proc/self/exe");
  EXPECT_TRUE(program.has_value());
  const std::vector<uint8_t> bound = BindText(
      program.value_or(std::vector<uint8_t>{}),
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return std::string(bound.begin(), bound.end());
}

// Bind ends a text that has no last line end with one, its other bytes as
// they are: the text runs to the player's end, and only that line end
// tells a whole one from a copy cut within its last line. A player whose
// text does not end so (glass_block's "160" read as "16" or "1", a copy a
// few bytes short, or one an older build bound) is said cut, naming it,
// its last line and where it ends.
// One shipped example a test (its name), so that each runs apart.
class BoundTexts : public ::testing::TestWithParam<std::string> {};

TEST_P(BoundTexts, EndWithALineEndAndAreCutWithoutOne) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  const auto example = std::find_if(examples.begin(), examples.end(),
                                    [](const auto& e) { return e.first == GetParam() + ".txt"; });
  ASSERT_NE(example, examples.end()) << GetParam();
  auto tables = std::make_unique<ObjectTables>();
  auto whole_tables = std::make_unique<ObjectTables>();
  std::vector<std::string> lines;
  {
    const std::string& text = example->second;
    ASSERT_TRUE(text.ends_with("\r\n"));
    const std::string bound = Bound(text);
    ASSERT_TRUE(bound.ends_with(text));
    const size_t start = bound.size() - text.size();
    ASSERT_TRUE(Load(folder.Write("whole.txt", text), *whole_tables).complete);
    std::string lf = text, cr = text;
    std::erase(lf, '\r');
    std::erase(cr, '\n');
    const struct {
      std::string text, appended;
    } unended[] = {
        {text, ""},
        {text.substr(0, text.size() - 2), "\r\n"},
        {text.substr(0, text.size() - 1), "\n"},  // its CR without the LF
        {lf.substr(0, lf.size() - 1), "\r\n"},
        {cr, ""},
        {cr.substr(0, cr.size() - 1), "\r\n"},
    };
    for (const auto& u : unended) {
      SCOPED_TRACE(::testing::PrintToString(u.text.substr(u.text.size() - 6)));
      const std::string player = folder.Write("player", Bound(u.text));
      const std::optional<std::vector<uint8_t>> carried = io::ReadFile(player);
      ASSERT_TRUE(carried.has_value());
      EXPECT_EQ(std::string(carried->begin() + static_cast<ptrdiff_t>(start), carried->end()), u.text + u.appended);
      const LoadReport r = LoadExperimentBytes(*tables, ReadAppendedText(player), lines);
      EXPECT_TRUE(r.complete) << r.message;
      EXPECT_EQ(Dump(*tables), Dump(*whole_tables));
    }
    // Copies a few bytes short: within the last line's end, within the
    // line, and its number cut to a shorter one.
    const size_t last_line = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    for (const size_t short_by : {1, 2, 3, 4}) {
      SCOPED_TRACE(short_by);
      const std::string player = folder.Write("player", bound.substr(0, bound.size() - short_by));
      const LoadReport r = LoadExperimentBytes(*tables, ReadAppendedText(player), lines);
      EXPECT_FALSE(r.complete);
      EXPECT_TRUE(r.ended_early);
      EXPECT_EQ(r.message, tool_messages::CannotRead(player, text::CutShortWords(bound.size() - short_by, last_line)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, BoundTexts,
                         ::testing::Values("concave_mirror", "converging_lens", "glass_block", "magnifier",
                                           "plane_mirror", "total_reflection"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Every shipped example is one of those above.
TEST(CutShort, EveryShippedExampleIsBoundInItsOwnTest) {
  const auto examples = ShippedExamples();
  ASSERT_EQ(examples.size(), 6u);
  for (const auto& [name, text] : examples)
    EXPECT_TRUE(name == "concave_mirror.txt" || name == "converging_lens.txt" || name == "glass_block.txt" ||
                name == "magnifier.txt" || name == "plane_mirror.txt" || name == "total_reflection.txt")
        << name;
}

// A text cut inside the last character of its last line (a line of words
// the tables no longer read, a GBK character of two bytes) is cut, bare or
// bound; the same line whole, without its line end, is whole.
TEST(CutShort, ATextCutInsideItsLastCharacterIsCut) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_FALSE(examples.empty());
  const std::string note = examples[0].second + "\xCB\xB5\xC3\xF7";  // 说明
  const size_t lines_in = static_cast<size_t>(std::count(note.begin(), note.end(), '\n')) + 1;
  auto tables = std::make_unique<ObjectTables>();
  std::vector<std::string> lines;
  EXPECT_TRUE(Load(folder.Write("note.txt", note), *tables).complete);
  const std::string half = note.substr(0, note.size() - 1);
  const std::string bare = folder.Write("half.txt", half);
  EXPECT_EQ(Load(bare, *tables).message, tool_messages::CannotRead(bare, text::CutShortWords(half.size(), lines_in)));
  const std::string bound = Bound(note);
  const std::string player = folder.Write("player", bound.substr(0, bound.size() - 3));
  const LoadReport r = LoadExperimentBytes(*tables, ReadAppendedText(player), lines);
  EXPECT_TRUE(r.ended_early);
  EXPECT_EQ(r.message, tool_messages::CannotRead(player, text::CutShortWords(bound.size() - 3, lines_in)));
}

// Bytes a zero byte ends with more after it are no text cut short but no
// text at all (a mechanics lesson, a picture, noise bound to the player),
// and an empty file never held one: each said for what it is, the zero
// byte's place in the file named.
TEST(CutShort, WhatIsNoTextIsNotSaidCut) {
  io::testing::TempFolder folder;
  const std::optional<std::vector<uint8_t>> program = io::ReadFile("/proc/self/exe");
  ASSERT_TRUE(program.has_value());
  std::string noise = "lamp\r\n12";
  noise += std::string(1, '\0') + "\x01\x02\r\n";
  const std::vector<uint8_t> bound =
      BindText(*program, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(noise.data()), noise.size()));
  const std::string player = folder.Write("player", std::string(bound.begin(), bound.end()));
  const std::string bare = folder.Write("noise.txt", noise);
  const std::string empty = folder.Write("empty.txt", "");
  auto tables = std::make_unique<ObjectTables>();
  std::vector<std::string> lines;
  const uint64_t zero_in_player = bound.size() - noise.size() + 9;
  EXPECT_EQ(LoadExperimentBytes(*tables, ReadAppendedText(player), lines).message,
            tool_messages::CannotRead(player, "它不是实验文本：第 " + std::to_string(zero_in_player) +
                                                  " 字节是零字节，其后还有内容"));
  EXPECT_EQ(Load(bare, *tables).message, tool_messages::CannotRead(bare, "它不是实验文本：第 9 字节是零字节，其后还有内容"));
  EXPECT_EQ(Load(empty, *tables).message, tool_messages::CannotRead(empty, "文件是空的"));
  // Zero bytes alone after it, as a copy under way may leave them, are
  // still a text cut short.
  const std::string zeros = folder.Write("zeros.txt", noise.substr(0, 6) + std::string(40, '\0'));
  EXPECT_TRUE(Load(zeros, *tables).ended_early);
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
