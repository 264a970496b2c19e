// Classic circuit experiments of all three formats converted into current
// records: names by kind and place, values, positions, wires through their
// numbered links, notes and the black box.
#include "circuit/documents/classic_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "circuit/documents/tests/classic_builder.h"
#include "circuit/documents/tests/text_builder.h"

namespace circuit::testing {
namespace {

// With ok given, the caller must judge the outcome; without it, a refused text fails the test
// here.
ExperimentText Convert(const ClassicBuilder& b, bool* ok = nullptr) {
  ExperimentText text;
  const ReadOutcome outcome = ReadExperimentText(TextBuilder::Bytes(b.Lines()), text);
  if (ok != nullptr) {
    *ok = outcome.ok;
  } else {
    EXPECT_TRUE(outcome.ok);
  }
  return text;
}

// Keeps the order of the records and skips other kinds. An index into the result is therefore not
// the number in the name: in the first test index 5 is the switch named 7, because two codes
// before it built nothing.
std::vector<ComponentRecord> Components(const ExperimentText& t) {
  std::vector<ComponentRecord> out;
  for (const CircuitRecord& r : t.records) {
    if (const auto* c = std::get_if<ComponentRecord>(&r)) out.push_back(*c);
  }
  return out;
}

std::vector<WireRecord> Wires(const ExperimentText& t) {
  std::vector<WireRecord> out;
  for (const CircuitRecord& r : t.records) {
    if (const auto* w = std::get_if<WireRecord>(&r)) out.push_back(*w);
  }
  return out;
}

using Part = ClassicBuilder::Part;

// The values change places between the classic lines and the current record, differently for each
// kind. The bulb has 12 Ω in d1 and 3 W in d4, and its record begins with the voltage these give,
// the root of 12 × 3 = 6. A switch has its resistance from the state line instead: state 1 is
// open, state 0 closed.
TEST(ClassicText, ComponentsAreNamedByKindAndPlaceWithTheirValues) {
  ClassicBuilder b(3);
  b.Component({.code = 21, .x = 10, .y = 20, .d = {"0.5", "-1.5", "0", "0", "0", "0", "0"}})
      .Component({.code = 7, .state = 1})
      .Component({.code = 1, .d = {"47", "0", "0", "0", "0", "0", "0"}})
      .Component({.code = 6, .d = {"12", "0", "0.7", "3", "0", "0", "0"}})
      .Component({.code = 52, .d = {"100", "0", "0", "0.0001", "0", "0", "0"}})
      .Component({.code = 83})
      .Component({.code = 71})
      .Component({.code = 7, .state = 0})
      .Component({.code = 14, .d = {"0.3", "0", "0", "0", "0", "0", "0"}})
      .Component({.code = 93, .d = {"1", "0", "0", "4", "50", "0.2", "0"}})
      .Rheostat(300, 200, "120", "0.25", {});
  const ExperimentText t = Convert(b);
  EXPECT_EQ(t.classic_format, 3);
  const std::vector<ComponentRecord> c = Components(t);
  // The expected numbers pass through float where the decimal has no exact binary form, because
  // the record holds its values in single precision.
  struct Expected {
    const char* name;
    ComponentType type;
    std::vector<double> values;
  };
  // The lead-out (83) and the unknown code (71) build nothing but keep
  // their places in the numbering.
  const Expected expected[] = {
      {"干电池0", 1, {0.5, -1.5}},
      {"单刀单掷开关1", 15, {double(float(OpenResistance))}},
      {"电阻2", 8, {47}},
      {"灯泡3", 24, {6, 3, double(0.7f), 12}},
      {"电流计4", 19, {100, 200}},
      {"单刀单掷开关7", 15, {0}},  // ClosedResistance is 0 in single precision
      {"变阻箱8", 10, {double(0.3f)}},
      {"交流发电机原理9", 29, {double(0.2f), 50, 4, 1}},  // field before speed
      {"滑动变阻器10", 14, {120, 0.25}},
  };
  // This must stop the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(c.size(), std::size(expected));
  for (size_t i = 0; i < c.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(c[i].name, expected[i].name);
    EXPECT_EQ(c[i].type, expected[i].type);
    ASSERT_EQ(c[i].value_count, static_cast<int>(expected[i].values.size()));
    // The comparison allows a few units in the last place, which leaves room for rounding in
    // derived values such as the bulb's 6.
    for (size_t k = 0; k < expected[i].values.size(); ++k) EXPECT_FLOAT_EQ(c[i].values[k], expected[i].values[k]);
    EXPECT_EQ(c[i].zoom, 0);  // refused by the picture: natural size
    EXPECT_FALSE(c[i].label);
  }
  EXPECT_EQ(c[0].x, 10);
  EXPECT_EQ(c[0].y, 20);
  // The rheostats' section follows the components, so the rheostat comes last and takes number 10
  // after the places 0 to 9.
  EXPECT_EQ(c.back().x, 300);
}

// Each part lists link numbers, and a wire names the two links it joins. For the first wire, 12 is
// the second link of the resistor, giving terminal 2 of 电阻0, and 32 is the fourth link of the
// rheostat, giving terminal 2 of its inner part 1. Six wires are written and two are built.
TEST(ClassicText, WiresRunBetweenThePartsTheirLinksName) {
  ClassicBuilder b(-3);
  b.Component({.code = 1, .link1 = 11, .link2 = 12})
      .Component({.code = 4, .link1 = 21, .link2 = 22})
      .Rheostat(300, 200, "120", "0.5", {31, 0, 0, 32})
      .Wire(12, 32, {{150, 60}, {150, 90}})
      .Wire(11, 22)
      .Wire(21, 99)        // no record holds 99: no wire
      .Wire(12, 21, {}, 2)  // state 2: passed over
      .Wire(31, 11, {}, 0)  // state 0 ends the table
      .Wire(11, 21);
  const std::vector<WireRecord> w = Wires(Convert(b));
  // The last wire has state 1 and two known links, so it would be a third one here if reading went
  // on past the state 0 before it.
  ASSERT_EQ(w.size(), 2u);
  // 电阻0:2,滑动变阻器2:1_2
  EXPECT_EQ(w[0].name1, "电阻0");
  EXPECT_EQ(w[0].terminal1, 2);
  EXPECT_EQ(w[0].name2, "滑动变阻器2元件1");
  EXPECT_EQ(w[0].terminal2, 2);
  EXPECT_TRUE(w[0].classic);
  EXPECT_EQ(w[0].classic_from, 2);
  EXPECT_EQ(w[0].classic_to, 2);
  EXPECT_EQ(w[0].points, (std::vector<WirePoint>{{150, 60}, {150, 90}}));
  EXPECT_FALSE(w[0].curved);
  // The digital voltmeter's second terminal is the one its reading is taken
  // across: the 3 V terminal of its meter, inner part 1.
  EXPECT_EQ(w[1].name1, "电阻0");
  EXPECT_EQ(w[1].terminal1, 1);
  EXPECT_EQ(w[1].name2, "数字式伏特表1元件1");
  EXPECT_EQ(w[1].terminal2, 2);
  EXPECT_EQ(w[1].classic_to, 2);
}

// A designation holds two ends parted by a comma, each a component's name, a colon and a terminal;
// kinds with inner parts may put the part's number and an underscore before the terminal. For 2_1
// and 2_2 the terminals counted over the whole component are 2 × (2 - 1) + 1 = 3 and 2 × (2 - 1) +
// 2 = 4.
TEST(ClassicText, DesignationsSplitByKind) {
  struct Case {
    const char* designation;
    bool ok;
    LegacyWireEnds ends;
  };
  // The expected numbers are the two terminals on the inner parts, then the two on the whole
  // components. They can differ: terminal 1 of the digital ammeter is terminal 2 of its inner part
  // 1.
  const Case cases[] = {
      {"电阻0:2,滑动变阻器1:1_2", true, {"电阻0", "滑动变阻器1元件1", 2, 2, 2, 2}},
      {"指针式安培表3:2_1,电磁继电器4:2_2", true, {"指针式安培表3元件2", "电磁继电器4元件2", 1, 2, 3, 4}},
      {"指针式伏特表0:1_2,单刀双掷开关1:0_2", true, {"指针式伏特表0元件1", "单刀双掷开关1元件0", 2, 2, 2, 2}},
      {"数字式安培表0:1,直流电动机模型1:2", true, {"数字式安培表0元件1", "直流电动机模型1元件2", 2, 1, 1, 2}},
      {"指针式万用表0:1,指针式万用表0:2", true, {"指针式万用表0元件3", "指针式万用表0元件9", 1, 2, 1, 2}},
      {"电阻0:2", false, {}},
      {"电阻0:2,电阻1:3", false, {}},
      {"电阻0:2,电阻1:2电阻2:1", false, {}},  // a second end matched twice
      {"电阻0:1_2,电阻1:1", false, {}},       // an inner part of a plain kind
      {",", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.designation);
    LegacyWireEnds ends;
    ASSERT_EQ(ParseLegacyWireEnds(c.designation, ends), c.ok);
    // After a refusal the contents of ends are not compared, so callers should not rely on them.
    if (!c.ok) continue;
    EXPECT_EQ(ends.part1, c.ends.part1);
    EXPECT_EQ(ends.part2, c.ends.part2);
    EXPECT_EQ(ends.part_terminal1, c.ends.part_terminal1);
    EXPECT_EQ(ends.part_terminal2, c.ends.part_terminal2);
    EXPECT_EQ(ends.component_terminal1, c.ends.component_terminal1);
    EXPECT_EQ(ends.component_terminal2, c.ends.component_terminal2);
  }
}

// One chain of calls is read back in each format. Format 2 has shorter meter records, and reading
// them at the wrong length would shift the switches, relays and notes behind them, so the checks
// on those later sections also cover the meters.
TEST(ClassicText, EveryFormatWithItsOwnSections) {
  for (int format : {2, 3, -3}) {
    SCOPED_TRACE(format);
    ClassicBuilder b(format);
    b.Component({.code = 1})
        .NeedleVoltmeter(300, 200, {1, 0, 2, 3})
        .NeedleAmmeter(400, 200, {4, 0, 5, 6})
        .TwoWaySwitch(50, 60, 2, {7, 8, 0, 9})
        .Relay(70, 80, "20", "0.05", {})
        .Note(5, 6, {"电压{v_1_2}", ""}, {"1", "0", "1", "0"})
        .Note(7, 8, {"x"}, {"0", "1", "0", "2"})
        .BlackBox(10, 20, 100, 50, "秘密")
        .BlackBox(0, 0, 5, 5, "second");
    const ExperimentText t = Convert(b);
    const std::vector<ComponentRecord> c = Components(t);
    // Numbering runs on from table to table: the resistor, voltmeter, ammeter, two-way switch and
    // relay take 0 to 4.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[1].name, "指针式伏特表1");
    EXPECT_EQ(c[1].type, 17);
    // The voltmeter's place moves by 60 to the left and 50 up in conversion: 300 - 60 = 240 and
    // 200 - 50 = 150.
    EXPECT_EQ(c[1].x, 240);
    EXPECT_EQ(c[1].y, 150);
    EXPECT_EQ(c[2].name, "指针式安培表2");
    EXPECT_EQ(c[3].name, "单刀双掷开关3");
    // Position 2 closes the second contact, so the first value is the open resistance and the
    // second the closed one.
    EXPECT_FLOAT_EQ(c[3].values[0], float(OpenResistance));
    EXPECT_EQ(c[3].values[1], float(ClosedResistance));
    EXPECT_EQ(c[4].name, "电磁继电器4");
    // The classic lines give the coil's resistance before the pull-in current; the current record
    // holds them the other way round.
    EXPECT_FLOAT_EQ(c[4].values[0], 0.05f);
    EXPECT_FLOAT_EQ(c[4].values[1], 20);
    ASSERT_EQ(t.texts.size(), 2u);
    EXPECT_EQ(t.texts[0].lines, (std::vector<std::string>{"电压{v_1_2}", ""}));
    // The four style lines are bold, italic, underline and strikeout, in that order.
    EXPECT_TRUE(t.texts[0].bold);
    EXPECT_TRUE(t.texts[0].underline);
    EXPECT_TRUE(t.texts[1].italic);
    EXPECT_FALSE(t.texts[1].strikeout);  // only the text "1" sets a style
    EXPECT_EQ(t.texts[0].charset, 134);
    EXPECT_EQ(t.texts[0].size, 12);
    EXPECT_EQ(t.has_black_box, format == -3);
    if (format == -3) {
      EXPECT_TRUE(t.black_box_closed);
      // Two boxes were written, and the first one supplies the password and the rectangle.
      EXPECT_EQ(t.black_box_password, "秘密");
      // The classic lines hold a width and a height, the converted rectangle its far corner: 10 +
      // 100 = 110 and 20 + 50 = 70.
      EXPECT_EQ((std::vector<int>(t.black_box_rect, t.black_box_rect + 4)), (std::vector<int>{10, 20, 110, 70}));
    }
  }
}

TEST(ClassicText, DamagedOrOversizedFilesAreRefusedWhole) {
  ClassicBuilder good(3);
  good.Component({.code = 1, .link1 = 1, .link2 = 2}).Wire(1, 2, {{1, 2}}).Note(0, 0, {"a"});
  const std::vector<std::string> lines = good.Lines();
  bool ok = false;
  Convert(good, &ok);
  ASSERT_TRUE(ok);
  // Refused naming the line and what it holds, as a current text is.
  struct Case {
    const char* what;
    size_t line;
    std::string value, said;
  };
  // Lines: title, 9, count, the component (65), separator, rheostats 0,
  // separator, wire count, the wire...
  const size_t wire = 2 + 1 + 65 + 2 + 2;
  const Case cases[] = {
      {"a component count beyond the lines", 2, "2", "实验文件第 3 行的数量 2 需要后面有 130 行，后面只剩 105 行。"},
      {"a negative count", 2, "-1", "实验文件第 3 行的数量 -1 小于 0。"},
      {"a value that is no number", 3 + 10, "abc", "'abc' 不是有效的浮点数值（第 14 行）。"},
      {"a value beyond double", 3 + 10, "1e999", "'1e999' 超出浮点数的范围，绝对值至多约 1.8E+308（第 14 行）。"},
      {"a position that is no integer", 3 + 5, "1.5", "'1.5' 不是有效的整数值（第 9 行）。"},
      {"a position of 2^31", 3 + 5, "2147483648", "'2147483648' 超出整数的范围 -2147483648 到 2147483647（第 9 行）。"},
      {"a point count beyond the lines", wire + 4, "1000", "实验文件第 77 行的数量 1000 需要后面有 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> damaged = lines;
    damaged[c.line] = c.value;
    ExperimentText t;
    const ReadOutcome outcome = ReadExperimentText(TextBuilder::Bytes(damaged), t);
    EXPECT_FALSE(outcome.ok);
    const std::string said = kMsgNotAnExperiment + c.said;
    ASSERT_EQ(outcome.messages.size(), 1u);
    // Only the start is compared, because the expected text for the point count stops before the
    // numbers that end the message.
    EXPECT_EQ(outcome.messages[0].substr(0, said.size()), said);
    // A refusal leaves no records behind, even when the damage lies in the wire and the component
    // before it could be read.
    EXPECT_TRUE(t.records.empty());
  }
  // A galvanometer with no sensitivity would divide by zero.
  ClassicBuilder zero(3);
  // The default values are all "0", so d4, which holds the sensitivity, is 0 here.
  zero.Component({.code = 52});
  Convert(zero, &ok);
  EXPECT_FALSE(ok);
  // Cut short anywhere.
  for (size_t keep : {size_t{1}, size_t{40}, lines.size() - 1}) {
    ExperimentText t;
    EXPECT_FALSE(ReadExperimentText(TextBuilder::Bytes({lines.begin(), lines.begin() + static_cast<long>(keep)}), t).ok)
        << keep;
  }
}

// A whole text with more records than a table holds is refused with the
// reader's message, the line of the count and what is counted; one record
// fewer is read.
TEST(ClassicText, ATextPastATableNamesTheLineAndWhatIsCounted) {
  const std::string refused = kMsgNotAnExperiment;
  struct Case {
    const char* what;
    // The records are really written, so enough lines follow the count and the refusal comes from
    // the table's limit, not from the check for missing lines.
    std::function<void(ClassicBuilder&, size_t)> fill;  // with this many records
    size_t capacity;
    std::string reason;  // after the reader's message
  };
  const Case cases[] = {
      {"points of a wire",
       [](ClassicBuilder& b, size_t n) { b.Wire(1, 2, std::vector<std::pair<int, int>>(n, {1, 1})); },
       kClassicPointCapacity, "实验文件第 12 行的导线拐点数量 101 不在 0 到 100 之间。"},
      {"wires", [](ClassicBuilder& b, size_t n) { for (size_t i = 0; i < n; ++i) b.Wire(1, 2); },
       kClassicWireCapacity, "实验文件第 7 行的导线数量 501 不在 0 到 500 之间。"},
      {"notes", [](ClassicBuilder& b, size_t n) { for (size_t i = 0; i < n; ++i) b.Note(0, 0, {"a"}); },
       kClassicNoteCapacity, "实验文件第 17 行的注释数量 101 不在 0 到 100 之间。"},
      {"components", [](ClassicBuilder& b, size_t n) { for (size_t i = 0; i < n; ++i) b.Component({}); },
       kClassicComponentCapacity, "实验文件第 3 行的器件数量 1001 不在 0 到 1000 之间。"},
      {"rheostats beside a full table of components",
       [](ClassicBuilder& b, size_t n) {
         for (size_t i = 0; i + 2 < n; ++i) b.Component({});
         b.Rheostat(0, 0, "10", "0.5", {});
         b.Rheostat(0, 0, "10", "0.5", {});
       },
       kClassicComponentCapacity, "的滑动变阻器数量 2，与前面的器件合计超过 1000 个。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const size_t n : {c.capacity, c.capacity + 1}) {
      ClassicBuilder b(3);
      c.fill(b, n);
      ExperimentText t;
      const ReadOutcome outcome = ReadExperimentText(TextBuilder::Bytes(b.Lines()), t);
      if (n == c.capacity) {
        EXPECT_TRUE(outcome.ok) << n;
        continue;
      }
      EXPECT_FALSE(outcome.ok);
      ASSERT_EQ(outcome.messages.size(), 1u);
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // message begins with the reader's own words.
      EXPECT_EQ(outcome.messages[0].rfind(refused, 0), 0u) << outcome.messages[0];
      EXPECT_NE(outcome.messages[0].find(c.reason), std::string::npos) << outcome.messages[0];
      EXPECT_TRUE(t.records.empty());
    }
  }
}

}  // namespace
}  // namespace circuit::testing
