// circuit-tool as outside checks drive it: experiment texts (and bound
// players) written here, its JSON lines read back, its exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "circuit/documents/experiment_text.h"
#include "circuit/documents/payload.h"
#include "circuit/documents/tests/classic_builder.h"
#include "circuit/documents/tests/text_builder.h"
#include "circuit/engine/circuit_scene.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/png.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/base/sanitizer.h"
#include "platform/io/appended_payload.h"
#include "platform/io/files.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/io/tool_messages.h"

namespace circuit::testing {
namespace {

std::string Tool() {
  const char* bin = std::getenv("TORVANE_BIN");
  return (bin && *bin ? std::string(bin)
                      : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin")
                            .string()) +
         "/circuit-tool";
}

struct ToolRun {
  int exit_code = -1;
  std::vector<std::string> lines;  // standard output
  std::string errors;
};

// A shell command line, its standard error caught.
ToolRun RunCommand(const std::string& command, const io::testing::TempFolder& folder) {
  const std::string errors = (folder.path / "stderr.txt").string();
  ToolRun run;
  FILE* pipe = popen((command + " 2>'" + errors + "'").c_str(), "r");
  if (pipe == nullptr) return run;
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  std::ifstream in(errors);
  run.errors.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

ToolRun RunTool(const std::string& arguments, const io::testing::TempFolder& folder) {
  return RunCommand(Tool() + " " + arguments, folder);
}

struct Joint {
  double v1, v2, i;
};

// The values of one part in a JSON line.
std::optional<Joint> JointOf(const std::string& line, const std::string& name) {
  const std::regex pattern("\"" + name + R"(": \{"V1": ([^,]+), "V2": ([^,]+), "I": ([^}]+)\})");
  std::smatch m;
  if (!std::regex_search(line, m, pattern)) return std::nullopt;
  return Joint{std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
}

int SolveOf(const std::string& line) {
  std::smatch m;
  return std::regex_search(line, m, std::regex(R"(^\{"solve": (\d+), )")) ? std::stoi(m[1]) : -1;
}

std::string MessagesOf(const std::string& line) {
  std::smatch m;
  return std::regex_search(line, m, std::regex(R"("messages": \[(.*)\]\}$)")) ? m[1].str() : "?";
}

class CircuitTool : public ::testing::Test {
 protected:
  std::string Write(const TextBuilder& text, const std::string& name = "circuit.ele") {
    return "'" + folder_.Write(name, text.Bytes()) + "'";
  }
  io::testing::TempFolder folder_;
};

struct LoopPart {
  std::string name;
  int type;
  std::vector<std::string> values;
};

// Three two-terminal components in a loop, each one's terminal 2 wired to
// the next one's terminal 1.
TextBuilder Loop(const LoopPart& a, const LoopPart& b, const LoopPart& c) {
  TextBuilder t;
  for (const LoopPart& p : {a, b, c}) t.Component(p.name, p.type, p.values);
  t.Wire(a.name, 1, b.name, 1).Wire(b.name, 2, c.name, 1).Wire(c.name, 2, a.name, 2);
  return t;
}

TextBuilder SeriesCircuit() {
  return Loop({"电池1", 1, {"0.5", "-6"}}, {"电阻1", 8, {"11.5"}}, {"电阻2", 8, {"2"}});
}

TEST_F(CircuitTool, InfoListsTheComponentsWithTheirCatalogueNames) {
  TextBuilder b = SeriesCircuit();
  b.Component("奇怪1", 40, {});
  const ToolRun run = RunTool("info " + Write(b), folder_);
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(
      run.lines[0],
      R"({"elements": [{"name": "电池1", "kind": "csBattery1_5"}, {"name": "电阻1", "kind": "csResistance"}, )"
      R"({"name": "电阻2", "kind": "csResistance"}]})");
}

TEST_F(CircuitTool, SolvePrintsTheSettledValuesOfEveryPart) {
  const ToolRun run = RunTool("solve " + Write(SeriesCircuit()), folder_);
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 1u);
  const std::string& line = run.lines[0];
  EXPECT_EQ(SolveOf(line), 1);
  EXPECT_NE(line.find(R"("ok": true)"), std::string::npos);
  EXPECT_EQ(MessagesOf(line), "");
  EXPECT_EQ(line.find("电线"), std::string::npos);  // no wires among the joints
  const double i = 6.0 / 14.0;
  const auto cell = JointOf(line, "电池1"), r1 = JointOf(line, "电阻1"), r2 = JointOf(line, "电阻2");
  ASSERT_TRUE(cell && r1 && r2) << line;
  EXPECT_EQ(cell->v1, 0.0);
  EXPECT_NEAR(cell->i, i, 1e-12);
  EXPECT_NEAR(r1->i, -i, 1e-12);
  EXPECT_NEAR(r2->v1, -11.5 * i, 1e-12);
  EXPECT_NEAR(r2->v2, -13.5 * i, 1e-12);
  EXPECT_NEAR(cell->v2, -13.5 * i, 1e-12);
}

TEST_F(CircuitTool, SolveCountsTheIdleComputationsAndPrintsEveryKth) {
  const std::string file =
      Write(Loop({"电池1", 1, {"0", "-1.5"}}, {"电阻1", 8, {"1000"}}, {"电容1", 11, {"2e-5", "0.001"}}));
  const ToolRun all = RunTool("solve " + file, folder_);
  ASSERT_EQ(all.exit_code, 0) << all.errors;
  ASSERT_EQ(all.lines.size(), 1u);
  const int settled = SolveOf(all.lines[0]);
  EXPECT_GT(settled, 100);
  EXPECT_NEAR(JointOf(all.lines[0], "电容1")->v2 - JointOf(all.lines[0], "电容1")->v1, -1.5, 1e-3);

  const ToolRun every = RunTool("solve " + file + " --every 50", folder_);
  ASSERT_EQ(every.lines.size(), static_cast<size_t>(settled / 50 + (settled % 50 != 0)));
  for (size_t k = 0; k + 1 < every.lines.size(); ++k) EXPECT_EQ(SolveOf(every.lines[k]), 50 * int(k + 1));
  EXPECT_EQ(every.lines.back(), all.lines[0]);

  const ToolRun three = RunTool("solve " + file + " --solves 3 --every 1", folder_);
  ASSERT_EQ(three.lines.size(), 3u);
  EXPECT_EQ(SolveOf(three.lines[2]), 3);
  // The capacitor is still charging after three steps.
  EXPECT_GT(JointOf(three.lines[2], "电容1")->v1 - JointOf(three.lines[2], "电容1")->v2, 0.0);
  EXPECT_LT(JointOf(three.lines[2], "电容1")->v1 - JointOf(three.lines[2], "电容1")->v2, 0.2);
}

TEST_F(CircuitTool, OverloadIsReportedOnceAndRepairComputesAgain) {
  // 6 V over 0.5 + 1 + 2 Ω is 1.7 A through a 1 A fuse.
  const std::string file =
      Write(Loop({"电池1", 1, {"0.5", "-6"}}, {"保险丝1", 30, {"1"}}, {"电阻1", 8, {"2"}}));
  const std::string warning = std::string(R"(" 保险丝1 )") + kMsgOverloadProtected + "\"";
  const ToolRun plain = RunTool("solve " + file + " --every 1", folder_);
  ASSERT_EQ(plain.lines.size(), 2u);
  EXPECT_EQ(MessagesOf(plain.lines[0]), warning);
  EXPECT_EQ(MessagesOf(plain.lines[1]), "");
  EXPECT_LT(std::fabs(JointOf(plain.lines[1], "保险丝1")->i), 1e-12);

  const ToolRun repaired = RunTool("solve " + file + " --every 1 --repair-after 2:保险丝1", folder_);
  ASSERT_EQ(repaired.lines.size(), 4u);
  EXPECT_EQ(SolveOf(repaired.lines[2]), 3);
  EXPECT_NEAR(JointOf(repaired.lines[2], "保险丝1")->i, -6.0 / 3.5, 1e-9);  // whole again, and blown again
  EXPECT_EQ(MessagesOf(repaired.lines[2]), warning);
  EXPECT_LT(std::fabs(JointOf(repaired.lines[3], "保险丝1")->i), 1e-12);
}

TEST_F(CircuitTool, MoreThanTheSolverHoldsIsNotOk) {
  // 168 resistors: 504 unknowns before any tie.
  TextBuilder b;
  for (int k = 0; k < 168; ++k) b.Component("电阻" + std::to_string(k), 8, {"10"});
  const ToolRun run = RunTool("solve " + Write(b), folder_);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_NE(run.lines[0].find(R"("ok": false)"), std::string::npos);
  EXPECT_EQ(MessagesOf(run.lines[0]), R"("计算出错：未知量有 504 个，最多 500 个。")");
}

// A DC generator (field 200, −0.02 a solution) driving a resistor through
// a needle ammeter's 3 A terminals: it keeps the idle loop solving, and every
// line carries the rectified cosine through the load. (The ammeter comes
// first: the computation its range asks for while reading would otherwise
// turn the generator once more.)
TEST_F(CircuitTool, TurningGeneratorKeepsSolving) {
  TextBuilder b;
  b.Component("电流表1", 18, {}, 3, {"0", "1", "0.0001", "0"})
      .Component("发电机1", 28, {"200", "-0.02"})
      .Component("电阻1", 8, {"10"})
      .Wire("发电机1元件1", 1, "电阻1", 1)
      .Wire("电阻1", 2, "电流表1元件2", 1)          // the 3 A terminal
      .Wire("电流表1元件1", 2, "发电机1元件2", 1);  // the common terminal
  const ToolRun run = RunTool("solve " + Write(b) + " --solves 30 --every 10", folder_);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    const int n = SolveOf(run.lines[k]);
    EXPECT_EQ(n, 10 * int(k + 1));
    const auto load = JointOf(run.lines[k], "电阻1");
    ASSERT_TRUE(load) << run.lines[k];
    // 14.1 Ω of the machine and the load, and the ammeter's 0.0667 Ω.
    const double shunt = 0.06668 * (0.26671 + 2000) / (0.06668 + 0.26671 + 2000);
    const double w = 0.02f;  // the speed as the file's single precision holds it
    EXPECT_NEAR(std::fabs(load->i), 200 * w * std::fabs(std::cos(w * n)) / (14.1 + shunt), 1e-12);
  }
}

TEST_F(CircuitTool, RefusalsAndUsage) {
  const std::string good = Write(SeriesCircuit());
  std::vector<std::string> damaged = SeriesCircuit().Lines();
  damaged[SeriesCircuit().RecordStart(0) - 1] = "-3";  // the record count
  const std::string bad = "'" + folder_.Write("bad.ele", TextBuilder::Bytes(damaged)) + "'";
  struct Case {
    std::string arguments;
    int exit_code;
  };
  const Case cases[] = {
      {"", 2},
      {"render " + good, 2},
      {"solve " + good + " --solves 0", 2},
      {"solve " + good + " --repair-after 3", 2},
      {"solve " + good + " --every", 2},
      {"solve " + bad, 1},
      {"solve '" + (folder_.path / "missing.ele").string() + "'", 1},
      {"solve " + good + " --repair-after 1:没有", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunTool(c.arguments, folder_);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_FALSE(run.errors.empty());
  }
  EXPECT_NE(RunTool("info " + bad, folder_).errors.find(kMsgNotAnExperiment), std::string::npos);
  // Said in the players' language, as the readers' own messages are.
  const std::string folder = folder_.path.string();
  EXPECT_EQ(RunTool("info '" + folder + "'", folder_).errors, "无法打开文件“" + folder + "”（这不是一个普通文件）。\n");
  EXPECT_EQ(RunTool("solve " + good + " --repair-after 1:没有", folder_).errors, "没有名为“没有”的元件。\n");
  // A whole text beyond a record bound: the reader's message, the count's
  // line and why, from solve and from bind alike.
  TextBuilder many;
  for (int k = 0; k <= kMaxRecords; ++k) many.Component("电阻" + std::to_string(k), 8, {"10"});
  const std::string why = std::string(kMsgNotAnExperiment) + "实验文件第 " + std::to_string(many.RecordStart(0)) +
                          " 行的器件和导线数量 501 不在 0 到 500 之间。\n";
  EXPECT_EQ(RunTool("solve " + Write(many), folder_).errors, why);
  EXPECT_EQ(RunTool("bind " + Write(many) + " '" + (folder_.path / "bound").string() + "'", folder_).errors, why);
}

// info and solve report what the pictures set up, not their pixels: they
// run where no GUI could start (an unknown Qt platform aborts any that
// tries), and like render they keep standard error for refusals, also
// outside a desktop session. The bundled examples hold every kind of
// picture the lessons use, captions and text notes among them.
TEST_F(CircuitTool, SucceedsWithoutAGuiAndSilently) {
  const char* source = std::getenv("TORVANE_SOURCE");
  ASSERT_NE(source, nullptr);
  const std::string png = (folder_.path / "board.png").string();
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "examples/circuit")) {
    if (entry.path().extension() != ".ele") continue;
    ++examples;
    const std::string file = "'" + entry.path().string() + "'";
    for (const std::string& arguments : {"info " + file, "solve " + file + " --solves 20"}) {
      SCOPED_TRACE(arguments);
      const ToolRun run = RunCommand("env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=no-such-platform " + Tool() + " " +
                                         arguments,
                                     folder_);
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_FALSE(run.lines.empty());
      EXPECT_EQ(run.errors, "");
    }
    // The sanitizer build's leak report would list the font library's
    // suppressed leaks on standard error: only its findings count.
    const ToolRun render = RunCommand("LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" env -u "
                                      "XDG_RUNTIME_DIR " + Tool() + " render " + file + " '" + png + "'",
                                      folder_);
    EXPECT_EQ(render.exit_code, 0) << file;
    EXPECT_EQ(render.errors, "") << file;
  }
  EXPECT_GT(examples, 0);
}

