// The desktop entries and MIME types: each entry starts a program the build
// makes, and names only types the MIME package defines, which the desktop's
// own tool accepts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"
#include "shells/web/page.h"

namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A shell word of any text.
constexpr auto Quoted = &io::testing::ShellWord;

std::string Value(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

TEST(DesktopFiles, EntriesStartBuiltProgramsForDefinedTypes) {
  const char* source = std::getenv("TORVANE_SOURCE");
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(source && bin);
  const std::filesystem::path folder = std::filesystem::path(source) / "shells/desktop";
  const std::string mime = Read(folder / "torvane-mime.xml");
  for (const char* name : {"torvane.desktop", "torvane-web.desktop", "lumora-web.desktop"}) {
    const std::string entry = Read(folder / name);
    ASSERT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << name;
    EXPECT_EQ(Value(entry, "Type"), "Application") << name;
    const std::string exec = Value(entry, "Exec");
    const std::string program = exec.substr(0, exec.find(' '));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(bin) / program)) << program;
    std::istringstream types(Value(entry, "MimeType"));
    int count = 0;
    for (std::string type; std::getline(types, type, ';');) {
      ++count;
      EXPECT_NE(mime.find("type=\"" + type + "\""), std::string::npos) << name << " " << type;
    }
    EXPECT_GT(count, 0) << name;
  }
  // The package compiles, and the experiment and courseware globs are in it.
  char pattern[] = "/tmp/torvane-mime-XXXXXX";
  const std::filesystem::path db = mkdtemp(pattern);
  std::filesystem::create_directories(db / "packages");
  std::filesystem::copy_file(folder / "torvane-mime.xml", db / "packages/torvane-mime.xml");
  ASSERT_EQ(std::system(("update-mime-database " + Quoted(db.string()) + " >/dev/null 2>&1").c_str()), 0);
  const std::string globs = Read(db / "globs2");
  EXPECT_NE(globs.find("application/x-torvane-experiment:*.exp"), std::string::npos) << globs;
  EXPECT_NE(globs.find("application/x-torvane-courseware:*.nxp"), std::string::npos) << globs;
  EXPECT_NE(Read(db / "magic").find("21644177-1BD9-4E69-B8D6-311AE59B0A14"), std::string::npos);
  std::filesystem::remove_all(db);
}

