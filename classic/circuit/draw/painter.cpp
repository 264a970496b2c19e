/*
 * Paints the circuit scene onto the surface bitmap and holds the picture turns that components
 * share. Draw_obj is the pass: it clears the surface, then lays down user pictures, components,
 * graph windows, notes, wires and black boxes, so later layers cover earlier ones. SetSurface has
 * to come first, since a pass without a surface returns at once. The steps share one canvas and
 * leave their pen, brush and font settings on it, so each sets what it needs. RunStep can start a
 * nested pass from inside a running one, and passes_ and reporting_ track that. PaintingHost
 * forwards a player's drawing hooks here.
 */
#include "classic/circuit/draw/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "classic/circuit/model/graph_windows.h"
#include "classic/circuit/pictures/artwork.h"
#include "classic/circuit/pictures/bitmap_picture.h"
#include "platform/text/number.h"

namespace volt {

// ---- fonts --------------------------------------------------------------------------

gfx::Font Label1Font() {
  gfx::Font f;
  f.name = "Arial";
  // A negative height is the character height in pixels, as in GDI; a positive one would be the
  // cell height with its leading.
  f.SetHeight(-13);
  f.style = gfx::kFontBold;
  f.color = gfx::clYellow;
  return f;
}

gfx::Font Label2Font() {
  gfx::Font f;
  f.name = "宋体";
  f.SetHeight(-12);
  f.color = gfx::clBlue;
  return f;
}

gfx::Font Label5Font() {
  gfx::Font f;
  f.name = "Arial";
  f.SetHeight(-24);
  f.color = gfx::clWindowText;
  return f;
}

gfx::Font Label6Font() {
  gfx::Font f;
  f.name = "宋体";
  f.SetHeight(-13);
  f.charset = 134;  // GB2312
  f.color = gfx::clBlack;
  return f;
}

// ---- quarter turns ----------------------------------------------------------------------

namespace {

// New pixel (c, r) = old pixel (r, c), whatever the pixel size.
void Transpose(gfx::Bitmap& picture, gfx::Bitmap& scratch) {
  // The old pixels have to be copied aside first, because SetSize gives the picture its swapped
  // dimensions before a pixel is written. A picture 3 wide and 2 high becomes 2 wide and 3 high,
  // and the pixel at row 0, column 2 lands at row 2, column 0.
  scratch = picture;
  const int w = scratch.Width(), h = scratch.Height();
  picture.SetSize(h, w);
  // Pixels move as whole bytes, 3 at a time for a 24-bit picture, so the depth has to be a
  // multiple of 8.
  const int bytes = scratch.PixelFormat() / 8;
  std::vector<const uint8_t*> rows(static_cast<size_t>(h));
  // The source row pointers are collected up front because the inner loop reads from a different
  // source row for each pixel it writes.
  for (int r = 0; r < h; ++r) rows[size_t(r)] = std::as_const(scratch).ScanLine(r);
  for (int r = 0; r < w; ++r) {
    uint8_t* out = picture.ScanLine(r);
    for (int c = 0; c < h; ++c) std::memcpy(out + c * bytes, rows[size_t(c)] + r * bytes, size_t(bytes));
  }
}

// Turns the picture upside down. The size stays the same, so one line length serves both bitmaps
// and whole lines can be copied.
void ReverseRows(gfx::Bitmap& picture, gfx::Bitmap& scratch) {
  scratch = picture;
  const int h = picture.Height();
  const size_t line = size_t(picture.BytesPerLine());
  for (int r = 0; r < h; ++r) std::memcpy(picture.ScanLine(r), std::as_const(scratch).ScanLine(h - 1 - r), line);
}

}  // namespace

// For a row of two pixels A B, the transpose puts A above B and the reversal puts B above A, so
// the right end is now on top.
void QuarterTurn(gfx::Bitmap& picture, gfx::Bitmap& scratch) {
  Transpose(picture, scratch);
  ReverseRows(picture, scratch);
}

// Runs the steps of QuarterTurn in the opposite order, which undoes it exactly. Swapping the two
// calls here would turn the picture the other way.
void QuarterTurnBack(gfx::Bitmap& picture, gfx::Bitmap& scratch) {
  ReverseRows(picture, scratch);
  Transpose(picture, scratch);
}

// Reversing the rows between two transposes reverses the columns: A B becomes A above B, then B
// above A, then B A. Width and height end as they began.
void MirrorLeftRight(gfx::Bitmap& picture, gfx::Bitmap& scratch) {
  Transpose(picture, scratch);
  ReverseRows(picture, scratch);
  Transpose(picture, scratch);
}

void TurnForOrientation(gfx::Bitmap& picture, int orientation, gfx::Bitmap& scratch) {
  switch (orientation) {
    case 3:
      QuarterTurn(picture, scratch);
      break;
    // Two quarter turns bring width and height back to what they were, while codes 3 and 7 swap
    // them.
    case 5:
      QuarterTurn(picture, scratch);
      QuarterTurn(picture, scratch);
      break;
    case 7:
      QuarterTurnBack(picture, scratch);
      break;
    default:
      break;
  }
}

void TurnPartPicture(gfx::Bitmap& picture, int kind, int orientation, gfx::Bitmap& scratch) {
  if (kind == kAccumulator || kind == kAccumulatorPack) {
    // Accumulators stand on their base: turning one over swaps its posts.
    if (orientation == 3) MirrorLeftRight(picture, scratch);
    return;
  }
  TurnForOrientation(picture, orientation, scratch);
}

// The position is a fraction of the travel: x = 100, position 0.5 and travel 80 give column 140.
// The sum is made in 64 bits so that a far-off slider cannot wrap around before Clip bounds it.
int SliderColumn(const RHEOSTAT_REC& r, int travel) {
  return gfx::Clip(int64_t{r.x} + text::TruncToInt(r.slider_position * travel));
}

std::vector<gfx::Point> CurvedWirePoints(std::span<const gfx::Point> corners) {
  std::vector<gfx::Point> pts(corners.begin(), corners.end());
  // With fewer than two corners there is no piece to complete; returning here also keeps back()
  // from being called on an empty list.
  if (pts.size() < 2) return pts;
  const gfx::Point b = pts.back();
  pts.pop_back();
  // A chain of cubic pieces needs 3k + 1 points, so the remainder of size - 1 tells what is
  // lacking. Corners a b become a b b b, a p b becomes a p p b, and a p q b stays as it is.
  switch ((corners.size() - 1) % 3) {
    case 1:
      pts.push_back(b);
      pts.push_back(b);
      break;
    case 2:
      pts.push_back(pts.back());
      break;
    default:
      break;
  }
  pts.push_back(b);
  return pts;
}

// ---- offscreen canvas ---------------------------------------------------------------------

gfx::Point SceneExtent(const VoltScene& s) {
  int right = 1024, bottom = 768;
  const auto take = [&](int64_t x, int64_t y) {
    // The running value is the lower bound of the clamp, so the extent can grow but not shrink: x
    // = 500 leaves 1024, x = 1100 gives 1120 and x = 5000 stops at 4096. The 20 is a margin, and
    // 64-bit arguments keep extreme coordinates from overflowing.
    right = int(std::clamp<int64_t>(x + 20, right, 4096));
    bottom = int(std::clamp<int64_t>(y + 20, bottom, 4096));
  };
  for (int i = 0; i < UsedCount(s.part_table); ++i) {
    const PART_REC& p = s.part_table[size_t(i)];
    const Offset h = p.orientation >= 1 && p.orientation <= 8 ? p.half_size[size_t(p.orientation - 1)] : Offset{};
    // The meters' symbols and the machines' leads reach below their boxes.
    take(int64_t(p.x) + std::max(h.dx, 60), int64_t(p.y) + std::max(h.dy, 0) + 60);
  }
  // These tables get a fixed reach to the right of and below each record's position.
  const auto devices = [&](const auto& table, int dx, int dy) {
    for (int i = 0; i < UsedCount(table); ++i) take(int64_t(table[size_t(i)].x) + dx, int64_t(table[size_t(i)].y) + dy);
  };
  devices(s.rheostat_table, 97, 34);
  devices(s.spdt_table, 53, 34);
  devices(s.relay_table, 43, 34);
  devices(s.dual_voltmeter_table, 60, 60);
  devices(s.dual_ammeter_table, 60, 60);
  for (int i = 0; i < UsedCount(s.graph_window_table); ++i) {
    const GraphPoint corner = GraphWindowCorner(s.graph_window_table[size_t(i)]);
    const Picture* canvas = s.graph_bitmaps[size_t(i)].get();
    // A window without a canvas still counts with its corner.
    take(int64_t(corner.x) + (canvas ? canvas->Width() : 0), int64_t(corner.y) + (canvas ? canvas->Height() : 0));
  }
  for (int i = 0; i < UsedCount(s.wire_table); ++i) {
    const WIRE_REC& w = s.wire_table[size_t(i)];
    // The stored count is clamped to the array, so a bad count in a record cannot index past the
    // bend points.
    for (int k = 0; k < std::clamp<int>(w.point_count, 0, kWirePoints); ++k)
      take(w.points[size_t(k)].x, w.points[size_t(k)].y);
  }
  for (int i = 0; i < UsedCount(s.note_table); ++i) {
    const NOTE_REC& n = s.note_table[size_t(i)];
    take(int64_t(n.x) + std::max(n.width, 200), int64_t(n.y) + std::max<int64_t>(n.height, 20));
  }
  for (int i = 0; i < UsedCount(s.black_box_table); ++i) {
    const BLACK_BOX_REC& b = s.black_box_table[size_t(i)];
    take(int64_t(b.left) + b.width, int64_t(b.top) + b.height);
  }
  for (int i = 0; i < UsedCount(s.user_picture_table); ++i) {
    const USER_PICTURE_REC& u = s.user_picture_table[size_t(i)];
    // User pictures are centred on their position, so only half their size reaches right and down.
    take(int64_t(u.x) + (u.bitmap ? u.bitmap->Width() / 2 : 0), int64_t(u.y) + (u.bitmap ? u.bitmap->Height() / 2 : 0));
  }
  return {right, bottom};
}

// ---- the painter ------------------------------------------------------------------------

VoltPainter::VoltPainter(VoltPlayer& player) : player_(player) {}

// Numbers out of range take the nearest picture, so 0 shows picture 1. The reference points into
// the painter's own cache and is good only as long as the painter lives.
const gfx::Bitmap& VoltPainter::BulbImage(int image) const {
  // Drawn when a bulb first shows that brightness, not for every painter.
  const int k = std::clamp(image, 1, kBulbPictures);
  gfx::Bitmap& b = bulb_images_[size_t(k - 1)];
  if (b.Empty()) b = BulbPicture(k);
  return b;
}

// A slot number out of range, a slot without a bitmap and an empty bitmap all come back as null,
// so callers have one test to make.
gfx::Bitmap* VoltPainter::Slot(int slot) {
  if (slot < 0 || slot >= kPictureSlots) return nullptr;
  gfx::Bitmap* b = BitmapOf(S().picture_slots[size_t(slot)].get());
  return b && !b->Empty() ? b : nullptr;
}

// The index is not checked here; callers have to keep it within the part table.
gfx::Bitmap* VoltPainter::PartBitmap(int i) { return BitmapOf(S().part_bitmaps[size_t(i)].get()); }

// The kind has to match as well as the index, because the same index also occurs in other tables,
// such as the user pictures.
bool VoltPainter::Picked(int code, int index) const {
  const MouseState& m = player_.Scene().mouse;
  return m.picked_kind == code && m.picked_index == index;
}

void VoltPainter::SelectionFrame(int x1, int y1, int x2, int y2) {
  gfx::Canvas& c = C();
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.width = 1;
  c.pen.color = gfx::clRed;
  // A clear brush keeps the frame from painting over the component it surrounds.
  c.brush.style = gfx::BrushStyle::Clear;
  c.Rectangle(x1, y1, x2, y2);
}

namespace {

// Orientation codes run from 1 to 8 and index the array from 0. Any other code gives a zero size,
// which shrinks the selection frame to a point.
Offset HalfOf(const PART_REC& p) {
  return p.orientation >= 1 && p.orientation <= 8 ? p.half_size[size_t(p.orientation - 1)] : Offset{};
}

}  // namespace

void VoltPainter::PartFrame(const PART_REC& p, int i) {
  if (!Picked(p.kind, i)) return;
  const Offset h = HalfOf(p);
  SelectionFrame(p.x - h.dx, p.y - h.dy, p.x + h.dx, p.y + h.dy);
}

void VoltPainter::TerminalDot(int x, int y) {
  gfx::Canvas& c = C();
  const gfx::Color pen = c.pen.color, brush = c.brush.color;
  c.pen.color = gfx::clBlack;
  // Giving the brush a colour makes it solid, and it stays so.
  c.brush.color = gfx::clYellow;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Ellipse(x - 3, y - 3, x + 3, y + 3);
  c.pen.color = pen;
  c.brush.color = brush;
}

// The text is drawn in any case, but goes into the log only when the caller asks for it, a log is
// attached and this pass still reports.
void VoltPainter::Text(int x, int y, const std::string& text, bool shown) {
  C().TextOut(x, y, text);
  if (shown && reporting_ && player_.shown) player_.shown->texts.push_back(text);
}

void VoltPainter::Caption(int x, int y, const std::string& text) {
  gfx::Canvas& c = C();
  c.font = Label2Font();
  c.brush.style = gfx::BrushStyle::Clear;
  Text(x, y, text, true);
}

// The needle is 60 pixels long and pivots at (x - 1, y + 16). The sine is subtracted because y
// grows downwards: for x = y = 100 and 90 degrees it runs from (99, 116) straight up to (99, 56).
void VoltPainter::Needle(int x, int y, double degrees) {
  gfx::Canvas& c = C();
  const double a = degrees * std::numbers::pi / 180;
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.width = 1;
  c.pen.color = gfx::clRed;
  c.MoveTo(x - 1, y + 16);
  c.LineTo(text::TruncToInt(x - 1 + 60 * std::cos(a)), text::TruncToInt(y + 16 - 60 * std::sin(a)));
}

void VoltPainter::ShowMeter(ShownLog::Table table, int index, std::optional<double> angle,
                            std::optional<std::string> reading) {
  if (!reporting_ || !player_.shown) return;
  // The reading is copied here before the next line moves it into the meter's entry; the other way
  // round, an emptied string would be logged.
  if (reading) player_.shown->texts.push_back(*reading);
  player_.shown->meters.push_back({table, index, angle, std::move(reading)});
}

void VoltPainter::RunStep() {
  // Draw_obj counts itself before it draws, so the outermost pass runs with passes_ at 1. A
  // request made in the eighth nested pass is refused and left as a step request.
  if (passes_ >= kMaxNestedPasses) {
    player_.step_request = 1;
    return;
  }
  player_.doing();
  // The nested pass has already logged the whole scene, so the rest of the outer pass draws
  // without logging it a second time.
  reporting_ = false;
}

// ---- the pass ------------------------------------------------------------------------------

void VoltPainter::Draw_obj() {
  if (!surface_) return;
  ++passes_;
  reporting_ = true;
  // A nested pass empties the log too, so what the outer pass had logged before it is replaced and
  // not doubled.
  if (player_.shown) *player_.shown = ShownLog();
  VoltScene& s = S();
  const int parts = UsedCount(s.part_table);
  Draw_back();
  Draw_pic();
  // The count is tested again on each round because drawing a component can run a step; a table
  // that has become shorter is then not read past its used records.
  for (int i = 0; i < parts && i < UsedCount(s.part_table); ++i)
    if (s.part_table[size_t(i)].kind == kRodOnRails) Draw_qiege_and_jinshugan(i);
  for (int i = 0; i < parts && i < UsedCount(s.part_table); ++i)
    if (s.part_table[size_t(i)].kind == kCoilAndMagnet) Draw_xianquan_and_citie(i);
  Draw_two_obj();
  Draw_ddszkg();
  Draw_dcjdq();
  Draw_hdbzq();
  Draw_3_15vbiao();
  Draw_06_3abiao();
  for (int i = 0; i < UsedCount(s.part_table); ++i) {
    const int32_t kind = s.part_table[size_t(i)].kind;
    if (kind == kAcGenerator)
      Draw_JLFDJ(i);
    else if (kind == kDcMotor)
      Draw_ZLDDJ(i);
    else if (kind == kDcGenerator)
      Draw_ZLFDJ(i);
  }
  Draw_fungraph();
  Draw_zhu_shi_s();
  // Wires come after the components, so their ends lie on top of the pictures they join.
  DrawWires();
  // These boxes are filled, so coming last they hide the parts and wires beneath them.
  Draw_heihezi();
  // DrawWires leaves the pen 2 wide, and Draw_heihezi resets it only when there is a box to draw.
  C().pen.width = 1;
  --passes_;
}

void VoltPainter::Draw_back() {
  gfx::Canvas& c = C();
  // The pen is white as well as the brush, or the outline would show as a border around the scene.
  c.pen.color = gfx::clWhite;
  c.brush.color = gfx::clWhite;
  c.pen.mode = gfx::PenMode::Copy;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Rectangle(0, 0, surface_->Width(), surface_->Height());
}

namespace {

// The direction angle of (x, y) in [0, 2 pi).
double SafeAtan(double x, double y) {
  double a = 0;
  // A near-zero x is handled apart to avoid the division; when y is near zero too, the angle stays
  // 0.
  if (std::fabs(x) >= 1e-100) {
    a = std::atan(y / x);
    // atan covers only the right half plane, so half a turn is added on the left: (-1, -1) gives
    // pi/4 + pi = 5 pi/4. The last adjustment lifts (1, -1) from -pi/4 to 7 pi/4.
    if (x < 0) a += std::numbers::pi;
  } else if (std::fabs(y) >= 1e-100) {
    a = y > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  }
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}

}  // namespace

void VoltPainter::WireEndArrow(double tip_x, double tip_y, double dir_x, double dir_y, int sign) {
  gfx::Canvas& c = C();
  const int mx = text::TruncToInt(tip_x), my = text::TruncToInt(tip_y);
  // The y part is negated because screen y grows downwards, and sign -1 reverses the arrow.
  // Direction (10, 0) with sign 1 gives angle 0, so both barbs start about 11.7 pixels left of the
  // tip and 2.6 above or below it, and the arrow points right.
  const double theta = SafeAtan(sign * dir_x, sign * -dir_y);
  for (double side : {-0.22, 0.22}) {
    c.MoveTo(text::TruncToInt(mx - 12 * std::cos(theta + side)), text::TruncToInt(my + 12 * std::sin(theta + side)));
    c.LineTo(mx, my);
  }
}

// The tip sits at the middle of the segment, with half pixels dropped by the integer division.
void VoltPainter::Arrow(int x1, int y1, int x2, int y2, int sign) {
  WireEndArrow((x1 + x2) / 2, (y1 + y2) / 2, x2 - x1, y2 - y1, sign);
}

void VoltPainter::DrawWires() {
  VoltScene& s = S();
  gfx::Canvas& c = C();
  c.pen.mode = gfx::PenMode::Copy;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.width = 2;
  // The first entry of kind 0 ends the table, so used wires have to stand together at its front.
  // An unknown kind is merely skipped.
  for (int w = 0; w < kWires && s.wire_table[size_t(w)].wire_kind != 0; ++w) {
    const WIRE_REC& wire = s.wire_table[size_t(w)];
    if (wire.wire_kind != kStraightWire && wire.wire_kind != kCurvedWire) continue;
    const bool selected = s.mouse.wire_selected == 1 && s.mouse.selected_wire == w;
    WirePoint a, b;
    // A wire whose end lies on no drawn terminal has nowhere to go.
    if (!TerminalPosition(s, wire.end_a_id, a) || !TerminalPosition(s, wire.end_b_id, b)) continue;
    c.pen.color = selected ? gfx::clRed : gfx::Color(uint32_t(wire.colour));
    const int n = std::clamp<int>(wire.point_count, 0, kWirePoints);
    const double i = wire.solution.current;
    // Currents within 1e-8 of zero count as none and get no arrow, so rounding residue from the
    // solution does not show as a direction.
    const int sign = i > 1e-8 ? 1 : (i < -1e-8 ? -1 : 0);
    const bool arrows = sign != 0 && show_current_direction == 1;
    std::vector<gfx::Point> pts;
    pts.reserve(size_t(n) + 4);
    pts.push_back({a.x, a.y});
    for (int k = 0; k < n; ++k) pts.push_back({wire.points[size_t(k)].x, wire.points[size_t(k)].y});
    if (wire.wire_kind == kStraightWire) {
      pts.push_back({b.x, b.y});
      for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const gfx::Point p = pts[k], q = pts[k + 1];
        const bool last = k + 2 == pts.size();
        if (arrows && !last) Arrow(p.x, p.y, q.x, q.y, sign);
        // Arrow moves the pen position, so each segment sets its own start again.
        c.MoveTo(p.x, p.y);
        c.LineTo(q.x, q.y);
        if (arrows && last) Arrow(p.x, p.y, q.x, q.y, sign);
      }
    } else {
      pts.push_back({b.x, b.y});
      pts = CurvedWirePoints(pts);
      c.PolyBezier(pts);
      if (arrows) {
        // Neighbouring pieces share an end point, hence the step of 3: seven points make the
        // pieces starting at 0 and 3.
        for (size_t j = 0; j + 3 < pts.size(); j += 3) {
          const float x0 = float(pts[j].x), y0 = float(pts[j].y), x1 = float(pts[j + 1].x), y1 = float(pts[j + 1].y);
          const float x2 = float(pts[j + 2].x), y2 = float(pts[j + 2].y), x3 = float(pts[j + 3].x),
                      y3 = float(pts[j + 3].y);
          // The curve's midpoint, t = 1/2, with the Bernstein weights 1, 3, 3, 1 over 8.
          const float mx = (x0 + 3 * x1 + 3 * x2 + x3) / 8, my = (y0 + 3 * y1 + 3 * y2 + y3) / 8;
          // The curve's points at t = 2/5 and, below, t = 3/5; the chord between them gives the
          // arrow its direction. For x values 0, 10, 20, 30 they are 12 and 18, with the tip at
          // 15.
          const float ax = (27 * x0 + 54 * x1 + 36 * x2 + 8 * x3) / 125, ay = (27 * y0 + 54 * y1 + 36 * y2 + 8 * y3) / 125;
          const float bx = (8 * x0 + 36 * x1 + 54 * x2 + 27 * x3) / 125, by = (8 * y0 + 36 * y1 + 54 * y2 + 27 * y3) / 125;
          WireEndArrow(mx, my, bx - ax, by - ay, sign);
        }
      }
    }
    // The bend points as dots.
    c.pen.width = 6;
    c.pen.color = selected ? gfx::clRed : gfx::Rgb(180, 180, 50);
    for (int k = 0; k < n; ++k) {
      // A line of no length drawn with the 6-wide pen leaves the dot.
      c.MoveTo(wire.points[size_t(k)].x, wire.points[size_t(k)].y);
      c.LineTo(wire.points[size_t(k)].x, wire.points[size_t(k)].y);
    }
    // The line width is set only once before the loop, so the next wire needs it put back.
    c.pen.width = 2;
  }
}

