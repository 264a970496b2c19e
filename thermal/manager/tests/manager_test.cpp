/*
 * Tests the manager and the player control on a small scene: finding by name, running and
 * stopping, selecting, dragging, and the button and mouse protocol. Many checks rest on the
 * geometry. The second cylinder stands 300 pixels to the right of the first, so x 200 in one
 * matches x 500 in the other, and both pistons start at y 400. A run goes through Run, Step and
 * Stop, and Stop has to bring back what Run saved. The last test covers the name registry alone.
 */
#include "thermal/manager/manager.h"

#include <gtest/gtest.h>

#include "thermal/manager/player_control.h"
#include "thermal/manager/variable_names.h"
#include "thermal/vessels/tests/fixture.h"

namespace thermal {
namespace {

using namespace thermal::testing;

// Two upright cylinders side by side, each with a gas under a piston, and a
// tube with one column.
class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      auto c = UprightCylinder();
      // The gases of both cylinders share one name, so a search for it shows that the earlier
      // vessel wins.
      c->AddGas(IdealGas(i == 0 ? "air" : "air", 0.01, 300, Moles(2e5, 0.01, 300)));
      AddUprightPiston(*c, 400, 0.1).name = i == 0 ? "p1" : "p2";
      LinkCylinder(*c);
      if (i == 1) c->MoveBy(300, 0);
      m.AddVessel(std::move(c));
    }
    auto g = Tube(100, true);
    g->AddGas(IdealGas("Tube", 1e-5, 300, 1e-3));
    // The middle place stays empty, so a search for the gas after it has to step over a null
    // entry.
    g->AddGas(nullptr);
    g->AddGas(IdealGas("below", 1e-5, 300, 1e-3));
    AddColumn(*g, 40, 60).name = "hg";
    LinkTube(*g);
    g->MoveBy(400, 0);  // to (700, 50)
    m.AddVessel(std::move(g));
  }
  Air& Gas(size_t vessel) { return *m.vessels[vessel]->gases[0]; }
  TManager m;
};

TEST_F(Scene, FindersTakeTheFirstExactNameAndSkipEmptyPlaces) {
  EXPECT_EQ(m.FindGas("air"), &Gas(0));
  EXPECT_EQ(m.FindGas("AIR"), nullptr);
  EXPECT_EQ(m.FindGas("below"), m.vessels[2]->gases[2].get());
  EXPECT_EQ(m.FindPart("p2"), m.vessels[1]->partitions[0].get());
  EXPECT_EQ(m.FindPartitionVessel("hg"), m.vessels[2].get());
  EXPECT_EQ(m.FindPartitionVessel("none"), nullptr);
  m.AddVariable(std::make_unique<Variable>(&Gas(0), kVarPressure));
  m.variables.back()->SetName("p");
  EXPECT_EQ(m.FindVariable("p"), m.variables.back().get());
  EXPECT_EQ(m.FindVariable("P"), nullptr);
}

TEST_F(Scene, ARunAndAStopBringEverythingBackExactly) {
  auto v = std::make_unique<Variable>(&Gas(0), kVarVolume);
  Variable* volume = v.get();
  m.AddVariable(std::move(v));
  auto curve = std::make_unique<Curve>();
  // These limits are only a start: with auto_range on, the run replaces them.
  curve->SetRanges(0, 1, 0, 1);
  curve->auto_range = true;
  curve->AddXVariable(volume);
  curve->AddYVariable(volume);
  Curve* plot = curve.get();
  m.AddCurve(std::move(curve));
  const double v0 = Gas(0).GetVolume(), p0 = Gas(0).GetPressure();
  const double y0 = m.vessels[0]->partitions[0]->y1;
  m.Run();
  for (int i = 0; i < 30; ++i) m.Step();
  EXPECT_GT(volume->GetValue(), v0);
  // Read before Stop, which sets the variable back to its value at the start.
  const double at_stop = volume->GetValue();
  m.Stop();
  // Exact equality is meant: the state comes back from saved values and is not calculated
  // backwards.
  EXPECT_EQ(Gas(0).GetVolume(), v0);
  EXPECT_EQ(Gas(0).GetPressure(), p0);
  EXPECT_EQ(m.vessels[0]->partitions[0]->y1, y0);
  EXPECT_EQ(volume->GetValue(), v0);
  // The curve kept the values at the moment of stopping, before the restore.
  EXPECT_EQ(plot->end_x[0], at_stop);
  // The gas only had to grow from v0, so the lowest value plotted is the start volume and not the
  // 0 set above.
  EXPECT_DOUBLE_EQ(plot->x_min, v0);
}

