// Every lab tool given another lab's bound player says whose it is: the
// players carry their lab's mark, and read as this lab's file another's
// payload was called damaged ("实验数据位置 168636426 在文件之外"), its
// program unreadable ("不能打开这个程序文件"), or no experiment at all.
// Each command that opens a file says so, and writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/io/tool_messages.h"

// Named: the test sources compile together.
namespace other_labs_test {

namespace fs = std::filesystem;
using io::testing::ShellWord;

fs::path Bin() { return fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")); }

struct Player {
  const char* lab;   // as its mark names it
  fs::path file;     // a player of that lab, bound or bare
};

// One player of each lab: the bound examples, and the mechanics player as
// the build places it for compile.
std::vector<Player> Players() {
  const fs::path examples = Bin() / "examples";
  return {{"TorvanePlayer", Bin() / "res/builder.dat"},
          {"Lumora", examples / "optics/periscope"},
          {"TorvaneCircuitPlayer", examples / "circuit/ohms_law"},
          {"TorvaneVoltPlayer", examples / "classic_circuit/relay"},
          {"TorvaneHeatPlayer", examples / "thermal/boyle_piston"},
          {"TorvaneLightPlayer", examples / "light/plane_mirror"}};
}

// `info` of every other lab's player, and each other command the tool has
// (`commands`, FILE standing for the player) of one of them: exit 1, the
// player named with its lab and the tool's, nothing on standard output,
// nothing written.
void ExpectOtherLabsNamed(const std::string& tool, const std::string& lab, const std::vector<std::string>& commands) {
  const io::testing::TempFolder folder;
  bool first = true;
  for (const Player& p : Players()) {
    if (p.lab == lab) continue;
    ASSERT_TRUE(fs::exists(p.file)) << p.file;
    std::vector<std::string> runs = {"info FILE"};
    if (first) runs.insert(runs.end(), commands.begin(), commands.end());
    first = false;
    for (std::string args : runs) {
      args.replace(args.find("FILE"), 4, ShellWord(p.file.string()));
      SCOPED_TRACE(tool + " " + args);
      const CommandOutcome r = RunCommand("cd " + ShellWord(folder.path.string()) +
                                          " && ASAN_OPTIONS=detect_leaks=0 " + ShellWord((Bin() / tool).string()) +
                                          " " + args + " 2>&1 >/dev/null");
      ASSERT_TRUE(WIFEXITED(r.status)) << r.output;
      EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.output;
      EXPECT_EQ(r.output, tool_messages::AnotherLabsPlayer(p.file.string(), p.lab, lab) + "\n");
      EXPECT_TRUE(fs::is_empty(folder.path)) << "something was written";
    }
  }
}

TEST(CircuitToolOfOtherLabs, NamesThePlayersLab) {
  ExpectOtherLabsNamed("circuit-tool", "TorvaneCircuitPlayer", {"solve FILE", "render FILE out.png", "bind FILE out"});
}

TEST(VoltToolOfOtherLabs, NamesThePlayersLab) {
  ExpectOtherLabsNamed("volt-tool", "TorvaneVoltPlayer", {"solve FILE", "render FILE out.png", "bind FILE out"});
}

TEST(HeatToolOfOtherLabs, NamesThePlayersLab) {
  ExpectOtherLabsNamed("heat-tool", "TorvaneHeatPlayer", {"run FILE --ticks 1", "render FILE out.png", "bind FILE out"});
}

TEST(LightToolOfOtherLabs, NamesThePlayersLab) {
  ExpectOtherLabsNamed("light-tool", "TorvaneLightPlayer", {"trace FILE", "render FILE out.png", "bind FILE out"});
}

TEST(LumoraToolOfOtherLabs, NamesThePlayersLab) {
  ExpectOtherLabsNamed("lumora-tool", "Lumora", {"trace FILE", "render FILE out.png", "bind FILE out"});
}

// torvane-tool reads lessons, no player: each lab's bound example, and a
// player of its own that compile made, is named for what it is and whose,
// by every command that opens a file, where it was called a lesson of a
// higher version ("当前的版本不能打开这个高版本的文件…") and the teacher
// would look for a newer Torvane. Nothing is written.
TEST(TorvaneToolOfPlayers, NamesThePlayerAndItsLab) {
  const io::testing::TempFolder folder;
  const std::string tool = ShellWord((Bin() / "torvane-tool").string());
  const fs::path compiled = folder.path / "free_fall";
  const std::string lesson = fs::absolute(EnvOr("TORVANE_SOURCE", "../..")) / "examples/free_fall.exp";
  ASSERT_EQ(RunCommand(tool + " compile " + ShellWord(lesson) + " " + ShellWord(compiled.string()) + " >/dev/null").status, 0);
  std::vector<Player> players = Players();
  players.front().file = compiled;
  const fs::path out = folder.path / "out";
  fs::create_directory(out);
  bool first = true;
  for (const Player& p : players) {
    std::vector<std::string> runs = {"info FILE"};
    if (first) {
      for (const char* more : {"dump FILE", "resave FILE x.exp", "run FILE --ticks 1", "render FILE x.png",
                               "compile FILE x", "courseware FILE x.nxp"})
        runs.push_back(more);
    }
    first = false;
    const std::string said = p.lab == std::string("TorvanePlayer")
                                 ? tool_messages::PlayerIsNoLesson(p.file.string(), p.lab)
                                 : tool_messages::AnotherLabsPlayer(p.file.string(), p.lab, "TorvanePlayer");
    for (std::string args : runs) {
      args.replace(args.find("FILE"), 4, ShellWord(p.file.string()));
      SCOPED_TRACE("torvane-tool " + args);
      const CommandOutcome r = RunCommand("cd " + ShellWord(out.string()) + " && ASAN_OPTIONS=detect_leaks=0 " + tool +
                                          " " + args + " 2>&1 >/dev/null");
      EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << r.output;
      EXPECT_EQ(r.output, said + "\n");
      EXPECT_TRUE(fs::is_empty(out)) << "something was written";
    }
  }
}

}  // namespace other_labs_test
