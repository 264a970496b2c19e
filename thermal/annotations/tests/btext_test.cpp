#include "thermal/annotations/btext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gfx/bitmap.h"
#include "thermal/annotations/tests/named_variable.h"

namespace thermal {
namespace {

using testing::Named;

TEST(Annotation, FieldsNamingVariablesShowTheirValues) {
  Named u1("U1", 1.5), v("V", -2.25);
  const std::vector<Variable*> vars{&u1, &v};
  BText t;
  t.SetContent({"U={U1} V", "{V}{V} and {W}", "{U1 open", "{ U1 }", "{{U1}}", "a{b{U1}c}{V"}, vars, gfx::Font());
  const std::vector<std::string> shown = t.DisplayLines();
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], "U=1.5 V");
  EXPECT_EQ(shown[1], "-2.25-2.25 and {W}");
  EXPECT_EQ(shown[2], "{U1 open");
  EXPECT_EQ(shown[3], "{ U1 }");
  EXPECT_EQ(shown[4], "{1.5}");
  EXPECT_EQ(shown[5], "a{b1.5c}{V");
  EXPECT_EQ(t.LinkedVariables().size(), 5u);
  u1.user_value = 3;
  EXPECT_EQ(t.DisplayLines()[0], "U=3 V");
  // A copy binds against the list it is given.
  auto copy = BText::Clone(t, {&v});
  EXPECT_EQ(copy->DisplayLines()[0], "U={U1} V");
  EXPECT_EQ(copy->DisplayLines()[1], "-2.25-2.25 and {W}");
}

// Whatever asks for it (a document, the font dialog's script, a copy), a
// note takes a font of at most the largest size the font dialog gives.
TEST(Annotation, TakesAFontOfAtMostTheDialogsLargestSize) {
  for (const int height : {-16, -683, -684, -5000, 683, 5000, 0}) {
    SCOPED_TRACE(height);
    gfx::Font f;
    f.SetHeight(height);
    BText t;
    t.SetContent({"x"}, {}, f);
    EXPECT_EQ(t.GetFont().Height(), std::clamp(height, -683, 683));
    EXPECT_EQ(BText::Clone(t, {})->GetFont().Height(), std::clamp(height, -683, 683));
  }
  gfx::Font largest;
  largest.SetSize(kMaxNoteFontPoints);
  EXPECT_EQ(largest.Height(), -683);
}

// The scene steps in single precision: a field shows seven significant
// digits, not the noise of the arithmetic after them.
TEST(Annotation, FieldsShowTheDigitsTheArithmeticVouchesFor) {
  const struct {
    double value;
    const char* shown;
  } cases[] = {
      {202.650000000001, "202.65"},
      {0.00100658121537589, "0.001006581"},
      {101325.0324592528, "101325"},
      {114648.37, "114648.4"},
      {-0.300000011920929, "-0.3"},
      {0, "0"},
  };
  for (const auto& c : cases) {
    Named v("v", c.value);
    BText t;
    t.SetContent({"v = {v} J"}, {&v}, gfx::Font());
    EXPECT_EQ(t.DisplayLines()[0], std::string("v = ") + c.shown + " J") << c.value;
  }
}

TEST(Annotation, DrawsItsLinesDownwardAndIsHitInsideItsExtent) {
  BText t;
  gfx::Font font;
  font.color = gfx::clBlue;
  font.SetSize(12);
  t.SetContent({"Hello", "World"}, {}, font);
  t.MoveBy(50, 40);
  EXPECT_FALSE(t.HitTest(55, 45));  // no extent before the first drawing
  gfx::Bitmap scene(300, 200);
  scene.Fill(gfx::clWhite);
  t.Draw(scene.Canvas());
  EXPECT_GT(t.right, 60);
  scene.Canvas().font = font;
  const int line_height = scene.Canvas().TextHeight("Hello");
  EXPECT_EQ(t.bottom, 40 + 2 * line_height + 2 + 2);
  int blue_rows_first = 0, blue_rows_second = 0;
  for (int y = 40; y < 40 + line_height; ++y)
    for (int x = 50; x < t.right; ++x) blue_rows_first += scene.Pixel(x, y) == gfx::clBlue;
  for (int y = 40 + line_height + 2; y < t.bottom; ++y)
    for (int x = 50; x < t.right; ++x) blue_rows_second += scene.Pixel(x, y) == gfx::clBlue;
  EXPECT_GT(blue_rows_first, 10);
  EXPECT_GT(blue_rows_second, 10);
  EXPECT_TRUE(t.HitTest(48, 38));
  EXPECT_FALSE(t.HitTest(47, 45));
  EXPECT_FALSE(t.HitTest(60, t.bottom));
}

// A note keeps its lines laid out: drawing it again measures nothing, and a
// value that changes measures again only the line that shows it, and only
// when it reads differently.
TEST(Annotation, ALineIsLaidOutAgainOnlyWhenItsTextChanges) {
  Named u("U", 1.5), v("V", 2);
  BText t;
  gfx::Font font;
  font.SetSize(12);
  t.SetContent({"U = {U}", "V = {V}", "no value", "U again {U}"}, {&u, &v}, font);
  gfx::Bitmap page(400, 200);
  struct Step {
    const char* what;
    std::function<void()> change;
    uint64_t laid_out;  // lines measured by the drawing after the change
  };
  const Step steps[] = {
      {"the first drawing", [] {}, 4},
      {"drawing again", [] {}, 0},
      {"a value that reads differently", [&] { u.user_value = 2.5; }, 2},
      {"a change past the seventh digit", [&] { u.user_value = 2.50000001; }, 0},
      {"the other value", [&] { v.user_value = -7; }, 1},
      {"a move", [&] { t.MoveBy(10, 5); }, 0},
      {"another font", [&] { t.font.SetSize(14); }, 4},
      {"the same lines set again", [&] { t.SetContent(t.GetLines(), {&u, &v}, t.font); }, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const uint64_t before = t.Layouts();
    t.Draw(page.Canvas());
    EXPECT_EQ(t.Layouts() - before, step.laid_out);
  }
  EXPECT_EQ(t.DisplayLines()[3], "U again 2.5");
}

}  // namespace
}  // namespace thermal
