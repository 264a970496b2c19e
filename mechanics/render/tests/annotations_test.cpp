#include "mechanics/render/tests/scene_fixture.h"
#include "platform/text/number.h"

namespace mech::testing {
namespace {

class Annotations : public SceneTest {
 protected:
  void SetUp() override {
    text::SetDecimalSeparator('.');
    ResetVariableTable(m().variables);
    AddVariable("v1", "12.3456");
    AddVariable("ang", "-1.5707963267948966");
    AddVariable("two", "2");
  }
  void AddVariable(const std::string& name, const std::string& value) {
    bl v;
    v.name = name;
    v.value = v.initial = value;
    m().variables.Append(v);
  }
};

TEST_F(Annotations, VariableReferencesExpandByDigits) {
  struct Case {
    int digits;
    std::string in, out;
  } cases[] = {
      {3, "v = {v1} m", "v = 12.3 m"},
      {-2, "{v1}/{two}", "12.35/2.00"},
      {0, "[{v1}]", "[12.3456]"},
      {3, "{v1} and {nothing}", "{v1} and {nothing}"},  // one unknown name: nothing expanded
      {3, "no braces", "no braces"},
      {3, "open { only", "open { only"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandVariableReferences(m().variables, c.digits, c.in), c.out) << c.in;
}

TEST_F(Annotations, MeasurementLabelAndLine) {
  int a = AddBall(0, 0, 0.1);
  int b = AddBall(10, 0, 0.1);  // 100 px to the right
  DU_LIANG& d = AddDistance(a, b, 10, 10, gfx::clYellow, "d=");
  d.value = 12.3456;
  surfaces_.run_background.Fill(gfx::clBlack);
  Clear(gfx::clBlue);  // what the label's rectangle is restored from is the static layer
  renderer_.Draw_du_lianxian(0);
  renderer_.Draw_du_liang(0);
  canvas().font = surfaces_.measure_font;
  EXPECT_EQ(d.label_width, canvas().TextWidth("d=12.3"));
  EXPECT_EQ(d.label_height, 13);
  EXPECT_GT(Count(gfx::clYellow, 10, 10, 10 + d.label_width, 24), 5);
  EXPECT_EQ(Px(10 + d.label_width, 14), gfx::clBlack);      // erased from the static layer
  EXPECT_EQ(Px(12 + d.label_width, 14), gfx::clBlue);       // beyond the erase rectangle
  EXPECT_GT(Count(gfx::clYellow, 201, 150, 300, 151), 20);  // dotted line between the balls
  EXPECT_LT(Count(gfx::clYellow, 201, 150, 300, 151), 99);

  // Selected, the label is framed two pixels out, as a selected note is.
  const gfx::Color mark = HighlightColor(m().settings);
  EXPECT_NE(Px(8, 14), mark);
  m().edit.selected_kind = kMeasureObject;
  m().edit.current_element = 0;
  Clear(gfx::clBlue);
  renderer_.Draw_du_liang(0);
  EXPECT_EQ(Px(8, 14), mark);
  EXPECT_EQ(Px(10 + d.label_width + 1, 14), mark);
  EXPECT_EQ(Px(20, 8), mark);
  EXPECT_EQ(Px(20, 10 + d.label_height + 1), mark);
  m().edit.selected_kind = 0;

  d.kind = -1;  // a hidden quantity has no label
  Clear(gfx::clBlue);
  renderer_.Draw_du_liang(0);
  EXPECT_EQ(Count(gfx::clYellow, 0, 0, 100, 40), 0);
}

TEST_F(Annotations, NotesShowVariablesAndFrames) {
  ZHU_SHI& n = AddNote(50, 60, -13, gfx::clLime, "value {v1}", 2);
  surfaces_.run_background.Fill(gfx::clBlack);
  Clear(gfx::clBlue);
  renderer_.Draw_zhu_shi(0);
  canvas().font.name = "Arial";
  canvas().font.SetHeight(-13);
  EXPECT_EQ(n.width, canvas().TextWidth("value 12.3"));
  EXPECT_GT(Count(gfx::clLime, 50, 60, 50 + n.width, 75), 10);
  EXPECT_EQ(Px(48, 65), gfx::clWhite);                 // the white frame at x - 2
  EXPECT_EQ(Px(n.x + n.width + 3, 70), gfx::clWhite);  // its shadow line on the right
  EXPECT_EQ(Px(47, 65), gfx::clBlue);                  // outside the erase rectangle

  // A plain note: no frame; selected, it is outlined in the inverted background.
  n.frame = 1;
  m().edit.selected_kind = kNote;
  m().edit.current_element = 0;
  s().back_color = gfx::clBlack;
  Clear(gfx::clBlue);
  renderer_.Draw_zhu_shi(0);
  EXPECT_EQ(Px(48, 65), gfx::clWhite);
  EXPECT_EQ(Px(n.x + n.width + 3, 70), gfx::clBlack);
}

TEST_F(Annotations, AuxiliaryPointMarkerVectorAndTrail) {
  GU_DING_DIAN& p = m().points[0];
  p.used = 1;
  p.x = 5;
  p.y = 0;  // (250, 150)
  p.screen_x = 250;
  p.screen_y = 150;
  p.color = gfx::clRed;
  p.vector_shown = 1;
  p.vector_form = 1;  // R-theta: R = two, theta = ang (straight down)
  p.x_var = "two";
  p.y_var = "ang";
  p.vector_scale = 1;  // 2 units -> 100 px
  p.trail = 1;
  p.name = "P1";
  surfaces_.run_background.Fill(gfx::clBlack);
  Clear();
  renderer_.Draw_gu_ding_dian();
  renderer_.Draw_gdd_v(0);
  EXPECT_EQ(Px(250, 150), gfx::clRed);               // marker fill
  EXPECT_EQ(Px(246, 150), gfx::Rgb(150, 150, 150));  // its grey outline
  EXPECT_EQ(Px(250, 240), gfx::clRed);               // vector pointing down
  EXPECT_EQ(Px(250, 140), gfx::clBlack);

  // Moving at design time leaves no trail; during a run it does, in both layers.
  p.x = 10;
  renderer_.Draw_gu_ding_dian();
  EXPECT_EQ(Px(275, 150), gfx::clBlack);
  EXPECT_EQ(Px(250, 150), gfx::clBlack);  // old marker erased from the static layer
  m().engine.engine_running = 1;
  p.x = 15;
  renderer_.Draw_gu_ding_dian();
  EXPECT_EQ(Px(325, 150), gfx::clRed);
  EXPECT_EQ(surfaces_.run_background.Pixel(325, 150), gfx::clRed);
}

TEST_F(Annotations, FunctionObjectFrameAndSegments) {
  FUN_GRAPH& f = m().fun_graphs[0];
  f.used = 1;
  f.center_x = 200;
  f.center_y = 150;
  f.x_scale = f.y_scale = 1;
  f.origin_px = 20;
  f.origin_py = 20;
  f.back_color = gfx::clWhite;
  f.axis_color = gfx::clBlack;
  f.series_colors[0] = gfx::clRed;
  for (int k = 0; k < kFunGraphCurves; ++k) f.x_vars[k] = f.y_vars[k] = "NULL";
  f.x_vars[0] = "t";
  f.y_vars[0] = "two";
  gfx::Bitmap& b = surfaces_.fun_bitmap[0];
  b.SetSize(120, 100);
  renderer_.ResetFunGraphs();
  // Grid: three quarters white and a quarter black per channel, 3 * (255 / 4).
  EXPECT_EQ(b.Pixel(50, 5), gfx::Rgb(189, 189, 189));
  EXPECT_EQ(b.Pixel(20, 5), gfx::clBlack);    // y axis at column 20
  EXPECT_EQ(b.Pixel(110, 80), gfx::clBlack);  // x axis at row 100 - 20
  EXPECT_EQ(b.Pixel(35, 5), gfx::clWhite);
  // (t, two) goes from (0, 2) to (3, 2): a horizontal segment at row 80 - 60.
  m().variables.SetValue(0, 3.0);
  renderer_.DrawFunGraphSegments();
  EXPECT_EQ(b.Pixel(60, 20), gfx::clRed);
  EXPECT_EQ(f.prev_x[0], 3.0);
  // Drawn into the scene centred on its centre, the background see-through.
  f.transparent = 1;
  Clear(gfx::clBlue);
  renderer_.Draw_fun_graph();
  EXPECT_EQ(Px(140 + 60, 100 + 20), gfx::clRed);
  EXPECT_EQ(Px(140 + 35, 100 + 5), gfx::clBlue);
  // A scale of 0 leaves the segment out instead of drawing to infinity.
  f.x_scale = 0;
  renderer_.DrawFunGraphSegments();
  EXPECT_EQ(b.Pixel(115, 20), gfx::Rgb(189, 189, 189));  // the grid row, not red
}

// A selected function object gets its handles in the pen width the canvas
// has, and the pen is given back as it was found.
TEST_F(Annotations, SelectedFunctionObjectHandlesUseTheCanvasPenWidth) {
  FUN_GRAPH& f = m().fun_graphs[0];
  f.used = 1;
  f.center_x = 200;
  f.center_y = 150;
  f.back_color = gfx::clWhite;
  surfaces_.fun_bitmap[0].SetSize(120, 100);
  surfaces_.fun_bitmap[0].Fill(gfx::clWhite);
  m().edit.selected_kind = kFunGraph;
  m().edit.current_element = 0;
  Clear(gfx::clBlue);
  canvas().pen.width = 3;
  canvas().pen.style = gfx::PenStyle::Dot;
  renderer_.Draw_fun_graph();
  // Top-left corner (140, 100): handle (136, 96)-(144, 104), its outline
  // three pixels wide from column 135 to 137.
  EXPECT_EQ(Px(137, 99), gfx::clBlack);
  EXPECT_EQ(Px(135, 99), gfx::clBlack);
  EXPECT_EQ(canvas().pen.width, 3);
  EXPECT_EQ(canvas().pen.style, gfx::PenStyle::Dot);
}

}  // namespace
}  // namespace mech::testing
