// Both viewers as programs and as the desktop hands them files: addresses
// escaped or not, coursewares handed over by themselves, names a page or a
// redirect leads to, refusals over HTTP, and ending by themselves.
#include "platform/text/file_errors.h"
#include "shells/web/tests/web_test_support.h"

namespace web_tests {

// Run as a separate process by WebHosts.SayWhereTheyCouldMakeNoFolder,
// which can make no private folder: reports what a control says of a
// download it has nowhere to keep.
TEST(WebHostChild, ReportsWhyItCannotKeepADownload) {
  const char* report = std::getenv("TORVANE_KEEP_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of WebHosts.SayWhereTheyCouldMakeNoFolder";
  io::SetFallbackTempBaseForTests(std::getenv("TMPDIR"));
  WebFixture f;
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX m(form.Box);
  shells::TLumoraEX o(form.Box);
  EXPECT_EQ(m.download_file, "");
  EXPECT_EQ(o.download_file, "");
  const auto body = std::make_shared<const net::Body>(std::vector<uint8_t>{1, 2, 3});
  std::string said;
  EXPECT_FALSE(shells::KeepDownload(&form.courseware, body, o.download_file, "http://h/lens.exo", &said));
  std::ofstream(report) << said;
}

// A web host that can make no private folder names the folder it tried and
// the cause, as a full one is named.
TEST(WebHosts, SayWhereTheyCouldMakeNoFolder) {
  Folder folder;
  const std::string missing = (folder.path / "missing").string();
  EXPECT_EQ(io::testing::ReportOfThisProgramAs("WebHostChild.ReportsWhyItCannotKeepADownload", "TORVANE_KEEP_REPORT",
                                               {{"TMPDIR", missing}}),
            "不能把收到的课件写进临时文件夹（http://h/lens.exo：不能在“" + missing +
                "”中建立临时文件夹：路径中的文件夹不存在）");
}

// Both programs, started as the desktop starts them (Exec=PROGRAM %u) on a
// page in a folder named in Chinese, play what it holds.
TEST(WebHosts, StartOnTheEscapedAddressTheDesktopGives) {
  WebFixture f;
  ExportBall(f.folder, "力学", 1);
  const std::filesystem::path folder = f.folder.path / "课件";
  std::filesystem::create_directories(folder);
  std::filesystem::rename(f.folder.path / "力学.nxp", folder / "力学.nxp");
  std::filesystem::rename(f.folder.path / "力学.htm", folder / "页面.htm");
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  for (const char* program : {"TorvaneWeb", "LumoraWeb"}) {
    SCOPED_TRACE(program);
    const CommandOutcome run = RunCommand(
        "timeout 120 env " + std::string(kShowThenClose) +
        ShellWord(std::string(bin) + "/" + program) + " " +
        ShellWord("file://" + f.folder.path.string() + "/%E8%AF%BE%E4%BB%B6/%E9%A1%B5%E9%9D%A2.htm") +
        " 2>&1");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("mechanics: scene 1 objects 1"), std::string::npos) << run.output;
  }
}

// TorvaneWeb reads a courseware's pictures as parts of its bytes, not
// copies of them: a page of a courseware of 96 MiB whose background is
// nearly all of it costs no more than the courseware itself beside a small
// one's cost, where copying its pictures out costs twice that.
TEST(WebHosts, ACoursewareFromDiskIsHeldOnce) {
  constexpr size_t kStray = size_t(96) << 20;
  WebFixture f;
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  long peak_kib[2] = {};
  for (int large = 0; large < 2; ++large) {
    mech::ExperimentMedia media;
    // A JPEG's start, then stray bytes: kept as the background's bytes.
    std::vector<uint8_t> background = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0xFF, 0xD9};
    background.resize(background.size() + (large ? kStray : 0), 0x5A);
    media.background_mode = mech::kBackgroundTopLeft;
    media.background = std::move(background);
    const std::string name = large ? "large" : "small";
    ExportBall(f.folder, name, 1, false, {}, media);
    media = {};
    const PeakOutcome ran = RunCommandForPeak(
        "timeout 120 env " + std::string(kShowThenClose) +
        ShellWord(std::string(bin) + "/TorvaneWeb") + " " + ShellWord((f.folder.path / (name + ".htm")).string()) +
        " | grep -q 'mechanics: scene 1 objects 1'");
    ASSERT_EQ(ran.status, 0) << "the courseware is not shown";
    peak_kib[large] = ran.peak_kib;
  }
  EXPECT_LT(peak_kib[1] - peak_kib[0], long(kStray / 1024) * 3 / 2)
      << "a courseware of " << kStray / 1024 << " KiB held at " << peak_kib[1] << " KiB, a small one at " << peak_kib[0];
}

// Runs a shell command to its end while this test's loop goes on (its
// server answering meanwhile): what it wrote on standard output and its
// wait status.
CommandOutcome RunCommandServing(const std::string& command, const Folder& folder) {
  CommandOutcome out;
  const std::string written = (folder.path / "command-output").string();
  const pid_t child = fork();
  if (child < 0) return out;
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", (command + " > " + ShellWord(written)).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (!PumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; })) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  out.status = status;
  std::ifstream in(written, std::ios::binary);
  out.output.assign(std::istreambuf_iterator<char>(in), {});
  return out;
}

