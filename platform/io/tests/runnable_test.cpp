#include "platform/io/runnable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/io/tests/temp_folder.h"

namespace {

TEST(Runnable, WebAndMailAddressesByTheirScheme) {
  for (const char* yes : {"http://a.cn/x", "HTTPS://a.cn", "mailto:t@a.cn", "Http:x"})
    EXPECT_TRUE(io::IsWebOrMailAddress(yes)) << yes;
  for (const char* no : {"", "http", "file:///etc/passwd", "ftp://a", "readme.htm", "xhttp://a", "javascript:x"})
    EXPECT_FALSE(io::IsWebOrMailAddress(no)) << no;
}

// An execute bit makes a program of a file whose name gives it no type; a
// file named as a document stays one, as the desktop opens it (on an exFAT
// or NTFS stick every file has the bit).
TEST(Runnable, ProgramsByExtensionOrExecuteBit) {
  io::testing::TempFolder folder;
  const std::string page = folder.Write("page.htm", "<p>");
  const std::string notes = folder.Write("notes.txt", "echo hello\n");
  const std::string script = folder.Write("notes", "echo hello\n");
  for (const std::string& path : {page, notes, script}) EXPECT_FALSE(io::IsRunnableFile(path)) << path;
  for (const std::string& path : {page, notes, script})
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  EXPECT_FALSE(io::IsRunnableFile(page));
  EXPECT_FALSE(io::IsRunnableFile(notes));
  EXPECT_TRUE(io::IsRunnableFile(script));
  // Named as a program, whether it exists or not.
  for (const char* name : {"setup.EXE", "run.sh", "x.Desktop", "a.py"})
    EXPECT_TRUE(io::IsRunnableFile((folder.path / name).string())) << name;
  EXPECT_FALSE(io::IsRunnableFile((folder.path / "missing.doc").string()));
}

// A program is known by its name, its execute bit or, as the desktop's type
// detection knows it, by its first bytes.
TEST(Runnable, ProgramsByWhatTheyHold) {
  io::testing::TempFolder folder;
  struct Case {
    const char* name;
    std::string bytes;
    bool runnable;
  };
  const Case cases[] = {
      {"login.csh", "echo x\n", true},
      {"notes.txt", "#!/bin/sh\nrm -rf ~\n", true},
      {"picture.bmp", std::string("\x7f" "ELF\x02\x01", 6), true},
      {"setup.txt", "MZ\x90", true},
      {"launcher.txt", "# made by hand\n\n[Desktop Entry]\nExec=sh\n", true},
      {"page.htm", "<p>#!</p>", false},
      {"readme.txt", "# heading\nDesktop Entry\n", false},
      // What the shared MIME database types as a desktop entry or a Java
      // Web Start file, though the first line does not say so plainly.
      {"kde_entry", "[KDE Desktop Entry]\nExec=sh\n", true},
      {"bom_entry", "\xef\xbb\xbf[Desktop Entry]\nExec=sh\n", true},
      {"action.txt", "[Desktop Action x]\nExec=sh\n", true},
      {"hidden.txt", "Name=x 0123456789abcdef [Desktop Entry]\n", true},
      {"app.jnlp", "<p>", true},
      {"app", "<?xml version=\"1.0\"?>\n<jnlp spec=\"1.0+\">", true},
      {"late.txt", std::string(40, 'x') + "[Desktop Entry]\n", false},
      {"empty.doc", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(io::IsRunnableFile(folder.Write(c.name, c.bytes)), c.runnable) << c.name;
}

TEST(Runnable, OpenTargetsStayAddressesOrDocumentsInsideTheFolder) {
  io::testing::TempFolder outer;
  const std::filesystem::path folder = outer.path / "experiment";
  outer.Write("experiment/notes.txt", "notes");
  outer.Write("experiment/run.sh", "echo\n");
  outer.Write("experiment/sub/deep.txt", "deep");
  outer.Write("secret.txt", "secret");
  std::filesystem::create_directories(folder / "http:");
  std::filesystem::create_symlink("/etc/passwd", folder / "passwd.txt");
  std::filesystem::create_symlink("../secret.txt", folder / "up.txt");
  std::filesystem::create_symlink("notes.txt", folder / "alias.htm");
  std::filesystem::create_symlink("run.sh", folder / "innocent.txt");
  std::filesystem::create_symlink(folder, folder / "loop");
  using Kind = io::OpenTarget::Kind;
  struct Case {
    const char* target;
    Kind kind;
    std::string opened;
  };
  const std::string notes = (folder / "notes.txt").string();
  const Case cases[] = {
      {"http:/../../../../bin/sh", Kind::kAddress, "http:/../../../../bin/sh"},
      {"HTTPS://x.cn/a", Kind::kAddress, "HTTPS://x.cn/a"},
      {"mailto:t@x.cn", Kind::kAddress, "mailto:t@x.cn"},
      {"mailto:t@x.cn?subject=Hi&body=see%20/tmp", Kind::kAddress,
       "mailto:t@x.cn?subject=Hi&body=see%20/tmp"},
      // A mail program that honours these puts a local file in the draft.
      {"mailto:t@x.cn?attach=/etc/passwd", Kind::kOutside, ""},
      {"MAILTO:t@x.cn?subject=a&Attachment=notes.txt", Kind::kOutside, ""},
      {"mailto:t@x.cn?%61ttach=x", Kind::kOutside, ""},
      {"mailto:t@x.cn?body=file:///etc/passwd", Kind::kOutside, ""},
      {"mailto:t@x.cn?cc=a@x.cn&x=%2Fetc%2Fshadow", Kind::kOutside, ""},
      {"notes.txt", Kind::kDocument, notes},
      {"alias.htm", Kind::kDocument, notes},
      {"passwd.txt", Kind::kOutside, ""},
      {"up.txt", Kind::kOutside, ""},
      {"../secret.txt", Kind::kOutside, ""},
      {"/etc/passwd", Kind::kOutside, ""},
      {"sub\\deep.txt", Kind::kOutside, ""},
      {"file:///etc/passwd", Kind::kOutside, ""},
      {"run.sh", Kind::kRunnable, (folder / "run.sh").string()},
      {"innocent.txt", Kind::kRunnable, (folder / "run.sh").string()},
      {"missing.txt", Kind::kMissing, ""},
      {"http:", Kind::kAddress, "http:"},
      {"sub", Kind::kMissing, ""},
      {"loop", Kind::kOutside, ""},
  };
  for (const Case& c : cases) {
    const io::OpenTarget t = io::CheckOpenTarget(c.target, folder.string());
    EXPECT_EQ(int(t.kind), int(c.kind)) << c.target;
    if (!c.opened.empty()) {
      EXPECT_EQ(t.target, c.opened) << c.target;
    }
  }
  // Without a folder only addresses go.
  EXPECT_EQ(int(io::CheckOpenTarget("notes.txt", "").kind), int(Kind::kMissing));
  EXPECT_EQ(int(io::CheckOpenTarget("http://a.cn", "").kind), int(Kind::kAddress));
}

// Packages and installers that an experiment's folder may hold: the desktop
// hands each to its installer, so none is opened as a document. Their names
// are enough, as the installed shared MIME database types them.
TEST(Runnable, InstallersAreRefusedAlikeWhateverTheirExtension) {
  io::testing::TempFolder folder;
  using Kind = io::OpenTarget::Kind;
  const struct {
    const char* name;
    Kind kind;
  } cases[] = {
      {"lesson.flatpak", Kind::kRunnable},    {"lesson.flatpakrepo", Kind::kRunnable},
      {"lesson.flatpakref", Kind::kRunnable}, {"lesson.xdgapp", Kind::kRunnable},
      {"lesson.deb", Kind::kRunnable},        {"lesson.udeb", Kind::kRunnable},
      {"lesson.rpm", Kind::kRunnable},        {"lesson.spm", Kind::kRunnable},
      {"lesson.snap", Kind::kRunnable},       {"lesson.apk", Kind::kRunnable},
      {"Lesson.FlatPak", Kind::kRunnable},    {"libfield.so.6", Kind::kRunnable},
      {"lesson.pdf", Kind::kDocument},        {"lesson.txt", Kind::kDocument},
      {"page.htm", Kind::kDocument},          {"lesson.odt", Kind::kDocument},
      {"ring.wav", Kind::kDocument},          {"picture.bmp", Kind::kDocument},
      {"readings.json", Kind::kDocument},     {"map.geojson", Kind::kDocument},
  };
  for (const auto& c : cases) {
    folder.Write(c.name, "lesson notes\n");
    EXPECT_EQ(int(io::CheckOpenTarget(c.name, folder.path.string()).kind), int(c.kind)) << c.name;
    EXPECT_EQ(io::IsRunnableFile((folder.path / c.name).string()), c.kind == Kind::kRunnable) << c.name;
  }
}

// What the file holds is enough too: the desktop types a file it cannot
// type by its name (none, an unknown extension, a trailing dot) by its
// first bytes, and hands a package to its installer. Every ordinary
// teaching file still opens.
TEST(Runnable, InstallersAreRefusedByWhatTheyHoldWhateverTheirName) {
  io::testing::TempFolder folder;
  using Kind = io::OpenTarget::Kind;
  const std::string zip_entry = std::string("PK\x03\x04\x14\0\0\0\0\0", 10) + std::string(16, '\0');
  const struct {
    const char* name;
    std::string bytes;
    Kind kind;
  } cases[] = {
      {"lesson", std::string("flatpak\0\1\0\x89\xe5", 12) + std::string(64, 'x'), Kind::kRunnable},
      {"lesson2.dat", "!<arch>\ndebian-binary   1342177280  0     0     100644  4         `\n2.0\n", Kind::kRunnable},
      {"lesson3", std::string("\xed\xab\xee\xdb\x03\0\0\0", 8) + "lesson-1.0" + std::string(80, '\0'),
       Kind::kRunnable},
      {"b.flatpak.", std::string("xdg-app\0\1\0\x89\xe5", 12) + std::string(64, 'x'), Kind::kRunnable},
      {"notes.txt", "牛顿第二定律：F = ma。\n", Kind::kDocument},
      {"lesson.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n", Kind::kDocument},
      {"lesson.docx", zip_entry + "[Content_Types].xml", Kind::kDocument},
      {"lesson.xlsx", zip_entry + "[Content_Types].xml", Kind::kDocument},
      {"lesson.pptx", zip_entry + "[Content_Types].xml", Kind::kDocument},
      {"lesson.odt", zip_entry + "mimetypeapplication/vnd.oasis.opendocument.text", Kind::kDocument},
      {"lesson.doc", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + std::string(504, '\0'), Kind::kDocument},
      {"lesson.ppt", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + std::string(504, '\0'), Kind::kDocument},
      {"page.htm", "<!DOCTYPE html>\n<html><body>实验</body></html>\n", Kind::kDocument},
      {"lesson.rtf", "{\\rtf1\\ansi lesson}", Kind::kDocument},
      {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), Kind::kDocument},
      {"picture.jpg", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), Kind::kDocument},
      {"picture.gif", "GIF89a\x01\0\x01\0", Kind::kDocument},
      {"picture.bmp", "BM\x3e\0\0\0", Kind::kDocument},
      {"ring.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), Kind::kDocument},
      {"ring.mp3", std::string("ID3\x03\0\0\0\0\0\0", 10), Kind::kDocument},
      {"clip.mp4", std::string("\0\0\0\x20" "ftypisom\0\0\x02\0", 16), Kind::kDocument},
      {"clip.avi", std::string("RIFF\x24\0\0\0AVI LIST", 16), Kind::kDocument},
      {"clip.ogg", std::string("OggS\0\x02", 6), Kind::kDocument},
      {"lesson.dat", "1.0 2.0 3.0\n", Kind::kDocument},
      {"lesson", "plain notes without a name's type\n", Kind::kDocument},
  };
  for (const auto& c : cases) {
    folder.Write(c.name, c.bytes);
    EXPECT_EQ(int(io::CheckOpenTarget(c.name, folder.path.string()).kind), int(c.kind)) << c.name;
  }
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs `check` with the desktop's type database as installed, then with none
// at all; it is told which.
template <class Check>
void WithAndWithoutADatabase(Check check) {
  io::testing::TempFolder empty;
  for (const bool installed : {true, false}) {
    std::optional<ScopedEnv> home, dirs;
    if (!installed) {
      home.emplace("XDG_DATA_HOME", empty.path.string());
      dirs.emplace("XDG_DATA_DIRS", empty.path.string());
    }
    check(installed ? "" : " without a database");
  }
}

// Installers, installer patches and updates, and the extensions and apps an
// office suite, a browser, an editor or the app installer of a Windows
// desktop installs when one is opened, with what leads them (a zip, the
// compound file an installer and an old office document share): refused by
// name, whether the desktop's database knows the name or not. The documents
// beside them in a lesson, led alike, still open.
TEST(Runnable, InstallersAndAddOnsAreRefusedByNameWithOrWithoutADatabase) {
  const std::string zip = std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + std::string(16, '\0');
  const std::string compound = std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + std::string(504, '\0');
  using Kind = io::OpenTarget::Kind;
  const struct {
    const char* name;
    std::string bytes;
    Kind kind;
  } cases[] = {
      {"lesson.oxt", zip + "description.xml", Kind::kRunnable},
      {"lesson.msp", compound, Kind::kRunnable},
      {"lesson.msi", compound, Kind::kRunnable},
      {"lesson.xpi", zip + "manifest.json", Kind::kRunnable},
      {"Lesson.OXT", zip, Kind::kRunnable},
      {"lesson.msu", "MSCF\0\0\0\0", Kind::kRunnable},
      {"lesson.appx", zip + "AppxManifest.xml", Kind::kRunnable},
      {"lesson.appxbundle", zip, Kind::kRunnable},
      {"lesson.msix", zip + "AppxManifest.xml", Kind::kRunnable},
      {"lesson.msixbundle", zip, Kind::kRunnable},
      {"lesson.appinstaller", "<?xml version=\"1.0\"?>\n<AppInstaller>", Kind::kRunnable},
      {"lesson.appref-ms", "http://a.cn/lesson.application", Kind::kRunnable},
      {"lesson.xbap", "<?xml version=\"1.0\"?>\n<asmv1:assembly>", Kind::kRunnable},
      {"lesson.vsto", "<?xml version=\"1.0\"?>\n<asmv1:assembly>", Kind::kRunnable},
      {"lesson.vsix", zip + "extension.vsixmanifest", Kind::kRunnable},
      {"lesson.crx", "Cr24\x03\0\0\0", Kind::kRunnable},
      {"lesson.ymp", "<metapackage>", Kind::kRunnable},
      {"lesson.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n", Kind::kDocument},
      {"lesson.doc", compound, Kind::kDocument},
      {"lesson.xls", compound, Kind::kDocument},
      {"lesson.odt", zip + "mimetypeapplication/vnd.oasis.opendocument.text", Kind::kDocument},
      {"lesson.docx", zip + "[Content_Types].xml", Kind::kDocument},
      {"lesson.pptx", zip + "[Content_Types].xml", Kind::kDocument},
  };
  WithAndWithoutADatabase([&](const std::string& database) {
    io::testing::TempFolder folder;
    for (const auto& c : cases) {
      folder.Write(c.name, c.bytes);
      EXPECT_EQ(int(io::CheckOpenTarget(c.name, folder.path.string()).kind), int(c.kind)) << c.name << database;
    }
  });
}

// The database the desktop reads decides, with the types each type is a
// kind of and the other names of types: an installer type or a script
// language that a later database brings needs no new extension here.
TEST(Runnable, TheDesktopsTypeOfANameDecides) {
  io::testing::TempFolder data;
  data.Write("mime/globs2",
             "# made for the test\n"
             "50:application/x-lesson-installer:*.lessonpkg\n"
             "50:text/x-lesson-script:*.lscript\n"
             "50:application/x-old-flatpak:*.oldpak\n"
             "50:text/x-lesson-notes:*.lnotes\n"
             "50:application/x-lesson-exact:*.Exact:cs\n");
  data.Write("mime/subclasses",
             "application/x-lesson-installer application/x-lesson-bundle\n"
             "application/x-lesson-bundle application/vnd.flatpak\n"
             "text/x-lesson-script application/x-executable\n"
             "text/x-lesson-notes text/plain\n"
             "application/x-lesson-exact application/x-executable\n");
  data.Write("mime/aliases", "application/x-old-flatpak application/vnd.flatpak\n");
  const ScopedEnv home("XDG_DATA_HOME", (data.path / "none").string());
  const ScopedEnv dirs("XDG_DATA_DIRS", data.path.string());
  io::testing::TempFolder folder;
  const struct {
    const char* name;
    bool runnable;
  } cases[] = {
      {"lesson.lessonpkg", true}, {"LESSON.LESSONPKG", true}, {"lesson.lscript", true},
      {"lesson.oldpak", true},    {"lesson.Exact", true},     {"lesson.exact", false},
      {"lesson.lnotes", false},   {"lesson.pdf", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(io::IsRunnableFile(folder.Write(c.name, "notes\n")), c.runnable) << c.name;
  }
}

// One line of a compiled "magic" file: [indent]>offset=value[tail].
std::string MagicRule(std::string_view indent_and_offset, std::string_view value, std::string_view tail = "") {
  std::string line(indent_and_offset);
  line += '=';
  line += char(value.size() >> 8);
  line += char(value.size() & 0xff);
  line += value;
  line += tail;
  return line + "\n";
}

// The database's content rules as the desktop reads them from its compiled
// "magic" file: a type's rule with rules under it counts only with one of
// them, a rule may look along a range of offsets and through a mask, and a
// type that is a kind of a program type is one. They decide where the name
// gives no type; where it gives one, only from priority 80 on. Here the
// database has no glob list, and the desktop's usual document names stand
// in for it.
TEST(Runnable, TheDesktopsTypeOfAContentDecides) {
  io::testing::TempFolder data;
  std::string magic("MIME-Magic\0\n", 12);
  magic += "[60:application/x-lesson-installer]\n" + MagicRule(">0", "LSNPKG") + MagicRule("1>8", "v2") + MagicRule("1>8", "v3");
  magic += "[50:text/x-lesson-notes]\n" + MagicRule(">0", "LSNPKG");
  magic += "[50:application/x-lesson-script]\n" + MagicRule(">4", "RUNME", "+20");
  magic += "[50:application/x-old-bundle]\n" + MagicRule(">0", "B\x01", "&\xff\x0f");
  magic += "[80:application/x-lesson-launcher]\n" + MagicRule(">0", "LAUNCH");
  magic += "[79:application/x-lesson-runner]\n" + MagicRule(">0", "RUNNER");
  data.Write("mime/magic", magic);
  data.Write("mime/subclasses",
             "application/x-lesson-installer application/vnd.flatpak\n"
             "application/x-lesson-script application/x-executable\n"
             "application/x-lesson-launcher application/x-desktop\n"
             "application/x-lesson-runner application/x-executable\n"
             "text/x-lesson-notes text/plain\n");
  data.Write("mime/aliases", "application/x-old-bundle application/vnd.debian.binary-package\n");
  const ScopedEnv home("XDG_DATA_HOME", (data.path / "none").string());
  const ScopedEnv dirs("XDG_DATA_DIRS", data.path.string());
  io::testing::TempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
    bool runnable;
  } cases[] = {
      {"a.lesson", "LSNPKG  v3 lesson", true}, {"b.lesson", "LSNPKG  v9 lesson", false},
      {"c.lesson", "notes .... RUNME", true},  {"d.lesson", std::string(30, '.') + "RUNME", false},
      {"e.lesson", "B\x71 bundle", true},      {"f.lesson", "B\x12 bundle", false},
      {"g.lesson", "LSNPKG", false},           {"h", "RUNNER", true},
      {"a.txt", "LSNPKG  v3 lesson", false},   {"c.HTML", "notes .... RUNME", false},
      {"h.txt", "RUNNER", false},              {"i.txt", "LAUNCH", true},
      {"i.pdf", "LAUNCH", true},               {"j.txt.", "RUNNER", true},
  };
  for (const auto& c : cases) EXPECT_EQ(io::IsRunnableFile(folder.Write(c.name, c.bytes)), c.runnable) << c.name;
}

// The desktop's order with its own glob list: a name that one of its
// patterns types (in letter case where the pattern says so, by a suffix or by
// the whole name, by one type or by several) keeps that type against every
// content rule below priority 80; a user's folder that clears a type's
// patterns leaves those names untyped.
TEST(Runnable, TheNameOutranksTheContentBelowPriority80) {
  io::testing::TempFolder user;
  io::testing::TempFolder system;
  system.Write("mime/globs2",
               "50:text/x-lesson-notes:*.lnotes\n"
               "50:text/x-lesson-notes:*.Notes:cs\n"
               "50:text/x-lesson-notes:notes-*\n"
               "60:application/x-lesson-page:*.lpage\n"
               "40:text/x-lesson-notes:*.lpage\n"
               "50:text/x-lesson-table:*.ltable\n");
  user.Write("mime/globs2",
             "0:text/x-lesson-table:__NOGLOBS__\n"
             "50:text/x-lesson-table:*.mytable\n");
  system.Write("mime/magic", std::string("MIME-Magic\0\n", 12) + "[90:application/x-lesson-installer]\n" +
                                 MagicRule(">0", "INSTALL") + "[50:application/x-lesson-script]\n" +
                                 MagicRule(">0", "RUN"));
  system.Write("mime/subclasses",
               "application/x-lesson-installer application/x-rpm\n"
               "application/x-lesson-script application/x-shellscript\n");
  const ScopedEnv home("XDG_DATA_HOME", user.path.string());
  const ScopedEnv dirs("XDG_DATA_DIRS", system.path.string());
  io::testing::TempFolder folder;
  const struct {
    const char* name;
    const char* bytes;
    bool runnable;
  } cases[] = {
      {"a.lnotes", "RUN it", false},   {"a.LNotes", "RUN it", false}, {"b.Notes", "RUN it", false},
      {"b.notes", "RUN it", true},     {"notes-1", "RUN it", false},  {"c.lpage", "RUN it", false},
      {"d.other", "RUN it", true},     {"e.lnotes", "INSTALL it", true}, {"f.ltable", "RUN it", true},
      {"f.mytable", "RUN it", false},  {"g.lnotes", "notes", false},
  };
  for (const auto& c : cases) EXPECT_EQ(io::IsRunnableFile(folder.Write(c.name, c.bytes)), c.runnable) << c.name;
}

// Files a class keeps beside a lesson, typed by their names as the desktop
// types them with its installed database: a page whose first script says
// "use strict", and notes that begin as an awk program, a perl program or a
// configuration file would. Each opens as the page or text it is named.
TEST(Runnable, PagesAndNotesOpenAsTheirNamesSayWhateverTheyBeginWith) {
  io::testing::TempFolder folder;
  const struct {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"page_script.html",
       "<!DOCTYPE html>\n<html><head><script>\n\"use strict\";\nvar t = 0;\n</script></head>\n"
       "<body>自由落体</body></html>\n"},
      {"awk_notes.txt", "BEGIN { FS = \",\" }\n{ print $2 }\n"},
      {"perl_notes.txt", "use strict;\nuse warnings;\nprint \"v = g t\\n\";\n"},
      {"config_notes.txt", "# Config File\n速度 = 3\n"},
  };
  for (const auto& c : cases) {
    folder.Write(c.name, c.bytes);
    EXPECT_EQ(int(io::CheckOpenTarget(c.name, folder.path.string()).kind), int(io::OpenTarget::Kind::kDocument))
        << c.name;
  }
}

// What a program's or an installer's first bytes announce is refused under
// any name, whether the desktop's database knows that lead or not (here:
// its installed one, then none at all), and so is a file with an execute bit
// whose name gives it no type.
TEST(Runnable, ProgramAndInstallerLeadsAreRefusedWhateverTheName) {
  const std::string elf = std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16);
  const std::string leads[] = {
      "#!/bin/sh\necho\n",
      "#! /usr/bin/env python3\n",
      elf,
      std::string("\x7f" "ELF\x02\x01\x01\0" "AI\x02\0\0\0\0\0", 16),  // an AppImage
      std::string("MZ\x90\0\x03\0\0\0", 8),
      "!<arch>\ndebian-binary   1342177280  0     0     100644  4         `\n2.0\n",
      std::string("\xed\xab\xee\xdb\x03\0\0\0", 8) + "lesson-1.0",
      std::string("flatpak\0\1\0\x89\xe5", 12) + std::string(32, 'x'),
      std::string("xdg-app\0\1\0\x89\xe5", 12) + std::string(32, 'x'),
      "[Desktop Entry]\nType=Application\nExec=sh\n",
      "<?xml version=\"1.0\"?>\n<jnlp spec=\"1.0+\" codebase=\"http://a.cn\">\n",
  };
  const char* names[] = {"notes.txt", "page.html", "lesson.pdf", "picture.png", "lesson", "lesson.", "Lesson.DOCX"};
  WithAndWithoutADatabase([&](const std::string& database) {
    for (size_t lead = 0; lead < std::size(leads); ++lead) {
      io::testing::TempFolder folder;
      for (const char* name : names) {
        folder.Write(name, leads[lead]);
        EXPECT_EQ(int(io::CheckOpenTarget(name, folder.path.string()).kind), int(io::OpenTarget::Kind::kRunnable))
            << name << " led by lead " << lead << database;
      }
    }
    io::testing::TempFolder folder;
    for (const char* name : names) {
      const std::string path = folder.Write(name, "plain notes\n");
      EXPECT_EQ(int(io::CheckOpenTarget(name, folder.path.string()).kind), int(io::OpenTarget::Kind::kDocument))
          << name;
      std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
      // A name with no type of its own is all the desktop has to go by.
      const bool untyped = std::string_view(name) == "lesson" || std::string_view(name) == "lesson.";
      EXPECT_EQ(int(io::CheckOpenTarget(name, folder.path.string()).kind),
                int(untyped ? io::OpenTarget::Kind::kRunnable : io::OpenTarget::Kind::kDocument))
          << name << " with an execute bit" << database;
    }
  });
}

// A teacher's lesson folder as a USB stick formatted exFAT or NTFS shows it,
// every file executable: the documents a courseware tool and an office suite
// write open, while a program under a document's name is still refused.
TEST(Runnable, ALessonFromAStickOpensItsDocumentsAndRefusesItsPrograms) {
  const std::string zip = std::string("PK\3\4\24\0\6\0\x08\0", 10) + std::string(18, '\0') + "[Content_Types].xml";
  const struct {
    const char* name;
    std::string head;
  } documents[] = {
      {"讲义.pptx", zip},
      {"作业.docx", zip},
      {"说明.pdf", "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n"},
      {"课件.html", "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><script>\n\"use strict\";\n</script>"},
      {"notes.txt", "\xb1\xbe\xbd\xda\xbf\xce\n"},  // 本节课, as code page 936 stores it
      {"实验.mp4", std::string("\0\0\0\x20" "ftypisom\0\0\2\0isomiso2avc1mp41", 32)},
      {"铃声.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20)},
      {"旧讲义.ppt", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + std::string(64, '\0')},
  };
  const std::string programs[] = {"#!/bin/sh\necho hi\n", std::string("\x7f" "ELF\2\1\1\0", 8), "MZ\x90\0"};
  WithAndWithoutADatabase([&](const std::string& database) {
    for (const auto& d : documents) {
      io::testing::TempFolder folder;
      const std::string path = folder.Write(d.name, d.head + std::string(256, '\0'));
      std::filesystem::permissions(path, std::filesystem::perms::all);
      EXPECT_EQ(int(io::CheckOpenTarget(d.name, folder.path.string()).kind), int(io::OpenTarget::Kind::kDocument))
          << d.name << database;
      for (const std::string& program : programs) {
        std::filesystem::permissions(folder.Write(d.name, program), std::filesystem::perms::all);
        EXPECT_EQ(int(io::CheckOpenTarget(d.name, folder.path.string()).kind), int(io::OpenTarget::Kind::kRunnable))
            << d.name << " holding " << program.substr(0, 2) << database;
      }
    }
  });
}

}  // namespace
