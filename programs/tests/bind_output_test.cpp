// Every lab's bind refuses to write its player over a file it reads, and
// render its picture over the lesson: a slip of the keyboard (the lesson
// named twice, or a picture named where the output belongs) replaced the
// lesson with the player, exit 0. Both refuse a folder as the output by
// name, where a write into it failed "（not a regular file）". The output is
// told by the file itself, whatever its name's spelling: the same name,
// "./" before it, a symbolic link, a hard link; a name whose links run past
// what one lookup follows is refused in words. What is refused is left
// byte for byte as it was, and the message names it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/link_chain.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/temp_folder.h"

// Named: the test sources compile together.
namespace bind_output_test {

namespace fs = std::filesystem;
using io::testing::ShellWord;

// Read in one piece: the players compared here are megabytes, and a
// character at a time (the test's own code is unoptimized under the
// sanitizers) took minutes over the matrix of labs.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// A 2 x 2 bitmap of 24 bits, bottom-up: what every lab takes for a picture.
std::string SmallBmp() {
  std::string b = {'B', 'M'};
  const auto le32 = [&b](uint32_t v) {
    for (int k = 0; k < 4; ++k) b += char((v >> (8 * k)) & 0xFF);
  };
  const auto le16 = [&b](uint32_t v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
  };
  le32(54 + 16);
  le32(0);
  le32(54);
  le32(40);
  le32(2);
  le32(2);
  le16(1);
  le16(24);
  for (int k = 0; k < 6; ++k) le32(0);
  b += std::string(16, '\x7F');
  return b;
}

struct Picture {
  const char* given;  // the word before the file's name on the command line
  const char* file;
};

struct Lab {
  const char* tool;
  const char* example;  // under the source tree's examples/
  std::vector<Picture> pictures;  // all the lesson takes; the first is written over
  const char* player;  // the player it copies, beside the tool
};

// The pictures: a slot the series circuit draws, those the Boyle lesson
// names (carrying one, it must carry all), and the frame of the circuit
// lesson's resistor (one it never reads is refused). The optics players take
// none.
const Lab kLabs[] = {
    {"volt-tool", "classic_circuit/series_meters.txt", {{"13=", "pic.bmp"}}, "TorvaneVoltPlayer"},
    {"heat-tool",
     "thermal/boyle_piston.scp",
     {{"Cylinder:", "cylinder.bmp"}, {"quota:", "piston_hori.bmp"}, {"quota:", "arrow_down.bmp"}, {"quota:", "arrow_up.bmp"}},
     "TorvaneHeatPlayer"},
    {"circuit-tool", "circuit/ohms_law.ele", {{"", "普通电阻1.bmp"}}, "TorvaneCircuitPlayer"},
    {"light-tool", "light/plane_mirror.txt", {}, "TorvaneLightPlayer"},
    {"lumora-tool", "optics/periscope.exo", {}, "Lumora"},
};

// A folder of its own holding the lab's example as lesson.EXT and the
// pictures it takes, with those pictures as bind's arguments.
struct LabFolder {
  io::testing::TempFolder folder;
  std::string lesson;
  std::string pictures;
  explicit LabFolder(const Lab& lab) {
    const fs::path example = fs::absolute(EnvOr("TORVANE_SOURCE", "../..")) / "examples" / lab.example;
    lesson = "lesson" + example.extension().string();
    fs::copy_file(example, folder.path / lesson);
    for (const Picture& p : lab.pictures) {
      std::ofstream(folder.path / p.file, std::ios::binary) << SmallBmp();
      pictures += " " + ShellWord(std::string(p.given) + p.file);
    }
  }
};

TEST(BindOutput, AFileBindReadsIsNeverWrittenOver) {
  const std::string bin = fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")).string();
  for (const Lab& lab : kLabs) {
    SCOPED_TRACE(lab.tool);
    const LabFolder made(lab);
    const io::testing::TempFolder& folder = made.folder;
    const std::string& lesson = made.lesson;
    const std::string& pictures = made.pictures;
    fs::create_symlink(lesson, folder.path / "link");
    fs::create_hard_link(folder.path / lesson, folder.path / "hard");
    std::vector<std::string> outputs = {lesson, "./" + lesson, "link", "hard", folder.path.string() + "/../" +
                                        folder.path.filename().string() + "/" + lesson};
    if (!lab.pictures.empty()) outputs.push_back(lab.pictures[0].file);
    const std::string kept = Slurp(folder.path / lesson);
    const auto bind = [&](const std::string& output) {
      return RunCommand("cd " + ShellWord(folder.path.string()) + " && ASAN_OPTIONS=detect_leaks=0 " +
                        ShellWord(bin + "/" + lab.tool) + " bind " + ShellWord(lesson) + " " + ShellWord(output) +
                        pictures + " 2>&1");
    };
    for (const std::string& output : outputs) {
      SCOPED_TRACE(output);
      const CommandOutcome run = bind(output);
      ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
      EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
      EXPECT_NE(run.output.find("不能写在“" + output + "”上：它就是要读取的文件“"), std::string::npos) << run.output;
      // Compared, not shown: a player in the lesson's place is megabytes.
      EXPECT_TRUE(Slurp(folder.path / lesson) == kept) << "the lesson changed";
      for (const Picture& p : lab.pictures) EXPECT_TRUE(Slurp(folder.path / p.file) == SmallBmp()) << p.file;
      EXPECT_TRUE(fs::is_symlink(folder.path / "link"));
      EXPECT_EQ(fs::hard_link_count(folder.path / lesson), 2u);
    }
    // Nor does render write its picture over the lesson it shows.
    for (const std::string& output : {lesson, "./" + lesson, std::string("link"), std::string("hard")}) {
      SCOPED_TRACE("render " + output);
      const CommandOutcome run =
          RunCommand("cd " + ShellWord(folder.path.string()) + " && ASAN_OPTIONS=detect_leaks=0 " +
                     ShellWord(bin + "/" + lab.tool) + " render " + ShellWord(lesson) + " " + ShellWord(output) + " 2>&1");
      EXPECT_EQ(run.status, 1 << 8) << run.output;
      EXPECT_NE(run.output.find("不能写在“" + output + "”上：它就是要读取的文件“"), std::string::npos) << run.output;
      EXPECT_TRUE(Slurp(folder.path / lesson) == kept) << "the lesson changed";
    }
    // Nor does either write into a folder's place: refused by name before
    // anything is read.
    fs::create_directory(folder.path / "folder");
    for (const std::string command : {"bind", "render"}) {
      SCOPED_TRACE(command + " into a folder");
      const CommandOutcome run = RunCommand("cd " + ShellWord(folder.path.string()) + " && ASAN_OPTIONS=detect_leaks=0 " +
                                            ShellWord(bin + "/" + lab.tool) + " " + command + " " + ShellWord(lesson) +
                                            " folder" + (command == "bind" ? pictures : "") + " 2>&1");
      EXPECT_EQ(run.status, 1 << 8) << run.output;
      EXPECT_EQ(run.output.rfind("不能写在“folder”上：它是一个文件夹。\n", 0), 0u) << run.output;
      EXPECT_TRUE(fs::is_empty(folder.path / "folder"));
    }
    // Nor through more links than one lookup follows (the last through
    // linked folders), which the write followed on to the file at their end.
    const std::string chain = io::testing::MakeLinkChain((folder.path / "links").string(), 39, "..");
    std::ofstream(folder.path / "builder.dat", std::ios::binary) << "kept";
    const CommandOutcome past = bind(chain);
    EXPECT_EQ(past.status, 1 << 8) << past.output;
    EXPECT_NE(past.output.find("不能写在“" + chain + "”上：符号链接太多或连成了环，找不到它指向的文件。"),
              std::string::npos)
        << past.output;
    EXPECT_EQ(Slurp(folder.path / "builder.dat"), "kept");
    // Another name binds: what was refused was only where it would write.
    const CommandOutcome bound = bind("Bound");
    EXPECT_EQ(bound.status, 0) << bound.output;
    EXPECT_GT(Slurp(folder.path / "Bound").size(), kept.size());
  }
}

std::vector<std::string> FolderListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A bind copies the player beside the tool. One cut short (a copy stopped
// part-way, an empty file) made a player that dies as it starts, exit 0:
// every bind refuses it as compile refuses its template, and writes nothing.
// Each tool runs from a folder of its own, a copy of it beside a cut copy
// of its player, so that the build's players stay whole.
TEST(BindPlayer, APlayerCutShortIsNeverBound) {
  const std::string bin = fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")).string();
  for (const Lab& lab : kLabs) {
    SCOPED_TRACE(lab.tool);
    const LabFolder made(lab);
    const io::testing::TempFolder& folder = made.folder;
    fs::copy_file(fs::path(bin) / lab.tool, folder.path / lab.tool);
    const std::string whole = Slurp(fs::path(bin) / lab.player);
    const fs::path player = folder.path / lab.player;
    const auto bind = [&] {
      return RunCommand("cd " + ShellWord(folder.path.string()) + " && ASAN_OPTIONS=detect_leaks=0 ./" +
                        ShellWord(lab.tool) + " bind " + ShellWord(made.lesson) + " Bound" + made.pictures + " 2>&1");
    };
    for (const size_t length : {size_t{0}, size_t{100000}, whole.size() / 2, whole.size() - 1}) {
      SCOPED_TRACE(length);
      std::ofstream(player, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
      const std::vector<std::string> before = FolderListing(folder.path);
      const CommandOutcome run = bind();
      ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
      EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
      EXPECT_EQ(run.output, "播放器模板不是完整的播放器，不能编译：" + player.string() + "\n");
      EXPECT_EQ(FolderListing(folder.path), before);
    }
    // Beside the whole player the same copy binds: what was refused was the player.
    std::ofstream(player, std::ios::binary | std::ios::trunc) << whole;
    const CommandOutcome bound = bind();
    EXPECT_EQ(bound.status, 0) << bound.output;
    EXPECT_GT(Slurp(folder.path / "Bound").size(), whole.size());
  }
}

// A bind copies its own lab's player, told by the mark the player carries,
// not by its name: beside another lab's whole player under its player's
// name (a heat player called TorvaneVoltPlayer), or a program that is no
// player, every bind and torvane-tool's compile wrote a player that refused
// its own lesson as it started, exit 0. Each refuses it in the cut
// template's words, naming what it found, and leaves the template and the
// folder as they were.
// Every lab's bind, and torvane-tool's compile: one binder a test.
std::vector<Lab> Binders() {
  std::vector<Lab> binders(std::begin(kLabs), std::end(kLabs));
  binders.push_back({"torvane-tool", "clock_pause.exp", {}, "TorvanePlayer"});
  return binders;
}

class AnotherLabsPlayer : public testing::TestWithParam<size_t> {};

TEST_P(AnotherLabsPlayer, IsNeverBound) {
  const fs::path bin = fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin"));
  // Each built player by the lab it names, the mechanics one as the build
  // places it for compile; and a program that is no player.
  const std::vector<std::pair<std::string, fs::path>> programs = {
      {"TorvanePlayer", bin / "res/builder.dat"},
      {"Lumora", bin / "Lumora"},
      {"TorvaneCircuitPlayer", bin / "TorvaneCircuitPlayer"},
      {"TorvaneVoltPlayer", bin / "TorvaneVoltPlayer"},
      {"TorvaneHeatPlayer", bin / "TorvaneHeatPlayer"},
      {"TorvaneLightPlayer", bin / "TorvaneLightPlayer"},
      {"", bin / "TorvaneWeb"},
  };
  {
    const Lab lab = Binders().at(GetParam());
    const LabFolder made(lab);
    const io::testing::TempFolder& folder = made.folder;
    fs::copy_file(bin / lab.tool, folder.path / lab.tool);
    const bool compile = std::string(lab.tool) == "torvane-tool";
    // Where the tool takes its player from: beside it, or named to compile.
    const fs::path player = folder.path / (compile ? "builder.dat" : lab.player);
    const auto bind = [&] {
      return RunCommand("cd " + ShellWord(folder.path.string()) + " && ASAN_OPTIONS=detect_leaks=0 ./" +
                        ShellWord(lab.tool) + (compile ? " compile " : " bind ") + ShellWord(made.lesson) + " Bound" +
                        made.pictures + (compile ? " --template builder.dat" : "") + " 2>&1");
    };
    for (const auto& [found, program] : programs) {
      if (found == lab.player) continue;
      SCOPED_TRACE(program.string());
      fs::copy_file(program, player, fs::copy_options::overwrite_existing);
      const std::string copied = Slurp(player);
      const std::vector<std::string> before = FolderListing(folder.path);
      const CommandOutcome run = bind();
      ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
      EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
      const std::string named = compile ? "builder.dat" : player.string();
      EXPECT_EQ(run.output, "播放器模板" + (found.empty() ? "" : "是" + found + "，") + "不是" + lab.player +
                                "，不能编译：" + named + "\n");
      EXPECT_EQ(FolderListing(folder.path), before);
      EXPECT_TRUE(Slurp(player) == copied) << "the template changed";
    }
    // Its own lab's player binds.
    fs::copy_file(compile ? bin / "res/builder.dat" : bin / lab.player, player, fs::copy_options::overwrite_existing);
    const CommandOutcome bound = bind();
    EXPECT_EQ(bound.status, 0) << bound.output;
    EXPECT_GT(fs::file_size(folder.path / "Bound"), fs::file_size(player));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBinder, AnotherLabsPlayer, testing::Range(size_t{0}, Binders().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           std::string name = Binders().at(info.param).tool;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A bare heat lesson reads its pictures from the folders beside it, and
// render refuses to write over one of them as over the lesson: the next
// opening would find a PNG where its picture was.
TEST(BindOutput, RenderNeverWritesOverAPictureBesideTheLesson) {
  const std::string source = fs::absolute(EnvOr("TORVANE_SOURCE", "../..")).string();
  const std::string bin = fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")).string();
  io::testing::TempFolder folder;
  fs::copy_file(fs::path(source) / "examples/thermal/boyle_piston.scp", folder.path / "lesson.scp");
  fs::create_directories(folder.path / "resource/Cylinder");
  const std::vector<std::string> pictures = {"resource/Cylinder/cylinder.bmp", "resource/piston_hori.bmp"};
  for (const std::string& p : pictures) std::ofstream(folder.path / p, std::ios::binary) << SmallBmp();
  fs::create_symlink("resource/Cylinder/cylinder.bmp", folder.path / "link");
  const auto render = [&](const std::string& output) {
    return RunCommand("cd " + ShellWord(folder.path.string()) + " && ASAN_OPTIONS=detect_leaks=0 " +
                      ShellWord(bin + "/heat-tool") + " render lesson.scp " + ShellWord(output) + " 2>&1");
  };
  for (const std::string& output : {pictures[0], pictures[1], std::string("./resource/../") + pictures[1],
                                    std::string("link")}) {
    SCOPED_TRACE(output);
    const CommandOutcome run = render(output);
    EXPECT_EQ(run.status, 1 << 8) << run.output;
    EXPECT_NE(run.output.find("不能写在“" + output + "”上：它就是要读取的文件“"), std::string::npos) << run.output;
    for (const std::string& p : pictures) EXPECT_TRUE(Slurp(folder.path / p) == SmallBmp()) << p;
  }
  const CommandOutcome drawn = render("lesson.png");
  EXPECT_EQ(drawn.status, 0) << drawn.output;
}

// Every lab's bind writes a player with the user's permissions: a new one
// runnable by whom the umask lets run it (0700 under umask 077, where every
// bind wrote 0755), one it replaces keeping its mode, with execute added
// wherever it gives read (over a 0644 file, every bind wrote a player that
// could not start). Files beside the
// player that a user or another program named like a temporary stay.
TEST(BindOutput, APlayerHasTheUsersPermissions) {
  const std::string bin = fs::absolute(EnvOr("TORVANE_BIN", "../../build/bin")).string();
  const struct {
    const char* output;
    const char* umask;
    int old_mode;  // -1: a new player
    unsigned expected;
  } cases[] = {
      {"private", "077", -1, 0700}, {"shared", "022", -1, 0755}, {"kept", "022", 0700, 0700},
      {"set-user", "077", 04755, 04755}, {"readable", "077", 0644, 0755},
  };
  const std::vector<std::string> beside = {".private.backup", ".private.Ab12Cd", ".kept.old001"};
  for (const Lab& lab : kLabs) {
    SCOPED_TRACE(lab.tool);
    const LabFolder made(lab);
    const io::testing::TempFolder& folder = made.folder;
    for (const std::string& name : beside) folder.Write(name, "the user's");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.output);
      if (c.old_mode >= 0) {
        folder.Write(c.output, "an older player");
        fs::permissions(folder.path / c.output, fs::perms(c.old_mode));
      }
      const CommandOutcome run =
          RunCommand("cd " + ShellWord(folder.path.string()) + " && umask " + c.umask +
                     " && ASAN_OPTIONS=detect_leaks=0 " + ShellWord(bin + "/" + lab.tool) + " bind " +
                     ShellWord(made.lesson) + " " + ShellWord(c.output) + made.pictures + " 2>&1");
      EXPECT_EQ(run.status, 0) << run.output;
      struct stat st {};
      ASSERT_EQ(stat((folder.path / c.output).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
      EXPECT_GT(st.st_size, 1000);
    }
    for (const std::string& name : beside) EXPECT_EQ(Slurp(folder.path / name), "the user's") << name;
  }
}

}  // namespace bind_output_test
