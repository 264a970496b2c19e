/*
 * Checks how TManager paints, stores, removes and solves the parts of a scene. Logging subclasses
 * of texts, curves and pictures stand in for the real ones: they write their tag to a shared log
 * when drawn, and texts and curves also record the variables they are told to forget. Tests build
 * a scene through AddEntity, AddText and AddCurve or the placing helpers, then call PaintScene,
 * ComputeCircuit or a Remove method and look at the manager's lists, the log or the board's
 * pixels. The log pointer is set only while a ManagerTest fixture lives, so the logging classes
 * can be drawn only inside such a test.
 */
#include "circuit/scene/manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "circuit/engine/bell.h"
#include "circuit/engine/devices.h"
#include "circuit/scene/placing.h"
#include "scene_fixture.h"

namespace circuit {
namespace {

using testing::SceneTest;

// Texts, curves and pictures that say when they are drawn and which
// variables they were told to forget.
std::vector<std::string>* draw_log = nullptr;

class LoggedText : public BText {
 public:
  explicit LoggedText(std::string tag) : tag_(std::move(tag)) {}
  void Draw(gfx::Canvas&) override { draw_log->push_back(tag_); }
  // Keeps the bare address for comparing; the variable may be gone by the time a test looks, so
  // nothing should read through it.
  void RemoveVariable(const Variable* v) override { forgotten.push_back(v); }
  std::vector<const Variable*> forgotten;

 private:
  std::string tag_;
};

class LoggedCurve : public Curve {
 public:
  explicit LoggedCurve(std::string tag) : tag_(std::move(tag)) {}
  void Draw(gfx::Canvas&) override { draw_log->push_back(tag_); }
  void RemoveVariable(const Variable* v) override { forgotten.push_back(v); }
  // Counts the call without passing it on to Curve, so the count shows how often the manager asked
  // for a plot.
  void PlotStep() override { ++steps; }
  std::vector<const Variable*> forgotten;
  int steps = 0;

 private:
  std::string tag_;
};

class LoggedPicture : public Graphics_Entity {
 public:
  explicit LoggedPicture(std::string tag) : tag_(std::move(tag)) {}
  void Draw(gfx::Canvas&) override { draw_log->push_back(tag_); }

