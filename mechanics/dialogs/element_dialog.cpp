/*
 * Runs the settings dialog of an element kind from constant tables that name its number edits,
 * extra controls, appearance controls and an ordered list of confirm steps. FormActivate copies
 * the slot's record into the working array `work` and into the edit texts; Confirm then runs the
 * steps in order and stops at the first one that returns false. Steps ahead of the write change
 * just the dialog's own state, so a refused confirm leaves the record as it was. Kinds with
 * special needs add hooks for loading, cancelling or reacting to clicks, and these work on the
 * same `work`, `text` and `choice` members. The conversion hook at the end sends stored elements
 * through the same steps with no window, collecting the messages instead of showing them.
 */
#include "mechanics/dialogs/element_dialog.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "mechanics/files/element_variables.h"
#include "mechanics/files/lesson_texts.h"
#include "mechanics/files/old_conversion.h"
#include "mechanics/model/model.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {
namespace {

// The range checks compare against this in radians, because fields marked Conv::Degrees are
// already converted when they reach `work`.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr const char* kTaken = "您输入的对象名称与以有的对象名称重复，请重新输入。";
constexpr const char* kTakenRod = "您输入的对象名称与已有的对象名称重复，请重新输入。";
constexpr const char* kEnterName = "请输入对象名称。";
// Group captions over rows of number edits and lists.
constexpr const char* kPlace = "位置坐标：";
constexpr const char* kCentre = "中心坐标:";
constexpr const char* kFixedEnd = "固定端坐标:";
constexpr const char* kNaturalLength = "弹簧原长:";
constexpr const char* kStiffness = "倔强系数:";
constexpr const char* kEnd1 = "端点[1]坐标:";
constexpr const char* kEnd2 = "端点[2]坐标:";
constexpr const char* kFullWidthName = "名称：";

// ---- list items ------------------------------------------------------------
#define LINE_ITEMS {"无", "实线", "粗实线", "虚线"}
// An entry's position in these lists is the number stored in the attribute record (填充 is stored as
// 1), so reordering or inserting entries changes what existing records mean.
#define FILL_ITEMS {"不填充", "填充"}
#define MARKER_ITEMS {"无", "点", "圆", "矩形", "交叉线"}

// ---- shared steps ----------------------------------------------------------
bool OrderRegion(ElementDialog& d) {
  // The region kinds keep left, lower, right, upper in values 0 to 3. Edges typed the wrong way
  // round are swapped rather than refused: left 5 and right 2 become 2 and 5.
  double* w = d.work.data();
  if (w[0] > w[2]) std::swap(w[0], w[2]);
  if (w[1] > w[3]) std::swap(w[1], w[3]);
  return true;
}

// The checked radio button of the group as the record's type value.
bool RadiosToValue(ElementDialog& d, int index) {
  // The choice is -1 when no button is checked; the clamp stores that as 0, the first type.
  d.work[index] = std::max(0, d.choice["RadioButton1"]);
  return true;
}

// Checks the radio button of a stored type truncated toward zero; other
// values leave the group as it is.
void ValueToRadios(ElementDialog& d, int index, int buttons) {
  // 2.9 checks button 2. For a value such as 7 in a group of three, the group stays on the
  // constructor's button 0, and confirming then stores type 0.
  const int v = text::TruncToInt(d.work[index]);
  if (v >= 0 && v < buttons) d.choice["RadioButton1"] = v;
}

// The object table has no separate count: the first entry with m0 equal to 0 ends it, so entries
// behind such a gap are not counted.
int ObjectCount(const Model& m) {
  int n = 0;
  while (n < kMaxMovingObjects && m.objects[n].m0 != 0) ++n;
  return n;
}

// The moving object an element's record names, nullptr when it names none.
S_OBJ* LinkedObject(ElementDialog& d, int index) {
  // The test is written as a negation so that NaN is refused along with negative values such as -1
  // for "none". The returned pointer leads into the model itself, so changes through it take
  // effect at once.
  const double v = d.work[index];
  if (!(v >= 0) || v >= ObjectCount(d.model())) return nullptr;
  return &d.model().objects[static_cast<int>(v)];
}

// Builds the name step most kinds share: `key` and `text` serve an empty name, `key2` and `text2`
// a name already in use. ElementDialog::NameStep carries it out.
constexpr StepSpec NameStep(int empty_key = 198, const char* taken = kTaken) {
  return {.type = Step::Name, .key = empty_key, .text = kEnterName, .key2 = 296, .text2 = taken};
}
constexpr StepSpec kWrite{.type = Step::Write};

// ---- point charge (2) ----------------------------------------------------------
constexpr NumberField kChargeFields[] = {
    {"Edit2", 0, Conv::Plain, "X:", "m", -1, kPlace},
    {"Edit3", 1, Conv::Plain, "Y:", "m", -1, kPlace},
    {"Edit4", 2, Conv::Plain, "电量 Q:", "C"},
};
// The start of each control id decides how it is loaded and stored: "Shape" is a colour,
// "TrackBar" a position from 0 to 20, and any other id a list position. Renaming a control can
// therefore change how its value is handled.
constexpr AppearanceControl kChargeLook[] = {
    {"Shape1", "边缘颜色：", Attr::Color1},          {"Shape2", "填充颜色：", Attr::Color2},
    {"Shape3", "标记颜色：", Attr::Color3},          {"ComboBox1", "边框样式：", Attr::Style1, LINE_ITEMS},
    {"ComboBox2", "填充样式：", Attr::Style2, FILL_ITEMS}, {"TrackBar1", "绘制大小：", Attr::Level, {}, "小", "大"},
};
// The parse has to come first, since the question reads w[2] from the working array. A negative
// charge passes without a question; just 0 is asked about.
constexpr StepSpec kChargeSteps[] = {
    {.type = Step::Parse, .fields = {"Edit2", "Edit3", "Edit4"}},
    {.type = Step::Question,
     .test = [](const double* w) { return w[2] == 0; },
     .key = 311,
     .text = "您确定这个点电荷电量为 0 吗?",
     .focus = "Edit4"},
    NameStep(),
    kWrite,
};

// ---- gravitation centre (6) ------------------------------------------------------
constexpr NumberField kCentreFields[] = {
    {"Edit2", 0, Conv::Plain, "X:", "m", -1, kPlace},
    {"Edit3", 1, Conv::Plain, "Y:", "m", -1, kPlace},
    {"Edit4", 2, Conv::Plain, "质量 M:", "Kg"},
};
// The style stored for this marker list is 0 for none, 1 for "M" and 2 for "m".
constexpr AppearanceControl kCentreLook[] = {
    {"Shape1", "边缘颜色：", Attr::Color1},
    {"Shape2", "填充颜色：", Attr::Color2},
    {"Shape3", "标记颜色：", Attr::Color3},
    {"ComboBox1", "边框样式：", Attr::Style1, LINE_ITEMS},
    {"ComboBox2", "填充样式：", Attr::Style2, FILL_ITEMS},
    {"ComboBox3", "标记样式：", Attr::Style3, {"无", "M", "m"}},
    {"TrackBar1", "绘制大小：", Attr::Level, {}, "小", "大"},
};
// The negated comparison asks about negative masses and NaN as well as 0.
constexpr StepSpec kCentreSteps[] = {
    {.type = Step::Parse, .fields = {"Edit2", "Edit3", "Edit4"}},
    {.type = Step::Question,
     .test = [](const double* w) { return !(w[2] > 0); },
     .key = 315,
     .text = "您确定这个万有引力质心的质量为 0 吗?",
     .focus = "Edit4"},
    NameStep(),
    kWrite,
};
// The coordinate edits take every valid text into the working copy as it is
// typed and pass over anything else; 确定 converts them again.
void CentreEditChanged(ElementDialog& d, const std::string& id) {
  // The limit on the index leaves the mass out: it reaches `work` at the parse step alone. Ids
  // without a number field give a null `f` and are passed over.
  const NumberField* f = d.Field(id);
  double v = 0;
  if (f && f->index < 2 && ParseNumber(d.text[id], v)) d.work[f->index] = v;
}

// ---- uniform electric field (3) -------------------------------------------------
constexpr NumberField kElectricFields[] = {
    {"Edit2", 3, Conv::Plain, "上边界:", "m"}, {"Edit3", 1, Conv::Plain, "下边界:", "m"},
    {"Edit4", 0, Conv::Plain, "左边界:", "m"}, {"Edit5", 2, Conv::Plain, "右边界:", "m"},
    {"Edit6", 5, Conv::Plain, "E:", "N/C"},    {"Edit7", 4, Conv::Degrees, "电场方向:", "deg"},
};
// The closing `true` marks the slider as inverted: it shows 20 minus the stored number, so a
// stored 4 appears at position 16 and goes back as 4.
constexpr AppearanceControl kElectricLook[] = {
    {"Shape1", "边框颜色：", Attr::Color1},
    {"Shape2", "电力线颜色：", Attr::Color2},
    {"Shape3", "箭头颜色：", Attr::Color3},
    {"ComboBox1", "边框样式：", Attr::Style1, LINE_ITEMS},
    {"ComboBox2", "电力线样式：", Attr::Style2, LINE_ITEMS},
    {"ComboBox3", "箭头样式：", Attr::Style3, {"无", "实心", "空心"}},
    {"TrackBar1", "电力线密度：", Attr::Level, {}, "疏", "密", true},
};
// An empty name is reported before any number is looked at; the later name step still tests its
// form and whether it is taken. The direction limits are exclusive, so 359 degrees passes and 360,
// which is 2π here, is refused.
constexpr StepSpec kElectricSteps[] = {
    {.type = Step::EmptyNameFirst, .key = 198, .text = "请输入对象的名称。", .focus = "Edit1"},
    {.type = Step::Parse, .fields = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}},
    {.type = Step::Question,
     .test = [](const double* w) { return w[5] == 0; },
     .key = 200,
     .text = "您确定这个匀强电场的电场强度为 0 吗?",
     .focus = "Edit6"},
    {.type = Step::Check,
     .test = [](const double* w) { return !(w[4] > -kTwoPi && w[4] < kTwoPi); },
     .key = 215,
     .text = "电场方向的范围是(-360,+360)。",
     .focus = "Edit7"},
    {.type = Step::Custom, .run = OrderRegion},
    NameStep(),
    kWrite,
};

