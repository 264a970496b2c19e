/*
 * Paints live readings over the frames of the meters: a red needle for the analogue ones, fitted
 * text for the digital ones. Each Draw lets ShowCurrentImage prepare the work image, paints on
 * that image's canvas in the picture view only, and ends in Graphics_Entity::Draw, which takes it
 * to the target canvas. The numbers come from the model at every Draw, so no reading is stored
 * here. Points kept in members are already scaled, because each Zoom multiplies them by the step
 * that the common zoom then applies, while literal coordinates in the drawing code are for zoom 1
 * and are scaled on the spot.
 */
#include "circuit/pictures/meter_faces.h"

#include <cmath>
#include <numbers>

#include "circuit/engine/meters.h"
#include "circuit/engine/twain_joint.h"
#include "circuit/pictures/device_drawing.h"
#include "circuit/pictures/drawing.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

constexpr double kPi = std::numbers::pi;
// DigitalOhmText returns this text and DigitalMeterFace::Draw compares against it to skip the
// fitting, so both have to use the same constant.
constexpr const char* kInfinity = "∞";

gfx::Point ScaledPoint(const gfx::Point& p, double f) { return {Scaled(p.x, f), Scaled(p.y, f)}; }

// Multiplies the points as they stand, so f is the step from the present zoom and not the absolute
// zoom.
template <size_t N>
void ScalePoints(std::array<gfx::Point, N>& points, double f) {
  for (gfx::Point& p : points) p = ScaledPoint(p, f);
}

// Keeps the canvas's pen, brush and font across a face's drawing.
class SavedTools {
 public:
  // Copies the tools as they are on entry. In the Draw methods the object lives in the inner
  // block, so the tools are back in place before Graphics_Entity::Draw runs.
  explicit SavedTools(gfx::Canvas& c) : c_(c), pen_(c.pen), brush_(c.brush), font_(c.font) {}
  ~SavedTools() {
    c_.pen = pen_;
    c_.brush = brush_;
    c_.font = font_;
  }

 private:
  // A reference, so the canvas has to outlive this object; the destructor writes to it.
  gfx::Canvas& c_;
  gfx::Pen pen_;
  gfx::Brush brush_;
  gfx::Font font_;
};

void Line(gfx::Canvas& c, const gfx::Point& from, const gfx::Point& to) {
  c.MoveTo(from.x, from.y);
  c.LineTo(to.x, to.y);
}

gfx::Point ZoomedPoint(double x, double y, double z) {
  return {text::TruncToInt(x * z), text::TruncToInt(y * z)};
}

}  // namespace

// The angle is measured counter-clockwise from the right with y pointing up, hence the minus
// before the sine. Adding pi turns the arctangent towards the left, which is right for a zero
// point left of the pivot. With pivot (64, 73) and zero (16, 38) the length is about 59.4 and the
// zero angle about 143.9 degrees; a deflection of 106 leaves 37.9, which ends near (111, 36).
gfx::Point NeedleEnd(const gfx::Point& pivot, const gfx::Point& zero, double degrees) {
  const double length = PointDistance(pivot.x, pivot.y, zero.x, zero.y);
  const double theta =
      std::atan(static_cast<double>(zero.y - pivot.y) / (pivot.x - zero.x)) + kPi - degrees * kPi / 180;
  return {ToPixel(pivot.x + length * std::cos(theta)), ToPixel(pivot.y - length * std::sin(theta))};
}

// Magnitudes below 1e-6 show as plain 0 without the added 9e-7. The comparison is written so that
// a NaN also ends up as 0.
std::string DigitalVoltmeterText(double volts) {
  return text::FloatToStr(std::fabs(volts) >= 1e-6 ? volts + 9e-7 : 0.0);
}

std::string DigitalAmmeterText(double amperes) {
  return text::FloatToStr(std::fabs(amperes) < 1e-6 ? 0.0 : amperes);
}

