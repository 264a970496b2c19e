// torvane-tool as a user runs it: info, dump and resave on every example,
// well-formed JSON whatever the names hold, and its exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "mechanics/files/compiled_payload.h"
#include "mechanics/files/experiment_file.h"
#include "mechanics/files/experiment_io.h"
#include "mechanics/files/tests/crafted_fonts.h"
#include "mechanics/files/tests/example_experiments.h"
#include "mechanics/files/tests/left_out_pictures.h"
#include "mechanics/files/tests/rich_experiment.h"
#include "mechanics/files/tests/scratch_folder.h"
#include "mechanics/model/model.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tests/bmp_fixture.h"
#include "platform/io/file_reader.h"
#include "platform/io/files.h"
#include "platform/io/testing/shell_word.h"
#include "platform/io/tests/link_chain.h"
#include "platform/io/tests/run_command.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/io/tests/temp_folder.h"
#include "platform/sys/interaction.h"
#include "platform/text/cp936.h"

namespace mech {
namespace {

// The built programs' folder: TORVANE_BIN, or bin/ beside the folder of
// this test program.
std::string Tool() {
  if (const char* bin = std::getenv("TORVANE_BIN")) return io::JoinPath(bin, "torvane-tool");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  return io::JoinPath(io::JoinPath(io::FolderOf(io::FolderOf(self)), "bin"), "torvane-tool");
}
std::string Source() { return io::testing::SourceFolder(); }
constexpr auto Quoted = &io::testing::ShellWord;

struct Ran {
  int status = -1;
  std::string out, err;
};
Ran RunTool(const std::string& args, const std::string& tool = Tool()) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string out = io::JoinPath(folder, "out"), err = io::JoinPath(folder, "err");
  Ran r;
  const int raw = std::system((Quoted(tool) + " " + args + " >" + out + " 2>" + err).c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const auto read = [](const std::string& p) {
    const auto b = io::ReadFile(p);
    return b ? std::string(b->begin(), b->end()) : std::string();
  };
  r.out = read(out);
  r.err = read(err);
  return r;
}

// A strict JSON syntax check (RFC 8259), enough to catch bad escaping and
// non-finite numbers.
class Json {
 public:
  static bool Valid(const std::string& s) {
    Json j{s};
    j.Space();
    if (!j.Value()) return false;
    j.Space();
    return j.p_ == s.size();
  }

 private:
  explicit Json(const std::string& s) : s_(s) {}
  bool Value() {
    if (p_ >= s_.size()) return false;
    const char c = s_[p_];
    if (c == '{') return Members('}', true);
    if (c == '[') return Members(']', false);
    if (c == '"') return String();
    if (Word("true") || Word("false") || Word("null")) return true;
    return Number();
  }
  bool Members(char close, bool object) {
    ++p_;
    Space();
    if (Peek(close)) return ++p_, true;
    for (;;) {
      Space();
      if (object) {
        if (!String()) return false;
        Space();
        if (!Peek(':')) return false;
        ++p_;
        Space();
      }
      if (!Value()) return false;
      Space();
      if (Peek(close)) return ++p_, true;
      if (!Peek(',')) return false;
      ++p_;
    }
  }
  bool String() {
    if (!Peek('"')) return false;
    for (++p_; p_ < s_.size(); ++p_) {
      const unsigned char c = s_[p_];
      if (c == '"') return ++p_, true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++p_ >= s_.size()) return false;
        const char e = s_[p_];
        if (e == 'u') {
          for (int i = 0; i < 4; ++i)
            if (++p_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[p_]))) return false;
        } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
          return false;
        }
      }
    }
    return false;
  }
  bool Number() {
    const size_t start = p_;
    if (Peek('-')) ++p_;
    while (p_ < s_.size() && std::string("0123456789.eE+-").find(s_[p_]) != std::string::npos) ++p_;
    if (p_ == start) return false;
    char* end = nullptr;
    const std::string n = s_.substr(start, p_ - start);
    const double v = std::strtod(n.c_str(), &end);
    return end == n.c_str() + n.size() && std::isfinite(v);
  }
  bool Word(const char* w) {
    const std::string word = w;
    if (s_.compare(p_, word.size(), word) != 0) return false;
    p_ += word.size();
    return true;
  }
  bool Peek(char c) const { return p_ < s_.size() && s_[p_] == c; }
  void Space() {
    while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
  }
  const std::string& s_;
  size_t p_ = 0;
};

TEST(Tool, InfoDumpAndResaveOnEveryExample) {
  for (const examples::Example& e : examples::Examples()) {
    const std::string file = io::JoinPath(io::JoinPath(Source(), "examples"), e.file);
    const Ran info = RunTool("info " + Quoted(file));
    EXPECT_EQ(info.status, 0) << e.file << info.err;
    EXPECT_TRUE(Json::Valid(info.out)) << info.out;
    EXPECT_NE(info.out.find("\"generation\": \"5.0\""), std::string::npos);

    const Ran dump = RunTool("dump " + Quoted(file));
    EXPECT_EQ(dump.status, 0) << e.file << dump.err;
    EXPECT_TRUE(Json::Valid(dump.out)) << e.file;
    auto model = NewModel();
    e.build(*model);
    EXPECT_NE(dump.out.find("\"name\": \"" + model->objects[0].name + "\""), std::string::npos) << e.file;

    const std::string copy = io::JoinPath(testing::NewFolder("tool_"), "copy.exp");
    const Ran resave = RunTool("resave " + Quoted(file) + " " + Quoted(copy));
    EXPECT_EQ(resave.status, 0) << e.file << resave.err;
    EXPECT_EQ(io::ReadFile(copy), io::ReadFile(file)) << e.file;
  }
}

TEST(Tool, JsonStaysWellFormedForAnyNameAndNumber) {
  auto model = NewModel();
  model->objects[0].kind = kBall;
  model->objects[0].m0 = 1;
  model->objects[0].name = "a\"b\\c\nd\x01名";
  model->objects[0].x0 = std::nan("");
  model->objects[0].vx0 = INFINITY;
  model->variables[0].description = "\t";
  ExperimentMedia media;
  const std::string file = io::JoinPath(testing::NewFolder("tool_"), "odd.exp");
  ASSERT_TRUE(io::WriteFileAtomic(file, WriteExperiment(*model, media)));
  const Ran dump = RunTool("dump " + Quoted(file));
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_TRUE(Json::Valid(dump.out)) << dump.out.substr(0, 400);
  EXPECT_NE(dump.out.find("\"name\": \"a\\\"b\\\\c\\nd\\u0001名\""), std::string::npos);
  EXPECT_NE(dump.out.find("\"x0\": null"), std::string::npos);
  EXPECT_NE(dump.out.find("\"vx0\": null"), std::string::npos);
}

TEST(Tool, RunPrintsOneLinePerInterval) {
  const std::string file = io::JoinPath(io::JoinPath(Source(), "examples"), "projectile.exp");
  const Ran run = RunTool("run " + Quoted(file) + " --ticks 6 --every 3");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = run.out.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(run.out.substr(start, nl - start));
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) EXPECT_TRUE(Json::Valid(line)) << line;
  EXPECT_EQ(lines[1].rfind("{\"t\": 0.3", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("\"x\": 1.79999"), std::string::npos) << lines[1];  // 6 m/s for 0.3 s
}

