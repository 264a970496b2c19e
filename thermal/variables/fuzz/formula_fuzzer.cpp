// Formulas of user variables on arbitrary text: the table may refuse a
// formula or fail to evaluate it, never read outside a row or run away, and
// a variable's value is always a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "thermal/variables/formula.h"
#include "thermal/variables/variable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double value = 0;
  if (thermal::eval_formula_text(text, value) && !std::isfinite(value)) std::abort();
  thermal::Air gas(std::make_unique<thermal::Ideal_Pr>());
  gas.SetVolume(0.01);
  gas.SetAmount(1);
  gas.SetTemperature(300);
  gas.SetPressure(249432.3);
  thermal::Variable p(&gas, thermal::kVarPressure);
  p.SetName("p");
  thermal::Variable t(&gas, thermal::kVarTemperature);
  t.SetName("T");
  thermal::Variable user;
  user.SetFormula({&p, &t}, text);
  gas.SetTemperature(-5);  // a change the formula follows
  gas.Change(thermal::kChangeVolume, 0.001f);
  if (!std::isfinite(user.GetValue())) std::abort();
  return 0;
}