TEST(EmptyScene, RunsStepsStopsAndDrawsNothing) {
  TManager m;
  m.Run();
  m.Step();
  m.Stop();
  gfx::Bitmap b = Picture(20, 20, gfx::clWhite);
  m.Draw(b.Canvas());
  EXPECT_EQ(b.Pixel(10, 10), gfx::clWhite);
  EXPECT_FALSE(m.SelectAt(5, 5));
}

TEST_F(Scene, SelectionPrefersPartitionsThenVesselsThenTextsThenCurves) {
  auto text = std::make_unique<BText>();
  text->SetContent({"note"}, {}, gfx::Font());
  // The annotation is placed over the curve, whose corner is at (100, 600). The click at (152,
  // 652) therefore falls on both and shows which one wins.
  text->MoveBy(150, 650);
  BText* note = text.get();
  m.AddText(std::move(text));
  auto curve = std::make_unique<Curve>();
  curve->MoveBy(100, 600);
  Curve* plot = curve.get();
  m.AddCurve(std::move(curve));
  gfx::Bitmap scene = Picture(1200, 1000, gfx::clWhite);
  m.Draw(scene.Canvas());  // measures the annotation
  EXPECT_TRUE(m.SelectAt(200, 405));
  EXPECT_TRUE(m.partition_grabbed);
  EXPECT_EQ(m.selected_vessel, nullptr);
  EXPECT_TRUE(m.SelectAt(200, 300));
  EXPECT_FALSE(m.partition_grabbed);
  EXPECT_EQ(m.selected_vessel, m.vessels[0].get());
  EXPECT_TRUE(m.SelectAt(152, 652));
  EXPECT_EQ(m.selected_text, note);
  EXPECT_TRUE(m.SelectAt(400, 800));
  EXPECT_EQ(m.selected_curve, plot);
  EXPECT_FALSE(m.SelectAt(-1, -1));
  EXPECT_EQ(m.selected_curve, nullptr);
  for (const auto& v : m.vessels) EXPECT_FALSE(v->selected);
  EXPECT_FALSE(plot->selected);
}

TEST_F(Scene, DraggingMovesGrabbedPistonsAlongTheirAxisOrTheSelectedVessel) {
  ASSERT_TRUE(m.SelectAt(200, 405));
  m.DragTo(30, -20);  // a vertical-axis piston follows dy only
  EXPECT_EQ(m.vessels[0]->partitions[0]->y1, 380);
  EXPECT_EQ(m.vessels[0]->partitions[0]->x1, 116);
  EXPECT_GT(Gas(0).GetVolume(), 0.01);
  ASSERT_TRUE(m.SelectAt(200, 300));
  m.DragTo(10, 5);
  EXPECT_EQ(m.vessels[0]->x1, 110);
  // The piston rides along with its cylinder: 380 after its own drag, plus 5.
  EXPECT_EQ(m.vessels[0]->partitions[0]->y1, 385);
  EXPECT_EQ(m.vessels[1]->x1, 400);  // not selected, not moved
}

TEST_F(Scene, CtrlClicksCollectPistonsAcrossVessels) {
  m.GrabPartition(200, 405);
  m.GrabPartition(500, 405);
  EXPECT_TRUE(m.vessels[0]->partitions[0]->selected);
  EXPECT_TRUE(m.vessels[1]->partitions[0]->selected);
  EXPECT_TRUE(m.partition_grabbed);
  m.GrabPartition(50, 50);
  // A miss clears the grabbed flag but leaves the pistons chosen earlier as they are.
  EXPECT_FALSE(m.partition_grabbed);
  EXPECT_TRUE(m.vessels[0]->partitions[0]->selected);
}

TEST_F(Scene, VesselsJoinedByARodAreSelectedAndDraggedTogether) {
  // A bare rod tied to no piston is enough, since the three lists alone say which vessels belong
  // together.
  auto rod = std::make_unique<Bridge>();
  m.first_vessels.push_back(m.vessels[0].get());
  m.second_vessels.push_back(m.vessels[1].get());
  m.linked_rods.push_back(rod.get());
  m.AddRod(std::move(rod));
  // The click hits the second vessel of the pair, so the link has to work back to the first. Each
  // moves once, from 100 to 107.
  ASSERT_TRUE(m.SelectAt(500, 300));
  m.DragTo(0, 7);
  EXPECT_EQ(m.vessels[0]->y1, 107);
  EXPECT_EQ(m.vessels[1]->y1, 107);
  EXPECT_TRUE(m.rods[0]->selected);
}