TEST(Tool, RenderWritesAPicture) {
  const std::string file = io::JoinPath(io::JoinPath(Source(), "examples"), "planet_orbit.exp");
  const std::string png = io::JoinPath(testing::NewFolder("tool_"), "orbit.png");
  const Ran render = RunTool("render " + Quoted(file) + " " + Quoted(png) + " --ticks 5 --size 320x240");
  ASSERT_EQ(render.status, 0) << render.err;
  const auto bytes = io::ReadFile(png);
  ASSERT_TRUE(bytes);
  ASSERT_GT(bytes->size(), 24u);
  const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes->begin()));
  const auto big_endian = [&](size_t at) {
    return (*bytes)[at] << 24 | (*bytes)[at + 1] << 16 | (*bytes)[at + 2] << 8 | (*bytes)[at + 3];
  };
  EXPECT_EQ(big_endian(16), 320);  // the header chunk's width and height
  EXPECT_EQ(big_endian(20), 240);
}

TEST(Tool, ExitCodes) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string bad = io::JoinPath(folder, "bad.exp");
  ASSERT_TRUE(io::WriteFileAtomic(bad, std::string_view("no lesson of any version")));
  const std::string cut = io::JoinPath(folder, "cut.exp");
  ASSERT_TRUE(io::WriteFileAtomic(cut, std::string_view("       5.0 too short")));
  // A gigabyte (a hole in the file) is refused by its size, unread.
  const std::string huge = io::JoinPath(folder, "huge.exp");
  ASSERT_TRUE(io::WriteFileAtomic(huge, std::string_view("       5.0")));
  std::filesystem::resize_file(huge, uint64_t{1} << 30);
  const struct {
    std::string args;
    int status;
    const char* err;
  } cases[] = {
      {"info " + Quoted(bad), 1, "bad.exp”（它的开头不是这个版本认得的实验文件头：它不是实验文件，或是更高版本的实验文件）。"},
      {"info " + Quoted(huge), 1, "文件“huge.exp”有 1073741824 字节，实验文件至多 "},
      {"info " + Quoted(cut), 1, "cut.exp”（文件不完整，它在第 20 字节处就结束了"},
      {"dump " + Quoted(io::JoinPath(folder, "missing.exp")), 1, "missing.exp”（文件不存在）。"},
      {"resave " + Quoted(bad) + " " + Quoted(io::JoinPath(folder, "out.exp")), 1, "它不是实验文件"},
      {"", 2, "usage"},
      {"info", 2, "usage"},
      {"frobnicate x y", 2, "usage"},
      {"render " + Quoted(bad) + " out.png --size 0x5", 2, "usage"},
      {"run " + Quoted(bad), 2, "usage"},
      {"run " + Quoted(bad) + " --ticks 0", 2, "usage"},
      {"run " + Quoted(bad) + " --ticks 5 --every x", 2, "usage"},
      // Counts past the engine's int are refused, not wrapped (2^32 would be 0).
      {"run " + Quoted(bad) + " --ticks 4294967296", 2, "--ticks takes a whole number"},
      {"run " + Quoted(bad) + " --ticks 2147483648", 2, "--ticks takes a whole number"},
      {"render " + Quoted(bad) + " out.png --ticks 4294967296", 2, "--ticks takes a whole number"},
      // Each side fits, the area would not: refused before any drawing.
      {"render " + Quoted(bad) + " out.png --size 16384x16384", 2, "--size takes WxH"},
      {"render " + Quoted(bad) + " out.png --size 16385x1", 2, "--size takes WxH"},
  };
  for (const auto& c : cases) {
    const Ran r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    // A refusal is said in the user's words alone: past the names of the
    // files, not a word of English (the reader's own account stays out).
    if (c.status != 1) continue;
    std::string words = r.err;
    for (const std::string& name : {folder, std::string("bad.exp"), std::string("cut.exp"), std::string("huge.exp"),
                                    std::string("missing.exp"), std::string("out.exp")})
      for (size_t at; (at = words.find(name)) != std::string::npos;) words.erase(at, name.size());
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](unsigned char ch) { return std::isalpha(ch); }), 0)
        << c.args << ": " << r.err;
  }
  EXPECT_FALSE(io::FileExists(io::JoinPath(folder, "out.exp")));
}

// A file refused for its pictures: the tool says which picture, what it
// weighs and the bound, first and once, as Torvane does; it does not call
// the file invalid.
TEST(Tool, APictureRefusalNamesThePicture) {
  const std::string folder = testing::NewFolder("tool_");
  auto m = NewModel();
  m->objects[0].kind = kBall;
  m->objects[0].m0 = 1;
  m->objects[0].name = "小车";
  m->objects[0].has_picture = 1;
  m->objects[0].picture_file = "car.bmp";
  ExperimentMedia media;
  media.objects[0].bitmap = gfx::ClaimingBmp(7000, 7000);
  const std::string path = io::JoinPath(folder, "car.exp");
  ASSERT_TRUE(io::WriteFileAtomic(path, std::span<const uint8_t>(WriteExperiment(*m, media))));
  const std::string reason =
      "实验中所有图片合计不能超过 4000 万像素：图片合计 4900 万像素，其中最大的是运动对象1（小车）的图片，有 4900 万像素。";
  for (const char* command : {"info ", "render "}) {
    const Ran r = RunTool(command + Quoted(path) + (command[0] == 'r' ? " out.png" : ""));
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, reason + "\n因此不能打开这个实验。\n") << command;
  }
}

// A picture render leaves out is said on stderr, which picture and why, as
// the editor says it cannot read one; the rest is drawn and written.
TEST(Tool, RenderNamesEveryPictureItLeavesOut) {
  const std::string folder = testing::NewFolder("tool_");
  const crafted::PicturesLeftOut lesson;
  const std::string path = io::JoinPath(folder, "pictures.exp");
  ASSERT_TRUE(io::WriteFileAtomic(path, std::span<const uint8_t>(lesson.file)));
  const std::string png_out = io::JoinPath(folder, "pictures.png");
  const Ran r = RunTool("render " + Quoted(path) + " " + Quoted(png_out));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(io::FileExists(png_out));
  std::string said;
  for (const std::string& words : lesson.said) said += path + ": " + words + "\n";
  EXPECT_EQ(r.err, said);
}

// A background photo cut before its last rows: drawn as far as it goes,
// and said so. One lacking only its end marker is drawn whole, as the
// whole file is, and said by nothing. So too an arithmetic-coded photo
// that lost its last bytes, its data ending in its last row of blocks.
struct CutPhoto {
  const char* name;
  crafted::BackgroundCutShort (*make)();
};

// A photo a test, side by side: each is three renders.
class RenderOfACutBackground : public ::testing::TestWithParam<CutPhoto> {};

