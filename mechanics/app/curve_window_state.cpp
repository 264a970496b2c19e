/*
 * Draws the frame the curves are plotted in and holds the logic behind the curve window's input
 * boxes. The edit texts and the model's graph_set are the shared state: FormActivate fills the
 * texts, the change handlers write back while the user types, CheckRun parses and checks the
 * numbers before a run, and FormClose puts the time range in order. A problem comes back as a
 * CurveRefusal with a message and a box number. Frame and value placement share one geometry: the
 * origin at (30, 225) and 40 pixels per scale unit.
 */
#include "mechanics/app/curve_window_state.h"

#include "mechanics/app/real_time_window_state.h"
#include "mechanics/files/lesson_texts.h"
#include "platform/gfx/whole_label.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

// The position in this list is the quantity stored in graph_set, so the order must match kLetters
// and the ranges in CurveUnitsOf: 0 time, 1 to 3 position, 4 to 6 velocity, 7 to 9 acceleration.
const std::array<const char*, 10> kCurveQuantityItems = {"时间 T",   "位移 X",   "位移 Y",    "位移 |r|",  "速度 Vx",
                                                         "速度 Vy",  "速度 |V|", "加速度 ax", "加速度 ay", "加速度 |a|"};

std::string CurveAxisLetter(int q) {
  static constexpr std::array<const char*, 10> kLetters = {"T", "X", "Y", "|r|", "Vx", "Vy", "|V|", "ax", "ay", "|a|"};
  return q >= 0 && q < 10 ? kLetters[q] : "";
}

CurveUnits CurveUnitsOf(int q) {
  // Accelerations get the same texts as velocities and differ only in the flag, so a caller has to
  // look at it to tell them apart.
  if (q >= 4 && q <= 9) return {sys::Tr(204, "(米/秒)"), sys::Tr(205, "(米/秒/格)"), q >= 7};
  // Time is counted in seconds, the three positions in metres.
  if (q == 0) return {sys::Tr(202, "(秒)"), "(秒/格)", false};
  return {"(米)", sys::Tr(203, "(米/格)"), false};
}

// Within the range positions are drawn in: a stored origin or scale may put
// a value anywhere, and the labels stand a few pixels off it.
int CurveColumn(double value, double origin, double scale) {
  // With origin 2 and scale 0.5, the value 3 lies 2 units along and lands at 2 * 40 + 30 = 110, on
  // the third main grid line. The scale must not be zero.
  return gfx::Clip(text::TruncToInt((value - origin) / scale * 40 + 30));
}

int CurveFrameRow(double value, double origin, double scale) {
  // Rows count downwards, so the offset is subtracted: with origin 0 and scale 5, the value 10
  // lands at 225 - 80 = 145.
  return gfx::Clip(text::TruncToInt(225 - (value - origin) / scale * 40));
}

namespace {
void SetPen(gfx::Canvas& c, gfx::Color color) {
  c.pen.color = color;
  c.pen.width = 1;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.mode = gfx::PenMode::Copy;
}
void Line(gfx::Canvas& c, int x1, int y1, int x2, int y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}
}  // namespace

