// The reader of the experiment text: the layout, the records' numbers in
// their places, and every kind of damage refused as a whole.
#include "circuit/documents/experiment_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "circuit/documents/curve.h"
#include "circuit/documents/payload.h"
#include "circuit/documents/tests/text_builder.h"
#include "platform/io/testing/lab_lessons.h"

namespace circuit::testing {
namespace {

ExperimentText Read(const std::vector<std::string>& lines, ReadOutcome* outcome = nullptr) {
  ExperimentText text;
  const ReadOutcome got = ReadExperimentText(TextBuilder::Bytes(lines), text);
  if (outcome != nullptr) *outcome = got;
  return text;
}

TEST(ExperimentText, ComponentsAndWiresInRecordOrder) {
  for (bool black_box : {true, false}) {
    SCOPED_TRACE(black_box);
    TextBuilder b(black_box);
    b.Component("电池1", 1, {"0.5", "-1.5"})
        .Component("电阻1", 8, {"10"})
        .Wire("电池1", 1, "电阻1", 1, 3)
        .Wire("电阻1", 2, "电池1", 2);
    ReadOutcome outcome;
    const ExperimentText text = Read(b.Lines(), &outcome);
    ASSERT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(text.has_black_box, black_box);
    EXPECT_TRUE(text.has_components);
    ASSERT_EQ(text.records.size(), 4u);
    const auto& cell = std::get<ComponentRecord>(text.records[0]);
    EXPECT_EQ(cell.name, "电池1");
    EXPECT_EQ(cell.x, 100);
    EXPECT_EQ(cell.type, 1);
    EXPECT_EQ(cell.value_count, 2);
    EXPECT_EQ(cell.values[0], 0.5f);
    EXPECT_EQ(cell.values[1], -1.5f);
    EXPECT_EQ(cell.terminal_count, 2);
    const auto& wire = std::get<WireRecord>(text.records[2]);
    EXPECT_EQ(wire.name1, "电池1");
    EXPECT_EQ(wire.name2, "电阻1");
    EXPECT_EQ(wire.terminal1, 1);
    EXPECT_EQ(wire.color, 255);
    EXPECT_TRUE(wire.direction_shown);
    ASSERT_EQ(wire.points.size(), 3u);
    EXPECT_EQ(wire.points[2].x, 20);
    EXPECT_EQ(wire.points[2].y, 22);
    EXPECT_EQ(std::get<WireRecord>(text.records[3]).name1, "电阻1");
    EXPECT_EQ(b.Lines()[text.next_line], "自定义变量");
  }
}

TEST(ExperimentText, BlackBoxBlock) {
  std::vector<std::string> lines = TextBuilder().Lines();
  lines[4] = "2";
  lines[5] = "口令";
  lines[6] = "10";
  lines[9] = "-40";
  const ExperimentText text = Read(lines);
  EXPECT_TRUE(text.black_box_closed);
  EXPECT_EQ(text.black_box_password, "口令");
  EXPECT_EQ(text.black_box_rect[0], 10);
  EXPECT_EQ(text.black_box_rect[3], -40);
}

TEST(ExperimentText, ValuesAndExtrasLandInTheirPlaces) {
  TextBuilder b;
  b.Component("伏特表1", 17, {}, 3, {"1", "10", "0.0006"})
      .Component("信号灯1", 26, {"3"}, 2, {"5.5", "0.25"})
      .Component("电铃1", 25, {"0.1"}, 2, {"12"})
      .Component("奇怪1", 40, {}, 2)
      .Component("变阻器1", 14, {"120", "0.25"}, 4)
      .Component("电阻1", 8, {"47"});
  ReadOutcome outcome;
  const ExperimentText text = Read(b.Lines(), &outcome);
  ASSERT_TRUE(outcome.ok);
  ASSERT_EQ(text.records.size(), 6u);
  const auto& meter = std::get<ComponentRecord>(text.records[0]);
  EXPECT_EQ(meter.value_count, 3);
  EXPECT_EQ(meter.values[0], 1.0f);
  EXPECT_EQ(meter.values[2], 0.0006f);
  EXPECT_EQ(meter.terminal_count, 3);
  const auto& lamp = std::get<ComponentRecord>(text.records[1]);
  EXPECT_EQ(lamp.value_count, 3);
  EXPECT_EQ(lamp.values[0], 3.0f);
  EXPECT_EQ(lamp.values[1], 5.5f);
  EXPECT_EQ(lamp.values[2], 0.25f);
  const auto& bell = std::get<ComponentRecord>(text.records[2]);
  EXPECT_EQ(bell.value_count, 2);
  EXPECT_EQ(bell.values[1], 12.0f);
  const auto& odd = std::get<ComponentRecord>(text.records[3]);
  EXPECT_EQ(odd.type, 40);
  EXPECT_EQ(odd.value_count, 0);
  EXPECT_EQ(odd.terminal_count, 2);  // read straight after the zoom line
  EXPECT_EQ(std::get<ComponentRecord>(text.records[4]).terminal_count, 4);
  EXPECT_EQ(std::get<ComponentRecord>(text.records[5]).values[0], 47.0f);
}

TEST(ExperimentText, RecordsStartFiftyLinesAfterTheTerminalCountWhateverTheyHold) {
  TextBuilder b;
  b.Component("电阻1", 8, {"10"}).Component("电阻2", 8, {"20"});
  std::vector<std::string> lines = b.Lines();
  // A stray number in the first record's padding is skipped by position.
  lines[b.RecordStart(0) + 20] = "12345";
  EXPECT_EQ(std::get<ComponentRecord>(Read(lines).records[1]).name, "电阻2");
  // One padding line short: the next record is taken a line late, from its
  // x line on, and misread.
  lines.erase(lines.begin() + static_cast<long>(b.RecordStart(0)) + 30);
  ReadOutcome outcome;
  const ExperimentText text = Read(lines, &outcome);
  ASSERT_TRUE(outcome.ok);
  const auto& misread = std::get<ComponentRecord>(text.records[1]);
  EXPECT_EQ(misread.name, "100");
  EXPECT_EQ(misread.type, 0);
}

TEST(ExperimentText, TypeCodeIsTheLowEightBits) {
  TextBuilder b;
  b.Component("电池1", 1, {"0.5", "-1.5"});
  std::vector<std::string> lines = b.Lines();
  lines[b.RecordStart(0) + 5] = "257";
  EXPECT_EQ(std::get<ComponentRecord>(Read(lines).records[0]).type, 1);
}

// Another lab's lesson is said to be one, naming its lab, where it was said
// to be no experiment; a classic circuit text is another lab's only in a
// version this reader does not convert.
TEST(ExperimentText, AnotherLabsLessonIsSaidForWhatItIs) {
  struct Case {
    std::string what, bytes, lab;
  };
  std::vector<Case> cases;
  for (const io::testing::LabLesson& l : io::testing::kLabLessons)
    if (l.lab != std::string_view(io::kCircuitLab))
      cases.push_back({l.example, io::testing::ExampleBytes(l.example), l.lab});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExperimentText t;
    const ReadOutcome outcome = ReadExperimentText(c.bytes, t);
    EXPECT_FALSE(outcome.ok);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0],
              "这是" + c.lab + "的实验，另一个实验室的实验，不是TorvaneCircuitPlayer的实验，不能播放。");
  }
}