// ---- uniform magnetic field (5) -------------------------------------------------
constexpr NumberField kMagneticFields[] = {
    {"Edit2", 3, Conv::Plain, "上边界:", "m", 0},         {"Edit3", 1, Conv::Plain, "下边界:", "m", 0},
    {"Edit4", 0, Conv::Plain, "左边界:", "m", 0},         {"Edit5", 2, Conv::Plain, "右边界:", "m", 0},
    {"Edit7", kScratch, Conv::Plain, "X:", "m", 1, kCentre},
    {"Edit8", kScratch + 1, Conv::Plain, "Y:", "m", 1, kCentre},
    {"Edit9", kScratch + 2, Conv::Plain, "半径:", "m", 1}, {"Edit6", 5, Conv::Plain, "B:", "T"},
};
constexpr ExtraControl kMagneticExtras[] = {
    {ExtraType::RegionPages, "PageControl1", "", {"矩形", "圆形"}},
    {ExtraType::Radios, "RadioButton1", "磁场方向:", {"垂直向外", "垂直向内"}},
};
constexpr AppearanceControl kMagneticLook[] = {
    {"Shape1", "边框颜色：", Attr::Color1},
    {"Shape2", "磁力线颜色：", Attr::Color2},
    {"ComboBox1", "边框样式：", Attr::Style1, LINE_ITEMS},
    {"ComboBox2", "磁力线样式：", Attr::Style2, {"无", "实线", "粗实线"}},
    {"TrackBar1", "磁力线密度：", Attr::Level, {}, "疏", "密", true},
};
// Fills the circle page from the stored bounds, using the width for the radius: left 2, lower 1,
// right 6, upper 5 give centre (4, 3) and radius 2. These entries live in scratch values outside
// the record, so FormActivate's own loop does not load them. LoadField also notes the shown texts,
// which MagneticRegion later uses to tell whether they were edited.
void MagneticLoad(ElementDialog& d) {
  const double* w = d.work.data();
  d.LoadField("Edit7", (w[0] + w[2]) / 2);
  d.LoadField("Edit8", (w[1] + w[3]) / 2);
  d.LoadField("Edit9", std::fabs(w[0] - w[2]) / 2);
  int& page = d.choice["PageControl1"];
  int& dir = d.choice["RadioButton1"];
  // One number holds both shape and direction: size 1 is a rectangle, size 10 a circle, and the
  // sign gives the direction, positive for outward. Another value leaves neither direction button
  // checked (-1), and MagneticCode then stores outward.
  const double code = w[4];
  // A new field starts as an outward rectangle whatever code its slot holds.
  if (d.IsNew()) {
    page = 0;
    dir = 0;
  } else if (IsCircularRegion(code)) {
    page = 1;
    dir = code == 10 ? 0 : code == -10 ? 1 : -1;
  } else {
    page = 0;
    dir = code == 1 ? 0 : code == -1 ? 1 : -1;
  }
}
// Just the edits of the chosen page are parsed, so an invalid text on the other page does not
// block the confirm.
bool MagneticRegion(ElementDialog& d) {
  static constexpr const char* kRect[] = {"Edit2", "Edit3", "Edit4", "Edit5"};
  static constexpr const char* kCircle[] = {"Edit7", "Edit8", "Edit9"};
  if (d.choice["PageControl1"] == 0) return d.ParseFields(kRect);
  const std::array<double, 4> bounds = {d.work[0], d.work[1], d.work[2], d.work[3]};
  if (!d.ParseFields(kCircle)) return false;
  // A stored circle confirmed with untouched entries keeps its bounds
  // exactly instead of going through centre and radius.
  if (IsCircularRegion(d.RecordValue(4)) && d.Unchanged("Edit7") && d.Unchanged("Edit8") &&
      d.Unchanged("Edit9")) {
    std::copy(bounds.begin(), bounds.end(), d.work.begin());
    return true;
  }
  // Builds the square around the circle: centre (4, 3) with radius 2 gives left 2, right 6, value
  // 1 as 5 and value 3 as 1. The vertical pair is upside down at this point, so OrderRegion has to
  // run afterwards; it also straightens the bounds of a negative radius.
  const double x = d.work[kScratch], y = d.work[kScratch + 1], r = d.work[kScratch + 2];
  d.work[0] = x - r;
  d.work[2] = x + r;
  d.work[1] = y + r;
  d.work[3] = y - r;
  return true;
}
bool MagneticCode(ElementDialog& d) {
  // Packs both choices into the code that MagneticLoad reads back: an inward circle becomes -10,
  // an outward rectangle 1.
  const bool into = d.choice["RadioButton1"] == 1;
  const bool circle = d.choice["PageControl1"] == 1;
  d.work[4] = (into ? -1.0 : 1.0) * (circle ? 10.0 : 1.0);
  return true;
}
// Reading the region is a custom step because the page decides which edits count. OrderRegion has
// to follow it, as a circle leaves its lower and upper bounds exchanged.
constexpr StepSpec kMagneticSteps[] = {
    {.type = Step::Custom, .run = MagneticRegion},
    {.type = Step::Parse, .fields = {"Edit6"}},
    {.type = Step::Question,
     .test = [](const double* w) { return w[5] == 0; },
     .key = 229,
     .text = "您确定这个匀强磁场的磁感应强度为 0 吗?",
     .focus = "Edit6"},
    {.type = Step::Custom, .run = OrderRegion},
    {.type = Step::Custom, .run = MagneticCode},
    NameStep(),
    kWrite,
};

