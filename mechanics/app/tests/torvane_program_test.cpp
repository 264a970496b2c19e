// Starts the built program the way a user does and lets it close itself.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <sys/wait.h>

namespace {

// The built programs, and the source tree; beside the test program and above
// the test folder when the runner does not name them.
std::string Folder(const char* variable, const std::filesystem::path& fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback.string();
}

TEST(AppTorvaneProgram, StartsAndQuitsCleanly) {
  const std::string bin =
      Folder("TORVANE_BIN", std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin");
  const std::string source =
      Folder("TORVANE_SOURCE", std::filesystem::current_path().parent_path().parent_path().parent_path());
  ASSERT_TRUE(std::filesystem::exists(bin + "/Torvane")) << bin;
  std::string command = "QT_QPA_PLATFORM=offscreen TORVANE_QUIT_AFTER_MS=800 LSAN_OPTIONS=suppressions='" + source +
                        "/tools/lsan.supp' '" + bin + "/Torvane' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  std::array<char, 512> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
  EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

}  // namespace