TEST(ExperimentText, VersionLineAndClassicTitles) {
  struct Case {
    std::string first, second;
    bool ok;
  };
  // A classic title on a text laid out in the current format: converted as
  // classic, which it is not, so refused.
  const Case cases[] = {
      {"随便什么", "5.00", true},
      {"Torvane--电学", "5.00 ", false},
      {"Torvane--电学", "4.00", false},
      {"Torvane 电路部分 v2.0.0.0", "x", false},
      {"Torvane 电路部分 v3.2 Quillmark", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + "|" + c.second);
    std::vector<std::string> lines = TextBuilder().Lines();
    lines[0] = c.first;
    lines[1] = c.second;
    ReadOutcome outcome;
    Read(lines, &outcome);
    EXPECT_EQ(outcome.ok, c.ok);
    if (!c.ok) {
      ASSERT_EQ(outcome.messages.size(), 1u);
      EXPECT_EQ(outcome.messages[0].rfind(kMsgNotAnExperiment, 0), 0u) << outcome.messages[0];
    }
  }
  const std::pair<const char*, int> titles[] = {{"Torvane 电路部分 v2.0.0.0", 2},
                                                {"Torvane 电路部分 v3.0.0.0", 3},
                                                {"Torvane 电路部分 v3.0 Quillmark Merrow", 3},
                                                {"Torvane 电路部分 v3.2 Quillmark Merrow", -3},
                                                {"Torvane 电路部分 v3.2 Quillmark", -3},
                                                {"Torvane 电路部分 v3.2", 0}};
  for (auto [title, format] : titles) EXPECT_EQ(ClassicFormatOf(title), format) << title;
}

