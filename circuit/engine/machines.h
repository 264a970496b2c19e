#pragma once
// The rotating machines: a lead part at each terminal (2 ohm) and between
// them the armature (0.1 ohm) whose EMF is the machine's. Angle and speed
// advance once per solution of the circuit, not per second: the speed is an
// angle step per solution. The motor speeds up while the torque of its
// current beats friction and its back EMF follows the speed; the
// generators turn at their set speed and give k·ω·cos(angle), the DC one
// rectified by its commutator. While they turn they ask for the next
// solution, so the idle loop keeps solving.
#include "circuit/engine/multi_joint.h"

namespace circuit {

class DC_Motor : public Multi_Joint {
 public:
  explicit DC_Motor(int* id_counter);

  // Coil turns for the motor, field strength for the DC generator; also
  // sets the EMF factor 2 / k (0 for k = 0, where no torque arises).
  void SetCoilFactor(double k);
  double GetCoilFactor() const { return k_; }
  double GetAngle() const { return angle_; }
  double GetInducedEmf() const { return emf_; }
  double GetRotationSpeed() const { return speed_; }
  double GetTorque() const { return torque_; }
  Twain_Joint* Armature() const { return armature_; }
  Twain_Joint* Lead1() const { return lead1_; }
  Twain_Joint* Lead2() const { return lead2_; }

  // One step of the motor from the last solution, then the parts' rows.
  bool Stamp(Matrix& matrix) override;
  // Asks for another solution while current flows.
  bool ReadBack(Matrix& matrix) override;
  // A motor with the same coil turns, name and type.
  Circuit_Impl* Clone() override;

 protected:
  struct NoParts {};
  // Defaults only; the derived machine builds the parts.
  explicit DC_Motor(NoParts);
  void BuildParts(int* id_counter);
  void CopySettingsTo(DC_Motor& copy) const;

  Twain_Joint* lead1_ = nullptr;
  Twain_Joint* lead2_ = nullptr;
  Twain_Joint* armature_ = nullptr;
  double angle_ = 0;
  double speed_ = 0;
  double emf_ = 0;
  double k_ = 200.0;
  double torque_ = 0;
  double friction_ = 1.0;
  double emf_factor_ = 0.01;
  double inertia_ = 100.0;
};

class DC_Generator : public DC_Motor {
 public:
  explicit DC_Generator(int* id_counter);

  double GetSpeed() const { return speed_; }
  void SetSpeed(double speed) { speed_ = speed; }
  // Angle and EMF back to 0.
  void ResetMotion();
  // Asks for a solution while it turns.
  void Tick();

  bool Stamp(Matrix& matrix) override;
  // A generator with the same field strength and speed, name and type.
  Circuit_Impl* Clone() override;
};

class AC_Generator : public Multi_Joint {
 public:
  explicit AC_Generator(int* id_counter);

  double GetSpeed() const { return speed_; }
  void SetSpeed(double speed) { speed_ = speed; }
  double GetFieldStrength() const { return k_; }
  void SetFieldStrength(double k) { k_ = k; }
  double GetAngle() const { return angle_; }
  double GetInducedEmf() const { return emf_; }
  Twain_Joint* Armature() const { return armature_; }
  void Tick();

  bool Stamp(Matrix& matrix) override;
  Circuit_Impl* Clone() override;

 private:
  Twain_Joint* lead1_ = nullptr;
  Twain_Joint* lead2_ = nullptr;
  Twain_Joint* armature_ = nullptr;
  double angle_ = 0;
  double speed_ = 0.1;
  double emf_ = 0;
  double k_ = 200.0;
};

}  // namespace circuit