void VoltPainter::N1Click() {
  show_current_direction = show_current_direction == 0 ? 1 : 0;
  Draw_obj();
}

void VoltPainter::N2Click() {
  VoltScene& s = S();
  s.view_mode = s.view_mode == 0 ? 1 : 0;
  // The pictures are rebuilt after the mode has changed, because make_fact_two_obj_pic reads the
  // mode to choose between picture and symbol.
  for (int i = 0; i < UsedCount(s.part_table); ++i) make_fact_two_obj_pic(i);
  Draw_obj();
}

void VoltPainter::N9Click() {
  VoltScene& s = S();
  if (s.mouse.wire_selected != 1) return;
  const int w = s.mouse.selected_wire;
  if (w < 0 || w >= kWires) return;
  // Only the two drawn kinds are exchanged. A kind of 0 has to stay, since it marks the end of the
  // wire table. The bends are kept, as either form accepts any number of them.
  int32_t& kind = s.wire_table[size_t(w)].wire_kind;
  if (kind == kStraightWire)
    kind = kCurvedWire;
  else if (kind == kCurvedWire)
    kind = kStraightWire;
  player_.step_request = 1;
}

void VoltPainter::N4Click() {
  VoltScene& s = S();
  const MouseState& m = s.mouse;
  if (m.picked_index < 0) return;
  rotate_pin_offsets(s);
  // The picked index may belong to another table, so a part is turned only if the record at that
  // index is in use and of the picked kind.
  if (m.picked_index < kParts && IsUsed(s.part_table[size_t(m.picked_index)]) &&
      s.part_table[size_t(m.picked_index)].kind == m.picked_kind) {
    PART_REC& p = s.part_table[size_t(m.picked_index)];
    gfx::Bitmap* picture = PartBitmap(m.picked_index);
    switch (p.kind) {
      case kResistor:
      case kPowerSupply:
      case kBulb:
      case kSwitch:
      case kFuse:
      case kResistanceWire:
      case kResistanceBox:
      case kDryCell:
      case kDryCellPack:
      case kBattery9V:
      case kSignalLamp:
      case kBell:
      case kDiode:
      case kLeadOutLine:
        if (p.orientation == 1 || p.orientation == 3 || p.orientation == 5 || p.orientation == 7) {
          // The codes go round 1, 3, 5, 7, 1. The picture is turned one quarter from its present
          // state, which matches what TurnForOrientation builds from the stock picture for the new
          // code; code and picture have to change together.
          p.orientation = p.orientation == 7 ? 1 : p.orientation + 2;
          if (picture) QuarterTurn(*picture, scratch_);
        }
        break;
      case kAccumulator:
      case kAccumulatorPack:
        if (p.orientation == 1 || p.orientation == 3) {
          // Mirroring twice restores the picture, so two codes are enough here.
          p.orientation = p.orientation == 1 ? 3 : 1;
          if (picture) MirrorLeftRight(*picture, scratch_);
        }
        break;
      default:
        break;
    }
  }
  Draw_obj();
}