TEST(ExperimentText, WithoutItsComponentSectionTheTextSaysSoAndBuildsNothing) {
  std::vector<std::string> lines = TextBuilder(false).Lines();
  lines[3] = "自定义变量";
  lines[4] = "0";
  ReadOutcome outcome;
  const ExperimentText text = Read(lines, &outcome);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.messages, std::vector<std::string>{kMsgOpenFailed});
  EXPECT_FALSE(text.has_components);
  EXPECT_TRUE(text.records.empty());
  EXPECT_EQ(text.next_line, 3u);
}

// The later sections may be left out at the end of the text: a text may
// stop after its last wire, or after any section.
TEST(ExperimentText, LaterSectionsMayBeMissingAtTheEnd) {
  TextBuilder b;
  b.Component("电池1", 1, {"0.5", "-1.5"}).Component("电阻1", 8, {"10"}).Wire("电池1", 1, "电阻1", 1);
  const std::vector<std::string> whole = b.Lines();
  for (size_t dropped : {6u, 4u, 2u}) {
    SCOPED_TRACE(dropped);
    const std::vector<std::string> lines(whole.begin(), whole.end() - static_cast<long>(dropped));
    ReadOutcome outcome;
    const ExperimentText text = Read(lines, &outcome);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(text.records.size(), 3u);
    EXPECT_EQ(text.next_line, whole.size() - 6);
  }
}

// A scene holds no more components and wires than the solver has
// unknowns; a text with more is refused by its count, with the reader's
// message, the count's line and why, and one longer than any experiment by
// its size.
TEST(ExperimentText, RecordsAndBytesAreCapped) {
  for (const int count : {kMaxRecords, kMaxRecords + 1}) {
    SCOPED_TRACE(count);
    TextBuilder b;
    for (int k = 0; k < count; ++k) b.Component("电阻" + std::to_string(k), 8, {"10"});
    ReadOutcome outcome;
    const ExperimentText text = Read(b.Lines(), &outcome);
    EXPECT_EQ(outcome.ok, count <= kMaxRecords);
    EXPECT_EQ(text.records.size(), count <= kMaxRecords ? static_cast<size_t>(count) : 0u);
    if (count > kMaxRecords) {
      // The count stands on the line before the first record.
      EXPECT_EQ(outcome.messages, std::vector<std::string>{std::string(kMsgNotAnExperiment) + "实验文件第 " +
                                                           std::to_string(b.RecordStart(0)) +
                                                           " 行的器件和导线数量 501 不在 0 到 500 之间。"});
    }
  }
  std::string padded = TextBuilder().Bytes();
  padded.resize(kMaxExperimentTextBytes, '\n');
  ExperimentText text;
  EXPECT_TRUE(ReadExperimentText(padded, text).ok);
  padded.push_back('\n');
  const ReadOutcome refused = ReadExperimentText(padded, text);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.messages, std::vector<std::string>{std::string(kMsgPayloadOpenError) + "：实验文件有 " +
                                                       std::to_string(kMaxExperimentTextBytes + 1) + " 字节，至多 " +
                                                       std::to_string(kMaxExperimentTextBytes) + " 字节。"});
}

