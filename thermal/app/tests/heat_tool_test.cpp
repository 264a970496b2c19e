// heat-tool and the built player, run as a user or an outside check would.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/png.h"
#include "platform/base/sanitizer.h"
#include "platform/io/files.h"
#include "platform/io/tests/run_command.h"
#include "thermal/document/tests/document_fixture.h"
#include "thermal/document/tests/picture_fixture.h"

namespace thermal {
namespace {

using testing::Doc;

std::string BinFolder() {
  const char* bin = std::getenv("TORVANE_BIN");
  return bin && *bin
             ? bin
             : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

struct Outcome {
  int code = -1;
  std::string out;
};

// Runs a shell command; its standard output, and how it ended.
Outcome Shell(const std::string& command) {
  Outcome o;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return o;
  std::array<char, 512> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) o.out.append(buf.data(), n);
  const int status = pclose(pipe);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

Outcome Tool(const std::string& arguments) {
  return Shell("'" + BinFolder() + "/heat-tool' " + arguments + " 2>" +
               io::JoinPath(io::TempFolder(), "stderr"));
}

std::string Example(const std::string& name) {
  const char* source = std::getenv("TORVANE_SOURCE");
  return std::string(source ? source : "../../..") + "/examples/thermal/" + name + ".scp";
}

// The value of a variable in a line of `run`.
double ValueIn(const std::string& line, const std::string& variable) {
  const std::string key = "{\"name\": \"" + variable + "\", \"value\": ";
  const size_t at = line.rfind(key);
  return at == std::string::npos ? NAN : std::strtod(line.c_str() + at + key.size(), nullptr);
}

std::string LastStderr() {
  const auto b = io::ReadFile(io::JoinPath(io::TempFolder(), "stderr"));
  return b ? std::string(b->begin(), b->end()) : "";
}

// A piston cylinder named by the document's own picture, with a variable.
std::string Document(const std::string& cylinder = "cylinder", const std::string& format = "2.0") {
  Doc d;
  d.Header(1, format).Vessel("Cylinder", "c", cylinder, 100, 100, 100, 600);
  d.Count(1).Gas("air", 2e5, 0.01, 300, 2e5 * 0.01 / (8.31441 * 300));
  d.Count(1).Piston("p", 116, 400, 116, 410, 0.01);
  d.Count(1).SystemVariable("V", 2, "air").Count(0).Count(0).Count(0);
  return d.Text();
}

class HeatTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = io::JoinPath(io::TempFolder(), "tool" + std::to_string(count_++));
    std::filesystem::create_directories(dir_ + "/resource/Cylinder");
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = io::JoinPath(dir_, name);
    EXPECT_TRUE(io::WriteFileAtomic(path, bytes));
    return path;
  }
  std::string dir_;
  static inline int count_ = 0;
};

TEST_F(HeatTool, InfoRunAndStopOnABareDocument) {
  const std::string doc = Write("piston.scp", Document());
  const Outcome info = Tool("info '" + doc + "'");
  ASSERT_EQ(info.code, 0) << LastStderr();
  EXPECT_NE(info.out.find("\"format\": 2, \"background\": 16777215"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("{\"name\": \"p\", \"kind\": \"piston\", \"order\": 0, \"x1\": 116, \"y1\": 400"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("\"gas_a\": \"air\", \"gas_b\": null}"), std::string::npos);
  EXPECT_NE(info.out.find("\"variables\": [{\"name\": \"V\", \"kind\": 2, \"value\": 0.01}]"),
            std::string::npos);
  const Outcome run = Tool("run '" + doc + "' --ticks 5 --every 2 --stop");
  ASSERT_EQ(run.code, 0) << LastStderr();
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = run.out.find('\n', at)) != std::string::npos; at = nl + 1) {
    lines.push_back(run.out.substr(at, nl - at));
  }
  ASSERT_EQ(lines.size(), 5u);  // ticks 0, 2, 4, 5 and the stop
  EXPECT_EQ(lines[0].rfind("{\"tick\": 0, \"vessels\": [{\"name\": \"c\", \"stepping\": true", 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("{\"tick\": 2,", 0), 0u);
  EXPECT_EQ(lines[3].rfind("{\"tick\": 5,", 0), 0u);
  EXPECT_EQ(lines[4].rfind("{\"tick\": 5, \"stopped\": true,", 0), 0u);
  EXPECT_NE(lines[3].find("\"y1\": 395"), std::string::npos) << lines[3];  // five pixels up
  EXPECT_NE(lines[4].find("\"y1\": 400,"), std::string::npos) << lines[4];
  EXPECT_NE(lines[4].find("{\"name\": \"V\", \"value\": 0.01}"), std::string::npos);
}

TEST_F(HeatTool, BindCarriesTheDocumentsPicturesAndRenderShowsThem) {
  gfx::Bitmap own(207, 500);
  own.Fill(gfx::clLime);
  std::filesystem::create_directories(dir_ + "/pictures");
  ASSERT_TRUE(own.SaveToFile(io::JoinPath(dir_, "pictures/green.bmp")));
  ASSERT_TRUE(gfx::Bitmap(175, 10).SaveToFile(io::JoinPath(dir_, "pictures/piston_hori.bmp")));
  ASSERT_TRUE(gfx::Bitmap(24, 48).SaveToFile(io::JoinPath(dir_, "pictures/arrow_down.bmp")));
  ASSERT_TRUE(gfx::Bitmap(24, 48).SaveToFile(io::JoinPath(dir_, "pictures/arrow_up.bmp")));
  const std::string doc = Write("green.scp", Document("green"));
  const std::string cylinder = " 'Cylinder:" + dir_ + "/pictures/green.bmp'";
  const std::string arrows = " 'quota:" + dir_ + "/pictures/arrow_down.bmp' 'quota:" + dir_ + "/pictures/arrow_up.bmp'";
  // A player that carries its own pictures carries every one its scene uses:
  // the piston left out, the player's own is drawn into it, as render of the
  // lesson with the cylinder beside it draws it.
  const std::string partial = io::JoinPath(dir_, "PartialPlayer");
  EXPECT_EQ(Tool("bind '" + doc + "' '" + partial + "'" + cylinder + arrows).code, 0) << LastStderr();
  EXPECT_EQ(Tool("info '" + partial + "'").code, 0) << LastStderr();
  const std::string bound = io::JoinPath(dir_, "GreenPlayer");
  ASSERT_EQ(Tool("bind '" + doc + "' '" + bound + "'" + cylinder + arrows + " 'quota:" + dir_ +
                 "/pictures/piston_hori.bmp'")
                .code,
            0)
      << LastStderr();
  // Beside the bare document there is no green.bmp: only the bound player
  // has it. Nothing of the scene refused goes to standard output.
  const Outcome refused = Tool("info '" + doc + "'");
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(LastStderr().find("相关目录或文件被修改，无法打开"), std::string::npos);
  const std::string png = io::JoinPath(dir_, "scene.png");
  ASSERT_EQ(Tool("render '" + bound + "' '" + png + "'").code, 0) << LastStderr();
  const std::optional<gfx::Bitmap> picture = gfx::LoadPngFile(png);
  ASSERT_TRUE(picture);
  EXPECT_EQ(gfx::ColorToRgb(picture->Pixel(150, 200)) & 0xFFFFFF, gfx::clLime);
  EXPECT_EQ(gfx::ColorToRgb(picture->Pixel(10, 10)) & 0xFFFFFF, gfx::clWhite);
  // The bound player itself starts, shows the scene and closes.
  const Outcome shown =
      Shell(std::string(kShowThenClose) + "'" + bound +
            "' 2>/dev/null");
  EXPECT_EQ(shown.code, 0);
  EXPECT_NE(shown.out.find(
                "caption: Torvane-热学\nmaximized: 1\nrunning: 0\nvessels: 1\npiston: p 116.000 400.000"),
            std::string::npos)
      << shown.out;
}

// A plain picture of w x h at `bits` a pixel whose rows are all black,
// written sparse: a photo's length on disk costs nothing to make.
std::string SparsePhoto(const std::string& path, int32_t w, int32_t h, int bits) {
  std::ofstream out(path, std::ios::binary);
  const std::vector<uint8_t> header = gfx::BmpHeader(w, h, bits, 0, 0, {});
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  out.close();
  std::filesystem::resize_file(path, header.size() + (uint64_t(w) * uint64_t(bits) + 31) / 32 * 4 * uint64_t(h));
  return path;
}

// Bind reads the pictures it binds a piece at a time, after reading the
// lesson as the player will, which weighs each by its header first: a
// cylinder's photo a row past what a scene draws is refused without being
// read whole, and a 12-megapixel photo at 32 bits is bound holding it once,
// for the reader to decode (bind read each file whole, then held it again
// in the payload, in the bound player and in the player's copy it checked:
// 266 MB for this one, and one past the bound was refused only after all
// that). Checked by the address sanitizer, the refusal makes no block of
// more than 32 MB; otherwise both run within 240 MB of address space (bind
// needs some 185).
TEST_F(HeatTool, BindReadsThePicturesItBindsAPieceAtATime) {
  const std::string doc = Write("photo.scp", Document("photo"));
  std::string pistons;
  for (const char* name : {"piston_hori", "arrow_down", "arrow_up"}) {
    ASSERT_TRUE(gfx::Bitmap(24, 10).SaveToFile(io::JoinPath(dir_, std::string(name) + ".bmp")));
    pistons += " 'quota:" + dir_ + "/" + name + ".bmp'";
  }
  std::filesystem::create_directories(dir_ + "/past");
  const std::string past = SparsePhoto(io::JoinPath(dir_, "past/photo.bmp"), 4000, 4001, 24);
  const std::string photo = SparsePhoto(io::JoinPath(dir_, "photo.bmp"), 4000, 3000, 32);
  const std::string bound = io::JoinPath(dir_, "PhotoPlayer");
#ifdef TORVANE_ASAN
  const std::string held = "export ASAN_OPTIONS=\"$ASAN_OPTIONS:max_allocation_size_mb=32:allocator_may_return_null=1\"; ";
#else
  const std::string held = "ulimit -v 240000; ";
#endif
  // Held so, a tool that asks for more than it is given may wait for ever.
  const std::string tool = "timeout 60 '" + BinFolder() + "/heat-tool' bind '" + doc + "' '" + bound + "' ";
  const Outcome refused = Shell("(" + held + "exec " + tool + "'Cylinder:" + past + "'" + pistons + ") 2>&1");
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out,
            "实验的图片太大：合计超过 1600 万像素，最大的一张“Cylinder:photo.bmp”的文件头写着 1600.4 万像素"
            "（汽缸“c”的图片，第 7 行）\n");
  EXPECT_FALSE(io::FileExists(bound));
#ifndef TORVANE_ASAN
  const Outcome made = Shell("(" + held + "exec " + tool + "'Cylinder:" + photo + "'" + pistons + ") 2>&1");
  EXPECT_EQ(made.code, 0);
  EXPECT_EQ(made.out, "");
  ASSERT_EQ(Tool("info '" + bound + "'").code, 0) << LastStderr();
#endif
}

// A glass and its mask copied from a Windows disk keep whatever letter case
// their author typed: the mask is found as that disk finds it, the exact
// name first, and it is the mask the column is drawn from.
TEST_F(HeatTool, BindFindsAGlasssMaskInAnyLetterCase) {
  testing::Doc d;
  d.Header(1).Vessel("GlassWare", "g", "tube", 0, 0, 0, 0).Outline(40).Count(2).Gas("t", 1e5, 1e-5, 300, 1e-3).NoGas();
  d.Count(1).Column("hg", 10, 30).Count(0).Count(0).Count(0).Count(0);
  const std::string doc = Write("tube.scp", d.Text());
  std::filesystem::create_directories(dir_ + "/disk");
  gfx::Bitmap glass(60, 60), mercury(60, 60), other(60, 60);
  glass.Fill(gfx::clWhite);
  mercury.Fill(gfx::clRed);
  other.Fill(gfx::clBlue);
  ASSERT_TRUE(glass.SaveToFile(dir_ + "/disk/tube.BMP"));
  ASSERT_TRUE(mercury.SaveToFile(dir_ + "/disk/mtube.bmp"));
  const std::string bound = io::JoinPath(dir_, "TubePlayer"), png = io::JoinPath(dir_, "tube.png");
  const auto mercury_shown = [&] {
    EXPECT_EQ(Tool("render '" + bound + "' '" + png + "'").code, 0) << LastStderr();
    const std::optional<gfx::Bitmap> picture = gfx::LoadPngFile(png);
    return picture ? gfx::ColorToRgb(picture->Pixel(20, 30)) & 0xFFFFFF : gfx::clBlack;
  };
  ASSERT_EQ(Tool("bind '" + doc + "' '" + bound + "' 'GlassWare:" + dir_ + "/disk/tube.BMP'").code, 0)
      << LastStderr();
  EXPECT_EQ(mercury_shown(), gfx::clRed);
  ASSERT_TRUE(other.SaveToFile(dir_ + "/disk/Mtube.BMP"));
  ASSERT_EQ(Tool("bind '" + doc + "' '" + bound + "' 'GlassWare:" + dir_ + "/disk/tube.BMP'").code, 0)
      << LastStderr();
  EXPECT_EQ(mercury_shown(), gfx::clBlue);
}

// A picture bind would bind for nothing is refused, naming its file, and
// nothing is written: one of two files given for one picture (which bound
// the second without a word), and one the lesson never asks for. The rod
// pictures are asked for by the player's rod command in any scene of two
// pistons or columns.
TEST_F(HeatTool, BindRefusesAPictureGivenTwiceOrForNothing) {
  std::filesystem::create_directories(dir_ + "/x");
  for (const char* name : {"cylinder", "x/cylinder", "unused", "piston_hori", "piston_vert", "arrow_down", "arrow_up",
                           "arrow_left", "arrow_right", "Pole_hori"})
    ASSERT_TRUE(gfx::Bitmap(24, 10).SaveToFile(io::JoinPath(dir_, std::string(name) + ".bmp")));
  const auto quota = [&](std::initializer_list<const char*> names) {
    std::string given;
    for (const char* name : names) given += " 'quota:" + dir_ + "/" + name + ".bmp'";
    return given;
  };
  const std::string upright = quota({"piston_hori", "arrow_down", "arrow_up"});
  const std::string piston = Write("piston.scp", Document());
  const std::string out = io::JoinPath(dir_, "Out");
  const std::string cylinder = " 'Cylinder:" + dir_ + "/cylinder.bmp'";
  const struct {
    std::string arguments;
    int code;
    std::string said;
  } cases[] = {
      {" 'Cylinder:" + dir_ + "/x/cylinder.bmp'" + cylinder + upright, 2,
       "图片“Cylinder:cylinder.bmp”给了两次（“" + dir_ + "/x/cylinder.bmp”和“" + dir_ + "/cylinder.bmp”），只能绑定一个文件。"},
      // A glass takes its mask from beside its picture: the files given are named.
      {" 'GlassWare:" + dir_ + "/g.bmp' 'GlassWare:" + dir_ + "/x/Mg.bmp'" + cylinder + upright, 2,
       "图片“GlassWare:Mg.bmp”给了两次（“" + dir_ + "/g.bmp”的遮罩和“" + dir_ + "/x/Mg.bmp”），只能绑定一个文件。"},
      {" 'GlassWare:" + dir_ + "/x/Mg.bmp' 'GlassWare:" + dir_ + "/g.bmp'" + cylinder + upright, 2,
       "图片“GlassWare:Mg.bmp”给了两次（“" + dir_ + "/x/Mg.bmp”和“" + dir_ + "/g.bmp”的遮罩），只能绑定一个文件。"},
      {cylinder + upright + quota({"unused"}), 1,
       "“" + dir_ + "/unused.bmp”是图片“quota:unused.bmp”，这个实验不用它，无法绑定。"},
      {cylinder + upright + quota({"Pole_hori"}), 1,
       "“" + dir_ + "/Pole_hori.bmp”是图片“quota:Pole_hori.bmp”，这个实验不用它，无法绑定。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Tool("bind '" + piston + "' '" + out + "'" + c.arguments).code, c.code);
    EXPECT_EQ(LastStderr().substr(0, LastStderr().find('\n')), c.said);
    EXPECT_FALSE(io::FileExists(out));
  }
  // Two cylinders of a piston each: the rod picture is bound.
  EXPECT_EQ(Tool("bind '" + Example("coupled_cylinders") + "' '" + out + "'" + cylinder +
                 quota({"piston_vert", "arrow_left", "arrow_right", "Pole_hori"}))
                .code,
            0)
      << LastStderr();
  EXPECT_TRUE(io::FileExists(out));
}

// Worksheets larger than notes could once be: each is read, run, rendered
// and bound into a player that shows it.
TEST_F(HeatTool, WorksheetsAreReadRunRenderedAndBound) {
  const struct {
    const char* name;
    std::string text;
    size_t notes;
  } cases[] = {
      {"worksheet", testing::WorksheetScene().Text(), 10},
      {"paragraphs", testing::ParagraphsScene().Text(), 3},
      {"largest", testing::LargestNotesScene(200, false).Text(), 100},
      {"readings", testing::ReadingsScene().Text(), 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string doc = Write(std::string(c.name) + ".scp", c.text);
    const Outcome info = Tool("info '" + doc + "'");
    ASSERT_EQ(info.code, 0) << LastStderr();
    size_t notes = 0;
    for (size_t at = info.out.find("\"lines\": ["); at != std::string::npos; at = info.out.find("\"lines\": [", at + 1))
      ++notes;
    EXPECT_EQ(notes, c.notes);
    const Outcome run = Tool("run '" + doc + "' --ticks 20 --every 10");
    ASSERT_EQ(run.code, 0) << LastStderr();
    EXPECT_NE(run.out.find("{\"tick\": 20,"), std::string::npos);
    const std::string png = io::JoinPath(dir_, std::string(c.name) + ".png");
    ASSERT_EQ(Tool("render '" + doc + "' '" + png + "'").code, 0) << LastStderr();
    const std::optional<gfx::Bitmap> picture = gfx::LoadPngFile(png);
    ASSERT_TRUE(picture);
    int red = 0;  // the notes' letters
    for (int y = 0; y < picture->Height(); y += 2)
      for (int x = 240; x < picture->Width(); ++x) red += (gfx::ColorToRgb(picture->Pixel(x, y)) & 0xFFFFFF) == gfx::clRed;
    EXPECT_GT(red, 1000);
    const std::string player = io::JoinPath(dir_, std::string(c.name) + "Player");
    ASSERT_EQ(Tool("bind '" + doc + "' '" + player + "'").code, 0) << LastStderr();
    EXPECT_EQ(Tool("info '" + player + "'").out, info.out);
  }
}

// What a page shows of lines showing values is what a player takes, and
// bind takes exactly that: a byte more is refused by both, in the same words.
TEST_F(HeatTool, BindTakesTheValueLinesThePlayerTakes) {
  auto lines = [](size_t last) {
    std::vector<std::vector<std::string>> notes{std::vector<std::string>(24, std::string(1624, 'x') + "{p}"),
                                                {std::string(last, 'x') + "{p}"}};
    return testing::NotesScene(notes, [](size_t i) { return std::pair<int, int>(240, 20 + 40 * static_cast<int>(i)); })
        .Text();
  };
  const std::string full = Write("full.scp", lines(1634)), over = Write("over.scp", lines(1635));
  const Outcome info = Tool("info '" + full + "'");
  ASSERT_EQ(info.code, 0) << LastStderr();
  const std::string player = io::JoinPath(dir_, "FullPlayer");
  ASSERT_EQ(Tool("bind '" + full + "' '" + player + "'").code, 0) << LastStderr();
  EXPECT_EQ(Tool("info '" + player + "'").out, info.out);
  EXPECT_EQ(Tool("info '" + over + "'").code, 1);
  const std::string refusal = LastStderr();
  EXPECT_NE(refusal.find("显示变量的注释行合计超过 40960 字节"), std::string::npos) << refusal;
  EXPECT_EQ(Tool("bind '" + over + "' '" + dir_ + "/OverPlayer'").code, 1);
  EXPECT_EQ(LastStderr(), refusal);
  EXPECT_FALSE(io::FileExists(dir_ + "/OverPlayer"));
}

// A scene whose places lie as far off the page as an int reaches is read,
// run and rendered: its sizes added to them once overflowed.
TEST_F(HeatTool, PlacesAtTheEdgeOfAnIntAreReadRunAndRendered) {
  constexpr int kMost = 2147483647;
  testing::Doc d;
  d.Header(1).Vessel("Cylinder", "c", "cylinder", kMost - 100, kMost - 700, kMost - 100, kMost - 200);
  d.Count(1).Gas("air", 2e5, 0.01, 300, 2e5 * 0.01 / (8.31441 * 300));
  d.Count(1).Piston("p", kMost - 84, kMost - 400, kMost - 84, kMost - 390).Count(1).SystemVariable("p", 1, "air");
  d.Count(1).Lines({"16777215", "0", "1", "0", "0", std::to_string(kMost - 5), std::to_string(kMost - 5), "0", "0", "1", "1"});
  d.Count(0).Count(1).Annotation(kMost - 5, kMost - 5, {"0", "0", "0", "0"}, {"p={p}"}).Count(0);
  const std::string doc = Write("far.scp", d.Text());
  EXPECT_EQ(Tool("info '" + doc + "'").code, 0) << LastStderr();
  EXPECT_EQ(Tool("run '" + doc + "' --ticks 3").code, 0) << LastStderr();
  EXPECT_EQ(Tool("render '" + doc + "' '" + dir_ + "/far.png'").code, 0) << LastStderr();
}

TEST_F(HeatTool, InfoReportsRodsAndFormulaValues) {
  const Outcome rods = Tool("info '" + Example("coupled_cylinders") + "'");
  ASSERT_EQ(rods.code, 0) << LastStderr();
  EXPECT_NE(rods.out.find("\"rods\": [{\"name\": \"连接杆1\", \"first\": \"左活塞\", \"second\": \"右活塞\", "
                          "\"gas\": null, \"picture\": [579, 7]}]"),
            std::string::npos)
      << rods.out;
  const Outcome formula = Tool("info '" + Example("boyle_piston") + "'");
  ASSERT_EQ(formula.code, 0) << LastStderr();
  EXPECT_NE(formula.out.find("{\"name\": \"pV\", \"kind\": 6, \"value\": 202.65}"), std::string::npos)
      << formula.out;
}

// Each example experiment reaches the state its note describes, checked
// against the closed forms of the gas laws.
TEST_F(HeatTool, TheExamplesDoWhatTheirNotesSay) {
  const double p0 = 101325, force_pressure = 1000 / 0.01;
  const double adiabatic_p = p0 + force_pressure;
  const double adiabatic_v = 0.002 * std::pow(p0 / adiabatic_p, 1 / 1.4);
  const double mercury_p = p0 + 13595.1 * 9.8 * 0.1;  // 100 mm of mercury
  // gas_laws: air expanding at 300 K from 2 bar, an adiabatic gas pushed by
  // 300 N on 0.01 m² from 1.5 bar, and air held by 76 mm of mercury hanging under it.
  const double laws_adiabatic_v = 0.002 * std::pow(1.5e5 / (p0 + 300 / 0.01), 1 / 1.4);
  const struct {
    const char* example;
    std::vector<std::pair<const char*, double>> values;
    double tolerance;  // relative
  } cases[] = {
      {"boyle_piston",
       {{"p", p0 + force_pressure},
        {"V", p0 * 0.002 / (p0 + force_pressure)},
        {"T", 300},
        {"pV", p0 * 0.002}},
       1e-5},
      {"adiabatic_compression",
       {{"p", adiabatic_p},
        {"V", adiabatic_v},
        {"T", 300 * std::pow(0.002 / adiabatic_v, 0.4)},
        {"TV", 300 * std::pow(0.002, 0.4)}},
       1e-4},
      {"mercury_column", {{"p", mercury_p}, {"V", 2e-5 * p0 / mercury_p}}, 2e-5},
      {"coupled_cylinders", {{"p1", 1.5e5}, {"p2", 1.5e5}, {"V1", 0.004 / 1.5}, {"V2", 0.002 / 1.5}}, 1e-5},
      {"gas_laws",
       {{"p", p0},
        {"V", 0.002 * 2e5 / p0},
        {"T", 300 * std::pow(0.002 / laws_adiabatic_v, 0.4)},
        {"p管", p0 - 13595.1 * 9.8 * 0.076}},
       2e-4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.example);
    const Outcome run = Tool("run '" + Example(c.example) + "' --ticks 600 --every 600");
    ASSERT_EQ(run.code, 0) << LastStderr();
    const std::string last = run.out.substr(run.out.rfind("{\"tick\""));
    for (const auto& [name, expected] : c.values) {
      EXPECT_NEAR(ValueIn(last, name), expected, std::fabs(expected) * c.tolerance) << name;
    }
  }
}

TEST_F(HeatTool, RefusesAndSaysWhy) {
  const std::string old = Write("old.scp", Document("cylinder", "1.5"));
  const std::string good = Write("good.scp", Document());
  const std::string rubbish = Write("rubbish", std::string("\x7F"
                                                           "ELF....\x01\x00\x00\x00",
                                                           12));
  // Sizes no experiment has, made sparse: refused before they are read.
  auto sparse = [&](const std::string& name, const std::string& start, uint64_t size) {
    const std::string path = Write(name, start);
    std::filesystem::resize_file(path, size);
    return path;
  };
  const std::string huge = sparse("huge.scp", "", uint64_t{1} << 30);
  const std::string junk = sparse("junk.scp", Document(), Document().size() + (uint64_t{100} << 20));
  const std::string huge_player = sparse("HugePlayer", "\x7F" "ELF", uint64_t{1} << 30);
  // A line as the editor ends it: without its end, the text is cut short.
  const std::string hello = Write("hello.txt", "hello world\r\n");
  // Cut after its 9th line: its lines run out as bind and info read it.
  const std::string whole_document = Document();
  size_t nine = 0;
  for (int n = 0; n < 9; ++n) nine = whole_document.find('\n', nine) + 1;
  const std::string nine_lines = whole_document.substr(0, nine);
  const std::string cut_lines = Write("cut_lines.scp", nine_lines);
  std::filesystem::create_directories(dir_ + "/bad");
  std::filesystem::create_directories(dir_ + "/empty");
  // A glass whose mask is not beside it; and every picture the good document
  // uses with two more that together pass what a player takes after its
  // program, which its player would refuse to show.
  ASSERT_TRUE(gfx::Bitmap(20, 20).SaveToFile(io::JoinPath(dir_, "tube.bmp")));
  std::string all_pictures = " 'Cylinder:" + dir_ + "/cylinder.bmp'";
  ASSERT_TRUE(gfx::Bitmap(207, 500).SaveToFile(io::JoinPath(dir_, "cylinder.bmp")));
  std::string pistons;
  for (const char* name : {"piston_hori", "arrow_down", "arrow_up"}) {
    ASSERT_TRUE(gfx::Bitmap(24, 10).SaveToFile(io::JoinPath(dir_, std::string(name) + ".bmp")));
    pistons += " 'quota:" + dir_ + "/" + name + ".bmp'";
  }
  all_pictures += pistons;
  // A photo of 16 million pixels put in for the cylinder: with the pistons'
  // pictures the scene passes what a player draws.
  ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(dir_, "photo16.bmp"), testing::GreyRunLengthBmp(4000, 4000)));
  const std::string big1 = sparse("big1.bmp", "BM", uint64_t{40} << 20), big2 = sparse("big2.bmp", "BM", uint64_t{40} << 20);
  const struct {
    std::string arguments;
    int code;
    std::string message;
  } cases[] = {
      {"", 2, ""},
      {"explode '" + good + "'", 2, ""},
      {"run '" + good + "'", 2, ""},
      {"run '" + good + "' --ticks -1", 2, ""},
      {"run '" + good + "' --ticks 3 --every 0", 2, ""},
      {"bind '" + good + "' out Bottle:x.bmp", 2, "参数“Bottle:x.bmp”不是 KIND:FILE.bmp（KIND 是 Cylinder、GlassWare 或 quota）"},
      {"bind '" + good + "' out Cylinder:x.png", 2, "参数“Cylinder:x.png”不是 KIND:FILE.bmp"},
      {"bind '" + good + "' out x.bmp", 2, "参数“x.bmp”不是 KIND:FILE.bmp"},
      // A file named, not the tool blamed as a program that cannot open itself.
      {"info '" + dir_ + "/missing.scp'", 1, "无法打开文件“" + dir_ + "/missing.scp”（文件不存在）。\n"},
      {"info '" + old + "'", 1, "无法打开旧版本的文件：格式 '1.5' 早于 2.0（第 1 行）"},
      {"run '" + old + "' --ticks 1", 1, "无法打开旧版本的文件：格式 '1.5' 早于 2.0（第 1 行）"},
      // Twelve bytes of a program: one cut short.
      {"info '" + rubbish + "'", 1, "无法打开文件“" + rubbish + "”（文件不完整，它在第 12 字节处就结束了"},
      {"bind '" + good + "' '" + dir_ + "/out' 'Cylinder:" + dir_ + "/a:b.bmp'", 1,
       "图片名“a:b”不是单纯的文件名"},
      {"bind '" + good + "' '" + dir_ + "/out' 'quota:" + dir_ + "/none.bmp'", 1, "无法打开文件“" + dir_ + "/none.bmp”（文件不存在）。\n"},
      {"bind '" + good + "' '" + dir_ + "/out' 'GlassWare:" + dir_ + "/tube.bmp'", 1,
       "无法打开文件“" + dir_ + "/Mtube.bmp”（文件不存在）。（“GlassWare:" + dir_ + "/tube.bmp”的遮罩）"},
      {"bind '" + good + "' '" + dir_ + "/out'" + all_pictures + " 'quota:" + big1 + "' 'quota:" + big2 + "'", 1,
       "“" + big2 + "”太大，无法绑定。（它有 41943040 字节，图片和实验文档合计最多 67108864 字节）"},
      {"info '" + huge + "'", 1, "打开时出错：“" + huge + "”有 1073741824 字节，一个实验文档至多 4194304 字节\n"},
      {"run '" + junk + "' --ticks 1", 1, "打开时出错：“" + junk + "”有 "},
      {"info '" + huge_player + "'", 1, "打开时出错：“HugePlayer”末尾的实验数据有 1073741820 字节，至多 67108864 字节\n"},
      {"bind '" + junk + "' '" + dir_ + "/out'", 1,
       "打开时出错：“" + junk + "”有 " + std::to_string(Document().size() + (uint64_t{100} << 20)) +
           " 字节，一个实验文档至多 4194304 字节\n"},
      // The player's own reader reads what is bound, and its word stands.
      {"bind '" + hello + "' '" + dir_ + "/out'", 1, "'hello world' 不是有效的浮点数值（第 1 行）"},
      {"bind '" + Write("cut.txt", "hello world") + "' '" + dir_ + "/out'", 1,
       "无法打开文件“" + dir_ + "/cut.txt”（文件不完整，它在第 11 字节处（第 1 行）就结束了"},
      {"bind '" + cut_lines + "' '" + dir_ + "/out'", 1,
       "无法打开文件“" + cut_lines + "”（文件不完整，它在第 " + std::to_string(nine_lines.size()) + " 字节处（第 10 行）就结束了"},
      {"info '" + cut_lines + "'", 1,
       "无法打开文件“" + cut_lines + "”（文件不完整，它在第 " + std::to_string(nine_lines.size()) + " 字节处（第 10 行）就结束了"},
      // A picture the lesson cannot have is refused as render refuses it; one
      // given that does not decode is named by the file given for it.
      {"bind '" + Write("nowhere.scp", Document("nowhere")) + "' '" + dir_ + "/out'", 1,
       "相关目录或文件被修改，无法打开：找不到图片“Cylinder:nowhere.bmp”（汽缸“c”，第 7 行）\n"},
      {"bind '" + good + "' '" + dir_ + "/out' 'Cylinder:" + Write("bad/cylinder.bmp", "BM not a bitmap") + "'" + pistons,
       1, "无法绑定：“" + dir_ + "/bad/cylinder.bmp”不是位图文件。（汽缸“c”，第 7 行）"},
      {"bind '" + good + "' '" + dir_ + "/out' 'Cylinder:" + Write("empty/cylinder.bmp", "") + "'" + pistons, 1,
       "无法绑定：“" + dir_ + "/empty/cylinder.bmp”是空文件，不是位图文件。（汽缸“c”，第 7 行）"},
      {"bind '" + good + "' '" + dir_ + "/out'" + all_pictures.substr(0, all_pictures.find(" 'quota:")) +
           " 'quota:" + Write("bad/piston_hori.bmp", "rubbish") + "' 'quota:" + dir_ + "/arrow_down.bmp' 'quota:" + dir_ +
           "/arrow_up.bmp'",
       1, "无法绑定：“" + dir_ + "/bad/piston_hori.bmp”不是位图文件。（活塞“p”，第 29 行）"},
      {"bind '" + Write("photo.scp", Document("photo16")) + "' '" + dir_ + "/out' 'Cylinder:" + dir_ + "/photo16.bmp'" +
           pistons,
       1, "实验的图片太大：合计超过 1600 万像素，最大的一张“Cylinder:photo16.bmp”有 4000 × 4000，共 1600 万像素（汽缸“c”的图片，第 7 行）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = Tool(c.arguments);
    EXPECT_EQ(o.code, c.code);
    // A usage error says only the usage.
    if (!c.message.empty()) {
      EXPECT_NE(LastStderr().find(c.message), std::string::npos) << LastStderr();
    }
  }
  EXPECT_FALSE(io::FileExists(dir_ + "/out"));
}

}  // namespace
}  // namespace thermal
