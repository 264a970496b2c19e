// The curve object (函数对象) as a teacher uses it: placed with its tool, set
// up in "变量曲线设置", plotting a variable against time during a run, and
// still there after a save, a reopen and a compile.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "mechanics/app/component_box.h"
#include "mechanics/dialogs/scene_dialogs.h"
#include "mechanics/dialogs/tests/show_modal_and_do.h"
#include "mechanics/edit/scene_editor.h"
#include "mechanics/files/compile.h"
#include "mechanics/files/element_variables.h"
#include "mechanics/files/experiment_file.h"
#include "platform/io/tests/stand_in_program.h"
#include "platform/ui/application.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/tests/key_press.h"
#include "platform/ui/tests/mouse_click.h"

namespace {

using namespace mech;

// A ball at x = 1 m moving right at 4 m/s, with its variables.
std::string SaveBallWithVariables(const TempFolder& folder) {
  return SaveMovingBall(folder, "ball.exp", [](Model& m) { RegisterElementVariables(m, kMovingObject, "ball"); });
}

struct CurveFixture : MainWindowFixture {
  TForm1* w = nullptr;
  int shown = 0;  // 变量曲线设置 windows that came up
  // What the user does in the curve dialog; 确定 when nothing is set.
  std::function<void(TF_fun_graph&)> user;

  CurveFixture() {
    w = &Start();
    scripted.file_answers.push_back(SaveBallWithVariables(folder));
    w->N3Click();
    scripted.messages.clear();
    w->show_dialog = [this](ui::Form& dialog) {
      auto* curve = dynamic_cast<TF_fun_graph*>(&dialog);
      if (!curve) return dialog.ShowModal();
      ++shown;
      return ShowModalAndDo(*curve, [&] {
        if (user) user(*curve);
        if (curve->ModalResult() == ui::kMrNone) curve->BitBtn1.Click();
      });
    };
  }
  void Click(int x, int y, ui::MouseButton b = ui::MouseButton::Left) {
    w->Image1.on_mouse_down(b, 0, x, y);
    w->Image1.on_mouse_up(b, 0, x, y);
  }
  // Places a curve object centred on (x, y) with the curve tool.
  void Place(int x, int y) {
    w->Form31->SpeedButton(22).Click();
    ASSERT_EQ(w->model->edit.current_tool, kFunGraph);
    Click(x, y);
  }
  // The same with the mouse: the tool's button, then the board.
  void PlaceByMouse(int x, int y) {
    ::Click(w->Form31->SpeedButton(22));
    ASSERT_EQ(w->model->edit.current_tool, kFunGraph);
    ClickAt(w->Image1, x, y);
  }
  // Curve 1 plots `y_name` against `x_name`.
  static void ChooseCurve(TF_fun_graph& d, const std::string& x_name, const std::string& y_name) {
    auto item = [&](const std::string& name) {
      for (int i = 0; i < d.lists[0]->Count(); ++i)
        if (d.lists[0]->Item(i) == name) return i;
      ADD_FAILURE() << name << " is not offered";
      return 0;
    };
    d.lists[0]->SetItemIndex(item(x_name));
    d.lists[1]->SetItemIndex(item(y_name));
  }
};

// Chooses `name` in a list with the keyboard: its first item, then down.
void ChooseByKeys(ui::ComboBox& list, const std::string& name) {
  int index = -1;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Item(i) == name) index = i;
  ASSERT_GE(index, 0) << name << " is not offered";
  PressKey(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) PressKey(list, Qt::Key_Down);
  ASSERT_EQ(list.ItemIndex(), index);
}

std::string Chosen(const ui::ComboBox& list) { return list.Item(list.ItemIndex()); }

// The colour dialog, answered with the colours given to Pick in turn.
struct ColourAnswers {
  std::vector<gfx::Color> colours;
  ColourAnswers() {
    ui::ColorDialog::SetScript([this](gfx::Color& c) {
      if (colours.empty()) return false;
      c = colours.front();
      colours.erase(colours.begin());
      return true;
    });
  }
  ~ColourAnswers() { ui::ColorDialog::SetScript(nullptr); }
};

// The column and row of the plot where (v1, v2) falls for a frame of
// height h with its origin and scales as the record holds them.
std::pair<int, int> PlotPoint(const FUN_GRAPH& f, int h, double v1, double v2) {
  return {static_cast<int>(v1 / f.x_scale * 30 + f.origin_px + 0.5),
          static_cast<int>(h - f.origin_py - v2 / f.y_scale * 30 + 0.5)};
}

