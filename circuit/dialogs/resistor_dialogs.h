#pragma once
// The resistive components' dialogs: the fixed resistor (TForm8 "电阻"), the
// resistance wire whose resistance follows from ρ·l/S (TForm9 "电阻丝"),
// the sliding rheostat (TForm4 "滑动变阻器": total resistance and slider)
// and the decade resistance box with six dials (TForm10 "变阻箱").
#include <array>

#include "circuit/dialogs/dialog_engine.h"
#include "platform/gfx/geometry.h"

namespace circuit {

inline constexpr const char* kMsgZeroResistance = "阻值不能为0";
inline constexpr const char* kMsgBadCrossSection = "截面积输入有误";

// TForm8: Edit1 the resistance; a resistance of 0 is refused.
class ResistorDialog : public PropertyDialog {
 public:
  ResistorDialog();
  float resistance = 100.0f;

 protected:
  void Show() override;
  bool Confirm() override;
};

// TForm9: Edit1 ρ, Edit2 l, Edit3 S; Label9 shows R, BitBtn1 "计算阻值"
// computes it. A cross-section below 1e-14 m² and a resistance below 1e-7
// ohm are refused.
class ResistanceWireDialog : public PropertyDialog {
 public:
  ResistanceWireDialog();
  float resistance = 1.0f;
  double resistivity = 1e-6;
  double length = 1.0;
  double area = 1e-6;

 protected:
  void Show() override;
  bool Confirm() override;
  void Clicked(const std::string& id) override;

 private:
  // ρ, l, S from the fields and R from them, checked; false after a message.
  bool ReadWire(float& rho, float& l, float& s, float& r);
};

// The resistance label's text: at the opening R ≥ 10000 shows with "%.2e",
// after the compute button only R above it does.
std::string WireResistanceText(double r, bool computed);

// TForm4: Edit1 the total resistance, TrackBar1 the slider in hundredths,
// Label2 its percentage. A total of 0 is refused.
class RheostatDialog : public PropertyDialog {
 public:
  RheostatDialog();
  float totalResistance = 120.0f;
  float sliderRatio = 0.5f;
  // The element's own ratio that sliderRatio was filled from. While
  // sliderRatio is still its float, the bar and its label stand at this
  // ratio's nearest percent, as the board's label does: the float alone
  // can fall on the other side of a half (0.2749999998 becomes 0.27500001).
  double heldRatio = 0.5;

 protected:
  void Show() override;
  bool Confirm() override;
  void Moved(const std::string& id) override;
};

// TForm10: six dials, the upper row the hundredths, tenths and units, the
// lower the tens, hundreds and thousands; a left press on a dial turns it
// down, any other up. Label2 shows the value.
class ResistanceBoxDialog : public PropertyDialog {
 public:
  static constexpr int kDials = 6;
  static constexpr int kPictureWidth = 361, kPictureHeight = 241;
  // Where each dial's picture lies, its hit ellipse and centre relative to
  // that, and the pointer tips of the digits 0 to 9.
  static constexpr std::array<gfx::Point, kDials> kDialOrigins{
      {{0, 0}, {121, 0}, {238, 0}, {0, 116}, {121, 116}, {238, 116}}};
  static constexpr gfx::Rect kDialHit{12, 12, 107, 107};
  static constexpr gfx::Point kDialCentre{59, 61};
  static constexpr std::array<gfx::Point, 10> kPointerTips{{{58, 16},
                                                            {86, 25},
                                                            {101, 45},
                                                            {101, 78},
                                                            {86, 98},
                                                            {58, 106},
                                                            {31, 97},
                                                            {16, 77},
                                                            {16, 44},
                                                            {31, 24}}};

  ResistanceBoxDialog();
  float resistance = 9999.99f;
  std::array<int, kDials> digits{{9, 9, 9, 9, 9, 9}};

  const gfx::Bitmap* Picture(const std::string& id) const override;
  void MouseDown(const std::string& id, bool left_button, int x, int y) override;

 protected:
  void Show() override;
  bool Confirm() override { return true; }

 private:
  void DrawDials();
  gfx::Bitmap boxPicture;  // the six dial faces
  gfx::Bitmap shown_;      // the faces with their pointers
};

// The six digits of a resistance, hundredths first. The value is taken to
// the nearest hundredth first, so that a single-precision 0.29 (a little
// below) still shows 2 and 9; values outside 0 to 9999.99 go to the nearer end.
std::array<int, 6> BoxDigits(float resistance);

}  // namespace circuit
