#pragma once
// The dialogs of one or two numbers: capacitor (TForm11 "电容") and
// inductor (TForm12 "电感") with the time step of their companion model,
// bulb (TForm13 "灯泡"), bell (TForm14 "电铃"), fuse (TForm19 "保险丝")
// and relay (TForm18 "电磁继电器").
#include "circuit/dialogs/dialog_engine.h"

namespace circuit {

inline constexpr const char* kMsgSlowStep = "现在的步长可能会导致计算过慢或偏差过大";
inline constexpr const char* kCaptionWarning = "警告";
inline constexpr const char* kMsgUnreasonable = "输入不合理";
inline constexpr const char* kMsgStartCurrentTooSmall = "起震电流太小了";
inline constexpr const char* kMsgMaxCurrentTooSmall = "最大电流太小了";
inline constexpr const char* kMsgPullInTooSmall = "吸合电流太小了";

// TForm11 and TForm12: Edit1 the capacitance (inductance), CheckBox1
// "调节步长" shows Edit2, the time step. A step outside 0.001 to 50 s is
// warned of, not refused; a 0 in either field comes back as 0.1.
class CompanionDialog : public PropertyDialog {
 public:
  enum class Kind { Capacitor, Inductor };
  explicit CompanionDialog(Kind kind);
  Kind kind;
  // The capacitance (farads) or the inductance (henries).
  float value = 0.1f;
  float timeStep = 0.1f;

 protected:
  void Show() override;
  bool Confirm() override;
  void Changed(const std::string& id) override;
  void Clicked(const std::string& id) override;
};

// TForm13: Edit1 the rated voltage, Edit2 the rated power, CheckBox1
// "设定最大电流" shows Edit3, the maximum current. A 0 among the values
// that apply is refused.
class BulbDialog : public PropertyDialog {
 public:
  BulbDialog();
  float ratedVoltage = 1.5f;
  float ratedPower = 1.0f;
  float maxCurrent = 0.1f;
  bool setMaxCurrent = false;

 protected:
  void Show() override;
  bool Confirm() override;
  void Clicked(const std::string& id) override;
};

// TForm14: Edit1 the start current (0 comes back as 0.1 A, below 1e-6 A is
// refused), Edit2 the bell's resistance "电铃阻止".
class BellDialog : public PropertyDialog {
 public:
  BellDialog();
  float startCurrent = 0.1f;
  float bellResistance = 0;

 protected:
  void Show() override;
  bool Confirm() override;
};

// TForm19: Edit1 the current above which the fuse blows; below 1e-6 A is refused.
class FuseDialog : public PropertyDialog {
 public:
  FuseDialog();
  float maxCurrent = 0.001f;

 protected:
  void Show() override;
  bool Confirm() override;
};

// TForm18: Edit1 the pull-in current (0 comes back as 0.001 A, below 1e-6 A
// is refused), Edit2 the coil's resistance "线圈电阻".
class RelayDialog : public PropertyDialog {
 public:
  RelayDialog();
  float pullInCurrent = 0.001f;
  float coilResistance = 0;

 protected:
  void Show() override;
  bool Confirm() override;
};

}  // namespace circuit
