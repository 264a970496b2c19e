/*
 * Checks line files on disk against exact bytes, in a temporary folder for each test. SaveLines
 * turns a list into code page 936 with CR LF ends, LoadLines turns bytes back into a list, and one
 * test runs both in a row. Failed calls must change neither the list nor the disk.
 */
#include "platform/io/line_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"

namespace {

using Lines = std::vector<std::string>;

// Binary mode keeps CR LF as stored; a file that cannot be opened reads as empty.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LineFiles, SavesCodePage936WithCrLf) {
  io::testing::TempFolder folder;
  const std::string path = (folder.path / "s.txt").string();
  ASSERT_TRUE(io::SaveLines(path, text::StringList(Lines{"提示", "a", ""})));
  // 提示 becomes CC E1 CA BE, and the empty last string still gets its own CR LF.
  EXPECT_EQ(Read(path), "\xCC\xE1\xCA\xBE\r\na\r\n\r\n");
}

TEST(LineFiles, LoadsEveryLineEndAndAnUnendedLastLine) {
  io::testing::TempFolder folder;
  text::StringList list;
  ASSERT_TRUE(io::LoadLines(folder.Write("l.txt", "x\r\n\xD6\xD0\nlast"), list));
  EXPECT_EQ(list.Lines(), (Lines{"x", "中", "last"}));
}

TEST(LineFiles, UndecodableBytesSurviveLoadAndSave) {
  io::testing::TempFolder folder;
  // FF cannot follow the lead byte 81, nor CR the lead byte D6. Each line ends in CR LF, which
  // saving writes, so the bytes can match exactly.
  const std::string bytes = "\x81\xFF\r\nok \xD6\r\n";
  const std::string path = folder.Write("raw.txt", bytes);
  text::StringList list;
  ASSERT_TRUE(io::LoadLines(path, list));
  ASSERT_TRUE(io::SaveLines(path, list));
  EXPECT_EQ(Read(path), bytes);
}

TEST(LineFiles, FailuresLeaveTheListAndTheFileAlone) {
  io::testing::TempFolder folder;
  text::StringList list(Lines{"keep"});
  EXPECT_FALSE(io::LoadLines((folder.path / "missing.txt").string(), list));
  EXPECT_FALSE(io::LoadLines(folder.path.string(), list));  // a folder is not a file
  EXPECT_EQ(list.Lines(), Lines{"keep"});
  const std::string nowhere = (folder.path / "no-such-folder/x.txt").string();
  EXPECT_FALSE(io::SaveLines(nowhere, list));
  // A save does not create the missing parent folder, hence ENOENT below.
  EXPECT_FALSE(std::filesystem::exists(folder.path / "no-such-folder"));
  // Why, in the words a caller names the file with.
  std::string why;
  EXPECT_FALSE(io::SaveLines(nowhere, list, &why));
  EXPECT_EQ(why, text::FileErrorWords(ENOENT));
}

}  // namespace
