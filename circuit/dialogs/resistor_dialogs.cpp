/*
 * Moves resistance values between the dialogs' members and their text fields, slider and drawn
 * dials. Show fills the controls from the members; where there are number fields, Confirm reads
 * them into locals and stores them only once the checks pass, so a refused OK changes nothing. The
 * slider, the compute button and the dials write their members at once, before any OK, so those
 * values count only when the dialog was accepted.
 */
#include "circuit/dialogs/resistor_dialogs.h"

#include <algorithm>
#include <cmath>

#include "circuit/dialogs/dialog_pictures.h"
#include "circuit/engine/device_values.h"
#include "circuit/engine/rheostat.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

FieldFilter NotNegative(const char* replacement) {
  FieldFilter f;
  f.replacement = replacement;
  return f;
}

const FieldSpec kResistorFields[] = {
    {"Edit1", "100", NotNegative("100"), Shown::Fixed2, std::nullopt},
};

const FieldSpec kWireFields[] = {
    {"Edit1", "0.000001", NotNegative("1e-6"), Shown::Sci2, std::nullopt},  // resistivity
    {"Edit2", "1", NotNegative("1.0"), Shown::Sci2, std::nullopt},          // length
    {"Edit3", "0.000001", NotNegative("1e-6"), Shown::Sci2, std::nullopt},  // cross-section
};

const FieldSpec kRheostatFields[] = {
    {"Edit1", "120", NotNegative("120"), Shown::General, std::nullopt},
};

}  // namespace

// ---- TForm8 -------------------------------------------------------------------

ResistorDialog::ResistorDialog() : PropertyDialog("TForm8", "电阻", kResistorFields) {}

void ResistorDialog::Show() { PutValue("Edit1", resistance); }

bool ResistorDialog::Confirm() {
  float r = 0;
  if (!Read("Edit1", r)) return false;
  if (r == 0) {
    Refuse(kMsgZeroResistance);
    return false;
  }
  resistance = r;
  return true;
}

// ---- TForm9 -------------------------------------------------------------------

std::string WireResistanceText(double r, bool computed) {
  // The two cases differ only at exactly 10000: Show gives it in Sci2, the compute button in
  // Fixed4.
  const bool large = computed ? r > 10000 : r >= 10000;
  const Shown how = large ? Shown::Sci2 : r > 0.0001 ? Shown::Fixed4 : Shown::Sci3;
  return ShowValue(r, how) + "欧姆";
}

ResistanceWireDialog::ResistanceWireDialog() : PropertyDialog("TForm9", "电阻丝", kWireFields) {
  AddControl("Label9", ControlState::Kind::Label, "1欧姆");
  AddControl("BitBtn1", ControlState::Kind::Button, "计算阻值");
}

void ResistanceWireDialog::Show() {
  PutValue("Edit1", resistivity);
  PutValue("Edit2", length);
  PutValue("Edit3", area);
  Control("Label9").text = WireResistanceText(WireResistance(resistivity, length, area), false);
}

// Shared by the compute button and OK, so both refuse the same input. The outputs may be partly
// filled when it returns false, so callers pass locals.
bool ResistanceWireDialog::ReadWire(float& rho, float& l, float& s, float& r) {
  if (!Read("Edit1", rho) || !Read("Edit2", l) || !Read("Edit3", s)) return false;
  // Tested before the division, so an S of 0 never becomes the divisor.
  if (s < 1e-14f) {
    Refuse(kMsgBadCrossSection);
    return false;
  }
  // The starting values give 1e-6 * 1 / 1e-6 = 1 ohm; a resistivity or length of 0 gives 0, which
  // the next check refuses.
  r = rho * l / s;
  if (std::fabs(r) < 1e-7f) {
    Refuse(kMsgZeroResistance);
    return false;
  }
  return true;
}

void ResistanceWireDialog::Clicked(const std::string& id) {
  if (id != "BitBtn1") return;
  float rho = 0, l = 0, s = 0, r = 0;
  if (!ReadWire(rho, l, s, r)) return;
  resistance = r;
  Control("Label9").text = WireResistanceText(r, true);
}

bool ResistanceWireDialog::Confirm() {
  float rho = 0, l = 0, s = 0, r = 0;
  if (!ReadWire(rho, l, s, r)) return false;
  resistance = r;
  resistivity = rho;
  length = l;
  area = s;
  return true;
}

// ---- TForm4 -------------------------------------------------------------------

RheostatDialog::RheostatDialog() : PropertyDialog("TForm4", "滑动变阻器", kRheostatFields) {
  AddTrackBar("TrackBar1", 0, 100, 50);
  AddControl("Label2", ControlState::Kind::Label, "50");
}

