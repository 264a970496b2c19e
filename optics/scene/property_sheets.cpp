// The property sheets of the scene classes: the rows each class shows, top
// to bottom, and how it reads them back. Positions show and take axis
// coordinates (y upwards from the scene's axis origin); a refused row shows
// its message and keeps the dialog open.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "optics/scene/curved_mirror.h"
#include "optics/scene/flat_mirror.h"
#include "optics/scene/freehand.h"
#include "optics/scene/glass.h"
#include "optics/scene/ideal_lens.h"
#include "optics/scene/lamp_house.h"
#include "optics/scene/point_lamp_house.h"
#include "optics/scene/property_rows.h"
#include "optics/scene/reference_frame.h"
#include "optics/scene/thick_lens.h"
#include "platform/text/number.h"

namespace optics {

namespace {

using L = PropertyList;

// An object whose Axes is null is measured from one shared default origin.
const AxisOrigin& AxesOf(const DrawObjectUnit& o) {
  static const AxisOrigin kDefault;
  return o.Axes ? *o.Axes : kDefault;
}

}  // namespace

PropertyRow AxisRow(const DrawObjectUnit& o, const char* key, float screen, int kind) {
  // The fraction goes before the conversion: a coordinate of 100.7 is shown as that of pixel 100.
  return L::Int(key, ScreenToAxis(AxesOf(o), Trunc(screen), kind));
}

// An integer axis coordinate row into a screen coordinate; false with the
// message shown when the row holds no integer (the coordinate then keeps
// its value).
bool ApplyAxisInt(const DrawObjectUnit& o, const PropertyList& list, const char* key, int kind, float& target,
                  const std::string& message) {
  int v = 0;
  if (!list.TryInt(key, v)) {
    ShowPropertyMessage(message);
    return false;
  }
  target = static_cast<float>(AxisToScreen(AxesOf(o), v, kind));
  return true;
}

// The same for rows whose message repeats the key and the text typed:
// "X2=abc,不是有用的整数,请输入一个整数.".
bool ApplyAxisIntEcho(const DrawObjectUnit& o, const PropertyList& list, const std::string& key, int kind,
                      float& target) {
  return ApplyAxisInt(o, list, key.c_str(), kind, target,
                      key + "=" + list.Value(key) + ",不是有用的整数,请输入一个整数.");
}

// The rows "X<i>", "Y<i>" of each point; all x rows are applied before the
// y rows, each row whatever the ones before it gave.
bool ApplyPoints(const DrawObjectUnit& o, const PropertyList& list, std::initializer_list<BaseDataStruct*> points) {
  bool ok = true;
  // Two points are read as X1, X2, Y1, Y2; the numbering starts again for the y rows.
  for (int kind : {1, 2}) {
    int i = 1;
    for (BaseDataStruct* p : points) {
      const std::string key = std::string(kind == 1 ? "X" : "Y") + std::to_string(i);
      const std::string message =
          std::string(kind == 1 ? "x" : "y") + std::to_string(i) + ",不是有用的整数,请输入一个整数.";
      // The call stands left of && so that it runs even after an earlier refusal. With X1 and Y2
      // both wrong, two messages appear, X2 and Y1 are stored and the result is false.
      ok = ApplyAxisInt(o, list, key.c_str(), kind, kind == 1 ? p->x : p->y, message) && ok;
      ++i;
    }
  }
  return ok;
}

// A decimal number row; false with the message when it is none.
bool ApplyFloat(const PropertyList& list, const char* key, float& target, const char* message) {
  // Parsed into a local double; target is written, narrowed to float, only after success.
  double v = 0;
  if (!list.TryFloat(key, v)) {
    ShowPropertyMessage(message);
    return false;
  }
  target = static_cast<float>(v);
  return true;
}

namespace {

// Hands target straight to TryInt, so the callers pass a local and store it once the row has
// passed.
bool ApplyInt(const PropertyList& list, const char* key, int& target, const char* message) {
  if (!list.TryInt(key, target)) {
    ShowPropertyMessage(message);
    return false;
  }
  return true;
}

// An angle row of the arc classes: a number within 0 ... 360.
bool ApplyAngle(const PropertyList& list, const char* key, float& target, const char* not_number,
                const char* out_of_range) {
  // The two messages separate text that is no number from a number outside the range. Both ends
  // are accepted: 0 and 360 pass, while -1 and 360.5 are refused and target keeps its value.
  double v = 0;
  if (!list.TryFloat(key, v)) {
    ShowPropertyMessage(not_number);
    return false;
  }
  if (v < 0 || v > 360) {
    ShowPropertyMessage(out_of_range);
    return false;
  }
  target = static_cast<float>(v);
  return true;
}

// A whole-pixel position typed as a number: truncated, then placed.
bool ApplyAxisFloat(const DrawObjectUnit& o, const PropertyList& list, const char* key, int kind, float& target,
                    const char* message) {
  // Takes decimals where ApplyAxisInt wants an integer, but 12.9 places the point at 12.
  double v = 0;
  if (!list.TryFloat(key, v)) {
    ShowPropertyMessage(message);
    return false;
  }
  target = static_cast<float>(AxisToScreen(AxesOf(o), text::TruncToInt(v), kind));
  return true;
}

// The angle covered from start to end in the direction of growing angles. From 300 to 60 the
// difference is -240, which becomes 120; from 0 to 360 it stays 360, and equal angles give 0. One
// added turn is enough because ApplyAngle keeps both values within 0 to 360.
float SweepOf(float start, float end) {
  float sweep = end - start;
  if (sweep < 0) sweep += 360;
  return sweep;
}

// The line count of a parallel beam: 1 to 10; out of range puts the current
// count back into the row.
bool ApplyRayCount(PropertyList& list, int32_t& count) {
  int n = 0;
  // Rows are found by the title they show, so this text has to match the one ShowProperties gives
  // the row.
  if (!list.TryInt("平行光线的条数", n)) {
    ShowPropertyMessage("平行光线的条数,不是有用的整数,请输入一个1~10整数.");
    return false;
  }
  if (n > 10 || n <= 0) {
    ShowPropertyMessage("平行光线的条数,请输入一个1~10整数");
    // Done for a number out of range only; text that is no integer stays in the row as typed.
    list.SetValue("平行光线的条数", std::to_string(count));
    return false;
  }
  count = n;
  return true;
}

bool ApplySpacing(const PropertyList& list, float& spacing) {
  // The field is a float but takes whole numbers here; a refused row leaves it as it was.
  int v = 0;
  if (!ApplyInt(list, "光线间距", v, "光线间距,不是有用的整数,请输入一个整数")) return false;
  spacing = static_cast<float>(v);
  return true;
}

constexpr const char* kFactorMessage = "折射率倍,不是有用的数值型,请输入一个数值型";

// The rows after the colours that both beams read, stopping at the first
// refused one.
bool ApplyBeamRows(ParallelBeam& b, PropertyList& list) {
  // References into the beam's own ray template: an accepted row moves the beam at once.
  BaseDataStruct& p = b.RayTemplate.start;
  BaseDataStruct& q = b.RayTemplate.direction;
  // At most one message shows, and rows read before the refusal stay stored. With Y1 wrong, the
  // new X1 and X2 are in place, while Y2, the line count, the spacing and the index factor are not
  // read.
  return ApplyAxisInt(b, list, "X1", 1, p.x, "x1,不是有用的整数,请输入一个整数.") &&
         ApplyAxisInt(b, list, "X2", 1, q.x, "x2,不是有用的整数,请输入一个整数.") &&
         ApplyAxisInt(b, list, "Y1", 2, p.y, "y1,不是有用的整数,请输入一个整数.") &&
         ApplyAxisInt(b, list, "Y2", 2, q.y, "y2,不是有用的整数,请输入一个整数.") &&
         ApplyRayCount(list, b.RayCount) && ApplySpacing(list, b.RaySpacing) &&
         ApplyFloat(list, "折射率倍", b.RayTemplate.index_factor, kFactorMessage);
}

}  // namespace

// --- Plane mirror ----------------------------------------------------------------------

void FlatMirror::ShowProperties(PropertyList& list) {
  // The angle is derived from the two points, so its row is read-only and ApplyProperties does not
  // read it.
  list.Fill({AxisRow(*this, "X1", Points[0].x, 1), AxisRow(*this, "Y1", Points[0].y, 2),
             AxisRow(*this, "X2", Points[1].x, 1), AxisRow(*this, "Y2", Points[1].y, 2), L::Colour("颜色", Color),
             L::ReadOnly("角度", FloatText6(DirectionAngle(Points[0], Points[1])))});
}

bool FlatMirror::ApplyProperties(PropertyList& list) {
  // Stored before the coordinates are checked, so the new colour stays even if a coordinate is
  // refused.
  Color = list.ToColour("颜色");
  return ApplyPoints(*this, list, {&Points[0], &Points[1]});
}

// --- Parallel beams --------------------------------------------------------------------

void LampHouse::ShowProperties(PropertyList& list) {
  const BaseDataStruct& p = RayTemplate.start;
  const BaseDataStruct& q = RayTemplate.direction;
  // The beam has two colours, its own and the one in the ray template. The template holds a plain
  // int32_t, hence the cast here and the one back in ApplyProperties.
  list.Fill({AxisRow(*this, "X1", p.x, 1), AxisRow(*this, "Y1", p.y, 2), AxisRow(*this, "X2", q.x, 1),
             AxisRow(*this, "Y2", q.y, 2), L::Colour("颜色", Color),
             L::Colour("发光颜色", static_cast<gfx::Color>(RayTemplate.color)), L::Int("平行光线的条数", RayCount),
             L::Typed("光线间距", FloatText(RaySpacing)), L::ReadOnly("角度", FloatText6(LineAngle(p, q))),
             L::Typed("折射率倍", FloatText6(RayTemplate.index_factor))});
}

bool LampHouse::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  RayTemplate.color = static_cast<int32_t>(list.ToColour("发光颜色"));
  return ApplyBeamRows(*this, list);
}