// Whether a pixel of `colour` lies within one pixel of (x, y).
bool NearColour(const gfx::Bitmap& b, std::pair<int, int> p, gfx::Color colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (b.Pixel(p.first + dx, p.second + dy) == colour) return true;
  return false;
}

TEST(CurveObject, PlacedSetUpAndOpenedAgainThroughItsDialog) {
  CurveFixture f;
  TForm1& w = *f.w;
  f.user = [](TF_fun_graph& d) {
    EXPECT_EQ(d.Caption(), "变量曲线设置");
    CurveFixture::ChooseCurve(d, "t", "ball.x");
  };
  f.Place(300, 200);
  EXPECT_EQ(f.shown, 1) << "placing the object opens its dialog";
  const FUN_GRAPH& g = w.model->fun_graphs[0];
  ASSERT_EQ(g.used, 1);
  EXPECT_EQ(g.x_vars[0], "t");
  EXPECT_EQ(g.y_vars[0], "ball.x");
  EXPECT_EQ(g.x_vars[1], "NULL");
  EXPECT_EQ(w.surfaces.fun_bitmap[0].Width(), 240);
  EXPECT_EQ(w.surfaces.fun_bitmap[0].Height(), 240);
  EXPECT_EQ(w.model->edit.current_tool, 0);

  // Cancelling a second one leaves no object behind, by 取消, by Escape and
  // by the close box alike.
  const std::function<void(TF_fun_graph&)> cancels[] = {
      [](TF_fun_graph& d) { d.BitBtn2.Click(); },
      [](TF_fun_graph& d) { d.Edit3.UserKey(ui::kKeyEscape); },
      [](TF_fun_graph& d) { d.Close(); }};
  for (const auto& cancel : cancels) {
    f.user = [&](TF_fun_graph& d) {
      d.Edit3.UserEdit("5");  // a live edit the cancel takes back
      cancel(d);
    };
    f.Place(500, 200);
    EXPECT_EQ(w.model->fun_graphs[1].used, 0);
    EXPECT_EQ(w.model->fun_graphs[1].x_scale, 1);
  }
  EXPECT_EQ(f.shown, 4);

  // Selected by a click on its frame, 属性 is offered and opens the dialog
  // on the object as it stands.
  f.Click(300 + 100, 200 + 100);
  ASSERT_EQ(w.model->edit.selected_kind, kFunGraph);
  w.PopupMenu1Popup();
  EXPECT_TRUE(w.N63.Enabled());
  EXPECT_TRUE(w.N69.Enabled());
  f.user = [](TF_fun_graph& d) {
    EXPECT_EQ(d.lists[1]->Item(d.lists[1]->ItemIndex()), "ball.x");
    d.Edit4.UserEdit("2");
  };
  w.SpeedButton19.Click();
  EXPECT_EQ(f.shown, 5);
  EXPECT_EQ(g.used, 1);
  EXPECT_EQ(g.y_scale, 2);
  EXPECT_EQ(w.surfaces.fun_bitmap[0].Width(), 240) << "an existing object keeps its size";
}

// A colour picked for a curve goes to its swatch and nowhere else: the
// variables just chosen and not yet stored stay chosen, on a new object and
// on one opened again with 属性.
TEST(CurveObject, PickingACurveColourKeepsTheVariablesJustChosen) {
  CurveFixture f;
  TForm1& w = *f.w;
  ColourAnswers answers;
  f.user = [&](TF_fun_graph& d) {
    ChooseByKeys(*d.lists[0], "t");
    ChooseByKeys(*d.lists[1], "ball.x");
    ChooseByKeys(*d.lists[2], "t");
    ChooseByKeys(*d.lists[3], "ball.vx");
    answers.colours = {gfx::clRed};
    Click(*d.curve_swatches[1]);
    EXPECT_EQ(d.curve_swatches[1]->BrushColor(), gfx::clRed);
    EXPECT_EQ(Chosen(*d.lists[1]), "ball.x");
    EXPECT_EQ(Chosen(*d.lists[3]), "ball.vx");
    Click(d.BitBtn1);
  };
  f.PlaceByMouse(300, 200);
  ASSERT_EQ(f.shown, 1);
  const FUN_GRAPH& g = w.model->fun_graphs[0];
  ASSERT_EQ(g.used, 1);
  EXPECT_EQ((std::vector{g.x_vars[0], g.y_vars[0], g.x_vars[1], g.y_vars[1], g.x_vars[2]}),
            (std::vector<std::string>{"t", "ball.x", "t", "ball.vx", "NULL"}));
  EXPECT_EQ(static_cast<gfx::Color>(g.series_colors[1]), gfx::clRed);
  EXPECT_EQ(static_cast<gfx::Color>(g.series_colors[0]), gfx::clNavy);

  // Selected by a click on its frame and opened with 属性: curve 1 gets
  // another y and colour, the background a colour too.
  ClickAt(w.Image1, 300 + 100, 200 + 100);
  ASSERT_EQ(w.model->edit.selected_kind, kFunGraph);
  f.user = [&](TF_fun_graph& d) {
    EXPECT_EQ(Chosen(*d.lists[3]), "ball.vx");
    ChooseByKeys(*d.lists[1], "ball.y");
    answers.colours = {gfx::clGreen, gfx::clYellow};
    Click(*d.curve_swatches[0]);
    Click(d.Shape6);
    EXPECT_EQ(Chosen(*d.lists[1]), "ball.y");
    Click(d.BitBtn1);
  };
  Click(w.SpeedButton19);
  EXPECT_EQ(f.shown, 2);
  EXPECT_EQ(g.y_vars[0], "ball.y");
  EXPECT_EQ(static_cast<gfx::Color>(g.series_colors[0]), gfx::clGreen);
  EXPECT_EQ(static_cast<gfx::Color>(g.back_color), gfx::clYellow);
  EXPECT_EQ(g.y_vars[1], "ball.vx");
}

