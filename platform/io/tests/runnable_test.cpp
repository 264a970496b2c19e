#include "platform/io/runnable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io/tests/temp_folder.h"

namespace {

TEST(Runnable, WebAndMailAddressesByTheirScheme) {
  for (const char* yes : {"http://a.cn/x", "HTTPS://a.cn", "mailto:t@a.cn", "Http:x"})
    EXPECT_TRUE(io::IsWebOrMailAddress(yes)) << yes;
  for (const char* no : {"", "http", "file:///etc/passwd", "ftp://a", "readme.htm", "xhttp://a", "javascript:x"})
    EXPECT_FALSE(io::IsWebOrMailAddress(no)) << no;
}

TEST(Runnable, ProgramsByExtensionOrExecuteBit) {
  io::testing::TempFolder folder;
  const std::string page = folder.Write("page.htm", "<p>");
  const std::string script = folder.Write("notes.txt", "#!/bin/sh\n");
  EXPECT_FALSE(io::IsRunnableFile(page));
  EXPECT_FALSE(io::IsRunnableFile(script));
  std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  EXPECT_TRUE(io::IsRunnableFile(script));
  // Named as a program, whether it exists or not.
  for (const char* name : {"setup.EXE", "run.sh", "x.Desktop", "a.py"})
    EXPECT_TRUE(io::IsRunnableFile((folder.path / name).string())) << name;
  EXPECT_FALSE(io::IsRunnableFile((folder.path / "missing.doc").string()));
}

}  // namespace