// circuit-tool on a file that must not be read whole, held to less memory
// than the file and to a time a reader of its size would overrun.
ToolRun RunHeldBack(const std::string& arguments, const io::testing::TempFolder& folder) {
#ifdef TORVANE_ASAN
  const std::string held = "export ASAN_OPTIONS=\"$ASAN_OPTIONS:max_allocation_size_mb=512:allocator_may_return_null=1\"; ";
#else
  const std::string held = "ulimit -v 1500000; ";
#endif
  return RunCommand("(" + held + "exec timeout 60 " + Tool() + " " + arguments + ")", folder);
}

// A bound player: program bytes, then the bitmap names, one block per
// name, the two sounds and the text.
std::vector<uint8_t> Bound(const std::vector<std::string>& names, const std::string& text) {
  io::PayloadWriter payload;
  std::string list;
  for (const std::string& n : names) list += n + "\r\n";
  payload.Add(list);
  for (size_t k = 0; k < names.size(); ++k) payload.Add(std::string("BM-picture"));
  payload.Add(std::string("RIFF-fuse"));
  payload.Add(std::string("RIFF-bell"));
  payload.Add(text);
  const std::string program =
      "\x7F"
      "ELF-the-player-program";
  return payload.Bind(std::vector<uint8_t>(program.begin(), program.end()));
}

