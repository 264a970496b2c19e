// A lesson text whose last line has no line end, as a script or a text
// editor leaves it, is whole: the formats end a line at CR LF, LF or CR and
// ask none of the last. Every shipped circuit, classic circuit, gas-law and
// classic optics example, its line ends as shipped (CR LF), LF or CR alone,
// without its last one, is read by its lab's tool as the example itself:
// the same JSON, and in each form the same picture. They were refused as
// files cut short. A lesson that lost a line it needs is still said cut,
// naming the file.
//
// Each example in each form is a test of its own, its tool runs a few at a
// time: one after another, a lab's examples took minutes under the
// sanitizers, and a circuit whose picture is drawn after a thousand solves
// takes seconds to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/io/tests/cut_files.h"

// Named: the test sources compile together.
namespace unended_lessons_test {
namespace {

namespace fs = std::filesystem;

struct Lab {
  const char* name;  // in the tests' names
  const char* tool;
  const char* examples;  // their folder in the source tree
  const char* extension;
};

constexpr Lab kLabs[] = {
    {"circuit", "circuit-tool", "examples/circuit", ".ele"},
    {"classic_circuit", "volt-tool", "examples/classic_circuit", ".txt"},
    {"gas_law", "heat-tool", "examples/thermal", ".scp"},
    {"classic_optics", "light-tool", "examples/light", ".txt"},
};

// The line ends an example is read with, and their names in the tests'.
constexpr std::pair<const char*, const char*> kLineEnds[] = {{"\r\n", "crlf"}, {"\n", "lf"}, {"\r", "cr"}};

struct Lesson {
  const Lab* lab;
  fs::path example;
  size_t line_end;  // in kLineEnds
};

void PrintTo(const Lesson& lesson, std::ostream* out) {
  *out << lesson.example.filename().string() << " " << kLineEnds[lesson.line_end].second;
}

// Every lab's shipped examples, in every form.
std::vector<Lesson> ShippedLessons() {
  std::vector<Lesson> lessons;
  for (const Lab& lab : kLabs)
    for (const fs::path& example : io::testing::SourceFilesEndingIn(lab.examples, lab.extension))
      for (size_t end = 0; end < std::size(kLineEnds); ++end) lessons.push_back({&lab, example, end});
  return lessons;
}

// The example's line ends made `end`.
std::string WithLineEnds(const std::string& crlf, const std::string& end) {
  std::string out;
  for (size_t i = 0; i < crlf.size(); ++i) {
    if (crlf.compare(i, 2, "\r\n") == 0) {
      out += end;
      ++i;
    } else {
      out += crlf[i];
    }
  }
  return out;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// One run of the lab's tool: `command` ("info" or "render") on `bytes`,
// written as a lesson file of its own.
struct Job {
  std::string bytes;
  std::string command;
  std::string after = "";  // words after the lesson's; render's picture is its own
};

struct Done {
  std::string lesson;  // the file the tool was given
  SplitOutcome run;
  bool drew = false;  // a picture was made
  std::string picture;
};

// The runs, a few side by side, each with files of its own.
std::vector<Done> RunAll(const Lab& lab, const std::vector<Job>& jobs,
                         const io::testing::TempFolder& folder) {
  std::vector<Done> done(jobs.size());
  std::atomic<size_t> next = 0;
  const auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      const std::string stem = "lesson" + std::to_string(i);
      Done& d = done[i];
      d.lesson = folder.Write(stem + lab.extension, jobs[i].bytes);
      const std::string picture = (folder.path / (stem + ".png")).string();
      const std::string output = jobs[i].command == "render" ? " " + Quoted(picture) : jobs[i].after;
      d.run = RunCommandSplit(io::testing::BuiltProgramsFolder() + "/" + lab.tool + " " + jobs[i].command +
                                  " " + Quoted(d.lesson) + output,
                              (folder.path / (stem + ".err")).string());
      d.drew = fs::exists(picture);
      if (d.drew) d.picture = io::testing::ReadWhole(picture);
    }
  };
  std::vector<std::thread> workers;
  for (int k = 0; k < 4; ++k) workers.emplace_back(work);
  for (std::thread& w : workers) w.join();
  return done;
}

class UnendedLessons : public testing::TestWithParam<Lesson> {};

TEST_P(UnendedLessons, ReadAsWholeUnlessALineIsLost) {
  const Lab& lab = *GetParam().lab;
  const std::string whole = io::testing::ReadWhole(GetParam().example);
  ASSERT_TRUE(whole.ends_with("\r\n"));
  // What each run is for, by its place in the jobs.
  struct Unended {
    std::string bytes;
    size_t info, render;  // render: no job when npos
  };
  struct Lost {
    std::string bytes;
    size_t render;
  };
  std::vector<Job> jobs = {{whole, "info"}, {whole, "render"}};
  std::vector<Unended> unended;
  std::vector<Lost> lost;
  {
    const std::string end = kLineEnds[GetParam().line_end].first;
    const std::string ended = WithLineEnds(whole, end);
    const std::string bare = ended.substr(0, ended.size() - end.size());
    // Cut between the last line's CR and its LF, the line has its end,
    // read as the others are.
    unended.push_back({bare, jobs.size(), jobs.size() + 1});
    jobs.push_back({bare, "info"});
    jobs.push_back({bare, "render"});
    if (end == "\r\n") {
      unended.push_back({bare + "\r", jobs.size(), std::string::npos});
      jobs.push_back({bare + "\r", "info"});
    }
    // Without its last line, a line it needs is gone.
    const size_t last = ended.rfind(end, ended.size() - end.size() - 1) + end.size();
    lost.push_back({ended.substr(0, last), jobs.size()});
    jobs.push_back({lost.back().bytes, "render"});
  }
  const io::testing::TempFolder folder;
  const std::vector<Done> done = RunAll(lab, jobs, folder);
  ASSERT_EQ(done[0].run.status, 0) << done[0].run.err;
  ASSERT_EQ(done[1].run.status, 0) << done[1].run.err;
  ASSERT_FALSE(done[1].picture.empty());
  for (const Unended& u : unended) {
    SCOPED_TRACE(
        testing::PrintToString(u.bytes.substr(u.bytes.size() - std::min<size_t>(u.bytes.size(), 12))));
    const SplitOutcome& read = done[u.info].run;
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(read.out, done[0].run.out);
    if (u.render == std::string::npos) continue;
    EXPECT_EQ(done[u.render].run.status, 0) << done[u.render].run.err;
    EXPECT_TRUE(done[u.render].picture == done[1].picture) << "drawn otherwise";
  }
  for (const Lost& l : lost) {
    SCOPED_TRACE(
        testing::PrintToString(l.bytes.substr(l.bytes.size() - std::min<size_t>(l.bytes.size(), 12))));
    const Done& cut = done[l.render];
    EXPECT_EQ(cut.run.status, 1);
    EXPECT_EQ(cut.run.out, "");
    EXPECT_FALSE(cut.drew);
    EXPECT_TRUE(cut.run.err.starts_with("无法打开文件“" + cut.lesson + "”（文件不完整，它在第 " +
                                        std::to_string(l.bytes.size()) + " 字节处"))
        << cut.run.err;
  }
}

std::string NameOf(const testing::TestParamInfo<Lesson>& info) {
  std::string name = std::string(info.param.lab->name) + "_" + info.param.example.stem().string() + "_" +
                     kLineEnds[info.param.line_end].second;
  std::ranges::replace_if(
      name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, UnendedLessons, testing::ValuesIn(ShippedLessons()), NameOf);

// Every lab ships examples enough to stand for its lessons.
TEST(ShippedLessons, EveryLabHasSome) {
  for (const Lab& lab : kLabs)
    EXPECT_GE(io::testing::SourceFilesEndingIn(lab.examples, lab.extension).size(), 4u) << lab.examples;
}

// A lesson cut inside the last character of its last line (half of a GBK
// character of two bytes left) is cut, however its reader takes that line:
// each lab's tool says so, naming the file, and binds nothing. Without its
// line end, the same line whole is whole. A line of words after the lesson
// stands for a last line the tables read as text; the gas-law lesson ending
// in the name 空气体 is cut so as shipped.
TEST(CutInsideACharacter, EveryLabsToolSaysItCut) {
  const io::testing::TempFolder folder;
  // Longer than a heading, which a short last line might be cut from.
  std::string note = "\r\n";
  for (int i = 0; i < 40; ++i) note += "\xCB\xB5\xC3\xF7";  // 说明
  std::vector<std::pair<const Lab*, std::string>> cases;
  for (const Lab& lab : kLabs) {
    const std::string whole =
        io::testing::ReadWhole(io::testing::SourceFilesEndingIn(lab.examples, lab.extension)[0]);
    cases.emplace_back(&lab, whole.substr(0, whole.size() - 2) + note);
  }
  const std::string coupled = io::testing::ReadSourceFile("examples/thermal/coupled_cylinders.scp");
  ASSERT_TRUE(coupled.ends_with("\xBF\xD5\xC6\xF8\xCC\xE5\r\n"));  // 空气体
  cases.emplace_back(&kLabs[2], coupled.substr(0, coupled.size() - 2));
  for (const auto& [lab, whole] : cases) {
    SCOPED_TRACE(lab->tool);
    const std::string half = whole.substr(0, whole.size() - 1);
    const std::string bound = (folder.path / "bound").string();
    const std::vector<Done> done =
        RunAll(*lab, {{whole, "info"}, {half, "info"}, {half, "bind", " " + Quoted(bound)}}, folder);
    EXPECT_EQ(done[0].run.status, 0) << done[0].run.err;
    for (const Done& cut : {done[1], done[2]}) {
      EXPECT_EQ(cut.run.status, 1);
      EXPECT_TRUE(cut.run.err.starts_with("无法打开文件“" + cut.lesson + "”（文件不完整，它在第 " +
                                          std::to_string(half.size()) + " 字节处"))
          << cut.run.err;
    }
    EXPECT_FALSE(fs::exists(bound));
  }
}

}  // namespace
}  // namespace unended_lessons_test
