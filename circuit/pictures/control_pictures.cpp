/*
 * Gives three device pictures their controls. A click is tested against a control's region; a hit
 * changes the picture's own state, and the resulting value goes to the model, followed by a
 * recompute request. Draw reads that state back to choose a frame or to place markers in the work
 * image before the common drawing runs. Where zooming is supported, the control regions scale
 * along with the picture, so that clicks keep landing on what is shown.
 */
#include "circuit/pictures/control_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "circuit/engine/message_media.h"
#include "circuit/engine/models.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/device_drawing.h"
#include "circuit/pictures/drawing.h"
#include "platform/gfx/region.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// Right and bottom edges are outside: the lamp switch {0, 24, 15, 49} takes x from 0 to 14 and y
// from 24 to 48.
bool Inside(const gfx::Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

gfx::Rect ScaledRect(const gfx::Rect& r, double f) {
  return {Scaled(r.left, f), Scaled(r.top, f), Scaled(r.right, f), Scaled(r.bottom, f)};
}

}  // namespace

// ------------------------------------------------------------- ResistanceBox

ResistanceBox::ResistanceBox() = default;

void ResistanceBox::SetValue(float resistance) {
  // Worked in extended precision, the tenths and hundredths by factors just
  // below 10 and 100, so that a value read from single precision (1234.56
  // is 1234.560059...) gives its digits and not one too many.
  const long double r = std::clamp<long double>(resistance, 0.0L, 9999.99L);
  // Each place is cut off and subtracted before the next is read. 1234.56 leaves 234.56, 34.56,
  // 4.56 and then the fraction 0.56, which splits into 5 tenths and 6 hundredths.
  const long long thousands = static_cast<long long>(r) / 1000;
  const long double after_thousands = r - thousands * 1000.0L;
  const long long hundreds = static_cast<long long>(after_thousands * 0.01L);
  const long double after_hundreds = after_thousands - hundreds * 100.0L;
  const long long tens = static_cast<long long>(after_hundreds * 0.1L);
  const long double after_tens = after_hundreds - tens * 10.0L;
  const long long ones = static_cast<long long>(after_tens);
  const long double fraction = after_tens - ones;
  const long long tenths = static_cast<long long>(fraction * 9.999999999999999445L);
  const long long hundredths = static_cast<long long>((fraction - tenths * 0.1L) * 99.99999999999999792L);
  // Lowest place first, the order in which Value() sums: 1234.56 is stored as 6, 5, 4, 3, 2, 1.
  const long long digits[kDials] = {hundredths, tenths, ones, tens, hundreds, thousands};
  for (int i = 0; i < kDials; ++i)
    digits_[static_cast<size_t>(i)] = static_cast<int>(std::clamp(digits[i], 0LL, 9LL));
}

float ResistanceBox::Value() const {
  float sum = 0;
  // The place grows tenfold per dial, from 0.01 up to 1000, so the digits must stay in the order
  // SetValue stores them.
  float place = 0.01f;
  for (int digit : digits_) {
    sum += static_cast<float>(digit) * place;
    place *= 10;
  }
  return sum;
}