std::string DigitalOhmText(double current, double potential1, double potential2) {
  // Also keeps the division below away from a zero current.
  if (std::fabs(current) < 1e-7) return kInfinity;
  double r = std::fabs(std::fabs(potential1 - potential2) / current);
  if (r < 1e-7) r = 0;
  // With 2 V across the terminals and 0.5 A, r is 4 and the text 4.0000009. Its six zeros after
  // the point make five pairs, so it is cut to 4.000.
  std::string s = text::FloatToStr(r + 9e-7);
  // The 9e-7 must not show as a run of zeros: from four pairs of zeros
  // after the point on, three decimals are kept.
  const size_t point = s.find('.');
  if (point != std::string::npos && point > 0) {
    int pairs = 0;
    // Counts neighbouring zeros. The first decimal is compared with the point itself and never
    // makes a pair, so a single run needs five zeros to reach four pairs.
    for (size_t i = point + 1; i < s.size(); ++i) pairs += s[i] == '0' && s[i - 1] == '0';
    if (pairs >= 4 && s.size() > point + 4) s.resize(point + 4);
  }
  return s;
}

// ----------------------------------------------------------- needle meters

NeedleMeterFace::NeedleMeterFace(float full_scale_current, const std::array<gfx::Point, 10>& points,
                                 const char* label1, const char* label2, double zero_band)
    : full_scale(full_scale_current),
      needle{{{64, 73}, {16, 38}, {110, 38}, {16, 38}}},
      layout(points),
      label1_(label1),
      label2_(label2),
      zero_band_(zero_band) {}

