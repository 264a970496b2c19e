// The computation driver: ties for floating groups, the reference node,
// failures and their message, re-entrancy, and the mediator.
#include <gtest/gtest.h>

#include <cmath>

#include "circuit/engine/tests/circuit_fixture.h"

namespace circuit::testing {
namespace {

using Driver = CircuitTest;

// Records, while the element reads back, how many models the scene holds
// (the hidden ties are there only then), and can ask for a recompute.
class ReadBackProbe : public Observer {
 public:
  ReadBackProbe(const CircuitScene& scene, bool request) : scene_(scene), request_(request) {}
  void Update(Subject* subject) override {
    models_seen = scene_.models.size();
    if (request_) NotifyRecompute(static_cast<Circuit_Impl*>(subject));
  }
  size_t models_seen = 0;

 private:
  const CircuitScene& scene_;
  bool request_;
};

TEST_F(Driver, EmptySceneIsNoError) {
  EXPECT_TRUE(scene_.ComputeCircuit());
  EXPECT_FALSE(scene_.computing);
  EXPECT_EQ(scene_.paints, 0);
  EXPECT_TRUE(scene_.messages.empty());
  EXPECT_EQ(scene_.ComputationCount(), 0);
}

TEST_F(Driver, EveryFloatingGroupIsTiedOnceAndOnlyForTheComputation) {
  auto* cell = Cell("电池1", 3.0, 0.0);
  auto* r = Resistor("电阻1", 30.0);
  Join(cell, 1, r, 1);
  Join(r, 2, cell, 2);
  // A loop of three beside it, and two lone resistors.
  auto* a = Resistor("电阻2", 1.0);
  auto* b = Resistor("电阻3", 2.0);
  auto* c = Resistor("电阻4", 3.0);
  Join(a, 2, b, 1);
  Join(b, 2, c, 1);
  Join(c, 2, a, 1);
  Resistor("电阻5", 1.0);
  Resistor("电阻6", 1.0);
  ReadBackProbe probe(scene_, false);
  r->Attach(&probe);
  const size_t models = scene_.models.size();
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(probe.models_seen, models + 3);  // one tie per floating group
  EXPECT_EQ(scene_.models.size(), models);
  EXPECT_TRUE(cell->Terminal1Links().size() == 1);  // the ties unlinked themselves
  EXPECT_NEAR(r->CurrentValue(), -0.1, 1e-12);
  EXPECT_NEAR(a->Potential1(), 0.0, 1e-12);  // tied at terminal 1 of its first element
  r->Detach(&probe);
}

TEST_F(Driver, AnUnsolvableSystemShowsItsMessageOnceAndKeepsTheLastValues) {
  auto* cell = Cell("电池1", 3.0, 0.0);
  auto* r = Resistor("电阻1", 30.0);
  Join(cell, 1, r, 1);
  Join(r, 2, cell, 2);
  ASSERT_TRUE(scene_.ComputeCircuit());
  // A resistance-free element shorted by a resistance-free wire: its branch
  // equation and the wire's are the same equation.
  auto* shorted = Resistor("电阻2", 0.0);
  Join(shorted, 1, shorted, 2)->SetResistance(0.0);
  const size_t models = scene_.models.size();
  scene_.dirty = true;
  EXPECT_FALSE(scene_.ComputeCircuit());
  EXPECT_EQ(scene_.messages, std::vector<std::string>{kMsgComputationFailed});
  EXPECT_EQ(scene_.models.size(), models);
  EXPECT_FALSE(scene_.dirty);
  EXPECT_FALSE(scene_.computing);
  EXPECT_NEAR(r->CurrentValue(), -0.1, 1e-12);  // not read back
  EXPECT_EQ(scene_.paints, 1);
  // A change (a switch clicked) computes again at once, and fails again once.
  NotifyRecompute(r);
  EXPECT_EQ(scene_.messages.size(), 2u);
  EXPECT_EQ(scene_.ComputationCount(), 3);
}

class Unknowns : public CircuitTest {
 protected:
  // A cell and `resistors` resistors in a loop: 3 unknowns each and one a
  // wire, 4 (resistors + 1) in all. The last resistor.
  Twain_Joint* Loop(int resistors) {
    auto* cell = Cell("电池1", 1.0, 1.0);
    Twain_Joint* last = cell;
    for (int k = 0; k < resistors; ++k) {
      auto* r = Resistor("电阻" + std::to_string(k), 1.0);
      Join(last, 2, r, 1);
      last = r;
    }
    Join(last, 2, cell, 1);
    return last;
  }
};

TEST_F(Unknowns, MoreThanFiveHundredAreRefused) {
  // 124 resistors in a loop with the cell: 500 unknowns.
  Twain_Joint* last = Loop(124);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(*scene_.columnCounter - 1, 500);
  EXPECT_NEAR(std::fabs(last->CurrentValue()), 1.0 / 125.0, 1e-12);

  // One lone resistor more needs three unknowns and a tie: refused with
  // the count.
  Resistor("电阻多", 1.0);
  const size_t models = scene_.models.size();
  EXPECT_FALSE(scene_.ComputeCircuit());
  EXPECT_EQ(scene_.messages, std::vector<std::string>{"计算出错：未知量有 503 个，最多 500 个。"});
  EXPECT_EQ(scene_.models.size(), models);
  EXPECT_NEAR(std::fabs(last->CurrentValue()), 1.0 / 125.0, 1e-12);
}

// 500 unknowns before the ties that hold four lone resistors to the
// reference, 504 with them: the ties count.
TEST_F(Unknowns, TiesCountAmongThem) {
  Loop(121);
  for (int k = 0; k < 4; ++k) Resistor("电阻单" + std::to_string(k), 1.0);
  const size_t models = scene_.models.size();
  EXPECT_FALSE(scene_.ComputeCircuit());
  EXPECT_EQ(scene_.messages, std::vector<std::string>{"计算出错：未知量有 504 个，最多 500 个。"});
  EXPECT_EQ(scene_.models.size(), models);  // the ties are gone again
}

TEST_F(Driver, RequestsDuringAComputationOnlyMarkTheScene) {
  auto* cell = Cell("电池1", 3.0, 0.0);
  auto* r = Resistor("电阻1", 30.0);
  Join(cell, 1, r, 1);
  Join(r, 2, cell, 2);
  ReadBackProbe probe(scene_, true);
  r->Attach(&probe);
  ASSERT_TRUE(scene_.ComputeCircuit());
  EXPECT_EQ(scene_.ComputationCount(), 1);
  EXPECT_TRUE(scene_.dirty);
  r->Detach(&probe);
  EXPECT_TRUE(scene_.ComputePending());  // the idle step's one further computation
  EXPECT_EQ(scene_.ComputationCount(), 2);
  EXPECT_FALSE(scene_.ComputePending());  // which asked for nothing
  EXPECT_EQ(scene_.ComputationCount(), 2);
}

TEST_F(Driver, AMessageBoxNeverReentersTheComputation) {
  auto* shorted = Resistor("电阻1", 0.0);
  Join(shorted, 1, shorted, 2)->SetResistance(0.0);
  int nested = 0;
  scene_.on_message = [&] {
    // What a nested loop might do while the box is up: a device asks for a
    // solution, the idle step computes.
    NotifyRecompute(shorted);
    nested += scene_.ComputeCircuit() ? 1 : 0;
  };
  EXPECT_FALSE(scene_.ComputeCircuit());
  EXPECT_EQ(scene_.ComputationCount(), 1);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(scene_.messages.size(), 1u);
  EXPECT_TRUE(scene_.dirty);  // taken up by the idle step afterwards
}

TEST_F(Driver, ThePinnedPotentialIsTheFirstComponentsTerminalOne) {
  // A wire first in the list, then a transistor: the reference is the
  // transistor's collector whatever the list holds before it.
  auto* vcc = Cell("电池1", 10.0, 0.0);
  auto* rc = Resistor("电阻1", 1000.0);
  auto* rb = Resistor("电阻2", 100000.0);
  auto* q = new Dynatron(&ids_);
  q->SetName("三极管1");
  Wire* w = Join(vcc, 1, rc, 1);
  scene_.models.erase(std::find(scene_.models.begin(), scene_.models.end(), w));
  scene_.models.insert(scene_.models.begin(), w);
  scene_.models.insert(scene_.models.begin() + 1, q);
  JoinAt(rc, 2, q, 1);
  Join(vcc, 1, rb, 1);
  JoinAt(rb, 2, q, 2);
  JoinAt(q, 3, vcc, 2);
  Settle();
  EXPECT_EQ(q->GetPotential(1), 0.0);
  EXPECT_NEAR(vcc->Potential1() - q->GetPotential(1), 1000.0 * std::fabs(rc->CurrentValue()), 1e-9);
  EXPECT_NEAR(vcc->Potential1() - vcc->Potential2(), 10.0, 1e-12);
  EXPECT_NEAR(q->GetPotential(2) - q->GetPotential(3), 0.7 + 2000 * std::fabs(rb->CurrentValue()), 1e-9);
}

TEST(Mediator, WithoutASceneRequestsDoNothingAndOverloadsCollectNames) {
  MessageMedia::Instance()->SetManager(nullptr);
  Twain_Joint a;
  a.SetName("A");
  NotifyRecompute(&a);
  NotifyOverload(&a);
  CircuitScene scene;
  MessageMedia::Instance()->SetManager(&scene);
  Twain_Joint b;
  b.SetName("B");
  NotifyOverload(&a);
  NotifyOverload(&b);
  EXPECT_EQ(scene.overloadNames, " A  B ");
  EXPECT_TRUE(scene.dirty);
  EXPECT_FALSE(scene.computing);
  EXPECT_EQ(scene.ComputationCount(), 0);  // an overload report computes nothing
  EXPECT_EQ(scene.TakeOverloadWarning(), std::string(" A  B ") + kMsgOverloadProtected);
  EXPECT_EQ(scene.TakeOverloadWarning(), "");
}

TEST(Mediator, AGoingSceneUnbindsItself) {
  {
    CircuitScene scene;
    MessageMedia::Instance()->SetManager(&scene);
  }
  EXPECT_EQ(MessageMedia::Instance()->Manager(), nullptr);
}

}  // namespace
}  // namespace circuit::testing