// The sections after the components, written by a small generator: what a
// scene recomputes and draws at every computation is bounded, and a text
// that passes a bound is refused at the line where it does.
class Sections {
 public:
  Sections() : lines_(TextBuilder().Lines()) { lines_.resize(lines_.size() - 6); }

  Sections& Variables(int n) {
    Heading("自定义变量", n);
    for (int k = 0; k < n; ++k) {
      lines_.insert(lines_.end(), {"v" + std::to_string(k), "", "1"});
      lines_.insert(lines_.end(), 50, "0");
    }
    return *this;
  }
  // Texts of the given lines each.
  Sections& Texts(const std::vector<std::vector<std::string>>& texts) {
    Heading("注释文本", static_cast<int>(texts.size()));
    for (const auto& t : texts) {
      lines_.insert(lines_.end(), {"10", "10", "1", "0", "-12", "0", "9", "0", "0", "0", "0", "宋体"});
      lines_.push_back(std::to_string(t.size()));
      for (const std::string& l : t) Add(l);
      lines_.insert(lines_.end(), 50, "0");
    }
    return *this;
  }
  Sections& Curves(const std::vector<int>& sides) {
    Heading("曲线", static_cast<int>(sides.size()));
    for (int side : sides) {
      lines_.insert(lines_.end(), {"0", "0", "175", "175", "1", "1", "0", "x", "y"});
      Add(std::to_string(side - kCurveSize));
      Add(std::to_string(side - kCurveSize));
      lines_.insert(lines_.end(), 48, "0");
    }
    return *this;
  }
  const std::vector<std::string>& Lines() const { return lines_; }
  // Line numbers (from 1) of the lines added by Add and the counts.
  std::vector<size_t> marks;

 private:
  void Heading(const char* heading, int n) {
    lines_.push_back(heading);
    Add(std::to_string(n));
  }
  void Add(const std::string& line) {
    lines_.push_back(line);
    marks.push_back(lines_.size());
  }
  std::vector<std::string> lines_;
};

std::string Fields(int n) {
  std::string line;
  for (int k = 0; k < n; ++k) line += "{v}";
  return line;
}