// ---- damping medium (7) ------------------------------------------------------------
constexpr NumberField kDampingFields[] = {
    {"Edit2", 3, Conv::Plain, "上边界:", "m"}, {"Edit3", 1, Conv::Plain, "下边界:", "m"},
    {"Edit4", 0, Conv::Plain, "左边界:", "m"}, {"Edit5", 2, Conv::Plain, "右边界:", "m"},
    {"Edit6", 4, Conv::Plain, "N:", "", -1, "相关系数:"}, {"Edit7", 5, Conv::Plain, "K:", "", -1, "相关系数:"},
};
// The position of the checked button is stored as value 6 of the record, so the order of these
// formulas is part of the stored data.
constexpr ExtraControl kDampingExtras[] = {
    {ExtraType::Radios, "RadioButton1", "计算方法选择:",
     {"力 = N * 速度", "力 = N * 质量 * 速度 ", "力 = N * 体积 * 速度"}},
};
constexpr AppearanceControl kDampingLook[] = {
    {"Shape1", "边框颜色：", Attr::Color1},
    {"Shape2", "填充颜色：", Attr::Color2},
    {"Shape3", "杂点颜色：", Attr::Color3},
    {"ComboBox1", "边框样式：", Attr::Style1, LINE_ITEMS},
    {"ComboBox2", "填充样式：", Attr::Style2, FILL_ITEMS},
    {"ComboBox3", "杂点样式：", Attr::Style3, {"无杂点", "有杂点"}},
    {"TrackBar1", "杂点密度：", Attr::Level, {}, "疏", "密"},
};
// RadiosToValue puts the chosen formula into `work` before the write copies all seven values. K is
// parsed but has no range check.
constexpr StepSpec kDampingSteps[] = {
    {.type = Step::Parse, .fields = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}},
    {.type = Step::Question,
     .test = [](const double* w) { return !(w[4] > 0); },
     .key = 278,
     .text = "您确定这个阻尼系数'N'小于或等于 0 吗?",
     .focus = "Edit6"},
    {.type = Step::Custom, .run = [](ElementDialog& d) { return RadiosToValue(d, 6); }},
    {.type = Step::Custom, .run = OrderRegion},
    NameStep(),
    kWrite,
};

// ---- hanging spring (12) -------------------------------------------------------------
constexpr NumberField kHangingSpringFields[] = {
    {"Edit3", 0, Conv::Plain, "X:", "m", -1, kFixedEnd},
    {"Edit4", 1, Conv::Plain, "Y:", "m", -1, kFixedEnd},
    {"Edit6", 2, Conv::Plain, "L:", "m", -1, kNaturalLength},
    {"Edit5", 3, Conv::Plain, "K:", "N/m", -1, kStiffness},
};
// The 5 is the record value from which FormActivate picks the list entry. HangingSpringChoices
// writes the choice back to the same place.
constexpr ExtraControl kHangingSpringExtras[] = {
    {ExtraType::ObjectList, "ComboBox1", "悬挂的质点名称:", {}, 5},
    {ExtraType::Radios, "RadioButton1", "作用类型:", {"双方向作用", "拉伸时作用", "压缩时作用"}},
};
// The two sliders are kept in different attribute fields: the spring's density in style3, its
// thickness in the field that Attr::Level stands for.
constexpr AppearanceControl kSpringLook[] = {
    {"Shape1", "固定端颜色：", Attr::Color1},
    {"ComboBox2", "固定端样式：", Attr::Style1, MARKER_ITEMS},
    {"Shape2", "弹簧颜色：", Attr::Color2},
    {"ComboBox3", "弹簧样式：", Attr::Style2, {"无", "细线", "粗线", "虚线"}},
    {"TrackBar1", "弹簧密度：", Attr::Style3, {}, "疏", "密"},
    {"TrackBar2", "弹簧粗细：", Attr::Level, {}, "细", "粗"},
};
// Both spring kinds keep the natural length in value 2 and the stiffness in value 3, so they share
// this check and the question below. A length of exactly 0 is accepted.
constexpr StepSpec kSpringLengthCheck{.type = Step::Check,
                                      .test = [](const double* w) { return w[2] < 0; },
                                      .key = 237,
                                      .text = "弹簧的原长不能小于零。"};
constexpr StepSpec kSpringQuestion{.type = Step::Question,
                                   .test = [](const double* w) { return !(w[3] > 0); },
                                   .key = 238,
                                   .text = "您确定这个弹簧的倔强系数小于或等于 0 吗?"};
// Returns a copy of a shared step with its own focus edit, needed because the dialogs number their
// edits differently: the length is Edit6 for a hanging spring and Edit5 for a connecting one.
constexpr StepSpec WithFocus(StepSpec s, const char* focus) {
  s.focus = focus;
  return s;
}
// Completes values 4 (type) and 5 (object index) from the controls. The list gives -1 when nothing
// is chosen, which the test below turns into a refusal.
bool HangingSpringChoices(ElementDialog& d) {
  RadiosToValue(d, 4);
  d.work[5] = d.choice["ComboBox1"];
  // A spring always hangs an object: an unchosen one is refused.
  if (d.work[5] < 0)
    return d.Fail(KeyedMessage(0, "请选择悬挂的质点。"), "ComboBox1");
  return true;
}
constexpr StepSpec kHangingSpringSteps[] = {
    {.type = Step::Parse, .fields = {"Edit3", "Edit4", "Edit5", "Edit6"}},
    WithFocus(kSpringLengthCheck, "Edit6"),
    WithFocus(kSpringQuestion, "Edit5"),
    {.type = Step::Custom, .run = HangingSpringChoices},
    NameStep(),
    kWrite,
};

// ---- connecting spring (13) --------------------------------------------------------
constexpr NumberField kConnectingSpringFields[] = {
    {"Edit5", 2, Conv::Plain, "L:", "m", -1, kNaturalLength},
    {"Edit4", 3, Conv::Plain, "K:", "N/m", -1, kStiffness},
};
// The numbers 0 and 1 are the record values holding the object index of each end.
constexpr ExtraControl kConnectingSpringExtras[] = {
    {ExtraType::ObjectList, "ComboBox1", "质点1:", {}, 0, "连接的运动对象名称:"},
    {ExtraType::ObjectList, "ComboBox2", "质点2:", {}, 1, "连接的运动对象名称:"},
    {ExtraType::Radios, "RadioButton1", "作用条件:", {"无条件作用", "拉伸时作用", "压缩时作用"}},
};
constexpr AppearanceControl kConnectingSpringLook[] = {
    {"Shape2", "弹簧颜色：", Attr::Color2},
    {"ComboBox4", "弹簧样式：", Attr::Style2, LINE_ITEMS},
    {"TrackBar1", "弹簧密度：", Attr::Style3, {}, "疏", "密"},
    {"TrackBar2", "弹簧粗细：", Attr::Level, {}, "细", "粗"},
};
// Works on values 0 and 1, which come from the record or from SpringEndChanged. The equality test
// comes first, so two unchosen ends (-1 and -1) get the "same object" message; one unchosen end
// gets the second message with the focus on its own list.
bool SpringEnds(ElementDialog& d) {
  if (d.work[0] == d.work[1])
    return d.Fail(KeyedMessage(246, "弹簧的两端不能连在同一个质点上。"), "ComboBox1");
  // Both ends must name an object: a spring with a loose end is refused.
  const int n = ObjectCount(d.model());
  for (int end = 0; end < 2; ++end) {
    // An index at or beyond the current object count is refused too, for instance 3 when three
    // objects exist.
    if (!(d.work[end] >= 0 && d.work[end] < n))
      return d.Fail(KeyedMessage(0, "请选择弹簧两端连接的质点。"), end == 0 ? "ComboBox1" : "ComboBox2");
  }
  return true;
}
// Copies the choice into `work` right away. No confirm step reads these two lists, so without this
// a newly chosen end would not be stored.
void SpringEndChanged(ElementDialog& d, const std::string& id) {
  d.work[id == "ComboBox1" ? 0 : 1] = d.choice[id];
}
constexpr StepSpec kConnectingSpringSteps[] = {
    {.type = Step::Parse, .fields = {"Edit4", "Edit5"}},
    {.type = Step::Custom, .run = SpringEnds},
    WithFocus(kSpringLengthCheck, "Edit5"),
    WithFocus(kSpringQuestion, "Edit4"),
    {.type = Step::Custom, .run = [](ElementDialog& d) { return RadiosToValue(d, 4); }},
    NameStep(),
    kWrite,
};

