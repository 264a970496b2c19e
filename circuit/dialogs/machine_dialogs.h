#pragma once
// The rotating machines' slider dialogs: the DC motor's coil factor
// (TForm16 "直流电动机") and the generators' direction, speed and field
// strength (TForm17 "发电机"). They have no text fields.
#include "circuit/dialogs/dialog_engine.h"

namespace circuit {

// TForm16: TrackBar1 from 0 (150) to 10 (250) in steps of 10.
class MotorDialog : public PropertyDialog {
 public:
  MotorDialog();
  int coilTurns = 200;

 protected:
  void Show() override;
  bool Confirm() override { return true; }
  void Moved(const std::string& id) override;
};

// TForm17: RadioButton1 "顺时针" and RadioButton2 "逆时针", TrackBar1 the
// speed (0.02 to 0.22 in steps of 0.02), TrackBar2 the field strength (100
// to 300 in steps of 20). Only OK reads the sliders.
class GeneratorDialog : public PropertyDialog {
 public:
  GeneratorDialog();
  // Its magnitude when the command fills it; signed by `direction` after OK.
  float speed = 0.1f;
  float fieldStrength = 200.0f;
  int direction = 1;  // 1 clockwise, -1 counter-clockwise

 protected:
  void Show() override;
  bool Confirm() override;
  void Clicked(const std::string& id) override;
};

}  // namespace circuit
