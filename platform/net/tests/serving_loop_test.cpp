// The serving loop of a program that does nothing but serve, run as such a
// program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/io/files.h"
#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/net/http_download.h"
#include "platform/ui/local_loop.h"

namespace {

// Started with no display to speak of, the loop serves what is asked while
// its time lasts and then ends by itself, exit code 0.
TEST(ServingLoop, ServesWithoutADisplayUntilItsTimeIsUp) {
  io::testing::TempFolder folder;
  folder.Write("lesson.htm", "<html>served</html>");
  const std::string program = io::JoinPath(io::ProgramFolder(), "net_serve_folder");
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  FILE* server = popen(("timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                        io::testing::ShellWord(program) + " " + io::testing::ShellWord(folder.path.string()) + " 2")
                           .c_str(),
                       "r");
  ASSERT_TRUE(server);
  char line[200] = {};
  const bool said = std::fgets(line, sizeof line, server) != nullptr;
  std::string address = line;
  if (!address.empty() && address.back() == '\n') address.pop_back();
  std::optional<std::string> body;
  if (said) {
    net::HttpDownload d;
    ui::LocalLoop loop;
    d.on_success = [&](net::Body b) {
      body = std::string(b.begin(), b.end());
      loop.Quit();
    };
    d.on_failure = [&](const net::DownloadFailure& f) {
      ADD_FAILURE() << "download failed: " << static_cast<int>(f.kind);
      loop.Quit();
    };
    d.Get(address + "lesson.htm");
    loop.Run(20000);
  }
  const int status = pclose(server);
  ASSERT_TRUE(said) << "the program printed no address";
  EXPECT_EQ(body, "<html>served</html>");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "124: it went on serving past its time";
}

}  // namespace
