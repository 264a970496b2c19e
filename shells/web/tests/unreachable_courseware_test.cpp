// A courseware or a page a web host cannot reach, said with its cause as a
// teacher meets it: a loop of links, or a folder on the way that may not
// be entered, is no missing file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/io/testing/unprivileged.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/interaction.h"
#include "platform/text/file_errors.h"
#include "shells/web/web_host.h"

namespace {

namespace fs = std::filesystem;

// What each reader of a local file says of `lesson` (a mechanics courseware
// named .nxp), `document` (an optics one, .exo) and `page` (.htm): the
// mechanics control, the optics control, and both hosts opening the page.
std::vector<std::string> RefusalsOfUnreachable(const std::string& lesson, const std::string& document, const std::string& page) {
  sys::ScriptedInteraction scripted;
  sys::ScopedUi scope(&scripted);
  {
    shells::TWebPageForm form("TorvaneWeb");
    shells::TQuillmarkVxActiveFormX c(form.Box);
    c.SetFileName(lesson);
  }
  {
    shells::TWebPageForm form("LumoraWeb");
    shells::TLumoraEX o(form.Box);
    o.SetFileName(document);
  }
  for (const char* title : {"TorvaneWeb", "LumoraWeb"}) {
    shells::TWebPageForm form(title);
    form.OpenPage(page);
  }
  std::vector<std::string> said;
  for (const auto& m : scripted.messages) said.push_back(m.text);
  return said;
}

// A missing file is sent looked for; one that is there but out of reach is
// said for its cause alone: it began with the missing one's words
// ("不能打开这个文件,请检查这个文件是否存在."), and the teacher would look
// for a file that is there.
std::vector<std::string> RefusalsExpected(const std::string& lesson, const std::string& document, const std::string& page,
                                  const std::string& why) {
  const auto cannot_open = [&](const std::string& path) {
    return why == "文件不存在" ? "不能打开这个文件,请检查这个文件是否存在.（" + path + "：" + why + "）"
                               : "不能打开文件“" + path + "”：" + why + "。";
  };
  return {cannot_open(lesson), "不能打开文件1（" + document + "：" + why + "）", cannot_open(page), cannot_open(page)};
}

// Both hosts and both controls, from disk: a courseware and a page in a
// loop of links, and behind a folder of mode 0 (as a user meets it: a run
// as root checks as nobody). A missing one is still said to be missing.
TEST(WebHostsFromDisk, SayACoursewareTheyCannotReachWithItsCause) {
  io::testing::TempFolder folder;
  fs::permissions(folder.path, fs::perms::owner_all | fs::perms::others_exec);
  const std::string in = folder.path.string() + "/";
  for (const char* name : {"loop.nxp", "loop.exo", "loop.htm"}) fs::create_symlink(name, folder.path / name);
  EXPECT_EQ(RefusalsOfUnreachable(in + "loop.nxp", in + "loop.exo", in + "loop.htm"),
            RefusalsExpected(in + "loop.nxp", in + "loop.exo", in + "loop.htm", text::PathErrorWords(ELOOP)));
  EXPECT_EQ(RefusalsOfUnreachable(in + "none.nxp", in + "none.exo", in + "none.htm"),
            RefusalsExpected(in + "none.nxp", in + "none.exo", in + "none.htm", "文件不存在"));

  for (const char* name : {"lab.nxp", "lab.exo", "lab.htm"}) folder.Write(std::string("locked/") + name, "bytes");
  fs::permissions(folder.path / "locked", fs::perms::none);
  const std::string locked = in + "locked/";
  io::testing::RunUnprivileged([&] {
    EXPECT_EQ(RefusalsOfUnreachable(locked + "lab.nxp", locked + "lab.exo", locked + "lab.htm"),
              RefusalsExpected(locked + "lab.nxp", locked + "lab.exo", locked + "lab.htm", text::PathErrorWords(EACCES)));
  });
  fs::permissions(folder.path / "locked", fs::perms::owner_all);
}

}  // namespace