void DrawCurveFrame(gfx::Bitmap& picture, const GRAPH_SET& g, const gfx::Font& font) {
  if (picture.Width() != kCurvePictureSize || picture.Height() != kCurvePictureSize)
    picture.SetSize(kCurvePictureSize, kCurvePictureSize);
  gfx::Canvas& c = picture.Canvas();
  const gfx::Color paper = gfx::Rgb(240, 240, 240);
  SetPen(c, paper);
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = paper;
  c.Rectangle(0, 0, 1200, 1200);
  SetPen(c, gfx::Rgb(40, 40, 200));
  c.brush.color = gfx::Rgb(40, 40, 200);
  // Marks the origin, centred on (30, 225). It is drawn before the grid so that the lines run over
  // it.
  c.Rectangle(27, 222, 33, 228);
  SetPen(c, gfx::Rgb(190, 190, 190));
  // The fine grid ends at column 222 and row 217; the main grid below adds the closing lines at
  // 230 and 225 and covers every fifth fine line.
  for (int i = 0; i <= 24; ++i) {
    Line(c, 30 + 8 * i, 25, 30 + 8 * i, 225);
    Line(c, 30, 25 + 8 * i, 230, 25 + 8 * i);
  }
  SetPen(c, gfx::Rgb(100, 100, 100));
  // Main lines stand 40 pixels apart, one scale unit each, and reach 5 pixels past the axes as
  // tick marks.
  for (int i = 0; i <= 5; ++i) {
    Line(c, 30 + 40 * i, 25, 30 + 40 * i, 230);
    Line(c, 25, 25 + 40 * i, 230, 25 + 40 * i);
  }
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = paper;
  c.font = font;
  c.font.color = gfx::Rgb(120, 60, 60);
  c.TextOut(100, 8, g.name);
  SetPen(c, gfx::Rgb(100, 100, 100));
  Line(c, 30, 225, 30, 10);
  Line(c, 30, 10, 27, 22);
  Line(c, 30, 10, 33, 22);
  Line(c, 30, 225, 245, 225);
  Line(c, 245, 225, 233, 222);
  Line(c, 245, 225, 233, 228);
  c.font.color = gfx::clBlack;
  c.TextOut(40, 6, CurveAxisLetter(g.y_quantity));
  c.TextOut(230, 230, CurveAxisLetter(g.x_quantity));
  // Without both scales there is no value to place: no zero lines, no labels.
  if (g.x_scale == 0 || g.y_scale == 0) return;
  const int x0 = CurveColumn(0, g.x_origin, g.x_scale);
  const int y0 = CurveFrameRow(0, g.y_origin, g.y_scale);
  SetPen(c, gfx::Rgb(255, 0, 0));
  // With both origins at 0 the zero lines fall on the axes, at column 30 and row 225. Lines far
  // outside the picture are skipped.
  if (-200 < y0 && y0 < 1200) Line(c, 0, y0, 300, y0);
  if (-200 < x0 && x0 < 1200) Line(c, x0, 0, x0, 300);
  c.brush.style = gfx::BrushStyle::Clear;
  c.font.color = gfx::Rgb(200, 0, 0);
  // A number at the picture's edge is moved in, or left out, rather than cut.
  const gfx::Rect whole{0, 0, picture.Width(), picture.Height()};
  gfx::TextOutWhole(c, x0 + 5, y0 + 2, "0", whole);
  c.font.color = gfx::Rgb(120, 120, 120);
  // Stops at 4 because a fifth label would start at column 225, where the axis letter at 230
  // stands. With origin 1 and scale 0.5 the labels read 1, 1.5, 2, 2.5 and 3.
  for (int k = 0; k <= 4; ++k)
    gfx::TextOutWhole(c, 25 + 40 * k, 230, text::FormatGeneral(g.x_origin + k * g.x_scale, 3), whole);
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = paper;
  // Row 218 - 40 * k starts 7 pixels above the main line of that value, so the text sits across
  // it.
  for (int k = 0; k <= 5; ++k)
    gfx::TextOutWhole(c, 8, 218 - 40 * k, text::FormatGeneral(g.y_origin + k * g.y_scale, 3), whole);
}

void PlotCurveDot(gfx::Bitmap& picture, int px, int py, int color) {
  gfx::Canvas& c = picture.Canvas();
  // A line of a two-pixel pen from the point to itself: a 2 × 2 dot.
  c.brush.style = gfx::BrushStyle::Solid;
  c.brush.color = static_cast<gfx::Color>(color);
  // The right and bottom edges are left out of the fill: px = 100 colours columns 99 and 100.
  c.FillRect({px - 1, py - 1, px + 1, py + 1});
}

void CurveWindowState::FormActivate() {
  const GRAPH_SET& g = m_.graph_set;
  edit[1] = g.name;
  edit[2] = text::FormatGeneral(g.t_start, 15);
  edit[3] = text::FormatGeneral(g.t_end, 15);
  edit[4] = text::FormatGeneral(g.x_origin, 15);
  edit[5] = text::FormatGeneral(g.x_scale, 15);
  edit[6] = text::FormatGeneral(g.y_origin, 15);
  edit[7] = text::FormatGeneral(g.y_scale, 15);
  // A stored quantity of 10 or more has no entry in the list and is shown as time; graph_set keeps
  // its value until the user picks another.
  x_item = g.x_quantity < 10 ? g.x_quantity : 0;
  y_item = g.y_quantity < 10 ? g.y_quantity : 0;
}

// A refused name is replaced in the box by the last one the model accepted, so text and model
// agree again.
std::optional<CurveRefusal> CurveWindowState::Edit1Change() {
  if (auto refusal = UnkeptTextRefusal("曲线名称", edit[1])) {
    edit[1] = m_.graph_set.name;
    return CurveRefusal{*refusal, 1};
  }
  m_.graph_set.name = edit[1];
  return std::nullopt;
}

// Null for box 1 and unknown numbers. CheckRun dereferences the result untested because it asks
// only for 2 to 7.
double* CurveWindowState::FieldOf(int number) {
  GRAPH_SET& g = m_.graph_set;
  switch (number) {
    case 2: return &g.t_start;
    case 3: return &g.t_end;
    case 4: return &g.x_origin;
    case 5: return &g.x_scale;
    case 6: return &g.y_origin;
    case 7: return &g.y_scale;
    default: return nullptr;
  }
}

