// A component's own picture (TForm1::make_fact_two_obj_pic): its payload
// picture in picture view, its circuit symbol in symbol view, turned to
// its orientation.
#include "classic/circuit/draw/painter.h"
#include "platform/text/number.h"
#include "classic/circuit/pictures/bitmap_picture.h"

namespace volt {

namespace {

// The payload picture a kind shows in picture view (and sizes its symbol
// by); 0 for kinds whose drawing takes its pictures elsewhere.
int PictureSlotOf(const PART_REC& p) {
  switch (p.kind) {
    case kResistor:
      return 2;
    case kResistanceWire:
      return 5;
    case kResistanceBox:
      return 6;
    case kPowerSupply:
      return 12;
    case kDryCell:
      return 7;
    case kAccumulator:
      return 8;
    case kDryCellPack:
      return 9;
    case kAccumulatorPack:
      return 10;
    case kBattery9V:
      return 11;
    case kVoltmeter:
      // Code 2 is not among the codes that turn a picture, so the meter's other form comes from a
      // stock picture of its own.
      return p.orientation == 2 ? 20 : 19;
    case kAmmeter:
      return p.orientation == 2 ? 22 : 21;
    case kOhmmeter:
      return 23;
    case kMultimeter:
      return 24;
    case kSignalLamp:
      return 32;
    case kBell:
      return 34;
    case kDiode:
      return 38;
    case kLeadOutLine:
      return 41;
    case kWaterLevelGauge:
      return 42;
    case kThermometer:
      return 44;
    // The bulb ends up here as well, so in picture view its own picture is left untouched.
    default:
      return 0;
  }
}

// Kinds that answer false, such as the multimeter and the lead-out line, keep their stock picture
// in symbol view too.
bool HasSymbol(int32_t kind) {
  switch (kind) {
    case kResistor:
    case kResistanceWire:
    case kResistanceBox:
    case kPowerSupply:
    case kDryCell:
    case kBattery9V:
    case kAccumulator:
    case kDryCellPack:
    case kAccumulatorPack:
    case kBulb:
    case kSignalLamp:
    case kBell:
    case kDiode:
    // The meters are listed although DrawSymbol has no strokes for them: their picture is still
    // wiped white, which is the transparent colour, and so leaves room for the symbol they draw
    // themselves.
    case kVoltmeter:
    case kAmmeter:
    case kOhmmeter:
      return true;
    default:
      return false;
  }
}

void Line(gfx::Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

}  // namespace

// Marks both terminals with short upright strokes, y1 and y2 being measured from the centre. Only
// the horizontal offsets are used, because the symbol is drawn lying flat and turned afterwards.
void VoltPainter::SymbolTicks(gfx::Canvas& c, const PART_REC& p, int cx, int cy, int y1, int y2) {
  Line(c, cx + p.pin_a[1].dx, cy + y1, cx + p.pin_a[1].dx, cy + y2);
  Line(c, cx + p.pin_b[1].dx, cy + y1, cx + p.pin_b[1].dx, cy + y2);
}

void VoltPainter::DrawSymbol(const PART_REC& p, gfx::Bitmap& picture) {
  gfx::Canvas& c = SymbolCanvas(picture);
  // All strokes are measured from this centre, so the picture's size has to agree with the half
  // size stored in the record.
  const int cx = p.half_size[1].dx, cy = p.half_size[1].dy;
  // A cell: the long plate at x = 3, the short thick one at x = -3, leads
  // out to +-reach.
  const auto cell = [&](int reach) {
    Line(c, cx + 3, cy - 10, cx + 3, cy + 10);
    c.pen.width = 4;
    Line(c, cx - 3, cy - 5, cx - 3, cy + 5);
    // The leads and ticks need the normal width again after the thick plate. With a reach of 45
    // the leads run from 3 to 45 on the right and from -3 to -45 on the left.
    c.pen.width = 2;
    Line(c, cx + 3, cy, cx + reach, cy);
    Line(c, cx - 3, cy, cx - reach, cy);
    SymbolTicks(c, p, cx, cy, -2, 2);
  };
  // Two cells centred at 20 and -20, with a dotted line between them for the cells left out.
  const auto pack = [&](int reach) {
    Line(c, cx + 23, cy - 10, cx + 23, cy + 10);
    Line(c, cx - 17, cy - 10, cx - 17, cy + 10);
    c.pen.width = 4;
    Line(c, cx + 17, cy - 5, cx + 17, cy + 5);
    Line(c, cx - 23, cy - 5, cx - 23, cy + 5);
    // The dotted style is used with a 1-wide pen, as GDI draws wider pens of that style solid.
    c.pen.width = 1;
    c.pen.style = gfx::PenStyle::Dot;
    Line(c, cx - 17, cy, cx + 17, cy);
    c.pen.style = gfx::PenStyle::Solid;
    c.pen.width = 2;
    Line(c, cx + 23, cy, cx + reach, cy);
    Line(c, cx - 23, cy, cx - reach, cy);
    SymbolTicks(c, p, cx, cy, -2, 2);
  };
  const auto lamp = [&](int reach) {
    c.Ellipse(cx - 12, cy - 12, cx + 12, cy + 12);
    // The cross ends at 8 pixels each way, about 11.3 from the centre, just inside the circle of
    // radius 12.
    Line(c, cx - 8, cy - 8, cx + 8, cy + 8);
    Line(c, cx - 8, cy + 8, cx + 8, cy - 8);
    Line(c, cx + 12, cy, cx + reach, cy);
    Line(c, cx - 12, cy, cx - reach, cy);
  };
  switch (p.kind) {
    case kResistor:
      c.Rectangle(cx - 23, cy - 8, cx + 23, cy + 8);
      Line(c, cx - 23, cy, cx - 40, cy);
      Line(c, cx + 23, cy, cx + 40, cy);
      SymbolTicks(c, p, cx, cy, -2, 2);
      break;
    case kResistanceWire: {
      const gfx::Point zigzag[] = {{cx - 23, cy}, {cx - 16, cy - 8}, {cx - 9, cy + 8}, {cx - 2, cy - 8},
                                   {cx + 5, cy + 8}, {cx + 12, cy - 8}, {cx + 16, cy + 8}, {cx + 22, cy}};
      c.Polyline(zigzag);
      Line(c, cx - 23, cy, cx - 39, cy);
      Line(c, cx + 23, cy, cx + 39, cy);
      SymbolTicks(c, p, cx, cy, -2, 2);
      break;
    }
    case kResistanceBox:
      c.Rectangle(cx - 8, cy - 22, cx + 8, cy + 22);
      Line(c, cx, cy - 22, cx, cy - 35);
      Line(c, cx, cy + 22, cx, cy + 35);
      // This symbol stands upright with its leads above and below, so its marks are level strokes
      // and SymbolTicks does not fit.
      Line(c, cx - 2, cy - 30, cx + 2, cy - 30);
      Line(c, cx - 2, cy + 30, cx + 2, cy + 30);
      break;
    case kPowerSupply:
      cell(30);
      break;
    case kDryCell:
      cell(45);
      break;
    case kBattery9V:
      cell(18);
      break;
    case kAccumulator:
      // The cell is drawn 3 pixels higher than the others: the plates span -13 to 7 and -8 to 2,
      // both centred on -3, where the leads run.
      Line(c, cx + 3, cy - 13, cx + 3, cy + 7);
      c.pen.width = 4;
      Line(c, cx - 3, cy - 8, cx - 3, cy + 2);
      c.pen.width = 2;
      Line(c, cx + 3, cy - 3, cx + 20, cy - 3);
      Line(c, cx - 3, cy - 3, cx - 20, cy - 3);
      SymbolTicks(c, p, cx, cy, -5, 0);
      break;
    case kDryCellPack:
      pack(50);
      break;
    case kAccumulatorPack:
      pack(40);
      break;
    case kBulb:
      lamp(28);
      Line(c, cx + 25, cy - 2, cx + 25, cy + 2);
      Line(c, cx - 25, cy - 2, cx - 25, cy + 2);
      break;
    case kSignalLamp:
      lamp(30);
      SymbolTicks(c, p, cx, cy, -2, 2);
      break;
    case kBell:
      Line(c, cx - 10, cy, cx - 10, cy - 7);
      Line(c, cx + 10, cy, cx + 10, cy - 7);
      Line(c, cx - 15, cy - 7, cx + 15, cy - 7);
      // The arc runs counter-clockwise from the right end of the base line to its left end, which
      // gives the upper half of the ellipse centred at cy - 7.
      c.Arc(cx - 15, cy - 17, cx + 15, cy + 3, cx + 15, cy - 7, cx - 15, cy - 7);
      Line(c, cx + 10, cy, cx + 25, cy);
      Line(c, cx - 10, cy, cx - 25, cy);
      SymbolTicks(c, p, cx, cy, -2, 2);
      break;
    case kDiode: {
      Line(c, cx + 11, cy - 7, cx + 11, cy + 7);
      // Each pair is a column and its half height. The strokes grow from 2 at x = 8 to 7 at x = -2
      // and, being 2 wide and 2 apart, fill a triangle that points at the bar.
      static constexpr int kStrokes[][2] = {{8, 2}, {6, 3}, {4, 4}, {2, 5}, {0, 6}, {-2, 7}};
      for (const auto& s : kStrokes) Line(c, cx + s[0], cy - s[1], cx + s[0], cy + s[1]);
      Line(c, cx - 3, cy, cx - 32, cy);
      Line(c, cx + 12, cy, cx + 32, cy);
      SymbolTicks(c, p, cx, cy, -2, 2);
      break;
    }
    default:  // the meters draw their symbols themselves
      break;
  }
  c.pen.width = 1;
}

void VoltPainter::make_fact_two_obj_pic(int i) {
  if (i < 0 || i >= kParts) return;
  const PART_REC& p = S().part_table[size_t(i)];
  gfx::Bitmap* picture = PartBitmap(i);
  if (!picture) return;
  // Set before the kind is examined, so that a kind that returns early below still has its white
  // made transparent.
  picture->transparent_color = gfx::clWhite;
  picture->transparent = true;
  const int slot = PictureSlotOf(p);
  const bool symbol = S().view_mode == 1 && HasSymbol(p.kind);
  if (symbol) {
    // The bulb has no stock picture to take a size from, so it gets a blank one of 60 by 60.
    if (p.kind == kBulb) {
      *picture = gfx::Bitmap(60, 60);
    } else {
      // The stock picture serves only for its size here, since DrawSymbol wipes it before drawing.
      const gfx::Bitmap* stock = Slot(slot);
      *picture = stock ? *stock : gfx::Bitmap();
    }
    DrawSymbol(p, *picture);
  } else if (slot != 0) {
    // Starting from a fresh copy of the stock picture keeps turns from adding up when this is
    // called again.
    const gfx::Bitmap* stock = Slot(slot);
    *picture = stock ? *stock : gfx::Bitmap();
  } else {
    return;
  }
  // The picture may have been replaced as a whole since the first setting, so transparency is set
  // again.
  picture->transparent_color = gfx::clWhite;
  picture->transparent = true;
  // The turn comes last because both the symbol and the stock picture are made unturned.
  TurnPartPicture(*picture, p.kind, p.orientation, scratch_);
}

}  // namespace volt
