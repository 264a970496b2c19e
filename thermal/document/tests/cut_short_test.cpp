// A gas-law document cut short (a copy that stopped part-way) or written
// over while it is read, opened from its file as heat-tool opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/io/program_image.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/io/tests/rewritten_while_read.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"
#include "platform/io/tool_messages.h"
#include "thermal/document/experiment_file.h"
#include "thermal/manager/manager.h"
#include "thermal/manager/variable_names.h"

namespace thermal {
namespace {

std::vector<std::pair<std::string, std::string>> ShippedExamples() {
  const char* source = std::getenv("TORVANE_SOURCE");
  std::vector<std::pair<std::string, std::string>> examples;
  if (!source) return examples;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(source) + "/examples/thermal")) {
    const auto bytes = io::ReadFile(entry.path().string());
    examples.emplace_back(entry.path().filename().string(), std::string(bytes->begin(), bytes->end()));
  }
  std::sort(examples.begin(), examples.end());
  return examples;
}

struct Opened {
  OpenedExperiment opened;
  size_t vessels = 0;
};
Opened Open(const std::string& path) {
  TManager manager;
  VariableNames names;
  Opened out;
  out.opened = OpenExperiment(ReadExperimentFile(path), io::FolderOf(path), "", manager, names);
  out.vessels = manager.vessels.size();
  return out;
}

// Every shipped example cut short anywhere its lines run out (in a line,
// between a CR and its LF, at a line's end, in a count whose records are
// gone) is refused as a file that ends early, named, with where it ends and
// the line still wanted there, nothing of it shown: not as a count that is
// wrong ("记录数 500 不对"). Its last line needs no line end, nor its CR the
// LF after it: cut there, nothing is missing and it opens as the whole file
// does. Cut within its last line, it is a shorter last line, which nothing
// tells from a whole one.
TEST(CutShort, AShippedExampleCutShortAnywhereIsSaidToEndThere) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_GE(examples.size(), 5u);
  const std::string end = "就结束了，实验的内容还没有完，可能没有复制完）。";
  for (const auto& [name, text] : examples) {
    SCOPED_TRACE(name);
    const Opened whole = Open(folder.Write(name, text));
    EXPECT_TRUE(whole.opened.Complete());
    ASSERT_TRUE(text.ends_with("\r\n"));
    const size_t last_line = text.rfind("\r\n", text.size() - 3) + 2;
    // Every byte of the first lines and the last, every 5th between.
    for (size_t n = 1; n < text.size(); n += n < 300 || n + 20 > text.size() ? 1 : 5) {
      SCOPED_TRACE(n);
      const std::string cut = (folder.path / "cut.scp").string();
      std::filesystem::remove(cut);  // a file truncated and written again is flushed as it closes
      folder.Write("cut.scp", text.substr(0, n));
      const Opened o = Open(cut);
      if (n + 2 >= text.size()) {
        EXPECT_TRUE(o.opened.Complete()) << o.opened.read.error;
        EXPECT_EQ(o.vessels, whole.vessels);
        continue;
      }
      if (n > last_line) continue;
      const std::string& said = o.opened.read.error;
      const std::string start = "无法打开文件“" + cut + "”（文件不完整，它在第 " + std::to_string(n) + " 字节处（第 ";
      ASSERT_TRUE(said.starts_with(start) && said.ends_with(end)) << said;
      EXPECT_TRUE(o.opened.read.messages.empty());
      EXPECT_EQ(o.vessels, 0u);
    }
  }
}

// An empty file never held a lesson: said to be empty, not cut.
TEST(CutShort, AnEmptyFileIsNoFileCutShort) {
  io::testing::TempFolder folder;
  const std::string empty = folder.Write("empty.scp", "");
  EXPECT_EQ(Open(empty).opened.read.error, tool_messages::CannotRead(empty, "文件是空的"));
}

// A bound player cut short (a copy that stopped part-way), given to be
// read: in its program, it is a file cut short; after it, it is said to be
// a heat player cut short, where its last four bytes, no longer where its
// program ends, read as an offset outside it or inside. Whole, it is no
// file cut short.
TEST(CutShort, ABoundPlayerCutShortIsSaidToBeAHeatPlayerCutShort) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_FALSE(examples.empty());
  const std::string program = io::testing::StandInProgram(std::string(2000, 'p'), io::kHeatLab);
  io::PayloadWriter payload;
  payload.Add(std::string_view("0\r\n"));
  payload.Add(examples[0].second);
  const std::vector<uint8_t> bound = payload.Bind(io::testing::Bytes(program));
  const std::string whole = folder.Write("whole", bound);
  EXPECT_EQ(ReadExperimentFile(whole).reason.find("文件不完整"), std::string::npos);
  for (size_t n = 8; n < bound.size(); n += 37) {
    SCOPED_TRACE(n);
    const std::string cut = (folder.path / "cut").string();
    std::filesystem::remove(cut);
    folder.Write("cut", std::vector<uint8_t>(bound.begin(), bound.begin() + ptrdiff_t(n)));
    const ExperimentFile read = ReadExperimentFile(cut);
    EXPECT_EQ(read.status, ExperimentFile::Status::kCannotOpen);
    EXPECT_EQ(read.reason, tool_messages::CannotRead(cut, n <= program.size()
                                                              ? text::CutShortWords(n)
                                                              : text::CutPlayerWords("TorvaneHeatPlayer", n)));
  }
}

// A document written over while it is read (in place, its length and write
// time as they were, a name made for it meanwhile) is said to have changed,
// naming it, not read as a mix of two versions.
TEST(CutShort, ADocumentWrittenOverWhileItIsReadIsSaidToHaveChanged) {
  io::testing::TempFolder folder;
  const auto examples = ShippedExamples();
  ASSERT_FALSE(examples.empty());
  const auto& [name, text] = examples[0];
  const std::string path = folder.Write(name, text);
  {
    const io::testing::RewrittenWhileRead rewritten(path);
    const Opened o = Open(path);
    EXPECT_TRUE(o.opened.cannot_open);
    EXPECT_EQ(o.opened.refusal,
              tool_messages::CannotRead(path, "它在读取时变了，在原处被改写了，长度仍是 " + std::to_string(text.size()) +
                                                  " 字节"));
  }
  folder.Write(name, text);
  EXPECT_TRUE(Open(path).opened.Complete());
}

}  // namespace
}  // namespace thermal