// Started on a page over HTTP whose coursewares come slowly, both programs
// wait for them in the check mode, however long they take, and show them:
// the objects are said made once, when their coursewares came.
TEST(WebHosts, ShowAPageOverHttpOnceItsCoursewaresCame) {
  WebFixture f;
  ExportBall(f.folder, "slow", 1);
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  server.SetDelay("/slow.nxp", 1500);
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  for (const char* program : {"TorvaneWeb", "LumoraWeb"}) {
    SCOPED_TRACE(program);
    const CommandOutcome run = RunCommandServing(
        "timeout 120 env " + std::string(kShowThenClose) + ShellWord(std::string(bin) + "/" + program) + " " +
            ShellWord(server.Url("slow.htm")) + " 2>/dev/null",
        f.folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "page: objects made\nmechanics: scene 1 objects 1 caption " +
                              std::string(shells::kWebCaptionPrefix) + server.Url("slow.nxp") + "\n");
  }
}

// Courseware saved under each name opens from the page its save wrote, from
// disk (as a path and as the desktop's escaped address) and over HTTP, in
// each host, beside a file of the name such a page led to before (`decoy`),
// another lesson. Each ball is named by its case, not by the courseware's
// name, which a lesson may not be able to keep.
struct SavedName {
  std::string saved, decoy;
};

void ExpectEachPageLeadsToItsCourseware(WebFixture& f, const std::vector<SavedName>& cases,
                                        const std::vector<const char*>& hosts) {
  const auto named = [](size_t i) {
    return [i](mech::Model& m) { m.objects[0].name = m.registry.Edit(0).name = "球" + std::to_string(i); };
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    ExportBall(f.folder, cases[i].saved, 1, false, named(i));
    ExportBall(f.folder, "decoy", 2);
    std::filesystem::rename(f.folder.path / "decoy.nxp", f.folder.path / cases[i].decoy);
  }
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  for (const char* title : hosts) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const std::string page = cases[i].saved + ".htm";
      const std::string path = (f.folder.path / page).string();
      for (const std::string& given : {path, shells::FileAddress(path), server.Url(text::PercentEncodedPath(page))}) {
        SCOPED_TRACE(std::string(title) + " " + given);
        f.scripted.messages.clear();
        shells::TWebPageForm form(title);
        form.OpenPage(given);
        ASSERT_TRUE(PumpUntil([&] {
          return !f.scripted.messages.empty() ||
                 (form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1);
        }));
        EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
        EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "球" + std::to_string(i));
      }
    }
  }
}

// Names an address reads otherwise ("#" a fragment, "?" a query, "%" an
// escape).
TEST(WebHosts, ThePageASaveWritesLeadsToTheCoursewareItSaved) {
  WebFixture f;
  ExpectEachPageLeadsToItsCourseware(
      f,
      {{"课#1", "课"}, {"a?b", "a"}, {"50%25off", "50%off.nxp"}, {"x%20y", "x y.nxp"},
       {"第1课 自由落体", "第1课"}, {"a&b", "a&amp;b.nxp"}, {"it's", "it"}, {"a+b", "a b.nxp"},
       {"100%", "100"}, {"[实验]1", "[实验]"}, {"a\"b", "a%22b.nxp"}, {"#1", "index.nxp"},
       {"a;b=c", "a"}, {"~x", "x.nxp"}, {"a%", "a%25.nxp"}},
      {"TorvaneWeb", "LumoraWeb"});
  // A page naming a courseware that is not there says which file it sought.
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(f.folder.Write("gone.htm", PageNaming(shells::kMechanicsClassId, {"gone%231.nxp"})));
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "不能打开这个文件,请检查这个文件是否存在.（" +
                                             (f.folder.path / "gone#1.nxp").string() + "：文件不存在）");
}

// Names with what the page's code page cannot hold, which the page names by
// the escapes of their UTF-8 bytes (a name that is no UTF-8 by its own
// bytes), never the file a name would lead to were a character lost ("抛体v"
// for "抛体v?", the "?" taken for a query). The two hosts read a page alike
// (above): one of them is enough here.
TEST(WebHostNames, APageFindsACoursewareNamedWithWhatItsCodePageCannotHold) {
  WebFixture f;
  ExpectEachPageLeadsToItsCourseware(f,
                                     {{"抛体v₀", "抛体v"}, {"∆t²", "?t?"}, {"课件😀", "课件"}, {"e\xCC\x81", "e"},
                                      {"\xEE\x80\x80私", "私"}, {"s\xC2\x85", "s"}, {"x\xFF课", "x"}},
                                     {"TorvaneWeb"});
}