// ---- straight track (14) --------------------------------------------------------------
constexpr NumberField kStraightFields[] = {
    {"Edit2", 5, Conv::Plain, "X:", "m", -1, kEnd1},
    {"Edit3", 6, Conv::Plain, "Y:", "m", -1, kEnd1},
    {"Edit4", 7, Conv::Plain, "X:", "m", -1, kEnd2},
    {"Edit5", 8, Conv::Plain, "Y:", "m", -1, kEnd2},
    // The polar entries of end point 2, in place of the two above.
    {"Edit6", kScratch, Conv::Sig5, "长度:", "m", -1, kEnd2},
    {"Edit7", kScratch + 1, Conv::Sig5, "角度:", "deg", -1, kEnd2},
    {"Edit8", 9, Conv::Plain, "摩擦系数:", ""},
    {"Edit9", 10, Conv::Plain, "静摩擦系数:", ""},
};
// The mode is just a way of typing end point 2. It is not part of the record, which holds
// cartesian coordinates in either case.
constexpr ExtraControl kStraightExtras[] = {
    {ExtraType::Radios, "RadioButton1", "", {"直角坐标方式", "极坐标方式"}},
};
// Shared by the straight and the arc track.
constexpr AppearanceControl kTrackLook[] = {
    {"Shape1", "轨道颜色：", Attr::Color1},
    {"ComboBox1", "轨道样式：", Attr::Style1, LINE_ITEMS},
};
// The mode conversions: "请输入一个实数。" in a box with one OK button; the
// tab stays as it is.
bool ConvertForMode(ElementDialog& d, std::initializer_list<const char*> ids) {
  // Reads the text even where it is unchanged since loading, unlike ParseFields. Values converted
  // before a failing edit stay in `work`, which does no harm to the record. Angles stay in degrees
  // here.
  for (const char* id : ids) {
    double v = 0;
    if (!ParseNumber(d.text[id], v)) {
      d.last_message = KeyedMessage(258, "请输入一个实数。", MessageBoxKind::OkBox);
      d.Sink().Show(d.last_message);
      d.focus = id;
      return false;
    }
    d.work[d.Field(id)->index] = v;
  }
  return true;
}
// Shows one pair of entries for end point 2 and empties the hidden pair. Callers have to read the
// old pair before this call, because its text is gone afterwards.
void ShowMode(ElementDialog& d, bool polar) {
  d.shown["Edit4"] = d.shown["Edit5"] = !polar;
  d.shown["Edit6"] = d.shown["Edit7"] = polar;
  for (const char* id : {"Edit4", "Edit5", "Edit6", "Edit7"})
    if (!d.shown[id]) d.text[id].clear();
}
// Turns the typed end points into length and direction. A text that is not a number leaves the
// mode and all the texts as they were.
bool ToPolar(ElementDialog& d) {
  if (!ConvertForMode(d, {"Edit2", "Edit3", "Edit4", "Edit5"})) return false;
  const double dx = d.work[7] - d.work[5], dy = d.work[8] - d.work[6];
  double direction;
  // A vertical track is handled apart to avoid dividing by zero; two coinciding end points get
  // direction 0.
  if (dx == 0) {
    direction = dy == 0 ? 0 : dy > 0 ? 90 : 270;
  } else {
    // The arctangent covers just -90 to 90 degrees, so the quadrant is restored by hand into 0 to
    // 360. From (0, 0) to (-1, -1) it gives 45, then 225; to (1, -1) it gives -45, then 315.
    direction = std::atan(dy / dx) * 180 / std::numbers::pi;
    if (dx < 0) direction += 180;
    if (direction < 0) direction += 360;
  }
  ShowMode(d, true);
  // The entries are rounded to five digits, so switching there and back can move end point 2
  // slightly: a length of √2 shows as 1.4142, and at 225 degrees that returns as -0.99999 instead
  // of -1.
  d.SetFieldText("Edit6", std::sqrt(dx * dx + dy * dy), Conv::Sig5);
  d.SetFieldText("Edit7", direction, Conv::Sig5);
  return true;
}
// The angle is held in degrees in the scratch value and becomes radians in this function. The
// results go into the edits with five digits, and the parse step of a later confirm reads those
// texts.
bool ToCartesian(ElementDialog& d) {
  if (!ConvertForMode(d, {"Edit2", "Edit3", "Edit6", "Edit7"})) return false;
  const double length = d.work[kScratch], theta = d.work[kScratch + 1] / 180 * std::numbers::pi;
  ShowMode(d, false);
  d.SetFieldText("Edit4", d.work[5] + length * std::cos(theta), Conv::Sig5);
  d.SetFieldText("Edit5", d.work[6] + length * std::sin(theta), Conv::Sig5);
  return true;
}
// The mode changes after a successful conversion, so with an invalid entry the old button stays
// current. Clicking the current button does nothing, which keeps its entries from being converted
// and emptied.
bool StraightRadio(ElementDialog& d, int button) {
  int& mode = d.choice["RadioButton1"];
  if (button == mode) return true;
  if (!(button == 1 ? ToPolar(d) : ToCartesian(d))) return false;
  mode = button;
  return true;
}
// Has to be the first step: in polar mode Edit4 and Edit5 are empty and the following parse would
// refuse them. An invalid polar entry ends the confirm here.
bool StraightPolarFirst(ElementDialog& d) {
  if (d.choice["RadioButton1"] != 1) return true;
  // After the conversion the edits are the cartesian ones, so the dialog is
  // in cartesian mode: a second 确定 reads them instead of the emptied
  // polar entries.
  return StraightRadio(d, 0);
}
// Values 0 to 4 are derived from the end points in 5 to 8 through a temporary track. This has to
// run between the parse and the write, or the record would keep the line of the old end points.
bool StraightLine(ElementDialog& d) {
  StraightTrack t;
  double* w = d.work.data();
  t.x1 = w[5];
  t.y1 = w[6];
  t.x2 = w[7];
  t.y2 = w[8];
  UpdateTrackLine(t);
  w[0] = t.a;
  w[1] = t.b;
  w[2] = t.c;
  w[3] = t.norm;
  w[4] = t.angle;
  return true;
}
// Each friction edit is parsed and checked before the next one is parsed, so a negative value in
// Edit8 is reported ahead of an invalid text in Edit9. The name step has message keys of its own,
// 256 and 257.
constexpr StepSpec kStraightSteps[] = {
    {.type = Step::Custom, .run = StraightPolarFirst},
    {.type = Step::Parse, .fields = {"Edit2", "Edit3", "Edit4", "Edit5"}},
    {.type = Step::Parse, .fields = {"Edit8"}},
    {.type = Step::Check,
     .test = [](const double* w) { return w[9] < 0; },
     .key = 254,
     .text = "摩擦系数不能小于零。",
     .box = MessageBoxKind::Plain,
     .focus = "Edit8"},
    {.type = Step::Parse, .fields = {"Edit9"}},
    {.type = Step::Check,
     .test = [](const double* w) { return w[10] < 0; },
     .key = 255,
     .text = "最大静摩擦力不能小于零。",
     .box = MessageBoxKind::Plain,
     .focus = "Edit9"},
    {.type = Step::Name, .key = 256, .text = kEnterName, .key2 = 257, .text2 = kTaken},
    {.type = Step::Custom, .run = StraightLine},
    kWrite,
};
// Opens in cartesian mode, matching the button checked by the constructor, with the polar entries
// hidden and empty.
void StraightLoad(ElementDialog& d) { ShowMode(d, false); }

