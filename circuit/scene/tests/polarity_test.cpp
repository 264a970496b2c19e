// Which end of a cell is its + pole. A cell's E is negative by the solver's
// sign rule (-V1 + V2 + R I = E), so terminal 1 is the + pole: the current
// leaves the cell there. The picture marks that terminal, the label says the
// cell's voltage as a teacher would, and meters wired by their marks read
// positive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "circuit/engine/meters.h"
#include "circuit/pictures/meter_faces.h"
#include "circuit/frames/frame_art.h"
#include "scene_fixture.h"

namespace circuit {
namespace {

using testing::SceneTest;

// The middle of the picture's red (+) marks, in board pixels; nothing when
// it has none.
std::optional<gfx::Point> PlusMarks(const Graphics_Entity& picture) {
  const gfx::Bitmap& image = picture.WorkImage();
  long sx = 0, sy = 0, n = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (image.Pixel(x, y) != art::kPlusRed) continue;
      sx += x;
      sy += y;
      ++n;
    }
  }
  if (n == 0) return std::nullopt;
  const gfx::Point at = picture.GetPosition();
  return gfx::Point{static_cast<int>(at.x + sx / n), static_cast<int>(at.y + sy / n)};
}

double Distance(gfx::Point a, gfx::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The terminal (1 or 2) whose end lies nearer the picture's + marks.
int MarkedPlusTerminal(const Graphics_Entity& picture) {
  const std::optional<gfx::Point> plus = PlusMarks(picture);
  if (!plus) return 0;
  return Distance(*plus, picture.TerminalPoint(1)) < Distance(*plus, picture.TerminalPoint(2)) ? 1 : 2;
}

TEST_F(SceneTest, EveryCellMarksTerminalOneAsItsPlusPoleAndLabelsItsVoltagePositive) {
  for (ComponentType type = 1; type <= 7; ++type) {
    for (bool symbol : {false, true}) {
      Graphics_Entity* cell = PlaceComponent(*manager_, type, Cell("电池1", 3, 0.5), 200, 200, symbol);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(MarkedPlusTerminal(*cell), 1) << int{type} << (symbol ? " symbol" : " picture");
      EXPECT_EQ(cell->LabelText(), "电池1：3伏【0.500欧】") << int{type};
      manager_->RemoveEntity(cell, cell->GetModel());
    }
  }
  // A cell turned the other way round in its text says so.
  Graphics_Entity* reversed = PlaceComponent(*manager_, 2, Cell("电池2", -6, 0.5), 200, 200);
  EXPECT_EQ(reversed->LabelText(), "电池2：-6伏【0.500欧】");
}

TEST_F(SceneTest, ACellDrivesTheCurrentOutOfItsPlusPoleAndMetersWiredByTheirMarksReadPositive) {
  Graphics_Entity* cell = PlaceComponent(*manager_, 2, Cell("电池组1", 3, 0.5), 100, 400);
  Graphics_Entity* resistor = PlaceComponent(*manager_, 8, Resistor("电阻2", 10), 400, 200);
  auto* ammeter_model = new Ammeter(&ids_);
  ammeter_model->SetName("安培表3");
  Graphics_Entity* ammeter = PlaceComponent(*manager_, 21, ammeter_model, 120, 100);
  auto* voltmeter_model = new Voltmeter(&ids_);
  voltmeter_model->SetName("伏特表4");
  Graphics_Entity* voltmeter = PlaceComponent(*manager_, 20, voltmeter_model, 400, 40);
  const int ammeter_plus = MarkedPlusTerminal(*ammeter);
  const int voltmeter_plus = MarkedPlusTerminal(*voltmeter);
  ASSERT_NE(ammeter_plus, 0);
  ASSERT_NE(voltmeter_plus, 0);
  // + pole, ammeter in at its + mark, the resistor, back to the - pole; the
  // voltmeter's + mark on the resistor's end nearer the cell's + pole.
  ASSERT_NE(JoinTerminals(*manager_, *cell, 1, *ammeter, ammeter_plus), nullptr);
  ASSERT_NE(JoinTerminals(*manager_, *ammeter, 3 - ammeter_plus, *resistor, 1), nullptr);
  ASSERT_NE(JoinTerminals(*manager_, *resistor, 2, *cell, 2), nullptr);
  ASSERT_NE(JoinTerminals(*manager_, *voltmeter, voltmeter_plus, *resistor, 1), nullptr);
  ASSERT_NE(JoinTerminals(*manager_, *voltmeter, 3 - voltmeter_plus, *resistor, 2), nullptr);
  manager_->ComputeCircuit();
  ASSERT_TRUE(manager_->LastComputationSolved());

  const Twain_Joint& element = *dynamic_cast<const Twain_Joint*>(cell->GetModel());
  EXPECT_GT(element.GetPotential(1), element.GetPotential(2));
  // The ammeter's two movements across its shunts in series; the
  // voltmeter's 10 kOhm across the resistor.
  auto parallel = [](double a, double b) { return a * b / (a + b); };
  const double across = parallel(10, 10 + 9990);
  const double current = 3 / (0.5 + parallel(1000 + 1000, 0.06668 + 0.26671) + across);
  EXPECT_NEAR(ammeter_model->TerminalCurrent(), current, 1e-9);
  EXPECT_NEAR(voltmeter_model->TerminalVoltage(), current * across, 1e-9);
  EXPECT_EQ(MarkedPlusTerminal(*cell), 1);
}

// Which way the galvanometer's needle leans from upright: +1 right, -1
// left, 0 upright (its red pixels above the pivot, on the picture drawn).
int NeedleSide(const Niddle_Galvanometer& g) {
  const gfx::Bitmap& image = g.WorkImage();
  const gfx::Point pivot = g.needle[0];
  long sum = 0, n = 0;
  for (int y = 0; y < pivot.y - 10; ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (image.Pixel(x, y) != gfx::clRed) continue;
      sum += x - pivot.x;
      ++n;
    }
  }
  if (n == 0) return 0;
  const double mean = static_cast<double>(sum) / n;
  return mean > 2 ? 1 : (mean < -2 ? -1 : 0);
}