void RheostatDialog::Show() {
  PutValue("Edit1", totalResistance);
  // Setting the bar runs its change when it moves, which would put the
  // bar's hundredths in place of the stored ratio: the ratio changes only
  // when the user moves the bar. The bar stands at the nearest percent,
  // the one the board's label says.
  const float stored = sliderRatio;
  // With a heldRatio of 0.2749999998 the bar goes to 27, where its float, 0.27500001, would round
  // to 28. Once the user has moved the bar the two no longer match and the float is used.
  const double shown = stored == static_cast<float>(heldRatio) ? heldRatio : stored;
  SetPosition("TrackBar1", SliderPercent(shown));
  // Must follow SetPosition: a stored 0.274 would otherwise be left as the 0.27 that Moved
  // computes from the bar.
  sliderRatio = stored;
  Control("Label2").text = std::to_string(Control("TrackBar1").position);
}

void RheostatDialog::Moved(const std::string& id) {
  if (id != "TrackBar1") return;
  const ControlState& bar = Control(id);
  // Both sides are cast because an integer division would give 0 everywhere below the bar's
  // maximum; 37 of 100 gives 0.37.
  sliderRatio = static_cast<float>(bar.position) / static_cast<float>(bar.max);
  Control("Label2").text = std::to_string(bar.position);
}

bool RheostatDialog::Confirm() {
  float r = 0;
  if (!Read("Edit1", r)) return false;
  if (r == 0) {
    Refuse(kMsgZeroResistance);
    return false;
  }
  totalResistance = r;
  return true;
}

// ---- TForm10 ------------------------------------------------------------------

std::array<int, 6> BoxDigits(float resistance) {
  // NaN and both infinities become 0, since llround has no defined result for them. The upper
  // bound keeps the hundredths at 999999 or less, which is exactly six digits.
  const double v =
      std::isfinite(resistance) ? std::clamp(static_cast<double>(resistance), 0.0, 9999.99) : 0.0;
  long long hundredths = std::llround(v * 100);
  std::array<int, 6> d{};
  for (int& digit : d) {
    digit = static_cast<int>(hundredths % 10);
    hundredths /= 10;
  }
  return d;
}

ResistanceBoxDialog::ResistanceBoxDialog() : PropertyDialog("TForm10", "变阻箱", {}) {
  AddControl("Image1", ControlState::Kind::Image);
  AddControl("Label2", ControlState::Kind::Label, "999999");
}

const gfx::Bitmap* ResistanceBoxDialog::Picture(const std::string& id) const {
  return id == "Image1" ? &shown_ : nullptr;
}

void ResistanceBoxDialog::Show() {
  digits = BoxDigits(resistance);
  Control("Label2").text = ShowValue(resistance, Shown::Fixed2);
  DrawDials();
}

void ResistanceBoxDialog::DrawDials() {
  // The faces are drawn the first time the dialog shows: every dialog is
  // made when the player starts, and drawing them (with their lettering)
  // was a good part of that.
  if (boxPicture.Empty()) boxPicture = ResistanceBoxFaces();
  // Starts again from the bare faces on each call, so the previous pointers vanish; boxPicture
  // itself must never be drawn on.
  shown_ = boxPicture;
  shown_.SetSize(kPictureWidth, kPictureHeight);
  gfx::Canvas& c = shown_.Canvas();
  const gfx::Color red = gfx::Rgb(255, 0, 0);
  c.pen = {red, 4, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {red, gfx::BrushStyle::Solid};
  for (int i = 0; i < kDials; ++i) {
    const gfx::Point o = kDialOrigins[static_cast<size_t>(i)];
    const gfx::Point tip =
        kPointerTips[static_cast<size_t>(std::clamp(digits[static_cast<size_t>(i)], 0, 9))];
    c.MoveTo(tip.x + o.x, tip.y + o.y);
    c.LineTo(kDialCentre.x + o.x, kDialCentre.y + o.y);
    c.Ellipse(kDialCentre.x + o.x - 5, kDialCentre.y + o.y - 5, kDialCentre.x + o.x + 5,
              kDialCentre.y + o.y + 5);
  }
}

void ResistanceBoxDialog::MouseDown(const std::string& id, bool left_button, int x, int y) {
  if (id != "Image1") return;
  const int step = left_button ? -1 : 1;
  for (int i = 0; i < kDials; ++i) {
    const gfx::Point o = kDialOrigins[static_cast<size_t>(i)];
    const gfx::Rect hit{kDialHit.left + o.x, kDialHit.top + o.y, kDialHit.right + o.x, kDialHit.bottom + o.y};
    if (!gfx::Region::FromEllipse(hit).Contains(x, y)) continue;
    int& d = digits[static_cast<size_t>(i)];
    // Adding 10 keeps the remainder from going negative: 0 turned down gives 9, and 9 turned up
    // gives 0. There is no carry into the neighbouring dial.
    d = (d + step + 10) % 10;
  }
  DrawDials();
  // Rebuilds the value from the digits, hundredths first: {0, 5, 2, 1, 0, 0} gives 0.5 + 2 + 10 =
  // 12.5.
  double sum = 0;
  double place = 0.01;
  for (int d : digits) {
    sum += d * place;
    place *= 10;
  }
  resistance = static_cast<float>(sum);
  Control("Label2").text = ShowValue(resistance, Shown::Fixed2);
}

}  // namespace circuit