// ---- arc track (15) ----------------------------------------------------------------
constexpr NumberField kArcFields[] = {
    {"Edit2", 0, Conv::Plain, "X:", "m", -1, kCentre}, {"Edit3", 1, Conv::Plain, "Y:", "m", -1, kCentre},
    {"Edit4", 4, Conv::Plain, "半径:", "m"},       {"Edit5", 2, Conv::Degrees, "起始角:", "deg"},
    {"Edit6", 3, Conv::Degrees, "终止角:", "deg"}, {"Edit8", 5, Conv::Plain, "摩擦系数:", ""},
    {"Edit9", 6, Conv::Plain, "静摩擦系数:", ""},
};
// Both limits are allowed, since a full circle from 0 to 360 degrees needs exactly 2π.
bool OutOfTurn(double a) { return a < -kTwoPi || a > kTwoPi; }
// The end angle has to be the greater one, so an arc across 0 degrees is typed as -10 to 10; 350
// to 10 is refused. The radius must be positive because a radius of 0 marks the end of the arc
// table.
constexpr StepSpec kArcSteps[] = {
    {.type = Step::Parse, .fields = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"}},
    {.type = Step::Check,
     .test = [](const double* w) { return !(w[3] > w[2]); },
     .key = 265,
     .text = "终止角必须大于起始角。",
     .focus = "Edit5"},
    {.type = Step::Check,
     .test = [](const double* w) { return !(w[4] > 0); },
     .key = 266,
     .text = "圆弧型轨道的半径必须大于零.",
     .focus = "Edit4"},
    {.type = Step::Check,
     .test = [](const double* w) { return OutOfTurn(w[2]); },
     .key = 267,
     .text = "起始角的范围是[-360,+360]。",
     .focus = "Edit5"},
    {.type = Step::Check,
     .test = [](const double* w) { return OutOfTurn(w[3]); },
     .key = 268,
     .text = "终止角的范围是[-360,+360]。",
     .focus = "Edit6"},
    {.type = Step::Parse, .fields = {"Edit8"}},
    {.type = Step::Check,
     .test = [](const double* w) { return w[5] < 0; },
     .key = 270,
     .text = "摩擦系数不能小于零。",
     .box = MessageBoxKind::Plain,
     .focus = "Edit8"},
    {.type = Step::Parse, .fields = {"Edit9"}},
    {.type = Step::Check,
     .test = [](const double* w) { return w[6] < 0; },
     .key = 269,
     .text = "最大静摩擦力不能小于零。",
     .box = MessageBoxKind::Plain,
     .focus = "Edit9"},
    NameStep(),
    kWrite,
};
void ArcPrepare(ElementDialog& d) {
  // A new arc is offered as a full circle whatever its slot holds.
  if (!d.IsNew()) return;
  // FormActivate calls this before it fills the edits, so they show 0 and 360.
  d.work[2] = 0;
  d.work[3] = kTwoPi;
}
void ArcCancel(ElementDialog& d) {
  // Only the arc just made goes: its radius ends the table's loops and its
  // emptied name lets the close-up remove it. An existing arc is untouched.
  if (!d.IsNew()) return;
  d.RecordValue(4) = 0;
  d.SlotName().clear();
  d.model().CompactArcTracks();
}

// ---- hanging string (16) and rod (18) -----------------------------------------------------
constexpr NumberField kHangingLinkFields[] = {
    {"Edit3", 0, Conv::Plain, "X:", "m", -1, kFixedEnd},
    {"Edit4", 1, Conv::Plain, "Y:", "m", -1, kFixedEnd},
    {"Edit2", 2, Conv::Sig4, "长度:", "m"},
};
// The label just shows the name of the object in value 5. The link cannot be changed here, and the
// write puts the same index back.
constexpr ExtraControl kHangingStringExtras[] = {
    {ExtraType::ObjectLabel, "Label4", "悬挂:", {}, 5},
};
constexpr ExtraControl kHangingRodExtras[] = {
    {ExtraType::ObjectLabel, "Label4", "悬挂：", {}, 5},
};
constexpr AppearanceControl kStringLook[] = {
    {"Shape1", "固定端颜色：", Attr::Color1},
    {"ComboBox2", "固定端样式：", Attr::Style1, MARKER_ITEMS},
    {"Shape2", "细绳颜色:", Attr::Color2},
    {"ComboBox3", "细绳样式:", Attr::Style2, LINE_ITEMS},
};
constexpr AppearanceControl kRodLook[] = {
    {"Shape1", "固定端颜色：", Attr::Color1},
    {"ComboBox2", "固定端样式：", Attr::Style1, MARKER_ITEMS},
    {"Shape2", "细绳颜色：", Attr::Color2},
    {"ComboBox3", "细绳样式：", Attr::Style2, LINE_ITEMS},
};
// Puts the hung object on the ray from the fixed end through its initial
// position, at the entered length, and refreshes every link length.
bool MoveHungObject(ElementDialog& d) {
  // With the fixed end at (0, 0), an object at (3, 4) and a length of 10, the object moves to (6,
  // 8). A link that names no object moves nothing, but the lengths are still refreshed.
  if (S_OBJ* o = LinkedObject(d, 5)) {
    const double x = d.work[0], y = d.work[1], l = d.work[2];
    const double theta = VectorAngle(o->x0 - x, o->y0 - y);
    o->x0 = x + l * std::cos(theta);
    o->y0 = y + l * std::sin(theta);
  }
  d.model().RefreshHangingLengths();
  return true;
}
bool MarkString(ElementDialog& d) {
  const S_OBJ* o = LinkedObject(d, 5);
  // Scales with the hung mass and inversely with the length: m0 of 2 on a length of 0.5 gives
  // 400000. The length check has to come earlier to rule out dividing by zero. Without a linked
  // object the value is 1.
  d.work[3] = o ? o->m0 * 100000.0 / d.work[2] : 1.0;
  // A linked object has a non-zero m0, so 0 can arise just from a quotient too small to represent;
  // the guard keeps the mark non-zero even then.
  if (d.work[3] == 0) d.work[3] = 1.0;
  // Value 4 is 1 for the string and the rope, while MarkRod stores 0 there for both rods.
  d.work[4] = 1.0;
  return true;
}
bool MarkRod(ElementDialog& d) {
  d.work[3] = 1.0;
  d.work[4] = 0.0;
  return true;
}
// MarkString divides by the length and so follows its check. MoveHungObject comes after the write
// because it refreshes lengths in the model, which must already hold the new record.
constexpr StepSpec kHangingStringSteps[] = {
    {.type = Step::Parse, .fields = {"Edit3", "Edit4", "Edit2"}},
    {.type = Step::Check,
     .test = [](const double* w) { return !(w[2] > 0); },
     .key = 288,
     .text = "绳子的长度必须大于零。",
     .focus = "Edit2"},
    NameStep(),
    {.type = Step::Custom, .run = MarkString},
    kWrite,
    {.type = Step::Custom, .run = MoveHungObject},
};
// Same order as for the string; the rod's mark is a constant, independent of mass and length.
constexpr StepSpec kHangingRodSteps[] = {
    {.type = Step::Parse, .fields = {"Edit3", "Edit4", "Edit2"}},
    {.type = Step::Check,
     .test = [](const double* w) { return !(w[2] > 0); },
     .key = 298,
     .text = "刚杆的长度必须大于零。",
     .focus = "Edit2"},
    NameStep(198, kTakenRod),
    {.type = Step::Custom, .run = MarkRod},
    kWrite,
    {.type = Step::Custom, .run = MoveHungObject},
};

// ---- connecting rope (17) and rod (19) -------------------------------------------------
constexpr ExtraControl kConnectingLinkExtras[] = {
    {ExtraType::ObjectLabel, "Label3", "连接：", {}, 0},
    {ExtraType::ObjectLabel, "Label4", "", {}, 1},
};
constexpr AppearanceControl kConnectingLinkLook[] = {
    {"Shape2", "细绳颜色：", Attr::Color2},
    {"ComboBox3", "细绳样式：", Attr::Style2, LINE_ITEMS},
};
// There are no number edits, so values 0 to 2 go back to the record as they were loaded; the marks
// and the name are what the steps set.
constexpr StepSpec kRopeSteps[] = {
    NameStep(),
    {.type = Step::Custom,
     .run =
         [](ElementDialog& d) {
           d.work[3] = 1.0;
           d.work[4] = 1.0;
           return true;
         }},
    kWrite,
};
// The rod keeps the length it was made with (the link refresh keeps it up
// to date) and is marked in use with 1, which no mass can truncate to 0.
constexpr StepSpec kConnectingRodSteps[] = {
    NameStep(198, kTakenRod),
    {.type = Step::Custom, .run = MarkRod},
    kWrite,
};

// ---- nail (20) and pulley (21) -------------------------------------------------------
constexpr NumberField kPointFields[] = {
    {"Edit2", 0, Conv::Plain, "X:", "m", -1, kPlace},
    {"Edit3", 1, Conv::Plain, "Y:", "m", -1, kPlace},
};
constexpr AppearanceControl kNailLook[] = {
    {"Shape1", "边缘颜色：", Attr::Color1},
    {"ComboBox1", "边缘样式：", Attr::Style1, LINE_ITEMS},
    {"Shape2", "填充颜色：", Attr::Color2},
    {"ComboBox2", "填充样式：", Attr::Style2, FILL_ITEMS},
    {"Shape3", "标记颜色：", Attr::Color3},
    {"ComboBox3", "标记样式：", Attr::Style3, {"无", "点", "叉"}},
    {"TrackBar1", "绘制大小：", Attr::Level, {}, "小", "大"},
};
constexpr AppearanceControl kPulleyLook[] = {
    {"Shape1", "外圆颜色：", Attr::Color1},
    {"ComboBox1", "外圆样式：", Attr::Style1, {"无", "空心圆", "实心圆"}},
    {"Shape2", "内圆颜色：", Attr::Color2},
    {"ComboBox2", "内圆样式：", Attr::Style2, {"无", "空心圆", "实心圆"}},
    {"TrackBar1", "绘制大小：", Attr::Level, {}, "小", "大"},
};
// The early empty-name step puts that message ahead of any complaint about the coordinates, as for
// the electric field.
constexpr StepSpec kPointSteps[] = {
    {.type = Step::EmptyNameFirst, .key = 198, .text = kEnterName, .focus = "Edit1"},
    {.type = Step::Parse, .fields = {"Edit2", "Edit3"}},
    NameStep(),
    kWrite,
};
// A new nail or pulley that is not confirmed leaves nothing behind: its
// attribute record, appended by the creator, goes with it.
void PointCancel(ElementDialog& d) {
  if (!d.IsNew()) return;
  // Write sets `used` to 1, so a non-zero mark means the element was confirmed and must stay.
  const int32_t used = d.Kind() == kNail ? d.model().nails[d.Slot()].used : d.model().pulleys[d.Slot()].used;
  if (used != 0) return;
  // The name in the slot is the link to the attribute record. FormActivate leaves it in place for
  // nails and pulleys, unlike the other new elements, so that it can still be found here.
  const int i = d.model().FindObjectByName(d.SlotName());
  if (i >= 0) {
    SUB_STRUCT& a = d.model().registry.Edit(i);
    a.kind = 0;
    a.name.clear();
    d.model().PurgeUnnamedObjects();
  }
  // Cleared last, because the search above needs the name.
  d.SlotName().clear();
}

#undef LINE_ITEMS
#undef FILL_ITEMS
#undef MARKER_ITEMS

// Both spring kinds keep their type in value 4, with three possible buttons.
void LoadTypeRadios4(ElementDialog& d) { ValueToRadios(d, 4, 3); }

// Each kind names only the parts its dialog has; the others keep their
// defaults on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const ElementDialogSpec kSpecs[] = {
    {.kind = kPointCharge, .form_class = "TForm7", .caption = "点电荷设置", .value_count = 3,
     .invalid_key = 309, .grid_tab = "参数列表", .fields = kChargeFields, .appearance = kChargeLook,
     .steps = kChargeSteps},
    {.kind = kElectricField, .form_class = "TForm11", .caption = "匀强电场设置", .value_count = 6,
     .invalid_key = 199, .literal_tip = true, .fields = kElectricFields, .appearance = kElectricLook,
     .steps = kElectricSteps},
    {.kind = kMagneticField, .form_class = "TForm13", .caption = "匀强磁场设置", .value_count = 6,
     .invalid_key = 228, .fields = kMagneticFields, .extras = kMagneticExtras, .appearance = kMagneticLook,
     .steps = kMagneticSteps, .load = MagneticLoad},
    {.kind = kGravitationCentre, .form_class = "TForm9", .caption = "万有引力质心设置", .value_count = 3,
     .invalid_key = 309, .grid_tab = "参数列表", .name_label = kFullWidthName, .fields = kCentreFields, .appearance = kCentreLook,
     .steps = kCentreSteps, .edit_changed = CentreEditChanged},
    {.kind = kDampingMedium, .form_class = "TForm23", .caption = "阻尼介质设置", .value_count = 7,
     .invalid_key = 228, .fields = kDampingFields, .extras = kDampingExtras, .appearance = kDampingLook,
     .steps = kDampingSteps, .load = [](ElementDialog& d) { ValueToRadios(d, 6, 3); }},
    {.kind = kHangingSpring, .form_class = "TForm15", .caption = "悬挂型弹簧设置", .value_count = 6,
     .invalid_key = 228, .fields = kHangingSpringFields, .extras = kHangingSpringExtras,
     .appearance = kSpringLook, .steps = kHangingSpringSteps, .load = LoadTypeRadios4},
    {.kind = kConnectingSpring, .form_class = "TForm17", .caption = "连接型弹簧设置", .value_count = 5,
     .invalid_key = 228, .fields = kConnectingSpringFields, .extras = kConnectingSpringExtras,
     .appearance = kConnectingSpringLook, .steps = kConnectingSpringSteps, .load = LoadTypeRadios4,
     .list_changed = SpringEndChanged},
    {.kind = kStraightTrack, .form_class = "TForm19", .caption = "直线型轨道设置", .value_count = 11,
     .invalid_key = 228, .fields = kStraightFields, .extras = kStraightExtras, .appearance = kTrackLook,
     .steps = kStraightSteps, .load = StraightLoad, .radio_clicked = StraightRadio},
    {.kind = kArcTrack, .form_class = "TForm21", .caption = "圆弧型轨道设置", .value_count = 7,
     .invalid_key = 228, .fields = kArcFields, .appearance = kTrackLook, .steps = kArcSteps,
     .prepare = ArcPrepare, .cancel = ArcCancel},
    {.kind = kHangingString, .form_class = "TForm33", .caption = "悬挂细绳设置", .value_count = 6,
     .invalid_key = 228, .fields = kHangingLinkFields, .extras = kHangingStringExtras, .appearance = kStringLook,
     .steps = kHangingStringSteps},
    {.kind = kConnectingRope, .form_class = "TForm37", .caption = "连接型绳子设置", .value_count = 5,
     .invalid_key = 228, .name_label = kFullWidthName, .extras = kConnectingLinkExtras, .appearance = kConnectingLinkLook,
     .steps = kRopeSteps},
    {.kind = kHangingRod, .form_class = "TForm39", .caption = "悬挂刚杆设置", .value_count = 6,
     .invalid_key = 199, .fields = kHangingLinkFields, .extras = kHangingRodExtras, .appearance = kRodLook,
     .steps = kHangingRodSteps},
    {.kind = kConnectingRod, .form_class = "TForm41", .caption = "连接刚杆设置", .value_count = 5,
     .invalid_key = 228, .extras = kConnectingLinkExtras, .appearance = kConnectingLinkLook,
     .steps = kConnectingRodSteps},
    {.kind = kNail, .form_class = "TForm_ding_zi", .caption = "钉子设置", .value_count = 2,
     .invalid_key = 309, .name_label = kFullWidthName, .fields = kPointFields, .appearance = kNailLook, .steps = kPointSteps,
     .cancel = PointCancel},
    {.kind = kPulley, .form_class = "TForm_hua_lun", .caption = "滑轮设置", .value_count = 2,
     .invalid_key = 309, .name_label = kFullWidthName, .fields = kPointFields, .appearance = kPulleyLook, .steps = kPointSteps,
     .cancel = PointCancel},
};
#pragma GCC diagnostic pop