void VoltPainter::Draw_pic() {
  VoltScene& s = S();
  for (int k = 0; k < kUserPictures && IsUsed(s.user_picture_table[size_t(k)]); ++k) {
    const USER_PICTURE_REC& u = s.user_picture_table[size_t(k)];
    const gfx::Bitmap* b = BitmapOf(u.bitmap.get());
    if (!b) continue;
    // The position is the picture's centre; an odd width of 61 gives a half of 30.
    const int hw = b->Width() / 2, hh = b->Height() / 2;
    C().Draw(u.x - hw, u.y - hh, *b);
    if (s.mouse.picked_kind == kSelectUserPicture && s.mouse.picked_index == k) {
      gfx::Canvas& c = C();
      c.pen.color = gfx::clRed;
      c.pen.width = 1;
      c.pen.mode = gfx::PenMode::Copy;
      c.brush.style = gfx::BrushStyle::Clear;
      c.Rectangle(u.x - hw, u.y - hh, u.x + hw, u.y + hh);
    }
  }
}

void VoltPainter::Draw_heihezi() {
  VoltScene& s = S();
  gfx::Canvas& c = C();
  for (int k = 0; k < kBlackBoxes && IsUsed(s.black_box_table[size_t(k)]); ++k) {
    const BLACK_BOX_REC& b = s.black_box_table[size_t(k)];
    c.pen.color = gfx::clBlack;
    c.pen.width = 1;
    c.pen.mode = gfx::PenMode::Copy;
    c.pen.style = gfx::PenStyle::Solid;
    c.brush.style = gfx::BrushStyle::Solid;
    c.brush.color = gfx::Color(uint32_t(b.colour));
    // Unlike a user picture, a box is placed by its top left corner.
    c.Rectangle(b.left, b.top, b.left + b.width, b.top + b.height);
  }
}

