/*
 * Names a bell, draws its ids and clones it, adding the start current to the copied settings.
 */
#include "circuit/engine/bell.h"

namespace circuit {

Bell::Bell(int* id_counter) {
  SetName("电铃");
  TakeIds(id_counter);
  SetResistance(10.0);
}

Circuit_Impl* Bell::Clone() {
  auto* copy = new Bell(id_counter_);
  CopySettingsTo(*copy);
  copy->start_current_ = start_current_;
  return copy;
}

}  // namespace circuit
