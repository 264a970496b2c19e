// A file cut short, as a copy stopped part-way leaves it, is said cut and
// named: every shipped example cut anywhere, and a bound player that lost its
// end. A text cut within its note's heading was taken whole without the
// note, the other cuts were "这不是一个有效的实验文件" without the file and
// often without a reason, and a cut player was "打开时出错".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "circuit/documents/payload.h"
#include "circuit/documents/tests/text_builder.h"
#include "platform/io/tests/cut_files.h"
#include "platform/text/cp936.h"

// Named: the test sources compile together.
namespace circuit::cut_files_test {
namespace {

namespace fs = std::filesystem;

using io::testing::ReadWhole;
using io::testing::SaidCut;
using ToolRun = SplitOutcome;

ToolRun Tool(const std::string& arguments, const io::testing::TempFolder& folder) {
  return io::testing::RunTool("circuit-tool", arguments, folder);
}

// Where a text may end by its layout: after a whole section, before the
// heading of a later one, which a text may leave out.
std::set<size_t> SectionEnds(const std::string& bytes) {
  std::set<size_t> ends;
  for (const char* heading : {kVariablesHeading, kTextsHeading, kCurvesHeading}) {
    const size_t at = bytes.find("\r\n" + text::ToCp936(heading) + "\r\n");
    if (at != std::string::npos) ends.insert(at + 2);
  }
  return ends;
}

TEST(CutCircuitFiles, EveryExampleCutAnywhereIsSaidCutAndWholeReadsAsBefore) {
  const std::vector<fs::path> examples = io::testing::SourceFilesEndingIn("examples/circuit", ".ele");
  ASSERT_GE(examples.size(), 6u);
  for (const fs::path& example : examples) {
    SCOPED_TRACE(example.filename().string());
    const std::string bytes = ReadWhole(example);
    ExperimentText read;
    const ReadOutcome whole = ReadExperimentText(bytes, read);
    ASSERT_TRUE(whole.ok);
    EXPECT_FALSE(TextFileEndsEarly(bytes, whole));
    const std::string as_read = WriteExperimentText(read);
    // A text may stop after any of its sections (the layout lets it leave
    // the later ones out): each example has three such places, and the
    // section's last line ("0") needs no line end there, nor its CR the LF
    // after it. Nor does the text's last line: cut there, nothing is
    // missing, and it reads as the whole file.
    std::set<size_t> ends;
    for (const size_t end : SectionEnds(bytes)) ends.insert({end, end - 1, end - 2});
    EXPECT_EQ(ends.size(), 9u);
    ASSERT_TRUE(bytes.ends_with("\r\n0\r\n"));
    const std::set<size_t> last_line_whole = {bytes.size() - 2, bytes.size() - 1};
    std::vector<size_t> taken, whole_refused;
    for (size_t n = 1; n < bytes.size(); ++n) {
      const std::string_view cut = std::string_view(bytes).substr(0, n);
      const ReadOutcome outcome = ReadExperimentText(cut, read);
      if (ends.contains(n)) {
        if (!outcome.ok || TextFileEndsEarly(cut, outcome)) whole_refused.push_back(n);
      } else if (last_line_whole.contains(n)) {
        if (!outcome.ok || TextFileEndsEarly(cut, outcome) || WriteExperimentText(read) != as_read)
          whole_refused.push_back(n);
      } else if (!TextFileEndsEarly(cut, outcome)) {
        taken.push_back(n);
      }
    }
    EXPECT_EQ(taken, std::vector<size_t>{}) << "cut after these many bytes and not said cut";
    EXPECT_EQ(whole_refused, std::vector<size_t>{}) << "nothing missing, and not read whole";
  }
  // The note's heading cut after three of its four characters: the lesson
  // was drawn without its note.
  const std::string bulb = io::testing::ReadSourceFile("examples/circuit/cell_switch_bulb.ele");
  ASSERT_EQ(bulb.size(), 2329u);
  ASSERT_EQ(bulb.substr(1855, 8), text::ToCp936("\r\n注释文"));
  ExperimentText read;
  const std::string_view cut = std::string_view(bulb).substr(0, 1863);
  EXPECT_TRUE(TextFileEndsEarly(cut, ReadExperimentText(cut, read)));
}

// The reader's own refusals: a text cut within its records (a count that
// outruns the text, a line missing where one was due) ends early; a count
// that outruns the text while a later heading follows it is the count's
// fault, and a damaged line before the last is damage whatever the last
// line lacks. A last line without its line end (or its CR without its LF)
// is whole: a script or an editor leaves it so. No file at all, or one
// that is no experiment, is not a cut one.
TEST(CutCircuitFiles, OnlyATextThatEndsBeforeItsContentsIsCut) {
  testing::TextBuilder b;
  b.Component("电池1", 1, {"0.5", "-1.5"}).Component("电阻1", 8, {"10"}).Wire("电池1", 1, "电阻1", 1);
  const std::vector<std::string> good = b.Lines();
  const size_t count = b.RecordStart(0) - 1, wire = b.RecordStart(2);
  const auto with = [&](size_t line, const std::string& value) {
    std::vector<std::string> lines = good;
    lines[line] = value;
    return testing::TextBuilder::Bytes(lines);
  };
  const auto first = [&](size_t lines) {
    return testing::TextBuilder::Bytes(std::vector<std::string>(good.begin(), good.begin() + long(lines)));
  };
  const std::string whole = testing::TextBuilder::Bytes(good);
  struct Case {
    const char* what;
    std::string bytes;
    bool cut;
  };
  const Case cases[] = {
      {"whole", whole, false},
      {"cut at a line's end within the records", first(wire + 5), true},
      {"cut at a line's end within the reserved lines", first(good.size() - 7), true},
      {"cut after a heading", first(good.size() - 1), true},
      {"its last line without its line end", whole.substr(0, whole.size() - 2), false},
      {"its last line's CR without its LF", whole.substr(0, whole.size() - 1), false},
      {"a number line cut to what is no number", first(b.RecordStart(0) + 9) + "-", true},
      {"our title alone", text::ToCp936("Torvane--电学\r\n"), true},
      {"our title cut", text::ToCp936("Torvane--电"), true},
      {"a classic title cut", text::ToCp936("Torvane 电路部分 v3."), true},
      {"more points than lines, a section after them", with(wire + 10, "40"), false},
      {"more records than lines, a section after them", with(count, "100000"), false},
      {"a bad number, the last line without its end", with(b.RecordStart(0) + 8, "NAN").substr(0, whole.size() - 1), false},
      {"empty", "", false},
      {"no experiment", "hello world", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExperimentText read;
    const ReadOutcome outcome = ReadExperimentText(c.bytes, read);
    EXPECT_EQ(TextFileEndsEarly(c.bytes, outcome), c.cut);
    if (c.cut) {
      EXPECT_TRUE(!outcome.ok || c.bytes.back() != '\n');
    } else if (!whole.starts_with(c.bytes) || c.bytes.size() + 2 < whole.size()) {
      EXPECT_FALSE(outcome.ok);
    } else {
      EXPECT_TRUE(outcome.ok);
    }
  }
  // Said in the words every lab's tool says a cut file in.
  EXPECT_EQ(TextFileEndsEarlyMessage("课/cell_switch_bulb.ele", 1863),
            "无法打开文件“课/cell_switch_bulb.ele”（文件不完整，它在第 1863 字节处就结束了，实验的内容还没有完，"
            "可能没有复制完）。");
}

// Every command that reads a text refuses a cut one: exit 1, the file
// named and said cut, nothing printed, nothing bound.
TEST(CutCircuitFiles, TheToolNamesACutTextAndWritesNothing) {
  const io::testing::TempFolder folder;
  const std::string bulb = io::testing::ReadSourceFile("examples/circuit/cell_switch_bulb.ele");
  const std::string out = (folder.path / "out").string();
  for (const size_t n : {size_t{7}, size_t{1863}, size_t{2000}}) {
    const std::string path = folder.Write("剪短的.ele", bulb.substr(0, n));
    for (const std::string& command : {"info '" + path + "'", "solve '" + path + "' --solves 3",
                                       "render '" + path + "' '" + out + ".png'", "bind '" + path + "' '" + out + "'"}) {
      SCOPED_TRACE(command);
      const ToolRun run = Tool(command, folder);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, SaidCut(path, n) + "\n");
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out + ".png"));
  }
}

// A bound player that lost its end in a copy: its last four bytes are no
// offset but what the cut left there. Cut within the lesson, the sounds,
// the pictures or the program itself, it is said cut, named, where the
// player said "打开时出错" and the tool the same.
TEST(CutCircuitFiles, APlayerThatLostItsEndIsSaidCut) {
  const io::testing::TempFolder folder;
  const fs::path built = fs::path(io::testing::BuiltProgramsFolder()) / "examples/circuit/cell_switch_bulb";
  ASSERT_TRUE(fs::exists(built)) << built;
  const std::string player = (folder.path / "电路播放器").string();
  fs::copy_file(built, player);
  const std::string bytes = ReadWhole(player);
  const size_t size = bytes.size();
  const size_t offset = io::testing::AppendedOffset(bytes);
  ASSERT_LT(offset, size);
  const std::string temp = (folder.path / "temp").string(), unpacked = (folder.path / "unpacked").string();
  fs::create_directory(temp);
  EXPECT_TRUE(UnpackCircuitProgram(player, temp, unpacked).ok);
  // Shorter and shorter, as copies stopped ever earlier leave it; the one
  // place a cut cannot be told, where the program itself ends, left out.
  const size_t cuts[] = {size - 1, size - 4, size - 5, size - 1000, offset + 4, offset + 1, offset - 1,
                         offset / 2, 5000, 63, 10, 1};
  for (const size_t n : cuts) {
    SCOPED_TRACE(n);
    fs::resize_file(player, n);
    const UnpackedExperiment cut = UnpackCircuitProgram(player, temp, unpacked);
    EXPECT_FALSE(cut.ok);
    EXPECT_TRUE(cut.ends_early);
    EXPECT_EQ(cut.message, "不能打开文件“电路播放器”：文件不完整，它在第 " + std::to_string(n) +
                               " 字节处就结束了，实验的内容还没有完，可能没有复制完。");
    if (n == size - 5 || n == 5000) {
      const ToolRun run = Tool("info '" + player + "'", folder);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, SaidCut(player, n) + "\n");
    }
  }
}

}  // namespace
}  // namespace circuit::cut_files_test
