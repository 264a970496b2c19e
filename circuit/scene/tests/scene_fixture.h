#pragma once
// A scene set up as the player's window sets it up: the manager with its
// own solver, the mediator bound to it, the clock's time variable, the
// catalogue's lines and a frame cache of the built-in pictures, painting on
// a board bitmap a little larger than the board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "circuit/catalogue/catalogue.h"
#include "circuit/engine/clock.h"
#include "circuit/engine/matrix.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/engine/variable.h"
#include "circuit/scene/experiment_file.h"
#include "circuit/scene/manager.h"
#include "circuit/scene/placing.h"
#include "platform/io/files.h"
#include "platform/sys/interaction.h"

namespace circuit::testing {

// An element that wants another computation after every one, as a running
// signal source or a turning generator does.
class Restless : public Twain_Joint {
 public:
  explicit Restless(int* ids) : Twain_Joint(ids) { SetResistance(5); }
  bool ReadBack(Matrix& matrix) override {
    const bool ok = Twain_Joint::ReadBack(matrix);
    NotifyRecompute(this);
    return ok;
  }
};

// A bundled example's text as the build binds it; "" when it can't be read.
inline std::string ExampleBytes(const std::string& name) {
  const char* source = std::getenv("TORVANE_SOURCE");
  const std::optional<std::vector<uint8_t>> file =
      io::ReadFile(std::string(source && *source ? source : "../../..") + "/examples/circuit/" + name + ".ele");
  return file ? std::string(file->begin(), file->end()) : std::string();
}

// The bundled Ohm's-law example with a chain of user variables added: W0
// names U (the resistor's voltage), every later W names the one before
// `mentions` times, in a sum or, for chains whose sums would outgrow what a
// formula may hold, in their mean; a note shows the last.
inline std::string OhmsLawWithChain(int mentions, int depth, bool mean) {
  ExperimentText t;
  if (!ReadExperimentText(ExampleBytes("ohms_law"), t).ok) return {};
  std::string previous = "U";
  for (int k = 0; k < depth; ++k) {
    std::string formula = previous;
    for (int m = 1; k > 0 && m < mentions; ++m) formula += "+" + previous;
    if (k > 0 && mean) formula = "(" + formula + ")/" + std::to_string(mentions);
    previous = "W" + std::to_string(k);
    t.variables.push_back({previous, "", formula});
  }
  TextRecord note;
  note.lines = {"{" + previous + "}"};
  t.texts.push_back(note);
  return WriteExperimentText(t);
}

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() : matrix_(std::make_unique<Matrix>()), board_(1300, 900), ui_(&scripted_) {
    bmp_ = BmpInfoLines();
    data_ = DataInfoLines();
    manager_ = std::make_unique<TManager>();
    manager_->columnCounter = &columns_;
    manager_->SetMatrix(matrix_.get());
    manager_->SetCanvas(&board_.Canvas());
    manager_->bmpInfo = &bmp_;
    manager_->dataInfo = &data_;
    manager_->frames = &frames_;
    manager_->clock = &clock_;
    manager_->AddVariable(new Variable(&clock_));
    MessageMedia::Instance()->SetManager(manager_.get());
  }
  ~SceneTest() override {
    manager_.reset();
    MessageMedia::Instance()->SetManager(nullptr);
  }

  // A cell of `volts` (terminal 1 its positive pole) and its inner resistance.
  Twain_Joint* Cell(const std::string& name, double volts, double internal = 0.1) {
    auto* c = new Twain_Joint(&ids_);
    c->SetName(name);
    c->SetEmf(-volts);
    c->SetResistance(internal);
    return c;
  }
  // Reads a bundled example onto the board as the player reads its text.
  void LoadExample(const std::string& name) {
    const std::string text = ExampleBytes(name);
    ASSERT_FALSE(text.empty()) << name;
    ReadExperimentFile(*manager_, text, &ids_, &columns_);
  }
  Twain_Joint* Resistor(const std::string& name, double ohms) {
    auto* r = new Twain_Joint(&ids_);
    r->SetName(name);
    r->SetResistance(ohms);
    return r;
  }

  int ids_ = 1;
  int columns_ = 1;
  std::unique_ptr<Matrix> matrix_;
  gfx::Bitmap board_;
  text::StringList bmp_, data_;
  FrameCache frames_;
  TClock clock_;
  sys::ScriptedInteraction scripted_;
  sys::ScopedUi ui_;
  std::unique_ptr<TManager> manager_;
};

}  // namespace circuit::testing
