#pragma once
// Five small device dialogs: the signal source (TForm27 "信号源"), the
// transistor (TForm22 "三极管"), the mutual inductor (TForm21 "互感元件"),
// the photoelectric cell (TForm20 "光电效应") and the signal lamp (TForm15
// "信号灯").
#include <array>

#include "circuit/dialogs/dialog_engine.h"

namespace circuit {

// TForm27: the wave (RadioButton1 "正弦波" to RadioButton4 "方波2"), Edit1
// A, Edit2 F, Edit3 Q (Q may be negative). A or F of 0 comes back as 1.
class SignalSourceDialog : public PropertyDialog {
 public:
  SignalSourceDialog();
  int waveType = 1;
  float amplitude = 1.0f;
  float frequency = 1.0f;
  float parameterQ = 0;

 protected:
  void Show() override;
  bool Confirm() override;
};

// TForm22: Edit1 the current gain, refused outside the transistor's own rule.
class TransistorDialog : public PropertyDialog {
 public:
  TransistorDialog();
  float gain = 30.0f;

 protected:
  void Show() override;
  bool Confirm() override;
};

// TForm21: Edit1 and Edit2 the two coils' inductances, Edit3 the coupling
// (0 to 1). The coils' model divides by each of them and by 1 - k², so a
// 0 anywhere and a coupling of 1 are refused.
class MutualInductorDialog : public PropertyDialog {
 public:
  MutualInductorDialog();
  float inductance1 = 0.1f;
  float inductance2 = 0.1f;
  float coupling = 0.1f;

 protected:
  void Show() override;
  bool Confirm() override;
};

// TForm20: ComboBox1 the lamp's colour, ComboBox2 the cathode's material.
class PhotocellDialog : public PropertyDialog {
 public:
  // The materials and their cut-off frequencies, in the list's order.
  static constexpr std::array<const char*, 5> kMaterials{{"铯", "钠", "锌", "银", "铂"}};
  static constexpr std::array<float, 5> kCutOff{{4.545e14f, 6.0e14f, 8.065e14f, 1.153e15f, 1.529e15f}};

  PhotocellDialog();
  int lampColour = 1;  // 1 red ... 7 violet; 0 when none is chosen
  float cathodeValue = 4.545e14f;

 protected:
  void Show() override;
  bool Confirm() override;
};

// TForm15: Image1 the lamp in its colour, RadioButton1 to RadioButton7 the
// colours, Edit1 the lamp's resistance, Edit2 the current from which it lights.
class SignalLampDialog : public PropertyDialog {
 public:
  SignalLampDialog();
  int colourIndex = 0;  // 0 red ... 6 violet
  double lampResistance = 100.0;
  double lightCurrent = 1e-6;

  const gfx::Bitmap* Picture(const std::string& id) const override;

 protected:
  void Show() override;
  bool Confirm() override;
  void Clicked(const std::string& id) override;

 private:
  std::array<gfx::Bitmap, 7> pictures_;
  gfx::Bitmap preview_;
};

// The seven colour names of the lamps, red first.
extern const std::array<const char*, 7> kLampColourNames;

}  // namespace circuit
