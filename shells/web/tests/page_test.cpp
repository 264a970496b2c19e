// The page as the export writes it and as a browser reads it, and where a
// control's file name leads.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mechanics/files/courseware.h"
#include "platform/text/cp936.h"
#include "shells/web/page.h"

namespace {

// Malformed bytes in a page read as UTF-8 become U+FFFD, one each; a page
// that is not UTF-8 throughout is code page 936 unless it says otherwise.
TEST(WebPage, DecodesAPageAsABrowserWould) {
  const std::string bad = "\xEF\xBF\xBD";
  const struct {
    const char* what;
    std::string bytes, text;
  } cases[] = {
      {"plain ASCII", "<p>a</p>", "<p>a</p>"},
      {"code page 936", text::ToCp936("<p>课件</p>"), "<p>课件</p>"},
      {"UTF-8", "<p>课件</p>", "<p>课件</p>"},
      {"a mark, then a stray byte and a cut sequence", "\xEF\xBB\xBF<p>\xFF课\xE4\xBB</p>", "<p>" + bad + "课" + bad + bad + "</p>"},
      {"declared UTF-8 with an overlong form", "<meta charset=utf-8><p>\xC0\xAF</p>", "<meta charset=utf-8><p>" + bad + bad + "</p>"},
      {"declared GBK, bytes that also read as UTF-8", "<meta charset='GBK'>\xC3\xA9", "<meta charset='GBK'>" + text::FromCp936("\xC3\xA9")},
      {"a surrogate is no UTF-8: code page 936", "<p>\xED\xA0\x80</p>", text::FromCp936("<p>\xED\xA0\x80</p>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shells::PageText(c.bytes), c.text);
  }
}

TEST(WebPage, FindsTheObjectsAndWhatTheScriptPutsIntoThem) {
  mech::CoursewareSettings settings;
  settings.title = "抛体 <b>";
  const std::string page = text::FromCp936(mech::BuildCoursewarePage(settings, 640, 480, "lab \"one\".nxp"));
  const std::vector<shells::PageObject> objects = shells::ReadPage(page);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].id, "kvot1");
  EXPECT_EQ(objects[0].class_id, shells::kMechanicsClassId);
  EXPECT_EQ(objects[0].width, 640);
  EXPECT_EQ(objects[0].height, 480);
  EXPECT_TRUE(objects[0].caption_is_location);
  EXPECT_EQ(objects[0].file_name, "lab \"one\".nxp");

  // Two kinds, an unknown one and one the script never names, in page order.
  const std::string mixed =
      "<html><object id=a classid=\"clsid:{46065aa7-e4a8-4896-a815-2d842e62e802}\" width=300 height=200></object>\n"
      "<OBJECT ID=\"b\" CLASSID=\"CLSID:21644177-1BD9-4E69-B8D6-311AE59B0A14\"></OBJECT>\n"
      "<object id=\"c\" classid=\"clsid:00000000-0000-0000-0000-000000000000\"></object>\n"
      "<script>\n  b.Caption = location.href;\n  b.FileName=\"x.nxp\";\n  a.filename='o\\x41.exo'\n</script>";
  const std::vector<shells::PageObject> found = shells::ReadPage(mixed);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].class_id, shells::kOpticsClassId);
  EXPECT_FALSE(found[0].caption_is_location);
  EXPECT_EQ(found[0].file_name, "oA.exo");
  EXPECT_EQ(found[1].class_id, shells::kMechanicsClassId);
  EXPECT_TRUE(found[1].caption_is_location);
  EXPECT_EQ(found[1].file_name, "x.nxp");
  EXPECT_FALSE(found[2].file_name);
}

// A page names a character its code page cannot hold by a reference: in an
// attribute a character reference, in the script's string an escape; each
// is undone as a browser undoes it, and anything that only looks like one
// stays as written.
TEST(WebPage, ReadsCharactersNamedByReferenceAsABrowserDoes) {
  const std::string page =
      "<object id=\"v&#8320;&#x2080;&amp;&lt;&GT;&quot;&apos;&#0;&#x110000;&#xD800;&x;&#;&#x;&copy\" "
      "classid=\"clsid:21644177-1BD9-4E69-B8D6-311AE59B0A14\" width=\"&#55;&#x30;0\" height=&#52;00></object>\n"
      "v₀₀&<>\"'\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD&x;&#;&#x;&copy.filename=\"x\\u2080\\uD83D\\uDE00\\u{B2}\\uD800\\u{110000}\\u20\\u{}.nxp\"\n";
  const std::vector<shells::PageObject> objects = shells::ReadPage(page);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].id, "v₀₀&<>\"'\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD&x;&#;&#x;&copy");
  EXPECT_EQ(objects[0].width, 700);
  EXPECT_EQ(objects[0].height, 400);
  EXPECT_EQ(objects[0].file_name, "x₀😀²\xEF\xBF\xBDu{110000}u20u{}.nxp");
}