// ---- the host ----------------------------------------------------------------------------------

void PaintingHost::AttachPainter(VoltPlayer& player, gfx::Bitmap* surface) {
  // Player and surface are held without ownership, so both have to outlive their use here.
  // Attaching again builds a new painter, which starts with the current arrows off and no bulb
  // pictures drawn.
  player_ = &player;
  painter_ = std::make_unique<VoltPainter>(player);
  painter_->SetSurface(surface);
}

void PaintingHost::DrawScene() {
  // Before AttachPainter has run there is no painter, and this hook and the other drawing hooks do
  // nothing.
  if (painter_) painter_->Draw_obj();
}

void PaintingHost::MakePartPicture(int i) {
  if (painter_) painter_->make_fact_two_obj_pic(i);
}

void PaintingHost::GraphWindowRead(int w) {
  if (!painter_) return;
  painter_->draw_graph_window(w);
  painter_->reset_graph_window(w);
}

void PaintingHost::SampleGraphWindows() {
  if (painter_) painter_->sample_graph_windows();
}

void PaintingHost::UpdateVariables() {
  if (player_) player_->update_v();
}

// With no player attached there is no program to run, and the answer is true.
bool PaintingHost::RunEventProgram() { return !player_ || player_->RunProgramZero(); }

}  // namespace volt
