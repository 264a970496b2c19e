// A lesson text whose last line has no line end, as a script or a text
// editor leaves it, is whole: the formats end a line at CR LF, LF or CR and
// ask none of the last. Every shipped circuit, classic circuit, gas-law and
// classic optics example, its line ends as shipped (CR LF), LF or CR alone,
// without its last one, is read by its lab's tool as the example itself:
// the same JSON and the same picture. They were refused as files cut short.
// A lesson that lost a line it needs is still said cut, naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/tests/cut_files.h"

// Named: the test sources compile together.
namespace unended_lessons_test {
namespace {

namespace fs = std::filesystem;

struct Lab {
  const char* tool;
  const char* examples;  // their folder in the source tree
  const char* extension;
};

// The example's line ends made `end`.
std::string WithLineEnds(const std::string& crlf, const std::string& end) {
  std::string out;
  for (size_t i = 0; i < crlf.size(); ++i) {
    if (crlf.compare(i, 2, "\r\n") == 0) {
      out += end;
      ++i;
    } else {
      out += crlf[i];
    }
  }
  return out;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

void ExpectUnendedReadAsWhole(const Lab& lab) {
  const io::testing::TempFolder folder;
  const std::vector<fs::path> examples = io::testing::SourceFilesEndingIn(lab.examples, lab.extension);
  ASSERT_GE(examples.size(), 4u);
  const std::string lesson = (folder.path / (std::string("lesson") + lab.extension)).string();
  const std::string picture = (folder.path / "out.png").string();
  const auto run = [&](const std::string& bytes, const std::string& command) {
    fs::remove(lesson);
    fs::remove(picture);
    folder.Write(fs::path(lesson).filename().string(), bytes);
    const std::string output = command == "render" ? " " + Quoted(picture) : "";
    return io::testing::RunTool(lab.tool, command + " " + Quoted(lesson) + output, folder);
  };
  for (const fs::path& example : examples) {
    SCOPED_TRACE(example.filename().string());
    const std::string whole = io::testing::ReadWhole(example);
    ASSERT_TRUE(whole.ends_with("\r\n"));
    const SplitOutcome info = run(whole, "info");
    ASSERT_EQ(info.status, 0) << info.err;
    ASSERT_EQ(run(whole, "render").status, 0);
    const std::string drawn = io::testing::ReadWhole(picture);
    ASSERT_FALSE(drawn.empty());
    for (const std::string end : {"\r\n", "\n", "\r"}) {
      const std::string ended = WithLineEnds(whole, end);
      const std::string unended = ended.substr(0, ended.size() - end.size());
      // Cut between the last line's CR and its LF, the line has its end.
      const std::vector<std::string> variants =
          end == "\r\n" ? std::vector<std::string>{unended, unended + "\r"} : std::vector<std::string>{unended};
      for (const std::string& bytes : variants) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(bytes.size() - std::min<size_t>(bytes.size(), 12))));
        const SplitOutcome read = run(bytes, "info");
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.err, "");
        EXPECT_EQ(read.out, info.out);
        EXPECT_EQ(run(bytes, "render").status, 0);
        EXPECT_EQ(io::testing::ReadWhole(picture), drawn) << "drawn otherwise";
      }
      // Without its last line, a line it needs is gone: said cut, named.
      const size_t last = ended.rfind(end, ended.size() - end.size() - 1) + end.size();
      const std::string lost = ended.substr(0, last);
      const SplitOutcome cut = run(lost, "render");
      EXPECT_EQ(cut.status, 1);
      EXPECT_EQ(cut.out, "");
      EXPECT_FALSE(fs::exists(picture));
      EXPECT_TRUE(cut.err.starts_with("无法打开文件“" + lesson + "”（文件不完整，它在第 " +
                                      std::to_string(lost.size()) + " 字节处"))
          << cut.err;
    }
  }
}

TEST(UnendedLessons, CircuitExamplesReadAsWhole) { ExpectUnendedReadAsWhole({"circuit-tool", "examples/circuit", ".ele"}); }

TEST(UnendedLessons, ClassicCircuitExamplesReadAsWhole) {
  ExpectUnendedReadAsWhole({"volt-tool", "examples/classic_circuit", ".txt"});
}

TEST(UnendedLessons, GasLawExamplesReadAsWhole) { ExpectUnendedReadAsWhole({"heat-tool", "examples/thermal", ".scp"}); }

TEST(UnendedLessons, ClassicOpticsExamplesReadAsWhole) {
  ExpectUnendedReadAsWhole({"light-tool", "examples/light", ".txt"});
}

}  // namespace
}  // namespace unended_lessons_test