 private:
  std::string tag_;
};

class ManagerTest : public SceneTest {
 protected:
  ManagerTest() { draw_log = &log_; }
  // Cleared before log_ is destroyed, so the global never points at a dead vector.
  ~ManagerTest() override { draw_log = nullptr; }
  std::vector<std::string> log_;
};

// The parts are added with their kinds mixed, so the expected log can only come from drawing by
// kind, with the order of adding kept within each kind.
TEST_F(ManagerTest, PaintingClearsTheBoardThenDrawsTextsCurvesAndPicturesInListOrder) {
  // Grey beforehand, so that white pixels prove the clearing and grey ones beyond it show where it
  // ends.
  board_.Fill(gfx::clGray);
  manager_->AddEntity(new LoggedPicture("picture 1"), Resistor("电阻1", 1));
  manager_->AddText(new LoggedText("text 1"));
  manager_->AddCurve(new LoggedCurve("curve 1"));
  manager_->AddEntity(new LoggedPicture("picture 2"), Resistor("电阻2", 1));
  manager_->AddText(new LoggedText("text 2"));
  manager_->PaintScene();
  EXPECT_EQ(log_, (std::vector<std::string>{"text 1", "text 2", "curve 1", "picture 1", "picture 2"}));
  // White over 1200 x 800 and not beyond.
  EXPECT_EQ(board_.Pixel(0, 0), gfx::clWhite);
  // Last pixel of the cleared area; the next two checks take the first column and the first row
  // outside it.
  EXPECT_EQ(board_.Pixel(1199, 799), gfx::clWhite);
  EXPECT_EQ(board_.Pixel(1200, 10), gfx::clGray);
  EXPECT_EQ(board_.Pixel(10, 800), gfx::clGray);
}

TEST_F(ManagerTest, AWireBeingDrawnShowsRedAndStopsAtAHundredPoints) {
  board_.Fill(gfx::clWhite);
  EXPECT_TRUE(manager_->AddWirePoint(100, 100));
  EXPECT_TRUE(manager_->AddWirePoint(200, 100));
  manager_->PaintScene();
  // Halfway along the run from (100, 100) to (200, 100).
  EXPECT_EQ(board_.Pixel(150, 100), gfx::clRed);
  // Two points are in already, so starting at 2 fills the array exactly and the next point is the
  // first refused.
  for (int i = 2; i < kMaxWirePoints; ++i) EXPECT_TRUE(manager_->AddWirePoint(200, 100 + i));
  EXPECT_FALSE(manager_->AddWirePoint(5, 5));
  EXPECT_EQ(manager_->wirePointCount, kMaxWirePoints);
  manager_->wirePointCount = 1000;  // a count from elsewhere is held to the array
  manager_->PaintScene();
}

// Pixels of the board that are neither white nor the box's colour.
int Drawn(const gfx::Bitmap& board, const gfx::Rect& r) {
  // The right and bottom edges are left out, so rectangles that share an edge count no pixel
  // twice.
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += board.Pixel(x, y) != gfx::clWhite && board.Pixel(x, y) != kBlackBoxColor;
  }
  return n;
}

TEST_F(ManagerTest, AClosedBlackBoxHidesWhatItHoldsAndItsLabelsUntilItIsOpened) {
  // A labelled resistor just inside the box's top edge, so that its label
  // stands above the box, and a wire run inside the box, as the player
  // holds them (the box's own picture empty).
  manager_->blackBoxPicture = std::make_unique<gfx::Bitmap>();
  // Left, top, right, bottom: the closed box covers x from 300 to 499, which is why 299 and 500
  // are expected white below.
  manager_->blackBoxRect = {300, 300, 500, 420};
  Graphics_Entity* resistor = PlaceComponent(*manager_, 8, Resistor("电阻5", 20), 340, 305);
  ASSERT_NE(resistor, nullptr);
  resistor->SetLabels(true, true);
  Graphics_Entity* other = PlaceComponent(*manager_, 8, Resistor("电阻6", 20), 340, 395);
  // The two bends put a vertical run at x = 480 from y = 313 to 403, inside the box; the later
  // check at (480, 350) lies on it.
  Graphics_Line* wire = JoinTerminals(*manager_, *resistor, 2, *other, 2, {{480, 313}, {480, 403}});
  ASSERT_NE(wire, nullptr);
  // Selected with its current shown, the wire writes its value beside its
  // longest run, past the box's right edge.
  wire->direction = wire->selected = true;
  static_cast<Wire*>(wire->GetModel())->SetCurrentValue(-0.25);
  // Reads the board as last painted, so call PaintScene first. The search goes on to x = 599, past
  // the box's right edge, because the value stands partly or wholly out there.
  auto value_shown = [this] {
    for (int y = 300; y < 420; ++y)
      for (int x = 300; x < 600; ++x)
        if (board_.Pixel(x, y) == gfx::clAqua) return true;
    return false;
  };
  const gfx::Rect label{340, 270, 500, 300};  // above the box, where the label stands
  const gfx::Rect inside{301, 301, 499, 419};
  manager_->PaintScene();
  // Without these counts on the open box, the zeros expected after closing would also pass if
  // nothing had been drawn at all.
  ASSERT_GT(Drawn(board_, label), 20);
  ASSERT_GT(Drawn(board_, inside), 100);
  ASSERT_TRUE(value_shown());

  manager_->blackBoxClosed = true;
  manager_->PaintScene();
  EXPECT_EQ(Drawn(board_, label), 0);
  EXPECT_EQ(Drawn(board_, inside), 0);
  EXPECT_FALSE(value_shown());
  EXPECT_EQ(board_.Pixel(480, 350), kBlackBoxColor);  // over the wire
  EXPECT_EQ(board_.Pixel(370, 313), kBlackBoxColor);  // over the resistor
  EXPECT_EQ(board_.Pixel(299, 350), gfx::clWhite);
  EXPECT_EQ(board_.Pixel(500, 350), gfx::clWhite);

  // Selected whole: a red frame just outside.
  manager_->blackBoxHit = true;
  manager_->PaintScene();
  EXPECT_EQ(board_.Pixel(296, 350), gfx::clRed);
  // Reset before opening: red is neither white nor the box's colour, so a frame left above the box
  // could be counted as label pixels.
  manager_->blackBoxHit = false;

  // Opened with the password: everything shows again.
  manager_->blackBoxClosed = false;
  manager_->PaintScene();
  EXPECT_GT(Drawn(board_, label), 20);
  EXPECT_GT(Drawn(board_, inside), 100);
  EXPECT_TRUE(value_shown());
}

TEST_F(ManagerTest, PaintingSilencesTheBoardUnlessABellRings) {
  struct Case {
    std::vector<double> currents;  // one bell each, start current 0.1 A
    bool stopped;
  };
  // The limit itself, 0.1, still counts as silent; -0.3 rings because the size of the current
  // matters, not its sign; and in {0.2, 0.05} one ringing bell is enough to keep the sound.
  const Case cases[] = {{{}, true}, {{0.09}, true}, {{0.1}, true}, {{0.11}, false}, {{0.2, 0.05}, false},
                        {{-0.3}, false}};
  for (const Case& c : cases) {
    // A new scene for each case, so that no bell from an earlier case keeps the sound going.
    TManager scene;
    gfx::Bitmap board(1200, 800);
    scene.SetCanvas(&board.Canvas());
    for (double current : c.currents) {
      auto* bell = new Bell(&ids_);
      bell->SetTypeCode(kBellType);
      // Set by hand, since no computation runs here.
      bell->SetCurrentValue(current);
      auto* picture = new Graphics_Entity();
      picture->SetModel(bell);
      scene.AddEntity(picture, bell);
    }
    // scripted_ is shared by all cases and its count keeps growing, so only the rise across this
    // paint tells.
    const int before = scripted_.sound_stops;
    scene.PaintScene();
    EXPECT_EQ(scripted_.sound_stops > before, c.stopped) << c.currents.size() << " bells";
  }
}

TEST_F(ManagerTest, AComponentBringsPotentialAndCurrentVariablesOfEachTerminalAWireNone) {
  auto* transistor = new Dynatron(&ids_);
  transistor->SetName("三极管1");
  manager_->AddEntity(new Graphics_Entity(), transistor);
  // The time variable t comes first, then a potential and a current for each of three terminals.
  // Terminal k has its potential at 2k - 1 and its current at 2k: terminal 2 is at 3 and 4.
  ASSERT_EQ(manager_->variables.size(), 1u + 6u);
  for (int k = 1; k <= 3; ++k) {
    const std::string terminal = "端点" + std::to_string(k);
    EXPECT_EQ(manager_->variables[static_cast<size_t>(2 * k - 1)]->GetDescription(), "三极管1" + terminal + "电势");
    EXPECT_EQ(manager_->variables[static_cast<size_t>(2 * k)]->GetDescription(), "三极管1" + terminal + "通过电流");
  }
  Twain_Joint* a = Resistor("电阻1", 1);
  Twain_Joint* b = Resistor("电阻2", 1);
  manager_->AddEntity(new Graphics_Entity(), a);
  manager_->AddEntity(new Graphics_Entity(), b);
  const size_t before = manager_->variables.size();
  auto* wire = new Wire(a, b, a->Terminal1Id(), b->Terminal1Id(), &ids_);
  manager_->AddEntity(new Graphics_Line(wire), wire);
  EXPECT_EQ(manager_->variables.size(), before);
  EXPECT_EQ(manager_->FindVariable("t"), manager_->variables[0]);
  EXPECT_EQ(manager_->FindVariable("T"), nullptr);
  // Held by a unique_ptr because the call without a picture must not take the element over.
  std::unique_ptr<Twain_Joint> kept(Resistor("电阻3", 1));
  manager_->AddEntity(nullptr, kept.get());  // nothing added: the element stays the caller's
  // The transistor, two resistors and the wire.
  EXPECT_EQ(manager_->entities.size(), 4u);
  EXPECT_EQ(manager_->models.size(), 4u);
}

TEST_F(ManagerTest, RemovingAComponentTakesItsWiresAndItsVariablesEverywhere) {
  Graphics_Entity* cell = PlaceComponent(*manager_, 1, Cell("电池1", 1.5), 100, 100);
  Graphics_Entity* r1 = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 300, 100);
  Graphics_Entity* r2 = PlaceComponent(*manager_, 8, Resistor("电阻2", 10), 300, 200);
  // The three wires close one loop: cell, r1, r2 and back. Removing r1 must take w1 and w2, which
  // end on it, and leave w3.
  Graphics_Line* w1 = JoinTerminals(*manager_, *cell, 2, *r1, 1);
  Graphics_Line* w2 = JoinTerminals(*manager_, *r1, 2, *r2, 2);
  Graphics_Line* w3 = JoinTerminals(*manager_, *r2, 1, *cell, 1);
  auto* text = new LoggedText("t");
  auto* curve = new LoggedCurve("c");
  manager_->AddText(text);
  manager_->AddCurve(curve);
  manager_->selectedEntities = {r1, w1};
  manager_->copiedEntities = {r1};
  ASSERT_TRUE(manager_->ComputeCircuit());
  // Index 0 is t and 1 to 4 belong to the cell's two terminals, so r1's variables begin at 5.
  const Variable* r1_potential = manager_->variables[5];
  ASSERT_EQ(r1_potential->GetDescription(), "电阻1端点1电势");