void ResistanceBox::ClickAt(MouseButton button, int x, int y) {
  const gfx::Point at = GetPosition();
  const gfx::Point local = OnPicture(x, y);
  for (int i = 0; i < kDials; ++i) {
    const gfx::Point place = dial_places[static_cast<size_t>(i)];
    // The hit test works in board coordinates, while the turn below works in the picture's own.
    // Widening to 64 bits before adding keeps the sum from overflowing int.
    const gfx::Rect on_board = Shifted(knob, int64_t{place.x} + at.x, int64_t{place.y} + at.y);
    if (!gfx::Region::FromEllipse(on_board).Contains(x, y)) continue;
    std::array<gfx::Point, 10> dial_markers;
    for (size_t j = 0; j < markers.size(); ++j)
      dial_markers[j] = {markers[j].x + place.x, markers[j].y + place.y};
    const gfx::Rect dial = Shifted(knob, place.x, place.y);
    int& digit = digits_[static_cast<size_t>(i)];
    const int way = DialTurnDirection(dial.left, dial.top, dial.right, dial.bottom, dial_markers, digit,
                                      local.x, local.y);
    // Digits wrap without a carry: turning the tens dial from 9 to 0 lowers R by 90 ohm and leaves
    // the hundreds alone. A result other than 1 or 2 leaves the digit as it is.
    if (way == 1) digit = digit == 0 ? 9 : digit - 1;
    if (way == 2) digit = digit == 9 ? 0 : digit + 1;
    break;
  }
  // This runs after the loop, so a click that misses every knob still sends the dials' value. A
  // model of another class, or none, is skipped.
  if (auto* model = dynamic_cast<Twain_Joint*>(GetModel())) {
    model->SetResistance(Value());
    NotifyRecompute(model);
  }
  Graphics_Entity::ClickAt(button, x, y);
}

