#include "classic/circuit/model/variables.h"

#include <gtest/gtest.h>

#include "classic/circuit/model/graph_windows.h"

namespace volt {
namespace {

class Fields : public ::testing::Test {
 protected:
  void SetUp() override {
    BL& t = s->allbl.bl[0];
    t.value = "12.34567";
    Add("U", "2.5");
    Add("R", "3");
    Add("small", "0.0004");
  }
  void Add(const std::string& name, const std::string& value) {
    BL& v = s->allbl.bl[size_t(s->allbl.count++)];
    v.name = name;
    v.value = value;
  }
  std::unique_ptr<VoltScene> s = MakeScene();
};

TEST_F(Fields, LookupEndsAtTheFirstNamelessVariable) {
  EXPECT_EQ(find_variable(s->allbl, "t"), 0);
  EXPECT_EQ(find_variable(s->allbl, ""), -1);
  EXPECT_EQ(find_variable(s->allbl, "R"), 2);
  EXPECT_EQ(find_variable(s->allbl, "r"), -1);
  s->allbl.bl[1].name.clear();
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