TEST_P(RenderOfACutBackground, IsDrawnAsFarAsItGoesAndSaidSo) {
  const std::string folder = testing::NewFolder("tool_");
  const crafted::BackgroundCutShort cut = GetParam().make();
  const struct {
    const char* name;
    const std::vector<uint8_t>& file;
    bool said;
  } backgrounds[] = {{"whole", cut.whole_file, false},
                     {"unmarked", cut.unmarked_file, false},
                     {"cut", cut.file, true}};
  std::vector<uint8_t> whole_png;
  for (const auto& b : backgrounds) {
    SCOPED_TRACE(b.name);
    const std::string lesson_path = io::JoinPath(folder, std::string(b.name) + ".exp");
    const std::string drawing = io::JoinPath(folder, std::string(b.name) + ".png");
    ASSERT_TRUE(io::WriteFileAtomic(lesson_path, std::span<const uint8_t>(b.file)));
    const Ran drawn = RunTool("render " + Quoted(lesson_path) + " " + Quoted(drawing));
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.err, b.said ? lesson_path + ": " + cut.said + "\n" : "");
    const std::vector<uint8_t> png = io::ReadFile(drawing).value_or(std::vector<uint8_t>{});
    ASSERT_FALSE(png.empty());
    if (whole_png.empty()) whole_png = png;
    EXPECT_EQ(png == whole_png, !b.said);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryCoding, RenderOfACutBackground,
    ::testing::Values(CutPhoto{"baseline", [] { return crafted::BackgroundCutShort(); }},
                    CutPhoto{"arithmetic_by_3_bytes",
                             [] { return crafted::BackgroundCutShort(gfx::JpegScans::kBaseline, 0, 3); }},
                    CutPhoto{"arithmetic_by_256_bytes",
                             [] { return crafted::BackgroundCutShort(gfx::JpegScans::kBaseline, 0, 256); }},
                    CutPhoto{"arithmetic_with_restarts_by_10_bytes",
                             [] { return crafted::BackgroundCutShort(gfx::JpegScans::kBaseline, 5, 10); }},
                    CutPhoto{"arithmetic_progressive_by_256_bytes", [] {
                               return crafted::BackgroundCutShort(gfx::JpegScans::kProgressive, 0, 256);
                             }}),
    [](const ::testing::TestParamInfo<CutPhoto>& info) { return std::string(info.param.name); });

// A 2.00 lesson whose bitmap beside it is damaged: `render` names it among
// the pictures it leaves out, and each writer says that what it wrote has
// no background, naming the bitmap and why, still writing and exiting 0. A
// bitmap simply missing is said by nothing.
TEST(Tool, AnOldLessonsBitmapNotTakenIsNamedByRenderAndEveryWriter) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string lesson = io::JoinPath(folder, "l.exp");
  ASSERT_TRUE(io::WriteFileAtomic(lesson, io::testing::ReadSourceFile("fuzz/corpus/experiment/old_200.exp")));
  const std::string template_path = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(template_path, io::testing::StandInProgram("#!player template\n")));
  const auto outputs = [&] {
    return std::vector<std::pair<std::string, std::string>>{
        {"render " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "l.png")), ""},
        {"resave " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "out.exp")), "保存的实验"},
        {"compile " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "player")) + " --template " +
             Quoted(template_path),
         "编译出的播放器"},
        {"courseware " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "l.nxp")), "网络课件"},
    };
  };
  for (const auto& [command, output] : outputs()) {
    const Ran r = RunTool(command);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
    EXPECT_EQ(r.err, "") << command;
  }
  std::vector<uint8_t> damaged = gfx::Bitmap(4, 3).ToBmpBytes();
  damaged.resize(damaged.size() - 7);
  const std::string bmp = io::JoinPath(folder, "l.bmp");
  ASSERT_TRUE(io::WriteFileAtomic(bmp, damaged));
  const std::string said = "底图“" + bmp + "”没有画出：这个 BMP 图片已经损坏，无法读取。";
  for (const auto& [command, output] : outputs()) {
    const Ran r = RunTool(command);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
    EXPECT_EQ(r.err,
              output.empty() ? lesson + ": " + said + "\n" : said + "\n" + output + "里没有这张底图。\n")
        << command;
  }
  // What resave wrote opens without a background and says nothing more.
  const Ran info = RunTool("render " + Quoted(io::JoinPath(folder, "out.exp")) + " " +
                           Quoted(io::JoinPath(folder, "out.png")));
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.err, "");
}

// The courseware's texts and output name come from the command line: every
// character of them reaches the page (a reference or an escape where the
// page's code page has none), so the page shows what was typed and finds its
// courseware; what no page can carry is refused, naming it, with nothing
// written. A lesson resaved from disk never has anything to refuse.
TEST(ToolTexts, CoursewareKeepsEveryCharacterTypedAndRefusesWhatNoPageCanCarry) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string lesson = io::JoinPath(io::JoinPath(Source(), "examples"), "clock_pause.exp");
  const Ran made = RunTool("courseware " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "抛体v₀.nxp")) +
                           " --title " + Quoted("斜抛 v₀=6 m/s²") + " --intro " + Quoted("∆t 😀"));
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  const auto page = io::ReadFile(io::JoinPath(folder, "抛体v₀.htm"));
  ASSERT_TRUE(page);
  const std::string html = text::FromCp936(std::string(page->begin(), page->end()));
  EXPECT_NE(html.find("<title>斜抛 v&#8320;=6 m/s&#178;</title>"), std::string::npos) << html;
  EXPECT_NE(html.find("<p>&#8710;t &#128512;\r\n"), std::string::npos) << html;
  EXPECT_NE(html.find("kvot1.filename=\"抛体v%E2%82%80.nxp\""), std::string::npos) << html;
  EXPECT_EQ(html.find('?'), std::string::npos) << html;
  EXPECT_TRUE(std::filesystem::exists(io::JoinPath(folder, "抛体v₀.nxp")));

  const Ran refused = RunTool("courseware " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "b.nxp")) +
                              " --author " + Quoted("\xD5\xC5\xC8\xFD"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "课件作者中有网页保存不了的字符：字节 0xD5、字节 0xC5、字节 0xC8、字节 0xFD。请改用别的写法。\n");
  EXPECT_FALSE(std::filesystem::exists(io::JoinPath(folder, "b.nxp")));
  EXPECT_FALSE(std::filesystem::exists(io::JoinPath(folder, "b.htm")));

  // A lesson whose texts hold bytes that are no character resaves whole.
  auto model = NewModel();
  model->ResetExperiment();
  model->notes[0].frame = 1;
  model->notes[0].name = "注释1";
  model->notes[0].text = text::FromCp936("\x81 \xFF\x80\xB0");
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped(&ui);
  const std::string odd = io::JoinPath(folder, "odd.exp"), again = io::JoinPath(folder, "again.exp");
  ASSERT_TRUE(SaveExperiment(*model, ExperimentMedia{}, odd));
  const Ran resave = RunTool("resave " + Quoted(odd) + " " + Quoted(again));
  EXPECT_EQ(resave.status, 0) << resave.err;
  EXPECT_EQ(resave.err, "");
  EXPECT_EQ(*io::ReadFile(odd), *io::ReadFile(again));
}

