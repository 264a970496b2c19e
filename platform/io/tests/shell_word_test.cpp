#include "platform/io/testing/shell_word.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"

namespace io::testing {
namespace {

// Names a teacher's files may have, each given to a shell as one word and
// read back as it was: printed by the shell that popen starts, and as the
// name of a file that a second shell, started by `sh -c` with a command
// line of quoted words itself, reads.
TEST(ShellWord, EveryNameReachesTheCommandAsItIs) {
  const std::string names[] = {
      "课件 第1课",             "it's",          "say \"hi\"",        "$HOME and ${PATH}", "back\\slash",
      "`date` $(date)",         "*.exp ?[a]",    "a;b&c|d<e>f",       "~teacher",          "#not a comment",
      "tab\there",              "two\nlines",    "-n",                "",                  "'",
      "实验 'A' \"B\" $C \\D",
  };
  const TempFolder folder;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const CommandOutcome printed = RunCommand("printf '%s' " + ShellWord(name));
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.output, name);
    if (name.empty() || name.find('/') != std::string::npos) continue;
    const std::string path = folder.Write(name, "内容 of " + name);
    const CommandOutcome read = RunCommand("sh -c " + ShellWord("cat " + ShellWord(path)));
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.output, "内容 of " + name);
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace io::testing
