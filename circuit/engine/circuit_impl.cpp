/*
 * Tells wires from components by name alone; null is no wire.
 */
#include "circuit/engine/circuit_impl.h"

namespace circuit {

bool IsWireElement(const Circuit_Impl* element) {
  return element != nullptr && element->GetName() == kWireElementName;
}

}  // namespace circuit
