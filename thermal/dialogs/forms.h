#pragma once
// The windows of the gas-law player's dialogs. Each binds its controls to
// the dialog's UI-free model (curve_dialog.h, property_dialog.h,
// variable_dialogs.h, scene_dialogs.h): a user's change goes to the model,
// and what the model holds is shown again.
//   TForm5  "曲线"          TForm7  "自定义变量"   TForm9  "定义系统变量"
//   TForm8  "属性"          TForm10 "环境设置"     TForm4  "注释"
#include <array>
#include <memory>

#include "platform/ui/check_box.h"
#include "platform/ui/click_catcher.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_keys.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/group_box.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/menu.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/shape.h"
#include "platform/ui/speed_button.h"
#include "thermal/dialogs/curve_dialog.h"
#include "thermal/dialogs/property_dialog.h"
#include "thermal/dialogs/scene_dialogs.h"
#include "thermal/dialogs/variable_dialogs.h"

namespace thermal {

class TForm9;

class TForm5 : public ui::Form {
 public:
  TForm5(ui::Form* owner, TManager& manager, const VariableNames& names);
  CurveDialog model;

  ui::Image Image1{*this};
  ui::Shape Label1{*this};  // the background swatch
  ui::Label Label2{*this};
  ui::Shape Label4{*this};  // the axis swatch
  ui::Label Label3{*this};
  ui::CheckBox CheckBox1{*this};
  ui::CheckBox CheckBox2{*this};
  ui::CheckBox CheckBox3{*this};
  ui::GroupBox GroupBox1{*this};
  ui::Label Label5{GroupBox1}, Label6{GroupBox1}, Label7{GroupBox1}, Label8{GroupBox1};
  ui::Edit Edit1{GroupBox1}, Edit2{GroupBox1}, Edit3{GroupBox1}, Edit4{GroupBox1};
  ui::GroupBox GroupBox2{*this};
  ui::ScrollBox ScrollBox1{GroupBox2};
  struct Row {
    explicit Row(ui::ScrollBox& box)
        : caption(box), swatch(box), x_caption(box), x_box(box), y_caption(box), y_box(box) {}
    ui::Label caption;
    ui::Shape swatch;  // Label18, Label22, Label30, Label34, Label38, Label42, Label46
    ui::Label x_caption;
    ui::ComboBox x_box;  // ComboBox5, 7, 11, 13, 15, 17, 19
    ui::Label y_caption;
    ui::ComboBox y_box;  // ComboBox6, 8, 12, 14, 16, 18, 20
  };
  std::array<std::unique_ptr<Row>, CurveDialog::kRows> rows;
  ui::SpeedButton SpeedButton1{*this};
  ui::SpeedButton SpeedButton2{*this};

  void FormShow();
  void SpeedButton1Click();
  void FormClose();

 private:
  void Push();
};

class TForm8 : public ui::Form {
 public:
  explicit TForm8(ui::Form* owner);
  PropertyDialog model;
  // The system-variable dialog the "..." buttons would show.
  TForm9* variables = nullptr;

  ui::ScrollBox ScrollBox1{*this};
  ui::Image Image1{ScrollBox1};
  ui::Label Label1{*this}, Label2{*this}, Label3{*this}, Label4{*this}, Label5{*this}, Label6{*this};
  ui::Edit Edit1{*this}, Edit2{*this}, Edit3{*this};
  ui::SpeedButton SpeedButton2{*this}, SpeedButton3{*this}, SpeedButton4{*this};
  ui::GroupBox GroupBox1{*this};
  ui::RadioButton RadioButton3{GroupBox1}, RadioButton4{GroupBox1};
  ui::Label Label7{GroupBox1}, Label8{GroupBox1};
  ui::Edit Edit4{GroupBox1};
  ui::GroupBox GroupBox2{*this};
  ui::RadioButton RadioButton1{GroupBox2}, RadioButton2{GroupBox2};
  ui::Label Label9{GroupBox2}, Label10{GroupBox2};
  ui::Label Label11{*this};  // why a typed value was not taken
  ui::Edit Edit5{GroupBox2};
  ui::CheckBox CheckBox1{GroupBox2};
  ui::SpeedButton SpeedButton1{*this};
  ui::SpeedButton SpeedButton5{*this};
  ui::PopupMenu PopupMenu1;
  ui::MenuItem N1{"切换活塞状态"};
  // Enter confirms, Escape cancels (putting back what was typed).
  ui::DialogKeys keys{*this};
  static constexpr int kMessageHeight = 36;

  void FormShow();
  void Image1MouseDown(ui::MouseButton button, int x, int y);
  void SpeedButton1Click();
  void SpeedButton5Click();
  void FormClose();
  // The "..." buttons: a variable for the picked gas's quantity.
  void DefineVariable(int code);

 private:
  void Push();
  ui::Edit& EditOf(int field);
  // A radio button or check box whose click goes to the model, then is shown.
  void PlaceChoice(ui::CaptionedButton& button, const char* caption, int left, int top, int width,
                   std::function<void()> act);
};

class TForm7 : public ui::Form {
 public:
  TForm7(ui::Form* owner, TManager& manager, VariableNames& names);
  UserVariableDialog model;

  ui::Label Label1{*this}, Label2{*this}, Label3{*this};
  ui::Edit Edit1{*this}, Edit2{*this};
  ui::ComboBox ComboBox1{*this};
  ui::SpeedButton SpeedButton1{*this}, SpeedButton2{*this};

  void FormShow();
  void SpeedButton1Click();
};

class TForm9 : public ui::Form {
 public:
  TForm9(ui::Form* owner, TManager& manager, VariableNames& names);
  SystemVariableDialog model;

  ui::Label Label2{*this};
  ui::Label Label1{*this};
  ui::Edit Edit1{*this};
  ui::SpeedButton SpeedButton1{*this}, SpeedButton2{*this};

  void FormShow();
  void SpeedButton1Click();
};

class TForm10 : public ui::Form {
 public:
  TForm10(ui::Form* owner, Environment& environment);
  EnvironmentDialog model;

  ui::Label Label1{*this}, Label3{*this}, Label2{*this}, Label4{*this};
  ui::Edit Edit1{*this}, Edit2{*this};
  ui::SpeedButton SpeedButton1{*this}, SpeedButton2{*this};
  // Enter confirms; Escape cancels as every dialog's does.
  ui::DialogKeys keys{*this};

  void FormShow();
  void SpeedButton1Click();
};

class TForm4 : public ui::Form {
 public:
  TForm4(ui::Form* owner, TManager& manager);
  TextDialog model;

  ui::GroupBox GroupBox1{*this};
  ui::Memo Memo1{GroupBox1};
  ui::Label Label1{GroupBox1};
  ui::ClickCatcher Label1Catcher{Label1};
  ui::SpeedButton SpeedButton1{GroupBox1}, SpeedButton2{GroupBox1};

  void FormShow();
  void Label1Click();
  void SpeedButton1Click();
  void FormClose();

 private:
  void ShowFont();
};

// Sets the text unless the edit already shows it (which keeps the caret).
void ShowText(ui::Edit& edit, const std::string& text);
// A label's caption and its top-left corner (it sizes itself to the text).
void PlaceLabel(ui::Label& label, const std::string& caption, int left, int top);

}  // namespace thermal