void ComplexlH::ShowProperties(PropertyList& list) {
  const BaseDataStruct& p = RayTemplate.start;
  const BaseDataStruct& q = RayTemplate.direction;
  // No row for a ray colour, unlike LampHouse: the seven bands keep theirs in BandColors.
  list.Fill({AxisRow(*this, "X1", p.x, 1), AxisRow(*this, "Y1", p.y, 2), AxisRow(*this, "X2", q.x, 1),
             AxisRow(*this, "Y2", q.y, 2), L::Colour("颜色", Color), L::Int("平行光线的条数", RayCount),
             L::Typed("光线间距", FloatText6(RaySpacing)), L::ReadOnly("角度", FloatText6(LineAngle(p, q))),
             L::Typed("折射率倍", FloatText6(RayTemplate.index_factor))});
}

bool ComplexlH::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  return ApplyBeamRows(*this, list);
}

// --- Glass with straight faces ---------------------------------------------------------

void ThreePrism::ShowProperties(PropertyList& list) {
  list.Fill({AxisRow(*this, "X1", V[0].x, 1), AxisRow(*this, "Y1", V[0].y, 2), AxisRow(*this, "X2", V[1].x, 1),
             AxisRow(*this, "Y2", V[1].y, 2), AxisRow(*this, "X3", V[2].x, 1), AxisRow(*this, "Y3", V[2].y, 2),
             L::YesNo("是否填充", Filled != 0, true), L::Colour("填充颜色", FillColor), L::Colour("颜色", Color),
             L::Typed("折射率", FloatText6(Index))});
}