// 停止 gives the curve objects fresh frames, in the scene the window shows
// as in their own pictures; the next run plots from its start again.
TEST(CurveObject, StopLeavesAFreshPlot) {
  CurveFixture f;
  TForm1& w = *f.w;
  f.user = [](TF_fun_graph& d) { CurveFixture::ChooseCurve(d, "t", "ball.x"); };
  f.PlaceByMouse(300, 200);
  const FUN_GRAPH& g = w.model->fun_graphs[0];
  ASSERT_EQ(g.used, 1);
  const auto navy = static_cast<gfx::Color>(g.series_colors[0]);
  // Curve pixels in the plot's picture and in the scene where it stands.
  auto curve_pixels = [&] {
    std::pair<int, int> n{0, 0};
    const gfx::Bitmap& plot = w.surfaces.fun_bitmap[0];
    for (int y = 0; y < plot.Height(); ++y)
      for (int x = 0; x < plot.Width(); ++x) {
        n.first += plot.Pixel(x, y) == navy;
        n.second += w.surfaces.back_buffer.Pixel(300 - 120 + x, 200 - 120 + y) == navy;
      }
    return n;
  };
  EXPECT_EQ(curve_pixels(), std::pair(0, 0));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Click(w.SpeedButton1);
    ASSERT_TRUE(WaitModallyUntil([&] { return w.model->settings.t > 0.3; }));
    ASSERT_GT(curve_pixels().first, 20) << "the run plots";
    Click(w.SpeedButton2);
    ExpectDesignWindow(w);
    EXPECT_EQ(curve_pixels(), std::pair(0, 0));
    EXPECT_EQ(w.surfaces.back_buffer.Pixel(300, 200 - 120 + 10), gfx::clBlack) << "the frame's y axis";
  }
}