// Over HTTP the page's title and its courseware's caption read a name as it
// was typed, as they do from disk: the escapes a page in code page 936
// writes of what it cannot hold showed half decoded
// ("抛体v%E2%82%80.nxp"). An escape of ASCII stays: undone, "%25" would read
// as an escape.
TEST(WebHostNames, ACoursewareOverHttpIsCaptionedAsItsNameWasTyped) {
  WebFixture f;
  const std::string names[] = {"抛体v₀", "∆t²", "课件😀", "50%25off"};
  // The ball's own name is one a lesson keeps.
  for (const std::string& name : names)
    ExportBall(f.folder, name, 1, false, [](mech::Model& m) { m.objects[0].name = m.registry.Edit(0).name = "球"; });
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const bool ascii = name == "50%25off";
    for (const bool http : {true, false}) {
      const std::string page = http ? server.Url(text::PercentEncodedPath(name + ".htm"))
                                    : (f.folder.path / (name + ".htm")).string();
      shells::TWebPageForm form("TorvaneWeb");
      form.OpenPage(page);
      ASSERT_TRUE(PumpUntil([&] {
        return !f.scripted.messages.empty() ||
               (form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1);
      }));
      ASSERT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
      const std::string folder = http ? server.Url("") : f.folder.path.string() + "/";
      const std::string page_shown = http && ascii ? server.Url(text::PercentEncodedPath(name + ".htm")) : folder + name + ".htm";
      const std::string lesson_shown = http && ascii ? folder + "50%2525off.nxp" : folder + name + ".nxp";
      EXPECT_EQ(form.Caption(), "TorvaneWeb - " + page_shown);
      EXPECT_EQ(form.mechanics_controls[0]->Caption(), shells::kWebCaptionPrefix + lesson_shown);
    }
  }
}

// Started as the desktop starts them (Exec=PROGRAM %u) on the escaped
// address of a page saved as "课#1", both programs play the courseware of
// that name, not the lesson named "课" beside it.
TEST(WebHosts, StartOnTheEscapedAddressOfAPageWithAHashInItsName) {
  WebFixture f;
  ExportBall(f.folder, "课#1", 1);
  ExportBall(f.folder, "课", 2);
  std::filesystem::rename(f.folder.path / "课.nxp", f.folder.path / "课");
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  for (const char* program : {"TorvaneWeb", "LumoraWeb"}) {
    SCOPED_TRACE(program);
    const CommandOutcome run = RunCommand(
        "timeout 120 env " + std::string(kShowThenClose) +
        ShellWord(std::string(bin) + "/" + program) + " " +
        ShellWord(shells::FileAddress((f.folder.path / "课#1.htm").string())) + " 2>&1");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("mechanics: scene 1 objects 1 caption " + std::string(shells::kWebCaptionPrefix) +
                              (f.folder.path / "课#1.nxp").string() + "\n"),
              std::string::npos)
        << run.output;
  }
}

// A courseware double-clicked comes by itself, as its path or its escaped
// address: it plays as a page of one object (the page's own bound is not
// a courseware's), the mechanics one and the optics one in either host.
// Its http address plays from the one download. A file with nothing to play
// says so.
TEST(WebHosts, PlayACoursewareHandedOverByItself) {
  WebFixture f;
  ExportBall(f.folder, "阿特 伍德", 1);
  const std::string nxp = (f.folder.path / "阿特 伍德.nxp").string();
  const std::string exo = f.folder.Write("透镜.exo", OpticsCourseware("converging_lens.exo"));
  for (const char* title : {"TorvaneWeb", "LumoraWeb"}) {
    for (const std::string& given : {nxp, shells::FileAddress(nxp), exo, shells::FileAddress(exo)}) {
      SCOPED_TRACE(std::string(title) + " " + given);
      f.scripted.messages.clear();
      shells::TWebPageForm form(title);
      form.page_max_bytes = 100;
      form.OpenPage(given);
      EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
      EXPECT_TRUE(form.page_done);
      if (given.ends_with(".nxp")) {
        ASSERT_EQ(form.mechanics_controls.size(), 1u);
        EXPECT_TRUE(form.optics_controls.empty());
        EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "阿特 伍德");
        EXPECT_EQ(form.mechanics_controls[0]->courseware_file, nxp);
      } else {
        ASSERT_EQ(form.optics_controls.size(), 1u);
        EXPECT_TRUE(form.mechanics_controls.empty());
        EXPECT_GT(form.optics_controls[0]->scene->Objects.size(), 1u);
      }
    }
  }
  std::filesystem::copy_file(nxp, f.folder.path / "lab.nxp");
  std::filesystem::copy_file(exo, f.folder.path / "lens.exo");
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  // Named by its address, a courseware larger than any page still plays.
  {
    shells::TWebPageForm form("TorvaneWeb");
    form.page_max_bytes = 100;
    form.OpenPage(server.Url("lab.nxp"));
    ASSERT_TRUE(PumpUntil([&] {
      return !f.scripted.messages.empty() ||
             (form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1);
    }));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "阿特 伍德");
  }
  {
    shells::TWebPageForm form("LumoraWeb");
    form.page_max_bytes = 100;
    form.OpenPage(server.Url("lens.exo"));
    ASSERT_TRUE(PumpUntil([&] {
      return !f.scripted.messages.empty() ||
             (form.optics_controls.size() == 1 && form.optics_controls[0]->scene->Objects.size() > 1);
    }));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  }
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/lab.nxp", "/lens.exo"}));

  for (const std::string& content :
       {std::string("<html><p>课件简介</p></html>"),
        std::string("<html><object id=u classid=\"clsid:00000000-0000-0000-0000-000000000000\"></object></html>"),
        std::string("just text")}) {
    SCOPED_TRACE(content);
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(f.folder.Write("empty.htm", content));
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text,
              std::string(shells::kNothingToShow) + "（" + (f.folder.path / "empty.htm").string() + "）");
    EXPECT_EQ(f.scripted.messages[0].title, "TorvaneWeb");
    EXPECT_TRUE(form.mechanics_controls.empty());
    EXPECT_TRUE(form.page_done);
  }
}

