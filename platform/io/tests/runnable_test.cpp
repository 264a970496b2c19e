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

TEST(Runnable, ProgramsByExtensionOrExecuteBit) {
  io::testing::TempFolder folder;
  const std::string page = folder.Write("page.htm", "<p>");
  const std::string script = folder.Write("notes.txt", "echo hello\n");
  EXPECT_FALSE(io::IsRunnableFile(page));
  EXPECT_FALSE(io::IsRunnableFile(script));
  std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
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
// decide, as the installed shared MIME database types them.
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
    folder.Write(c.name, "[Flatpak Repo]\nUrl=x\n");
    EXPECT_EQ(int(io::CheckOpenTarget(c.name, folder.path.string()).kind), int(c.kind)) << c.name;
    EXPECT_EQ(io::IsRunnableFile((folder.path / c.name).string()), c.kind == Kind::kRunnable) << c.name;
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

}  // namespace