TEST(Tool, RunPrintsTheUserAndMeasurementVariables) {
  const std::string examples = io::JoinPath(Source(), "examples");
  const Ran run = RunTool("run " + Quoted(io::JoinPath(examples, "distance_measurement.exp")) + " --ticks 20 --every 20");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Json::Valid(run.out)) << run.out;
  // B has moved 1 m along x from (3, 4): the distance is about sqrt(32).
  EXPECT_NE(run.out.find("\"vars\": {\"t\": 0.99999999999994"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"dAB\": 5.656854249492"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"measurements\": [5.656854249492"), std::string::npos) << run.out;
  // The clock program's flag, and the run held at 2 s.
  const Ran clock = RunTool("run " + Quoted(io::JoinPath(examples, "clock_pause.exp")) + " --ticks 45 --every 45");
  ASSERT_EQ(clock.status, 0) << clock.err;
  EXPECT_NE(clock.out.find("\"vars\": {\"t\": 1.99999999999984, \"flag\": 1}"), std::string::npos) << clock.out;
}

TEST(ToolOutputs, CompileAppendsWhatThePlayerReads) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("#!player template\n")));
  const std::string out = io::JoinPath(folder, "player");
  const std::string file = io::JoinPath(io::JoinPath(Source(), "examples"), "clock_pause.exp");
  const Ran run = RunTool("compile " + Quoted(file) + " " + Quoted(out) + " --template " + Quoted(player) +
                          " --hide run --hide exit --timer-mode 0");
  ASSERT_EQ(run.status, 0) << run.err;
  // Done is said on stdout, with nothing on stderr.
  EXPECT_EQ(run.out, "编译完成！\n");
  EXPECT_EQ(run.err, "");
  const auto bytes = io::ReadFile(out);
  ASSERT_TRUE(bytes);
  const std::string stand_in = io::testing::StandInProgram("#!player template\n");
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + stand_in.size()), stand_in);
  std::string error;
  const auto payload = ReadCompiledPayload(*bytes, &error);
  ASSERT_TRUE(payload) << error;
  EXPECT_EQ(payload->options, (std::array<int32_t, 8>{0, 1, 1, 1, 1, 0, 1, 0}));
  EXPECT_EQ(payload->timer_mode, 0);
  // The experiment inside reads back as the example.
  const std::string inside = io::JoinPath(folder, "inside.exp");
  ASSERT_TRUE(io::WriteFileAtomic(inside, payload->experiment));
  const Ran dump = RunTool("dump " + Quoted(inside));
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("if (t >= 1.999 && flag < 1)"), std::string::npos);

  const Ran full = RunTool("compile " + Quoted(file) + " " + Quoted(out) + " --template " + Quoted(player) +
                           " --full-screen");
  ASSERT_EQ(full.status, 0) << full.err;
  const auto full_payload = ReadCompiledPayload(*io::ReadFile(out));
  ASSERT_TRUE(full_payload);
  EXPECT_EQ(full_payload->options, (std::array<int32_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(full_payload->timer_mode, 1);

  EXPECT_EQ(RunTool("compile " + Quoted(file) + " " + Quoted(out) + " --template " +
                    Quoted(io::JoinPath(folder, "missing.dat")))
                .status,
            1);
  EXPECT_EQ(RunTool("compile " + Quoted(file) + " " + Quoted(out) + " --hide curve").status, 2);
  EXPECT_EQ(RunTool("compile " + Quoted(file) + " " + Quoted(out) + " --timer-mode 2").status, 2);
}

// The player template as the build makes it, cut short (a copy stopped
// part-way, a disk that filled) or empty, is no player: the compile says so
// and writes nothing, where it said 编译完成！ and wrote a program that died
// as it started, or the lesson's bytes marked executable.
TEST(ToolOutputs, CompileRefusesATemplateThatIsNoWholePlayer) {
  const std::string folder = testing::NewFolder("tool_");
  const auto built = io::ReadFile(io::JoinPath(io::FolderOf(Tool()), "res/builder.dat"));
  ASSERT_TRUE(built && built->size() > 2000);
  const std::string file = io::JoinPath(io::JoinPath(Source(), "examples"), "clock_pause.exp");
  const struct {
    const char* what;
    size_t length;
  } cases[] = {{"half", built->size() / 2}, {"first 1000 bytes", 1000}, {"empty", 0},
               {"all but the last byte", built->size() - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string player = io::JoinPath(folder, "builder.dat");
    ASSERT_TRUE(io::WriteFileAtomic(player, std::span<const uint8_t>(built->data(), c.length)));
    const std::string out = io::JoinPath(folder, "player");
    const Ran run = RunTool("compile " + Quoted(file) + " " + Quoted(out) + " --template " + Quoted(player));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("播放器模板不是完整的播放器，不能编译：" + player), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("编译完成！"), std::string::npos) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"builder.dat"});
  }
  // Whole, it compiles.
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, *built));
  const std::string out = io::JoinPath(folder, "player");
  const Ran run = RunTool("compile " + Quoted(file) + " " + Quoted(out) + " --template " + Quoted(player));
  ASSERT_EQ(run.status, 0) << run.err;
  // Done is said on stdout, with nothing on stderr.
  EXPECT_EQ(run.out, "编译完成！\n");
  EXPECT_EQ(run.err, "");
  const auto bytes = io::ReadFile(out);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(std::equal(built->begin(), built->end(), bytes->begin()));
  EXPECT_TRUE(ReadCompiledPayload(*bytes));
}

// A compiled player has the user's permissions, as every output does: a new
// one runnable by whom the umask lets run it (under umask 077 it was 0755,
// readable by everyone), one it replaces keeping its mode, with execute
// added wherever it gives read: a player that cannot start is no player.
TEST(ToolOutputs, CompileWritesAPlayerWithTheUsersPermissions) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("#!player template\n")));
  const std::string file = io::JoinPath(io::JoinPath(Source(), "examples"), "clock_pause.exp");
  const struct {
    const char* output;
    mode_t umask;
    int old_mode;  // -1: a new player
    unsigned expected;
  } cases[] = {
      {"private", 077, -1, 0700}, {"shared", 022, -1, 0755}, {"kept", 022, 0700, 0700},
      {"owner-only", 022, 0600, 0700}, {"set-user", 077, 04755, 04755},
      // Written over a file anyone could read, it starts for anyone.
      {"readable", 077, 0644, 0755},   {"group", 022, 0640, 0750},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string out = io::JoinPath(folder, c.output);
    if (c.old_mode >= 0) {
      ASSERT_TRUE(io::WriteFileAtomic(out, std::string_view("an older player")));
      ASSERT_EQ(chmod(out.c_str(), mode_t(c.old_mode)), 0);
    }
    const mode_t old_mask = umask(c.umask);
    const Ran run = RunTool("compile " + Quoted(file) + " " + Quoted(out) + " --template " + Quoted(player));
    umask(old_mask);
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
  }
}