// No file's name holds a "/": an escaped one in a page's address or in the
// courseware's name opens nothing, not the file in a folder of that name,
// and says why.
TEST(WebHosts, AnEscapedSlashInAFileAddressOpensNothingAndSaysWhy) {
  WebFixture f;
  ExportBall(f.folder, "t", 1);
  std::filesystem::create_directories(f.folder.path / "s");
  std::filesystem::rename(f.folder.path / "t.nxp", f.folder.path / "s" / "t.nxp");
  std::filesystem::rename(f.folder.path / "t.htm", f.folder.path / "s" / "t.htm");
  const std::string root = shells::FileAddress(f.folder.path.string());
  {
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(root + "/s%2Ft.htm");
    ASSERT_EQ(f.scripted.messages.size(), 1u);
    EXPECT_EQ(f.scripted.messages[0].text, "不能打开这个文件,请检查这个文件是否存在.（地址中的 %2F 是“/”，文件名中不能有它）");
    EXPECT_TRUE(form.mechanics_controls.empty());
    EXPECT_TRUE(form.page_done);
  }
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(f.folder.Write("p.htm", PageNaming(shells::kMechanicsClassId, {"s%2ft.nxp"})));
  ASSERT_EQ(f.scripted.messages.size(), 1u);
  EXPECT_EQ(f.scripted.messages[0].text, "不能打开这个文件,请检查这个文件是否存在.（地址中的 %2F 是“/”，文件名中不能有它）");
  ASSERT_EQ(form.mechanics_controls.size(), 1u);
  EXPECT_EQ(form.mechanics_controls[0]->model->edit.scene_ready, 0);
}

// A courseware's address with a query or fragment after its name (a site's
// cache-busting "?v=2") is still the courseware's: it downloads within its
// control's bound, far past a page's, in either host and of either kind.
TEST(WebHosts, PlayACoursewareAddressWithAQueryOrFragment) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  f.folder.Write("lens.exo", OpticsCourseware("converging_lens.exo"));
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  for (const char* title : {"TorvaneWeb", "LumoraWeb"}) {
    for (const char* given : {"lab.nxp?v=2", "lab.nxp#run", "lens.exo?v=2&a=b/c", "lens.exo#part/2"}) {
      SCOPED_TRACE(std::string(title) + " " + given);
      f.scripted.messages.clear();
      shells::TWebPageForm form(title);
      form.page_max_bytes = 100;
      form.OpenPage(server.Url(given));
      ASSERT_TRUE(PlaysOrSays(form, f.scripted));
      EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
      EXPECT_EQ(form.courseware.DownloadsStarted(), 1);
    }
  }
  const struct {
    const char* url;
    const char* class_id;
  } named[] = {
      {"http://h/a/photos.nxp?v=2", shells::kMechanicsClassId},
      {"http://h/a/photos.Nxp#x/y.htm", shells::kMechanicsClassId},
      {"http://h/lens.exo?", shells::kOpticsClassId},
      {"http://h/page.htm?file=lab.nxp", nullptr},
      {"http://h/page.htm#lab.exo", nullptr},
      {"http://h/lab.nxp/", nullptr},
      {"http://h/.nxp", nullptr},
      {"http://lab.nxp", nullptr},
  };
  for (const auto& n : named) EXPECT_EQ(shells::CoursewareAddressClassId(n.url), n.class_id) << n.url;
}