bool ThreePrism::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  FillColor = list.ToColour("填充颜色");
  Filled = list.ToBool("是否填充");
  bool ok = true;
  // Stops at the first refused coordinate and keeps the ones before it. Rows count from 1 and V
  // from 0: "abc" in X2 leaves V[0] updated and V[1] and V[2] as they were.
  for (int i = 0; i < 3 && ok; ++i) {
    const std::string n = std::to_string(i + 1);
    ok = ApplyAxisIntEcho(*this, list, "X" + n, 1, V[static_cast<size_t>(i)].x) &&
         ApplyAxisIntEcho(*this, list, "Y" + n, 2, V[static_cast<size_t>(i)].y);
  }
  // The index row stands left of && and is read even after a refused corner, so a second message
  // can follow.
  return ApplyFloat(list, "折射率", Index, "折射率,不是有用的浮点型,请输入一个浮点数.") && ok;
}

void FourPrism::ShowProperties(PropertyList& list) {
  // P[0] and P[2] are opposite corners in either order; normalizing keeps width and height from
  // going negative. Corners (100, 50) and (20, 90) show 80 and 40. X1 and Y1 still show P[0]
  // itself, which need not be the top left corner.
  const IntRect r = NormalizeRect({Trunc(P[0].x), Trunc(P[0].y), Trunc(P[2].x), Trunc(P[2].y)});
  // Corners at either end of an int are wider apart than an int holds.
  list.Fill({AxisRow(*this, "X1", P[0].x, 1), AxisRow(*this, "Y1", P[0].y, 2),
             L::Int("宽度", text::SaturateToInt(int64_t{r.right} - r.left)),
             L::Int("高度", text::SaturateToInt(int64_t{r.bottom} - r.top)),
             L::YesNo("是否填充", Filled != 0, true), L::Colour("填充颜色", FillColor),
             L::Colour("颜色", Color), L::Typed("折射率", FloatText6(Index))});
}