// Nothing a user or another program keeps beside a lesson is removed by a
// command that reads it or writes beside it, however it is named; what a
// killed write of an output left goes only with the next write of that
// same output, never with an open.
TEST(ToolOutputs, FilesBesideALessonSurviveEveryCommand) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string lesson = io::JoinPath(folder, "lab.exp");
  ASSERT_TRUE(io::WriteFileAtomic(lesson, *io::ReadFile(io::JoinPath(io::JoinPath(Source(), "examples"),
                                                                     "clock_pause.exp"))));
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("#!player template\n")));
  const std::vector<std::string> users = {".notes.exp.backup", ".lab.exp.ABCDEF", ".lab.exp.241216",
                                          ".Unit3.EXP.Before", ".player.backup",  ".player.6Yhtnt"};
  for (const std::string& name : users) ASSERT_TRUE(io::WriteFileAtomic(io::JoinPath(folder, name), name));
  // A leftover of a write killed outright: its process has ended.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string leftover = io::JoinPath(folder, ".lab.exp.torvane-" + std::to_string(ended) + "-Ab12Cd");
  ASSERT_TRUE(io::WriteFileAtomic(leftover, std::string_view("half")));

  for (const std::string& command : {"info " + Quoted(lesson), "dump " + Quoted(lesson),
                                    "render " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "lab.png")),
                                    "compile " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "player")) +
                                        " --template " + Quoted(player),
                                    "info " + Quoted(io::JoinPath(folder, "missing.exp")),
                                    "info " + Quoted(io::JoinPath(folder, ".notes.exp.backup"))}) {
    SCOPED_TRACE(command);
    RunTool(command);
    for (const std::string& name : users) EXPECT_EQ(io::ReadFile(io::JoinPath(folder, name)), io::testing::Bytes(name));
    EXPECT_TRUE(io::FileExists(leftover)) << "an open took a write's leftover";
  }
  // A resave into the lesson is its next write.
  const Ran resave = RunTool("resave " + Quoted(io::JoinPath(io::JoinPath(Source(), "examples"), "clock_pause.exp")) +
                             " " + Quoted(lesson));
  EXPECT_EQ(resave.status, 0) << resave.err;
  EXPECT_FALSE(io::FileExists(leftover));
  for (const std::string& name : users) EXPECT_EQ(io::ReadFile(io::JoinPath(folder, name)), io::testing::Bytes(name));
}

TEST(ToolOutputs, CoursewareWritesTheFileAndItsPage) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string nxp = io::JoinPath(folder, "lesson.nxp");
  const std::string file = io::JoinPath(io::JoinPath(Source(), "examples"), "distance_measurement.exp");
  const Ran run = RunTool("courseware " + Quoted(file) + " " + Quoted(nxp) +
                          " --title '<b>距离</b>' --author 'T' --width 640 --height 480");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto bytes = io::ReadFile(nxp);
  ASSERT_TRUE(bytes);
  std::string error;
  const auto payload = ReadCoursewarePayload(*bytes, &error);
  ASSERT_TRUE(payload) << error;
  EXPECT_EQ(payload->full_screen, 0);
  const auto page = io::ReadFile(io::JoinPath(folder, "lesson.htm"));
  ASSERT_TRUE(page);
  const std::string html(page->begin(), page->end());
  EXPECT_NE(html.find("lesson.nxp"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);  // typed text never becomes markup
  EXPECT_NE(html.find("640"), std::string::npos);
  // A size the export dialog refuses.
  EXPECT_EQ(RunTool("courseware " + Quoted(file) + " " + Quoted(nxp) + " --width abc").status, 1);
}

// A courseware whose page (or whose own name) cannot be written replaces
// nothing: the old courseware and its page stay byte for byte, exit 1, the
// file and the cause named. A FIFO in the page's place, a link into a
// folder that is gone, an immutable page (where the disk and the user can
// make one), and a FIFO in the courseware's own place.
TEST(ToolOutputs, ACoursewareWhosePageCannotBeWrittenLeavesTheOldPair) {
  const std::string file = io::JoinPath(io::JoinPath(Source(), "examples"), "distance_measurement.exp");
  const struct {
    const char* what;
    bool page;  // the page is the one in the way, not the courseware
    std::function<bool(const std::string& in_the_way)> make;
    std::string cause;
  } cases[] = {
      {"a FIFO page", true, [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, "这不是一个普通文件"},
      {"a link into a folder that is gone", true,
       [](const std::string& p) { return symlink("gone/lesson.htm", p.c_str()) == 0; }, "路径中的文件夹不存在"},
      {"an immutable page", true,
       [](const std::string& p) {
         return io::WriteFileAtomic(p, std::string_view("OLD PAGE")) &&
                std::system(("chattr +i " + Quoted(p) + " 2>/dev/null").c_str()) == 0;
       },
       ""},
      {"a FIFO courseware", false, [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; },
       "这不是一个普通文件"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = testing::NewFolder("tool_");
    const std::string nxp = io::JoinPath(folder, "lesson.nxp"), page = io::JoinPath(folder, "lesson.htm");
    const std::string in_the_way = c.page ? page : nxp;
    const std::string old_name = c.page ? nxp : page;
    ASSERT_TRUE(io::WriteFileAtomic(old_name, std::string_view("OLD")));
    if (!c.make(in_the_way)) {
      // chattr needs root and a disk that keeps the flag.
      std::filesystem::remove(in_the_way);
      continue;
    }
    const Ran run = RunTool("courseware " + Quoted(file) + " " + Quoted(nxp));
    if (c.cause.empty()) std::system(("chattr -i " + Quoted(in_the_way)).c_str());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.cause.empty() ? std::string("保存失败。请检查文件是否为只读属性。")
                                           : "保存失败：无法写入文件“" + in_the_way + "”（" + c.cause + "）。"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(io::ReadFile(old_name), io::testing::Bytes("OLD"));
    if (c.cause.empty()) { EXPECT_EQ(io::ReadFile(page), io::testing::Bytes("OLD PAGE")); }
    if (c.cause == "这不是一个普通文件") { EXPECT_TRUE(std::filesystem::is_fifo(in_the_way)); }
    if (c.cause == "路径中的文件夹不存在") { EXPECT_TRUE(std::filesystem::is_symlink(in_the_way)); }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "nothing else was made";
  }
}

// Inputs and outputs that are not regular files: a FIFO is refused at once
// (no wait for a writer), a save into one is refused with the path and the
// reason, and a save through a link writes the link's target.
TEST(ToolOutputs, SpecialFilesAsInputAndOutput) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string example = io::JoinPath(io::JoinPath(Source(), "examples"), "free_fall.exp");
  const std::string pipe = io::JoinPath(folder, "pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string target = io::JoinPath(folder, "target.exp");
  const std::string link = io::JoinPath(folder, "link.exp");
  std::filesystem::create_symlink("target.exp", link);
  const std::string device = io::JoinPath(folder, "device.exp");
  std::filesystem::create_symlink("/dev/null", device);

  const Ran fifo_in = RunTool("info " + Quoted(pipe));
  EXPECT_EQ(fifo_in.status, 1);
  EXPECT_EQ(fifo_in.err, "无法打开文件“" + pipe + "”（这不是一个普通文件）。\n");

  for (const std::string& out : {pipe, device}) {
    const Ran r = RunTool("resave " + Quoted(example) + " " + Quoted(out));
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_NE(r.err.find("保存失败：无法写入文件“" + out + "”（这不是一个普通文件）。"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_TRUE(std::filesystem::is_symlink(device));

  const Ran through = RunTool("resave " + Quoted(example) + " " + Quoted(link));
  ASSERT_EQ(through.status, 0) << through.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(io::ReadFile(target), io::ReadFile(example));
}

// compile, courseware and render never write over a file they read, told by
// the file itself however its name is spelled: the lesson, a sound it plays,
// the player template, and the page a courseware writes beside it. Refused
// with the file named, exit 1, and every file as it was.
TEST(ToolOutputs, OutputsNeverWriteOverWhatTheyRead) {
  const std::string folder = testing::NewFolder("tool_");
  auto m = NewModel();
  m->programs[0].line_count = 1;
  m->programs[0].MutableLine(0) = "播放声音(ding.wav)";
  m->programs.count = 1;
  ExperimentMedia media;
  const std::string lesson = io::JoinPath(folder, "lesson.exp");
  ASSERT_TRUE(SaveExperiment(*m, media, lesson));
  const std::string page_lesson = io::JoinPath(folder, "page.htm");  // a lesson kept under a page's name
  ASSERT_TRUE(SaveExperiment(*m, media, page_lesson));
  const std::string sound = io::JoinPath(folder, "ding.wav");
  ASSERT_TRUE(io::WriteFileAtomic(sound, std::string("RIFF....WAVE")));
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("#!player template\n")));
  const std::string hard = io::JoinPath(folder, "hard.exp"), soft = io::JoinPath(folder, "soft.exp");
  std::filesystem::create_hard_link(lesson, hard);
  std::filesystem::create_symlink("lesson.exp", soft);
  std::filesystem::create_directory(io::JoinPath(folder, "sub"));
  const std::string template_arg = " --template " + Quoted(player);
  struct Case {
    std::string in, out, more;
  } cases[] = {
      {lesson, lesson, template_arg},
      {lesson, io::JoinPath(folder, "sub/../lesson.exp"), template_arg},
      {lesson, hard, template_arg},
      {lesson, soft, template_arg},
      {lesson, sound, template_arg},
      {lesson, player, template_arg},
  };
  std::vector<std::pair<std::string, std::optional<std::vector<uint8_t>>>> files;
  for (const std::string& f : {lesson, page_lesson, sound, player}) files.push_back({f, io::ReadFile(f)});
  const auto expect_refused = [&](const std::string& command, const std::string& out) {
    SCOPED_TRACE(command);
    const Ran r = RunTool(command);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("不能写在“" + out + "”上：它就是要读取的"), std::string::npos) << r.err;
    for (const auto& [f, bytes] : files) EXPECT_EQ(io::ReadFile(f), bytes) << f;
  };
  for (const Case& c : cases) expect_refused("compile " + Quoted(c.in) + " " + Quoted(c.out) + c.more, c.out);
  expect_refused("courseware " + Quoted(lesson) + " " + Quoted(lesson), lesson);
  expect_refused("courseware " + Quoted(lesson) + " " + Quoted(hard), hard);
  expect_refused("courseware " + Quoted(lesson) + " " + Quoted(sound), sound);
  // A picture of the lesson in the lesson's place: through a link the write
  // would go on to the lesson itself.
  for (const std::string& out : {lesson, io::JoinPath(folder, "sub/../lesson.exp"), hard, soft})
    expect_refused("render " + Quoted(lesson) + " " + Quoted(out), out);
  // The page goes beside the courseware, named as it with .htm.
  expect_refused("courseware " + Quoted(page_lesson) + " " + Quoted(io::JoinPath(folder, "page.nxp")),
                 io::JoinPath(folder, "page.htm"));
  EXPECT_FALSE(std::filesystem::exists(io::JoinPath(folder, "page.nxp")));
  // Elsewhere they write as ever.
  EXPECT_EQ(RunTool("compile " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "player")) + template_arg).status,
            0);
  EXPECT_EQ(RunTool("courseware " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "lesson.nxp"))).status, 0);
  EXPECT_EQ(RunTool("render " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "lesson.png"))).status, 0);
}

