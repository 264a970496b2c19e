/*
 * Tests the editing commands: clicking, joining pistons with rods, copying and pasting, dragging
 * and deleting. The tests build scenes through the fixture's helpers or by hand and then feed the
 * manager points, so the coordinates of a click have to match where an object was placed. The
 * manager, the name registry, the two counters and the recorded messages are shared by the steps
 * of one test. Ctrl clicks add to what is already chosen, so an earlier choice is cleared with
 * SelectAt(-1, -1) before a new pair of pistons is grabbed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/interaction.h"
#include "thermal/manager/manager.h"
#include "thermal/partitions/pole.h"
#include "thermal/vessels/tests/fixture.h"

namespace thermal {
namespace {

using namespace thermal::testing;

// The stock rod pictures, 60 pixels long.
std::optional<gfx::Bitmap> Stock(const std::string& name, std::string&) {
  // Both pictures are shorter than the rods the tests expect, 60 pixels against 93 or 100, so a
  // rod has to be lengthened to fit.
  if (name == "Pole_hori") return Picture(60, 7, gfx::clNavy);
  if (name == "Pole_vert") return Picture(7, 60, gfx::clNavy);
  return std::nullopt;
}

// Each test runs on a fresh instance, so both counters start at 0 and the first rod or pasted
// vessel takes number 1.
class Editing : public ::testing::Test {
 protected:
  // An upright cylinder, mouth up, with a gas and pistons whose top faces
  // lie at the given heights (the first lowest).
  Cylinder& AddUpright(std::initializer_list<int> piston_y, int dx = 0) {
    auto c = UprightCylinder();
    // The name counts the vessels already in the manager: g0 for the first cylinder, g1 for the
    // second. The amount of gas is chosen to give a pressure of 1e5, which a later test divides by
    // 1000 to get 100.
    c->AddGas(IdealGas("g" + std::to_string(m.vessels.size()), 0.01, 300, Moles(1e5, 0.01, 300)));
    for (int y : piston_y) AddUprightPiston(*c, y, 0.01);
    LinkCylinder(*c);
    c->MoveBy(dx, 0);
    // The reference is taken before the pointer is moved away. It stays good afterwards, because
    // the move hands over ownership and leaves the cylinder where it is in memory.
    Cylinder& ref = *c;
    m.AddVessel(std::move(c));
    return ref;
  }
  // Two upright cylinders mouth to mouth: the upper one hangs over the
  // lower one, each with a piston near its mouth, the two 100 pixels apart.
  std::pair<Cmpnt&, Cmpnt&> FacingCylinders() {
    auto upper = std::make_unique<Cylinder>(Picture(207, 500, gfx::clSilver), 100, 600, 100, 100);
    // This piston's y1 is 580 and the lower one's is 680, which gives the 100 pixels a rod between
    // them must span.
    upper->AddPartition(std::make_unique<Piston>(upper.get(), Picture(175, 10, gfx::clGray),
                                                 Picture(20, 40, gfx::clRed), Picture(20, 40, gfx::clRed),
                                                 116, 580, 116, 570, 0.01, 0.001));
    Cmpnt& top = *upper;
    m.AddVessel(std::move(upper));
    auto lower = std::make_unique<Cylinder>(Picture(207, 500, gfx::clSilver), 100, 620, 100, 1120);
    AddUprightPiston(*lower, 680, 0.01);
    Cmpnt& bottom = *lower;
    m.AddVessel(std::move(lower));
    return {top, bottom};
  }
  // The cast is unchecked, so this may be used only on partitions that were built as pistons, not
  // on the columns of a glass tube.
  Piston& PistonOf(Cmpnt& v, size_t i) { return static_cast<Piston&>(*v.partitions[i]); }
  // A Ctrl click on the middle of a piston.
  void Grab(const Compart& p) {
    // Takes the point from the piston's present region rather than from fixed numbers, so it still
    // hits after the cylinder was moved aside.
    const gfx::Rect b = p.region.Bounds();
    m.GrabPartition((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  }
  Variable& AddVariable(const std::string& name, Air* gas, int code, const std::string& formula = "") {
    auto v = gas ? std::make_unique<Variable>(gas, code) : std::make_unique<Variable>();
    // A formula is handed the variables already in the manager, so the ones it names are added
    // before it: X, then Y from X, then Z from Y.
    if (!gas) v->SetFormula(m.GetVariables(), formula);
    v->SetName(name);
    // The name goes into the registry as well as onto the variable, so a deletion can be checked
    // in both places.
    names.Add(name);
    Variable& ref = *v;
    m.AddVariable(std::move(v));
    return ref;
  }
  // Members are destroyed in reverse order, so `scoped`, which holds a pointer to `ui`, goes
  // before the object it points to.
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  TManager m;
  VariableNames names;
  int rod_counter = 0;
  int vessel_counter = 0;
};

// Vessels are tried in list order, each with its partitions before its own picture. At (250, 305)
// the first cylinder's body therefore wins over the second one's piston, which a click at the same
// height but x 350 does reach.
TEST_F(Editing, AClickChoosesPartitionsBeforeTheirVesselAndEarlierVesselsBeforeLater) {
  Cylinder& first = AddUpright({400});
  Cylinder& second = AddUpright({300}, 100);  // its piston runs across the first cylinder's picture
  const struct {
    int x, y;
    bool hit, grabbed;
    Cmpnt* vessel;
    Compart* partition;
  } cases[] = {
      {200, 405, true, true, nullptr, first.partitions[0].get()},   // the first cylinder's own piston
      {250, 305, true, false, &first, nullptr},                     // the second's piston, over the first
      {350, 305, true, true, nullptr, second.partitions[0].get()},  // the same piston beyond the first
      {330, 200, true, false, &second, nullptr},
      {800, 800, false, false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Starts each case from an empty choice, so a flag left by the case before cannot make this
    // one pass.
    m.SelectAt(-1, -1);
    EXPECT_EQ(m.SelectAt(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(m.partition_grabbed, c.grabbed) << c.x << "," << c.y;
    EXPECT_EQ(m.selected_vessel, c.vessel) << c.x << "," << c.y;
    if (c.partition) {
      EXPECT_TRUE(c.partition->selected) << c.x << "," << c.y;
    }
    if (!c.hit) {
      for (const auto& v : m.vessels) {
        EXPECT_FALSE(v->selected);
        for (const auto& p : v->partitions) EXPECT_FALSE(p->selected);
      }
    }
  }
}

TEST_F(Editing, TheRodCommandNamesAndSizesEachRodItMakes) {
  // Level: two pistons 100 pixels apart along x; upright: along y.
  auto level = LyingCylinder();
  AddLevelPiston(*level, 410, 400, 116, 0.01);
  AddLevelPiston(*level, 510, 500, 116, 0.01);
  LinkCylinder(*level);
  Cmpnt& lying = *level;
  m.AddVessel(std::move(level));
  Cylinder& upright = AddUpright({500, 400}, 600);
  // This gas comes after the helper has already linked the cylinder, so the cylinder is linked
  // again to place it between the two pistons.
  upright.AddGas(IdealGas("between", 0.001, 300, Moles(1e5, 0.001, 300)));
  LinkCylinder(upright);
  Grab(*lying.partitions[0]);
  Grab(*lying.partitions[1]);
  EXPECT_EQ(m.ConnectSelectedPistons(rod_counter, Stock), "");
  // Without this the first pair would still count as chosen, and four pistons get no rod.
  m.SelectAt(-1, -1);
  Grab(*upright.partitions[0]);
  Grab(*upright.partitions[1]);
  EXPECT_EQ(m.ConnectSelectedPistons(rod_counter, Stock), "");
  ASSERT_EQ(m.rods.size(), 2u);
  const auto& a = dynamic_cast<const Pole&>(*m.rods[0]);
  const auto& b = dynamic_cast<const Pole&>(*m.rods[1]);
  EXPECT_EQ(a.GetName(), "连接杆1");
  EXPECT_EQ(a.picture_name, "Pole_hori");
  // Inside one cylinder the rod comes out 7 pixels shorter than the distance of the pistons, 93
  // for 510 - 410 = 100. The upright rod below follows the same rule with its height.
  EXPECT_EQ(a.picture.Width(), 93);
  EXPECT_EQ(a.picture.Height(), 7);
  EXPECT_EQ(b.GetName(), "连接杆2");
  EXPECT_EQ(b.picture_name, "Pole_vert");
  EXPECT_EQ(b.picture.Width(), 7);
  EXPECT_EQ(b.picture.Height(), 93);
  EXPECT_EQ(b.gas, upright.gases[1].get());  // the gas between its pistons
  EXPECT_EQ(a.gas, nullptr);
  EXPECT_EQ(rod_counter, 2);
  // Each rod here has both pistons in one cylinder, so that cylinder stands in the first and in
  // the second list. The same index ties the two lists and linked_rods together.
  EXPECT_EQ(m.first_vessels, (std::vector<Cmpnt*>{&lying, &upright}));
  EXPECT_EQ(m.second_vessels, (std::vector<Cmpnt*>{&lying, &upright}));
  EXPECT_EQ(m.linked_rods, (std::vector<Bridge*>{m.rods[0].get(), m.rods[1].get()}));
  EXPECT_EQ(lying.partitions[0]->rodB, m.rods[0].get());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Editing, TwoUprightCylindersMouthToMouthGetARodAsLongAsTheGap) {
  auto [top, bottom] = FacingCylinders();
  Grab(*top.partitions[0]);
  Grab(*bottom.partitions[0]);
  EXPECT_EQ(m.ConnectSelectedPistons(rod_counter, Stock), "");
  ASSERT_EQ(m.rods.size(), 1u);
  const auto& rod = dynamic_cast<const Pole&>(*m.rods[0]);
  // Between two cylinders the rod fills the whole distance, 680 - 580 = 100, with no 7 pixels
  // taken off.
  EXPECT_EQ(rod.picture.Height(), 100);
  EXPECT_EQ(rod.picture.Width(), 7);
  EXPECT_EQ(rod.gas, nullptr);
  EXPECT_EQ(rod.picture.Pixel(3, 99), rod.picture.Pixel(3, 0));  // lengthened from its top row
  EXPECT_EQ(top.partitions[0]->rodB, &rod);
  EXPECT_EQ(bottom.partitions[0]->rodB, &rod);
}

// An unfit choice is not an error: the answer stays empty, no rod appears and the counter does not
// advance, so no number is lost. In the last case the middle piston stands between the two chosen
// ones.
TEST_F(Editing, TheRodCommandDoesNothingUnlessTwoPistonsCanTakeARod) {
  Cylinder& three = AddUpright({500, 400, 300});
  auto level = LyingCylinder();
  AddLevelPiston(*level, 410, 400, 116, 0.01);
  Cmpnt& lying = *level;
  m.AddVessel(std::move(level));
  const struct {
    const char* what;
    std::vector<const Compart*> grab;
  } cases[] = {
      {"three pistons", {three.partitions[0].get(), three.partitions[1].get(), three.partitions[2].get()}},
      {"one piston", {three.partitions[0].get()}},
      {"upright and level", {three.partitions[2].get(), lying.partitions[0].get()}},
      {"orders two apart", {three.partitions[0].get(), three.partitions[2].get()}},
  };
  for (const auto& c : cases) {
    m.SelectAt(-1, -1);
    for (const Compart* p : c.grab) Grab(*p);
    EXPECT_EQ(m.ConnectSelectedPistons(rod_counter, Stock), "") << c.what;
    EXPECT_TRUE(m.rods.empty()) << c.what;
    EXPECT_EQ(rod_counter, 0) << c.what;
  }
  // Without its picture nothing is made and the user hears why.
  m.SelectAt(-1, -1);
  Grab(*three.partitions[0]);
  Grab(*three.partitions[1]);
  // This picture source fails without filling in a reason. The answer must still not be empty,
  // since an empty text means that there was no error.
  EXPECT_NE(m.ConnectSelectedPistons(rod_counter, [](const std::string&, std::string&) { return std::nullopt; }), "");
  EXPECT_TRUE(m.rods.empty());
  EXPECT_TRUE(m.linked_rods.empty());
}

TEST_F(Editing, APasteLandsWhereTheMouseMovedFromTheCopyPoint) {
  Cylinder& source = AddUpright({400});
  source.pictureName = "cylinder";
  source.name = "源";
  // Gives the source a name of its own, to show that the copy takes its name from the counter
  // instead.
  ASSERT_TRUE(m.CopyAt(100, 100));
  EXPECT_EQ(m.copy_vessel, &source);
  m.PasteCopy(130, 90, vessel_counter);
  ASSERT_EQ(m.vessels.size(), 2u);
  Cmpnt& copy = *m.vessels[1];
  EXPECT_EQ(copy.x1, source.x1 + 30);
  EXPECT_EQ(copy.y1, source.y1 - 10);
  EXPECT_EQ(copy.name, "汽缸1");
  EXPECT_EQ(copy.kind, "Cylinder");
  EXPECT_EQ(copy.pictureName, "cylinder");
  ASSERT_EQ(copy.gases.size(), 1u);
  ASSERT_EQ(copy.partitions.size(), 1u);
  // Its own gas and piston, joined to each other and not to the source's.
  EXPECT_NE(copy.gases[0].get(), source.gases[0].get());
  EXPECT_EQ(copy.gases[0]->GetPressure(), source.gases[0]->GetPressure());
  EXPECT_EQ(copy.gases[0]->GetName(), source.gases[0]->GetName());
  EXPECT_EQ(copy.partitions[0]->gasA, copy.gases[0].get());
  EXPECT_EQ(copy.partitions[0]->vessel, &copy);
  EXPECT_EQ(copy.partitions[0]->y1, 390);
  EXPECT_EQ(copy.environment, &m.environment);
  // The copy runs by itself, with its own gas, as the source does.
  m.Run();
  m.Step();
  // Makes sure the copy moved at all; if both pistons stood still, the comparison of their travel
  // would hold without proving anything.
  EXPECT_NE(copy.partitions[0]->y1, 390);
  // The copy starts 10 pixels higher, so the distances travelled are compared and not the
  // positions.
  EXPECT_EQ(copy.partitions[0]->y1 - 390, source.partitions[0]->y1 - 400);
  EXPECT_EQ(copy.gases[0]->GetVolume(), source.gases[0]->GetVolume());
  m.Stop();
}

TEST_F(Editing, GlassVesselsCurvesAndAnnotationsPasteToo) {
  auto tube = Tube(60, true);
  tube->AddGas(IdealGas("t", 1e-5, 300, 1e-3));
  // The null entry holds the place on the column's other side: gases[0] goes with gasA and
  // gases[1] with gasB. A copy that dropped it would lose that pairing.
  tube->AddGas(nullptr);
  AddColumn(*tube, 20, 30);
  LinkTube(*tube);
  m.AddVessel(std::move(tube));
  auto curve = std::make_unique<Curve>();
  // The tube, the curve and the annotation lie apart, so each click below has just one of them
  // under it.
  curve->MoveBy(500, 400);
  m.AddCurve(std::move(curve));
  auto note = std::make_unique<BText>();
  note->SetContent({"note"}, {}, gfx::Font());
  note->MoveBy(700, 50);
  m.AddText(std::move(note));
  gfx::Bitmap scene = Picture(1200, 900, gfx::clWhite);
  m.Draw(scene.Canvas());          // measures the annotation
  ASSERT_TRUE(m.CopyAt(320, 70));  // inside the tube, above the column
  m.PasteCopy(330, 70, vessel_counter);
  ASSERT_EQ(m.vessels.size(), 2u);
  Cmpnt& glass = *m.vessels[1];
  EXPECT_EQ(glass.name, "玻璃管1");
  EXPECT_EQ(glass.x1, 310);
  ASSERT_EQ(glass.gases.size(), 2u);
  EXPECT_EQ(glass.gases[1], nullptr);  // the empty place stays
  ASSERT_EQ(glass.partitions.size(), 1u);
  EXPECT_EQ(glass.partitions[0]->gasA, glass.gases[0].get());
  EXPECT_EQ(glass.partitions[0]->gasB, nullptr);
  EXPECT_TRUE(glass.partitions[0]->region.Contains(325, 50 + 10 + 25));
  ASSERT_TRUE(m.CopyAt(600, 500));
  // Taking a curve as the source lets go of the vessel, so the next paste has one thing to copy.
  EXPECT_EQ(m.copy_vessel, nullptr);
  // Moves by (10, 20) from the copy point, which takes the curve from (500, 400) to (510, 420).
  m.PasteCopy(610, 520, vessel_counter);
  ASSERT_EQ(m.curves.size(), 2u);
  EXPECT_EQ(m.curves[1]->left, 510);
  EXPECT_EQ(m.curves[1]->top, 420);
  ASSERT_TRUE(m.CopyAt(702, 52));
  m.PasteCopy(712, 72, vessel_counter);
  ASSERT_EQ(m.texts.size(), 2u);
  EXPECT_EQ(m.texts[1]->x, 710);
  EXPECT_EQ(m.texts[1]->y, 70);
  EXPECT_EQ(m.texts[1]->GetLines(), std::vector<std::string>{"note"});
  // A click on nothing copies nothing and keeps the source.
  EXPECT_FALSE(m.CopyAt(5, 5));
  EXPECT_NE(m.copy_text, nullptr);
}

TEST_F(Editing, TenVesselsTakeAPasteElevenDoNot) {
  AddUpright({400});
  ASSERT_TRUE(m.CopyAt(150, 200));
  // The size is tested before adding. These pastes find 1 to 10 vessels and pass, the tenth making
  // 11; the next one finds 11, which is more than 10, and is refused.
  for (int i = 0; i < 10; ++i) m.PasteCopy(150, 200, vessel_counter);
  EXPECT_EQ(m.vessels.size(), 11u);
  EXPECT_EQ(m.vessels.back()->name, "汽缸10");
  EXPECT_TRUE(ui.messages.empty());
  m.PasteCopy(150, 200, vessel_counter);
  EXPECT_EQ(m.vessels.size(), 11u);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "器件数目超过了限制，操作失败");
  EXPECT_EQ(ui.messages[0].title, "提示");
  EXPECT_EQ(ui.messages[0].icon, sys::Icon::Information);
  // A refused paste uses up no number.
  EXPECT_EQ(vessel_counter, 10);
  // Curves and annotations the same, each with its own message.
  for (int i = 0; i < 11; ++i) m.AddCurve(std::make_unique<Curve>());
  for (int i = 0; i < 11; ++i) m.AddText(std::make_unique<BText>());
  // The sources are set by hand, one at a time, as CopyAt would leave them.
  m.copy_vessel = nullptr;
  m.copy_curve = m.curves[0].get();
  m.PasteCopy(0, 0, vessel_counter);
  m.copy_curve = nullptr;
  m.copy_text = m.texts[0].get();
  m.PasteCopy(0, 0, vessel_counter);
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(ui.messages[1].text, "曲线数目超过限制");
  EXPECT_EQ(ui.messages[2].text, "注释数目超过限制");
  EXPECT_EQ(m.curves.size(), 11u);
  EXPECT_EQ(m.texts.size(), 11u);
}

TEST_F(Editing, DraggingAVesselMovesTheOneItsRodJoins) {
  auto [top, bottom] = FacingCylinders();
  Grab(*top.partitions[0]);
  Grab(*bottom.partitions[0]);
  ASSERT_EQ(m.ConnectSelectedPistons(rod_counter, Stock), "");
  m.SelectAt(-1, -1);
  ASSERT_TRUE(m.SelectAt(200, 900));  // the lower cylinder
  m.SelectLinked();
  // Everything joined shifts by the same amount: x1 from 100 to 125, the upper y1 from 600 to 595,
  // the pistons from 580 to 575 and from 680 to 675. The pistons stay 100 pixels apart, so the rod
  // still fits.
  m.DragTo(25, -5);
  EXPECT_EQ(bottom.x1, 125);
  EXPECT_EQ(top.x1, 125);
  EXPECT_EQ(top.y1, 595);
  EXPECT_EQ(top.partitions[0]->y1, 575);
  EXPECT_EQ(bottom.partitions[0]->y1, 675);
  EXPECT_TRUE(m.rods[0]->selected);
}

TEST_F(Editing, DeletingACylinderTakesEverythingThatDependsOnIt) {
  Cylinder& doomed = AddUpright({400});
  Cylinder& kept = AddUpright({400}, 300);
  // X reads the doomed gas directly, Y and Z reach it through formulas, and V through only one of
  // its two terms. All four have to go, while W and U stay in their order.
  Variable& x = AddVariable("X", doomed.gases[0].get(), kVarPressure);
  Variable& w = AddVariable("W", kept.gases[0].get(), kVarTemperature);
  AddVariable("Y", nullptr, 0, "X*2");
  AddVariable("Z", nullptr, 0, "Y+1");  // depends on X only through Y
  AddVariable("U", nullptr, 0, "W/3");  // on the kept vessel only
  AddVariable("V", nullptr, 0, "W+Z");  // on both
  auto curve = std::make_unique<Curve>();
  // The first pair plots X against W, the second W against itself. Losing X removes the first pair
  // whole, its W included, so the second moves down to index 0 and must bring its red colour
  // along.
  curve->AddXVariable(&x);
  curve->AddYVariable(&w);
  curve->AddXVariable(&w);
  curve->AddYVariable(&w);
  curve->pair_count = 2;
  curve->pair_colour[1] = gfx::clRed;
  Curve& plot = *curve;
  m.AddCurve(std::move(curve));
  auto note = std::make_unique<BText>();
  note->SetContent({"{X}|{W}|{Z}"}, m.GetVariables(), gfx::Font());
  BText& text = *note;
  m.AddText(std::move(note));
  // A rod from the doomed cylinder's piston to the kept one's.
  auto rod = std::make_unique<Pole>(nullptr, Picture(7, 60, gfx::clNavy));
  Piston& partner = PistonOf(kept, 0);
  kept.partitions[0]->order = 0;
  // The rod is tied in by hand: both pistons point to it, it points to both pistons, and one entry
  // in each of the three lists names it or its vessels. The deletion has to undo all of this.
  doomed.partitions[0]->rodB = rod.get();
  partner.rodB = rod.get();
  rod->first = &PistonOf(doomed, 0);
  rod->second = &partner;
  m.first_vessels.push_back(&doomed);
  m.second_vessels.push_back(&kept);
  // The raw pointer must be stored before the rod is moved into the manager, because the move
  // leaves `rod` null.
  m.linked_rods.push_back(rod.get());
  m.AddRod(std::move(rod));
  ASSERT_TRUE(m.CopyAt(150, 200));
  // The doomed cylinder is also the copy source, so its deletion has to clear copy_vessel too.
  ASSERT_EQ(m.copy_vessel, &doomed);
  ASSERT_TRUE(m.SelectAt(150, 200));
  m.DeleteSelected(names);
  ASSERT_EQ(m.vessels.size(), 1u);
  EXPECT_EQ(m.vessels[0].get(), &kept);
  std::vector<std::string> left;
  for (const auto& v : m.variables) left.push_back(v->GetName());
  EXPECT_EQ(left, (std::vector<std::string>{"W", "U"}));
  EXPECT_EQ(names.Names(), (std::vector<std::string>{"W", "U"}));
  EXPECT_EQ(plot.pair_count, 1);
  EXPECT_EQ(plot.x_vars, std::vector<Variable*>{&w});
  EXPECT_EQ(plot.pair_colour[0], gfx::clRed);
  EXPECT_EQ(text.LinkedVariables(), std::vector<Variable*>{&w});
  EXPECT_TRUE(m.rods.empty());
  EXPECT_TRUE(m.linked_rods.empty() && m.first_vessels.empty() && m.second_vessels.empty());
  EXPECT_EQ(partner.rodB, nullptr);
  EXPECT_EQ(m.copy_vessel, nullptr);
  EXPECT_EQ(m.selected_vessel, nullptr);
  // Nothing left points at what went: a paste, a run and a drawing are safe.
  m.PasteCopy(200, 200, vessel_counter);
  // With the copy source cleared, the paste has nothing to add.
  EXPECT_EQ(m.vessels.size(), 1u);
  m.Run();
  for (int i = 0; i < 5; ++i) m.Step();
  m.Stop();
  gfx::Bitmap scene = Picture(800, 700, gfx::clWhite);
  m.Draw(scene.Canvas());
  // Stop has put the piston back at 400, so a drag by -3 ends at 397, with no rod left to follow.
  partner.Drag(-3);
  EXPECT_EQ(partner.y1, 397);
}

TEST_F(Editing, DeletingAGlassVesselLeavesVariablesThatDoNotNeedIt) {
  Cylinder& kept = AddUpright({400});
  auto tube = Tube(60, true);
  tube->AddGas(nullptr);
  // The first place is empty here, so the tube's gas sits at index 1.
  tube->AddGas(IdealGas("t", 1e-5, 300, 1e-3));
  AddColumn(*tube, 20, 30);
  LinkTube(*tube);
  Cmpnt& glass = *tube;
  m.AddVessel(std::move(tube));
  AddVariable("P", kept.gases[0].get(), kVarPressure);
  AddVariable("Q", nullptr, 0, "P/1000");
  AddVariable("T", glass.gases[1].get(), kVarTemperature);
  ASSERT_TRUE(m.SelectAt(320, 70));
  ASSERT_EQ(m.selected_vessel, &glass);
  m.DeleteSelected(names);
  ASSERT_EQ(m.vessels.size(), 1u);
  ASSERT_EQ(m.variables.size(), 2u);
  EXPECT_EQ(m.variables[1]->GetName(), "Q");
  // Q is still worked out from the surviving P: 1e5 / 1000 is 100.
  EXPECT_NEAR(m.variables[1]->GetValue(), 100, 1e-9);
}

TEST_F(Editing, DeletingTheSelectedCurveOrAnnotation) {
  auto curve = std::make_unique<Curve>();
  curve->MoveBy(100, 100);
  m.AddCurve(std::move(curve));
  auto note = std::make_unique<BText>();
  note->SetContent({"a note"}, {}, gfx::Font());
  note->MoveBy(600, 100);
  m.AddText(std::move(note));
  gfx::Bitmap scene = Picture(900, 600, gfx::clWhite);
  // The annotation gets its size from being drawn; the click on it at (603, 103) depends on that.
  m.Draw(scene.Canvas());
  ASSERT_TRUE(m.CopyAt(200, 200));
  ASSERT_TRUE(m.SelectAt(200, 200));
  m.DeleteSelected(names);
  EXPECT_TRUE(m.curves.empty());
  EXPECT_EQ(m.copy_curve, nullptr);
  ASSERT_TRUE(m.SelectAt(603, 103));
  m.DeleteSelected(names);
  EXPECT_TRUE(m.texts.empty());
  EXPECT_EQ(m.selected_text, nullptr);
  // The point that hit the annotation a moment ago now finds nothing.
  EXPECT_FALSE(m.SelectAt(603, 103));
}

}  // namespace
}  // namespace thermal
