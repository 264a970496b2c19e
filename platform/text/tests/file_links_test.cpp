#include "platform/text/file_links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FollowLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/torvane-links-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder_ = templ;
    fs::create_directory(Path("sub"));
    std::ofstream(Path("plain.exp")) << "plain";
    std::ofstream(Path("sub/real.exp")) << "real";
    fs::create_symlink("sub/real.exp", Path("rel.lnk"));
    fs::create_symlink(Path("sub/real.exp"), Path("abs.lnk"));
    fs::create_directory_symlink("sub", Path("dirlink"));
    fs::create_symlink("../plain.exp", Path("sub/up.lnk"));
    fs::create_symlink("dirlink/up.lnk", Path("through.lnk"));
    fs::create_symlink("sub/new.exp", Path("dangling.lnk"));
    fs::create_symlink("loop.lnk", Path("loop.lnk"));
    fs::create_symlink("plain.exp/x", Path("notdir.lnk"));
    // n1 -> n2 -> ... -> n41 -> plain.exp: n`k` passes 42 - k links.
    for (int i = 1; i <= 41; ++i)
      fs::create_symlink(i == 41 ? "plain.exp" : "n" + std::to_string(i + 1), Path("n" + std::to_string(i)));
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

// No component of a followed path is a link: a write of it goes where the
// follower said, whatever lookups the system would make of it.
bool HoldsNoLink(const std::string& path) {
  for (fs::path at; const fs::path& part : fs::path(path)) {
    at /= part;
    struct stat st;
    if (lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
  }
  return true;
}

// Where the system's own lookup finds a file, the follower finds the same
// file; where it gives up, the follower gives up with the same reason; a
// name that leads to nothing yet leads to where a write makes its file.
TEST_F(FollowLinks, AgreesWithTheSystemsLookup) {
  const struct {
    std::string name;
    int error;
  } cases[] = {
      {"plain.exp", 0},     {"sub/../plain.exp", 0}, {"rel.lnk", 0},     {"abs.lnk", 0},
      {"dirlink/real.exp", 0}, {"dirlink/../plain.exp", 0}, {"through.lnk", 0}, {"n2", 0},
      {"n1", ELOOP},        {"loop.lnk", ELOOP},     {"plain.exp/x", ENOTDIR}, {"plain.exp/", ENOTDIR},
      {"notdir.lnk", ENOTDIR}, {"missing/x.exp", ENOENT}, {"loop.lnk/x", ELOOP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const text::FollowedPath followed = text::FollowLinks(Path(c.name));
    struct stat by_system;
    const int system_error = stat(Path(c.name).c_str(), &by_system) == 0 ? 0 : errno;
    EXPECT_EQ(system_error, c.error);  // the fixture's premise
    EXPECT_EQ(followed.error, c.error);
    if (c.error) {
      EXPECT_EQ(followed.path, "");
      continue;
    }
    struct stat found;
    ASSERT_EQ(lstat(followed.path.c_str(), &found), 0) << followed.path;
    EXPECT_EQ(found.st_ino, by_system.st_ino) << followed.path;
    EXPECT_TRUE(HoldsNoLink(followed.path)) << followed.path;
  }
  EXPECT_EQ(text::FollowLinks(Path("dangling.lnk")).path, Path("sub/new.exp"));
  EXPECT_EQ(text::FollowLinks(Path("dirlink/new.exp")).path, Path("sub/new.exp"));
  EXPECT_EQ(text::FollowLinks(Path("new.exp")).path, Path("new.exp"));
  EXPECT_EQ(text::FollowLinks("").error, ENOENT);
}

// A relative name stays relative, its ".." climbing out of where a link led.
TEST_F(FollowLinks, ARelativeNameStaysRelative) {
  const fs::path was = fs::current_path();
  fs::current_path(Path("sub"));
  EXPECT_EQ(text::FollowLinks("real.exp").path, "real.exp");
  EXPECT_EQ(text::FollowLinks("../rel.lnk").path, "../sub/real.exp");
  EXPECT_EQ(text::FollowLinks("up.lnk").path, "../plain.exp");
  EXPECT_EQ(text::FollowLinks("../dirlink/../plain.exp").path, "../plain.exp");
  EXPECT_EQ(text::FollowLinks(".").path, ".");
  fs::current_path(was);
}

}  // namespace