// The plot of a ball's x against t follows x = 1 + 4t during the run, in
// Torvane, after a save and reopen, and in the player a compile makes.
TEST(CurveObject, PlotsAVariableAgainstTimeAndSurvivesSaveReopenAndCompile) {
  CurveFixture f;
  TForm1& w = *f.w;
  f.user = [](TF_fun_graph& d) { CurveFixture::ChooseCurve(d, "t", "ball.x"); };
  f.Place(300, 200);
  ASSERT_EQ(w.model->fun_graphs[0].used, 1);

  auto run_and_check = [](TForm1& window) {
    const FUN_GRAPH& g = window.model->fun_graphs[0];
    const gfx::Bitmap& plot = window.surfaces.fun_bitmap[0];
    const auto colour = static_cast<gfx::Color>(g.series_colors[0]);
    window.SpeedButton1Click();
    ASSERT_TRUE(WaitModallyUntil([&] { return window.model->settings.t > 0.45; }));
    window.SpeedButton3Click();  // paused: the plot holds still
    for (double t : {0.1, 0.25, 0.4}) {
      SCOPED_TRACE(t);
      EXPECT_TRUE(NearColour(plot, PlotPoint(g, plot.Height(), t, 1 + 4 * t), colour));
      EXPECT_FALSE(NearColour(plot, PlotPoint(g, plot.Height(), t, 2 + 4 * t), colour));
    }
    window.SpeedButton2Click();
  };
  run_and_check(w);

  const std::string path = (f.folder.path / "curve.exp").string();
  f.scripted.file_answers.push_back(path);
  w.N5Click();
  f.scripted.file_answers.push_back(SaveBallWithVariables(f.folder));
  w.N3Click();
  ASSERT_EQ(w.model->fun_graphs[0].used, 0);
  f.scripted.file_answers.push_back(path);
  w.N3Click();
  ASSERT_EQ(w.model->fun_graphs[0].used, 1);
  EXPECT_EQ(w.model->fun_graphs[0].y_vars[0], "ball.x");
  ASSERT_EQ(w.surfaces.fun_bitmap[0].Width(), 240);
  // Its frame shows in the scene before any run: the y axis at the origin.
  const gfx::Bitmap& scene = w.surfaces.back_buffer;
  EXPECT_EQ(scene.Pixel(300 - 120 + 120, 200 - 120 + 10), gfx::clBlack);
  EXPECT_EQ(scene.Pixel(300 - 120 + 10, 200 - 120 + 10), gfx::clWhite);
  f.Click(300 - 100, 200 + 100);
  EXPECT_EQ(w.model->edit.selected_kind, kFunGraph) << "it can be picked";
  run_and_check(w);

  // The compiled player shows and plots it too.
  const std::string player = f.folder.Write("res/builder.dat", io::testing::StandInProgram("PLAYER"));
  CompileOptions options;
  ASSERT_TRUE(CompileExperiment(*w.model, w.StoredMedia(), options, 1, player,
                                (f.folder.path / "curve-player").string(), path));
  io::SetOwnExecutableForTests((f.folder.path / "curve-player").string());
  TForm1 compiled(Edition::Player, "");
  compiled.SetWindowState(ui::WindowState::Normal);
  compiled.SetClientSize(800, 600);
  compiled.Show();
  ASSERT_TRUE(PumpUntil([&] { return compiled.window_activated == 1; }));
  io::SetOwnExecutableForTests("");
  ASSERT_EQ(compiled.surfaces.fun_bitmap[0].Width(), 240);
  EXPECT_EQ(compiled.surfaces.fun_bitmap[0].Pixel(120, 10), gfx::clBlack);
  run_and_check(compiled);
}

// Dragging a corner makes the plot larger; the save keeps that size, and a
// deleted plot takes its size with it.
TEST(CurveObject, ItsSizeIsSavedAndDeletingOneKeepsTheOthersOwn) {
  CurveFixture f;
  TForm1& w = *f.w;
  f.Place(200, 200);
  f.Place(520, 200);
  ASSERT_EQ(w.model->fun_graphs[1].used, 1);
  // The second one's bottom-right corner, 40 pixels further out.
  w.Image1.on_mouse_down(ui::MouseButton::Left, 0, 520 + 120, 200 + 120);
  w.Image1.on_mouse_move(0, 520 + 160, 200 + 160);
  w.Image1.on_mouse_up(ui::MouseButton::Left, 0, 520 + 160, 200 + 160);
  ASSERT_EQ(w.surfaces.fun_bitmap[1].Width(), 280);
  EXPECT_TRUE(w.Modified());
  const std::string path = (f.folder.path / "two.exp").string();
  f.scripted.file_answers.push_back(path);
  w.N5Click();
  auto reread = NewModel();
  ExperimentMedia media;
  ASSERT_TRUE(LoadExperiment(path, nullptr, reread, media).Ok());
  EXPECT_EQ(media.fun_graph_sizes[0].width, 240);
  EXPECT_EQ(media.fun_graph_sizes[1].width, 280);
  EXPECT_EQ(media.fun_graph_sizes[1].height, 280);

  // Deleting the first: the second moves to its slot with its own plot.
  f.Click(200, 200 + 100);
  ASSERT_EQ(w.model->edit.selected_kind, kFunGraph);
  ASSERT_EQ(w.model->edit.current_element, 0);
  w.N68Click();
  ASSERT_EQ(w.model->fun_graphs[0].used, 1);
  EXPECT_EQ(w.model->fun_graphs[0].center_x, 520 + 20);
  EXPECT_EQ(w.surfaces.fun_bitmap[0].Width(), 280);
  f.Click(520 + 20 + 130, 220);
  EXPECT_EQ(w.model->edit.selected_kind, kFunGraph) << "picked where it is drawn";
}

}  // namespace
