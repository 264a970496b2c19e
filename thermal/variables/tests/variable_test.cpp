/*
 * Checks system variables against a gas with known quantities, and a user variable that has no
 * formula. The tests change the gas through its setters and Change and then read the variable,
 * never calling Update themselves, so they also cover the notice a gas gives its attached
 * observers.
 */
#include "thermal/variables/variable.h"

#include <gtest/gtest.h>

#include <memory>

namespace thermal {
namespace {

std::unique_ptr<Air> Gas() {
  auto gas = std::make_unique<Air>(std::make_unique<Ideal_Pr>());
  gas->SetPressure(100000);
  gas->SetVolume(0.02);
  gas->SetTemperature(300);
  gas->SetAmount(0.8);
  gas->SetAuxValue(7.5);
  gas->SetIsothermal(true);
  return gas;
}

TEST(SystemVariable, ReadsEachQuantityOfItsGasAndFollowsIt) {
  auto gas = Gas();
  // Indexed by kind: 0 selects no field, and 6 selects the formula result, which stays 0 until a
  // formula is set.
  const double expected[] = {0, 100000, 0.02, 300, 0.8, 7.5, 0};
  for (int code = 0; code <= 6; ++code) {
    Variable v(gas.get(), code);
    EXPECT_EQ(v.GetValue(), expected[code]) << code;
  }
  Variable t(gas.get(), kVarTemperature);
  gas->Change(kChangeTemperature, 12.0f);
  EXPECT_DOUBLE_EQ(t.GetValue(), 312);
}

TEST(SystemVariable, WithoutAGasReadsZero) {
  Variable v(nullptr, kVarPressure);
  EXPECT_EQ(v.GetValue(), 0);
  v.SaveValue();
  v.RestoreValue();
  EXPECT_EQ(v.GetValue(), 0);
}

TEST(SystemVariable, RestoresTheValueItSavedAndDetachesWhenDestroyed) {
  auto gas = Gas();
  auto v = std::make_unique<Variable>(gas.get(), kVarPressure);
  v->SaveValue();
  gas->Change(kChangeVolume, 0.02f);  // halves the pressure
  // The pressure is worked out anew from amount, temperature and volume, so about 49886.46 is
  // expected, not half of the 100000 set by hand.
  EXPECT_NEAR(v->GetValue(), 0.8 * 8.31441 * 300 / 0.04, 1e-3);  // the change is a float
  v->RestoreValue();
  EXPECT_EQ(v->GetValue(), 100000);
  EXPECT_EQ(gas->Observers().size(), 1u);
  v.reset();
  EXPECT_TRUE(gas->Observers().empty());
  gas->SetPressure(5);  // no observer left to reach
}

TEST(UserVariable, StartsAsAFormulaVariableReadingZero) {
  Variable v;
  EXPECT_EQ(v.GetKind(), kVarFormula);
  EXPECT_EQ(v.GetGas(), nullptr);
  EXPECT_TRUE(v.GetDependencies().empty());
  EXPECT_EQ(v.GetValue(), 0);
}

}  // namespace
}  // namespace thermal