void ResistanceBox::Draw(gfx::Canvas& canvas) {
  // Copying the image afresh wipes the markers of the previous drawing, so it has to come before
  // the new ones are painted.
  ShowCurrentImage(*this);
  if (!IsSymbolView()) {
    gfx::Canvas& c = WorkImage().Canvas();
    // The work image's canvas outlives this call, so its pen and brush are saved here and put back
    // after the markers.
    const gfx::Pen pen = c.pen;
    const gfx::Brush brush = c.brush;
    c.pen = {gfx::clBlue, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    c.brush = {gfx::clBlue, gfx::BrushStyle::Solid};
    const double z = ZoomFactor();
    for (int i = 0; i < kDials; ++i) {
      const gfx::Point place = dial_places[static_cast<size_t>(i)];
      const gfx::Point m = markers[static_cast<size_t>(digits_[static_cast<size_t>(i)])];
      const int px = m.x + place.x, py = m.y + place.y;
      // The marker positions were already scaled by Zoom; only the size is scaled here, 3 pixels
      // at zoom 1 and 6 at zoom 2.
      c.Rectangle(px, py, text::TruncToInt(px + z * 3), text::TruncToInt(py + z * 3));
    }
    c.pen = pen;
    c.brush = brush;
  }
  Graphics_Entity::Draw(canvas);
}

void ResistanceBox::Zoom(float factor) {
  // A refused zoom must return before the regions change, or the knobs would no longer match the
  // picture. The factor multiplies the current sizes, not the original ones.
  if (!ZoomAllowed(ZoomFactor(), factor)) return;
  knob = ScaledRect(knob, factor);
  for (gfx::Point& p : dial_places) p = {Scaled(p.x, factor), Scaled(p.y, factor)};
  for (gfx::Point& p : markers) p = {Scaled(p.x, factor), Scaled(p.y, factor)};
  Graphics_Entity::Zoom(factor);
}

Graphics_Impl* ResistanceBox::Clone() const {
  auto* copy = CopyAs<ResistanceBox>();
  copy->digits_ = digits_;
  return copy;
}

// ------------------------------------------------------------- Photoemission

const std::array<float, 8> Photoemission::kLightFrequencies = {0,       4.8e14f, 5.0e14f, 5.2e14f,
                                                               6.1e14f, 6.3e14f, 6.7e14f, 7.5e14f};

void Photoemission::SetLightColor(int colour) {
  // The range keeps colour_ a valid index into kLightFrequencies and keeps out entry 0, whose
  // frequency is 0.
  if (colour >= 1 && colour <= 7) colour_ = colour;
}

void Photoemission::SetCathodeValue(float frequency) {
  if (frequency > 0) threshold_ = frequency;
}

void Photoemission::ClickAt(MouseButton button, int x, int y) {
  const gfx::Point local = OnPicture(x, y);
  auto* cell = dynamic_cast<Twain_Joint*>(GetModel());
  // Without a Twain_Joint model the lamp cannot be switched at all.
  if (cell != nullptr && Inside(lamp_switch, local.x, local.y)) {
    lamp_on_ = !lamp_on_;
    // Light exactly at the threshold does not conduct. With a threshold of 5.0e14, colour 2
    // (5.0e14) leaves the cell open and colour 3 (5.2e14) closes it. The setters only store their
    // values; the resistance is worked out here, on a switch click.
    const bool conducts = lamp_on_ && kLightFrequencies[static_cast<size_t>(colour_)] > threshold_;
    cell->SetResistance(conducts ? ClosedResistance : OpenResistance);
    NotifyRecompute(cell);
  }
  Graphics_Entity::ClickAt(button, x, y);
}

void Photoemission::Draw(gfx::Canvas& canvas) {
  // The colour doubles as the frame index, so picture frame 0 is the unlit lamp and frames 1 to 7
  // follow the colours.
  ShowViewFrame(*this, !IsSymbolView() && lamp_on_ ? static_cast<size_t>(colour_) : 0);
  Graphics_Entity::Draw(canvas);
}

Graphics_Impl* Photoemission::Clone() const {
  auto* copy = CopyAs<Photoemission>();
  copy->SetLabels(false, copy->NumberLabel());
  copy->colour_ = colour_;
  copy->threshold_ = threshold_;
  copy->lamp_on_ = lamp_on_;
  return copy;
}

// ------------------------------------------------------------- Var_Capacitor

void Var_Capacitor::SetMaxCapacitance(double capacitance) {
  // Only the maximum changes here; capacitance_ keeps its value, and later clicks step by a tenth
  // of the new maximum.
  if (capacitance > 0) max_capacitance_ = capacitance;
}

void Var_Capacitor::ClickAt(MouseButton button, int x, int y) {
  const auto [lx, ly] = OnPicture(x, y);
  bool changed = false;
  // The limits allow eight steps. From position 1 with the default 2e-5, each step takes off 2e-6,
  // so position 9 holds 4e-6.
  if (Inside(turn_in, lx, ly) && position_ < 9) {
    ++position_;
    capacitance_ -= 0.1 * max_capacitance_;
    changed = true;
  } else if (Inside(turn_out, lx, ly) && position_ > 1) {
    --position_;
    capacitance_ += 0.1 * max_capacitance_;
    changed = true;
  }
  auto* capacitor = dynamic_cast<Capacitor*>(GetModel());
  // The plates move whatever the model is; only a real move with a Capacitor behind it triggers a
  // recompute.
  if (changed && capacitor != nullptr) {
    capacitor->SetCapacitance(capacitance_);
    NotifyRecompute(capacitor);
  }
  Graphics_Entity::ClickAt(button, x, y);
}

void Var_Capacitor::Draw(gfx::Canvas& canvas) {
  if (IsSymbolView()) {
    ShowViewFrame(*this, 0);
  } else if (position_ >= 1) {
    // Position 1 shows frame 0. The check above keeps a position below 1 from wrapping to a huge
    // index; the work image then stays as it was.
    ShowViewFrame(*this, static_cast<size_t>(position_ - 1));
  }
  Graphics_Entity::Draw(canvas);
}

void Var_Capacitor::Zoom(float factor) {
  // Checked first so that the buttons and the picture scale together or not at all.
  if (!ZoomAllowed(ZoomFactor(), factor)) return;
  turn_in = ScaledRect(turn_in, factor);
  turn_out = ScaledRect(turn_out, factor);
  Graphics_Entity::Zoom(factor);
}

Graphics_Impl* Var_Capacitor::Clone() const {
  auto* copy = CopyAs<Var_Capacitor>();
  copy->position_ = position_;
  copy->max_capacitance_ = max_capacitance_;
  copy->capacitance_ = capacitance_;
  return copy;
}

}  // namespace circuit
