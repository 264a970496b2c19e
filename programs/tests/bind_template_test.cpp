// A bind copies the player beside its tool, as compile its template: one
// that is not there is said as compile says it, and one that is there but
// cannot be opened with the cause, never as a file missing. Each tool runs
// from a folder of its own, a copy of it beside the player's name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/text/file_errors.h"

// Named: the test sources compile together.
namespace bind_template_test {

namespace fs = std::filesystem;
using io::testing::ShellWord;

TEST(BindTemplate, OneThatCannotBeOpenedIsSaidWithTheCause) {
  const fs::path bin = fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin"));
  const fs::path examples = fs::absolute(EnvOr("TORVANE_SOURCE", "../..")) / "examples";
  const struct {
    const char* tool;
    const char* lesson;  // under examples/
    const char* player;
  } labs[] = {
      {"circuit-tool", "circuit/ohms_law.ele", "TorvaneCircuitPlayer"},
      {"volt-tool", "classic_circuit/series_meters.txt", "TorvaneVoltPlayer"},
      {"heat-tool", "thermal/boyle_piston.scp", "TorvaneHeatPlayer"},
      {"light-tool", "light/plane_mirror.txt", "TorvaneLightPlayer"},
      {"lumora-tool", "optics/periscope.exo", "Lumora"},
  };
  for (const auto& lab : labs) {
    SCOPED_TRACE(lab.tool);
    const io::testing::TempFolder folder;
    fs::copy_file(bin / lab.tool, folder.path / lab.tool);
    const fs::path player = folder.path / lab.player;
    const auto bind = [&] {
      return RunCommand("cd " + ShellWord(folder.path.string()) + " && ASAN_OPTIONS=detect_leaks=0 ./" +
                        ShellWord(lab.tool) + " bind " + ShellWord((examples / lab.lesson).string()) + " Bound 2>&1");
    };
    // None there, then a link to itself in its place.
    const struct {
      const char* what;
      std::string said;
    } cases[] = {
        {"missing", "找不到播放器模板，不能编译：" + player.string() + "\n"},
        {"a loop", "不能打开播放器模板（" + text::PathErrorWords(ELOOP) + "），不能编译：" + player.string() + "\n"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      if (std::string(c.what) == "a loop") fs::create_symlink(lab.player, player);
      const CommandOutcome run = bind();
      ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
      EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
      EXPECT_EQ(run.output, c.said);
      EXPECT_FALSE(fs::exists(folder.path / "Bound"));
    }
  }
}

}  // namespace bind_template_test
