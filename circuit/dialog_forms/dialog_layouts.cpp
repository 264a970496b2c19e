// Where the controls of each property dialog sit. The dialogs are small and
// fixed in size; rows of "caption  field  unit" are laid out by one helper.
#include <cstring>

#include "circuit/dialog_forms/dialog_form.h"
#include "circuit/dialogs/annotation_dialogs.h"
#include "circuit/dialogs/dialog_pictures.h"

namespace circuit {

namespace {

constexpr int kRowHeight = 32;
constexpr int kMargin = 16;

// Collects places from top to bottom. The cursor y is the top of the next row: Row, Line and Done
// move it, Place does not, so a function that places controls by hand must advance y itself. A
// place keeps the bare pointers it is given, which is why ids and captions here are string
// literals or static tables.
struct Builder {
  DialogLayout layout;
  int y = 12;

  Builder& Place(const char* id, int left, int top, int width, int height, const char* caption = nullptr,
                 const char* parent = nullptr) {
    layout.places.push_back({id, left, top, width, height, caption, parent});
    return *this;
  }
  // caption  field  unit, on the next row.
  Builder& Row(const char* label, const char* caption, const char* edit, const char* unit = nullptr,
               const char* unit_caption = nullptr, int label_width = 110, const char* parent = nullptr,
               int left = kMargin) {
    // With the default left of 16 and label width of 110, the field runs from 126 to 276 and the
    // unit from 282 to 342, which fits a 350 wide form. The captions sit 3 lower than the field to
    // line up with its text. A null caption leaves the wording to the model.
    Place(label, left, y + 3, label_width, 20, caption, parent);
    Place(edit, left + label_width, y, 150, 24, nullptr, parent);
    if (unit) Place(unit, left + label_width + 156, y + 3, 60, 20, unit_caption, parent);
    y += kRowHeight;
    return *this;
  }
  // A full-width control without a field; the id decides whether it becomes a label or, as with
  // CheckBox1, something the model defines.
  Builder& Line(const char* id, const char* caption = nullptr, int width = 300) {
    Place(id, kMargin, y + 3, width, 20, caption);
    y += kRowHeight;
    return *this;
  }
  // OK and Cancel under everything, and the form's size.
  DialogLayout Done(int width, const char* ok = "确 定", const char* cancel = "取 消") {
    y += 8;
    // The buttons lie on either side of the middle with 30 between them: at width 350 they start
    // at 80 and 190. Their ids matter, as DialogForm ties SpeedButton1 to OK and SpeedButton2 to
    // Cancel.
    Place("SpeedButton1", width / 2 - 95, y, 80, 28, ok);
    Place("SpeedButton2", width / 2 + 15, y, 80, 28, cancel);
    layout.client_width = width;
    layout.client_height = y + 28 + 14;
    // Moves the layout out of the builder, so Done must be the last call on it. A member is not
    // moved on return without the explicit move.
    return std::move(layout);
  }
};

// Traced through: y starts at 12, the line takes it to 44 and the row to 76; Done puts the buttons
// at 84 and makes the form 126 high.
DialogLayout Cell() {
  Builder b;
  b.Line("Label1");
  b.Row("Label2", "内阻：", "Edit1", "Label3", "欧姆");
  return b.Done(350);
}

DialogLayout Pack() {
  Builder b;
  b.Line("Label1");
  b.Row("Label2", "单节内阻：", "Edit1", "Label3", "欧姆");
  b.Row("Label4", "电池节数：", "Edit2", "Label5", "个");
  return b.Done(350);
}

DialogLayout Supply() {
  Builder b;
  b.Row("Label2", "电压值：", "Edit1", "Label3", "伏特");
  b.Row("Label4", "内阻：", "Edit2", "Label5", "欧姆");
  return b.Done(350);
}

DialogLayout Resistor() {
  Builder b;
  b.Row("Label2", "阻值：", "Edit1", "Label3", "欧姆");
  return b.Done(350);
}

DialogLayout ResistanceWire() {
  Builder b;
  b.Row("Label2", "电阻率：", "Edit1", "Label3", "米*欧姆");
  b.Row("Label1", "长 度：", "Edit2", "Label4", "米");
  b.Row("Label5", "横截面积：", "Edit3", "Label6", "平方米");
  // R = ρ·l / S as a fraction, then the computed value.
  const int y = b.y;
  // The fraction is built from separate labels around the top y, 108 after three rows: numerator
  // at 108, bar at 120, denominator at 134. Label9 has no caption here, so the result comes from
  // the model.
  b.Place("Label7", kMargin, y + 12, 44, 20, "R=ρ*");
  b.Place("Label8", kMargin + 50, y, 16, 18, "l");
  b.Place("Label11", kMargin + 46, y + 12, 20, 18, "－");
  b.Place("Label10", kMargin + 50, y + 26, 16, 18, "S");
  b.Place("Label12", kMargin + 70, y + 12, 14, 20, "=");
  b.Place("Label9", kMargin + 88, y + 12, 150, 20);
  // Lacking the SpeedButton prefix, this id is not tied to OK or Cancel; its kind and caption come
  // from the model.
  b.Place("BitBtn1", 250, y + 6, 90, 28);
  // The denominator ends 44 below the start of the formula, so 52 leaves a gap of 8.
  b.y += 52;
  return b.Done(360);
}

DialogLayout Rheostat() {
  Builder b;
  b.layout.pictures["Image1"] = RheostatDialogPicture();
  b.Place("Image1", 110, 10, 119, 42);
  // The picture ends at 52, so the first row starts 8 below it. Label2, further down, stands
  // between its caption and the percent sign and shows the model's text.
  b.y = 60;
  b.Row("Label1", "总阻值", "Edit1", "Label5", "欧", 80);
  b.Place("TrackBar1", kMargin, b.y, 300, 36);
  b.y += 40;
  b.Place("Label4", kMargin, b.y, 80, 20, "滑片位置：");
  b.Place("Label2", kMargin + 84, b.y, 40, 20);
  b.Place("Label3", kMargin + 126, b.y, 20, 20, "%");
  b.y += 26;
  return b.Done(340, "确  定", "取  消");
}

DialogLayout ResistanceBox() {
  Builder b;
  // No picture is stored for this image, so its content has to come from the model through Push.
  // Its 361 width plus 10 on each side gives the form's 381.
  b.Place("Image1", 10, 10, 361, 241);
  b.Place("Label1", 10, 260, 90, 20, "当前阻值：");
  b.Place("Label2", 104, 260, 100, 20);
  b.Place("Label3", 208, 260, 60, 20, "欧姆");
  b.y = 284;
  return b.Done(381);
}

// One layout for two forms that differ only in the unit. The null captions let each model name its
// own quantities.
DialogLayout Companion(const char* unit) {
  Builder b;
  b.Row("Label1", nullptr, "Edit1", "Label2", unit, 80);
  b.Line("CheckBox1", nullptr, 120);
  b.Row("Label3", nullptr, "Edit2", nullptr, nullptr, 80);
  return b.Done(350);
}

DialogLayout Bulb() {
  Builder b;
  b.Row("Label2", "额定电压：", "Edit1", "Label3", "伏");
  b.Row("Label1", "额定功率：", "Edit2", "Label4", "瓦");
  b.Line("CheckBox1", nullptr, 150);
  // Both the caption and the unit of this row are left to the model.
  b.Row("Label5", nullptr, "Edit3", "Label6");
  return b.Done(350);
}

DialogLayout Bell() {
  Builder b;
  b.Row("Label2", "起震电流：", "Edit1", "Label3", "安");
  b.Row("Label1", "电铃阻止：", "Edit2", "Label4", "欧");
  return b.Done(350);
}

DialogLayout Fuse() {
  Builder b;
  b.Row("Label1", "最大电流：", "Edit1", "Label2", "安");
  return b.Done(350);
}

DialogLayout Relay() {
  Builder b;
  b.Row("Label1", "吸合电流：", "Edit1", "Label2", "安");
  b.Row("Label3", "线圈电阻：", "Edit2", "Label4", "欧");
  return b.Done(350);
}

DialogLayout Motor() {
  Builder b;
  b.Line("Label1", "电动机线圈匝数：");
  // A 20 high caption placed 8 down is centred on the 36 high track bar; the 44 added below is the
  // bar plus a gap of 8.
  b.Place("Label2", kMargin, b.y + 8, 24, 20, "少");
  b.Place("TrackBar1", kMargin + 28, b.y, 230, 36);
  b.Place("Label3", kMargin + 264, b.y + 8, 24, 20, "多");
  b.y += 44;
  return b.Done(350);
}

DialogLayout Generator() {
  Builder b;
  b.Place("RadioGroup1", kMargin, 8, 288, 52, "转向");
  // Positions are relative to RadioGroup1, which therefore has to be placed first.
  b.Place("RadioButton1", 20, 22, 100, 22, nullptr, "RadioGroup1");
  b.Place("RadioButton2", 150, 22, 100, 22, nullptr, "RadioGroup1");
  b.y = 68;
  // Each pass adds a title line and a bar with its two end captions, 76 in all: the first bar is
  // at 100, the second at 176, and y ends at 220.
  for (const auto& [title, low, bar, high, l1, l2, l3] :
       {std::tuple{"转速：", "慢", "TrackBar1", "快", "Label1", "Label2", "Label3"},
        std::tuple{"磁感应强度：", "小", "TrackBar2", "大", "Label4", "Label5", "Label6"}}) {
    b.Line(l1, title);
    b.Place(l2, kMargin, b.y + 8, 24, 20, low);
    b.Place(bar, kMargin + 28, b.y, 230, 36);
    b.Place(l3, kMargin + 264, b.y + 8, 24, 20, high);
    b.y += 44;
  }
  return b.Done(350);
}

DialogLayout MeterWiring(bool voltmeter) {
  Builder b;
  b.layout.pictures["Image1"] = WiringPicture(false, voltmeter);
  b.layout.pictures["Image2"] = WiringPicture(true, voltmeter);
  // Both images are placed with the size of the first, so the two wiring pictures are expected to
  // match. The heights below all follow from ph.
  const gfx::Bitmap& shown = b.layout.pictures["Image1"];
  const int pw = shown.Width(), ph = shown.Height();
  // The width of 608 spans the two 300 wide panels below and the gap of 8 between them; with a
  // margin of 16 on each side that makes the form's 640.
  b.Place("GroupBox1", kMargin, 8, 608, ph + 62);
  b.Place("Image1", 40, 22, pw, ph, nullptr, "GroupBox1");
  b.Place("Image2", 360, 22, pw, ph, nullptr, "GroupBox1");
  b.Place("RadioButton1", 40 + pw / 2 - 30, ph + 30, 80, 22, nullptr, "GroupBox1");
  b.Place("RadioButton2", 360 + pw / 2 - 30, ph + 30, 80, 22, nullptr, "GroupBox1");
  // Taken out of sight: it holds the focus so that no visible field does.
  b.Place("Edit2", -200, -200, 20, 20);
  // The group box ends at ph + 70, so the panels start 10 below it.
  const int top = ph + 80;
  // The range panel on the left, the resistance panel on the right.
  b.Place("Panel1", kMargin, top, 300, 252);
  b.Place("RadioButton3", 8, 6, 120, 22, nullptr, "Panel1");
  b.Place("Label1", 8, 38, 80, 20, nullptr, "Panel1");
  b.Place("ComboBox1", 92, 34, 90, 26, nullptr, "Panel1");
  b.Place("Label3", 8, 70, 150, 20, nullptr, "Panel1");
  b.Place("Label5", 160, 70, 110, 20, nullptr, "Panel1");
  b.Place("Label4", 8, 96, 150, 20, nullptr, "Panel1");
  b.Place("Label6", 160, 96, 110, 20, nullptr, "Panel1");
  b.Place("Label2", 8, 124, 60, 20, nullptr, "Panel1");
  b.Place("Memo2", 8, 146, 284, 100, nullptr, "Panel1");
  b.Place("Panel2", kMargin + 308, top, 300, 252);
  b.Place("RadioButton4", 8, 6, 120, 22, nullptr, "Panel2");
  b.Place("Label7", 8, 38, 150, 20, nullptr, "Panel2");
  b.Place("Edit1", 158, 34, 96, 26, nullptr, "Panel2");
  b.Place("Label8", 258, 38, 36, 20, nullptr, "Panel2");
  b.Place("Label9", 8, 70, 150, 20, nullptr, "Panel2");
  // The two meter forms use Label10 and Label11 in opposite places: the voltmeter has Label10 in
  // the right column of this line and Label11 on the left of the next, the other form the reverse.
  // Each id still appears once in either case.
  b.Place(voltmeter ? "Label10" : "Label11", 160, 70, 110, 20, nullptr, "Panel2");
  b.Place(voltmeter ? "Label11" : "Label10", 8, 96, 150, 20, nullptr, "Panel2");
  b.Place("Label12", 160, 96, 110, 20, nullptr, "Panel2");
  b.Place("Label13", 8, 124, 60, 20, nullptr, "Panel2");
  b.Place("Memo1", 8, 146, 284, 100, nullptr, "Panel2");
  b.y = top + 260;
  return b.Done(640);
}

DialogLayout Galvanometer() {
  Builder b;
  b.Row("Label1", "电流计内阻：", "Edit1", "Label4", "欧姆");
  b.Row("Label2", "电流计灵敏度：", "Edit2");
  b.Line("Label3", "灵敏度为1.0时满偏值为1.5mA");
  return b.Done(350);
}

DialogLayout SignalSource() {
  Builder b;
  b.Place("RadioGroup1", kMargin, 8, 300, 84, "信号类型");
  b.Place("RadioButton1", 16, 22, 120, 22, nullptr, "RadioGroup1");
  b.Place("RadioButton2", 160, 22, 120, 22, nullptr, "RadioGroup1");
  b.Place("RadioButton3", 16, 52, 120, 22, nullptr, "RadioGroup1");
  b.Place("RadioButton4", 160, 52, 120, 22, nullptr, "RadioGroup1");
  // The group ends at 92, which leaves 8 before the first row.
  b.y = 100;
  b.Row("Label1", "A:", "Edit1", nullptr, nullptr, 40);
  b.Row("Label2", "F:", "Edit2", nullptr, nullptr, 40);
  b.Row("Label3", "Q:", "Edit3", nullptr, nullptr, 40);
  return b.Done(332);
}

DialogLayout Transistor() {
  Builder b;
  b.Row("Label2", "放大倍数：", "Edit1");
  return b.Done(300);
}

DialogLayout MutualInductor() {
  Builder b;
  b.Row("Label1", "左边线圈电感：", "Edit1", "Label2", "亨", 120);
  b.Row("Label3", "右边线圈电感：", "Edit2", "Label4", "亨", 120);
  b.Row("Label5", "耦合系数：", "Edit3", nullptr, nullptr, 120);
  return b.Done(380);
}

DialogLayout Photocell() {
  Builder b;
  b.Row("Label1", "灯泡发光颜色：", "ComboBox1", nullptr, nullptr, 120);
  b.Row("Label2", "光电管材质：", "ComboBox2", nullptr, nullptr, 120);
  return b.Done(300);
}

DialogLayout SignalLamp() {
  Builder b;
  b.Place("Image1", kMargin, 12, 64, 64);
  b.y = 12;
  // These rows start at 96 to clear the 64 wide image, which ends at 80. The narrower label width
  // keeps the unit's right edge at 392, inside the 400 wide form.
  b.Row("Label1", "阻值：", "Edit1", "Label3", "欧", 80, nullptr, 96);
  b.Row("Label2", "发光电流：", "Edit2", "Label4", "安", 80, nullptr, 96);
  b.y = 84;
  b.Place("RadioGroup1", kMargin, b.y, 368, 84, "信号灯颜色");
  for (int i = 0; i < 7; ++i) {
    static const char* const kIds[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                       "RadioButton5", "RadioButton6", "RadioButton7"};
    // Four buttons to a row: index 3 goes to 264, 22 and index 4 wraps to 12, 50. The seventh,
    // index 6, ends up at 180, 50.
    b.Place(kIds[i], 12 + (i % 4) * 84, 22 + (i / 4) * 28, 80, 22, nullptr, "RadioGroup1");
  }
  b.y += 92;
  return b.Done(400);
}

DialogLayout Wire() {
  Builder b;
  b.Row("Label1", "宽度：", "Edit1", nullptr, nullptr, 60);
  // Placed by hand because the field next to the caption is 60 wide, where Row would make it 150.
  b.Place("Label2", kMargin, b.y + 3, 60, 20, "颜色：");
  b.Place("Label3", kMargin + 60, b.y, 60, 24);
  b.y += kRowHeight;
  b.Line("CheckBox1", nullptr, 160);
  return b.Done(280);
}

DialogLayout Password() {
  Builder b;
  // DialogForm::Build looks for Edit1 on the form name TForm25 to give it the password setting, so
  // renaming either here would lose that.
  b.Row("Label1", "密码：", "Edit1", nullptr, nullptr, 60);
  return b.Done(260);
}

DialogLayout Text() {
  Builder b;
  b.Place("Memo1", 8, 8, 380, 220);
  // The font button: a large bold "A".
  b.Place("Label1", 8, 236, 36, 32);
  gfx::Font letter;
  letter.SetSize(18);
  letter.style = gfx::kFontBold;
  // The key must equal the label's id. Build applies such fonts to labels and speed buttons only.
  b.layout.fonts["Label1"] = letter;
  b.Place("ComboBox1", 56, 240, 220, 26);
  b.y = 276;
  return b.Done(396, "确  定", "取  消");
}

DialogLayout Curve() {
  Builder b;
  b.Place("Image1", 8, 8, 247, 290);
  const int left = 270;
  b.y = 8;
  // The rows begin at 270, to the right of the image, which ends at 255.
  b.Row("Label1", "横坐标比例：", "Edit1", "Label21", "/格", 100, nullptr, left);
  b.Row("Label19", "名称：", "Edit3", nullptr, nullptr, 100, nullptr, left);
  b.Row("Label2", "纵坐标比例：", "Edit2", "Label22", "/格", 100, nullptr, left);
  b.Row("Label20", "名称：", "Edit4", nullptr, nullptr, 100, nullptr, left);
  // Tall enough for four rows of 32 with 12 to spare; it starts 4 below the last of the rows
  // above.
  b.Place("Panel1", left, b.y + 4, 330, 4 * 32 + 12);
  static const char* const kRows[] = {"曲线1：", "曲线2：", "曲线3：", "曲线4："};
  static const char* const kRowLabels[] = {"Label3", "Label4", "Label5", "Label6"};
  static const char* const kXLabels[] = {"Label7", "Label11", "Label14", "Label17"};
  static const char* const kYLabels[] = {"Label8", "Label12", "Label15", "Label18"};
  for (int row = 0; row < 4; ++row) {
    const int y = 8 + row * 32;
    b.Place(kRowLabels[row], 6, y + 4, 52, 20, kRows[row], "Panel1");
    b.Place(kXLabels[row], 58, y + 4, 22, 20, "X：", "Panel1");
    // The boxes come in pairs, X then Y: row 2 uses entries 4 and 5. The ids are taken from
    // CurveDialog, so the layout and the model cannot drift apart on them.
    b.Place(CurveDialog::kBoxes[2 * row], 80, y, 96, 26, nullptr, "Panel1");
    b.Place(kYLabels[row], 180, y + 4, 22, 20, "Y：", "Panel1");
    b.Place(CurveDialog::kBoxes[2 * row + 1], 202, y, 96, 26, nullptr, "Panel1");
    b.Place(CurveDialog::kSwatches[row], 302, y + 3, 22, 20, nullptr, "Panel1");
  }
  // Set from the image, which ends at 298, because the panel beside it ends earlier, at 280.
  b.y = 306;
  return b.Done(610);
}

}  // namespace

// Scans a table of functions and builds a fresh layout on each call, so the caller owns the result
// and its pictures. Lambdas without captures convert to the same function pointer type and stand
// in where a shared layout needs an argument, as for TForm29 and TForm30. A new form needs a row
// here, otherwise its window gets no widgets.
DialogLayout LayoutOf(const std::string& form) {
  struct Entry {
    const char* form;
    DialogLayout (*make)();
  };
  static const Entry kEntries[] = {
      {"TForm5", Cell},
      {"TForm6", Pack},
      {"TForm7", Supply},
      {"TForm8", Resistor},
      {"TForm9", ResistanceWire},
      {"TForm4", Rheostat},
      {"TForm10", ResistanceBox},
      {"TForm11", [] { return Companion("法拉"); }},
      {"TForm12", [] { return Companion("亨"); }},
      {"TForm13", Bulb},
      {"TForm14", Bell},
      {"TForm19", Fuse},
      {"TForm18", Relay},
      {"TForm16", Motor},
      {"TForm17", Generator},
      {"TForm30", [] { return MeterWiring(true); }},
      {"TForm29", [] { return MeterWiring(false); }},
      {"TForm26", Galvanometer},
      {"TForm27", SignalSource},
      {"TForm22", Transistor},
      {"TForm21", MutualInductor},
      {"TForm20", Photocell},
      {"TForm15", SignalLamp},
      {"TForm24", Wire},
      {"TForm25", Password},
      {"TForm2", Text},
      {"TForm3", Curve},
  };
  for (const Entry& e : kEntries) {
    if (form == e.form) return e.make();
  }
  return {};
}

}  // namespace circuit
