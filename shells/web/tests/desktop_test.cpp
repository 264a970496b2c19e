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

namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
  ASSERT_EQ(std::system(("update-mime-database '" + db.string() + "' >/dev/null 2>&1").c_str()), 0);
  const std::string globs = Read(db / "globs2");
  EXPECT_NE(globs.find("application/x-torvane-experiment:*.exp"), std::string::npos) << globs;
  EXPECT_NE(globs.find("application/x-torvane-courseware:*.nxp"), std::string::npos) << globs;
  EXPECT_NE(Read(db / "magic").find("21644177-1BD9-4E69-B8D6-311AE59B0A14"), std::string::npos);
  std::filesystem::remove_all(db);
}

// A shell word of any text.
constexpr auto Quoted = &io::testing::ShellWord;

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