// A galvanometer with 1 mA driven into it at its + mark swings right, and
// driven in at its other terminal swings left.
TEST_F(SceneTest, TheGalvanometerSwingsRightForCurrentEnteringAtItsPlusMark) {
  for (bool into_plus : {true, false}) {
    Graphics_Entity* cell = PlaceComponent(*manager_, 2, Cell("电池组1", 1.5, 0), 100, 400);
    Graphics_Entity* resistor = PlaceComponent(*manager_, 8, Resistor("电阻2", 1500 - 0.95), 400, 200);
    Graphics_Entity* meter = PlaceComponent(*manager_, 19, Resistor("电流计3", 0.95), 600, 300);
    auto* g = dynamic_cast<Niddle_Galvanometer*>(meter);
    ASSERT_NE(g, nullptr);
    const int plus = MarkedPlusTerminal(*meter);
    ASSERT_NE(plus, 0);
    const int in = into_plus ? plus : 3 - plus;
    ASSERT_NE(JoinTerminals(*manager_, *cell, 1, *meter, in), nullptr);
    ASSERT_NE(JoinTerminals(*manager_, *meter, 3 - in, *resistor, 1), nullptr);
    ASSERT_NE(JoinTerminals(*manager_, *resistor, 2, *cell, 2), nullptr);
    manager_->ComputeCircuit();
    ASSERT_TRUE(manager_->LastComputationSolved());
    manager_->PaintScene();
    EXPECT_EQ(NeedleSide(*g), into_plus ? 1 : -1) << "current in at terminal " << in;
    for (Graphics_Entity* e : {cell, resistor, meter}) manager_->RemoveEntity(e, e->GetModel());
  }
}

// The bridge example put out of balance as 属性 would (R3 = 200 Ohm, then
// R1 = 200 Ohm): its note's voltage and current of the galvanometer carry
// one sign, the needle leans that way, and U / I is the meter's resistance.
TEST_F(SceneTest, TheBridgeNoteAndNeedleAgreeWithTheGalvanometersPlusMark) {
  LoadExample("wheatstone_bridge");
  Niddle_Galvanometer* g = nullptr;
  for (Graphics_Impl* p : manager_->entities) {
    if (auto* found = dynamic_cast<Niddle_Galvanometer*>(p)) g = found;
  }
  ASSERT_NE(g, nullptr);
  auto resistor = [&](const std::string& name) -> Twain_Joint* {
    for (Circuit_Impl* m : manager_->models) {
      if (m->GetName() == name) return dynamic_cast<Twain_Joint*>(m);
    }
    return nullptr;
  };
  Variable* u = manager_->FindVariable("UG");
  Variable* i = manager_->FindVariable("IG");
  ASSERT_NE(u, nullptr);
  ASSERT_NE(i, nullptr);
  for (const char* changed : {"电阻3", "电阻1"}) {
    Twain_Joint* r = resistor(changed);
    ASSERT_NE(r, nullptr);
    r->SetResistance(200);
    manager_->ComputeCircuit();
    manager_->PaintScene();
    const double volts = u->GetValue(), amperes = i->GetValue();
    ASSERT_GT(std::fabs(volts), 1e-3) << changed;
    EXPECT_GT(volts * amperes, 0) << changed << ": " << volts << " V, " << amperes << " A";
    EXPECT_NEAR(volts / amperes, g->internal_resistance, 1e-3) << changed;
    EXPECT_EQ(NeedleSide(*g), volts > 0 ? 1 : -1) << changed;
    r->SetResistance(std::string(changed) == "电阻3" ? 150 : 100);
  }
}

// The multimeter on its direct-voltage (10 V) and direct-current (0.1 A)
// ranges, its + mark wired towards the cell's + pole: the movement reads
// positive, so the needle swings up the scale, not against its stop.
TEST_F(SceneTest, TheMultimeterReadsPositiveWiredByItsPlusMark) {
  for (int range : {13, 17}) {
    Graphics_Entity* cell = PlaceComponent(*manager_, 1, Cell("电池1", 1.5, 0), 100, 400);
    Graphics_Entity* load = PlaceComponent(*manager_, 8, Resistor("电阻2", 100), 400, 500);
    auto* model = new Multimeter(&ids_);
    model->SetName("万用表3");
    Graphics_Entity* meter = PlaceComponent(*manager_, 23, model, 500, 100);
    for (int i = 0; i < range; ++i) model->StepRange(1);
    const int plus = MarkedPlusTerminal(*meter);
    ASSERT_NE(plus, 0);
    ASSERT_NE(JoinTerminals(*manager_, *cell, 1, *load, 1), nullptr);
    ASSERT_NE(JoinTerminals(*manager_, *load, 2, *meter, plus), nullptr);
    ASSERT_NE(JoinTerminals(*manager_, *meter, 3 - plus, *cell, 2), nullptr);
    manager_->ComputeCircuit();
    ASSERT_TRUE(manager_->LastComputationSolved());
    EXPECT_GT(model->MovementCurrent(), 1e-6) << "range " << range;
    for (Graphics_Entity* e : {cell, load, meter}) manager_->RemoveEntity(e, e->GetModel());
  }
}

}  // namespace
}  // namespace circuit