// The bytes of `text` as gzip compresses them.
std::string GzipOf(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A reply of gzip bytes, compressed on the way.
std::string GzipReply(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// A short link to a courseware plays it however small a page's bound is:
// a reply is known by where its redirects led, or, led to an address that
// names no courseware, by its first bytes. A page stays held to a page's
// bound, reached by a redirect or not.
TEST(WebHosts, AShortLinkToACoursewarePlaysIt) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  f.folder.Write("lens.exo", OpticsCourseware("converging_lens.exo"));
  f.folder.Write("big.htm", "<html>" + std::string(5000, ' ') + "</html>");
  std::ifstream nxp(f.folder.path / "lab.nxp", std::ios::binary);
  const std::string lab(std::istreambuf_iterator<char>(nxp), {});
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  const auto moved = [](const std::string& to) {
    return "HTTP/1.0 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
  };
  server.SetRawReply("/s/lab", moved("/lab.nxp?v=2"));
  server.SetRawReply("/s/lens", moved("/lens.exo?v=2"));
  server.SetRawReply("/get?id=5",
                     "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(lab.size()) + "\r\n\r\n" + lab);
  server.SetRawReply("/s/get", moved("/get?id=5"));
  // Compressed, its first bytes tell nothing before they inflate: its name
  // does.
  server.SetRawReply("/zipped.nxp?v=2", GzipReply(GzipOf(lab)));
  server.SetRawReply("/s/zipped", moved("/zipped.nxp?v=2"));
  server.SetRawReply("/s/big", moved("/big.htm"));
  // A courseware's name, and a page in it.
  f.folder.Write("big.nxp", "<html>" + std::string(5000, ' ') + "</html>");
  server.SetRawReply("/s/fake", moved("/big.nxp?v=2"));
  const struct {
    const char *title, *given;
    std::string said;  // empty: it plays
  } cases[] = {
      {"TorvaneWeb", "s/lab", ""},
      {"LumoraWeb", "s/lens", ""},
      {"TorvaneWeb", "get?id=5", ""},
      {"LumoraWeb", "s/get", ""},
      {"TorvaneWeb", "s/zipped", ""},
      {"TorvaneWeb", "big.htm", "文件太大,不能打开（" + server.Url("big.htm") + "：网页超过 100 字节）"},
      {"LumoraWeb", "s/big", "文件太大,不能打开（" + server.Url("s/big") + "：网页超过 100 字节）"},
      {"TorvaneWeb", "s/fake", "文件太大,不能打开（" + server.Url("big.nxp?v=2") + "：网页超过 100 字节）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + c.given);
    f.scripted.messages.clear();
    shells::TWebPageForm form(c.title);
    form.page_max_bytes = 100;
    form.OpenPage(server.Url(c.given));
    ASSERT_TRUE(PlaysOrSays(form, f.scripted));
    if (c.said.empty()) {
      EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    } else {
      ASSERT_EQ(f.scripted.messages.size(), 1u);
      EXPECT_EQ(f.scripted.messages[0].text, c.said);
    }
  }
}

// What a page names that is no courseware, and a page that names nothing,
// say where they were sought, over HTTP and from disk, in either host; a
// name with "." and ".." segments is sought, and named, where they lead.
TEST(WebHosts, WhatHoldsNoCoursewareIsNamedWhereItLed) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  f.folder.Write("notes.exo", "<html>目录</html>");
  f.folder.Write("mixed/lab.htm", PageNaming(shells::kMechanicsClassId, {"./../lab.nxp"}));
  f.folder.Write("mixed/notes.htm", PageNaming(shells::kOpticsClassId, {"../notes.exo"}));
  f.folder.Write("list/index.htm", "<html><a href=\"lab.nxp\">lab.nxp</a></html>");
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  const std::string disk = f.folder.path.string();
  const std::string not_courseware = std::string(shells::kOpticsNotCourseware) + "（";
  const struct {
    const char* title;
    std::string given, said;  // said: how the message starts
  } cases[] = {
      {"LumoraWeb", server.Url("mixed/notes.htm"), not_courseware + server.Url("notes.exo") + "："},
      {"LumoraWeb", disk + "/mixed/notes.htm", not_courseware + disk + "/notes.exo："},
      {"TorvaneWeb", server.Url("list/index.htm"),
       std::string(shells::kNothingToShow) + "（" + server.Url("list/index.htm") + "）"},
      {"LumoraWeb", disk + "/list/index.htm",
       std::string(shells::kNothingToShow) + "（" + disk + "/list/index.htm）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    f.scripted.messages.clear();
    shells::TWebPageForm form(c.title);
    form.OpenPage(c.given);
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text.substr(0, c.said.size()), c.said) << f.scripted.messages[0].text;
  }
  // The caption names the courseware where the name led.
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(server.Url("mixed/lab.htm"));
  ASSERT_TRUE(PlaysOrSays(form, f.scripted));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(form.mechanics_controls[0]->Caption(),
            std::string(shells::kWebCaptionPrefix) + server.Url("lab.nxp"));
  EXPECT_EQ(server.Requests().back(), "/lab.nxp");
}

// A page whose script names its courseware with blanks around the name
// finds it as a browser would, in a folder named in Chinese with a blank, a
// "#", a "?" and a "%" in it, from disk (a path, the desktop's escaped
// address) and over HTTP, in both kinds of control. A page a server makes
// from its query names a courseware by a query alone, and gets it.
TEST(WebHosts, NamesWithBlanksOrOnlyAQueryLeadWhereABrowsersDo) {
  WebFixture f;
  ExportBall(f.folder, "lab one", 1);
  const std::string folder = "课件 #1?100%";
  std::filesystem::create_directories(f.folder.path / folder / "页");
  std::filesystem::rename(f.folder.path / "lab one.nxp", f.folder.path / folder / "lab one.nxp");
  std::ofstream(f.folder.path / folder / "lens.exo", std::ios::binary) << OpticsCourseware("converging_lens.exo");
  const std::string page = folder + "/页/page.htm";
  std::ofstream(f.folder.path / page, std::ios::binary)
      << "<meta charset=utf-8>" + PageOf({{shells::kMechanicsClassId, " ../lab%20one.nxp "},
                                          {shells::kOpticsClassId, "\t../lens.exo"}});
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  const std::string path = (f.folder.path / page).string();
  for (const std::string& given : {path, shells::FileAddress(path), server.Url(text::PercentEncodedPath(page))}) {
    SCOPED_TRACE(given);
    f.scripted.messages.clear();
    shells::TWebPageForm form("TorvaneWeb");
    form.OpenPage(given);
    ASSERT_TRUE(PumpUntil([&] {
      return !f.scripted.messages.empty() ||
             (form.mechanics_controls.size() == 1 && form.mechanics_controls[0]->model->edit.scene_ready == 1 &&
              form.optics_controls.size() == 1 && form.optics_controls[0]->scene->Objects.size() > 1);
    }));
    EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
    EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "lab one");
  }
  std::ifstream nxp(f.folder.path / folder / "lab one.nxp", std::ios::binary);
  const std::string lesson(std::istreambuf_iterator<char>(nxp), {});
  server.SetReply("/show?id=3", 200, PageNaming(shells::kMechanicsClassId, {"?id=3&part=nxp"}));
  server.SetReply("/show?id=3&part=nxp", 200, lesson);
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(server.Url("show?id=3"));
  ASSERT_TRUE(PlaysOrSays(form, f.scripted));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(server.Requests().back(), "/show?id=3&part=nxp");
}

// Over HTTP as on disk, a refusal names what was sought and why after the
// control's own words: a refused connection, a server's silence, a server's
// answer with its words, a head (its status line too) that never ends, a
// reply that is no HTTP, a redirect that leads to no http address, and
// what came that is no courseware, which, handed over by itself, has
// nothing to play, as the same file on disk says.
TEST(WebHosts, RefusalsOverHttpNameTheAddressAndWhy) {
  WebFixture f;
  f.folder.Write("notes.nxp", "<html>目录</html>");
  f.folder.Write("notes.exo", "<html>目录</html>");
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  server.SetReply("/gone.nxp", 410, "gone");
  server.SetRedirect("/loop.nxp", 302, "loop.nxp");
  for (int i = 1; i <= 6; ++i) server.SetRedirect("/hop" + std::to_string(i), 302, "/hop" + std::to_string(i + 1));
  server.SetRedirect("/hop7", 302, "/notes.nxp");
  // A head whose fields never end, behind a redirect's status line.
  server.SetRawEndlessReply("/head.nxp", "HTTP/1.1 302 Found\r\nLocation: /notes.nxp\r\n", "X-Pad: padding\r\n",
                            64 * 1024, 1 << 16, 60000);
  // A status line that never ends, and a reply with none.
  server.SetRawEndlessReply("/status.nxp", "HTTP/1.1 200 OK", "s", 64 * 1024, 1 << 16, 60000);
  server.SetRawReply("/page.nxp", "<html>目录</html>\r\n\r\n");
  server.SetRedirect("/file.nxp", 302, "file:///etc/passwd");
  server.SetRedirect("/ftp.exo", 301, "ftp://127.0.0.1/lab.exo");
  server.SetRedirect("/data.nxp", 307, "data:application/octet-stream,lab");
  server.SetRedirect("/script.exo", 302, "javascript:alert(1)");
  SilentServer silent;
  ASSERT_TRUE(silent.socket.Listen());
  net::ServerSocket closed;
  ASSERT_TRUE(closed.Listen());
  const std::string nobody = "http://127.0.0.1:" + std::to_string(closed.Port()) + "/lab.nxp";
  closed.Shut();
  const std::string quiet = silent.Url("lab.nxp");
  shells::TWebPageForm form("TorvaneWeb");
  shells::TQuillmarkVxActiveFormX c(form.Box);
  shells::TLumoraEX o(form.Box);
  c.NMHTTP1.SetTimeout(1000);
  o.NMHTTP1.SetTimeout(1000);
  const struct {
    bool optics;
    std::string name, said;
  } cases[] = {
      {false, nobody, "网络连接失败（" + nobody + "：服务器拒绝连接）"},
      {true, nobody, "网络连接失败（" + nobody + "：服务器拒绝连接）"},
      {false, quiet, "网络连接失败（" + quiet + "：服务器 1 秒没有送来任何数据）"},
      {false, server.Url("gone.nxp"), "网络连接失败（" + server.Url("gone.nxp") + "：服务器回答 410 Error）"},
      {false, server.Url("notes.nxp"),
       text::CannotOpenFile(server.Url("notes.nxp"), "服务器送来的不是力学网络课件")},
      // Redirects that do not end, round a loop or past five.
      {false, server.Url("loop.nxp"), "网络连接失败（" + server.Url("loop.nxp") + "：服务器的重定向超过 5 次，还没有到头）"},
      {true, server.Url("hop1"), "网络连接失败（" + server.Url("hop1") + "：服务器的重定向超过 5 次，还没有到头）"},
      {false, server.Url("head.nxp"),
       "网络连接失败（" + server.Url("head.nxp") + "：服务器送来的回答头超过 102400 字节，还没有完）"},
      {true, server.Url("head.nxp"),
       "网络连接失败（" + server.Url("head.nxp") + "：服务器送来的回答头超过 102400 字节，还没有完）"},
      {false, server.Url("status.nxp"),
       "网络连接失败（" + server.Url("status.nxp") + "：服务器送来的回答头超过 102400 字节，还没有完）"},
      {true, server.Url("status.nxp"),
       "网络连接失败（" + server.Url("status.nxp") + "：服务器送来的回答头超过 102400 字节，还没有完）"},
      {false, server.Url("page.nxp"), "网络连接失败（" + server.Url("page.nxp") + "：服务器的回答不是 HTTP 回答）"},
      {true, server.Url("page.nxp"), "网络连接失败（" + server.Url("page.nxp") + "：服务器的回答不是 HTTP 回答）"},
      {false, server.Url("file.nxp"), "网络连接失败（" + server.Url("file.nxp") + "：服务器重定向到的不是 http 地址）"},
      {true, server.Url("ftp.exo"), "网络连接失败（" + server.Url("ftp.exo") + "：服务器重定向到的不是 http 地址）"},
      {false, server.Url("data.nxp"), "网络连接失败（" + server.Url("data.nxp") + "：服务器重定向到的不是 http 地址）"},
      {true, server.Url("script.exo"),
       "网络连接失败（" + server.Url("script.exo") + "：服务器重定向到的不是 http 地址）"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.said);
    f.scripted.messages.clear();
    if (k.optics)
      o.SetFileName(k.name);
    else
      c.SetFileName(k.name);
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, k.said);
    // The status line too, the file's name first; an optics object that
    // plays nothing offers nothing to run.
    const std::string named = k.name.substr(k.name.rfind('/') + 1) + "：" + k.said;
    EXPECT_EQ(k.optics ? o.LumoraStatusBar.Panels(2).Text() : c.Label5.Caption(), named);
    EXPECT_FALSE(o.runbtn.Enabled());
  }
  // A courseware damaged on the way, its reply whole as far as the network
  // can tell (cut where no length was announced, a length half the body,
  // chunk sizes that lie), names the address it came from, in its box and on
  // its status line; one whose bytes stop part-way is said cut.
  ExportBall(f.folder, "lab", 1);
  std::ifstream nxp(f.folder.path / "lab.nxp", std::ios::binary);
  const std::string lab(std::istreambuf_iterator<char>(nxp), {});
  const std::string half = lab.substr(0, lab.size() / 2);
  server.SetRawReply("/cut.nxp", "HTTP/1.0 200 OK\r\n\r\n" + half);
  server.SetRawReply("/half.nxp", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(half.size()) + "\r\n\r\n" + lab);
  char chunk[32];
  std::snprintf(chunk, sizeof chunk, "%zx\r\n", half.size());
  server.SetRawReply("/chunks.nxp", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                                        std::string(chunk) + lab + "\r\n0\r\n\r\n");
  for (const char* name : {"cut.nxp", "half.nxp", "chunks.nxp"}) {
    SCOPED_TRACE(name);
    f.scripted.messages.clear();
    c.SetFileName(server.Url(name));
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    const std::string& said = f.scripted.messages[0].text;
    EXPECT_NE(said.find(server.Url(name)), std::string::npos) << said;
    if (std::string_view(name) != "chunks.nxp") {
      EXPECT_EQ(said, text::CannotOpenFile(server.Url(name), text::CutShortWords(half.size())));
    }
    EXPECT_EQ(c.Label5.Caption(), name + ("：" + said.substr(0, said.find('\n'))));
    EXPECT_EQ(c.model->edit.scene_ready, 0);
  }
  // An optics courseware whose document was cut (its trailer whole).
  const std::string lens = ReadSourceFile("examples/optics/converging_lens.exo");
  const std::vector<uint8_t> torn =
      optics::BindDocument({}, std::vector<uint8_t>(lens.begin(), lens.begin() + lens.size() / 2));
  server.SetRawReply("/torn.exo", "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(torn.size()) + "\r\n\r\n" +
                                      std::string(torn.begin(), torn.end()));
  f.scripted.messages.clear();
  o.SetFileName(server.Url("torn.exo"));
  ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
  const std::string torn_said = f.scripted.messages[0].text;
  EXPECT_TRUE(torn_said.starts_with(std::string(optics::kMsgDamaged) + "（" + server.Url("torn.exo") + "："))
      << torn_said;
  EXPECT_EQ(o.LumoraStatusBar.Panels(2).Text(), "torn.exo：" + torn_said.substr(0, torn_said.find('\n')));
  EXPECT_GT(o.LumoraStatusBar.Panels(2).Width(), 80) << "wide enough for the refusal";
  EXPECT_FALSE(o.runbtn.Enabled());
  // Nothing of the document read before the damage is shown: the object
  // is blank, not an empty page that looks ready to run.
  EXPECT_TRUE(o.scene->Objects.empty());
  EXPECT_EQ(o.scene->drawing.Pixel(o.scene->drawing.Width() / 2, o.scene->drawing.Height() / 2), gfx::clWhite);
  // Handed over by itself: what came is no courseware, so there is nothing
  // to play, in either host and of either kind.
  for (const char* title : {"TorvaneWeb", "LumoraWeb"}) {
    for (const char* name : {"notes.nxp", "notes.exo"}) {
      SCOPED_TRACE(std::string(title) + " " + name);
      f.scripted.messages.clear();
      shells::TWebPageForm alone(title);
      alone.OpenPage(server.Url(name));
      ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
      ui::LocalLoop().Run(30);
      ASSERT_EQ(f.scripted.messages.size(), 1u);
      EXPECT_EQ(f.scripted.messages[0].text, std::string(shells::kNothingToShow) + "（" + server.Url(name) +
                                                 "：服务器送来的不是" +
                                                 (std::string_view(name).ends_with(".nxp") ? "力学" : "光学") +
                                                 "网络课件）");
    }
  }
  // A page that does not come says where it was sought and why.
  server.SetRawEndlessReply("/status.htm", "HTTP/1.1 200 OK", "s", 64 * 1024, 1 << 16, 60000);
  const std::string too_long = server.Url(std::string(net::HttpDownload::kLongestAddress, 'a') + ".htm");
  const struct {
    std::string url, why;
  } pages[] = {
      {server.Url("missing.htm"), "服务器回答 404 Not Found"},
      {server.Url("status.htm"), "服务器送来的回答头超过 102400 字节，还没有完"},
      {too_long, "无法建立这个地址的下载请求"},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.why);
    f.scripted.messages.clear();
    shells::TWebPageForm page("TorvaneWeb");
    page.OpenPage(p.url);
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, "网络连接失败（" + shells::ShownAddress(p.url) + "：" + p.why + "）");
  }
}