// Nails and pulleys live in tables of their own, and a new one keeps its name in its slot while
// the dialog is open; several methods branch on this.
bool IsPointKind(int kind) { return kind == kNail || kind == kPulley; }

// Returns a pointer into the record, so loading and writing share one mapping from control to
// field. Attr::Level maps to `density` even where the slider stands for a size. The final return
// covers values outside the enumeration.
int32_t* AttrField(SUB_STRUCT& a, Attr f) {
  switch (f) {
    case Attr::Color1:
      return &a.color1;
    case Attr::Color2:
      return &a.color2;
    case Attr::Color3:
      return &a.color3;
    case Attr::Style1:
      return &a.style1;
    case Attr::Style2:
      return &a.style2;
    case Attr::Style3:
      return &a.style3;
    case Attr::Level:
      return &a.density;
  }
  return &a.density;
}

bool StartsWith(const char* s, const char* prefix) { return std::string_view(s).starts_with(prefix); }

// The collected messages and the result are dropped, so an element that fails a check keeps its
// record unchanged. Kinds without a dialog are skipped.
void ConvertHook(Model& model, int kind, int slot) {
  if (!ElementDialogSpecOf(kind)) return;
  CollectingSink unshown;
  ConfirmElementHidden(model, kind, slot, unshown);
}

}  // namespace

