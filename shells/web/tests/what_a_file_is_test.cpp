// The hosts say a courseware for what it is: an optics courseware cut
// anywhere is cut, naming it, as a mechanics one is; a file that is no
// courseware at all is said empty, blank or no courseware, never sent to a
// newer plug-in; and a page or courseware missing at the first look is
// looked for once more before it is said missing.
#include <cstdio>

#include "platform/text/file_errors.h"
#include "shells/web/second_look.h"
#include "shells/web/tests/web_test_support.h"

namespace web_tests {

namespace {

namespace fs = std::filesystem;

// An optics courseware of a document with an object of some size (a fibre
// of many segments), so that its last thousand bytes are all document.
std::string FibreCourseware() { return OpticsCourseware("fibre.exo"); }

// The same file from disk or over HTTP, named on a page or handed over by
// itself.
enum class Way { kPageFromDisk, kPageOverHttp, kAloneFromDisk, kAloneOverHttp };

const char* WayName(Way way) {
  switch (way) {
    case Way::kPageFromDisk:
      return "page from disk";
    case Way::kPageOverHttp:
      return "page over HTTP";
    case Way::kAloneFromDisk:
      return "alone from disk";
    case Way::kAloneOverHttp:
      return "alone over HTTP";
  }
  return "";
}

// Opens `name` (in the fixture's folder, which `server` serves) the way
// given, in a host titled `title`, and waits for the first box. Where the
// file is sought, as the messages name it.
std::string OpenAndWait(WebFixture& f, net::LoopbackHttpServer& server, shells::TWebPageForm& form, Way way,
                        const char* kind, const std::string& name) {
  const std::string page = name + ".htm";
  f.folder.Write(page, PageNaming(kind, {name}));
  const bool http = way == Way::kPageOverHttp || way == Way::kAloneOverHttp;
  const bool alone = way == Way::kAloneFromDisk || way == Way::kAloneOverHttp;
  const std::string opened = alone ? name : page;
  form.OpenPage(http ? server.Url(opened) : (f.folder.path / opened).string());
  EXPECT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
  return http ? server.Url(name) : (f.folder.path / name).string();
}

}  // namespace

// Cut within its header, at half, or by its last 1, 10 or 1,000 bytes, an
// optics courseware is said cut where it ends, naming the file or address,
// in its box and on its status line, in either host and every way it
// comes: never a courseware without its mark, nor no courseware at all.
TEST(WebHosts, AnOpticsCoursewareCutAnywhereIsSaidCut) {
  WebFixture f;
  const std::string whole = FibreCourseware();
  ASSERT_GT(whole.size(), 2000u);
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  for (const size_t size :
       {size_t{7}, whole.size() / 2, whole.size() - 1, whole.size() - 10, whole.size() - 1000}) {
    for (const Way way : {Way::kPageFromDisk, Way::kPageOverHttp, Way::kAloneFromDisk, Way::kAloneOverHttp}) {
      for (const char* title : {"LumoraWeb", "TorvaneWeb"}) {
        SCOPED_TRACE(std::to_string(size) + " " + WayName(way) + " " + title);
        const std::string name = "cut" + std::to_string(size) + ".exo";
        f.folder.Write(name, whole.substr(0, size));
        f.scripted.messages.clear();
        shells::TWebPageForm form(title);
        const std::string where = OpenAndWait(f, server, form, way, shells::kOpticsClassId, name);
        ASSERT_EQ(f.scripted.messages.size(), 1u) << f.scripted.messages[0].text;
        const std::string said = text::CannotOpenFile(where, text::CutShortWords(size));
        EXPECT_EQ(f.scripted.messages[0].text, said);
        ASSERT_EQ(form.optics_controls.size(), 1u);
        const shells::TLumoraEX& o = *form.optics_controls[0];
        EXPECT_EQ(o.LumoraStatusBar.Panels(2).Text(), name + "：" + said);
        EXPECT_FALSE(o.runbtn.Enabled());
        // Longer than a 700-pixel object's bar, the line shows as much as
        // it holds and "…", not a part of the address cut off.
        if (way == Way::kPageFromDisk) {
          form.Show();
          QCoreApplication::processEvents();
          const std::string shown = o.LumoraStatusBar.Panels(2).Shown();
          ASSERT_TRUE(shown.ends_with("…")) << shown;
          EXPECT_TRUE(
              (name + "：" + said).starts_with(shown.substr(0, shown.size() - std::string("…").size())));
        }
      }
    }
  }
}

// An empty file, one of blanks, one of random bytes, a page, each named as
// a mechanics courseware on a page, from disk or over HTTP: said for what
// it is, naming it, in its box and on its status line. Only a tag of the
// courseware's form with another version sends the teacher to a newer
// plug-in, which is what those words are for.
TEST(WebHosts, WhatIsNoCoursewareIsSaidForWhatItIs) {
  WebFixture f;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  std::string random(4096, '\0');
  uint32_t seed = 12345;
  for (char& c : random) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  const std::string newer = std::string("       6.0") + std::string(200, '\0');
  const struct {
    const char* name;
    std::string bytes, it_is;
  } files[] = {
      {"empty.nxp", "", "是空文件，不是力学网络课件"},
      {"blank.nxp", "   \r\n\t    \r\n", "只有空白字符，不是力学网络课件"},
      {"random.nxp", random, "不是力学网络课件"},
      {"page.nxp", "<html>404 Not Found</html>\n", "不是力学网络课件"},
      {"newer.nxp", newer, ""},
  };
  for (const Way way : {Way::kPageFromDisk, Way::kPageOverHttp}) {
    for (const auto& file : files) {
      SCOPED_TRACE(std::string(file.name) + " " + WayName(way));
      f.folder.Write(file.name, file.bytes);
      f.scripted.messages.clear();
      shells::TWebPageForm form("TorvaneWeb");
      const std::string where = OpenAndWait(f, server, form, way, shells::kMechanicsClassId, file.name);
      ASSERT_EQ(f.scripted.messages.size(), 1u);
      const std::string& said = f.scripted.messages[0].text;
      if (file.it_is.empty()) {
        EXPECT_EQ(said, "不能打开此版本的实验,请从www.quillmark.cn中下载最新网络插件。（" + where + "）");
      } else {
        const std::string it = way == Way::kPageOverHttp ? "服务器送来的" : "它";
        EXPECT_EQ(said, text::CannotOpenFile(where, it + file.it_is));
      }
      ASSERT_EQ(form.mechanics_controls.size(), 1u);
      EXPECT_EQ(form.mechanics_controls[0]->Label5.Caption(), file.name + ("：" + said));
      EXPECT_FALSE(form.mechanics_controls[0]->SpeedButton1.Enabled());
    }
  }
  // An empty file named as an optics courseware is said empty too, not a
  // courseware that lost its mark.
  f.folder.Write("empty.exo", "");
  for (const Way way : {Way::kPageFromDisk, Way::kPageOverHttp}) {
    SCOPED_TRACE(std::string("empty.exo ") + WayName(way));
    f.scripted.messages.clear();
    shells::TWebPageForm form("LumoraWeb");
    const std::string where = OpenAndWait(f, server, form, way, shells::kOpticsClassId, "empty.exo");
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text,
              text::CannotOpenFile(where, std::string(way == Way::kPageOverHttp ? "服务器送来的" : "它") +
                                              "是空文件，不是光学网络课件"));
  }
  // Handed over by itself, an empty file is said to be one, from disk or
  // over HTTP.
  f.folder.Write("empty.nxp", "");
  for (const Way way : {Way::kAloneFromDisk, Way::kAloneOverHttp}) {
    SCOPED_TRACE(WayName(way));
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    const std::string where = OpenAndWait(f, server, form, way, shells::kMechanicsClassId, "empty.nxp");
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text,
              std::string(shells::kNothingToShow) + "（" + where + "：" +
                  (way == Way::kAloneOverHttp ? "服务器送来的是空文件，不是力学网络课件" : "它是空文件") +
                  "）");
  }
}