bool FourPrism::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  FillColor = list.ToColour("填充颜色");
  Filled = list.ToBool("是否填充");
  if (!ApplyAxisInt(*this, list, "X1", 1, P[0].x, "X1,不是有用的数值型,请输入一个数值型.") ||
      !ApplyAxisInt(*this, list, "Y1", 2, P[0].y, "Y1,不是有用的数值型,请输入一个数值型.")) {
    return false;
  }
  // Both sizes go into locals, so the second corner moves only when both are good. Height is read
  // first: if both are wrong, its message is the one shown.
  int h = 0, w = 0;
  if (!ApplyInt(list, "高度", h, "高度,不是有用的数值型,请输入一个数值型.") ||
      !ApplyInt(list, "宽度", w, "宽度,不是有用的数值型,请输入一个数值型.")) {
    return false;
  }
  // These are screen coordinates, so height runs down: from P[0] at (100, 50), width 80 and height
  // 40 ask for a corner at (180, 90).
  SetCorner2(P[0].x + static_cast<float>(w), P[0].y + static_cast<float>(h));
  return ApplyFloat(list, "折射率", Index, "折射率,不是有用的浮点型,请输入一个浮点数.");
}

// --- Irregular body and fibre ----------------------------------------------------------

void FitfulObject::ShowProperties(PropertyList& list) {
  // The vertex count is information: ApplyProperties does not read it, so a changed number has no
  // effect.
  list.Fill({L::YesNo("是否填充", Filled != 0, false), L::Colour("填充颜色", FillColor), L::Colour("颜色", Color),
             L::Int("顶点数", Count())});
}

bool FitfulObject::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  FillColor = list.ToColour("填充颜色");
  Filled = list.ToBool("是否填充");
  // No number is read here, so nothing can be refused.
  return true;
}

void RayFibre::ShowProperties(PropertyList& list) {
  list.Fill({L::ReadOnly("光导纤维直径", FloatText(Diameter)), L::Typed("折射率", FloatText(Index)),
             L::Int("长度数", Count()), L::Colour("颜色", Color)});
}

bool RayFibre::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  if (!ApplyFloat(list, "折射率", Index, "折射率,不是有用的数值型,请输入一个数值型") ||
      !ApplyFloat(list, "光导纤维直径", Diameter, "光导纤维直径,不是有用的数值型,请输入一个数值型")) {
    return false;
  }
  // Reached only with both numbers stored; a refused row returns before the walls are computed
  // again.
  ComputeWalls();
  return true;
}

// --- Labelled sources ------------------------------------------------------------------

void PointLampHouse::ShowProperties(PropertyList& list) {
  list.Fill({L::Colour("颜色", Color), L::Colour("发光颜色", static_cast<gfx::Color>(RayTemplate.color)),
             L::Typed("折射率倍", FloatText6(RayTemplate.index_factor)),
             L::Ellipsis("物体名称", SourceLabel, false)});
}

bool PointLampHouse::ApplyProperties(PropertyList& list) {
  SourceLabel = list.Value("物体名称");
  // An empty name, or one of spaces and tabs, becomes "S", the default of the class, so the sheet
  // stores no blank label. Other names are kept as typed: " A " keeps its spaces.
  if (SourceLabel.find_first_not_of(" \t") == std::string::npos) SourceLabel = "S";
  Color = list.ToColour("颜色");
  RayTemplate.color = static_cast<int32_t>(list.ToColour("发光颜色"));
  return ApplyFloat(list, "折射率倍", RayTemplate.index_factor, kFactorMessage);
}

