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

}  // namespace
