// The two-terminal components' dispatcher, the sources, resistors, lamps
// and diode, the sliding rheostat, and the switches, fuse and relay.
#include <cmath>

#include "classic/circuit/draw/painter.h"
#include "platform/text/number.h"
#include "classic/circuit/model/readouts.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/sys/interaction.h"

namespace volt {

namespace {

// Entry n - 1 serves orientation n. Any value outside 1 to 8 yields a zero offset, so nothing is
// read beyond the table.
Offset HalfOf(const PART_REC& p) {
  return p.orientation >= 1 && p.orientation <= 8 ? p.half_size[size_t(p.orientation - 1)] : Offset{};
}

std::string G(double v) { return GeneralNumber(v); }

}  // namespace

// Walks the part table up to the first unused entry, so used parts must stand together at its
// front. The calls are more than drawing: the lamp, fuse and diode methods can change a part's
// open flag, and so what later steps see.
void VoltPainter::Draw_two_obj() {
  VoltScene& s = S();
  if (gfx::Bitmap* scratch = BitmapOf(s.picture_slots[1].get())) scratch->transparent = true;
  for (int i = 0; i < kParts && IsUsed(s.part_table[size_t(i)]); ++i) {
    // Set on every pass and before the switch, because the methods called there draw this picture
    // and rely on its white being left out.
    if (gfx::Bitmap* picture = PartBitmap(i)) {
      picture->transparent = true;
      picture->transparent_color = gfx::clWhite;
    }
    switch (s.part_table[size_t(i)].kind) {
      case kResistor:
        Draw_dianzu(i);
        break;
      case kPowerSupply:
        Draw_dianyuan(i);
        break;
      case kVoltmeter:
        Draw_dianyabiao(i);
        break;
      case kAmmeter:
        Draw_dianliubiao(i);
        break;
      case kBulb:
        Draw_diandeng(i);
        break;
      case kSwitch:
        Draw_dddzkg(i);
        break;
      case kFuse:
        Draw_baoxiansi(i);
        break;
      case kResistanceWire:
        Draw_dianzusi(i);
        break;
      case kResistanceBox:
        Draw_bianzuxiang(i);
        break;
      case kDryCell:
        Draw_gandianchi(i);
        break;
      case kAccumulator:
        Draw_xudianchi(i);
        break;
      case kDryCellPack:
        Draw_gandianchizu(i);
        break;
      case kAccumulatorPack:
        Draw_xudianchizu(i);
        break;
      case kBattery9V:
        Draw_9vdianchi(i);
        break;
      case kGalvanometer:
        Draw_lmdlj(i);
        break;
      case kOhmmeter:
        Draw_oumubiao(i);
        break;
      case kMultimeter:
        Draw_wanyongbiao(i);
        break;
      case kMilliammeter:
        Draw_haoanbiao(i);
        break;
      case kSignalLamp:
        Draw_xinhaodeng(i);
        break;
      case kBell:
        Draw_dianling(i);
        break;
      case kDiode:
        Draw_erjiguan(i);
        break;
      case kLeadOutLine:
        Draw_yinchuxian(i);
        break;
      case kWaterLevelGauge:
        Draw_shuiweiji(i);
        break;
      case kThermometer:
        Draw_wenduji(i);
        break;
      default:
        break;
    }
    // The dots come after the part's own drawing so that the picture can't cover them. They stand
    // outside the switch, so a kind that it doesn't list still gets its two dots here, though no
    // picture.
    if (s.view_mode == 0) {
      const PART_REC& p = s.part_table[size_t(i)];
      const Offset a = PinOffset(p, p.pin_a, 0), b = PinOffset(p, p.pin_b, 0);
      TerminalDot(p.x + a.dx, p.y + a.dy);
      TerminalDot(p.x + b.dx, p.y + b.dy);
    }
  }
}

// ---- the plain kinds: their own picture, captions, frame ------------------------------------

void VoltPainter::PlainCaptions(const PART_REC& p) {
  if (p.show_value != 1) return;
  const Offset h = HalfOf(p);
  const int x = p.x - h.dx, y = p.y - h.dy;
  // The meaning of an entry depends on the kind: v[3] is a number of cells for a pack, resistivity
  // for a wire, rated power for a bulb and the starting current for a lamp or bell. Lines are
  // stacked 15 pixels apart, the lowest 15 above the picture.
  const auto& v = p.value;
  switch (p.kind) {
    case kResistor:
      Caption(x + 10, y - 15, "电阻值: " + G(v[0]) + " 欧姆");
      break;
    case kPowerSupply:
    case kDryCell:
    case kAccumulator:
    case kBattery9V:
      Caption(x, y - 30, "电压值: " + G(v[1]) + " 伏特");
      Caption(x, y - 15, "内阻值: " + G(v[0]) + " 欧姆");
      break;
    case kDryCellPack:
    case kAccumulatorPack:
      // The voltage of one cell follows from the kind, 1.5 or 2, and is not read from the record;
      // the resistance and the count are.
      Caption(x, y - 45, "单节电压: " + std::string(p.kind == kDryCellPack ? G(1.5) : G(2)) + " 伏特");
      Caption(x, y - 30, "单节内阻: " + G(v[4]) + " 欧姆");
      Caption(x, y - 15, "串联节数: " + G(v[3]) + " 节");
      break;
    case kResistanceWire:
      Caption(x, y - 45, "电阻率: " + G(v[3]));
      Caption(x, y - 30, "电阻丝长度: " + G(v[4]) + " 米");
      Caption(x, y - 15, "电阻丝截面积: " + G(v[5]) + " 米*米");
      break;
    case kResistanceBox:
      Caption(x, y - 15, "电阻值: " + ResistanceBoxText(v[0]) + " 欧姆");
      break;
    case kBulb:
      Caption(x, y - 45, "额定电压: " + RatedVoltageText(p) + " 伏特");
      Caption(x, y - 30, "额定功率: " + G(v[3]) + " 瓦特");
      Caption(x, y - 15, "最大电流: " + G(v[2]) + " 安培");
      break;
    case kSignalLamp:
      Caption(x, y - 30, "电阻值: " + G(v[0]) + " 欧姆");
      Caption(x, y - 15, "起亮电流: " + G(v[3]) + " 安培");
      break;
    case kBell:
      Caption(x, y - 30, "电铃内阻: " + G(v[0]) + " 欧姆");
      Caption(x, y - 15, "起震电流: " + G(v[3]) + " 安培");
      break;
    default:
      break;
  }
}

void VoltPainter::DrawPlain(int i, int dy) {
  const PART_REC& p = S().part_table[size_t(i)];
  const Offset h = HalfOf(p);
  // dy shifts the picture alone. The captions and the selection frame are placed from the
  // unshifted corner.
  if (const gfx::Bitmap* picture = PartBitmap(i)) C().Draw(p.x - h.dx, p.y - h.dy + dy, *picture);
  PlainCaptions(p);
  if (!Picked(p.kind, i)) return;
  // The dry cell pack's frame is one pixel wider on the left and one lower at the bottom; the
  // resistance box's is only one lower.
  if (p.kind == kDryCellPack)
    SelectionFrame(p.x - h.dx - 1, p.y - h.dy, p.x + h.dx, p.y + h.dy + 1);
  else if (p.kind == kResistanceBox)
    SelectionFrame(p.x - h.dx, p.y - h.dy, p.x + h.dx, p.y + h.dy + 1);
  else
    SelectionFrame(p.x - h.dx, p.y - h.dy, p.x + h.dx, p.y + h.dy);
}

// These one-line methods differ only in dy: 0 for the resistor, 1 for the rest.
void VoltPainter::Draw_dianzu(int i) { DrawPlain(i, 0); }
void VoltPainter::Draw_dianyuan(int i) { DrawPlain(i, 1); }
void VoltPainter::Draw_gandianchi(int i) { DrawPlain(i, 1); }
void VoltPainter::Draw_xudianchi(int i) { DrawPlain(i, 1); }
void VoltPainter::Draw_9vdianchi(int i) { DrawPlain(i, 1); }
void VoltPainter::Draw_gandianchizu(int i) { DrawPlain(i, 1); }
void VoltPainter::Draw_xudianchizu(int i) { DrawPlain(i, 1); }
void VoltPainter::Draw_dianzusi(int i) { DrawPlain(i, 1); }
void VoltPainter::Draw_bianzuxiang(int i) { DrawPlain(i, 1); }

// A stock picture copied into the component's own picture, which keeps
// white as the colour it leaves out.
void VoltPainter::StockIntoPart(int i, const gfx::Bitmap* stock) {
  gfx::Bitmap* picture = PartBitmap(i);
  // A part without a picture is left alone. A null stock picture, by contrast, empties the part's
  // picture.
  if (!picture) return;
  *picture = stock ? *stock : gfx::Bitmap();
  // Must follow the assignment, which brings in the stock picture's own settings.
  picture->transparent = true;
  picture->transparent_color = gfx::clWhite;
}

// ---- lamps ------------------------------------------------------------------------------------

void VoltPainter::Draw_diandeng(int i) {
  PART_REC& p = S().part_table[size_t(i)];
  // Burning out is decided while drawing. The open flag is set before BulbPicture is asked, so
  // that this same pass can already choose its picture by the new state, and step_request tells
  // the player that the circuit has changed.
  if (BulbBurnsOut(p)) {
    p.open = 1;
    player_.step_request = 1;
  }
  const Offset h = HalfOf(p);
  if (S().view_mode == 0) {
    // The picture is copied afresh on every drawing because it is turned in place just below;
    // without the copy each pass would turn the result of the last one again.
    StockIntoPart(i, &BulbImage(BulbPicture(p)));
    gfx::Bitmap* picture = PartBitmap(i);
    if (picture) {
      TurnForOrientation(*picture, p.orientation, scratch_);
      // The bulb picture is set in from the corner by (16, 6) for orientations 1 and 5 and by (6,
      // 15) for 3 and 7. With any other orientation no picture is drawn in this view.
      if (p.orientation == 1 || p.orientation == 5)
        C().Draw(p.x - h.dx + 16, p.y - h.dy + 6, *picture);
      else if (p.orientation == 3 || p.orientation == 7)
        C().Draw(p.x - h.dx + 6, p.y - h.dy + 15, *picture);
    }
  } else if (const gfx::Bitmap* picture = PartBitmap(i)) {
    C().Draw(p.x - h.dx, p.y - h.dy, *picture);
  }
  PlainCaptions(p);
  PartFrame(p, i);
}

// The signal lamp and the bell: the stock picture the current chooses,
// turned and drawn in picture view; the symbol in symbol view.
void VoltPainter::DrawLamp(int i, int dark_slot, int lit_slot) {
  const PART_REC& p = S().part_table[size_t(i)];
  const Offset h = HalfOf(p);
  if (S().view_mode == 0) {
    // As with the bulb, a fresh copy goes in before every turn, so turns don't add up. Symbol view
    // draws the part's picture as it stands, without regard to LampLit.
    StockIntoPart(i, Slot(LampLit(p) ? lit_slot : dark_slot));
    gfx::Bitmap* picture = PartBitmap(i);
    if (picture && (p.orientation == 1 || p.orientation == 3 || p.orientation == 5 || p.orientation == 7)) {
      TurnForOrientation(*picture, p.orientation, scratch_);
      C().Draw(p.x - h.dx, p.y - h.dy, *picture);
    }
  } else if (const gfx::Bitmap* picture = PartBitmap(i)) {
    C().Draw(p.x - h.dx, p.y - h.dy, *picture);
  }
  PlainCaptions(p);
  PartFrame(p, i);
}

void VoltPainter::Draw_xinhaodeng(int i) { DrawLamp(i, 32, 33); }
void VoltPainter::Draw_dianling(int i) { DrawLamp(i, 34, 35); }

void VoltPainter::Draw_erjiguan(int i) {
  {
    PART_REC& p = S().part_table[size_t(i)];
    // The open flag is changed before RunStep, so the step works with the diode's new state.
    // Unlike the bulb and the fuse, which leave a request for later, the diode runs the step at
    // once, in the middle of the drawing pass. Turning to conducting also sets step_request.
    switch (DiodeChangeOf(p)) {
      case DiodeChange::kBlocks:
        p.open = 1;
        RunStep();
        break;
      case DiodeChange::kConducts:
        p.open = 0;
        player_.step_request = 1;
        RunStep();
        break;
      case DiodeChange::kNone:
        break;
    }
  }
  // Looked up again after a possible RunStep, so the picture and frame are placed from the part as
  // the step left it.
  const PART_REC& p = S().part_table[size_t(i)];
  const Offset h = HalfOf(p);
  if (const gfx::Bitmap* picture = PartBitmap(i)) C().Draw(p.x - h.dx, p.y - h.dy + 1, *picture);
  PartFrame(p, i);
}

// ---- the sliding rheostat --------------------------------------------------------------------

void VoltPainter::Draw_hdbzq() {
  VoltScene& s = S();
  // Terminal offsets belong to the view, so they are rewritten for every rheostat, used or not,
  // each time this method runs. Both tables keep the same order, upper left, upper right, lower
  // left, lower right, so a terminal keeps its index when the view changes.
  static constexpr Offset kPicture[4] = {{-94, -23}, {95, -23}, {-46, 19}, {48, 19}};
  static constexpr Offset kSymbol[4] = {{-63, -15}, {62, -15}, {-63, 6}, {62, 6}};
  const Offset* offsets = s.view_mode == 0 ? kPicture : kSymbol;
  for (RHEOSTAT_REC& r : s.rheostat_table) {
    for (size_t t = 0; t < 4; ++t) {
      r.terminal[t].dx = offsets[t].dx;
      r.terminal[t].dy = offsets[t].dy;
    }
  }
  gfx::Canvas& c = C();
  for (int k = 0; k < kRheostats && IsUsed(s.rheostat_table[size_t(k)]); ++k) {
    const RHEOSTAT_REC& r = s.rheostat_table[size_t(k)];
    const int x = r.x, y = r.y;
    const double p = r.slider_position;
    if (s.view_mode == 0) {
      if (const gfx::Bitmap* body = Slot(3)) c.Draw(x - 96, y - 34, *body);
    } else {
      c.pen = {gfx::clBlack, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
      c.brush.style = gfx::BrushStyle::Clear;
      c.Rectangle(x - 32, y - 2, x + 32, y + 15);
      const int lines[][4] = {{x - 68, y - 14, x + 68, y - 14}, {x - 68, y + 6, x - 32, y + 6},
                              {x + 68, y + 6, x + 32, y + 6},   {x - 63, y - 16, x - 63, y - 12},
                              {x + 63, y - 16, x + 63, y - 12}, {x - 63, y + 8, x - 63, y + 4},
                              {x + 63, y + 8, x + 63, y + 4}};
      for (const auto& l : lines) {
        c.MoveTo(l[0], l[1]);
        c.LineTo(l[2], l[3]);
      }
      // The slider arrow drops from the rail at y - 14 to the top of the box at y - 2, where its
      // two barbs meet. Its column comes from SliderColumn, as in picture view, but with this
      // view's own width and shift.
      const int sx = SliderColumn(r, 60) - 31;
      c.MoveTo(sx, y - 14);
      c.LineTo(sx, y - 2);
      c.MoveTo(sx, y - 2);
      c.LineTo(sx - 4, y - 8);
      c.MoveTo(sx, y - 2);
      c.LineTo(sx + 4, y - 8);
      c.pen.width = 1;
    }
    if (r.show_value == 1) {
      Caption(x - 50, y - 65, "总阻值: " + G(r.total_resistance) + " 欧姆");
      // The position is a fraction shown as a percentage: 0.25 reads 25%.
      Caption(x - 50, y - 50, "滑片位置:" + G(p * 100) + "%");
    }
    if (s.view_mode == 0) {
      // Drawn after the body and the captions so that the slider lies on top of the body.
      if (const gfx::Bitmap* slider = Slot(4)) c.Draw(SliderColumn(r, 93) - 53, y - 30, *slider);
      for (const Terminal& t : r.terminal) TerminalDot(x + t.dx, y + t.dy);
    }
    if (Picked(kSelectRheostat, k)) SelectionFrame(x - 96, y - 34, x + 97, y + 34);
  }
}

// ---- switches and the fuse -------------------------------------------------------------------

gfx::Canvas& SymbolCanvas(gfx::Bitmap& picture) {
  // Wipes the part's picture and readies it for a symbol. The fill and its outline are white
  // because that is the colour the picture leaves out, so the scene shows through around the
  // lines. The caller gets the picture's own canvas back with a black pen 2 wide and a clear
  // brush.
  gfx::Canvas& c = picture.Canvas();
  c.pen = {gfx::clWhite, 1, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush = {gfx::clWhite, gfx::BrushStyle::Solid};
  c.Rectangle(0, 0, picture.Width(), picture.Height());
  c.pen = {gfx::clBlack, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
  c.brush.style = gfx::BrushStyle::Clear;
  return c;
}

void VoltPainter::Draw_dddzkg(int i) {
  const PART_REC& p = S().part_table[size_t(i)];
  // The stock picture is copied in symbol view too, where SymbolCanvas then paints it out: the
  // copy gives the bitmap its size and removes the last pass's turned lines.
  StockIntoPart(i, Slot(p.open == 1 ? 26 : 27));
  gfx::Bitmap* picture = PartBitmap(i);
  const Offset h = HalfOf(p);
  if (picture) {
    if (S().view_mode == 1) {
      // The symbol is drawn in one fixed pose from fixed entries of the size and pin tables; the
      // part's orientation comes in only with the turn below, which therefore has to follow all
      // the drawing.
      const int cx = p.half_size[1].dx, cy = p.half_size[1].dy;
      const int dxa = p.pin_a[0].dx, dxb = p.pin_b[0].dx;
      gfx::Canvas& c = SymbolCanvas(*picture);
      c.MoveTo(cx - 18, cy + 11);
      // The lever's free end is raised to cy - 12 when open and level with its pivot at cy + 11
      // when closed.
      c.LineTo(cx + 16, p.open == 1 ? cy - 12 : cy + 11);
      c.Ellipse(cx - 22, cy + 11, cx - 14, cy + 19);
      c.Ellipse(cx + 14, cy + 11, cx + 22, cy + 19);
      const int lines[][4] = {{cx + 22, cy + 15, cx + 40, cy + 15}, {cx - 22, cy + 15, cx - 40, cy + 15},
                              {cx + dxa, cy + 13, cx + dxa, cy + 17}, {cx + dxb, cy + 13, cx + dxb, cy + 17}};
      for (const auto& l : lines) {
        c.MoveTo(l[0], l[1]);
        c.LineTo(l[2], l[3]);
      }
      c.pen.width = 1;
    }
    TurnForOrientation(*picture, p.orientation, scratch_);
    C().Draw(p.x - h.dx, p.y - h.dy + 1, *picture);
  }
  PartFrame(p, i);
}

void VoltPainter::Draw_baoxiansi(int i) {
  PART_REC& p = S().part_table[size_t(i)];
  // Tested before the picture is chosen, so a fuse that blows is shown open in the same pass. The
  // sound is played from here as well, which makes drawing the moment at which the fuse fails.
  if (FuseBlows(p)) {
    p.open = 1;
    sys::Ui().PlaySound(player_.fuse_sound_path);
    player_.step_request = 1;
  }
  const bool symbols = S().view_mode == 1;
  // Slot 36 is the intact fuse and is used only in picture view. Symbol view takes slot 37 in
  // either state, since the picture is wiped before the symbol is drawn.
  StockIntoPart(i, Slot(!symbols && p.open == 0 ? 36 : 37));
  gfx::Bitmap* picture = PartBitmap(i);
  const Offset h = HalfOf(p);
  if (picture) {
    if (symbols) {
      const int cx = p.half_size[1].dx, cy = p.half_size[1].dy;
      const int dxa = p.pin_a[0].dx, dxb = p.pin_b[0].dx;
      gfx::Canvas& c = SymbolCanvas(*picture);
      c.Rectangle(cx - 23, cy - 5, cx + 23, cy + 6);
      const int lines[][4] = {{cx - 23, cy, cx - 32, cy}, {cx + 23, cy, cx + 32, cy},
                              {cx + dxa, cy - 2, cx + dxa, cy + 2}, {cx + dxb, cy - 2, cx + dxb, cy + 2}};
      for (const auto& l : lines) {
        c.MoveTo(l[0], l[1]);
        c.LineTo(l[2], l[3]);
      }
      c.pen.width = 1;
      // The wire inside the box is drawn with the thin pen just set: whole when intact, with a gap
      // from cx - 3 to cx + 3 when blown.
      if (p.open == 0) {
        c.MoveTo(cx - 23, cy);
        c.LineTo(cx + 23, cy);
      } else {
        c.MoveTo(cx - 23, cy);
        c.LineTo(cx - 3, cy);
        c.MoveTo(cx + 3, cy);
        c.LineTo(cx + 23, cy);
      }
    }
    TurnForOrientation(*picture, p.orientation, scratch_);
    C().Draw(p.x - h.dx, p.y - h.dy + 1, *picture);
  }
  if (p.show_value == 1) Caption(p.x - h.dx, p.y - h.dy - 15, "熔断电流: " + G(p.value[2]) + " 安培");
  PartFrame(p, i);
}

void VoltPainter::Draw_ddszkg() {
  VoltScene& s = S();
  gfx::Canvas& c = C();
  for (int k = 0; k < kSpdts && IsUsed(s.spdt_table[size_t(k)]); ++k) {
    const SPDT_REC& t = s.spdt_table[size_t(k)];
    const int x = t.x, y = t.y;
    // Guards both lookups by position, slots 28 to 30 and the three rows of kTips. A position
    // outside 0 to 2 draws no switch, though the frame and the dots still appear.
    const bool known = t.position >= 0 && t.position <= 2;
    if (s.view_mode == 0) {
      if (known)
        if (const gfx::Bitmap* picture = Slot(28 + t.position)) c.Draw(x - 53, y - 34, *picture);
    } else if (known) {
      c.pen = {gfx::clBlack, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
      c.brush.style = gfx::BrushStyle::Clear;
      static constexpr int kTips[3][2] = {{27, -17}, {-32, 6}, {32, 6}};
      // The lever starts at the middle contact. Position 0 ends in the air at (27, -17), 1 on the
      // left contact and 2 on the right one.
      c.MoveTo(x - 1, y + 6);
      c.LineTo(x + kTips[t.position][0], y + kTips[t.position][1]);
      for (int cx : {x - 33, x, x + 33}) c.Ellipse(cx - 4, y + 6, cx + 4, y + 14);
      const int lines[][4] = {{x + 37, y + 9, x + 52, y + 9},  {x - 37, y + 9, x - 52, y + 9},
                              {x, y + 13, x, y + 32},          {x - 47, y + 11, x - 47, y + 7},
                              {x + 47, y + 11, x + 47, y + 7}, {x + 2, y + 27, x - 2, y + 27}};
      for (const auto& l : lines) {
        c.MoveTo(l[0], l[1]);
        c.LineTo(l[2], l[3]);
      }
      c.pen.width = 1;
    }
    if (Picked(kSelectSpdt, k)) SelectionFrame(x - 53, y - 34, x + 53, y + 34);
    if (s.view_mode == 0)
      for (const Terminal& term : t.terminal) TerminalDot(x + term.dx, y + term.dy);
  }
}

void VoltPainter::Draw_dcjdq() {
  VoltScene& s = S();
  gfx::Canvas& c = C();
  for (int k = 0; k < kRelays && IsUsed(s.relay_table[size_t(k)]); ++k) {
    RELAY_REC& r = s.relay_table[size_t(k)];
    // The relay changes state while it is drawn, before its picture is chosen. step_request is set
    // only when pulled_in really changes; setting it on every pass would ask for a new step each
    // time the scene is drawn.
    if (RelayPullsIn(r)) {
      if (r.pulled_in == 0) {
        r.pulled_in = 1;
        player_.step_request = 1;
      }
    } else if (r.pulled_in == 1) {
      r.pulled_in = 0;
      player_.step_request = 1;
    }
    const int x = r.x, y = r.y;
    if (s.view_mode == 0) {
      // Released takes slot 39 and pulled in slot 40; any other value draws no picture.
      if (r.pulled_in == 0 || r.pulled_in == 1)
        if (const gfx::Bitmap* picture = Slot(r.pulled_in == 0 ? 39 : 40)) c.Draw(x - 43, y - 29, *picture);
    } else {
      // The symbol has the same lines in both states, so only picture view shows whether the relay
      // has pulled in.
      c.pen = {gfx::clBlack, 2, gfx::PenStyle::Solid, gfx::PenMode::Copy};
      c.brush.style = gfx::BrushStyle::Clear;
      c.Rectangle(x, y - 8, x + 32, y + 20);
      const int lines[][4] = {
          {x + 26, y - 2, x + 43, y - 2},  {x + 26, y + 12, x + 43, y + 12}, {x + 5, y - 2, x - 35, y - 2},
          {x + 5, y + 12, x - 10, y + 12}, {x + 6, y - 2, x + 6, y + 12},    {x - 35, y - 2, x - 35, y + 30},
          {x - 10, y + 12, x - 10, y + 30}, {x + 39, y - 4, x + 39, y},      {x + 39, y + 10, x + 39, y + 14},
          {x - 37, y + 26, x - 33, y + 26}, {x - 12, y + 26, x - 8, y + 26}};
      for (const auto& l : lines) {
        c.MoveTo(l[0], l[1]);
        c.LineTo(l[2], l[3]);
      }
      c.pen.width = 1;
    }
    if (r.show_value == 1) {
      Caption(x - 40, y - 60, "线圈电阻: " + G(r.coil_resistance) + " 欧姆");
      Caption(x - 40, y - 45, "吸合电流:" + G(r.pull_in_current) + "安培");
    }
    if (Picked(kSelectRelay, k)) SelectionFrame(x - 43, y - 29, x + 43, y + 29);
    if (s.view_mode == 0) {
      c.pen.width = 1;
      for (const Terminal& t : r.terminal) TerminalDot(x + t.dx, y + t.dy);
    }
  }
}

}  // namespace volt
