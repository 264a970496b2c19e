// The meters: digital voltmeter, ammeter and ohmmeter, the needle meters
// (dual-range, milliammeter, galvanometer, multimeter), the two level
// instruments, and the lead-out line.
#include <cmath>
#include <numbers>

#include "classic/circuit/draw/painter.h"
#include "platform/text/number.h"
#include "classic/circuit/model/readouts.h"
#include "classic/circuit/pictures/bitmap_picture.h"

namespace volt {

namespace {

// An orientation outside 1 to 8 gives a zero offset instead of an index beyond the table.
Offset HalfOf(const PART_REC& p) {
  return p.orientation >= 1 && p.orientation <= 8 ? p.half_size[size_t(p.orientation - 1)] : Offset{};
}

void Line(gfx::Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// The clear brush leaves the inside of the symbol circles unfilled and stays set after the call,
// so the letters written next get no background box either.
void SymbolPen(gfx::Canvas& c) {
  c.pen = {gfx::clBlack, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush.style = gfx::BrushStyle::Clear;
}

}  // namespace

// ---- digital meters ---------------------------------------------------------------------------

// The digital meters: in picture view their picture with the reading on
// its black display, in symbol view a circle with their letter.
void VoltPainter::DrawDigitalMeter(int i, const std::string& reading, const char* letter, int letter_x) {
  const PART_REC& p = S().part_table[size_t(i)];
  gfx::Canvas& c = C();
  // Only picture view hands the reading on to ShowMeter; the symbol branch shows the letter and
  // reports nothing.
  if (S().view_mode == 0) {
    const Offset h = HalfOf(p);
    if (const gfx::Bitmap* picture = PartBitmap(i)) c.Draw(p.x - h.dx, p.y - h.dy + 1, *picture);
    PartFrame(p, i);
    c.font = Label1Font();
    c.pen = {gfx::clBlack, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
    c.brush = {gfx::clBlack, gfx::BrushStyle::Solid};
    // The black box is painted afresh over the picture's display before the text, so no digits
    // from below can show through the new reading.
    c.Rectangle(p.x - 28, p.y - 5, p.x + 28, p.y + 12);
    Text(p.x - 27, p.y - 4, reading, false);
    ShowMeter(ShownLog::Table::kParts, i, std::nullopt, reading);
    return;
  }
  SymbolPen(c);
  c.Ellipse(p.x - 11, p.y + 18, p.x + 13, p.y + 42);
  c.font = Label5Font();
  Text(p.x + letter_x, p.y + 18, letter, false);
  c.pen.width = 2;
  Line(c, p.x + 13, p.y + 30, p.x + 20, p.y + 30);
  Line(c, p.x - 13, p.y + 30, p.x - 20, p.y + 30);
  // The terminal ticks use pin entry 0 whatever the orientation, so the symbol does not turn with
  // the part.
  Line(c, p.x + p.pin_a[0].dx, p.y + 28, p.x + p.pin_a[0].dx, p.y + 32);
  Line(c, p.x + p.pin_b[0].dx, p.y + 28, p.x + p.pin_b[0].dx, p.y + 32);
  c.pen.width = 1;
}

void VoltPainter::Draw_dianyabiao(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  DrawDigitalMeter(i, DigitalReading(VoltmeterValue(p)), "V", -7);
}

void VoltPainter::Draw_dianliubiao(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  DrawDigitalMeter(i, DigitalReading(AmmeterValue(p)), "A", -7);
}

void VoltPainter::Draw_oumubiao(int i) { DrawDigitalMeter(i, OhmmeterReading(S().part_table[size_t(i)]), "Ω", -11); }

// ---- needle meters ------------------------------------------------------------------------------

void VoltPainter::Draw_lmdlj(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  gfx::Canvas& c = C();
  if (S().view_mode == 0) {
    const Offset h = HalfOf(p);
    // Only orientations 1 and 2 have a picture, in slots 17 and 18. Any other value still gets the
    // needle and the frame.
    if (p.orientation == 1 || p.orientation == 2)
      if (const gfx::Bitmap* picture = Slot(p.orientation == 1 ? 17 : 18)) c.Draw(p.x - h.dx, p.y - h.dy + 1, *picture);
    // The angle is worked out once, so the needle on screen and the value given to ShowMeter
    // agree.
    const double angle = GalvanometerAngle(p);
    Needle(p.x, p.y, angle);
    PartFrame(p, i);
    ShowMeter(ShownLog::Table::kParts, i, angle, std::nullopt);
    return;
  }
  SymbolPen(c);
  c.Ellipse(p.x - 14, p.y + 36, p.x + 10, p.y + 60);
  c.font = Label5Font();
  Text(p.x - 12, p.y + 35, "G", false);
  Line(c, p.x + 10, p.y + 49, p.x + 37, p.y + 49);
  Line(c, p.x - 14, p.y + 49, p.x - 46, p.y + 49);
  Line(c, p.x - 37, p.y + 47, p.x - 37, p.y + 51);
  Line(c, p.x + 33, p.y + 47, p.x + 33, p.y + 51);
  c.pen.width = 1;
}

void VoltPainter::Draw_haoanbiao(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  gfx::Canvas& c = C();
  const int scale = MilliammeterScale(p);
  const int x = p.x, y = p.y;
  if (S().view_mode == 0) {
    const Offset h = p.half_size[0];
    if (const gfx::Bitmap* picture = Slot(25)) c.Draw(x - h.dx, y - h.dy + 1, *picture);
    c.brush.style = gfx::BrushStyle::Clear;
    struct Dial {
      const char* numbers[4];
      int positions[4][2];
      const char* unit;
      int unit_x;
    };
    // Row scale - 1 belongs to the scale, so scale may only run from 0 to 3. On the resistance
    // dial the figures fall from 500 at the left to 0 at the right, against the direction of the
    // other two.
    static const Dial kDials[3] = {
        {{"0", "100", "200", "300"}, {{-52, -26}, {-24, -47}, {13, -47}, {42, -26}}, "μA", -12},
        {{"0", "10", "20", "30"}, {{-52, -26}, {-22, -47}, {15, -47}, {46, -26}}, "mV", -12},
        {{"500", "40", "10", "0"}, {{-55, -26}, {-22, -47}, {16, -47}, {47, -26}}, "Ω", -10},
    };
    // Scale 0 draws neither figures nor needle, yet the angle is still passed to ShowMeter. For
    // any other scale the optional must hold a value, because it is dereferenced below without a
    // test.
    const std::optional<double> angle = MilliammeterAngle(p);
    if (scale != 0) {
      const Dial& d = kDials[scale - 1];
      c.font = Label1Font();
      c.font.color = gfx::clBlack;
      c.font.SetSize(7);
      for (int k = 0; k < 4; ++k) Text(x + d.positions[k][0], y + d.positions[k][1], d.numbers[k], false);
      c.font.SetSize(16);
      c.font.style = 0;
      Text(x + d.unit_x, y - 16, d.unit, false);
      Needle(x, y, *angle);
    }
    PartFrame(p, i);
    ShowMeter(ShownLog::Table::kParts, i, angle, std::nullopt);
    return;
  }
  SymbolPen(c);
  c.Ellipse(x - 11, y + 38, x + 13, y + 62);
  c.font = Label5Font();
  // The two-letter units get smaller type to fit the circle of 24 pixels. Scale 0 leaves the
  // circle empty.
  if (scale == 1) {
    c.font.SetSize(12);
    Text(x - 7, y + 38, "μA", false);
  } else if (scale == 2) {
    c.font.SetSize(10);
    Text(x - 7, y + 38, "mV", false);
  } else if (scale == 3) {
    Text(x - 7, y + 38, "Ω", false);
  }
  c.pen.width = 2;
  Line(c, x + 13, y + 50, x + 36, y + 50);
  Line(c, x - 11, y + 50, x - 38, y + 50);
  Line(c, x + p.pin_a[0].dx, y + 48, x + p.pin_a[0].dx, y + 52);
  Line(c, x + p.pin_b[0].dx, y + 48, x + p.pin_b[0].dx, y + 52);
  c.pen.width = 1;
}

namespace {

// One tick on the left and two on the right mark the three terminals. This is a free function
// without access to the painter's Text, so it writes on the canvas directly.
void DualMeterSymbol(gfx::Canvas& c, const DUAL_METER_REC& m, bool ammeter) {
  const int x = m.x, y = m.y;
  SymbolPen(c);
  c.Ellipse(x - 27, y + 36, x - 3, y + 60);
  c.font = Label5Font();
  c.TextOut(x - 23, ammeter ? y + 34 : y + 36, ammeter ? "A" : "V");
  Line(c, x - 3, y + 49, x + 40, y + 49);
  Line(c, x - 27, y + 49, x - 43, y + 49);
  for (int mark : {x - 37, x + 7, x + 33}) Line(c, mark, y + 47, mark, y + 51);
  c.pen.width = 1;
}

}  // namespace

void VoltPainter::DrawDualMeters(bool ammeter) {
  VoltScene& s = S();
  auto& table = ammeter ? s.dual_ammeter_table : s.dual_voltmeter_table;
  const int first_slot = ammeter ? 15 : 13;
  // The loop ends at the first unused entry, so used meters must stand together at the front of
  // the table; one placed after a gap would not be drawn.
  for (int k = 0; k < kDualMeters && IsUsed(table[size_t(k)]); ++k) {
    const DUAL_METER_REC& m = table[size_t(k)];
    if (s.view_mode == 1) {
      DualMeterSymbol(C(), m, ammeter);
      continue;
    }
    // The two pictures of a meter lie in neighbouring slots: an ammeter with orientation 2 takes
    // 15 + 2 - 1 = 16.
    if (m.orientation == 1 || m.orientation == 2)
      if (const gfx::Bitmap* picture = Slot(first_slot + m.orientation - 1)) C().Draw(m.x - 60, m.y - 54, *picture);
    const double angle = DualMeterAngle(m, ammeter);
    Needle(m.x, m.y, angle);
    if (Picked(ammeter ? kSelectDualAmmeter : kSelectDualVoltmeter, k))
      SelectionFrame(m.x - 60, m.y - 54, m.x + 60, m.y + 54);
    // Sets the pen back to width 1 for the dots, whatever the needle or the frame left behind.
    C().pen.width = 1;
    for (const Terminal& t : m.terminal) TerminalDot(m.x + t.dx, m.y + t.dy);
    ShowMeter(ammeter ? ShownLog::Table::kDualAmmeters : ShownLog::Table::kDualVoltmeters, k, angle, std::nullopt);
  }
}

void VoltPainter::Draw_3_15vbiao() { DrawDualMeters(false); }
void VoltPainter::Draw_06_3abiao() { DrawDualMeters(true); }

void VoltPainter::Draw_wanyongbiao(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  gfx::Canvas& c = C();
  const Offset h = HalfOf(p);
  if (const gfx::Bitmap* picture = PartBitmap(i)) c.Draw(p.x - h.dx, p.y - h.dy, *picture);
  // The selector's pointer: a slim triangle across the knob, tip at A.
  c.pen = {gfx::Rgb(100, 0, 0), 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  const double kx = p.x - 12, ky = p.y + 85;
  // Each step of value[3] turns the pointer 45 degrees clockwise, and the tip lies opposite phi.
  // Value 0 gives phi = 90 degrees and a tip at 270, which is straight up because y grows
  // downward; value 2 gives phi = 180 and a tip pointing right.
  const double phi = p.value[3] * 2 * std::numbers::pi * 0.125 + std::numbers::pi / 2;
  const auto at = [&](double a) {
    return gfx::Point{text::TruncToInt(kx + 36 * std::cos(a)), text::TruncToInt(ky + 36 * std::sin(a))};
  };
  const gfx::Point a = at(phi + std::numbers::pi), b = at(phi + 0.2), d = at(phi - 0.2);
  Line(c, a.x, a.y, b.x, b.y);
  Line(c, a.x, a.y, d.x, d.y);
  Line(c, b.x, b.y, d.x, d.y);
  const double angle = MultimeterNeedleAngle(p);
  const double r = angle * std::numbers::pi / 180;
  c.pen.color = gfx::clRed;
  // The needle turns about (p.x - 12, p.y + 32), but is drawn only from 60 pixels above that point
  // outward; 60 / tan(r) finds where it crosses that level. At 45 degrees it runs from (p.x + 48,
  // p.y - 28) to (p.x + 115, p.y - 95). The angle must stay clear of 0 and 180, where the tangent
  // is zero or nearly so.
  Line(c, text::TruncToInt(p.x - 12 + 60 / std::tan(r)), p.y - 28, p.x - 12 + text::TruncToInt(180 * std::cos(r)),
       p.y + 32 - text::TruncToInt(180 * std::sin(r)));
  PartFrame(p, i);
  ShowMeter(ShownLog::Table::kParts, i, angle, std::nullopt);
}

void VoltPainter::Draw_yinchuxian(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  const Offset h = HalfOf(p);
  if (const gfx::Bitmap* picture = PartBitmap(i)) C().Draw(p.x - h.dx, p.y - h.dy, *picture);
  PartFrame(p, i);
}

// ---- level instruments ----------------------------------------------------------------------------

void VoltPainter::Draw_shuiweiji(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  gfx::Canvas& c = C();
  const Offset h = HalfOf(p);
  const gfx::Color brush = c.brush.color;
  c.brush = {gfx::Rgb(168, 182, 247), gfx::BrushStyle::Solid};
  // value[4] is how far the surface lies below the part's point, while the bottom stays near p.y +
  // 71. With p.y = 200, value[4] = 30 fills from 231 to 271 and value[4] = 10 from 211 to 271. The
  // gauge picture is drawn afterwards; its white is transparent, so the water shows through.
  const int left = p.x - h.dx + 2, top = text::TruncToInt(p.y + p.value[4] + 1);
  c.FillRect({left, top, left + 100, text::TruncToInt(top + 70 - p.value[4])});
  c.brush.color = brush;
  if (const gfx::Bitmap* picture = PartBitmap(i)) c.Draw(p.x - h.dx, p.y - h.dy + 1, *picture);
  // The float goes on top of the gauge, its upper edge 12 pixels above the water: 219 for a
  // surface at 231.
  if (const gfx::Bitmap* float_picture = Slot(43))
    c.Draw(p.x - h.dx + 2, text::TruncToInt(p.y + 1 + p.value[4] - 12), *float_picture);
  PartFrame(p, i);
}

void VoltPainter::Draw_wenduji(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  gfx::Canvas& c = C();
  const Offset h = HalfOf(p);
  const gfx::Color brush = c.brush.color;
  c.brush = {gfx::clBlack, gfx::BrushStyle::Solid};
  // Same scheme as the water gauge: a larger value[4] means a shorter column. The bottom stays
  // near p.y + 93, so at 92 nothing is left of it. The black goes down before the picture, which
  // covers it except where it is transparent.
  const int left = p.x - 21, top = text::TruncToInt(p.y + p.value[4] + 1);
  c.FillRect({left, top, left + 14, text::TruncToInt(top + 92 - p.value[4])});
  c.brush.color = brush;
  if (const gfx::Bitmap* picture = PartBitmap(i)) c.Draw(p.x - h.dx, p.y - h.dy + 1, *picture);
  PartFrame(p, i);
}

}  // namespace volt