TEST_F(Scene, TheEnvironmentIsTheManagers) {
  // Set after the vessels were added, so this holds only if they read the manager's own
  // environment and not an earlier copy.
  m.environment.ambient_pressure = 2e5;  // as much as the gas: no imbalance
  const double y = m.vessels[0]->partitions[0]->y1;
  m.Run();
  m.Step();
  EXPECT_EQ(m.vessels[0]->partitions[0]->y1, y);
}

TEST_F(Scene, PlayerControlRunsPausesAndStopsAsTheButtonsSay) {
  PlayerControl c(m);
  c.Pause();  // before a run: nothing
  EXPECT_FALSE(c.timer_enabled);
  EXPECT_FALSE(c.Stop());
  c.Run();
  EXPECT_TRUE(c.running && c.timer_enabled && !c.run_enabled);
  c.Tick();
  c.Pause();
  EXPECT_FALSE(c.timer_enabled);
  EXPECT_TRUE(c.running);
  EXPECT_TRUE(c.MouseDown(false, false, 200, 300).redraw == false);  // presses ignored in a run
  // A second press lets the timer run again, so this Stop comes from a running state; the one
  // further down comes from a pause.
  c.Pause();
  EXPECT_TRUE(c.Stop());
  EXPECT_FALSE(c.running);
  EXPECT_TRUE(c.run_enabled);
  EXPECT_EQ(m.vessels[0]->partitions[0]->y1, 400);
  // A paused run stops at once, without being resumed first.
  c.Run();
  c.Tick();
  c.Pause();
  // Without this check the last comparison with 400 could pass on a piston that never moved.
  ASSERT_NE(m.vessels[0]->partitions[0]->y1, 400);
  EXPECT_TRUE(c.Stop());
  EXPECT_FALSE(c.running || c.timer_enabled || c.Paused());
  EXPECT_TRUE(c.run_enabled);
  EXPECT_EQ(m.vessels[0]->partitions[0]->y1, 400);
  EXPECT_FALSE(c.Stop());
}

TEST_F(Scene, PlayerControlMouseProtocol) {
  PlayerControl c(m);
  // A right click on a vessel selects it, opens the properties menu, no drag.
  PlayerControl::Reply r = c.MouseDown(true, false, 200, 300);
  EXPECT_EQ(r.menu, PlayerControl::Menu::Properties);
  EXPECT_TRUE(r.redraw);
  EXPECT_FALSE(c.dragging);
  EXPECT_EQ(m.selected_vessel, m.vessels[0].get());
  // Ctrl + right: only the connect menu.
  r = c.MouseDown(true, true, 200, 405);
  EXPECT_EQ(r.menu, PlayerControl::Menu::Connect);
  EXPECT_FALSE(c.dragging);
  // A left press drags until release.
  r = c.MouseDown(false, false, 200, 300);
  EXPECT_EQ(r.menu, PlayerControl::Menu::None);
  EXPECT_TRUE(c.dragging);
  EXPECT_TRUE(c.MouseMove(210, 290));
  EXPECT_TRUE(c.MouseMove(215, 290));
  // Each move counts from the point before it: (10, -10) and then (5, 0), together 15 right and 10
  // up from (100, 100).
  EXPECT_EQ(m.vessels[0]->x1, 115);
  EXPECT_EQ(m.vessels[0]->y1, 90);
  EXPECT_TRUE(c.MouseUp());
  EXPECT_FALSE(c.MouseMove(300, 300));
  EXPECT_FALSE(c.MouseUp());
}

TEST(VariableNames, HoldsAThousandInOrder) {
  VariableNames names;
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(names.Add("v" + std::to_string(i)));
  // The registry is full at a thousand names and refuses the next one.
  EXPECT_FALSE(names.Add("extra"));
  names.Remove("v1");
  // Removing a name closes the gap, so v2 moves from index 2 to index 1.
  EXPECT_EQ(names.Names()[1], "v2");
  EXPECT_FALSE(names.Contains("v1"));
  EXPECT_EQ(names.Count(), 999u);
}

}  // namespace
}  // namespace thermal
