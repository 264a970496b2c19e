#pragma once
// Circuits built in code for the tests: a scene bound to the mediator (so
// elements' requests reach it, as in the player), a shared id counter, and
// short ways to add elements and join their terminals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "circuit/engine/circuit_scene.h"
#include "circuit/engine/devices.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/models.h"
#include "circuit/engine/twain_joint.h"
#include "platform/sys/interaction.h"

namespace circuit::testing {

// Records the computations and their messages; paints nothing.
class TestScene : public CircuitScene {
 public:
  int paints = 0;
  std::vector<std::string> messages;

 protected:
  void PaintScene() override { ++paints; }
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    if (on_message) on_message();
  }

 public:
  // Runs inside the message box, as a nested loop would.
  std::function<void()> on_message;
};

class CircuitTest : public ::testing::Test {
 protected:
  CircuitTest() : matrix_(std::make_unique<Matrix>()) {
    scene_.matrix = matrix_.get();
    MessageMedia::Instance()->SetManager(&scene_);
  }
  ~CircuitTest() override { MessageMedia::Instance()->SetManager(nullptr); }

  template <typename T>
  T* Add(T* element, const std::string& name) {
    element->SetName(name);
    scene_.AddModel(element);
    return element;
  }
  Twain_Joint* Resistor(const std::string& name, double ohms) {
    auto* r = Add(new Twain_Joint(&ids_), name);
    r->SetResistance(ohms);
    return r;
  }
  // A cell of EMF `volts` (terminal 1 the positive pole) and internal resistance.
  Twain_Joint* Cell(const std::string& name, double volts, double internal) {
    auto* c = Add(new Twain_Joint(&ids_), name);
    c->SetEmf(-volts);
    c->SetResistance(internal);
    return c;
  }
  // Joins terminal ta of a to terminal tb of b (terminals of parts, 1 or 2).
  Wire* Join(Twain_Joint* a, int ta, Twain_Joint* b, int tb) {
    auto* w = new Wire(a, b, a->TerminalId(ta), b->TerminalId(tb), &ids_);
    scene_.AddModel(w);
    return w;
  }
  // Joins terminal ta of a multi-terminal element to terminal tb of b.
  Wire* JoinAt(Circuit_Impl* a, int ta, Circuit_Impl* b, int tb) {
    auto* w = new Wire(a->TerminalPart(ta), b->TerminalPart(tb), a->TerminalId(ta), b->TerminalId(tb), &ids_);
    scene_.AddModel(w);
    return w;
  }
  // Computes until no element asks for more, at most `limit` times; the
  // number of computations.
  int Settle(int limit = 5000) {
    int count = 0;
    scene_.ComputeCircuit();
    ++count;
    while (scene_.dirty && count < limit) {
      scene_.ComputePending();
      ++count;
    }
    return count;
  }

  int ids_ = 1;
  std::unique_ptr<Matrix> matrix_;
  TestScene scene_;
};

}  // namespace circuit::testing
