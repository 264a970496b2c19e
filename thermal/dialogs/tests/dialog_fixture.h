#pragma once
// A small scene for the dialog tests: an upright cylinder with two gases
// and two pistons, the variables on them in the manager and the registry,
// and a user that answers message boxes, colour and font choosers.
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/interaction.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/font_dialog.h"
#include "thermal/manager/manager.h"
#include "thermal/manager/variable_names.h"
#include "thermal/vessels/tests/fixture.h"

namespace thermal::testing {

class DialogScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // A chooser the test does not answer is cancelled, never shown.
    ui::ColorDialog::SetScript([](gfx::Color&) { return false; });
    ui::FontDialog::SetScript([](gfx::Font&) { return false; });
    auto c = UprightCylinder();
    c->AddGas(IdealGas("low", 0.02, 300, Moles(2e5, 0.02, 300)));
    c->AddGas(IdealGas("high", 0.01, 300, Moles(1e5, 0.01, 300)));
    AddUprightPiston(*c, 400, 0.1).name = "p0";
    AddUprightPiston(*c, 300, 0.1).name = "p1";
    LinkCylinder(*c);
    cylinder = c.get();
    manager.AddVessel(std::move(c));
    for (const auto& [name, gas, code] :
         {std::tuple{"p", 0, kVarPressure}, {"V", 0, kVarVolume}, {"T", 1, kVarTemperature}}) {
      auto v = std::make_unique<Variable>(cylinder->gases[static_cast<size_t>(gas)].get(), code);
      v->SetName(name);
      names.Add(name);
      manager.AddVariable(std::move(v));
    }
  }
  void TearDown() override {
    ui::ColorDialog::SetScript(nullptr);
    ui::FontDialog::SetScript(nullptr);
  }
  // The colour chooser answers with this colour (or is cancelled).
  void ChooseColour(gfx::Color colour, bool confirm = true) {
    ui::ColorDialog::SetScript([colour, confirm](gfx::Color& c) {
      if (confirm) c = colour;
      return confirm;
    });
  }
  Air& Gas(size_t i) { return *cylinder->gases[i]; }
  Piston& PistonAt(size_t i) { return static_cast<Piston&>(*cylinder->partitions[i]); }
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};
  TManager manager;
  VariableNames names;
  Cylinder* cylinder = nullptr;
};

}  // namespace thermal::testing
