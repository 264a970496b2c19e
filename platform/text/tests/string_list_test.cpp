#include "platform/text/string_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/file_errors.h"

namespace {

using Lines = std::vector<std::string>;

class StringListFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/torvane-text-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder_ = templ;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string folder_;
};

TEST(StringList, SplitsAtCrLfAndCrLf) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\n", {"a", "b", "c"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {"a\r", {"a"}},
      {"中文\r\n提示", {"中文", "提示"}},
  };
  for (const Case& c : cases) {
    text::StringList list;
    list.Add("old");
    list.SetText(c.text);
    EXPECT_EQ(list.Lines(), c.lines) << c.text;
  }
  EXPECT_EQ(text::StringList(Lines{"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
  EXPECT_EQ(text::StringList().Text(), "");
}

TEST_F(StringListFiles, SavesCodePage936WithCrLf) {
  text::StringList list(Lines{"提示", "a", ""});
  ASSERT_TRUE(list.SaveToFile(Path("s.txt")));
  EXPECT_EQ(Read("s.txt"), "\xCC\xE1\xCA\xBE\r\na\r\n\r\n");
}

TEST_F(StringListFiles, LoadsEveryLineEndAndAnUnendedLastLine) {
  Write("l.txt", "x\r\n\xD6\xD0\nlast");
  text::StringList list;
  ASSERT_TRUE(list.LoadFromFile(Path("l.txt")));
  EXPECT_EQ(list.Lines(), (Lines{"x", "中", "last"}));
}

TEST_F(StringListFiles, UndecodableBytesSurviveLoadAndSave) {
  const std::string bytes = "\x81\xFF\r\nok \xD6\r\n";
  Write("raw.txt", bytes);
  text::StringList list;
  ASSERT_TRUE(list.LoadFromFile(Path("raw.txt")));
  ASSERT_TRUE(list.SaveToFile(Path("raw.txt")));
  EXPECT_EQ(Read("raw.txt"), bytes);
}

TEST_F(StringListFiles, FailuresLeaveTheListAndTheFileAlone) {
  text::StringList list(Lines{"keep"});
  EXPECT_FALSE(list.LoadFromFile(Path("missing.txt")));
  EXPECT_FALSE(list.LoadFromFile(folder_));  // a folder is not a file
  EXPECT_EQ(list.Lines(), Lines{"keep"});
  EXPECT_FALSE(list.SaveToFile(Path("no-such-folder/x.txt")));
  EXPECT_FALSE(std::filesystem::exists(Path("no-such-folder")));
  // Why, in the words a caller names the file with.
  std::string why;
  EXPECT_FALSE(list.SaveToFile(Path("no-such-folder/x.txt"), &why));
  EXPECT_EQ(why, text::FileErrorWords(ENOENT));
}

}  // namespace
