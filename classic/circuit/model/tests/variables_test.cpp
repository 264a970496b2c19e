#include "classic/circuit/model/variables.h"

#include <gtest/gtest.h>

#include <functional>

#include "classic/circuit/model/deletion.h"
#include "classic/circuit/model/graph_windows.h"
#include "classic/circuit/model/testing/scene_builder.h"
#include "platform/sys/clock.h"
#include "platform/text/number.h"

namespace volt {
namespace {

class Fields : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto t = s->allbl.bl.Edit(0);
    t->value = "12.34567";
    Add("U", "2.5");
    Add("R", "3");
    Add("small", "0.0004");
  }
  void Add(const std::string& name, const std::string& value) {
    const auto v = s->allbl.bl.Edit(size_t(s->allbl.count++));
    v->name = name;
    v->value = value;
  }
  std::unique_ptr<VoltScene> s = MakeScene();
};

TEST_F(Fields, ANamelessVariableHidesNothingAfterIt) {
  EXPECT_EQ(find_variable(s->allbl, "t"), 0);
  EXPECT_EQ(find_variable(s->allbl, ""), -1);
  EXPECT_EQ(find_variable(s->allbl, "R"), 2);
  EXPECT_EQ(find_variable(s->allbl, "r"), -1);
  s->allbl.bl.Edit(1)->name.clear();
  EXPECT_EQ(find_variable(s->allbl, "R"), 2);
  EXPECT_EQ(find_variable(s->allbl, ""), -1);
  // Beyond the count nothing is found.
  s->allbl.count = 2;
  EXPECT_EQ(find_variable(s->allbl, "R"), -1);
}

TEST_F(Fields, ExpandedWithThreeDecimalsAtMost) {
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"t = {t} s", "t = 12.346 s"},
      {"{U}{R}", "2.53"},
      {"{small}", "0"},
      {"{R} 欧姆 {t", "3 欧姆 {t"},
      {"no field", "no field"},
      {"{U} and {nobody}", "{U} and {nobody}"},
      {"}{U}{", "}2.5{"},
  };
  for (const Case& c : cases) EXPECT_EQ(str_bl_to_str(*s, c.text, 3), c.expanded) << c.text;
  // Only the first 999 bytes are drawn, and only they are returned, whether
  // or not the fields are found: a long line is not copied whole at every step.
  const std::string tail(5000, 'x');
  EXPECT_EQ(str_bl_to_str(*s, "{U} " + tail, 3), "2.5 " + tail.substr(0, 995));
  EXPECT_EQ(str_bl_to_str(*s, "{U} {nobody} " + tail, 3), "{U} {nobody} " + tail.substr(0, 986));
  EXPECT_EQ(s->note_table[3].has_fields, 1);
  EXPECT_EQ(s->note_table[4].has_fields, 0);
  str_bl_to_str(*s, "plain", 4);
  EXPECT_EQ(s->note_table[4].has_fields, 0);
}

TEST_F(Fields, NumberForms) {
  EXPECT_EQ(NumToEffectNum(-3, 2), "2.000");
  EXPECT_EQ(NumToEffectNum(-12, 0.5), "0.5000000000");
  EXPECT_EQ(NumToEffectNum(3, 1234.5), "1.23e+03");
  EXPECT_EQ(NumToEffectNum(0, 2.5), "2");
}

// ---- the clock and the bound variables ------------------------------------------------

class Update : public ::testing::Test {
 protected:
  void SetUp() override { sys::SetClockSource([this] { return now; }); }
  void TearDown() override { sys::SetClockSource(nullptr); }
  void Bound(const std::string& name, const std::string& binding) {
    const auto v = s->allbl.bl.Edit(size_t(s->allbl.count++));
    v->name = name;
    v->binding = binding;
    v->value = "untouched";
  }
  const std::string& Value(const std::string& name) { return s->allbl.bl[size_t(find_variable(s->allbl, name))].value; }

  uint32_t now = 0;
  double clock_last = 0;
  std::unique_ptr<VoltScene> s = MakeScene();
};

