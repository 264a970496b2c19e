// The records as the writer lays them out: their line counts, the numbers
// in their formats, and every record kind read back as it was written.
#include <gtest/gtest.h>

#include "circuit/catalogue/catalogue.h"
#include "circuit/documents/component_types.h"
#include "circuit/documents/experiment_text.h"
#include "circuit/documents/tests/text_builder.h"

namespace circuit::testing {
namespace {

// Builds a record whose fields follow from the type code, so the tests can tell one record from
// another and one field from its neighbour. For type 8 the name is 元件8, x is 80, y is -8, label is
// true and view is false. The caller gives the terminal count, while the number of values comes
// from the format's own tables.
ComponentRecord Component(ComponentType type, int terminals) {
  ComponentRecord c;
  c.name = "元件" + std::to_string(type);
  c.x = 10 * type;
  c.y = -type;
  c.label = type % 2 == 0;
  c.view = type % 3 == 0;
  c.type = type;
  // Five is past a full turn. Code that reduced it modulo 4 would give 1 and fail the checks
  // below, which expect 5 both in the written line and after reading.
  c.quarter_turns = 5;
  c.zoom = 1.5;
  c.terminal_count = terminals;
  // The leads run -2, 1, 4, 7, 10: both signs, no two alike and none zero, so a swapped or dropped
  // lead shows up.
  for (int k = 0; k < terminals; ++k) c.leads[static_cast<size_t>(k)] = k * 3 - 2;
  // A type's own values and its extra ones share one array and one index, so k runs on from the
  // first group into the second.
  const int values = PerTypeValueCount(type) + ExtraValueCount(type);
  c.value_count = values;
  for (int k = 0; k < values; ++k) {
    // Integers where the format writes integers; reals that single
    // precision holds exactly otherwise, some of them written with an exponent.
    c.values[static_cast<size_t>(k)] =
        RecordValueFormat(type, k) == ValueFormat::Integer ? k + 1 : (k % 2 == 0 ? 0.25 * (k + type) : 0x1p-20);
  }
  return c;
}

// Returns a copy, so the result outlives a temporary list such as the one WriteExperimentLines
// returns.
std::vector<std::string> Lines(const text::StringList& list) { return list.Lines(); }

// Two texts line by line, naming the first line that differs.
void ExpectSameLines(const std::string& a, const std::string& b) {
  text::StringList la, lb;
  la.SetText(a);
  lb.SetText(b);
  // Only the lines both texts have are compared here, which keeps the indexing in range when one
  // text is shorter.
  const size_t n = std::min(la.Count(), lb.Count());
  for (size_t i = 0; i < n; ++i) {
    if (la[i] != lb[i]) {
      ADD_FAILURE() << "line " << i + 1 << ": " << la[i] << " | " << lb[i];
      return;
    }
  }
  // Reached only when the shared lines agree, so a failure here means that one text goes on after
  // the other ends.
  EXPECT_EQ(la.Count(), lb.Count());
}

TEST(RecordFormat, LineCounts) {
  struct Case {
    const char* what;
    ComponentType type;
    int terminals;
    size_t lines;
    size_t zeros_at_end;  // "0" lines after the last value
  };
  // The total and the trailing zeros together fix how many lines a record really uses. The
  // resistor's 59 lines with 47 zeros leave 12 in use; the relay's 59 with 43 leave 16.
  const Case cases[] = {
      {"resistor", 8, 2, 59, 47},       {"diode", 32, 2, 58, 47},         {"needle voltmeter", 17, 3, 58, 43},
      {"needle ammeter", 18, 3, 58, 42}, {"bell", 25, 2, 59, 46},         {"signal source", 39, 2, 62, 47},
      {"relay", 31, 5, 59, 43},          {"type 40", 40, 2, 58, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text::StringList out;
    ComponentRecord r = Component(c.type, c.terminals);
    r.leads.fill(7);  // no lead is a "0" line
    AppendComponentRecord(r, out);
    ASSERT_EQ(out.Count(), c.lines);
    // Counts back from the last line and stops at the first that is not "0", so a zero lead or
    // value at the end of the used part would be counted as padding.
    size_t zeros = 0;
    while (zeros < out.Count() && out[out.Count() - 1 - zeros] == "0") ++zeros;
    EXPECT_EQ(zeros, c.zeros_at_end);
  }
  // A wire takes 61 lines and two more for each point: 65 for two points, 71 for five.
  for (auto [points, lines] : {std::pair{2, 65u}, {5, 71u}, {0, 61u}}) {
    WireRecord w;
    w.points.resize(static_cast<size_t>(points));
    text::StringList out;
    AppendWireRecord(w, out);
    EXPECT_EQ(out.Count(), lines) << points;
  }
  text::StringList out;
  AppendVariableRecord({"U", "电压", "v_1_1*2"}, out);
  EXPECT_EQ(out.Count(), 53u);
  // The Append functions add to what the list already holds, so without clearing it the next count
  // would include the 53 lines of the variable.
  out.Clear();
  TextRecord t;
  // Each line of a note adds one line to its record: 63 lines without text, and 66 with these
  // three.
  t.lines = {"a", "b", "c"};
  AppendTextRecord(t, out);
  EXPECT_EQ(out.Count(), 66u);
  out.Clear();
  CurveRecord curve;
  curve.pairs.resize(2);
  AppendCurveRecord(curve, out);
  EXPECT_EQ(out.Count(), 69u);
  // An empty scene with an open box at (0, 0, 0, 0) and no password.
  const std::vector<std::string> empty = Lines(WriteExperimentLines(ExperimentText{}));
  // 60 lines of head, then a heading and a count for each of the four sections: 60 + 4 * 2 = 68.
  ASSERT_EQ(empty.size(), 68u);
  EXPECT_EQ(std::vector<std::string>(empty.begin(), empty.begin() + 10),
            (std::vector<std::string>{"Torvane--电学", "5.00", "Quillmark", "黑箱", "0", "", "0", "0", "0", "0"}));
  EXPECT_EQ(std::vector<std::string>(empty.begin() + 60, empty.end()),
            (std::vector<std::string>{"电路器件", "0", "自定义变量", "0", "注释文本", "0", "曲线", "0"}));
}

TEST(RecordFormat, NumbersAsWritten) {
  ComponentRecord r = Component(15, 2);
  // Far below the smallest nonzero single-precision number, so the expected 1E-50 shows that the
  // writer works from the double.
  r.values[0] = ClosedResistance;
  r.quarter_turns = 5;
  r.zoom = 0.5;
  text::StringList out;
  AppendComponentRecord(r, out);
  EXPECT_EQ(out[6], "5");
  EXPECT_EQ(out[7], "0.5");
  EXPECT_EQ(out[8], "1E-50");
  ComponentRecord source = Component(39, 2);
  // Only the values are replaced; value_count stays as Component set it. The last value, 3.9, is
  // cut to 3 and not rounded to 4.
  source.values = {2.5, 50, 0.125, 3.9};
  out.Clear();
  AppendComponentRecord(source, out);
  EXPECT_EQ(std::vector<std::string>(out.Lines().begin() + 8, out.Lines().begin() + 12),
            (std::vector<std::string>{"2.5", "50", "0.125", "3"}));  // the wave type is an integer
  ComponentRecord big = Component(8, 2);
  // Large numbers switch to an exponent written without a plus sign or padding zeros, while
  // 123456.789 below stays in plain decimals.
  big.values[0] = 1e15;
  out.Clear();
  AppendComponentRecord(big, out);
  EXPECT_EQ(out[8], "1E15");
  big.values[0] = 123456.789;
  out.Clear();
  AppendComponentRecord(big, out);
  EXPECT_EQ(out[8], "123456.789");
}

// Written, read and written again, every record kind is the same text; and
// for every type of the catalogue (and a code that names none) the record
// read holds what was written.
TEST(RecordFormat, EveryRecordReadsBackAsWritten) {
  // The components go in first, in the order of types, and the wire last. The checks after reading
  // rely on this: they index the records by type and take the wire from the back.
  ExperimentText text;
  text.black_box_closed = true;
  text.black_box_password = "口令";
  text.black_box_rect[0] = -5;
  text.black_box_rect[3] = 300;
  std::vector<ComponentType> types;
  for (const CatalogueEntry& e : Catalogue()) types.push_back(e.code);
  types.push_back(40);
  for (ComponentType type : types) {
    const CatalogueEntry* e = FindCatalogueEntry(type);
    text.records.emplace_back(Component(type, e != nullptr ? e->terminals : 2));
  }
  WireRecord w;
  w.picture_name = "导线3";
  w.name1 = "元件8";
  // Two component names run together must come back as one string, not be split or cut to the
  // first.
  w.name2 = "元件16元件1";
  w.terminal1 = 2;
  w.terminal2 = 1;
  w.curved = true;
  w.direction_shown = true;
  w.color = 0xFF00FF;
  w.width = 3;
  w.points = {{1, 2}, {-3, 4}, {5, 6}};
  text.records.emplace_back(w);
  text.variables = {{"U", "两倍", "v_8_1*2"}, {"V", "", "3"}};
  TextRecord t;
  t.x = 40;
  t.y = 50;
  t.charset = 134;
  t.color = 255;
  t.height = -16;
  t.size = 12;
  t.bold = t.strikeout = true;
  t.font_name = "黑体";
  // The empty line in the middle must survive as a line of its own, and the braces must come back
  // untouched. The note after this one has no lines at all, so a miscounted line here would also
  // spoil the reading of that one.
  t.lines = {"U={U} V", "", "第三行"};
  text.texts = {t, TextRecord{}};
  CurveRecord c;
  c.x = 600;
  c.origin_x = 20;
  c.origin_y = 300;
  c.x_scale = 0.125;
  c.y_scale = 0.25;
  c.pairs = {{255, "t", "时间", "U", "两倍"}, {65280, "t", "时间", "i_8_1", "元件8端点1通过电流"}};
  c.x_caption = "t/s";
  c.y_caption = "U/V";
  c.width_change = 50;
  c.height_change = -100;
  text.curves = {c};

  const std::string first = WriteExperimentText(text);
  ExperimentText read;
  const ReadOutcome outcome = ReadExperimentText(first, read);
  ASSERT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.messages.empty());
  // Comparing the second writing with the first also covers fields that have no check of their own
  // below, such as black_box_rect[0] and the captions of the curve.
  ExpectSameLines(WriteExperimentText(read), first);

  ASSERT_EQ(read.records.size(), text.records.size());
  for (size_t i = 0; i < types.size(); ++i) {
    const auto& want = std::get<ComponentRecord>(text.records[i]);
    const auto& got = std::get<ComponentRecord>(read.records[i]);
    SCOPED_TRACE(int(want.type));
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.label, want.label);
    EXPECT_EQ(got.view, want.view);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.quarter_turns, 5);
    EXPECT_EQ(got.zoom, 1.5);
    EXPECT_EQ(got.terminal_count, want.terminal_count);
    EXPECT_EQ(got.leads, want.leads);
    EXPECT_EQ(got.value_count, want.value_count);
    // The expected value passes through float because values are compared at single precision.
    // Component picks reals that float holds exactly, so the cast changes none of them.
    for (int k = 0; k < want.value_count; ++k) EXPECT_EQ(got.values[k], double(float(want.values[k]))) << k;
  }
  const auto& wire = std::get<WireRecord>(read.records.back());
  EXPECT_EQ(wire.name2, "元件16元件1");
  EXPECT_EQ(wire.points, w.points);
  EXPECT_TRUE(wire.curved);
  EXPECT_EQ(wire.color, 0xFF00FF);
  ASSERT_EQ(read.variables.size(), 2u);
  EXPECT_EQ(read.variables[0].formula, "v_8_1*2");
  ASSERT_EQ(read.texts.size(), 2u);
  EXPECT_EQ(read.texts[0].lines, t.lines);
  EXPECT_TRUE(read.texts[0].bold);
  EXPECT_FALSE(read.texts[0].italic);
  EXPECT_TRUE(read.texts[0].strikeout);
  EXPECT_EQ(read.texts[0].font_name, "黑体");
  EXPECT_TRUE(read.texts[1].lines.empty());
  ASSERT_EQ(read.curves.size(), 1u);
  EXPECT_EQ(read.curves[0].pairs.size(), 2u);
  EXPECT_EQ(read.curves[0].pairs[1].y_name, "i_8_1");
  EXPECT_EQ(read.curves[0].x_scale, 0.125);
  EXPECT_EQ(read.curves[0].height_change, -100);
  EXPECT_TRUE(read.black_box_closed);
  EXPECT_EQ(read.black_box_password, "口令");
  EXPECT_EQ(read.black_box_rect[3], 300);
}