// Returns nullptr for a kind without a dialog, which callers use as a test; otherwise the pointer
// leads to a constant table entry that lasts for the whole run.
const ElementDialogSpec* ElementDialogSpecOf(int kind) {
  for (const ElementDialogSpec& s : kSpecs)
    if (s.kind == kind) return &s;
  return nullptr;
}

bool ValidObjectName(const std::string& name) {
  if (name.empty()) return false;
  if (name.find_first_of(".,{} \t\r\n") != std::string::npos) return false;
  // Searched as a whole string, since find_first_of compares single bytes and would match parts of
  // other Chinese characters. "球1" is accepted; "球 1" is refused with either kind of space.
  return name.find("\u3000") == std::string::npos;  // ideographic space
}

namespace {
// Called from the constructor's initialiser list, so an unknown kind or a slot out of range throws
// before any member relies on it.
const ElementDialogSpec& CheckedSpec(int kind, int slot) {
  const ElementDialogSpec* spec = ElementDialogSpecOf(kind);
  if (!spec) throw std::invalid_argument("no element dialog for kind " + std::to_string(kind));
  if (slot < 0 || slot >= kMaxElements) throw std::out_of_range("element slot " + std::to_string(slot));
  return *spec;
}
}  // namespace

// Sets up the controls without reading the record; FormActivate does that. The dialog keeps
// references to the model and the sink, so both have to outlive it.
ElementDialog::ElementDialog(Model& model, int kind, int slot, bool is_new, MessageSink& sink)
    : model_(model), spec_(CheckedSpec(kind, slot)), slot_(slot), is_new_(is_new), sink_(sink) {
  for (const NumberField& f : spec_.fields) {
    // The bare subscript creates an empty entry, so each number edit has a text from the start.
    text[f.id];
    shown[f.id] = true;
  }
  for (const ExtraControl& e : spec_.extras) {
    // Radio groups start with their first button checked, as designed;
    // lists start with nothing chosen.
    if (e.type == ExtraType::Radios || e.type == ExtraType::RegionPages) choice[e.id] = 0;
    if (e.type == ExtraType::ObjectList) choice[e.id] = -1;
  }
}

// Returns a reference into the model, so assigning to it changes the record at once. For nails and
// pulleys, index 0 is x and any other index is y.
double& ElementDialog::RecordValue(int i) {
  if (spec_.kind == kNail) return i == 0 ? model_.nails[slot_].x : model_.nails[slot_].y;
  if (spec_.kind == kPulley) return i == 0 ? model_.pulleys[slot_].x : model_.pulleys[slot_].y;
  return model_.ElementTableOf(spec_.kind)->Value(slot_, i);
}

// Also a reference into the model: clearing or assigning it changes the slot's name directly,
// without touching the attribute record of the same name.
std::string& ElementDialog::SlotName() {
  if (spec_.kind == kNail) return model_.nails[slot_].name;
  if (spec_.kind == kPulley) return model_.pulleys[slot_].name;
  return model_.ElementTableOf(spec_.kind)->Name(slot_);
}

// Compares texts, not numbers: "1.0" typed over a loaded "1" counts as changed, while retyping "1"
// does not. An edit that was never loaded counts as changed.
bool ElementDialog::Unchanged(const std::string& id) const {
  const auto loaded = loaded_.find(id);
  const auto now = text.find(id);
  return loaded != loaded_.end() && now != text.end() && loaded->second.text == now->second;
}

const NumberField* ElementDialog::Field(const std::string& id) const {
  for (const NumberField& f : spec_.fields)
    if (id == f.id) return &f;
  return nullptr;
}

// Goes by the page chosen in the dialog and not by the stored code, so the variable grid can
// follow a choice that is not yet confirmed.
bool ElementDialog::CircularRegion() const {
  if (spec_.kind != kMagneticField) return false;
  const auto it = choice.find("PageControl1");
  return it != choice.end() && it->second == 1;
}

// Changes the text alone and leaves the noted loaded value as it is. Conv::Degrees expects
// radians.
void ElementDialog::SetFieldText(const std::string& id, double value, Conv conv) {
  switch (conv) {
    case Conv::Plain:
      text[id] = ShowNumber(value);
      break;
    case Conv::Degrees:
      text[id] = ShowDegrees(value);
      break;
    case Conv::Sig4:
      text[id] = ShowNumber(value, 4);
      break;
    case Conv::Sig5:
      text[id] = ShowNumber(value, 5);
      break;
  }
}

// Notes the shown text together with the unrounded value. A third in a Sig4 field shows as 0.3333,
// and confirming the untouched text stores the full value.
void ElementDialog::LoadField(const std::string& id, double value) {
  const NumberField* f = Field(id);
  SetFieldText(id, value, f ? f->conv : Conv::Plain);
  loaded_[id] = {text[id], value};
}

// The order matters: the prepare hook adjusts `work` before the edits are filled from it, the
// attribute record is looked up while the slot still has its name, and the load hook runs once the
// general loading is done.
void ElementDialog::FormActivate() {
  work.fill(0.0);
  for (int i = 0; i < spec_.value_count; ++i) work[i] = RecordValue(i);
  if (spec_.prepare) spec_.prepare(*this);
  // Fields at or beyond value_count are scratch entries with no stored value; the load hook fills
  // them where a kind needs it.
  for (const NumberField& f : spec_.fields)
    if (f.index < spec_.value_count) LoadField(f.id, work[f.index]);
  name = SlotName();
  // Without an attribute record of this name, the flags and appearance controls keep the values
  // they had.
  if (const int i = model_.FindObjectByName(name); i >= 0) {
    const SUB_STRUCT& a = model_.registry[i];
    enabled = a.enable != 0;
    visible = a.visible != 0;
    for (const AppearanceControl& c : spec_.appearance) {
      // The cast serves AttrField, which takes a changeable record; here the value is just read.
      const int32_t v = *AttrField(const_cast<SUB_STRUCT&>(a), c.field);
      if (StartsWith(c.id, "Shape")) {
        swatch[c.id].color = static_cast<gfx::Color>(v);
      } else if (StartsWith(c.id, "TrackBar")) {
        // Brings a stored number onto the slider: 25 is shown as 20, and confirming then stores
        // 20.
        choice[c.id] = std::clamp(c.inverted ? 20 - v : v, 0, 20);
      } else {
        // The list has a fixed size and its first null entry ends it, so the real number of items
        // is counted here.
        int items = 0;
        while (items < static_cast<int>(c.items.size()) && c.items[items]) ++items;
        choice[c.id] = v >= 0 && v < items ? v : -1;
      }
    }
  }
  object_names.clear();
  for (int i = 0; i < ObjectCount(model_); ++i) object_names.push_back(model_.objects[i].name);
  for (const ExtraControl& e : spec_.extras) {
    if (e.type == ExtraType::ObjectList) {
      const int v = text::TruncToInt(work[e.record_index]);
      // An index with no matching object shows as nothing chosen.
      choice[e.id] = v >= 0 && v < static_cast<int>(object_names.size()) ? v : -1;
    } else if (e.type == ExtraType::ObjectLabel) {
      const S_OBJ* o = LinkedObject(*this, e.record_index);
      label[e.id] = o ? o->name : std::string();
    }
  }
  // Kept before the slot name is cleared below. The attribute record still carries this name, and
  // Write needs it to rename that record.
  old_name = SlotName();
  if (is_new_ && !IsPointKind(spec_.kind)) SlotName().clear();
  if (spec_.load) spec_.load(*this);
  confirmed = false;
  // Comes after the load hook, which may choose the circular page and so change the grid's rows.
  make_bl();
}

