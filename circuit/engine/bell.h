#pragma once
// The electric bell: electrically a plain two-terminal element (10 ohm when
// made), with the current from which it rings.
#include "circuit/engine/twain_joint.h"

namespace circuit {

class Bell : public Twain_Joint {
 public:
  explicit Bell(int* id_counter);

  // A bell on the same id counter with the same start current,
  // resistance, name and type.
  Circuit_Impl* Clone() override;

  double GetStartCurrent() const { return start_current_; }
  void SetStartCurrent(double current) { start_current_ = current; }

 private:
  double start_current_ = 0.1;
};

}  // namespace circuit