// The reader finds fields by their line, so a raw line end inside a name would push every later
// field down. Each end character becomes one space: "\r\n" gives two, "\n" gives one.
TEST(RecordFormat, ATextLineEndNeverBreaksARecord) {
  ExperimentText text;
  text.variables = {{"U\r\nx", "a\nb", "1"}};
  ExperimentText read;
  ASSERT_TRUE(ReadExperimentText(WriteExperimentText(text), read).ok);
  ASSERT_EQ(read.variables.size(), 1u);
  EXPECT_EQ(read.variables[0].name, "U  x");
  EXPECT_EQ(read.variables[0].description, "a b");
}

TEST(RecordFormat, SectionsAfterTheComponents) {
  ExperimentText full;
  full.variables = {{"U", "", "2"}};
  full.texts.resize(1);
  full.curves.resize(1);
  const std::vector<std::string> lines = WriteExperimentLines(full).Lines();
  // Indices of the headings, counted from 0. The 60 lines of head and the heading and count of the
  // empty component section put the variables at 62. One variable of 53 lines puts the notes at 62
  // + 2 + 53 = 117, and one note without text, 63 lines, puts the curves at 117 + 2 + 63 = 182.
  const size_t variables = 62, texts = variables + 2 + 53, curves = texts + 2 + 63;
  ASSERT_EQ(lines[variables], "自定义变量");
  ASSERT_EQ(lines[texts], "注释文本");
  ASSERT_EQ(lines[curves], "曲线");
  // A heading that is something else leaves its section out, without a
  // message, and so does the end of the text where a heading is due; a text
  // that ends inside a section is cut short.
  {
    std::vector<std::string> l = lines;
    l[texts] = "别的";
    ExperimentText read;
    const ReadOutcome outcome = ReadExperimentText(TextBuilder::Bytes(l), read);
    ASSERT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(read.variables.size(), 1u);
    EXPECT_TRUE(read.texts.empty());
    EXPECT_TRUE(read.curves.empty());  // looked for where the texts' heading was
  }
  struct Damage {
    const char* what;
    size_t line;
    std::string value;
  };
  // From a heading, + 1 is the count and + 2 the first line of the first record. Thirty variables
  // would need 30 * 53 = 1590 lines, far more than the text has, and 1e39 is above the largest
  // single-precision number, about 3.4e38.
  const Damage damages[] = {
      {"variables beyond the lines", variables + 1, "30"},
      {"a negative text count", texts + 1, "-1"},
      {"text lines beyond the lines", texts + 2 + 12, "1000"},
      {"a colour that is no integer", texts + 2 + 3, "red"},
      {"curve pairs beyond the lines", curves + 2 + 6, "9"},
      {"a scale beyond single precision", curves + 2 + 4, "1e39"},
      {"a size change that is no integer", curves + 2 + 9, "1.5"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Each case damages a fresh copy, so a refusal can come only from the one line changed.
    std::vector<std::string> l = lines;
    l[d.line] = d.value;
    ExperimentText read;
    EXPECT_FALSE(ReadExperimentText(TextBuilder::Bytes(l), read).ok);
  }
  // Both cuts fall exactly where a heading is due, so the text still reads and keeps the sections
  // before the cut: no variables when cut at 62, one when cut at 182.
  for (size_t keep : {variables, curves}) {
    ExperimentText read;
    EXPECT_TRUE(ReadExperimentText(TextBuilder::Bytes({lines.begin(), lines.begin() + static_cast<long>(keep)}), read).ok)
        << keep;
    EXPECT_EQ(read.variables.size(), keep == variables ? 0u : 1u);
    EXPECT_TRUE(read.curves.empty());
  }
  // These cuts fall after a heading without its count, inside the note's record, and one line
  // before the end. Even that single missing line is refused.
  for (size_t keep : {variables + 1, texts + 30, lines.size() - 1}) {
    ExperimentText read;
    EXPECT_FALSE(ReadExperimentText(TextBuilder::Bytes({lines.begin(), lines.begin() + static_cast<long>(keep)}), read).ok)
        << keep;
  }
}

}  // namespace
}  // namespace circuit::testing