TEST_F(Update, TheClockAndTheRecordingWindowsAdvanceByWallTime) {
  for (int g : {0, 1}) s->graph_window_table[size_t(g)].in_use = 1;
  s->graph_window_table[3].in_use = 1;  // after a free record: not a window of the scene
  // The first update takes all the time since the process started.
  now = 1000;
  update_v(*s, clock_last);
  EXPECT_EQ(s->allbl.bl[0].value, "1");
  now = 1250;
  update_v(*s, clock_last);
  EXPECT_EQ(s->allbl.bl[0].value, "1.25");
  EXPECT_DOUBLE_EQ(s->graph_window_table[1].elapsed, 1.25);
  EXPECT_DOUBLE_EQ(s->graph_window_table[3].elapsed, 0);
  // Set back by a graph window's record button, it counts on from there.
  s->allbl.bl.Edit(0)->value = "0";
  now = 1500;
  update_v(*s, clock_last);
  EXPECT_EQ(s->allbl.bl[0].value, "0.25");
  EXPECT_DOUBLE_EQ(clock_last, 1.5);
}

TEST_F(Update, BoundVariablesReadTheirObjectByName) {
  testing::SceneBuilder b(*s);
  PART_REC& r = b.Part(kResistor, 2, 0, "R1");
  r.potential_a = 3;
  r.potential_b = 1;
  r.current = -0.5;
  b.Part(kSwitch, 0, 0, "K");
  RHEOSTAT_REC& rheostat = b.Rheostat(10, 0);
  rheostat.name = "R1";  // the later table wins over the component
  rheostat.resistance_parts = {0, 0, 0, 10};
  rheostat.solution = {0, 0, 0, 1, 0, 0, 0, 6};
  PART_REC& g = b.Part(kGalvanometer, 0, 0, "G");
  g.current = 0.002;
  b.Part(kSwitch, 0, 0, "G");  // a later component that gives no value hides nothing
  DUAL_METER_REC& meter = b.DualAmmeter(0.5, 2, "A");
  meter.solution = {0, 1.5, 1.5, 1.5};
  Bound("u", "R1 右电压");
  Bound("il", "R1 左电流");
  Bound("k", "K 电压");
  Bound("ig", "G 电流");
  Bound("ia", "A 电流");
  Bound("nobody", "X 电压");
  Bound("free", "");
  // A free variable follows no nameless object.
  PART_REC& nameless = b.Part(kResistor, 1);
  nameless.name.clear();
  nameless.current = 7;
  now = 500;
  update_v(*s, clock_last);
  EXPECT_EQ(Value("u"), "5");
  EXPECT_EQ(Value("il"), "0");
  EXPECT_EQ(Value("ig"), "-0.002");
  EXPECT_EQ(Value("ia"), "3");
  for (const char* unchanged : {"k", "nobody", "free"}) EXPECT_EQ(Value(unchanged), "untouched") << unchanged;
  EXPECT_EQ(Value("t"), "0.5");
}