TEST(ExperimentText, SectionsAreBoundedAtTheLineThatPassesTheBound) {
  using Lines = std::vector<std::string>;
  const std::string at = "实验文件第 ";
  // Too many records: the reader's message first.
  const std::string records = std::string(kMsgNotAnExperiment) + at;
  struct Case {
    const char* what;
    std::function<void(Sections&)> make;
    int refused_mark;
    std::string message;
    bool too_many_records = false;
  };
  const Case cases[] = {
      {"500 variables", [](Sections& s) { s.Variables(500); }, -1, ""},
      {"501 variables", [](Sections& s) { s.Variables(501); }, 0, " 行的自定义变量数量 501 不在 0 到 500 之间。", true},
      {"100 texts", [](Sections& s) { s.Texts(std::vector<Lines>(100, Lines{"x"})); }, -1, ""},
      {"101 texts", [](Sections& s) { s.Texts(std::vector<Lines>(101, Lines{"x"})); }, 0,
       " 行的注释文本数量 101 不在 0 到 100 之间。", true},
      {"a text of 600 lines keeps 500", [](Sections& s) { s.Texts({Lines(600, "x")}); }, -1, ""},
      {"1000 lines in all", [](Sections& s) { s.Texts({Lines(500, "x"), Lines(500, "y")}); }, -1, ""},
      {"1001 lines in all", [](Sections& s) { s.Texts({Lines(400, "x"), Lines(400, "y"), Lines(201, "z")}); },
       1 + 400 + 400 + 200, " 行：注释文本合计超过 1000 行。"},
      {"100 fields in a text", [](Sections& s) { s.Texts({{Fields(30), Fields(30), Fields(30), Fields(10)}}); }, -1, ""},
      {"101 fields in a text", [](Sections& s) { s.Texts({{Fields(30), Fields(30), Fields(30), Fields(11)}}); }, 4,
       " 行：一个注释文本中的变量域超过 100 个。"},
      // A line resolves at most 30 fields, and only in its first 1023 bytes.
      {"fields a line never resolves",
       [](Sections& s) { s.Texts({{Fields(300), Fields(300), Fields(300), std::string(1100, '.') + Fields(300)}}); },
       -1, ""},
      {"20 curves", [](Sections& s) { s.Curves(std::vector<int>(20, 350)); }, -1, ""},
      {"21 curves", [](Sections& s) { s.Curves(std::vector<int>(21, 350)); }, 0, " 行的曲线数量 21 不在 0 到 20 之间。",
       true},
      {"curve pictures within the budget", [](Sections& s) { s.Curves({2828, 2828}); }, -1, ""},
      {"curve pictures past the budget", [](Sections& s) { s.Curves({2828, 2828, 100}); }, 6,
       " 行：曲线的图片太大：合计超过 1600 万像素。"},
      {"the largest curve counts at its largest side", [](Sections& s) { s.Curves({100000}); }, 2,
       " 行：曲线的图片太大：合计超过 1600 万像素。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sections sections;
    c.make(sections);
    ReadOutcome outcome;
    const ExperimentText text = Read(sections.Lines(), &outcome);
    if (c.refused_mark < 0) {
      EXPECT_TRUE(outcome.ok);
      EXPECT_TRUE(outcome.messages.empty());
      for (const TextRecord& t : text.texts) EXPECT_LE(t.lines.size(), kTextRecordLines);
      continue;
    }
    EXPECT_FALSE(outcome.ok);
    const size_t line = sections.marks[static_cast<size_t>(c.refused_mark)];
    EXPECT_EQ(outcome.messages,
              std::vector<std::string>{(c.too_many_records ? records : at) + std::to_string(line) + c.message});
    EXPECT_TRUE(text.texts.empty());
  }
}

// Whole-number lines come back as written up to the ends of the int32
// range, past what single precision holds (2^24 + 1), and one past either
// end is refused naming its line and value: a component's place.
TEST(ExperimentText, WholeNumbersComeBackExactlyToTheEndsOfTheIntegers) {
  TextBuilder b;
  b.Component("电池1", 1, {"0.5", "-1.5"}).Component("电阻1", 8, {"10"}).Wire("电池1", 1, "电阻1", 1);
  const std::vector<std::string> good = b.Lines();
  const size_t x = b.RecordStart(0) + 1;
  for (const int64_t v : {int64_t{2147483647}, int64_t{-2147483648LL}, int64_t{16777217}, int64_t{-16777217},
                          int64_t{100000001}, int64_t{2147483648LL}, int64_t{-2147483649LL}}) {
    SCOPED_TRACE(v);
    std::vector<std::string> lines = good;
    lines[x] = std::to_string(v);
    ReadOutcome outcome;
    const ExperimentText text = Read(lines, &outcome);
    if (v >= INT32_MIN && v <= INT32_MAX) {
      EXPECT_TRUE(outcome.ok);
      ASSERT_FALSE(text.records.empty());
      EXPECT_EQ(std::get<ComponentRecord>(text.records[0]).x, v);
    } else {
      EXPECT_FALSE(outcome.ok);
      EXPECT_EQ(outcome.messages, std::vector<std::string>{std::string(kMsgNotAnExperiment) + "'" + std::to_string(v) +
                                                           "' 超出整数的范围 -2147483648 到 2147483647（第 " +
                                                           std::to_string(x + 1) + " 行）。"});
    }
  }
}

// Refused naming the line and what it holds, as every lab's reader says it:
// a number out of the range its place keeps (a resistance of 1e308, a count
// of 2^31) as such, anything else as no number, a count by what is wrong
// with it. They were all "这不是一个有效的实验文件" and no more.
TEST(ExperimentText, DamagedTextsAreRefusedWhole) {
  TextBuilder b;
  b.Component("电池1", 1, {"0.5", "-1.5"}).Component("电阻1", 8, {"10"}).Wire("电池1", 1, "电阻1", 1);
  const std::vector<std::string> good = b.Lines();
  const size_t count = b.RecordStart(0) - 1, cell = b.RecordStart(0), resistor = b.RecordStart(1),
               wire = b.RecordStart(2);
  const std::string int32 = " 超出整数的范围 -2147483648 到 2147483647";
  const std::string float32 = " 超出单精度浮点数的范围，绝对值至多约 3.4E+38";
  // After the value: what is said of it, the line (1-based) standing for @.
  struct Case {
    const char* what;
    size_t line;
    std::string value, said;
  };
  const Case cases[] = {
      {"negative record count", count, "-1", "实验文件第 @ 行的数量 -1 小于 0。"},
      {"more records than lines", count, "100000", "实验文件第 @ 行的数量 100000 需要后面有 "},
      {"a huge count", count, "2147483647", "实验文件第 @ 行的数量 2147483647 需要后面有 "},
      {"a count of 2^31", count, "2147483648", "'2147483648'" + int32 + "（第 @ 行）。"},
      {"a count of -2^31", count, "-2147483648", "实验文件第 @ 行的数量 -2147483648 小于 0。"},
      {"negative terminal count", cell + 10, "-2", "实验文件第 @ 行的数量 -2 小于 0。"},
      {"eleven terminals", cell + 10, "11", "实验文件第 @ 行的数量 11 不在 0 到 10 之间。"},
      {"NAN", cell + 8, "NAN", "'NAN' 不是有效的浮点数值（第 @ 行）。"},
      {"INF", cell + 8, "INF", "'INF' 不是有效的浮点数值（第 @ 行）。"},
      {"beyond double", cell + 9, "1e999", "'1e999'" + float32 + "（第 @ 行）。"},
      {"beyond single", cell + 9, "3.5E38", "'3.5E38'" + float32 + "（第 @ 行）。"},
      {"a voltage of 1e308", cell + 9, "1e308", "'1e308'" + float32 + "（第 @ 行）。"},
      {"a resistance of -1e308", resistor + 8, "-1e308", "'-1e308'" + float32 + "（第 @ 行）。"},
      {"not a number", cell + 7, "abc", "'abc' 不是有效的浮点数值（第 @ 行）。"},
      {"a comma", cell + 8, "1,5", "'1,5' 不是有效的浮点数值（第 @ 行）。"},
      {"an integer line holding a fraction", cell + 1, "1.5", "'1.5' 不是有效的整数值（第 @ 行）。"},
      {"an integer line beyond 32 bits", cell + 2, "4294967296", "'4294967296'" + int32 + "（第 @ 行）。"},
      {"a flag that is no integer", cell + 3, "yes", "'yes' 不是有效的整数值（第 @ 行）。"},
      {"negative point count", wire + 10, "-1", "实验文件第 @ 行的数量 -1 小于 0。"},
      {"more points than lines", wire + 10, "40", "实验文件第 @ 行的数量 40 需要后面有 "},
      {"a wire terminal that is no integer", wire + 4, "一", "'一' 不是有效的整数值（第 @ 行）。"},
      {"a wire point of 2^31", wire + 11, "2147483648", "'2147483648'" + int32 + "（第 @ 行）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = good;
    lines[c.line] = c.value;
    ReadOutcome outcome;
    const ExperimentText text = Read(lines, &outcome);
    EXPECT_FALSE(outcome.ok);
    std::string said = c.said;
    said.replace(said.find('@'), 1, std::to_string(c.line + 1));
    said = kMsgNotAnExperiment + said;
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0].substr(0, said.size()), said);
    EXPECT_TRUE(text.records.empty());
  }
  // Cut anywhere in the records: a missing line.
  for (size_t keep : {count, cell + 4, cell + 30, wire + 12, good.size() - 7}) {
    SCOPED_TRACE(keep);
    ReadOutcome outcome;
    Read(std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(keep)), &outcome);
    EXPECT_FALSE(outcome.ok);
  }
  ReadOutcome outcome;
  Read(good, &outcome);
  EXPECT_TRUE(outcome.ok);
}

}  // namespace
}  // namespace circuit::testing