// A courseware whose page is a link to it, or the other way round, would
// be lost under its page with exit 0: refused with both named, exit 1, the
// files and the link as they were.
TEST(ToolOutputs, ACoursewareIsNeverWrittenOverByItsOwnPage) {
  const std::string lesson = io::JoinPath(io::JoinPath(Source(), "examples"), "distance_measurement.exp");
  for (const bool page_is_link : {true, false}) {
    SCOPED_TRACE(page_is_link ? "lab.htm -> lab.nxp" : "lab.nxp -> lab.htm");
    const std::string folder = testing::NewFolder("tool_");
    const std::string nxp = io::JoinPath(folder, "lab.nxp"), page = io::JoinPath(folder, "lab.htm");
    ASSERT_TRUE(io::WriteFileAtomic(page_is_link ? nxp : page, std::string_view("OLD")));
    std::filesystem::create_symlink(page_is_link ? "lab.nxp" : "lab.htm", page_is_link ? page : nxp);
    const Ran run = RunTool("courseware " + Quoted(lesson) + " " + Quoted(nxp));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "不能写在“" + page + "”上：它就是同时要写出的网络课件“" + nxp + "”，写出会毁掉它。\n");
    EXPECT_EQ(io::ReadFile(nxp), io::testing::Bytes("OLD"));
    EXPECT_TRUE(std::filesystem::is_symlink(page_is_link ? page : nxp));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "nothing else was made";
  }
}

// An output named through more links than one lookup follows (39, the last
// through linked folders) onto the player template beside the tool: resave
// and compile refuse it in words, where the writer followed the chain on
// and made the template the lesson; a shorter chain onto it is the template,
// refused as such. The template stays whole either way.
TEST(ToolOutputs, AnOutputThroughALongChainOfLinksNeverReachesTheTemplate) {
  const std::string folder = testing::NewFolder("tool_");
  // A tool of its own, so that its template is one this test may lose.
  const std::string tool = io::JoinPath(folder, "bin/torvane-tool");
  std::filesystem::create_directories(io::JoinPath(folder, "bin/res"));
  std::filesystem::copy_file(Tool(), tool);
  const std::string player = io::JoinPath(folder, "bin/res/builder.dat");
  const std::string whole = io::testing::StandInProgram("#!player template\n");
  ASSERT_TRUE(io::WriteFileAtomic(player, whole));
  const std::string lesson = io::JoinPath(io::JoinPath(Source(), "examples"), "free_fall.exp");
  const std::string long_chain = io::testing::MakeLinkChain(io::JoinPath(folder, "long"), 39, "../bin/res");
  const std::string short_chain = io::testing::MakeLinkChain(io::JoinPath(folder, "short"), 30, "../bin/res");
  for (const std::string command : {"resave", "compile", "courseware"}) {
    SCOPED_TRACE(command);
    const Ran past = RunTool(command + " " + Quoted(lesson) + " " + Quoted(long_chain), tool);
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err, "不能写在“" + long_chain + "”上：符号链接太多或连成了环，找不到它指向的文件。\n");
    const Ran onto = RunTool(command + " " + Quoted(lesson) + " " + Quoted(short_chain), tool);
    EXPECT_EQ(onto.status, 1);
    EXPECT_EQ(onto.err, "不能写在“" + short_chain + "”上：它就是要读取的播放器模板“" + player + "”，写出会毁掉它。\n");
    EXPECT_EQ(io::ReadFile(player), io::testing::Bytes(whole));
  }
}