void RealObject::ShowProperties(PropertyList& list) {
  // No name row here: Draw and GetRays label the two ends A and B themselves.
  list.Fill({L::Colour("颜色", Color), L::Colour("发光颜色", static_cast<gfx::Color>(RayTemplate.color)),
             L::Typed("折射率倍", FloatText6(RayTemplate.index_factor))});
}

bool RealObject::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  RayTemplate.color = static_cast<int32_t>(list.ToColour("发光颜色"));
  return ApplyFloat(list, "折射率倍", RayTemplate.index_factor, kFactorMessage);
}

// --- Axes ------------------------------------------------------------------------------

void ReferenceFrame::ShowProperties(PropertyList& list) {
  // The origin is shown in its own stored coordinates and not through AxisRow, which would measure
  // it from the axis origin, that is from itself.
  list.Fill({L::Typed("标轴原点X", FloatText(Origin.x)), L::Typed("标轴原点Y", FloatText(Origin.y)),
             L::Colour("显示颜色", Color)});
}

bool ReferenceFrame::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("显示颜色");
  bool ok = true;
  int v = 0;
  // Each of the two rows is read whatever the other gives. They are shown through FloatText but
  // must hold whole numbers.
  if (list.TryInt("标轴原点Y", v)) {
    Origin.y = static_cast<float>(v);
  } else {
    ShowPropertyMessage("标轴原点Y,不是有用的整数,请输入一个整数.");
    ok = false;
  }
  if (list.TryInt("标轴原点X", v)) {
    Origin.x = static_cast<float>(v);
  } else {
    ShowPropertyMessage("标轴原点X,不是有用的整数,请输入一个整数.");
    ok = false;
  }
  // Runs after a refusal too, so the scene's origin follows whichever coordinate was accepted:
  // with X 400 and Y "abc" it moves to x 400 at its old height, and the result is still false.
  // Objects adopted by the same scene share this origin, so their sheets then show other
  // coordinates.
  if (Axes) SetAxisOrigin(*Axes, Trunc(Origin.x), Trunc(Origin.y));
  return ok;
}

// --- Arcs: curved mirrors and thick lenses ---------------------------------------------

namespace {

constexpr const char* kRadiusMessage = "半径,不是有用的数值型,请输入一个数值.";
constexpr const char* kAngle1Number = "角度1,不是有用的数值型,请输入一个数值.";
constexpr const char* kAngle1Range = "角度1错误, 请输入0~360之间的值.";
constexpr const char* kAngle2Number = "角度2错误,不是有用的数值型,请输入一个数值.";
constexpr const char* kAngle2Range = "角度2, 请输入0~360之间的值.";
constexpr const char* kCentreXMessage = "圆心X,不是有用的数值型,请输入一个数值.";
constexpr const char* kCentreYMessage = "圆心Y,不是有用的数值型,请输入一个数值.";

// Radius, the two angles and the centre, in the order both arc families
// read them; each accepted row is stored at once.
bool ApplyArc(const DrawObjectUnit& o, const PropertyList& list, float& radius, float& start, float& end,
              BaseDataStruct& centre) {
  // The centre takes decimals but lands on a whole pixel; radius and angles keep their fraction.
  // Sweep is not set here: the callers derive it with SweepOf once this gives true.
  return ApplyFloat(list, "半径", radius, kRadiusMessage) &&
         ApplyAngle(list, "角度1", start, kAngle1Number, kAngle1Range) &&
         ApplyAngle(list, "角度2", end, kAngle2Number, kAngle2Range) &&
         ApplyAxisFloat(o, list, "圆心X", 1, centre.x, kCentreXMessage) &&
         ApplyAxisFloat(o, list, "圆心Y", 2, centre.y, kCentreYMessage);
}

}  // namespace

void CurvedMirror::ShowProperties(PropertyList& list) {
  // The focal length of a curved mirror is half its radius, 50 for a radius of 100; being derived,
  // its row is read-only.
  list.Fill({AxisRow(*this, "圆心X", Centre.x, 1), AxisRow(*this, "圆心Y", Centre.y, 2),
             L::Typed("半径", FloatText6(Radius)), L::Typed("角度1", FloatText6(StartAngle)),
             L::Typed("角度2", FloatText6(EndAngle)), L::Colour("颜色", Color),
             L::ReadOnly("焦距", FloatText6(Radius * 0.5f))});
}

