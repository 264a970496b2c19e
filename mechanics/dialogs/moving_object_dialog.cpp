/*
 * Builds the tabbed settings window of one moving object and moves values between its controls and
 * a MovingObjectEditor, which holds the form values and does the loading, checking and storing.
 * Larger actions run in a fixed order: Pull copies the controls into editor.form, an editor method
 * works on it, and Push shows the result. When the editor refuses, it fills an EditorMessage,
 * which ShowMessage displays. Smaller actions write straight to the editor and redraw a preview.
 * While Push sets controls it raises pushing_, and the handlers that test this flag then return at
 * once. The two functions at the end create an editor for a single run, one with the window and
 * one without.
 */
#include "mechanics/dialogs/moving_object_dialog.h"

#include "mechanics/dialogs/dialog_pieces.h"
#include "platform/sys/tr.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/form_placement.h"

namespace mech {
namespace {

// Vertical distance between rows. Edits are 22 high, so 6 pixels stay free between them; the third
// row of a group starts at 24 + 2 * 28 = 80.
constexpr int kRow = 28;

// The switches of 动态显示 (vector display) and 闪照设置 (strobe images):
// check box number, caption and the record byte it stands for.
struct SwitchRow {
  // Key of the box in switches_. It also decides, through IsVectorSwitch, which record the index
  // below refers to, so the index means nothing without it.
  int number;
  const char* caption;
  int index;
};
// No height is stored: the constructor derives it from the number of rows, so a longer group can
// run into the one placed below it.
struct SwitchGroup {
  const char* caption;
  int left, top, width;
  std::vector<SwitchRow> rows;
};

// The force switches lie one after another in each record, in the order of the kForce constants,
// so the offset from the first one is the force itself.
constexpr int VecForce(int force) { return static_cast<int>(kVecFirstForce) + force; }
constexpr int StrobeForce(int force) { return static_cast<int>(kStrobeFirstForce) + force; }

// Built on the first call and then shared. The constructor, Pull and Push all walk this table, so
// a new row gets its box and both copies at once, provided IsVectorSwitch accepts its number.
// Numbers must be unique across both tables, because all the boxes live in the one map switches_.
const std::vector<SwitchGroup>& VectorGroups() {
  static const std::vector<SwitchGroup> groups = {
      {"速度矢量", 6, 36, 320, {{4, "显示速度矢量", kVecVelocity}, {6, "显示速度 Vx 分矢量", kVecVx}, {7, "显示速度 Vy 分矢量", kVecVy}}},
      {"加速度矢量", 334, 36, 320,
       {{8, "显示加速度矢量", kVecAcceleration}, {9, "显示加速度 ax 分矢量", kVecAx}, {10, "显示加速度 ay 分矢量", kVecAy}}},
      {"被动力矢量", 6, 140, 320,
       {{12, "显示弹簧的弹力", VecForce(kForceSpring)},
        {13, "显示绳子和刚杆的力", VecForce(kForceStringRod)},
        {14, "显示支持力", VecForce(kForceSupport)},
        {15, "显示摩擦力", VecForce(kForceFriction)}}},
      {"其它力矢量", 334, 140, 320,
       {{16, "显示电场力", VecForce(kForceElectric)},
        {17, "显示洛仑兹力", VecForce(kForceLorentz)},
        {18, "显示重力矢量", VecForce(kForceGravity)},
        {19, "显示人为外力矢量", VecForce(kForceApplied)},
        {20, "显示合力的矢量", VecForce(kForceResultant)}}},
  };
  return groups;
}

// Positions have to leave room for the computed heights. The four rows of 被动力矢量 make 26 + 24 * 4 =
// 122, so that group ends at 36 + 122 = 158, just above 其它力矢量 at 166.
const std::vector<SwitchGroup>& StrobeGroups() {
  static const std::vector<SwitchGroup> groups = {
      {"位移显示", 6, 36, 160, {{21, "X 分量值", kStrobeX}, {22, "Y 分量值", kStrobeY}}},
      {"速度显示", 172, 36, 160,
       {{23, "Vx 分量值", kStrobeVx},
        {24, "Vy 分量值", kStrobeVy},
        {25, "速度绝对值", kStrobeSpeed},
        {26, "速度角(°)", kStrobeVDeg},
        {27, "速度矢量", kStrobeVelocityVector},
        {28, "速度 Vx 分矢量", kStrobeVxVector},
        {29, "速度 Vy 分矢量", kStrobeVyVector}}},
      {"加速度显示", 338, 36, 160,
       {{30, "ax 分量值", kStrobeAx},
        {31, "ay 分量值", kStrobeAy},
        {32, "加速度绝对值", kStrobeAccel},
        {33, "加速度角(°)", kStrobeADeg},
        {34, "加速度矢量", kStrobeAccelVector},
        {35, "加速度 ax 分矢量", kStrobeAxVector},
        {36, "加速度 ay 分矢量", kStrobeAyVector}}},
      {"被动力矢量", 504, 36, 160,
       {{37, "显示弹簧的弹力", StrobeForce(kForceSpring)},
        {38, "显示绳子和刚杆的力", StrobeForce(kForceStringRod)},
        {39, "显示支持力", StrobeForce(kForceSupport)},
        {40, "显示摩擦力", StrobeForce(kForceFriction)}}},
      {"其它力矢量", 504, 166, 160,
       {{41, "显示电场力", StrobeForce(kForceElectric)},
        {42, "显示洛仑兹力", StrobeForce(kForceLorentz)},
        {43, "显示重力矢量", StrobeForce(kForceGravity)},
        {44, "显示人为外力矢量", StrobeForce(kForceApplied)},
        {45, "显示合力的矢量", StrobeForce(kForceResultant)}}},
  };
  return groups;
}

// Separates the two records by box number: 4, 6 to 10 and 12 to 20 belong to form.vectors, the
// rest to form.strobes. Box 5 falls between them but is a strobe switch.
bool IsVectorSwitch(int n) { return n == 4 || (n >= 6 && n <= 10) || (n >= 12 && n <= 20); }

// The custom-variable edits: group, label of each of its four quantities.
struct CustomGroup {
  const char* caption;
  int left, top;
  // The order matters: label r of group g names custom quantity g * 4 + r. 速度角v_deg is row 3 of
  // group 1 and so stands beside custom_[7].
  std::array<const char*, 4> labels;
};
constexpr std::array<CustomGroup, 4> kCustomGroups = {{
    {"位移变量", 6, 6, {"位移 x 分量:", "位移 y 分量:", "位移绝对值 r:", "位移角 deg:"}},
    {"速度变量", 338, 6, {"速度 Vx 分量:", "速度 Vy 分量:", "速度绝对值|V|:", "速度角v_deg:"}},
    {"加速度变量 (只读)", 6, 154, {"加速度 ax 分量:", "加速度 ay 分量:", "加速度绝对值|a|", "加速度角a_deg:"}},
    {"外力变量", 338, 154, {"外力 Fx 分量:", "外力 Fy 分量:", "外力绝对值|F|:", "外力角F_deg:"}},
}};

// Labels are separate controls, so hiding an edit leaves its caption and unit on the window unless
// they are hidden here as well.
void ShowAll(const std::vector<ui::Label*>& labels, bool shown) {
  for (ui::Label* l : labels) l->SetVisible(shown);
}

}  // namespace

// Each control takes its parent in its constructor, so a parent has to be declared before its
// children in the class; C++ initialises members in declaration order, whatever the order of this
// list. The body does the layout and attaches handlers, while the object's values arrive later,
// through FormShow.
TForm4::TForm4(ui::Form* owner, MovingObjectEditor& e)
    : ui::Form(owner),
      editor(e),
      PageControl2(*this),
      TabSheet3(PageControl2, "物理属性"),
      TabSheet4(PageControl2, "外观属性"),
      TabSheet5(PageControl2, "动态显示"),
      TabSheet6(PageControl2, "闪照设置"),
      TabSheet7(PageControl2, "变量列表"),
      TabSheet8(PageControl2, "自定义变量"),
      GroupBox4(TabSheet3),
      GroupBox3(TabSheet3),
      GroupBox1(TabSheet3),
      GroupBox2(TabSheet3),
      GroupBox7(TabSheet3),
      GroupBox6(TabSheet3),
      GroupBox5(TabSheet3),
      GroupBox21(TabSheet3),
      Edit10(GroupBox4),
      Edit1(GroupBox4),
      Edit2(GroupBox4),
      Edit3(GroupBox4),
      Edit27(GroupBox4),
      Edit4(GroupBox3),
      Edit5(GroupBox3),
      VelocityModes(GroupBox1),
      ForceModes(GroupBox2),
      RadioButton1(VelocityModes),
      RadioButton2(VelocityModes),
      RadioButton3(ForceModes),
      RadioButton4(ForceModes),
      Edit6(GroupBox1),
      Edit7(GroupBox1),
      Edit11(GroupBox1),
      Edit12(GroupBox1),
      Edit8(GroupBox2),
      Edit9(GroupBox2),
      Edit13(GroupBox2),
      Edit14(GroupBox2),
      Edit16(GroupBox7),
      Edit17(GroupBox7),
      Edit18(GroupBox7),
      CheckBox3(GroupBox7),
      Edit19(GroupBox6),
      Edit20(GroupBox6),
      Edit21(GroupBox6),
      Edit22(GroupBox6),
      RadioButton5(GroupBox5),
      RadioButton6(GroupBox5),
      Edit23(GroupBox5),
      Edit24(GroupBox5),
      Edit25(GroupBox5),
      Edit26(GroupBox5),
      Image3(GroupBox21),
      Shape2(TabSheet4),
      PageControl1(TabSheet4),
      TabSheet1(PageControl1, "使用小球"),
      TabSheet2(PageControl1, "使用贴图"),
      Image1(TabSheet1),
      ScrollBar1(TabSheet1),
      ScrollBar2(TabSheet1),
      ScrollBar3(TabSheet1),
      Image2(TabSheet2),
      Button1(TabSheet2, *this),
      Button2(TabSheet2, *this),
      CheckBox11(TabSheet2),
      Shape1(TabSheet2),
      GifModes(TabSheet2),
      RadioButton9(GifModes),
      RadioButton8(GifModes),
      RadioButton7(GifModes),
      SpeedLabel(TabSheet2),
      SlowLabel(TabSheet2),
      FastLabel(TabSheet2),
      TrackBar1(TabSheet2),
      CheckBox1(TabSheet5),
      CheckBox2(TabSheet6),
      Edit15(TabSheet6),
      StringGrid1(TabSheet7),
      CheckBox46(*this),
      CheckBox47(*this),
      BitBtn2(*this, *this),
      BitBtn3(*this, *this) {
  SetCaption("运动对象设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(700, 450);
  PageControl2.SetBounds(8, 8, 684, 384);

  // ---- 物理属性 ---------------------------------------------------------------
  auto row = [&](ui::Panel& group, const std::string& label, ui::Edit& edit, const std::string& unit, int top,
                 int label_width, int edit_width, std::vector<ui::Label*>* both = nullptr) {
    // One labelled row. With a label width of 70 and an edit width of 100 the edit covers 78 to
    // 178 and the unit starts at 182, four pixels further on.
    ui::Label& l = AddLabel(group, label, 8, top, label_width);
    edit.SetBounds(8 + label_width, top, edit_width, 22);
    // Collects the caption and the unit so that ShowAll can later switch them together with the
    // edit.
    if (both) both->push_back(&l);
    if (!unit.empty()) {
      ui::Label& u = AddLabel(group, unit, 12 + label_width + edit_width, top, 34);
      if (both) both->push_back(&u);
    }
  };
  Group(GroupBox4, TabSheet3, "基本属性", 6, 4, 210, 168);
  row(GroupBox4, "名称:", Edit10, "", 24, 70, 100);
  row(GroupBox4, "质量 M:", Edit1, "Kg", 24 + kRow, 70, 100);
  row(GroupBox4, "半径 R:", Edit2, "m", 24 + 2 * kRow, 70, 100, &radius_);
  row(GroupBox4, "电量 Q:", Edit3, "C", 24 + 3 * kRow, 70, 100, &charge_);
  row(GroupBox4, "弹性系数:", Edit27, "", 24 + 4 * kRow, 70, 100, &elasticity_);
  Group(GroupBox3, TabSheet3, "初位移", 6, 178, 210, 84);
  row(GroupBox3, "X:", Edit4, "m", 24, 70, 100);
  row(GroupBox3, "Y:", Edit5, "m", 24 + kRow, 70, 100);

  auto modes = [&](ui::Panel& group, const std::string& caption, int top, ui::Panel& box, ui::RadioButton& a,
                   ui::RadioButton& b) {
    Group(group, TabSheet3, caption, 222, top, 200, 126);
    box.SetBevelOuter(ui::Bevel::None);
    box.SetBounds(4, 20, 192, 26);
    a.SetCaption("直角坐标方式");
    a.SetBounds(2, 2, 96, 22);
    b.SetCaption("极坐标方式");
    b.SetBounds(98, 2, 92, 22);
    // Cartesian entry is only the starting state; Push sets both buttons from the loaded form.
    a.SetChecked(true);
  };
  modes(GroupBox1, "初速度", 4, VelocityModes, RadioButton1, RadioButton2);
  row(GroupBox1, "Vx:", Edit6, "m/s", 52, 50, 96, &cartesian_v_);
  row(GroupBox1, "Vy:", Edit7, "m/s", 52 + kRow, 50, 96, &cartesian_v_);
  // The polar rows use the same two places as the cartesian ones, 52 and 80. Push must therefore
  // show exactly one pair, or the edits would cover each other.
  row(GroupBox1, "|V|:", Edit11, "m/s", 52, 50, 96, &polar_v_);
  row(GroupBox1, "V_deg:", Edit12, "deg", 52 + kRow, 50, 96, &polar_v_);
  modes(GroupBox2, "其它外力作用", 136, ForceModes, RadioButton3, RadioButton4);
  row(GroupBox2, "Fx:", Edit8, "N", 52, 50, 96, &cartesian_f_);
  row(GroupBox2, "Fy:", Edit9, "N", 52 + kRow, 50, 96, &cartesian_f_);
  row(GroupBox2, "|F|:", Edit13, "N", 52, 50, 96, &polar_f_);
  row(GroupBox2, "F_deg:", Edit14, "deg", 52 + kRow, 50, 96, &polar_f_);

  // The four groups that share one place.
  Group(GroupBox7, TabSheet3, "滑块属性", 428, 4, 244, 262);
  row(GroupBox7, "滑块长度:", Edit16, "m", 24, 90, 90);
  row(GroupBox7, "滑块高度:", Edit17, "m", 24 + kRow, 90, 90);
  // Nothing below makes this row visible again, yet Pull and Push still copy the text of Edit18,
  // so its value in editor.form passes through the dialog.
  std::vector<ui::Label*> resistance;
  row(GroupBox7, "运动对象在其中受到的阻力:", Edit18, "N", 24 + 3 * kRow, 90, 90, &resistance);
  ShowAll(resistance, false);
  Edit18.Hide();
  CheckBox3.SetCaption("固定在对象上");
  CheckBox3.SetBounds(8, 24 + 2 * kRow, 200, 22);
  // Same bounds as the other three groups in this place. Push compares the layout's group number
  // with 21, 7, 6 and 5, so at most one of them is visible.
  Group(GroupBox6, TabSheet3, "平板属性", 428, 4, 244, 262);
  row(GroupBox6, "平板长度:", Edit19, "m", 24, 140, 60);
  row(GroupBox6, "平板高度:", Edit20, "m", 24 + kRow, 140, 60);
  row(GroupBox6, "平板与地面的摩擦系数:", Edit21, "", 24 + 2 * kRow, 140, 60);
  row(GroupBox6, "平板与滑块间的摩擦系数:", Edit22, "", 24 + 3 * kRow, 140, 60);
  Group(GroupBox5, TabSheet3, "斜面属性", 428, 4, 244, 262);
  RadioButton5.SetCaption("左边");
  RadioButton5.SetBounds(8, 22, 70, 22);
  RadioButton6.SetCaption("右边");
  RadioButton6.SetBounds(90, 22, 70, 22);
  row(GroupBox5, "斜面高度:", Edit23, "m", 24 + kRow, 140, 60);
  row(GroupBox5, "倾斜角度:", Edit24, "deg", 24 + 2 * kRow, 140, 60);
  row(GroupBox5, "斜面与地面的摩擦系数:", Edit25, "", 24 + 3 * kRow, 140, 60);
  row(GroupBox5, "斜面与滑块间的摩擦系数:", Edit26, "", 24 + 4 * kRow, 140, 60);
  Group(GroupBox21, TabSheet3, "预览", 428, 4, 244, 262);
  Image3.SetBounds(8, 24, kSmallPreviewWidth, kSmallPreviewHeight);
  // The bitmap gets the size of the control here, because SmallPreview later draws into it.
  Image3.Picture().SetSize(kSmallPreviewWidth, kSmallPreviewHeight);
  // A click on the preview leads to the appearance tab, which has index 1.
  Image3.on_mouse_up = [this](ui::MouseButton, ui::ShiftState, int, int) { PageControl2.SetActivePageIndex(1); };

  // ---- 外观属性 -----------------------------------------------------------------
  AddLabel(TabSheet4, "颜色:", 8, 8, 40);
  Shape2.SetBounds(52, 6, 60, 22);
  PageControl1.SetBounds(6, 34, 664, 316);
  Image1.SetBounds(6, 6, kBallPreviewWidth, kBallPreviewHeight);
  Image1.Picture().SetSize(kBallPreviewWidth, kBallPreviewHeight);
  const char* colours[] = {"红", "绿", "蓝"};
  ui::ScrollBar* bars[] = {&ScrollBar1, &ScrollBar2, &ScrollBar3};
  // The three bars share one handler that reads all their positions, so it need not know which bar
  // moved. The range 0 to 255 is that of one colour channel.
  for (int k = 0; k < 3; ++k) {
    AddLabel(TabSheet1, colours[k], 310, 24 + 40 * k, 24);
    bars[k]->SetBounds(340, 24 + 40 * k, 280, 18);
    bars[k]->SetRange(0, 255);
    bars[k]->on_change = [this] { ScrollBar1Change(); };
  }
  Image2.SetBounds(6, 6, kPicturePreviewWidth, kPicturePreviewHeight);
  // The bitmap has the size of the control. Image2DblClick hands this size to the editor together
  // with mouse positions taken on the control.
  Image2.Picture().SetSize(kPicturePreviewWidth, kPicturePreviewHeight);
  Button1.SetCaption("加载贴图");
  Button1.SetBounds(310, 6, 90, 26);
  Button2.SetCaption("清除贴图");
  Button2.SetBounds(410, 6, 90, 26);
  CheckBox11.SetCaption("背景透明");
  CheckBox11.SetBounds(310, 42, 120, 22);
  AddLabel(TabSheet2, "背景色：", 310, 72, 60);
  Shape1.SetBounds(376, 70, 60, 22);
  GifModes.SetBevelOuter(ui::Bevel::None);
  GifModes.SetBounds(310, 104, 200, 80);
  RadioButton9.SetCaption("始终静止");
  RadioButton9.SetBounds(2, 2, 150, 22);
  RadioButton8.SetCaption("运行时动画");
  RadioButton8.SetBounds(2, 28, 150, 22);
  RadioButton7.SetCaption("始终动画");
  RadioButton7.SetBounds(2, 54, 150, 22);
  SpeedLabel.SetCaption("动画速度：");
  SpeedLabel.SetBounds(310, 196, 100, 18);
  SlowLabel.SetCaption("慢");
  SlowLabel.SetBounds(310, 226, 20, 18);
  TrackBar1.SetRange(0, 20);
  TrackBar1.SetBounds(334, 218, 220, 30);
  FastLabel.SetCaption("快");
  FastLabel.SetBounds(560, 226, 20, 18);
  // The casts give the list a single element type, without which the loop could not deduce one.
  // The controls stay hidden until Push finds modes_shown or speed_shown set in the editor.
  for (ui::Control* c : {static_cast<ui::Control*>(&GifModes), static_cast<ui::Control*>(&SpeedLabel),
                         static_cast<ui::Control*>(&SlowLabel), static_cast<ui::Control*>(&FastLabel),
                         static_cast<ui::Control*>(&TrackBar1)})
    c->Hide();

  // ---- 动态显示 and 闪照设置 ------------------------------------------------------
  CheckBox1.SetCaption("显示运动轨迹");
  CheckBox1.SetBounds(8, 8, 200, 22);
  // Creates the panels and boxes of one tab from its table. A group of three rows is 26 + 24 * 3 =
  // 98 high and its boxes start at 22, 46 and 70.
  auto switch_groups = [&](ui::TabSheet& tab, const std::vector<SwitchGroup>& groups) {
    for (const SwitchGroup& g : groups) {
      auto panel = std::make_unique<ui::Panel>(tab);
      const int height = 26 + 24 * static_cast<int>(g.rows.size());
      Group(*panel, tab, g.caption, g.left, g.top, g.width, height);
      int top = 22;
      for (const SwitchRow& r : g.rows) {
        auto box = std::make_unique<ui::CheckBox>(*panel);
        box->SetCaption(r.caption);
        box->SetBounds(8, top, g.width - 14, 22);
        top += 24;
        // A number used twice would replace, and so destroy, the box created first.
        switches_[r.number] = std::move(box);
      }
      // Moving the pointer leaves the panel at its address, so the boxes created on it keep a
      // valid parent.
      panels_.push_back(std::move(panel));
    }
  };
  switch_groups(TabSheet5, VectorGroups());
  CheckBox2.SetCaption("进行闪照处理");
  CheckBox2.SetBounds(8, 6, 150, 22);
  CheckBox2.on_click = [this] { CheckBox2Click(); };
  AddLabel(TabSheet6, "闪照周期：", 180, 6, 80);
  Edit15.SetBounds(262, 6, 80, 22);
  AddLabel(TabSheet6, "S", 346, 6, 16);
  // Box 5 stands beside the period and not in a group, so it is in neither table. That is why Pull
  // and Push handle it in a line of their own with kStrobeTime.
  switches_[5] = std::make_unique<ui::CheckBox>(TabSheet6);
  switches_[5]->SetCaption("闪照点显示时间");
  switches_[5]->SetBounds(400, 6, 160, 22);
  switch_groups(TabSheet6, StrobeGroups());

  // ---- 变量列表 and 自定义变量 -------------------------------------------------------
  StringGrid1.SetColCount(2);
  // A first size only; PushGrid sets the row count to the number of rows the editor returns.
  StringGrid1.SetRowCount(14);
  StringGrid1.SetColWidth(0, 150);
  StringGrid1.SetColWidth(1, 203);
  StringGrid1.SetBounds(6, 6, 380, 340);
  // Creates 16 edits, numbered row by row within each group. Pull and Push walk kCustomQuantities
  // of them, so that constant must not exceed 16.
  for (int g = 0; g < 4; ++g) {
    const CustomGroup& cg = kCustomGroups[g];
    auto panel = std::make_unique<ui::Panel>(TabSheet8);
    Group(*panel, TabSheet8, cg.caption, cg.left, cg.top, 326, 142);
    for (int r = 0; r < 4; ++r) {
      AddLabel(*panel, cg.labels[r], 8, 24 + kRow * r, 130);
      custom_[g * 4 + r] = std::make_unique<ui::Edit>(*panel);
      custom_[g * 4 + r]->SetBounds(140, 24 + kRow * r, 176, 22);
    }
    panels_.push_back(std::move(panel));
  }

  // These two boxes and the buttons belong to the form and lie below the pages, which end at 8 +
  // 384 = 392, so they stay in view on each tab.
  CheckBox46.SetCaption("有效(enable)");
  CheckBox46.SetBounds(16, 402, 120, 22);
  CheckBox47.SetCaption("可见(visible)");
  CheckBox47.SetBounds(150, 402, 120, 22);
  BitBtn2.SetCaption("确定");
  BitBtn2.SetBounds(500, 410, 86, 28);
  BitBtn3.SetCaption("取消");
  // Cancelling needs no handler because the button carries its modal result. The 确定 button has
  // none: its handler sets the result once the editor has stored the object.
  BitBtn3.SetModalResult(ui::kMrCancel);
  BitBtn3.SetBounds(596, 410, 86, 28);

  OpenPictureDialog1.settings.initial_dir = ".";
  // Holds only until the first Push, which takes the interval from editor.timer_interval.
  Timer1.SetInterval(10);

  // ---- handlers -----------------------------------------------------------------
  BitBtn2.on_click = [this] { BitBtn2Click(); };
  // The handlers are attached after the layout, so the captions, ranges and checks set above
  // cannot start them.
  PageControl2.on_change = [this] { PageControl2Change(); };
  RadioButton1.on_click = [this] { VelocityModeClick(false); };
  RadioButton2.on_click = [this] { VelocityModeClick(true); };
  RadioButton3.on_click = [this] { ForceModeClick(false); };
  RadioButton4.on_click = [this] { ForceModeClick(true); };
  Shape2.on_mouse_up = [this] { Shape2MouseUp(); };
  PageControl1.on_change = [this] { PageControl1Change(); };
  Button1.on_click = [this] { Button1Click(); };
  Button2.on_click = [this] { Button2Click(); };
  CheckBox11.on_click = [this] { CheckBox11Click(); };
  Shape1.on_mouse_up = [this] { Shape1MouseUp(); };
  // The double click handler receives no position, so the last one seen while moving is kept in
  // the editor for it.
  Image2.on_mouse_move = [this](ui::ShiftState, int x, int y) {
    editor.pic_mouse_x = x;
    editor.pic_mouse_y = y;
  };
  Image2.on_dbl_click = [this] { Image2DblClick(); };
  // The mode goes straight into the form: 0 is always still, 1 animated while running, 2 always
  // animated. Push and Pull use the same numbers.
  RadioButton9.on_click = [this] { editor.form.anim_mode = 0; };
  RadioButton8.on_click = [this] { editor.form.anim_mode = 1; };
  RadioButton7.on_click = [this] { editor.form.anim_mode = 2; };
  TrackBar1.on_change = [this] { TrackBar1Change(); };
  Edit2.on_change = [this] { Edit2Change(); };
  Timer1.on_timer = [this] { Timer1Timer(); };
  on_show = [this] { FormShow(); };
}

// labels_ owns the label. The returned reference, and pointers taken from it, stay valid when the
// vector grows, because only the owning pointers move. The three pixels added to top centre the 18
// high label roughly beside a 22 high edit.
ui::Label& TForm4::AddLabel(ui::Control& parent, const std::string& text, int left, int top, int width) {
  auto l = std::make_unique<ui::Label>(parent);
  l->SetCaption(text);
  l->SetBounds(left, top + 3, width, 18);
  labels_.push_back(std::move(l));
  return *labels_.back();
}

ui::Panel& TForm4::Group(ui::Panel& group, ui::Control& parent, const std::string& caption, int left, int top,
                         int width, int height) {
  (void)parent;
  // The panel got its parent when it was constructed; only its look and place are set here. The
  // caption is a label at the top edge, which is why the rows inside start at about 24.
  group.SetBevelOuter(ui::Bevel::Lowered);
  group.SetBounds(left, top, width, height);
  AddLabel(group, caption, 8, 0, width - 16);
  return group;
}

// Finds Edit1 to Edit27 by exact name. An empty or unknown name gives null, which BitBtn2Click
// relies on to fall back to the first tab. The custom variable edits are not covered. Both arrays
// must keep the same order.
ui::Control* TForm4::ControlByName(const std::string& name) {
  ui::Edit* edits[] = {&Edit1,  &Edit2,  &Edit3,  &Edit4,  &Edit5,  &Edit6,  &Edit7,  &Edit8,  &Edit9,
                       &Edit10, &Edit11, &Edit12, &Edit13, &Edit14, &Edit15, &Edit16, &Edit17, &Edit18,
                       &Edit19, &Edit20, &Edit21, &Edit22, &Edit23, &Edit24, &Edit25, &Edit26, &Edit27};
  const int numbers[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                         15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
  for (size_t k = 0; k < std::size(edits); ++k)
    if (name == "Edit" + std::to_string(numbers[k])) return edits[k];
  return nullptr;
}

// ---- loading and the form <-> editor copies ----------------------------------------

void TForm4::FormShow() {
  // The first tab comes to the front each time the window is shown, also when the values are not
  // loaded again.
  PageControl2.SetActivePageIndex(0);
  // Loads on the first activation only, so a message box or a file dialog
  // over the dialog never throws the user's entries away.
  if (!activated_) FormActivate();
}

void TForm4::FormActivate() {
  // Set before loading, so that another show event during the load cannot start a second one.
  activated_ = true;
  editor.Load();
  // Has to precede the drawing: Push selects the ball or picture page, and RefreshSmallPreview
  // chooses its source by that page.
  Push();
  editor.LoadBallPreview(Image1.Picture());
  Image1.Invalidate();
  DrawBitImage();
  RefreshSmallPreview();
}

// Copies texts as typed, without checking them; numbers are judged later by the editor. The
// transparency box and the key colour are not read here, because their handlers write them to the
// editor directly.
void TForm4::Pull() {
  MovingObjectForm& f = editor.form;
  f.Edit10 = Edit10.Text();
  f.Edit1 = Edit1.Text();
  f.Edit2 = Edit2.Text();
  f.Edit3 = Edit3.Text();
  f.Edit27 = Edit27.Text();
  f.Edit4 = Edit4.Text();
  f.Edit5 = Edit5.Text();
  f.Edit6 = Edit6.Text();
  f.Edit7 = Edit7.Text();
  f.Edit11 = Edit11.Text();
  f.Edit12 = Edit12.Text();
  f.Edit8 = Edit8.Text();
  f.Edit9 = Edit9.Text();
  f.Edit13 = Edit13.Text();
  f.Edit14 = Edit14.Text();
  f.Edit15 = Edit15.Text();
  f.Edit16 = Edit16.Text();
  f.Edit17 = Edit17.Text();
  f.Edit18 = Edit18.Text();
  f.Edit19 = Edit19.Text();
  f.Edit20 = Edit20.Text();
  f.Edit21 = Edit21.Text();
  f.Edit22 = Edit22.Text();
  f.Edit23 = Edit23.Text();
  f.Edit24 = Edit24.Text();
  f.Edit25 = Edit25.Text();
  f.Edit26 = Edit26.Text();
  // One button of each pair is enough: a false RadioButton1 means polar entry, and Push derives
  // RadioButton2 from it.
  f.RadioButton1 = RadioButton1.Checked();
  f.RadioButton3 = RadioButton3.Checked();
  f.RadioButton5 = RadioButton5.Checked();
  f.CheckBox3 = CheckBox3.Checked();
  f.CheckBox46 = CheckBox46.Checked();
  f.CheckBox47 = CheckBox47.Checked();
  f.CheckBox1 = CheckBox1.Checked();
  f.CheckBox2 = CheckBox2.Checked();
  // The box number picks the record and the index picks the place in it: box 8 is copied to
  // vectors[kVecAcceleration], box 30 to strobes[kStrobeAx].
  for (const auto* groups : {&VectorGroups(), &StrobeGroups()})
    for (const SwitchGroup& g : *groups)
      for (const SwitchRow& r : g.rows)
        (IsVectorSwitch(r.number) ? f.vectors[r.index] : f.strobes[r.index]) = Switch(r.number).Checked();
  f.strobes[kStrobeTime] = Switch(5).Checked();
  f.ScrollBar1 = ScrollBar1.Position();
  f.ScrollBar2 = ScrollBar2.Position();
  f.ScrollBar3 = ScrollBar3.Position();
  f.TrackBar1 = TrackBar1.Position();
  // If none of the three is checked, the mode already in the form stays.
  if (RadioButton9.Checked()) f.anim_mode = 0;
  if (RadioButton8.Checked()) f.anim_mode = 1;
  if (RadioButton7.Checked()) f.anim_mode = 2;
  for (int k = 0; k < kCustomQuantities; ++k) f.custom[k] = custom_[k]->Text();
  // The page in front is itself a setting: it tells whether the object uses the picture or the
  // ball. It belongs to editor.picture, not to the form.
  editor.picture.picture_page = PageControl1.ActivePageIndex() == 1;
}

void TForm4::Push() {
  // Must stay set until the last control is written. Otherwise a change handler could copy
  // controls that still hold old values back into the form being shown.
  pushing_ = true;
  const MovingObjectForm& f = editor.form;
  // The layout says which groups and edits this kind of object has. Hidden edits still receive
  // their text, so the next Pull reads back the same value and not a blank.
  const MovingObjectLayout l = editor.Layout();
  SetCaption(l.caption);
  Edit10.SetText(f.Edit10);
  Edit1.SetText(f.Edit1);
  Edit2.SetText(f.Edit2);
  Edit3.SetText(f.Edit3);
  Edit27.SetText(f.Edit27);
  Edit4.SetText(f.Edit4);
  Edit5.SetText(f.Edit5);
  Edit6.SetText(f.Edit6);
  Edit7.SetText(f.Edit7);
  Edit11.SetText(f.Edit11);
  Edit12.SetText(f.Edit12);
  Edit8.SetText(f.Edit8);
  Edit9.SetText(f.Edit9);
  Edit13.SetText(f.Edit13);
  Edit14.SetText(f.Edit14);
  Edit15.SetText(f.Edit15);
  Edit16.SetText(f.Edit16);
  Edit17.SetText(f.Edit17);
  Edit18.SetText(f.Edit18);
  Edit19.SetText(f.Edit19);
  Edit20.SetText(f.Edit20);
  Edit21.SetText(f.Edit21);
  Edit22.SetText(f.Edit22);
  Edit23.SetText(f.Edit23);
  Edit24.SetText(f.Edit24);
  Edit25.SetText(f.Edit25);
  Edit26.SetText(f.Edit26);

  // The sub-kind's groups and the edits it hides.
  GroupBox21.SetVisible(l.group == 21);
  GroupBox7.SetVisible(l.group == 7);
  GroupBox6.SetVisible(l.group == 6);
  GroupBox5.SetVisible(l.group == 5);
  PageControl1.SetVisible(l.appearance_pages);
  Edit2.SetVisible(l.radius);
  ShowAll(radius_, l.radius);
  Edit3.SetVisible(l.charge);
  ShowAll(charge_, l.charge);
  Edit27.SetVisible(l.elasticity);
  ShowAll(elasticity_, l.elasticity);
  CheckBox3.SetVisible(l.fixed_switch);
  CheckBox3.SetChecked(f.CheckBox3);
  RadioButton2.SetVisible(l.polar_velocity);

  // Entry modes: the cartesian or the polar pair with its labels.
  RadioButton1.SetChecked(f.RadioButton1);
  // Buttons, edits and labels all follow the one flag, so the pairs that share a place are never
  // visible together.
  RadioButton2.SetChecked(!f.RadioButton1);
  for (ui::Edit* e : {&Edit6, &Edit7}) e->SetVisible(f.RadioButton1);
  ShowAll(cartesian_v_, f.RadioButton1);
  for (ui::Edit* e : {&Edit11, &Edit12}) e->SetVisible(!f.RadioButton1);
  ShowAll(polar_v_, !f.RadioButton1);
  RadioButton3.SetChecked(f.RadioButton3);
  RadioButton4.SetChecked(!f.RadioButton3);
  for (ui::Edit* e : {&Edit8, &Edit9}) e->SetVisible(f.RadioButton3);
  ShowAll(cartesian_f_, f.RadioButton3);
  for (ui::Edit* e : {&Edit13, &Edit14}) e->SetVisible(!f.RadioButton3);
  ShowAll(polar_f_, !f.RadioButton3);
  RadioButton5.SetChecked(f.RadioButton5);
  RadioButton6.SetChecked(!f.RadioButton5);

  CheckBox46.SetChecked(f.CheckBox46);
  CheckBox47.SetChecked(f.CheckBox47);
  CheckBox1.SetChecked(f.CheckBox1);
  CheckBox2.SetChecked(f.CheckBox2);
  for (const auto* groups : {&VectorGroups(), &StrobeGroups()})
    for (const SwitchGroup& g : *groups)
      for (const SwitchRow& r : g.rows)
        Switch(r.number).SetChecked(IsVectorSwitch(r.number) ? f.vectors[r.index] : f.strobes[r.index]);
  Switch(5).SetChecked(f.strobes[kStrobeTime]);
  // The nine force switches are enabled or disabled as a whole by the layout; their check marks
  // are not changed by this.
  for (int n = 12; n <= 20; ++n) Switch(n).SetEnabled(l.force_vectors);
  // The period can be edited only while strobe images are switched on. CheckBox2Click runs Push to
  // bring this up to date.
  Edit15.SetEnabled(f.CheckBox2);
  // Each strobe switch is asked for separately, box 5 included, since IsVectorSwitch rejects it.
  for (auto& [n, box] : switches_)
    if (!IsVectorSwitch(n)) box->SetEnabled(editor.StrobeSwitchEnabled(n));

  // Appearance.
  ScrollBar1.SetPosition(f.ScrollBar1);
  ScrollBar2.SetPosition(f.ScrollBar2);
  ScrollBar3.SetPosition(f.ScrollBar3);
  // The mask keeps each channel within one byte: 255 stays 255, while 256 would become 0.
  Shape2.SetBrushColor(gfx::Rgb(f.ScrollBar1 & 0xFF, f.ScrollBar2 & 0xFF, f.ScrollBar3 & 0xFF));
  // Page 0 is the ball and page 1 the picture, the reverse of the test in Pull.
  PageControl1.SetActivePageIndex(editor.picture.picture_page ? 1 : 0);
  CheckBox11.SetChecked(editor.picture.pic_transparent == 1);
  Shape1.SetBrushColor(editor.picture.key_color);
  GifModes.SetVisible(editor.modes_shown);
  RadioButton9.SetChecked(f.anim_mode == 0);
  RadioButton8.SetChecked(f.anim_mode == 1);
  RadioButton7.SetChecked(f.anim_mode == 2);
  for (ui::Control* c : {static_cast<ui::Control*>(&SpeedLabel), static_cast<ui::Control*>(&SlowLabel),
                         static_cast<ui::Control*>(&FastLabel), static_cast<ui::Control*>(&TrackBar1)})
    c->SetVisible(editor.speed_shown);
  TrackBar1.SetPosition(f.TrackBar1);
  Timer1.SetInterval(editor.timer_interval);

  for (int k = 0; k < kCustomQuantities; ++k) custom_[k]->SetText(f.custom[k]);
  PushGrid();
  pushing_ = false;
}

// Rows come from the editor, not from the controls, so callers bring editor.form up to date first.
// Nothing reads the grid back; it is for display.
void TForm4::PushGrid() {
  const auto rows = editor.VariableRows();
  StringGrid1.SetRowCount(static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 2; ++c) StringGrid1.SetCell(c, static_cast<int>(r), rows[r][c]);
}

// Chooses the kind of box. A picture message takes precedence over a plain one, and a plain one
// gets no title.
void TForm4::ShowMessage(const EditorMessage& m) {
  DialogMessage d;
  d.key = m.key;
  d.text = m.text;
  if (m.picture) {
    d.box = MessageBoxKind::OkBox;
    d.title = sys::Tr(2, "提示");
  } else if (m.plain) {
    d.box = MessageBoxKind::Plain;
  } else {
    // 请输入一个实数。 and 您输入的不是数字。 have only the OK button.
    d.box = m.key == 128 || m.key == 138 ? MessageBoxKind::OkBox : MessageBoxKind::AppBox;
    d.title = sys::Tr(122, "提示");
  }
  UiSink().Show(d);
}

// ---- 确定 and the physical tab ---------------------------------------------------------

void TForm4::BitBtn2Click() {
  // The order matters. Push runs before the result is examined, so the user sees the form as Apply
  // left it, and the focus is set last, after the controls have been rewritten. After a refusal
  // the window stays open.
  Pull();
  EditorMessage m;
  const bool stored = editor.Apply(m);
  Push();
  if (!stored) {
    ShowMessage(m);
    // These two messages lead to the custom variables, tab 5 counted from 0. They are tested first
    // because ControlByName does not know those edits.
    if (m.key == 136 || m.key == 137) {
      PageControl2.SetActivePageIndex(5);
    } else if (ui::Control* c = ControlByName(m.focus)) {
      // The tab that holds the edit to correct comes to the front.
      PageControl2.SetActivePageIndex(c == &Edit15 ? 3 : 0);
      // Follows the tab change, so that the edit is on the page in front when it gets the focus.
      c->SetFocus();
    } else {
      PageControl2.SetActivePageIndex(0);
    }
    // Brings the ball and the small preview into line with the form that Push has just shown.
    DrawBall();
    return;
  }
  SetModalResult(ui::kMrOk);
}

void TForm4::PageControl2Change() {
  // The variable list is computed from the editor, so entries typed on the tab just left must be
  // copied first. Only the grid is refilled; the edits keep their text.
  Pull();
  PushGrid();
}

void TForm4::VelocityModeClick(bool polar) {
  // Push checks these buttons itself, and that must not count as the user changing the mode.
  if (pushing_) return;
  Pull();
  EditorMessage m;
  const bool ok = editor.SetVelocityPolar(polar, &m);
  // Shows the pair that the editor's flag now names, also after a refusal, so buttons and edits
  // agree before the message appears.
  Push();
  if (!ok) ShowMessage(m);
}

void TForm4::ForceModeClick(bool polar) {
  // Same order as for the velocity: typed values go in first, since the editor works on the form
  // and not on the controls.
  if (pushing_) return;
  Pull();
  EditorMessage m;
  const bool ok = editor.SetForcePolar(polar, &m);
  Push();
  if (!ok) ShowMessage(m);
}

void TForm4::CheckBox2Click() {
  // There is nothing to compute here. The round trip lets Push set anew which strobe controls are
  // enabled.
  Pull();
  Push();
}

void TForm4::Edit2Change() {
  EditorMessage m;
  // Works on the edit's own text without Pull, so the other entries are untouched while the user
  // types. An accepted radius is drawn at once.
  if (editor.RadiusEdited(Edit2.Text(), m)) {
    DrawBall();
    return;
  }
  ShowMessage(m);
  // Different texts mean that the editor replaced the entry; equal ones mean that it was refused
  // but left for the user to correct.
  if (editor.form.Edit2 != Edit2.Text()) {
    // Over the limit: the edit becomes "0", which is a radius again.
    Edit2.SetText(editor.form.Edit2);
    DrawBall();
  }
  Edit2.SetFocus();
}

// ---- 外观属性 ----------------------------------------------------------------------------

void TForm4::DrawBall() {
  // The editor draws into the bitmap, Invalidate makes the control show it, and the small preview
  // comes last because it is made from the finished bitmap.
  editor.DrawBall(Image1.Picture());
  Image1.Invalidate();
  RefreshSmallPreview();
}

void TForm4::DrawBitImage() {
  editor.DrawBitImage(Image2.Picture());
  Image2.Invalidate();
  RefreshSmallPreview();
}

void TForm4::RefreshSmallPreview() {
  // The preview on the first tab follows the page chosen on the appearance tab: page 1 gives the
  // picture, otherwise the ball.
  const ui::Image& from = PageControl1.ActivePageIndex() == 1 ? Image2 : Image1;
  MovingObjectEditor::SmallPreview(from.Picture(), Image3.Picture());
  Image3.Invalidate();
}

void TForm4::ScrollBar1Change() {
  // Without this test, Push setting the first bar could copy the old positions of the other two
  // over the form values it has yet to show.
  if (pushing_) return;
  editor.form.ScrollBar1 = ScrollBar1.Position();
  editor.form.ScrollBar2 = ScrollBar2.Position();
  editor.form.ScrollBar3 = ScrollBar3.Position();
  Shape2.SetBrushColor(gfx::Rgb(ScrollBar1.Position() & 0xFF, ScrollBar2.Position() & 0xFF,
                                ScrollBar3.Position() & 0xFF));
  DrawBall();
}

void TForm4::Shape2MouseUp() {
  ui::ColorDialog dialog;
  dialog.color = Shape2.BrushColor();
  // A cancelled colour dialog leaves swatch and bars as they were.
  if (!dialog.Execute()) return;
  Shape2.SetBrushColor(dialog.color);
  // Nothing here writes to the form. The bars carry the colour there, by the next Pull at the
  // latest.
  ScrollBar1.SetPosition(gfx::GetR(dialog.color));
  ScrollBar2.SetPosition(gfx::GetG(dialog.color));
  ScrollBar3.SetPosition(gfx::GetB(dialog.color));
}

void TForm4::PageControl1Change() {
  if (pushing_) return;
  // Stored at once, so the editor knows the choice even before the next Pull.
  editor.picture.picture_page = PageControl1.ActivePageIndex() == 1;
  if (!editor.picture.picture_page) {
    // The ball is drawn again on return to its page, while the picture's bitmap is only copied to
    // the small preview.
    DrawBall();
  } else {
    RefreshSmallPreview();
  }
}

void TForm4::Button1Click() {
  if (!OpenPictureDialog1.Execute()) return;
  // Needed because Push rewrites the controls from the form; without it, entries typed since the
  // last Pull would be lost.
  Pull();
  EditorMessage m;
  const bool loaded = editor.LoadPicture(OpenPictureDialog1.FileName(), m);
  Push();
  if (!loaded) ShowMessage(m);
  // Runs after a failed load too, so the preview shows whatever the editor now holds.
  DrawBitImage();
}

void TForm4::Button2Click() {
  // Saves typed entries before Push overwrites the controls, as when loading a picture.
  Pull();
  editor.ClearPicture();
  Push();
  DrawBitImage();
}

void TForm4::CheckBox11Click() {
  // No Pull or Push is needed for this single value, so unsaved entries stay in their edits.
  editor.SetTransparent(CheckBox11.Checked());
  DrawBitImage();
}

void TForm4::Shape1MouseUp() {
  ui::ColorDialog dialog;
  dialog.color = Shape1.BrushColor();
  if (!dialog.Execute()) return;
  Shape1.SetBrushColor(dialog.color);
  // Pull does not read this swatch, so the colour has to be handed over here.
  editor.SetKeyColor(dialog.color);
  DrawBitImage();
}

void TForm4::Image2DblClick() {
  // Only the size of the preview is passed; the point comes from the position kept by the last
  // mouse move.
  editor.PlaceCentre(Image2.Picture().Width(), Image2.Picture().Height());
  DrawBitImage();
}

void TForm4::Timer1Timer() {
  const int tab = PageControl2.ActivePageIndex();
  // The editor is told whether a preview is in view: the small one is on tab 0, the large one on
  // tab 1. It answers whether the picture must be drawn again.
  if (editor.GifTick(tab == 0 || tab == 1)) DrawBitImage();
}

void TForm4::TrackBar1Change() {
  if (pushing_) return;
  editor.SetSpeed(TrackBar1.Position());
  // The editor may settle on another position than the one chosen. The slider is then moved under
  // pushing_, so this correction does not enter the handler's work again.
  if (TrackBar1.Position() != editor.form.TrackBar1) {
    pushing_ = true;
    TrackBar1.SetPosition(editor.form.TrackBar1);
    pushing_ = false;
  }
  // Read after SetSpeed, so that the timer runs at the new speed.
  Timer1.SetInterval(editor.timer_interval);
}

// ---- the dialog's users ---------------------------------------------------------------------

bool RunMovingObjectDialog(ui::Form* owner, Model& model, RenderSurfaces& surfaces, int slot, bool is_new,
                           const std::function<int(TForm4&)>& show, ExperimentMedia* media) {
  // The range is tested before the slot is used as an index. Kind 0 marks an empty slot, for which
  // no dialog opens.
  if (slot < 0 || slot >= kMaxMovingObjects || model.objects[slot].kind == 0) return false;
  // Declared before the form, which works on it, so it is destroyed after the form.
  MovingObjectEditor editor(model, surfaces, slot, is_new);
  editor.media = media;
  TForm4 form(owner, editor);
  if (owner) ui::CentreOn(form, *owner);
  // A caller can pass its own function to run the form; its return value then counts as the modal
  // result, and anything but kMrOk cancels.
  const int result = show ? show(form) : form.ShowModal();
  // 取消 and the close box alike: a freshly placed object goes again.
  if (result != ui::kMrOk) editor.Cancel();
  return result == ui::kMrOk;
}

bool ConfirmMovingObjectHidden(Model& model, RenderSurfaces& surfaces, int slot) {
  // Loads and applies an existing object as if 确定 were pressed at once. An empty slot or one out
  // of range gives false, as does a refusal, whose message is dropped; unlike the dialog, it does
  // not call Cancel then.
  if (slot < 0 || slot >= kMaxMovingObjects || model.objects[slot].kind == 0) return false;
  MovingObjectEditor editor(model, surfaces, slot, false);
  editor.Load();
  EditorMessage ignored;
  return editor.Apply(ignored);
}

}  // namespace mech