// A page or a courseware being replaced (renamed over, which an NTFS or
// exFAT stick's driver does not do at once) is found at the second look:
// the page plays with nothing said. The file is put in place by the hook
// the host calls at its first miss. One that is still missing then is said
// missing, after the one second look.
TEST(WebHosts, AFileMissingAtTheFirstLookIsLookedForOnceMore) {
  WebFixture f;
  ExportBall(f.folder, "lab", 2);
  f.folder.Write("lens.exo", OpticsCourseware("converging_lens.exo"));
  f.folder.Write("both.htm",
                 PageOf({{shells::kMechanicsClassId, "lab.nxp"}, {shells::kOpticsClassId, "lens.exo"}}));
  std::vector<std::string> missed;
  shells::on_first_miss = [&](const std::string& path) {
    missed.push_back(path);
    const std::string staged = path + ".new";
    if (fs::exists(staged)) fs::rename(staged, path);
  };
  struct Reset {
    ~Reset() { shells::on_first_miss = nullptr; }
  } reset;
  const std::string page = (f.folder.path / "both.htm").string();
  // Read at once, or on the loop as the program reads them.
  for (const bool on_loop : {false, true}) {
    for (const std::string& replaced :
         {std::string("both.htm"), std::string("lab.nxp"), std::string("lens.exo")}) {
      SCOPED_TRACE(replaced + (on_loop ? " on the loop" : ""));
      const std::string path = (f.folder.path / replaced).string();
      fs::rename(path, path + ".new");
      missed.clear();
      f.scripted.messages.clear();
      shells::TWebPageForm form("TorvaneWeb");
      form.courseware.read_on_loop = on_loop;
      form.OpenPage(page);
      ASSERT_TRUE(PumpUntil([&] {
        return !f.scripted.messages.empty() ||
               (form.mechanics_controls.size() == 1 &&
                form.mechanics_controls[0]->model->edit.scene_ready == 1 &&
                form.optics_controls.size() == 1 && form.optics_controls[0]->scene->Objects.size() > 1);
      }));
      EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
      EXPECT_EQ(missed, std::vector<std::string>{path});
    }
  }
  // Still missing at the second look: said so, looked for twice.
  for (const char* name : {"gone.nxp", "gone.exo"}) {
    SCOPED_TRACE(name);
    f.folder.Write("gone.htm", PageNaming(std::string_view(name).ends_with(".nxp") ? shells::kMechanicsClassId
                                                                                   : shells::kOpticsClassId,
                                          {name}));
    missed.clear();
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage((f.folder.path / "gone.htm").string());
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    const std::string path = (f.folder.path / name).string();
    EXPECT_NE(f.scripted.messages[0].text.find(path + "：文件不存在"), std::string::npos)
        << f.scripted.messages[0].text;
    EXPECT_EQ(missed, std::vector<std::string>{path});
  }
}

}  // namespace web_tests