bool CurvedMirror::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  if (!ApplyArc(*this, list, Radius, StartAngle, EndAngle, Centre)) return false;
  // Sweep repeats what the two angles say, so it is renewed as soon as both are stored: 30 and 90
  // give 60.
  Sweep = SweepOf(StartAngle, EndAngle);
  UpdateEnds();
  return true;
}

void ThickLens::ShowProperties(PropertyList& list) {
  // Built as a vector rather than a fixed list because the thickness row appears only for a
  // Concave.
  std::vector<PropertyRow> rows = {AxisRow(*this, "圆心X", Centre.x, 1), AxisRow(*this, "圆心Y", Centre.y, 2),
                                   L::Typed("半径", FloatText6(Radius)), L::Typed("角度1", FloatText6(StartAngle)),
                                   L::Typed("角度2", FloatText6(EndAngle))};
  if (const auto* c = dynamic_cast<const Concave*>(this)) rows.push_back(L::Typed("厚度", FloatText(c->Thickness)));
  rows.push_back(L::Typed("折射率", FloatText6(Index)));
  rows.push_back(L::Colour("颜色", Color));
  rows.push_back(L::YesNo("是否填充", Filled != 0, false));
  rows.push_back(L::Colour("填充颜色", FillColor));
  list.Fill(std::move(rows));
}

bool ThickLens::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  FillColor = list.ToColour("填充颜色");
  Filled = list.ToBool("是否填充");
  if (!ApplyArc(*this, list, Radius, StartAngle, EndAngle, Centre) ||
      !ApplyFloat(list, "折射率", Index, "折射率,不是有用的数值型,请输入一个数值.")) {
    return false;
  }
  // Null for the other lenses, which then skip the thickness row and the 180 degree limit below.
  auto* concave = dynamic_cast<Concave*>(this);
  if (concave && !ApplyFloat(list, "厚度", concave->Thickness, "厚度,不是有用的数值型,请输入一个数值.")) {
    return false;
  }
  Sweep = SweepOf(StartAngle, EndAngle);
  // Exactly 180 is refused as well. From 10 to 200 the sweep is 190, so the angles fall back to
  // -60 and 60, for which SweepOf would also give 120. The radius, centre, index and thickness
  // already accepted stay.
  if (concave && Sweep >= 180) {
    ShowPropertyMessage("两夹角不能大于是180,请入正确的角度1和角度2");
    StartAngle = -60;
    EndAngle = 60;
    Sweep = 120;
    return false;
  }
  // Comes after the numbers read above and the new sweep have been stored.
  UpdateShape();
  return true;
}

// --- Ideal thin lenses -----------------------------------------------------------------

void IdealLens::ShowProperties(PropertyList& list) {
  list.Fill({AxisRow(*this, "X1", P0.x, 1), AxisRow(*this, "Y1", P0.y, 2), AxisRow(*this, "X2", P1.x, 1),
             AxisRow(*this, "Y2", P1.y, 2), L::Colour("颜色", Color), L::Typed("焦距", FloatText6(FocalLength))});
}

bool IdealLens::ApplyProperties(PropertyList& list) {
  Color = list.ToColour("颜色");
  // The coordinates stop at the first refusal, in the order X1, Y1, X2, Y2, and those before it
  // stay stored.
  const bool points = ApplyAxisIntEcho(*this, list, "X1", 1, P0.x) && ApplyAxisIntEcho(*this, list, "Y1", 2, P0.y) &&
                      ApplyAxisIntEcho(*this, list, "X2", 1, P1.x) && ApplyAxisIntEcho(*this, list, "Y2", 2, P1.y);
  // Kept in its own variable so that the focal length is read even when a coordinate was refused;
  // the two results are joined at the end.
  const bool focal = ApplyFloat(list, "焦距", FocalLength, "焦距不是有用的整数,请输入一个整数.");
  // Runs after a refusal too, because some values may already be new: with Y1 wrong, X1 and a
  // valid focal length have still been stored.
  UpdateFocalPoints();
  return points && focal;
}

// The measuring tools and the imaging system have their sheets in
// tool_property_sheets.cpp.

}  // namespace optics