namespace {
CurveRefusal NotReal(const std::string& typed, int focus) {
  return {typed + sys::Tr(206, "  不是一个有效的实数!"), focus};
}
}  // namespace

std::optional<CurveRefusal> CurveWindowState::EditChange(int number) {
  double* field = FieldOf(number);
  // The times in boxes 2 and 3 are not taken while typing; they wait for CheckRun or FormClose.
  if (!field || number < 4) return std::nullopt;
  const std::string& typed = edit[number];
  // An emptied box leaves the model's last value in place.
  if (typed.empty()) return std::nullopt;
  // A lone sign is the start of a number, not an error: typing -5 stores 0 first and then -5.
  if (typed == "-" || typed == "+") {
    *field = 0;
    return std::nullopt;
  }
  double v = 0;
  // On a refusal the field keeps its last valid value, and the typed text stays in the box.
  if (!text::TryStrToFloat(typed, v)) return NotReal(typed, number);
  *field = v;
  return std::nullopt;
}

void CurveWindowState::ComboBoxChange(bool x_axis, int item) {
  // Also drops a negative index, so the cast to uint8_t below cannot wrap.
  if (item < 0 || item >= 10) return;
  (x_axis ? x_item : y_item) = item;
  (x_axis ? m_.graph_set.x_quantity : m_.graph_set.y_quantity) = static_cast<uint8_t>(item);
}

std::optional<CurveRefusal> CurveWindowState::CheckRun() {
  // Stops at the first unreadable box in this order. Values read before it are already in the
  // model: a bad box 6 leaves both times stored.
  for (int number : {2, 3, 6, 7, 4, 5}) {
    double v = 0;
    if (!text::TryStrToFloat(edit[number], v)) return NotReal(edit[number], number);
    *FieldOf(number) = v;
  }
  const GRAPH_SET& g = m_.graph_set;
  if (g.t_start < 0) return CurveRefusal{sys::Tr(212, "起始时刻不能小于零。"), 2};
  if (g.t_end < 0) return CurveRefusal{sys::Tr(213, "终止时刻不能小于零,而且必须大于起始时刻。"), 3};
  // Equal times are refused too, since the run would have no length.
  if (g.t_start >= g.t_end) return CurveRefusal{sys::Tr(214, "终止时刻必须大于起始时刻。"), 2};
  if (g.x_scale == 0) return CurveRefusal{sys::Tr(210, "坐标比例不能为零。"), 5};
  if (g.y_scale == 0) return CurveRefusal{sys::Tr(210, "坐标比例不能为零。"), 7};
  bool any = false;
  for (int i = 0; i < kMaxMovingObjects - 1; ++i) any = any || (m_.objects[i].kind != 0 && m_.objects[i].on_curve == 1);
  if (!any) return CurveRefusal{sys::Tr(211, "请用对象设置选择绘制对象."), 0};
  // Once all checks have passed, the origins and scales are rewritten in normal form, so "0.50"
  // becomes "0.5".
  edit[7] = text::FormatGeneral(g.y_scale, 15);
  edit[5] = text::FormatGeneral(g.x_scale, 15);
  edit[6] = text::FormatGeneral(g.y_origin, 15);
  edit[4] = text::FormatGeneral(g.x_origin, 15);
  return std::nullopt;
}

// Repairs the times instead of refusing them. An unreadable start becomes 0 and an unreadable end
// 10; with a start of 12 that end is too early and becomes 22. The negated comparison would also
// replace an end that is not a number.
void CurveWindowState::FormClose() {
  GRAPH_SET& g = m_.graph_set;
  g.t_start = text::StrToFloatDef(edit[2], 0);
  g.t_end = text::StrToFloatDef(edit[3], 10);
  if (g.t_start < 0) g.t_start = 0;
  if (!(g.t_end > g.t_start)) g.t_end = g.t_start + 10;
}

std::vector<std::string> CurveWindowState::CurveObjects() const { return MovingObjectNames(m_); }

// Stops at the first object whose m0 is 0, so entry i belongs to object i. SetCurveFlags stops at
// the same place, which keeps the indices matched.
std::vector<bool> CurveWindowState::CurveFlags() const {
  std::vector<bool> flags;
  for (int i = 0; i < kMaxMovingObjects && m_.objects[i].m0 != 0; ++i) flags.push_back(m_.objects[i].on_curve == 1);
  return flags;
}

// A list shorter than the objects leaves the rest unchanged, and surplus flags are ignored.
void CurveWindowState::SetCurveFlags(const std::vector<bool>& flags) {
  for (int i = 0; i < kMaxMovingObjects && m_.objects[i].m0 != 0 && i < static_cast<int>(flags.size()); ++i)
    m_.objects[i].on_curve = flags[i] ? 1 : 0;
}

}  // namespace mech