  manager_->RemoveEntity(r1, r1->GetModel());
  EXPECT_EQ(manager_->entities, (std::vector<Graphics_Impl*>{cell, r2, w3}));
  EXPECT_EQ(manager_->models.size(), 3u);
  // t, and four variables each for the cell and r2.
  EXPECT_EQ(manager_->variables.size(), 1u + 8u);
  for (const Variable* v : manager_->variables) EXPECT_EQ(v->GetDescription().find("电阻1"), std::string::npos);
  EXPECT_EQ(text->forgotten.size(), 4u);
  EXPECT_EQ(curve->forgotten.size(), 4u);
  // Compares addresses only; r1_potential is not read after the removal.
  EXPECT_EQ(text->forgotten[0], r1_potential);
  for (const auto* p : {cell, r2}) {
    for (const auto& a : p->AttachedLines()) EXPECT_EQ(a.wire, w3);
  }
  // w1 was selected too but went only as a wire of r1, so wires removed along with a component
  // must also leave the selection.
  EXPECT_TRUE(manager_->selectedEntities.empty());
  EXPECT_TRUE(manager_->copiedEntities.empty());
  (void)w2;
  // The rest still solves.
  EXPECT_TRUE(manager_->ComputeCircuit());
  // Removing what is no longer listed changes nothing.
  manager_->RemoveEntity(r1, nullptr);
  EXPECT_EQ(manager_->entities.size(), 3u);
}