// A 2.00 lesson takes its background from the bitmap beside it, named as it
// with "bmp": render, compile, courseware and resave never write over that
// bitmap, however it is named, and the lesson keeps its background. Once
// the lesson is saved in the current format it holds the picture itself,
// and the bitmap beside it is the teacher's to write over.
TEST(ToolOutputs, AnOldLessonsBackgroundBesideItIsNeverWrittenOver) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string lesson = io::JoinPath(folder, "lesson.exp"), bmp = io::JoinPath(folder, "lesson.bmp");
  const auto old = io::ReadFile(io::JoinPath(Source(), "fuzz/corpus/experiment/old_200.exp"));
  ASSERT_TRUE(old);
  ASSERT_TRUE(io::WriteFileAtomic(lesson, *old));
  const std::vector<uint8_t> picture = gfx::Bitmap(40, 30).ToBmpBytes();
  ASSERT_TRUE(io::WriteFileAtomic(bmp, picture));
  const std::string link = io::JoinPath(folder, "link.bmp");
  std::filesystem::create_symlink("lesson.bmp", link);
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("#!player template\n")));
  const auto has_background = [&] {
    const Ran dump = RunTool("dump " + Quoted(lesson));
    return dump.out.find("\"background\": {\"mode\": 1, ") != std::string::npos;
  };
  ASSERT_TRUE(has_background());
  for (const std::string command : {"render", "compile", "courseware", "resave"}) {
    for (const std::string& out : {bmp, link, io::JoinPath(folder, "./lesson.bmp")}) {
      SCOPED_TRACE(command + " " + out);
      const Ran r = RunTool(command + " " + Quoted(lesson) + " " + Quoted(out) +
                            (command == "compile" ? " --template " + Quoted(player) : ""));
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("不能写在“" + out + "”上：它就是要读取的底图“" + bmp + "”"), std::string::npos) << r.err;
      EXPECT_EQ(io::ReadFile(bmp), picture);
      EXPECT_TRUE(has_background());
    }
  }
  const Ran in_place = RunTool("resave " + Quoted(lesson) + " " + Quoted(lesson));
  ASSERT_EQ(in_place.status, 0) << in_place.err;
  const Ran render = RunTool("render " + Quoted(lesson) + " " + Quoted(bmp));
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_NE(io::ReadFile(bmp), picture);
  EXPECT_TRUE(has_background());
}

// A 2.00 lesson copied from a disk that ignores letter case ("lab.exp"
// beside "lab.BMP") and opened through a link to it keeps its background
// through resave, the link's own lesson rewritten in place included; and no
// output takes the bitmap's place under any spelling a later open would find
// first: render, compile, courseware and resave refuse it, naming the
// bitmap, and write nothing.
TEST(ToolOutputs, AnOldLessonKeepsABackgroundOfAnyLetterCaseReachedThroughALink) {
  const std::string folder = testing::NewFolder("tool_");
  std::filesystem::create_directories(io::JoinPath(folder, "real"));
  const std::string lesson = io::JoinPath(folder, "real/lab.exp"), bmp = io::JoinPath(folder, "real/lab.BMP");
  const std::string link = io::JoinPath(folder, "via.exp");
  const auto old = io::ReadFile(io::JoinPath(Source(), "fuzz/corpus/experiment/old_200.exp"));
  ASSERT_TRUE(old);
  ASSERT_TRUE(io::WriteFileAtomic(lesson, *old));
  const std::vector<uint8_t> picture = gfx::Bitmap(40, 30).ToBmpBytes();
  ASSERT_TRUE(io::WriteFileAtomic(bmp, picture));
  std::filesystem::create_symlink("real/lab.exp", link);
  const auto has_background = [&](const std::string& path) {
    const Ran dump = RunTool("dump " + Quoted(path));
    return dump.out.find("\"background\": {\"mode\": 1, ") != std::string::npos;
  };
  for (const std::string& opened : {lesson, link}) {
    SCOPED_TRACE(opened);
    EXPECT_TRUE(has_background(opened));
    const std::string resaved = io::JoinPath(folder, "resaved.exp");
    const Ran r = RunTool("resave " + Quoted(opened) + " " + Quoted(resaved));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_background(resaved));
    for (const std::string command : {"render", "compile", "courseware", "resave"}) {
      for (const std::string& out : {io::JoinPath(folder, "real/lab.bmp"), io::JoinPath(folder, "real/Lab.Bmp")}) {
        SCOPED_TRACE(command + " " + out);
        const Ran refused = RunTool(command + " " + Quoted(opened) + " " + Quoted(out));
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("不能写在“" + out + "”上：它就是要读取的底图“" + bmp + "”"), std::string::npos)
            << refused.err;
        EXPECT_FALSE(std::filesystem::exists(out));
      }
    }
  }
  // Saved in place through the link: the file it names is rewritten in the
  // current format, holding the picture; the link stays a link.
  const Ran in_place = RunTool("resave " + Quoted(link) + " " + Quoted(link));
  ASSERT_EQ(in_place.status, 0) << in_place.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(io::ReadFile(lesson), old);
  EXPECT_TRUE(has_background(lesson));
  EXPECT_EQ(io::ReadFile(bmp), picture);
}

// A background of a kind nothing here draws (a PNG's bytes in the block) is
// kept by every output as a damaged JPEG is, byte for byte: resave, compile
// and courseware write the lesson with it, placement and all, while render
// says it was left out.
TEST(ToolOutputs, ABackgroundNothingHereDrawsIsKeptByEveryOutput) {
  const std::string folder = testing::NewFolder("tool_");
  const crafted::PicturesLeftOut made(false, true);
  const std::string lesson = io::JoinPath(folder, "png.exp");
  ASSERT_TRUE(io::WriteFileAtomic(lesson, made.file));
  const Ran render = RunTool("render " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "png.png")));
  ASSERT_EQ(render.status, 0) << render.err;
  EXPECT_NE(render.err.find(made.said.back()), std::string::npos) << render.err;

  const std::string resaved = io::JoinPath(folder, "resaved.exp"), player = io::JoinPath(folder, "player"),
                    nxp = io::JoinPath(folder, "png.nxp");
  for (const std::string& command : {"resave " + Quoted(lesson) + " " + Quoted(resaved),
                                     "compile " + Quoted(lesson) + " " + Quoted(player),
                                     "courseware " + Quoted(lesson) + " " + Quoted(nxp)}) {
    const Ran r = RunTool(command);
    ASSERT_EQ(r.status, 0) << command << "\n" << r.err;
  }
  const auto saved = io::ReadFile(resaved);
  ASSERT_TRUE(saved);
  const std::optional<CompiledPayload> compiled = ReadCompiledPayload(io::FileReader(player));
  ASSERT_TRUE(compiled);
  const auto courseware_bytes = io::ReadFile(nxp);
  ASSERT_TRUE(courseware_bytes);
  const std::optional<CoursewarePayload> courseware = ReadCoursewarePayload(*courseware_bytes);
  ASSERT_TRUE(courseware);
  const struct {
    const char* what;
    io::SharedBytes bytes;
  } outputs[] = {{"resave", *saved}, {"compile", compiled->experiment}, {"courseware", courseware->experiment}};
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.what);
    std::unique_ptr<Model> model;
    ExperimentMedia media;
    sys::ScriptedInteraction ui;
    sys::ScopedUi scoped(&ui);
    ASSERT_TRUE(LoadExperiment(output.bytes, lesson, nullptr, model, media).Ok());
    EXPECT_EQ(media.background_mode, kBackgroundTopLeft);
    EXPECT_TRUE(std::ranges::equal(std::span<const uint8_t>(media.background), made.background));
    EXPECT_TRUE(std::ranges::equal(std::span<const uint8_t>(output.bytes), *saved)) << "as resave writes it";
  }
}