// A page is read for at most kMaxPageObjects objects; the script's
// statements reach every object of their id, the last file name counting.
TEST(WebPage, ReadsABoundedNumberOfObjects) {
  std::string page;
  for (size_t i = 0; i < shells::kMaxPageObjects + 5; ++i)
    page += "<object id=o" + std::to_string(i % 7) + " classid=\"clsid:" + shells::kOpticsClassId + "\"></object>\n";
  page += "o3.filename=\"a.exo\"\no3.FileName=\"b.exo\"\no4.caption=location.href\nnone.filename=\"c.exo\"\n";
  bool truncated = false;
  const std::vector<shells::PageObject> objects = shells::ReadPage(page, &truncated);
  EXPECT_TRUE(truncated);
  ASSERT_EQ(objects.size(), shells::kMaxPageObjects);
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(objects[i].file_name, i % 7 == 3 ? std::optional<std::string>("b.exo") : std::nullopt) << i;
    EXPECT_EQ(objects[i].caption_is_location, i % 7 == 4) << i;
  }
  shells::ReadPage("<object id=a>", &truncated);
  EXPECT_FALSE(truncated);
}

TEST(WebPage, ResolvesTheNameAgainstThePagesAddress) {
  struct Case {
    const char *base, *name;
    bool skip_blanks;
    bool http;
    const char* location;
  };
  const Case cases[] = {
      {"", "/tmp/a.nxp", true, false, "/tmp/a.nxp"},  // no caption: the name unchanged
      {"", "http://h/a.nxp", true, true, "http://h/a.nxp"},
      {"http://127.0.0.1:8080/x/page.htm", "a.nxp", true, true, "http://127.0.0.1:8080/x/a.nxp"},
      {"http://h/x/", "a.nxp", true, true, "http://h/x/a.nxp"},  // a caption ending in "/"
      {"HTTP://h/p.htm", "a.nxp", true, true, "HTTP://h/a.nxp"},
      {"hTTp://h/p.htm", "a.nxp", true, false, "hTTp://h/a.nxp"},  // another mixture is a path
      // A page from disk keeps its absolute path (not cut by 8 characters).
      {"file:///tmp/my%20lab/page.htm", "a.nxp", true, false, "/tmp/my lab/a.nxp"},
      {"file://localhost/tmp/page.htm", "a.nxp", true, false, "/tmp/a.nxp"},
      {"/tmp/x/page.htm", "a%2020.nxp", true, false, "/tmp/x/a 20.nxp"},
      {"", " http://h/a.nxp", true, true, "http://h/a.nxp"},
      {"", " http://h/a.exo", false, false, " http://h/a.exo"},  // the optics control takes no blanks
      // "." and ".." lead where a browser takes them, in the path alone.
      {"http://h/mixed/page.htm", "../lesson.nxp", true, true, "http://h/lesson.nxp"},
      {"http://h/a/b/p.htm?x=/y/../z", "./c/../../d.nxp?v=../2#x/..", true, true,
       "http://h/a/d.nxp?v=../2#x/.."},
      {"http://h:8080/p.htm", "../../%2E%2e/x/.", true, true, "http://h:8080/x/"},
      {"http://h/a/p.htm", "b/..", true, true, "http://h/a/"},
      {"file:///tmp/mixed/page.htm", "../lesson.nxp", true, false, "/tmp/lesson.nxp"},
      {"file:/tmp/mixed/page.htm", "../../../lesson.nxp", true, false, "/lesson.nxp"},
      // A name of no path names the page: a query alone replaces the page's,
      // a fragment alone keeps its query; no name is the page itself.
      {"http://h/a/b/c.htm", "?x", true, true, "http://h/a/b/c.htm?x"},
      {"http://h/a/b/c.htm?q=1#f", "?x#y", true, true, "http://h/a/b/c.htm?x#y"},
      {"http://h/a/b/c.htm?q=1#f", "#x", false, true, "http://h/a/b/c.htm?q=1#x"},
      {"http://h/a/b/c.htm?q=1#f", "", true, true, "http://h/a/b/c.htm?q=1"},
      {"http://h?q=/1", "?x", true, true, "http://h/?x"},
      {"http://h/a/./b/../c.htm", "#x", true, true, "http://h/a/c.htm#x"},
      {"file:///tmp/x/c.htm?q", "#x", true, false, "/tmp/x/c.htm"},
      {"/tmp/x/c.htm", "?x", true, false, "/tmp/x/?x"},  // a path's "?" is a letter
      // Blanks and control characters around a name are no part of it.
      {"http://h/a/b/c.htm", " ../c.nxp", true, true, "http://h/a/c.nxp"},
      {"http://h/a/b/c.htm", "\t ../c.exo \r\n", false, true, "http://h/a/c.exo"},
      {"file:///tmp/a/b/p.htm", " ../c d.nxp ", true, false, "/tmp/a/c d.nxp"},
      {"file:///tmp/a/b/p.htm", "  ", true, false, "/tmp/a/b/p.htm"},
      {"/tmp/x/page.htm", " a.nxp", true, false, "/tmp/x/ a.nxp"},  // a path is joined as it is
      // Every name is joined onto the page's folder, as the control's rule
      // has it, where a browser would go elsewhere: an address of its own
      // (to it), a name from the root (to the host's or disk's root), a
      // name with backslashes, as a page written on Windows may hold (the
      // browser reads "/" for "\" in an http or file address).
      {"http://h/a/p.htm", "http://g/x.nxp", true, true, "http://h/a/http://g/x.nxp"},
      {"http://h/a/p.htm", "/x.nxp", true, true, "http://h/a//x.nxp"},
      {"http://h/a/p.htm", "sub\\a.nxp", true, true, "http://h/a/sub\\a.nxp"},
      {"http://h/a/p.htm", "..\\b\\a.nxp", true, true, "http://h/a/..\\b\\a.nxp"},
      {"file:///tmp/a/p.htm", "http://g/x.nxp", true, false, "/tmp/a/http://g/x.nxp"},
      {"file:///tmp/a/p.htm", "/x.nxp", true, false, "/tmp/a//x.nxp"},
      {"file:///tmp/a/p.htm", "sub\\a.nxp", true, false, "/tmp/a/sub\\a.nxp"},
      {"/tmp/a/p.htm", "/x.nxp", true, false, "/tmp/a//x.nxp"},
      {"/tmp/a/p.htm", "sub\\a.nxp", true, false, "/tmp/a/sub\\a.nxp"},
  };
  for (const Case& c : cases) {
    const auto r = shells::ResolveCoursewareName(c.base, c.name, c.skip_blanks);
    ASSERT_TRUE(r) << c.base << " " << c.name;
    EXPECT_EQ(r->http, c.http) << c.base << " " << c.name;
    EXPECT_EQ(r->location, c.location) << c.base << " " << c.name;
  }
  EXPECT_TRUE(shells::ResolveCoursewareName("http://h/", std::string(499 - 9, 'a'), true));
  EXPECT_FALSE(shells::ResolveCoursewareName("http://h/", std::string(499 - 8, 'a'), true));
  // A teacher's folders named in Chinese count as the path opened holds
  // them, two bytes a character: 240 characters and a short name fit.
  std::string folder = "file:///";
  for (int i = 0; i < 120; ++i) folder += "课件";
  const std::string page = folder + "/page.htm";
  const auto fits = shells::ResolveCoursewareName(page, "a.exo", false);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->location, folder.substr(7) + "/a.exo");
  std::string why;
  EXPECT_FALSE(shells::ResolveCoursewareName(page, "abcdefghijklmnopqr.exo", false, &why));
  EXPECT_EQ(why, "课件的路径有 504 字节，至多 499 字节");
  EXPECT_EQ(shells::PageAddress("/tmp/x/../p.htm"), "file:///tmp/p.htm");
  EXPECT_EQ(shells::PageAddress("http://h/p.htm"), "http://h/p.htm");
}