TEST_F(CircuitTool, BoundPlayersAreReadFromTheirPayload) {
  const std::string text = SeriesCircuit().Bytes();
  const ToolRun run =
      RunTool("solve '" + folder_.Write("player", Bound({}, text)) + "'", folder_);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  // Pictures it carries are what its components are drawn with: a player
  // without those its components show is refused.
  // Said in Chinese, naming the picture as the payload names it, and why;
  // not by where it would have been unpacked, gone when the tool ends.
  const ToolRun missing = RunTool("solve '" + folder_.Write("player", Bound({"电阻1", "电池2"}, text)) + "'", folder_);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.errors, "无法打开图片“干电池1.bmp”（文件不存在）。\n");
  EXPECT_NEAR(JointOf(run.lines[0], "电阻1")->i, -6.0 / 14.0, 1e-12);

  std::vector<uint8_t> lying = Bound({"a"}, text);
  lying[lying.size() - 2] = 0x7F;  // an offset far beyond the file
  std::vector<uint8_t> cut = Bound({"a"}, text);
  cut.erase(cut.end() - 40, cut.end() - 4);
  for (const auto& [what, bytes] :
       std::vector<std::pair<std::string, std::vector<uint8_t>>>{{"dots", Bound({".."}, text)},
                                                                 {"backslash", Bound({"a\\b"}, text)},
                                                                 {"colon", Bound({"c:x"}, text)},
                                                                 {"lying offset", lying},
                                                                 {"truncated", cut}}) {
    SCOPED_TRACE(what);
    const ToolRun refused = RunTool("solve '" + folder_.Write("hostile", bytes) + "'", folder_);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_TRUE(refused.lines.empty());
  }
}