// The pages `torvane-tool courseware` writes, typed by the desktop's shared
// MIME database (the system's types and ours, compiled into a private
// folder) as GIO types a file for file managers and xdg-open: a courseware
// page however long its title and introduction, though the desktop reads
// only a page's first 4096 bytes; the courseware by its name.
TEST(DesktopFiles, TheDesktopTypesAnExportedPageWhateverItsIntroduction) {
  const char* source = std::getenv("TORVANE_SOURCE");
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(source && bin);
  const std::filesystem::path system_types = "/usr/share/mime/packages/freedesktop.org.xml";
  if (!std::filesystem::exists(system_types) ||
      std::system("command -v gio >/dev/null 2>&1 && command -v update-mime-database >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no shared MIME database or GIO to type files with";
  char pattern[] = "/tmp/torvane-desktop-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  const std::filesystem::path db = root / "share";
  std::filesystem::create_directories(db / "mime/packages");
  std::filesystem::copy_file(system_types, db / "mime/packages/freedesktop.org.xml");
  std::filesystem::copy_file(std::filesystem::path(source) / "shells/desktop/torvane-mime.xml",
                             db / "mime/packages/torvane-mime.xml");
  ASSERT_EQ(std::system(("update-mime-database " + Quoted((db / "mime").string()) + " >/dev/null 2>&1").c_str()), 0);
  const auto type_of = [&](const std::filesystem::path& file) {
    const CommandOutcome run = RunCommand("env XDG_DATA_HOME=" + Quoted(db.string()) + " XDG_DATA_DIRS=" +
                                          Quoted(db.string()) + " gio info -a standard::content-type " +
                                          Quoted(file.string()) + " 2>&1");
    const std::string key = "standard::content-type: ";
    const size_t at = run.output.find(key);
    return at == std::string::npos ? run.output : run.output.substr(at + key.size(), run.output.find('\n', at) - at - key.size());
  };
  std::string long_text;
  for (int i = 0; i < 2560; ++i) long_text += "长";
  const struct {
    const char* what;
    std::string options;
  } cases[] = {
      {"as exported by default", ""},
      {"a 2,560-character introduction", "--intro " + Quoted(long_text)},
      {"a 2,560-character title and introduction", "--title " + Quoted(long_text) + " --intro " + Quoted(long_text)},
  };
  const std::string example = (std::filesystem::path(source) / "examples/atwood_machine.exp").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path nxp = root / "长.nxp";
    const CommandOutcome made = RunCommand(Quoted(std::string(bin) + "/torvane-tool") + " courseware " + Quoted(example) +
                                           " " + Quoted(nxp.string()) + " " + c.options + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_EQ(type_of(root / "长.htm"), "text/x-torvane-courseware-page");
    EXPECT_EQ(type_of(nxp), "application/x-torvane-courseware");
  }
  std::filesystem::remove_all(root);
}

}  // namespace

namespace {

// A private share folder holding the system's MIME types and ours, and our
// desktop entries, with the caches the desktop reads built over them, as
// an installed system has them.
struct PrivateDesktop {
  std::filesystem::path root, share;
  bool ok = false;
  PrivateDesktop() {
    char pattern[] = "/tmp/torvane-open-XXXXXX";
    root = mkdtemp(pattern);
    share = root / "share";
    const std::filesystem::path system_types = "/usr/share/mime/packages/freedesktop.org.xml";
    if (!std::filesystem::exists(system_types) ||
        std::system("command -v gio >/dev/null && command -v update-mime-database >/dev/null && "
                    "command -v update-desktop-database >/dev/null") != 0)
      return;
    const std::filesystem::path desktop = std::filesystem::path(std::getenv("TORVANE_SOURCE")) / "shells/desktop";
    std::filesystem::create_directories(share / "mime/packages");
    std::filesystem::create_directories(share / "applications");
    std::filesystem::copy_file(system_types, share / "mime/packages/freedesktop.org.xml");
    std::filesystem::copy_file(desktop / "torvane-mime.xml", share / "mime/packages/torvane-mime.xml");
    for (const char* entry : {"torvane.desktop", "torvane-web.desktop", "lumora-web.desktop"})
      std::filesystem::copy_file(desktop / entry, share / "applications" / entry);
    ok = RunCommand("update-mime-database " + Quoted((share / "mime").string()) +
                    " && update-desktop-database " + Quoted((share / "applications").string()) + " 2>&1")
             .status == 0;
  }
  ~PrivateDesktop() { std::filesystem::remove_all(root); }
  // GIO's answer with only this folder's types and entries in its view, and
  // the built programs on the path, where an entry's program is looked for.
  std::string Gio(const std::string& arguments) const {
    return RunCommand("env PATH=" + Quoted(std::string(std::getenv("TORVANE_BIN"))) +
                      "\":$PATH\" XDG_DATA_HOME=" + Quoted(share.string()) +
                      " XDG_DATA_DIRS=" + Quoted(share.string()) +
                      " XDG_CONFIG_HOME=" + Quoted(root.string()) + " gio " + arguments + " 2>&1")
        .output;
  }
};

// An optics file double-clicked, in either of its forms (a bare document as
// an optics editor saves it, and an optics courseware), is typed by its
// name, the desktop names LumoraWeb to open it, and LumoraWeb, started as
// the entry's Exec line starts it (%u: the file's escaped address), plays it.
TEST(DesktopFiles, AnOpticsFileOpensInTheProgramItsEntryNames) {
  const char* source = std::getenv("TORVANE_SOURCE");
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(source && bin);
  const PrivateDesktop desktop;
  if (!desktop.ok) GTEST_SKIP() << "no shared MIME database, desktop database or GIO to open files with";
  const std::filesystem::path bare = desktop.root / "凹面 镜.exo";
  std::filesystem::copy_file(std::filesystem::path(source) / "examples/optics/concave_mirror.exo", bare);
  const std::filesystem::path courseware = desktop.root / "透镜#1.exo";
  const CommandOutcome bound =
      RunCommand(Quoted(std::string(bin) + "/lumora-tool") + " bind " +
                 Quoted(std::string(source) + "/examples/optics/converging_lens.exo") + " " +
                 Quoted(courseware.string()) + " 2>&1");
  ASSERT_EQ(bound.status, 0) << bound.output;
  EXPECT_NE(desktop.Gio("mime application/x-lumora-document").find("lumora-web.desktop"), std::string::npos)
      << desktop.Gio("mime application/x-lumora-document");
  const std::string entry = Read(std::filesystem::path(source) / "shells/desktop/lumora-web.desktop");
  const std::string exec = Value(entry, "Exec");
  ASSERT_EQ(exec.substr(exec.find(' ')), " %u");
  for (const std::filesystem::path& file : {bare, courseware}) {
    SCOPED_TRACE(file.string());
    const std::string info = desktop.Gio("info -a standard::content-type " + Quoted(file.string()));
    EXPECT_NE(info.find("standard::content-type: application/x-lumora-document"), std::string::npos) << info;
    const CommandOutcome run =
        RunCommand("timeout 120 env " + std::string(kShowThenClose) +
                   Quoted(std::string(bin) + "/" + exec.substr(0, exec.find(' '))) + " " +
                   Quoted(shells::FileAddress(file.string())) + " 2>&1");
    EXPECT_EQ(run.status, 0);
    const size_t at = run.output.find("optics: objects ");
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_GT(std::atoi(run.output.c_str() + at + 16), 1) << run.output;
  }
}

// `cmake --install` builds the desktop's caches over the share folders it
// installed into, so that the desktop offers the suite's programs for its
// files at once; a staged install (DESTDIR) leaves them to the package.
TEST(DesktopFiles, TheInstallUpdatesTheDesktopsDatabasesUnlessStaged) {
  const char* bin = std::getenv("TORVANE_BIN");
  ASSERT_TRUE(bin);
  if (std::system("command -v update-mime-database >/dev/null && command -v update-desktop-database >/dev/null") != 0)
    GTEST_SKIP() << "no update-mime-database or update-desktop-database";
  char pattern[] = "/tmp/torvane-install-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  const std::string build = (std::filesystem::path(bin) / "..").string();
  const CommandOutcome installed =
      RunCommand("cmake --install " + Quoted(build) + " --component desktop --prefix " +
                 Quoted((root / "usr").string()) + " 2>&1");
  ASSERT_EQ(installed.status, 0) << installed.output;
  EXPECT_TRUE(std::filesystem::exists(root / "usr/share/mime/mime.cache"));
  EXPECT_NE(Read(root / "usr/share/mime/globs2").find("application/x-lumora-document:*.exo"), std::string::npos);
  EXPECT_NE(Read(root / "usr/share/applications/mimeinfo.cache").find("application/x-lumora-document=lumora-web.desktop"),
            std::string::npos);
  const CommandOutcome staged =
      RunCommand("env DESTDIR=" + Quoted((root / "stage").string()) + " cmake --install " + Quoted(build) +
                 " --component desktop --prefix /usr 2>&1");
  ASSERT_EQ(staged.status, 0) << staged.output;
  EXPECT_TRUE(std::filesystem::exists(root / "stage/usr/share/applications/lumora-web.desktop"));
  EXPECT_FALSE(std::filesystem::exists(root / "stage/usr/share/mime/mime.cache"));
  EXPECT_FALSE(std::filesystem::exists(root / "stage/usr/share/applications/mimeinfo.cache"));
  std::filesystem::remove_all(root);
}

}  // namespace