// Compressed by the server, a page or a courseware is inflated as it comes
// and held to its bound on what it inflates to: a few kilobytes that would
// inflate to far more are refused as too large at once, saying so, and one
// that fits plays.
TEST(WebHosts, ACompressedPageOrCoursewarePastItsBoundIsTooLarge) {
  WebFixture f;
  ExportBall(f.folder, "lab", 1);
  const auto gzip = &GzipOf;
  const auto served = &GzipReply;
  net::LoopbackHttpServer server(f.folder.path.string());
  ASSERT_TRUE(server.Listen());
  const std::string bomb = gzip(std::string(32 << 20, ' '));
  server.SetRawReply("/bomb.htm", served(bomb));
  server.SetRawReply("/bomb.nxp", served(bomb));
  server.SetRawReply("/page.htm", served(gzip(PageNaming(shells::kMechanicsClassId, {"zipped.nxp"}))));
  std::ifstream nxp(f.folder.path / "lab.nxp", std::ios::binary);
  server.SetRawReply("/zipped.nxp", served(gzip(std::string(std::istreambuf_iterator<char>(nxp), {}))));
  {
    shells::TWebPageForm form("TorvaneWeb");
    form.page_max_bytes = 1 << 20;
    form.OpenPage(server.Url("bomb.htm"));
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, "文件太大,不能打开（" + server.Url("bomb.htm") + "：网页超过 1048576 字节）");
  }
  // Compressed data that inflates to nothing, sent without end, is refused
  // once it passed the bound, in words (the server stops at 64 times it).
  f.scripted.messages.clear();
  server.SetEndlessReply("/empty.htm", net::LoopbackHttpServer::EmptyGzip::kEmptyMembers, 64 * 1024, 1024,
                         20000);
  {
    shells::TWebPageForm form("TorvaneWeb");
    form.page_max_bytes = 1 << 20;
    form.OpenPage(server.Url("empty.htm"));
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, "网络连接失败（" + server.Url("empty.htm") +
                                               "：服务器送来的压缩数据超过 1048576 字节，还没有完）");
  }
  f.scripted.messages.clear();
  {
    shells::TWebPageForm form("TorvaneWeb");
    shells::TQuillmarkVxActiveFormX c(form.Box);
    c.NMHTTP1.SetMaxBytes(1 << 20);
    c.SetFileName(server.Url("bomb.nxp"));
    ASSERT_TRUE(PumpUntil([&] { return !f.scripted.messages.empty(); }));
    EXPECT_EQ(f.scripted.messages[0].text, "文件太大,不能打开（" + server.Url("bomb.nxp") +
                                               "：课件超过 1048576 字节，比力学课件能有的还大）");
  }
  f.scripted.messages.clear();
  shells::TWebPageForm form("TorvaneWeb");
  form.OpenPage(server.Url("page.htm"));
  ASSERT_TRUE(PlaysOrSays(form, f.scripted));
  EXPECT_TRUE(f.scripted.messages.empty()) << f.scripted.messages[0].text;
  EXPECT_EQ(form.mechanics_controls[0]->model->objects[0].name, "lab");
}

// Started in the self-closing check mode on a file they refuse at once (a
// message box waiting for its answer before the window runs), both
// programs still end by themselves.
TEST(WebHosts, EndByThemselvesAfterRefusingWhatTheyWereStartedOn) {
  WebFixture f;
  const std::string text = f.folder.Write("notes.htm", "just text");
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  for (const char* program : {"TorvaneWeb", "LumoraWeb"}) {
    SCOPED_TRACE(program);
    const CommandOutcome run =
        RunCommand("timeout 20 env TORVANE_QUIT_AFTER_MS=300 QT_QPA_PLATFORM=offscreen " +
                   ShellWord(std::string(bin) + "/" + program) + " " + ShellWord(text) + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
  }
}

}  // namespace web_tests