// The limit holds what a name leads to, as the control opens or asks for
// it, counted in code page 936 bytes: a local path with only its "%20"
// undone counts every other escape as the three bytes it stays; a "file:"
// address counts the path it names, without its query; an http address the
// names it gives the server.
TEST(WebPage, HoldsWhatANameLeadsToWithinTheControlsLimit) {
  std::string escaped_a, escaped_ke, ke_247;
  for (int i = 0; i < 300; ++i) escaped_a += "%41";
  for (int i = 0; i < 247; ++i) ke_247 += "课";
  for (int i = 0; i < 243; ++i) escaped_ke += "%E8%AF%BE";
  std::string blanks_492;
  for (int i = 0; i < 492; ++i) blanks_492 += "%20";
  const struct {
    const char* what;
    std::string base, name;
    size_t length;  // 0: taken
  } cases[] = {
      {"a path's escapes stay", "/tmp/x/p.htm", escaped_a + ".nxp", 911},
      {"a path's %20 is one blank", "/tmp/x/p.htm", blanks_492, 0},
      {"499 bytes of path", "/tmp/x/p.htm", std::string(492, 'a'), 0},
      {"500 bytes of path", "/tmp/x/p.htm", std::string(493, 'a'), 500},
      {"a Chinese path, two bytes a character", "/tmp/p.htm", ke_247, 0},
      {"one more", "/tmp/p.htm", ke_247 + "a", 500},
      {"a file address's escapes undone", "file:///tmp/x/p.htm", escaped_a + ".nxp", 0},
      {"a file address's query is no path", "file:///tmp/x/p.htm", "a.nxp?" + std::string(600, 'v'), 0},
      {"an http address's names", "http://h/p.htm", escaped_ke + ".nxp", 0},
      {"one more", "http://h/p.htm", escaped_ke + "%E8%AF%BE.nxp", 501},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const auto r = shells::ResolveCoursewareName(c.base, c.name, true, &why);
    EXPECT_EQ(r.has_value(), c.length == 0);
    if (c.length > 0) { EXPECT_EQ(why, "课件的路径有 " + std::to_string(c.length) + " 字节，至多 499 字节"); }
  }
}

