// The windows of the variable, environment and annotation dialogs.
#include "thermal/dialogs/forms.h"

#include "platform/ui/form_placement.h"

namespace thermal {

namespace {

// OK and cancel side by side, centred in a client area `client_width` wide.
void PlaceButtons(ui::Form& form, int client_width, ui::SpeedButton& ok, const char* ok_caption,
                  ui::SpeedButton& cancel, const char* cancel_caption, int top, int width) {
  const int gap = 10;
  // The pair and its gap are centred as one block: for a client width of 204 and buttons of 76,
  // left is (204 - 152 - 10) / 2 = 21, and cancel runs from 107 to 183, which leaves 21 on the
  // right too.
  const int left = (client_width - 2 * width - gap) / 2;
  ok.SetCaption(ok_caption);
  ok.SetBounds(left, top, width, 26);
  cancel.SetCaption(cancel_caption);
  cancel.SetBounds(left + width + gap, top, width, 26);
  // Cancel ends the form at once, while OK gets only its place and caption here, because each form
  // decides for itself whether OK may close it. The lambda holds `form` by reference, so the
  // button must not outlive the form; the callers pass a button that is the form's own member.
  cancel.on_click = [&form] { form.SetModalResult(ui::kMrCancel); };
}

}  // namespace

// ---- 自定义变量 ------------------------------------------------------------------

TForm7::TForm7(ui::Form* owner, TManager& manager, VariableNames& names)
    : ui::Form(owner), model(manager, names) {
  SetCaption("自定义变量");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(204, 121);
  PlaceLabel(Label1, "变量名称：", 6, 10);
  Edit1.SetBounds(86, 6, 112, 22);
  PlaceLabel(Label2, "变量表达式：", 6, 36);
  Edit2.SetBounds(86, 32, 112, 22);
  PlaceLabel(Label3, "已有变量：", 6, 62);
  ComboBox1.SetBounds(86, 58, 112, 22);
  PlaceButtons(*this, 204, SpeedButton1, "确  定", SpeedButton2, "取 消", 88, 76);
  // The model answers each edit with the name to show, and that goes back into the box, so a
  // refused character disappears as it is typed. The formula below is stored as typed.
  Edit1.on_change = [this] { ShowText(Edit1, model.name.Edited(Edit1.Text())); };
  Edit2.on_change = [this] { model.formula = Edit2.Text(); };
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  on_show = [this] { FormShow(); };
}

// The model is refreshed first, because the list and both boxes are filled from what its Show
// leaves in it.
void TForm7::FormShow() {
  model.Show();
  ComboBox1.SetItems(model.defined);
  ComboBox1.SetItemIndex(0);
  ShowText(Edit1, model.name.Text());
  ShowText(Edit2, model.formula);
}

void TForm7::SpeedButton1Click() {
  // The name box is brought in line with the model whether or not the variable was made. Without a
  // variable the form stays open for another try.
  const bool made = model.Confirm();
  ShowText(Edit1, model.name.Text());
  if (made) SetModalResult(ui::kMrOk);
}

// ---- 定义系统变量 ----------------------------------------------------------------

TForm9::TForm9(ui::Form* owner, TManager& manager, VariableNames& names)
    : ui::Form(owner), model(manager, names) {
  SetCaption("定义系统变量");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(193, 98);
  gfx::Font red = Label2.Font();
  red.color = gfx::clRed;
  Label2.SetFont(red);
  PlaceLabel(Label2, "", 8, 8);
  PlaceLabel(Label1, "变量名称：", 8, 36);
  Edit1.SetBounds(80, 32, 106, 22);
  PlaceButtons(*this, 193, SpeedButton1, "确  定", SpeedButton2, "取 消", 64, 76);
  Edit1.on_change = [this] { ShowText(Edit1, model.name.Edited(Edit1.Text())); };
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  on_show = [this] { FormShow(); };
  // Runs however the form ends, so `code` and `vessel` have to be set anew before the next
  // showing, as DefineVariable does.
  on_close = [this](ui::CloseAction&) { model.Close(); };
}

void TForm9::FormShow() {
  model.Show();
  Label2.SetCaption(model.prompt);
  ShowText(Edit1, model.name.Text());
}

// There are three outcomes: the form closes, it stays with the caret put back in the name box, or
// it stays with the focus left where it was.
void TForm9::SpeedButton1Click() {
  const bool closes = model.Confirm();
  ShowText(Edit1, model.name.Text());
  if (closes) {
    SetModalResult(ui::kMrOk);
  } else if (model.name_focused) {
    Edit1.SetFocus();
  }
}

// Does nothing without a vessel or without the variable window. The code and the vessel must be in
// the model before ShowModal, since the prompt is read while the form is being shown. The modal
// result is not used: a variable that was made is already with the manager.
void TForm8::DefineVariable(int code) {
  if (!model.vessel || !variables) return;
  variables->model.code = code;
  variables->model.vessel = model.vessel;
  ui::CentreOn(*variables, *this);
  variables->ShowModal();
}

// ---- 环境设置 --------------------------------------------------------------------

TForm10::TForm10(ui::Form* owner, Environment& environment) : ui::Form(owner), model(environment) {
  SetCaption("环境设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(186, 86);
  PlaceLabel(Label1, "环境压强：", 6, 10);
  Edit1.SetBounds(72, 6, 72, 22);
  PlaceLabel(Label3, "帕斯卡", 148, 10);
  PlaceLabel(Label2, "环境温度：", 6, 36);
  Edit2.SetBounds(72, 32, 72, 22);
  PlaceLabel(Label4, "开尔文", 148, 36);
  PlaceButtons(*this, 186, SpeedButton1, "确 定", SpeedButton2, "取 消", 58, 70);
  // Nothing is written back to the box here, so a half-typed number such as "1e" stays as it is
  // until OK weighs it.
  Edit1.on_change = [this] { model.PressureEdited(Edit1.Text()); };
  Edit2.on_change = [this] { model.TemperatureEdited(Edit2.Text()); };
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  // Enter takes the same path as the OK button, refusals included.
  keys.on_enter = [this] { SpeedButton1Click(); };
  on_show = [this] { FormShow(); };
}

// Both texts are formatted afresh from the surroundings, so whatever was typed before an earlier
// cancel is gone.
void TForm10::FormShow() {
  model.Show();
  ShowText(Edit1, model.pressure_text);
  ShowText(Edit2, model.temperature_text);
}

void TForm10::SpeedButton1Click() {
  // A refused Confirm leaves `focus` at 0 or 1, never -1, so the choice between the two boxes
  // below is complete.
  if (model.Confirm()) {
    SetModalResult(ui::kMrOk);
    return;
  }
  (model.focus == 0 ? Edit1 : Edit2).SetFocus();
}

// ---- 注释 ------------------------------------------------------------------------

TForm4::TForm4(ui::Form* owner, TManager& manager) : ui::Form(owner), model(manager) {
  SetCaption("注释");
  SetBorderStyle(ui::BorderStyle::Single);
  SetClientSize(385, 260);
  GroupBox1.SetCaption("注释内容");
  GroupBox1.SetBounds(0, 0, 385, 260);
  Memo1.SetBounds(2, 18, 380, 206);
  Memo1.SetHint("文本注释");
  // This look lasts only until an annotation is shown; ShowFont then replaces it with the
  // annotation's font.
  gfx::Font chooser;
  chooser.color = gfx::clNavy;
  chooser.style = gfx::kFontBold;
  chooser.SetHeight(-16);
  Label1.SetFont(chooser);
  PlaceLabel(Label1, "字体选择", 10, 232);
  SpeedButton1.SetCaption("确   定");
  SpeedButton1.SetBounds(180, 229, 90, 26);
  SpeedButton2.SetCaption("取   消");
  SpeedButton2.SetBounds(284, 229, 90, 26);
  Label1Catcher.on_click = [this] { Label1Click(); };
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  SpeedButton2.on_click = [this] { SetModalResult(ui::kMrCancel); };
  on_show = [this] { FormShow(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
}

// The memo gets the font with its real colour. The label gets a navy copy, so the colour in
// `model.font`, which OK hands to the annotation, is not touched.
void TForm4::ShowFont() {
  Memo1.SetFont(model.font);
  gfx::Font shown = model.font;
  shown.color = gfx::clNavy;
  Label1.SetFont(shown);
}

void TForm4::FormShow() {
  model.Show();
  // The model loads nothing without an annotation to edit, so its lines and font would not belong
  // to this showing.
  if (!model.edit || !model.text) return;
  Memo1.SetLines(model.lines);
  ShowFont();
}

// A cancelled chooser leaves `model.font` as it was, and ShowFont then just repeats the same look.
void TForm4::Label1Click() {
  model.ChooseFont();
  ShowFont();
}

void TForm4::SpeedButton1Click() {
  // The memo's text reaches the model only here, and it must do so before Confirm passes the lines
  // on. Cancel therefore drops the typing without further work.
  model.lines = Memo1.Lines();
  model.Confirm();
  SetModalResult(ui::kMrOk);
}

// Runs after OK as well as cancel. The model lets go of the annotation's pointer, so `edit` and
// `text` must be set again before the next showing.
void TForm4::FormClose() {
  Memo1.SetLines({});
  model.Close();
}

}  // namespace thermal