// Files are refused by their size before they are read: a sparse
// gigabyte, a good text with 100 MB of junk behind it, a bound player whose
// offset claims a gigabyte of payload. A player whose program bytes are a
// gigabyte is read from its payload alone.
TEST_F(CircuitTool, FilesAreRefusedByTheirSizeBeforeTheyAreRead) {
  constexpr uint64_t kGigabyte = uint64_t{1} << 30;
  const auto sized = [&](const std::string& name, const std::string& start, uint64_t size) {
    const std::string path = folder_.Write(name, start);
    std::filesystem::resize_file(path, size);
    return path;
  };
  const std::string end_of_gigabyte = {0, 0, 0, 0x40};  // the offset 1 GiB, little-endian
  const std::string claiming = sized("claiming", "\x7F" "ELF", kGigabyte);
  io::AppendFile(claiming, std::vector<uint8_t>{8, 0, 0, 0});
  struct Case {
    const char* what;
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {"a sparse gigabyte", sized("sparse.ele", "", kGigabyte), "有 1073741824 字节，实验文件至多 8388608 字节。"},
      {"a text and 100 MB of junk", sized("junk.ele", SeriesCircuit().Bytes(), 100 << 20),
       "有 104857600 字节，实验文件至多 8388608 字节。"},
      {"a payload of a gigabyte", claiming, kMsgPayloadOpenError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolRun run = RunHeldBack("solve '" + c.path + "'", folder_);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
  // The payload of a small player, behind a gigabyte of program.
  const std::vector<uint8_t> small = Bound({}, SeriesCircuit().Bytes());
  const size_t program = 23;  // "\x7FELF-the-player-program"
  const std::string big = sized("big-player", "\x7F" "ELF", kGigabyte);
  io::AppendFile(big, std::vector<uint8_t>(small.begin() + program, small.end() - 4));
  io::AppendFile(big, std::vector<uint8_t>(end_of_gigabyte.begin(), end_of_gigabyte.end()));
  const ToolRun run = RunHeldBack("solve '" + big + "'", folder_);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NEAR(JointOf(run.lines[0], "电阻1")->i, -6.0 / 14.0, 1e-12);
}

// A text that stops after its last wire, without the headings of the later
// sections, is read and solved.
TEST_F(CircuitTool, ATextEndingAfterItsWiresIsSolved) {
  std::vector<std::string> lines = SeriesCircuit().Lines();
  lines.resize(lines.size() - 6);
  const ToolRun run = RunTool("solve '" + folder_.Write("short.ele", TextBuilder::Bytes(lines)) + "'", folder_);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NEAR(JointOf(run.lines[0], "电阻1")->i, -6.0 / 14.0, 1e-12);
}

// A bitmap file of the given size, stored run-length: a few bytes however
// many pixels it claims.
std::string ClaimingBmp(int width, int height) {
  const std::vector<uint8_t> b = gfx::ClaimingBmp(width, height);
  return std::string(b.begin(), b.end());
}

// bind: a copy of the player carrying the text, read back by the tool as
// the player reads it.
TEST_F(CircuitTool, BindMakesAPlayerThatReadsItsExperiment) {
  const std::string text = Write(SeriesCircuit());
  const std::string bound = (folder_.path / "串联电路").string();
  const ToolRun bind = RunTool("bind " + text + " '" + bound + "'", folder_);
  ASSERT_EQ(bind.exit_code, 0) << bind.errors;
  ASSERT_TRUE(std::filesystem::exists(bound));
  EXPECT_NE(std::filesystem::status(bound).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  const std::optional<std::vector<uint8_t>> bytes = io::ReadFile(bound);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(IsBoundPlayer(*bytes));
  // Our frames of the text's types travel with it: the cell's and the resistor's.
  const UnpackedExperiment unpacked =
      UnpackCircuitPayload(*bytes, folder_.path.string(), (folder_.path / "unpacked").string());
  ASSERT_TRUE(unpacked.ok);
  EXPECT_EQ(unpacked.text, SeriesCircuit().Bytes());
  EXPECT_EQ(unpacked.pictures.size(), 4u);
  const ToolRun solved = RunTool("solve '" + bound + "'", folder_);
  ASSERT_EQ(solved.exit_code, 0) << solved.errors;
  EXPECT_EQ(solved.lines, RunTool("solve " + text, folder_).lines);

  // Pictures of its own, named after their files, in place of ours; the
  // frames they leave out are ours, so the player it makes reads them all.
  // (another of our frames, in the resistor's place)
  const auto other = std::ranges::find_if(unpacked.pictures, [](const std::string& n) { return n != "普通电阻1"; });
  ASSERT_NE(other, unpacked.pictures.end());
  const std::optional<std::vector<uint8_t>> other_bytes = io::ReadFile((folder_.path / "unpacked" / (*other + ".bmp")).string());
  ASSERT_TRUE(other_bytes.has_value());
  const std::string picture = folder_.Write("普通电阻1.bmp", std::string(other_bytes->begin(), other_bytes->end()));
  const ToolRun own = RunTool("bind " + text + " '" + bound + "' '" + picture + "'", folder_);
  ASSERT_EQ(own.exit_code, 0) << own.errors;
  const UnpackedExperiment with_own =
      UnpackCircuitPayload(*io::ReadFile(bound), folder_.path.string(), (folder_.path / "own").string());
  std::vector<std::string> names = with_own.pictures, ours = unpacked.pictures;
  std::ranges::sort(names);
  std::ranges::sort(ours);
  EXPECT_EQ(names, ours);
  EXPECT_EQ(io::ReadFile((folder_.path / "own" / "普通电阻1.bmp").string()), io::ReadFile(picture));
  const ToolRun own_solved = RunTool("solve '" + bound + "'", folder_);
  ASSERT_EQ(own_solved.exit_code, 0) << own_solved.errors;
  EXPECT_EQ(own_solved.lines, solved.lines);
  // What that player would refuse is not bound, and the refusal names the
  // file as given, not the one the check unpacked it into: a picture that is
  // no bitmap (a PNG or a JPEG named .bmp, a bitmap cut after its header, two
  // bytes), a run-length one that claims pixels it does not hold, an empty one
  // (which bound an empty frame).
  gfx::Bitmap photo;
  photo.SetSize(40, 30);
  const std::vector<uint8_t> png = gfx::ToPngBytes(photo), jpeg = gfx::EncodeJpeg(photo);
  const std::string header_only(other_bytes->begin(), other_bytes->begin() + 54);
  const struct Refused {
    std::string bytes;
    bool empty;
  } refused[] = {{std::string(png.begin(), png.end()), false},
                 {std::string(jpeg.begin(), jpeg.end()), false},
                 {header_only, false},
                 {"BM", false},
                 {ClaimingBmp(3000, 3000), false},
                 {"", true}};
  for (const Refused& r : refused) {
    const std::string out = (folder_.path / "refused").string();
    const std::string given = folder_.Write("普通电阻1.bmp", r.bytes);
    const ToolRun run = RunTool("bind " + text + " '" + out + "' '" + given + "'", folder_);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, (r.empty ? tool_messages::EmptyNotABitmap(given) : tool_messages::NotABitmap(given)) + "\n");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // A picture with a name that is not a plain file name is not bound.
  const std::string odd = folder_.Write("a:b.bmp", std::string("BM"));
  EXPECT_EQ(RunTool("bind " + text + " '" + bound + "2' '" + odd + "'", folder_).exit_code, 1);
  EXPECT_EQ(RunTool("bind '" + (folder_.path / "missing").string() + "' '" + bound + "'", folder_).exit_code, 1);
}

// A picture bind would bind for nothing is refused, naming its file, and
// nothing is written: one of two files for one frame (both were bound, the
// player showing the one unpacked last), and one of a frame the player never
// reads for the lesson (bound without a word). Every frame of the lesson's
// component types is read, those of states and of the symbol view the
// lesson does not start in too, and binds.
TEST_F(CircuitTool, BindRefusesAPictureGivenTwiceOrForNothing) {
  const std::string text = "'" + folder_.Write("bulb.ele", io::testing::ReadSourceFile("examples/circuit/cell_switch_bulb.ele")) + "'";
  const std::string ours = (folder_.path / "ours").string();
  ASSERT_EQ(RunTool("bind " + text + " '" + ours + "'", folder_).exit_code, 0);
  const UnpackedExperiment unpacked =
      UnpackCircuitPayload(*io::ReadFile(ours), folder_.path.string(), (folder_.path / "unpacked").string());
  ASSERT_TRUE(unpacked.ok);
  // A picture of the lesson's own: our frame of that name, a pixel changed.
  const auto picture = [&](const std::string& file, const std::string& frame) {
    std::optional<std::vector<uint8_t>> bytes = io::ReadFile((folder_.path / "unpacked" / (frame + ".bmp")).string());
    EXPECT_TRUE(bytes.has_value()) << frame;
    if (!bytes) return std::string();
    bytes->back() ^= 0xFF;
    return folder_.Write(file, *bytes);
  };
  const std::string bulb = picture("灯泡1.bmp", "灯泡1"), other_bulb = picture("x/灯泡1.bmp", "灯泡1"),
                    upper_bulb = picture("y/灯泡1.BMP", "灯泡1"), closed = picture("单刀单掷开关闭合.bmp", "单刀单掷开关闭合"),
                    burnt = picture("灯泡(烧坏).bmp", "灯泡(烧坏)"), symbol = picture("灯泡--1.bmp", "灯泡--1"),
                    unused = picture("unused.bmp", "灯泡1"), resistor = picture("普通电阻1.bmp", "灯泡1"),
                    // ".bmp" in any letter case names the frame.
                    mixed_bulb = picture("w/灯泡1.bMp", "灯泡1"), third = picture("灯泡3.Bmp", "灯泡3");
  const struct {
    std::vector<std::string> given;
    int exit_code;
    std::string said;
  } cases[] = {
      {{other_bulb, bulb}, 2, "图片“灯泡1.bmp”给了两次（“" + other_bulb + "”和“" + bulb + "”），只能绑定一个文件。"},
      {{bulb, closed, upper_bulb}, 2, "图片“灯泡1.bmp”给了两次（“" + bulb + "”和“" + upper_bulb + "”），只能绑定一个文件。"},
      {{mixed_bulb, bulb}, 2, "图片“灯泡1.bmp”给了两次（“" + mixed_bulb + "”和“" + bulb + "”），只能绑定一个文件。"},
      {{bulb, unused}, 1, "“" + unused + "”是图片“unused.bmp”，这个实验不用它，无法绑定。"},
      // A frame of a type the lesson holds no component of.
      {{resistor}, 1, "“" + resistor + "”是图片“普通电阻1.bmp”，这个实验不用它，无法绑定。"},
      {{closed, burnt, symbol, upper_bulb}, 0, ""},
      {{third, mixed_bulb}, 0, ""},
  };
  for (const auto& c : cases) {
    std::string given;
    for (const std::string& file : c.given) given += " '" + file + "'";
    SCOPED_TRACE(given);
    const std::string out = (folder_.path / "bound").string();
    std::filesystem::remove(out);
    const ToolRun run = RunTool("bind " + text + " '" + out + "'" + given, folder_);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.errors;
    EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), c.said);
    EXPECT_EQ(std::filesystem::exists(out), c.exit_code == 0);
    if (c.exit_code != 0 || !std::filesystem::exists(out)) continue;
    // Each given picture is the frame it names; the others are ours.
    const UnpackedExperiment bound =
        UnpackCircuitPayload(*io::ReadFile(out), folder_.path.string(), (folder_.path / "bound-unpacked").string());
    ASSERT_TRUE(bound.ok);
    EXPECT_EQ(bound.pictures.size(), unpacked.pictures.size());
    for (const std::string& file : c.given) {
      std::string frame = std::filesystem::path(file).filename().string();
      frame.resize(frame.size() - 4);
      EXPECT_EQ(io::ReadFile((folder_.path / "bound-unpacked" / (frame + ".bmp")).string()), io::ReadFile(file))
          << frame;
    }
  }
}

// A text the player would refuse is not bound: the reader's message, exit 1,
// and no player written.
TEST_F(CircuitTool, BindRefusesWhatThePlayerCannotRead) {
  std::vector<std::string> damaged = SeriesCircuit().Lines();
  damaged[SeriesCircuit().RecordStart(0) + 8] = "NAN";
  // An empty text is said empty, naming it.
  const std::pair<std::string, std::string> cases[] = {
      {"hello world", kMsgNotAnExperiment}, {"", "text.ele”（文件是空的）。"}, {TextBuilder::Bytes(damaged), kMsgNotAnExperiment}};
  for (const auto& [text, said] : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    const std::string out = (folder_.path / "refused").string();
    const ToolRun run = RunTool("bind '" + folder_.Write("text.ele", text) + "' '" + out + "'", folder_);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.errors.find(said), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(CircuitTool, ClassicExperimentsAreConverted) {
  ClassicBuilder b(-3);
  b.Component({.code = 21, .link1 = 1, .link2 = 2, .d = {"0.1", "-3", "0", "0", "0", "0", "0"}})
      .Component({.code = 1, .x = 200, .link1 = 3, .link2 = 4, .d = {"10", "0", "0", "0", "0", "0", "0"}})
      .Component({.code = 83, .x = 400})
      .Wire(2, 3)
      .Wire(4, 1)
      .BlackBox(0, 0, 50, 50, "");
  const std::string file = "'" + folder_.Write("classic.txt", TextBuilder::Bytes(b.Lines())) + "'";
  const ToolRun info = RunTool("info " + file, folder_);
  ASSERT_EQ(info.exit_code, 0) << info.errors;
  EXPECT_EQ(info.lines, std::vector<std::string>{R"({"elements": [{"name": "干电池0", "kind": "csBattery1_5"}, )"
                                                 R"({"name": "电阻1", "kind": "csResistance"}]})"});
  const ToolRun solved = RunTool("solve " + file, folder_);
  ASSERT_EQ(solved.exit_code, 0) << solved.errors;
  EXPECT_NEAR(std::fabs(JointOf(solved.lines[0], "电阻1")->i), 3 / 10.1, 1e-9);
}

// The examples as the build binds them into players, each against what its
// note tells the class, worked out by hand from the circuit laws.
class CircuitExamples : public CircuitTool {
 protected:
  // The lines of solving an example, from its text or, bound, from the
  // player the build made of it.
  std::vector<std::string> Solve(const std::string& example, const std::string& options = "", bool bound = false) {
    const char* source = std::getenv("TORVANE_SOURCE");
    const std::filesystem::path file =
        bound ? std::filesystem::path(Tool()).parent_path() / "examples/circuit" / example
              : std::filesystem::path(source && *source ? source : "../../..") / "examples/circuit" / (example + ".ele");
    const ToolRun run = RunTool("solve '" + file.string() + "' " + options, folder_);
    EXPECT_EQ(run.exit_code, 0) << example << ": " << run.errors;
    for (const std::string& line : run.lines) EXPECT_EQ(MessagesOf(line), "") << example;
    return run.lines;
  }
  std::string Settled(const std::string& example, bool bound = false) {
    const std::vector<std::string> lines = Solve(example, "", bound);
    return lines.empty() ? "" : lines.back();
  }
  static Joint LoopPart(const std::string& line, const std::string& name) {
    const std::optional<Joint> j = JointOf(line, name);
    EXPECT_TRUE(j.has_value()) << name;
    return j.value_or(Joint{0, 0, 0});
  }
  static double Across(const Joint& j) { return std::fabs(j.v1 - j.v2); }
  static double Parallel(double a, double b) { return a * b / (a + b); }
  static constexpr double kE = 3, kCellR = 0.5;
};

TEST_F(CircuitExamples, ResistiveCircuitsFollowOhmsLaw) {
  // Ohm's law: the ammeter's own resistance (its two movements across its
  // two shunts) and the voltmeter's 10 kOhm are part of the circuit.
  const double ammeter = Parallel(1000 + 1000, 0.06668 + 0.26671);
  const double measured = Parallel(10, 10 + 9990);
  const double current = kE / (kCellR + ammeter + measured);
  const std::string ohm = Settled("ohms_law", true);
  EXPECT_NEAR(std::fabs(LoopPart(ohm, "电池组1").i), current, 1e-9);
  EXPECT_NEAR(Across(LoopPart(ohm, "电阻2")), current * measured, 1e-9);
  EXPECT_NEAR(Across(LoopPart(ohm, "电阻2")) / std::fabs(LoopPart(ohm, "电阻2").i), 10, 1e-9);

  // The bridge in balance: nothing through the galvanometer, the cell
  // drives the two arms in parallel.
  const std::string bridge = Settled("wheatstone_bridge");
  EXPECT_LT(std::fabs(LoopPart(bridge, "电流计5").i), 1e-12);
  EXPECT_NEAR(std::fabs(LoopPart(bridge, "电池组6").i), kE / (kCellR + Parallel(300, 450)), 1e-12);
  EXPECT_NEAR(std::fabs(LoopPart(bridge, "电阻1").i), kE * Parallel(300, 450) / (kCellR + Parallel(300, 450)) / 300, 1e-12);

  // The rheostat puts a quarter of its 20 Ohm in series with the bulb.
  const std::string dimmed = Settled("rheostat_bulb");
  const Joint winding = LoopPart(dimmed, "变阻器2元件2");
  const Joint bulb = LoopPart(dimmed, "灯泡3");
  EXPECT_NEAR(Across(winding) / std::fabs(winding.i), 5, 1e-6);
  EXPECT_NEAR(std::fabs(bulb.i), std::fabs(winding.i), 1e-12);
  EXPECT_NEAR(Across(bulb) + Across(winding) + kCellR * std::fabs(bulb.i), kE, 1e-9);
  EXPECT_LT(std::fabs(bulb.i), 0.2);  // dimmer than the bulb on the cell alone
}

TEST_F(CircuitExamples, BulbsLightAndTheRelayPullsIn) {
  const std::string lit = Settled("cell_switch_bulb");
  const Joint bulb = LoopPart(lit, "灯泡3");
  EXPECT_NEAR(Across(bulb) + kCellR * std::fabs(bulb.i), kE, 1e-9);
  EXPECT_GT(std::fabs(bulb.i), 0.25);
  EXPECT_LT(std::fabs(bulb.i), kE / (10 + kCellR));  // the filament's hot resistance is above its cold 10 Ohm

  // The coil's current is well above the pull-in current: the normally open
  // contact closes and the lamp circuit carries the bulb's current.
  const std::string relay = Settled("relay_switch");
  EXPECT_NEAR(std::fabs(LoopPart(relay, "继电器3元件0").i), kE / (20 + kCellR), 1e-9);
  EXPECT_NEAR(std::fabs(LoopPart(relay, "继电器3元件2").i), std::fabs(bulb.i), 1e-9);
  EXPECT_NEAR(std::fabs(LoopPart(relay, "灯泡5").i), std::fabs(bulb.i), 1e-9);
}

TEST_F(CircuitExamples, TheCapacitorChargesWithItsTimeConstant) {
  // RC = (1000 + 0.5) Ohm x 1000 uF, 0.01 s per computation after the
  // start-up one, which finds the capacitor empty. Within a percent of the
  // exponential after one and two time constants; full once it settles.
  const double tau = (1000 + kCellR) * 1e-3;
  const std::vector<std::string> lines = Solve("capacitor_charging", "--every 100");
  ASSERT_GE(lines.size(), 3u);
  for (size_t k : {0, 1}) {
    const int steps = SolveOf(lines[k]) - 1;
    EXPECT_EQ(steps + 1, 100 * static_cast<int>(k + 1));
    EXPECT_NEAR(Across(LoopPart(lines[k], "电容3")), kE * (1 - std::exp(-steps * 0.01 / tau)), 0.01 * kE) << steps;
  }
  EXPECT_NEAR(Across(LoopPart(lines.back(), "电容3")), kE, 1e-3);
}

}  // namespace
}  // namespace circuit::testing