// A control's status line names its courseware by its file's name first,
// which an object narrower than the line still shows: the last name of a
// path, or of an address's path without its query and fragment; an
// address whose path names no file whole.
TEST(WebPage, AStatusLineNamesTheCoursewaresFileFirst) {
  const struct {
    std::string shown, name;
  } cases[] = {
      {"/home/老师/课件/力学一.nxp", "力学一.nxp"},
      {"/tmp/课#1.nxp", "课#1.nxp"},  // a "#" in a path is part of its name
      {"lab.nxp", "lab.nxp"},
      {"http://127.0.0.1:45359/chapter13/lab.nxp", "lab.nxp"},
      {"http://h/lab.nxp?v=2#top", "lab.nxp"},
      {"http://h/a/b?x=/c.nxp", "b"},
      {"http://h/", "http://h/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(shells::CoursewareStatus(c.shown, "网络连接失败"), c.name + "：网络连接失败");
  }
}

// What a file manager, a browser or the desktop's %u hands over for a page
// on disk, and the path it names; what names no file is refused in words.
TEST(WebPage, TakesAPagesFileAddressAsTheDesktopWritesIt) {
  const struct {
    const char* address;
    const char* path;  // nullptr: refused
    const char* why = "";
  } cases[] = {
      {"file:///tmp/%E8%AF%BE%E4%BB%B6/%E9%A1%B5%E9%9D%A2.htm", "/tmp/课件/页面.htm"},
      {"file://localhost/tmp/my%20lab/a.htm", "/tmp/my lab/a.htm"},
      {"FILE:/tmp/a.htm", "/tmp/a.htm"},
      {"file:///tmp/100%25/a%23b.htm", "/tmp/100%/a#b.htm"},
      {"file:///tmp/a.htm#part2", "/tmp/a.htm"},
      {"file:///tmp/%e8%af%be.htm?x=1", "/tmp/课.htm"},
      {"file:///tmp/%E8%AF.htm", "/tmp/\xE8\xAF.htm"},  // a name the desktop escaped byte for byte
      {"file:///tmp/%ZZ.htm", nullptr, "地址中的“%ZZ”不是转义：“%”后应是两位十六进制数字"},
      {"file:///tmp/a.htm%", nullptr, "地址中的“%”不是转义：“%”后应是两位十六进制数字"},
      {"file:///tmp/a%2", nullptr, "地址中的“%2”不是转义：“%”后应是两位十六进制数字"},
      {"file:///tmp/a.htm%00.nxp", nullptr, "地址中的 %00 是空字符，文件名中不能有它"},
      {"file:///tmp/s%2Ft.htm", nullptr, "地址中的 %2F 是“/”，文件名中不能有它"},
      {"file:///tmp/s%2ft.htm", nullptr, "地址中的 %2F 是“/”，文件名中不能有它"},
      {"file:///tmp/s%252Ft.htm", "/tmp/s%2Ft.htm"},
      {"file://teachers-pc.invalid/tmp/a.htm", nullptr, "地址指向另一台电脑上的文件：teachers-pc.invalid"},
      {"file:tmp/a.htm", nullptr, "地址中没有文件的绝对路径"},
      {"file://", nullptr, "地址中没有文件的绝对路径"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    std::string why;
    const std::optional<std::string> path = shells::FileAddressPath(c.address, true, &why);
    EXPECT_EQ(path, c.path ? std::optional<std::string>(c.path) : std::nullopt);
    EXPECT_EQ(why, c.why);
    // The page's own address names the same path again.
    const std::optional<std::string> address = shells::PageAddress(c.address);
    ASSERT_EQ(address.has_value(), c.path != nullptr);
    if (address) {
      EXPECT_EQ(shells::FileAddressPath(*address, true), c.path);
    }
  }
  // A path given as it is keeps every character, a "%" included.
  for (const char* path : {"/tmp/课件 一/100%25 页面#1.htm", "/tmp/a%20b/p.htm"}) {
    const std::optional<std::string> address = shells::PageAddress(path);
    ASSERT_TRUE(address);
    EXPECT_EQ(shells::FileAddressPath(*address, true), path);
  }
}

// The exported page names its courseware so that the name, read as the
// controls read it (an address relative to the page), leads back to the
// file whatever the name holds; a plain or Chinese name stays as it stands.
TEST(WebPage, TheExportedPageNamesItsCoursewareSoThatItLeadsBack) {
  const struct {
    const char *name, *written;
  } cases[] = {
      {"lab.nxp", "lab.nxp"},           {"课 1.nxp", "课 1.nxp"},           {"课#1.nxp", "课%231.nxp"},
      {"a?b.nxp", "a%3Fb.nxp"},         {"50%25off.nxp", "50%2525off.nxp"}, {"x%20y.nxp", "x%2520y.nxp"},
      {"a\\b.nxp", "a%5Cb.nxp"},
  };
  const std::string folder = "/tmp/课 件%/";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<shells::PageObject> objects =
        shells::ReadPage(shells::PageText(mech::BuildCoursewarePage({}, 700, 500, c.name)));
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_TRUE(objects[0].caption_is_location);
    EXPECT_EQ(objects[0].file_name, c.written);
    const std::optional<std::string> page = shells::PageAddress(folder + "page.htm");
    ASSERT_TRUE(page);
    const auto found = shells::ResolveCoursewareName(*page, *objects[0].file_name, true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->location, folder + c.name);
  }
}

// The courseware a page names relative to its escaped address is found in
// the page's folder; a page's own "%" not before two hex digits stands for
// itself, as a browser takes it; an http address goes to the download
// unchanged (a blank in it included).
TEST(WebPage, FindsCoursewareBesideAPageWithAnEscapedAddress) {
  const struct {
    const char *base, *name, *location;
    bool http = false;
  } cases[] = {
      {"file:///tmp/%E8%AF%BE%E4%BB%B6/%E9%A1%B5%E9%9D%A2.htm", "力学.nxp", "/tmp/课件/力学.nxp"},
      {"file:///tmp/%E8%AF%BE%E4%BB%B6/%E9%A1%B5%E9%9D%A2.htm", "%E5%8A%9B.nxp", "/tmp/课件/力.nxp"},
      {"file:///tmp/a%2520b/p.htm", "lab one.nxp", "/tmp/a%20b/lab one.nxp"},
      {"file:///tmp/x/p.htm", "100%.nxp", "/tmp/x/100%.nxp"},
      {"file:/tmp/x/p.htm", "a.nxp", "/tmp/x/a.nxp"},
      {"http://h/my%20lab/p.htm", "lab one.nxp", "http://h/my%20lab/lab one.nxp", true},
      {"http://h/%E8%AF%BE/p.htm", "力学.nxp", "http://h/%E8%AF%BE/力学.nxp", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + c.name);
    const auto r = shells::ResolveCoursewareName(c.base, c.name, true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->http, c.http);
    EXPECT_EQ(r->location, c.location);
  }
  // Escapes count as what they write: a folder of 240 Chinese characters
  // escaped takes 2160 bytes of address and 480 of the bound.
  std::string folder = "file:///";
  for (int i = 0; i < 120; ++i) folder += "%E8%AF%BE%E4%BB%B6";
  EXPECT_TRUE(shells::ResolveCoursewareName(folder + "/p.htm", "a.exo", false));
  std::string why;
  EXPECT_FALSE(shells::ResolveCoursewareName("file:///tmp/p.htm", "a%00.nxp", false, &why));
  EXPECT_EQ(why, "地址中的 %00 是空字符，文件名中不能有它");
  EXPECT_FALSE(shells::ResolveCoursewareName(folder + "/p.htm", "abcdefghijklmnopqr.exo", false, &why));
  EXPECT_EQ(why, "课件的路径有 504 字节，至多 499 字节");
}

}  // namespace
