#pragma once
// A name that reaches a file by a long way: a chain of links, the last of
// them into linked folders. The system gives up on a lookup after 40 links
// in all, so where the chain is long enough a stat() of the name fails while
// a follower that counted each link's hops on their own would still arrive:
// what a check and a write of one name must agree on.
#include <filesystem>
#include <string>

namespace io::testing {

// In `folder` (made): dl2 -> `reach` (a folder, relative to `folder`;
// bin/res is made when it is reached), dl1 -> dl2, lk -> ., and
// c1.exp -> c2.exp -> … -> c`count`.exp -> lk/dl1/builder.dat, each link
// relative. The name c1.exp passes `count` + 3 links on its way to
// `reach`/builder.dat (which the caller writes, or not). Returns the path
// of c1.exp.
inline std::string MakeLinkChain(const std::string& folder, int count, const std::string& reach = "bin/res") {
  namespace fs = std::filesystem;
  const fs::path at = folder;
  fs::create_directories(at);
  if (reach == "bin/res") fs::create_directories(at / reach);
  fs::create_directory_symlink(reach, at / "dl2");
  fs::create_directory_symlink("dl2", at / "dl1");
  fs::create_directory_symlink(".", at / "lk");
  const auto name = [](int i) { return "c" + std::to_string(i) + ".exp"; };
  for (int i = 1; i < count; ++i) fs::create_symlink(name(i + 1), at / name(i));
  fs::create_symlink("lk/dl1/builder.dat", at / name(count));
  return (at / name(1)).string();
}

}  // namespace io::testing
