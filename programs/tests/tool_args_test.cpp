// The command-line tools never take an option for a file's name: asked for
// help anywhere they print their usage, and an option standing where the file
// read or written belongs ends them with a word, a file made in neither case.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"
#include "programs/tool_args.h"

// Named: the test sources compile together.
namespace tool_args_test {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs `tool` with `arguments` (shell words) in `folder`.
Outcome RunTool(const std::string& tool, const std::string& arguments, const fs::path& folder,
                const fs::path& err_file) {
  const std::string bin = fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")).string();
  const CommandOutcome run = RunCommand("cd '" + folder.string() + "' && ASAN_OPTIONS=detect_leaks=0 '" + bin + "/" +
                                        tool + "' " + arguments + " 2>'" + err_file.string() + "'");
  std::ifstream in(err_file);
  return {run.status, run.output, std::string(std::istreambuf_iterator<char>(in), {})};
}

struct Case {
  const char* tool;
  const char* example;  // under the source tree's examples/
  const char* writer;   // a command that writes a file
};

const Case kCases[] = {
    {"torvane-tool", "free_fall.exp", "resave"},          {"lumora-tool", "optics/periscope.exo", "render"},
    {"circuit-tool", "circuit/ohms_law.ele", "render"},   {"volt-tool", "classic_circuit/relay.txt", "render"},
    {"heat-tool", "thermal/boyle_piston.scp", "render"}, {"light-tool", "light/plane_mirror.txt", "bind"},
};

TEST(ToolArguments, HelpAndMisplacedOptionsWriteNothing) {
  const std::string source = fs::absolute(EnvOr("TORVANE_SOURCE", "../..")).string();
  io::testing::TempFolder logs;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tool);
    const std::string example = "'" + source + "/examples/" + c.example + "'";
    const std::string writer = c.writer;
    struct Try {
      std::string arguments;
      int exit;
      const char* said;  // on standard output for help, on standard error otherwise
    };
    const Try tries[] = {
        {"--help", 0, "usage:"},
        {"-h", 0, "usage:"},
        {writer + " " + example + " --help", 0, "usage:"},
        {writer + " " + example + " out --help", 0, "usage:"},
        {writer + " " + example + " --size", 2, "--size stands where a file's name belongs"},
        {writer + " --ticks " + example, 2, "--ticks stands where a file's name belongs"},
        {"info --depth", 2, "--depth stands where a file's name belongs"},
    };
    for (const Try& t : tries) {
      SCOPED_TRACE(t.arguments);
      io::testing::TempFolder folder;
      const Outcome o = RunTool(c.tool, t.arguments, folder.path, logs.path / "err");
      ASSERT_TRUE(WIFEXITED(o.status)) << o.err;
      EXPECT_EQ(WEXITSTATUS(o.status), t.exit) << o.err;
      EXPECT_NE((t.exit == 0 ? o.out : o.err).find(t.said), std::string::npos) << o.out << o.err;
      if (t.exit == 0) {
        EXPECT_NE(o.out.find(c.tool), std::string::npos) << o.out;
      }
      EXPECT_TRUE(fs::is_empty(folder.path)) << fs::directory_iterator(folder.path)->path();
    }
  }
}

// Each tool given "-h" or "--help" as an option's value goes on with the
// command: it uses the value (a courseware's title) or refuses it as a value,
// and never prints the usage asked for.
TEST(ToolArguments, HelpAsAnOptionsValueIsTakenAsTheValue) {
  const std::string source = fs::absolute(EnvOr("TORVANE_SOURCE", "../..")).string();
  io::testing::TempFolder logs;
  const struct {
    const char* tool;
    std::string arguments;
    int exit;
  } cases[] = {
      {"torvane-tool", "courseware '" + source + "/examples/free_fall.exp' lesson.nxp --title -h", 0},
      {"torvane-tool", "run '" + source + "/examples/free_fall.exp' --ticks --help", 2},
      {"lumora-tool", "trace '" + source + "/examples/optics/periscope.exo' --depth -h", 2},
      {"circuit-tool", "solve '" + source + "/examples/circuit/ohms_law.ele' --repair-after --help", 2},
      {"volt-tool", "solve '" + source + "/examples/classic_circuit/relay.txt' --ms -h", 2},
      {"heat-tool", "run '" + source + "/examples/thermal/boyle_piston.scp' --ticks -h", 2},
      {"light-tool", "render '" + source + "/examples/light/plane_mirror.txt' out.png --size --help", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
    io::testing::TempFolder folder;
    const Outcome o = RunTool(c.tool, c.arguments, folder.path, logs.path / "err");
    ASSERT_TRUE(WIFEXITED(o.status)) << o.err;
    EXPECT_EQ(WEXITSTATUS(o.status), c.exit) << o.err;
    EXPECT_EQ(o.out.find("usage:"), std::string::npos) << o.out;
    if (c.exit == 0) {
      EXPECT_TRUE(fs::exists(folder.path / "lesson.nxp"));
    }
  }
}

}  // namespace tool_args_test