// The needle is chosen from the reading: pinned left, pinned right beyond full scale, resting at
// the zero point, or deflected in proportion. Without a meter model the reading is 0, so the
// needle rests at zero and is still drawn.
void NeedleMeterFace::Draw(gfx::Canvas& canvas) {
  ShowCurrentImage(*this);
  if (!IsSymbolView()) {
    gfx::Canvas& c = WorkImage().Canvas();
    const SavedTools saved(c);
    const double z = ZoomFactor();
    const double a = Reading();
    const double f = full_scale;
    const gfx::Point& pivot = needle[0];
    c.pen = {gfx::clRed, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    // Each case draws its own line: a reading just above zero shows both
    // the zero needle and the deflected one.
    if (PinnedLeft(a)) Line(c, pivot, ZoomedPoint(13, 40, z));
    // The pinned ends are literal zoom 1 points and go through ZoomedPoint; pivot and needle[1]
    // are scaled by Zoom already and must not be scaled again.
    if (a > f) Line(c, pivot, ZoomedPoint(115, 40, z));
    if (std::fabs(a) < zero_band_) Line(c, pivot, needle[1]);
    // Full scale is 106 degrees, so half of full_scale gives 53, which is nearly upright.
    if (a > 0 && a <= f) Line(c, pivot, NeedleEnd(pivot, needle[1], a / f * 106));

    // Terminal 1 (black ring, blue centre), then 2 and 3 (red rings, yellow
    // centres), where the layout puts them.
    const gfx::Point terminals[3] = {reversed ? layout[9] : layout[2], reversed ? layout[8] : layout[3],
                                     reversed ? layout[7] : layout[4]};
    // In the mirrored layout terminal 1 takes the rightmost point, layout[9], and the other two
    // follow to its left, so colours stay with the terminal and not with the place.
    for (int k = 0; k < 3; ++k) {
      const gfx::Point& p = terminals[k];
      c.pen.color = k == 0 ? gfx::clBlack : gfx::clRed;
      c.brush = {gfx::clBlack, gfx::BrushStyle::Solid};
      // The larger disc leaves the ring; the second one, one zoomed pixel further in, covers its
      // black filling with the centre colour.
      c.Ellipse(p.x, p.y, text::TruncToInt(p.x + 13 * z), text::TruncToInt(p.y + 13 * z));
      c.brush.color = k == 0 ? gfx::clBlue : gfx::clYellow;
      c.Ellipse(text::TruncToInt(p.x + z), text::TruncToInt(p.y + z), text::TruncToInt(p.x + 12 * z),
                text::TruncToInt(p.y + 12 * z));
    }
    c.brush.style = gfx::BrushStyle::Clear;
    c.font.color = gfx::clBlack;
    c.font.SetSize(text::TruncToInt(8 * z));
    // The labels change sides with the terminals: on the voltmeter "15" stands at x 77 normally
    // and at 31 when mirrored, left of "3" at 58.
    const gfx::Point& first = reversed ? layout[5] : layout[0];
    const gfx::Point& second = reversed ? layout[6] : layout[1];
    c.TextOut(first.x, first.y, label1_);
    c.TextOut(second.x, second.y, label2_);
  }
  Graphics_Entity::Draw(canvas);
}

void NeedleMeterFace::Zoom(float factor) {
  // Tested before anything is scaled: if the common zoom refused the factor afterwards, needle and
  // terminals would no longer match the picture.
  if (!ZoomAllowed(ZoomFactor(), factor)) return;
  ScalePoints(needle, factor);
  ScalePoints(layout, factor);
  Graphics_Entity::Zoom(factor);
}

void NeedleMeterFace::SetRangeTerminals(const std::string& text) {
  if (reversed) {
    LoadTerminals(IsSymbolView() ? kReversedSymbolTerminals : kReversedPictureTerminals);
  } else {
    LoadTerminals(text);
  }
  // Comes after the loading, because the wire ends are to follow the new terminal places.
  FollowTerminals();
}

void NeedleMeterFace::UpdateFace() {
  if (reversed) {
    // The argument is a mere placeholder, since SetRangeTerminals ignores its text while the
    // reversed flag is set.
    SetRangeTerminals("0");
  } else {
    LoadTerminals(IsSymbolView() ? SymbolTerminalText() : PictureTerminalText());
  }
  // The terminal texts hold unzoomed coordinates, so the zoom has to be applied again after
  // loading them.
  ReapplyZoom();
}

// The reversed flag must be set before UpdateFace, which picks the terminal layout by it.
void NeedleMeterFace::CopyFaceInto(NeedleMeterFace& copy) const {
  copy.reversed = reversed;
  copy.full_scale = full_scale;
  copy.UpdateFace();
}

// Points 0 and 1 place the labels and 2 to 4 the terminals; 5 to 9 repeat this for the mirrored
// layout. The last argument, 1e-8, is the same threshold as in PinnedLeft, so the resting needle
// and the left pin do not appear together. Change both together.
Niddle_Voltmeter::Niddle_Voltmeter()
    : NeedleMeterFace(static_cast<float>(Voltmeter::kFullScaleCurrent),
                      {{{53, 88},
                        {77, 88},
                        {20, 93},
                        {64, 93},
                        {91, 93},
                        {58, 88},
                        {31, 88},
                        {20, 93},
                        {44, 93},
                        {89, 93}}},
                      "3", "15", 1e-8) {}

double Niddle_Voltmeter::Reading() const {
  const auto* meter = dynamic_cast<const Voltmeter*>(GetModel());
  return meter != nullptr ? meter->CoilCurrent() : 0.0;
}

Graphics_Impl* Niddle_Voltmeter::Clone() const {
  auto* copy = CopyAs<Niddle_Voltmeter>();
  CopyFaceInto(*copy);
  return copy;
}

// Same order of points as for the voltmeter; the zero band of 1e-7 again matches this class's
// PinnedLeft.
Niddle_Ammeter::Niddle_Ammeter()
    : NeedleMeterFace(static_cast<float>(Ammeter::kFullScaleCurrent),
                      {{{50, 88},
                        {80, 88},
                        {20, 93},
                        {64, 93},
                        {91, 93},
                        {58, 88},
                        {34, 88},
                        {20, 93},
                        {44, 93},
                        {89, 93}}},
                      "0.6", "3", 1e-7) {}

double Niddle_Ammeter::Reading() const {
  const auto* meter = dynamic_cast<const Ammeter*>(GetModel());
  return meter != nullptr ? meter->CoilCurrent() : 0.0;
}

Graphics_Impl* Niddle_Ammeter::Clone() const {
  auto* copy = CopyAs<Niddle_Ammeter>();
  CopyFaceInto(*copy);
  return copy;
}

// ------------------------------------------------------------- galvanometer

Niddle_Galvanometer::Niddle_Galvanometer() : needle{{{63, 73}, {16, 40}, {110, 40}, {63, 17}}} {}

bool Niddle_Galvanometer::SetScaleFactor(double factor) {
  // Written as a negated comparison so that a NaN is refused too; infinity needs the separate
  // test. Draw divides by the stored factor and relies on it being above 0.
  if (!(factor > 0) || !std::isfinite(factor)) return false;
  scale_ = factor;
  return true;
}

void Niddle_Galvanometer::Draw(gfx::Canvas& canvas) {
  ShowCurrentImage(*this);
  if (!IsSymbolView() && GetModel() != nullptr) {
    gfx::Canvas& c = WorkImage().Canvas();
    const SavedTools saved(c);
    const double z = ZoomFactor();
    const double i = GetModel()->GetCurrent(1);
    // Limit and sweep both grow with the scale factor. Between 1.5 and 1.6 mA at factor 1 the
    // needle still moves, up to about 58.6 degrees, before it is pinned.
    const double limit = 0.0016 * scale_;
    const gfx::Point& pivot = needle[0];
    c.pen = {gfx::clRed, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    if (i < -limit) {
      Line(c, pivot, ZoomedPoint(12, 45, z));
    } else if (i > limit) {
      Line(c, pivot, ZoomedPoint(113, 40, z));
    } else {
      // Measured from upright, with positive currents to the right. 54.93 degrees is the slope of
      // the line from the pivot (63, 73) to the left point (16, 40), so -1.5 mA at factor 1 ends
      // exactly on that point, and 0.75 mA leans 27.5 degrees to the right.
      const double d = kPi / 2 - (i / (scale_ * 0.0015) * 54.93) * kPi / 180;
      const double length = PointDistance(pivot.x, pivot.y, needle[1].x, needle[1].y);
      Line(c, pivot, {ToPixel(pivot.x + length * std::cos(d)), ToPixel(pivot.y - length * std::sin(d))});
    }
  }
  Graphics_Entity::Draw(canvas);
}

void Niddle_Galvanometer::Zoom(float factor) {
  if (!ZoomAllowed(ZoomFactor(), factor)) return;
  ScalePoints(needle, factor);
  Graphics_Entity::Zoom(factor);
}

Graphics_Impl* Niddle_Galvanometer::Clone() const {
  auto* copy = CopyAs<Niddle_Galvanometer>();
  copy->scale_ = scale_;
  copy->internal_resistance = internal_resistance;
  // The member on the picture does not reach the model by itself, so the value is handed to the
  // copy's model as well.
  if (auto* model = dynamic_cast<Twain_Joint*>(copy->GetModel())) model->SetResistance(internal_resistance);
  return copy;
}

// ----------------------------------------------------------- digital meters

void DigitalMeterFace::Draw(gfx::Canvas& canvas) {
  // The text is cut to nine characters, then set flush right if it is narrower than the window,
  // otherwise shortened and set at the left edge. Without a model the window stays empty.
  ShowCurrentImage(*this);
  if (!IsSymbolView() && GetModel() != nullptr) {
    gfx::Canvas& c = WorkImage().Canvas();
    const SavedTools saved(c);
    c.font.color = gfx::clNavy;
    c.font.style = gfx::kFontBold;
    c.font.charset = 0;
    c.font.SetSize(text::TruncToInt(12 * ZoomFactor()));
    c.brush.style = gfx::BrushStyle::Clear;
    std::string shown = DisplayText();
    // The fitting below works on single bytes, which suits digits but not this multi-byte sign.
    if (shown == kInfinity) {
      c.TextOut(window.left, window.top, shown);
    } else {
      const int room = window.right - window.left;
      // Digits are cut off, not rounded: 123.456789 becomes 123.45678.
      if (shown.size() > 9) shown.resize(9);
      const int width = c.TextWidth(shown);
      if (width < room) {
        c.TextOut(window.right - width, window.top, shown);
      } else {
        // Shortened from its end until it fits.
        for (size_t position = 10; position >= 1 && c.TextWidth(shown) > room; --position) {
          // Positions count from 1. The text has at most nine characters here, so the pass for 10
          // erases nothing, and a six-character text loses its first character from the end at
          // position 6. Once the position equals the length, each pass removes the last character.
          if (position <= shown.size()) shown.erase(position - 1, 1);
        }
        c.TextOut(window.left, window.top, shown);
      }
    }
  }
  Graphics_Entity::Draw(canvas);
}

void DigitalMeterFace::Zoom(float factor) {
  // Only the window needs scaling here; the font size is worked out from the zoom factor at each
  // Draw.
  if (!ZoomAllowed(ZoomFactor(), factor)) return;
  window = {Scaled(window.left, factor), Scaled(window.top, factor), Scaled(window.right, factor),
            Scaled(window.bottom, factor)};
  Graphics_Entity::Zoom(factor);
}

std::string Digital_Voltmeter::DisplayText() const {
  const auto* meter = dynamic_cast<const Voltmeter*>(GetModel());
  return DigitalVoltmeterText(meter != nullptr ? meter->TerminalVoltage() : 0.0);
}

std::string Digital_Ammeter::DisplayText() const {
  const auto* meter = dynamic_cast<const Ammeter*>(GetModel());
  return DigitalAmmeterText(meter != nullptr ? meter->TerminalCurrent() : 0.0);
}

std::string Digital_Ohm::DisplayText() const {
  // Uses the model unchecked: Draw asks for the text only when there is a model, and any other
  // caller has to keep to that.
  const Circuit_Impl* model = GetModel();
  return DigitalOhmText(model->GetCurrent(1), model->GetPotential(1), model->GetPotential(2));
}

// --------------------------------------------------------------- multimeter

Niddle_Multimeter::Niddle_Multimeter()
    : needle{{{119, 232}, {16, 48}, {231, 51}}},
      knobs{{{87, 204},
             {97, 195},
             {104, 191},
             {103, 191},
             {95, 195},
             {90, 205},
             {87, 214},
             {88, 218},
             {87, 213},
             {91, 206},
             {97, 201},
             {103, 200},
             {103, 200},
             {97, 201},
             {86, 206},
             {79, 210},
             {77, 220},
             {81, 214}}},
      tips{{{86, 203},
            {97, 194},
            {109, 190},
            {124, 189},
            {136, 194},
            {148, 203},
            {155, 215},
            {158, 229},
            {155, 243},
            {149, 255},
            {137, 265},
            {124, 270},
            {108, 269},
            {96, 265},
            {85, 255},
            {77, 240},
            {76, 229},
            {78, 215}}} {}

void Niddle_Multimeter::Draw(gfx::Canvas& canvas) {
  // Drawn on a fresh copy of the zoomed face every time.
  ShowCurrentImage(*this);
  const auto* meter = dynamic_cast<const Multimeter*>(GetModel());
  if (!IsSymbolView() && meter != nullptr) {
    gfx::Canvas& c = WorkImage().Canvas();
    const SavedTools saved(c);
    // The knob frame for a position is one above the dial index, as the knob frames start at 1.
    // The frame is copied because the transparency is set on the copy, leaving the shared frame as
    // it was.
    if (const gfx::Bitmap* knob = ViewFrame(*this, static_cast<size_t>(dial) + 1)) {
      gfx::Bitmap over = *knob;
      over.transparent = true;
      over.transparent_color = gfx::clWhite;
      c.Draw(knobs[static_cast<size_t>(dial)].x, knobs[static_cast<size_t>(dial)].y, over);
    }
    const double z = ZoomFactor();
    const double a = meter->MovementCurrent();
    const gfx::Point& pivot = needle[0];
    const double line_y = window_line * z;
    // The needle shows from where it crosses the window's edge.
    const auto show = [&](const gfx::Point& end) {
      // Cuts the line from pivot to end at the window's edge. For the end (16, 48), pivot (119,
      // 232) and edge 127 this is 79 * 103 / 184 + 16, about x 60. The end must lie above the
      // pivot, or the divisor could be zero.
      const double x = (line_y - end.y) * (pivot.x - end.x) / (pivot.y - end.y) + end.x;
      Line(c, {ToPixel(x), ToPixel(line_y)}, end);
    };
    c.pen = {gfx::clRed, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    if (a < 0 && -a > 1e-8) show(ZoomedPoint(13, 49, z));
    if (a > 0.0001) show(ZoomedPoint(233, 53, z));
    if (std::fabs(a) < 1e-8) show(needle[1]);
    // The reading in units of 0.1 mA times 61 degrees, so 0.05 mA gives 30.5.
    if (a > 0 && a <= 0.0001) show(NeedleEnd(pivot, needle[1], a * 10000 * 61));
  }
  Graphics_Entity::Draw(canvas);
}

void Niddle_Multimeter::ClickAt(MouseButton button, int x, int y) {
  const gfx::Point at = GetPosition();
  // An ellipse rather than the box, so clicks in the corners of dial_box go to the common
  // handling. The region is shifted to the picture's position because x and y are not relative to
  // the picture.
  const gfx::Region dial_region = gfx::Region::FromEllipse(Shifted(dial_box, at.x, at.y));
  const gfx::Point local = OnPicture(x, y);
  auto* meter = dynamic_cast<Multimeter*>(GetModel());
  if (!dial_region.Contains(x, y) || meter == nullptr) {
    Graphics_Entity::ClickAt(button, x, y);
    return;
  }
  // dial_box and tips are relative to the picture, hence the local point here.
  const int way = DialTurnDirection(dial_box.left, dial_box.top, dial_box.right, dial_box.bottom, tips, dial,
                                    local.x, local.y);
  // Dial and model range step together in both directions and must stay paired. The dial wraps:
  // back from 0 is 17, forward from 17 is 0.
  if (way == 1) {
    dial = dial == 0 ? kPositions - 1 : dial - 1;
    meter->StepRange(-1);
  } else if (way == 2) {
    dial = dial == kPositions - 1 ? 0 : dial + 1;
    meter->StepRange(1);
  } else {
    Graphics_Entity::ClickAt(button, x, y);
  }
}

void Niddle_Multimeter::Zoom(float factor) {
  // window_line is left out on purpose of the scaling below: Draw multiplies it by the zoom each
  // time.
  if (!ZoomAllowed(ZoomFactor(), factor)) return;
  dial_box = {Scaled(dial_box.left, factor), Scaled(dial_box.top, factor), Scaled(dial_box.right, factor),
              Scaled(dial_box.bottom, factor)};
  ScalePoints(needle, factor);
  ScalePoints(knobs, factor);
  ScalePoints(tips, factor);
  Graphics_Entity::Zoom(factor);
}

Graphics_Impl* Niddle_Multimeter::Clone() const {
  auto* copy = CopyAs<Niddle_Multimeter>();
  const auto* meter = dynamic_cast<const Multimeter*>(copy->GetModel());
  // Taken from the copied model rather than from this dial, so knob and range agree in the copy;
  // Draw uses the value as an index into knobs.
  copy->dial = meter != nullptr ? meter->GetRange() : 0;
  return copy;
}

}  // namespace circuit