TEST_F(ManagerTest, AWireWithBothEndsOnOneComponentGoesOnce) {
  Graphics_Entity* r = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 300, 100);
  Graphics_Line* loop = JoinTerminals(*manager_, *r, 1, *r, 2, {{330, 60}});
  // The wire is attached once for each end, so a removal that walks this list meets the same wire
  // twice and must still remove it once.
  ASSERT_EQ(r->AttachedLines().size(), 2u);
  manager_->RemoveEntity(r, r->GetModel());
  EXPECT_TRUE(manager_->entities.empty());
  EXPECT_TRUE(manager_->models.empty());
  (void)loop;
}

TEST_F(ManagerTest, RemovingAWireDetachesItFromBothComponents) {
  Graphics_Entity* cell = PlaceComponent(*manager_, 1, Cell("电池1", 1.5), 100, 100);
  Graphics_Entity* r = PlaceComponent(*manager_, 8, Resistor("电阻1", 10), 300, 100);
  Graphics_Line* w = JoinTerminals(*manager_, *cell, 2, *r, 1);
  auto* cell_model = static_cast<Twain_Joint*>(cell->GetModel());
  // The element keeps its own links beside the picture's attached lines; removing the wire has to
  // clear both.
  ASSERT_EQ(cell_model->Terminal2Links().size(), 1u);
  manager_->RemoveEntity(w, w->GetModel());
  EXPECT_TRUE(cell->AttachedLines().empty());
  EXPECT_TRUE(r->AttachedLines().empty());
  EXPECT_TRUE(cell_model->Terminal2Links().empty());
  EXPECT_EQ(manager_->models.size(), 2u);
}

TEST_F(ManagerTest, TextsAndCurvesGoOnlyWhenListedAndCurvesPlotAfterEverySolve) {
  auto* curve = new LoggedCurve("c");
  manager_->AddCurve(curve);
  manager_->AddCurve(nullptr);
  manager_->AddEntity(new Graphics_Entity(), Cell("电池1", 1.5, 1));
  manager_->ComputeCircuit();
  manager_->ComputeCircuit();
  // One plot for each of the two computations.
  EXPECT_EQ(curve->steps, 2);
  // On the stack and never added, so the manager must neither drop a listed curve for it nor take
  // it as its own.
  LoggedCurve stranger("s");
  manager_->RemoveCurve(&stranger);
  EXPECT_EQ(manager_->curves.size(), 1u);
  // Selected first, to show that removal also empties the selection of the curve.
  manager_->selectedCurves = {curve};
  manager_->RemoveCurve(curve);
  EXPECT_TRUE(manager_->curves.empty());
  EXPECT_TRUE(manager_->selectedCurves.empty());
  EXPECT_EQ(manager_->SelectionCount(), 0);
}

}  // namespace
}  // namespace circuit