// Lookups and values go through what the table keeps of its names and
// numbers; every way the table changes while the player runs must show in
// the next lookup just as a scan of the records would find it.
TEST(VariableLookup, FollowsEveryChangeOfTheTable) {
  auto s = MakeScene();
  ALLBL& table = s->allbl;
  // What a lookup has always meant: the first record below the count with
  // the name, byte for byte; and a value text as a number, or 0.
  const auto scan = [&](std::string_view name) {
    for (int32_t i = 0; !name.empty() && i < std::clamp(table.count, 0, kVariables); ++i)
      if (table.bl[size_t(i)].name == name) return i;
    return -1;
  };
  const auto number = [&](int32_t k) {
    double v = 0;
    return text::TryStrToFloat(table.bl[size_t(k)].value, v) ? v : 0;
  };
  const auto name = [&](size_t k, const char* to) { table.bl.Edit(k)->name = to; };
  const std::string probes[] = {"t", "a", "A", "a ", "b", "c", "电压", "電壓", "", "R1", "zz", "edge"};
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"records added, names repeated",
       [&] {
         table.count = 7;
         for (const auto& [k, n] : {std::pair{1, "a"}, {2, "b"}, {3, "a"}, {4, "A"}, {5, "电压"}, {6, "a "}}) name(k, n);
       }},
      {"an earlier record takes a later one's name", [&] { name(2, "A"); }},
      {"the first of a name renamed", [&] { name(1, "c"); }},
      {"a record left nameless", [&] { table.bl.Edit(3)->name.clear(); }},
      {"the count below a name's records", [&] { table.count = 3; }},
      {"and back above them", [&] { table.count = 7; }},
      {"a whole record written", [&] {
         BL record;
         record.name = "b";
         record.value = "2.5";
         table.bl.Set(1, record);
       }},
      {"values written", [&] {
         table.bl.SetValue(1, "-4");
         table.bl.Edit(2)->value = "  7  ";
         table.bl.SetValue(5, "no number");
       }},
      {"the decimal separator changed", [&] {
         text::SetDecimalSeparator(',');
         table.bl.SetValue(4, "1,5");
       }},
      {"a variable deleted with its object", [&] {
         text::SetDecimalSeparator('.');
         table.bl.Edit(2)->binding = "R1 电压";
         delete_bound_variables(*s, "R1");
       }},
      {"the table copied back over a change", [&] {
         const ALLBL kept = table;
         name(1, "zz");
         number(1);
         find_variable(table, "zz");
         table = kept;
       }},
      {"a write beyond the capacity", [&] {
         table.count = kVariables;
         name(kVariables + 5, "edge");
       }},
      {"the table reset", [&] { init_variable_table(table); }},
  };
  // A note showing every probe, one to a line: what it shows is kept between
  // changes and must follow each of them.
  NOTE_REC& note = s->note_table[0];
  note.in_use = 1;
  for (const std::string& p : probes) note.lines.push_back("<" + p + ">{" + p + "}");
  const auto field = [&](const std::string& p) {
    const int32_t k = scan(p);
    if (k < 0) return "<" + p + ">{" + p + "}";
    double rounded = 0;
    text::TryStrToFloat(text::CFormat("%.3f", number(k)), rounded, '.');
    return "<" + p + ">" + text::FloatToStr(rounded);
  };
  const auto agree = [&](const char* after) {
    for (const std::string& p : probes) EXPECT_EQ(find_variable(table, p), scan(p)) << after << ": " << p;
    for (int32_t k = 0; k < std::min(table.count, 8); ++k) EXPECT_EQ(VariableNumber(table, k), number(k)) << after << ": " << k;
    const std::vector<std::string>& shown = ShownNoteLines(*s, 0);
    ASSERT_EQ(shown.size(), std::size(probes)) << after;
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], field(probes[i])) << after;
  };
  agree("a new table");
  for (const auto& c : changes) {
    c.change();
    agree(c.what);
  }
}

TEST(GraphWindowScale, UnusableStepsAndUnitsTakeTheClearedValues) {
  GRAPH_WINDOW_REC g;
  g.x_step = 0;
  g.y_step = -5;
  g.x_unit = 0;
  g.y_unit = 2;
  KeepGraphScaleUsable(g);
  EXPECT_EQ(g.x_step, 30);
  EXPECT_EQ(g.y_step, 30);
  EXPECT_EQ(g.x_unit, 1);
  EXPECT_EQ(g.y_unit, 2);
  // A cleared window in 240 x 240: origin at (60, 180), (1, 1) 30 pixels right and up.
  const GRAPH_WINDOW_REC cleared;
  EXPECT_EQ(GraphOrigin(cleared, 240, 240).x, 60);
  EXPECT_EQ(GraphOrigin(cleared, 240, 240).y, 180);
  EXPECT_EQ(GraphPixel(cleared, 240, 240, 1, 1).x, 90);
  EXPECT_EQ(GraphPixel(cleared, 240, 240, 1, 1).y, 150);
  EXPECT_EQ(GraphGridColour(kWhite, 0, 3, 7, 3, 1), Rgb(217, 217, 217));
  EXPECT_EQ(GraphGridColour(kWhite, Rgb(255, 0, 0), 2, 2, 2, 2), Rgb(252, 126, 126));
}

}  // namespace
}  // namespace volt