// Notes, a text box and a point label whose stored fonts and places no
// dialog makes (a height of -2^31, a size of 2^31-1 with no height, a
// place near the end of the ints) are drawn as the scene clips them: render
// writes the picture, and nothing overflows (the sanitizer build says so);
// dump shows every stored field as it was.
TEST(ToolOutputs, RenderDrawsNotesWhateverFontsAndPlacesTheyStore) {
  const std::string folder = testing::NewFolder("tool_");
  auto m = NewModel();
  crafted::PutCraftedFonts(*m);
  ExperimentMedia media;
  const std::string lesson = io::JoinPath(folder, "fonts.exp");
  ASSERT_TRUE(SaveExperiment(*m, media, lesson));
  const std::string png = io::JoinPath(folder, "fonts.png");
  for (const char* ticks : {"", " --ticks 3"}) {
    const Ran r = RunTool("render " + Quoted(lesson) + " " + Quoted(png) + ticks);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("QFont"), std::string::npos) << r.err;  // a height out of Qt's range
    EXPECT_EQ(io::ReadFile(png).value_or(std::vector<uint8_t>{}).size() > 24, true);
  }
  // Resaved, every note keeps what it stores.
  const std::string resaved = io::JoinPath(folder, "resaved.exp");
  ASSERT_EQ(RunTool("resave " + Quoted(lesson) + " " + Quoted(resaved)).status, 0);
  std::unique_ptr<Model> back;
  ASSERT_TRUE(LoadExperiment(resaved, nullptr, back, media).Ok());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::tie(back->notes[i].x, back->notes[i].y, back->notes[i].font_height, back->notes[i].font_size),
              std::tie(m->notes[i].x, m->notes[i].y, m->notes[i].font_height, m->notes[i].font_size));
  }
  EXPECT_EQ(back->multi_notes[0].font_height, crafted::kIntMin);
  EXPECT_EQ(back->multi_notes[1].height, crafted::kIntMin);
  EXPECT_EQ(back->points[0].font_height, crafted::kIntMin);
}

// An output that is a folder is refused by name before anything is
// written, in the words every tool and the window use: a save into it
// failed at its end with "not a regular file", and compile named nothing.
// A courseware's page that would go into a folder's place is refused too.
TEST(ToolOutputs, AnOutputThatIsAFolderIsRefusedByName) {
  const std::string folder = testing::NewFolder("tool_");
  const std::string lesson = io::JoinPath(io::JoinPath(Source(), "examples"), "free_fall.exp");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("#!player template\n")));
  const std::string sub = io::JoinPath(folder, "out");
  std::filesystem::create_directory(sub);
  for (const std::string command : {"resave", "render", "compile", "courseware"}) {
    SCOPED_TRACE(command);
    const Ran r = RunTool(command + " " + Quoted(lesson) + " " + Quoted(sub) +
                          (command == "compile" ? " --template " + Quoted(player) : ""));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("不能写在“" + sub + "”上：它是一个文件夹。\n", 0), 0u) << r.err;
  }
  std::filesystem::create_directory(io::JoinPath(folder, "page.htm"));
  const Ran page = RunTool("courseware " + Quoted(lesson) + " " + Quoted(io::JoinPath(folder, "page.nxp")));
  EXPECT_EQ(page.status, 1);
  EXPECT_EQ(page.err.rfind("不能写在“" + io::JoinPath(folder, "page.htm") + "”上：它是一个文件夹。\n", 0), 0u) << page.err;
  EXPECT_FALSE(std::filesystem::exists(io::JoinPath(folder, "page.nxp")));
  EXPECT_TRUE(std::filesystem::is_empty(sub));
}

// A lesson whose background is a small JPEG's bytes followed by `stray`
// more, saved as NAME in `folder`: nearly all of a large one is one
// picture's bytes.
std::string SaveLessonOfOnePicture(const std::string& folder, const std::string& name, size_t stray) {
  auto model = NewModel();
  ExperimentMedia media;
  std::vector<uint8_t> background = testing::FakeJpeg();
  background.resize(background.size() + stray, 0x5A);
  media.background_mode = kBackgroundTopLeft;
  media.background = std::move(background);
  const std::string path = io::JoinPath(folder, name);
  EXPECT_TRUE(io::WriteFileAtomic(path, WriteExperiment(*model, media)));
  return path;
}

// compile and courseware write the lesson as a save does, its picture from
// the bytes the lesson was read into, the template a piece at a time: a
// lesson of 96 MiB costs them no more than itself beside a small one's
// cost, where a copy of the lesson for the output, or the output gathered
// whole, costs two to four times that. What they write is the lesson's
// bytes.
TEST(ToolOutputs, CompileAndCoursewareHoldTheLessonOnce) {
  constexpr size_t kStray = size_t(96) << 20;
  const std::string folder = testing::NewFolder("tool_");
  const std::string player = io::JoinPath(folder, "builder.dat");
  ASSERT_TRUE(io::WriteFileAtomic(player, io::testing::StandInProgram("#!player template\n")));
  const std::string lessons[] = {SaveLessonOfOnePicture(folder, "small.exp", 0),
                                 SaveLessonOfOnePicture(folder, "large.exp", kStray)};
  for (const std::string command : {"compile", "courseware"}) {
    SCOPED_TRACE(command);
    long peak_kib[2] = {};
    for (int large = 0; large < 2; ++large) {
      const std::string out = io::JoinPath(folder, command + (large ? "-large" : "-small"));
      const PeakOutcome ran =
          RunCommandForPeak(Quoted(Tool()) + " " + command + " " + Quoted(lessons[large]) + " " + Quoted(out) +
                            (command == "compile" ? " --template " + Quoted(player) : "") + " > /dev/null 2>&1");
      ASSERT_EQ(ran.status, 0);
      peak_kib[large] = ran.peak_kib;
    }
    EXPECT_LT(peak_kib[1] - peak_kib[0], long(kStray / 1024) * 3 / 2)
        << "a lesson of " << kStray / 1024 << " KiB held at " << peak_kib[1] << " KiB, a small one at " << peak_kib[0];
  }
  const std::optional<std::vector<uint8_t>> lesson = io::ReadFile(lessons[1]);
  ASSERT_TRUE(lesson);
  const std::optional<CompiledPayload> compiled = ReadCompiledPayload(io::FileReader(io::JoinPath(folder, "compile-large")));
  ASSERT_TRUE(compiled);
  EXPECT_TRUE(compiled->experiment == *lesson);
  const std::optional<std::vector<uint8_t>> courseware = io::ReadFile(io::JoinPath(folder, "courseware-large"));
  ASSERT_TRUE(courseware);
  EXPECT_TRUE(std::equal(lesson->begin(), lesson->end(), courseware->begin()));
  EXPECT_EQ(courseware->size(), lesson->size() + 8) << "no sounds, the panel flag";
}

}  // namespace
}  // namespace mech