// Returns false so that a step can end with `return Fail(...)`. It switches to tab 0 before
// setting the focus.
bool ElementDialog::Fail(const DialogMessage& message, const std::string& focus_id) {
  last_message = message;
  sink_.Show(message);
  tab = 0;
  focus = focus_id;
  return false;
}

// A yes lets the confirm go on and leaves tab and focus alone; a no acts like a failed check.
bool ElementDialog::Ask(const DialogMessage& question, const std::string& focus_id) {
  last_message = question;
  if (sink_.Show(question)) return true;
  tab = 0;
  focus = focus_id;
  return false;
}

bool ElementDialog::ParseFields(std::span<const char* const> ids) {
  for (const char* id : ids) {
    // A step's id list has a fixed size, and its first null entry marks the end of the ids in use.
    if (!id) break;
    // Each id passed in has to be in the kind's field table, because `f` is used below without a
    // null test.
    const NumberField* f = Field(id);
    const std::string& t = text[id];
    double v = 0;
    const auto loaded = loaded_.find(id);
    if (loaded != loaded_.end() && loaded->second.text == t) {
      // Unchanged: the value itself, not its shown digits.
      v = loaded->second.value;
    } else if (ParseNumber(t, v)) {
      // Applies to newly typed angles alone: 90 becomes π/2. The loaded value taken above is
      // already in radians and must not be converted again.
      if (f->conv == Conv::Degrees) v = DegreesToRadians(v);
    } else {
      DialogMessage m = InvalidNumberMessage(t, spec_.invalid_key);
      // Kinds with literal_tip carry this fixed title instead of the translated one.
      if (spec_.literal_tip) m.title = "提示";
      return Fail(m, id);
    }
    work[f->index] = v;
  }
  return true;
}

// Tests run from the simplest to the widest: empty, badly formed, then already in use. Each
// refusal puts the focus on the name edit.
bool ElementDialog::NameStep(const StepSpec& step) {
  if (name.empty()) return Fail(KeyedMessage(step.key, step.text), "Edit1");
  if (!ValidObjectName(name))
    return Fail(KeyedMessage(0, "对象名称不能含有“.”、“,”、空格或花括号。"), "Edit1");
  if (auto unkept = UnkeptTextRefusal("对象名称", name)) return Fail(KeyedMessage(0, unkept->c_str()), "Edit1");
  const int found = model_.FindObjectByName(name);
  bool taken;
  if (is_new_ && !IsPointKind(spec_.kind)) {
    // The creator appended the new element's record last; its own default
    // name (the name as loaded) is never taken.
    taken = found >= 0 && found != model_.registry.Count() - 1 && name != old_name;
  } else {
    // An existing element, nail or pulley may keep its own name; any other name found in the
    // registry is taken.
    taken = found >= 0 && name != old_name;
  }
  // Moving objects and auxiliary points share the one name space.
  taken = taken || model_.FindObjectIndex(1, name) >= 0 || model_.FindObjectIndex(2, name) >= 0;
  if (taken) return Fail(KeyedMessage(step.key2, step.text2), "Edit1");
  return true;
}

// Stores values, name and appearance in that order. The attribute record is tied to the slot by
// name, so both have to end up with the new one.
void ElementDialog::Write() {
  for (int i = 0; i < spec_.value_count; ++i) RecordValue(i) = work[i];
  // Marks the nail as confirmed, so that PointCancel leaves it in place.
  if (spec_.kind == kNail) model_.nails[slot_].used = 1;
  if (spec_.kind == kPulley) model_.pulleys[slot_].used = 1;
  // Uses the name noted at load, since the slot of a new element has been cleared by now. It has
  // to come before the lookup below, which searches for the new name.
  if (old_name != name) model_.RenameObject(old_name, name);
  SlotName() = name;
  const int i = model_.FindObjectByName(name);
  // Values and name are stored by now; without an attribute record just the flags and the
  // appearance are skipped.
  if (i < 0) return;
  SUB_STRUCT& a = model_.registry.Edit(i);
  a.enable = enabled ? 1 : 0;
  a.visible = visible ? 1 : 0;
  for (const AppearanceControl& c : spec_.appearance) {
    int32_t& field = *AttrField(a, c.field);
    if (StartsWith(c.id, "Shape")) {
      field = static_cast<int32_t>(swatch[c.id].color);
    } else if (StartsWith(c.id, "TrackBar")) {
      // Reverses the loading: position 16 on an inverted slider is stored as 4.
      field = c.inverted ? 20 - choice[c.id] : choice[c.id];
    } else {
      field = choice[c.id];
    }
  }
}

// True means go on with the next step, false ends the confirm.
bool ElementDialog::RunStep(const StepSpec& step) {
  switch (step.type) {
    case Step::EmptyNameFirst:
      if (!name.empty()) return true;
      {
        DialogMessage m = KeyedMessage(step.key, step.text);
        if (spec_.literal_tip) m.title = "提示";
        return Fail(m, "Edit1");
      }
    case Step::Parse:
      return ParseFields(step.fields);
    case Step::Check:
      // A test answers true for a value that breaks the rule, not for a good one.
      if (!step.test(work.data())) return true;
      return Fail(KeyedMessage(step.key, step.text, step.box), step.focus);
    case Step::Question: {
      // Asked for new elements alone, so changing an existing element or running hidden never
      // raises a question.
      if (!is_new_ || !step.test(work.data())) return true;
      return Ask(KeyedMessage(step.key, step.text, MessageBoxKind::Question), step.focus);
    }
    case Step::Custom:
      return step.run(*this);
    case Step::Name:
      return NameStep(step);
    case Step::Write:
      Write();
      return true;
  }
  return true;
}

bool ElementDialog::Confirm() {
  // Steps behind the write are not undone if one fails, so whatever can refuse has to stand ahead
  // of it.
  for (const StepSpec& step : spec_.steps)
    if (!RunStep(step)) return false;
  make_bl();
  confirmed = true;
  return true;
}

void ElementDialog::Cancel() {
  // Kinds without a cancel hook leave the model as it is.
  if (spec_.cancel) spec_.cancel(*this);
}

void ElementDialog::PageChanged(int index) {
  tab = index;
  // Rebuilt on each page change, because the name or the region page may have been edited since.
  make_bl();
}

// Uses the name in the edit, not the stored one, so the variable names shown follow an unconfirmed
// change.
void ElementDialog::make_bl() { grid = VariableGridRows(spec_.kind, name, CircularRegion()); }

// Returns false when the kind's hook refuses the click, as the straight track does for an entry
// that is not a number. The hook then has to set the choice itself.
bool ElementDialog::RadioClicked(int button) {
  if (spec_.radio_clicked) return spec_.radio_clicked(*this, button);
  choice["RadioButton1"] = button;
  return true;
}

void ElementDialog::ListChanged(const std::string& id, int item) {
  // Set before the hook runs, because SpringEndChanged reads the new choice from here.
  choice[id] = item;
  if (spec_.list_changed) spec_.list_changed(*this, id);
}

void ElementDialog::EditChanged(const std::string& id, const std::string& new_text) {
  // Stored first, since the hook parses the text from here.
  text[id] = new_text;
  if (spec_.edit_changed) spec_.edit_changed(*this, id);
}

// Opens the element as an existing one, so its name stays in place, new-element defaults are not
// applied and questions are skipped. A kind or slot out of range gives false here, where the
// constructor would throw.
bool ConfirmElementHidden(Model& model, int kind, int slot, MessageSink& sink) {
  if (!ElementDialogSpecOf(kind) || slot < 0 || slot >= kMaxElements) return false;
  ElementDialog d(model, kind, slot, false, sink);
  d.FormShow();
  d.FormActivate();
  return d.Confirm();
}

// Must be called before elements are converted, or ConvertHook does not take part.
void InstallElementDialogConversion() { SetConvertElementHook(&ConvertHook); }

}  // namespace mech
