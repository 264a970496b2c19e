/*
 * Puts the measurement, auxiliary-point and note dialogs on screen around state objects that hold
 * their values. Showing a dialog runs its FormActivate, which lets the state prepare itself and
 * then copies it into the controls. 确定 goes the other way: the control values are copied into the
 * state, whose own click method either refuses with a message, leaving the dialog open, or
 * accepts, after which the modal result closes it. Colours and fonts are passed to the state as
 * soon as their picker is accepted, so the 确定 handlers do not gather them.
 */
#include "mechanics/app/scene_data_dialogs.h"

#include "mechanics/app/data_windows.h"
#include "mechanics/app/dialog_layout.h"
#include "platform/sys/interaction.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/form_placement.h"

namespace mech {

namespace {
// 确定 at (left, top) and 取消, which closes the dialog, beside it.
void OkCancelAt(ui::BitBtn& ok, ui::BitBtn& cancel, int left, int top) {
  // The ok button gets no modal result here: its handler has to check the input first and sets the
  // result itself. With left = 150 the cancel button runs from 240 to 320, ten pixels short of a
  // 330-pixel dialog.
  ok.SetCaption("确定");
  ok.SetBounds(left, top, 80, 26);
  cancel.SetCaption("取消");
  cancel.SetModalResult(ui::kMrCancel);
  cancel.SetBounds(left + 90, top, 80, 26);
}
void Plain(const std::string& text) { sys::Ui().MessageBox(text, "", sys::Buttons::Ok); }
// The font dialog started at `font`; true (and the font there) on OK.
bool ChooseFont(gfx::Font& font) {
  // The picker works on its own font and the caller's is written after OK alone, so callers can
  // pass a state's field directly and a cancelled choice leaves it as it was.
  ui::FontDialog dialog;
  dialog.font = font;
  if (!dialog.Execute()) return false;
  font = dialog.font;
  return true;
}
// The colour dialog started at `color`; true (and the colour there) on OK.
bool ChooseColor(int32_t& color) {
  ui::ColorDialog dialog;
  // The states keep colours as int32_t and the toolkit uses gfx::Color, hence a cast on the way in
  // and another on the way out.
  dialog.color = static_cast<gfx::Color>(color);
  if (!dialog.Execute()) return false;
  color = static_cast<int32_t>(dialog.color);
  return true;
}
}  // namespace

// ---- measurement dialogs -----------------------------------------------------------

MeasurementDialog::MeasurementDialog(ui::Form* owner, Model& model, MeasureDialog kind, int slot,
                                     int& measured_object)
    : ui::Form(owner),
      state(model, kind, slot, measured_object),
      Label1(*this), Label2(*this), Label3(*this),
      LabelObjects(*this), LabelQuantity(*this), LabelVariable(*this), LabelText(*this), LabelColor(*this),
      LabelReferences(*this),
      ComboBox1(*this), ComboBox2(*this),
      Edit2(*this), Edit1(*this),
      Shape1(*this),
      CheckBox1(*this),
      BitBtn1(*this, *this), BitBtn2(*this, *this),
      valued_(kind == MeasureDialog::ObjectValue || kind == MeasureDialog::AuxPointValue) {
  SetCaption(state.Caption());
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(330, 200);
  // top is the running y of the current row. Both branches below use it differently but leave it
  // at 38, so the shared rows stand at 66, 94 and 122 for each kind, clear of the buttons at 166.
  int top = 10;
  if (valued_) {
    LabelAt(LabelObjects, kind == MeasureDialog::ObjectValue ? "运动对象名：" : "辅助点名：", 10, top, 90);
    ComboBox1.SetBounds(104, top, 200, 22);
    top += 28;
    LabelAt(LabelQuantity, "度量的参数：", 10, top, 90);
    ComboBox2.SetBounds(104, top, 200, 22);
    // The controls of the other branch still exist and FormActivate still fills them; hiding them
    // is what separates the kinds.
    for (ui::Label* l : {&Label1, &Label2, &Label3}) l->Hide();
    LabelReferences.Hide();
  } else {
    LabelAt(LabelReferences, kind == MeasureDialog::Distance ? "度量距离：" : "度量角：", 10, top, 90);
    int left = 104;
    for (ui::Label* l : {&Label1, &Label2, &Label3}) {
      // The three names stand at 104, 174 and 244, each 64 wide with a gap of 6.
      l->SetBounds(left, top + 3, 64, 18);
      left += 70;
    }
    // A distance has two reference points, an angle three.
    if (kind == MeasureDialog::Distance) Label3.Hide();
    top += 28;
    // The casts give the list one element type; pointers to different control classes would not
    // deduce to a common one.
    for (ui::Control* c : {static_cast<ui::Control*>(&ComboBox1), static_cast<ui::Control*>(&ComboBox2),
                           static_cast<ui::Control*>(&LabelObjects), static_cast<ui::Control*>(&LabelQuantity)})
      c->Hide();
  }
  top += 28;
  LabelAt(LabelVariable, "定义变量名：", 10, top, 90);
  Edit2.SetBounds(104, top, 200, 22);
  top += 28;
  LabelAt(LabelText, "标记说明：", 10, top, 90);
  Edit1.SetBounds(104, top, 200, 22);
  top += 28;
  LabelAt(LabelColor, "颜色：", 10, top, 90);
  Shape1.SetBounds(104, top, 40, 22);
  // Object values always show their marker: the check box is there, hidden.
  CheckBox1.SetCaption(kind == MeasureDialog::Distance ? "显示连线："
                       : kind == MeasureDialog::Angle  ? "运行时显示连线："
                                                       : "显示标记");
  CheckBox1.SetBounds(160, top, 150, 22);
  CheckBox1.SetVisible(!valued_);
  OkCancelAt(BitBtn1, BitBtn2, 150, 166);

  // Tied to showing, not to activation, so returning from a message box does not reload the fields
  // over what was typed.
  on_show = [this] { FormActivate(); };
  ComboBox1.on_change = [this] { ComboBox1Change(); };
  ComboBox2.on_change = [this] { ComboBox2Change(); };
  Shape1.on_mouse_up = [this] { Shape1MouseUp(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
}

void MeasurementDialog::ShowLabelAndVariable() {
  // The state decides the label, the variable name and whether the name may be edited. The edits
  // follow it here, and are read back in BitBtn1Click.
  Edit1.SetText(state.label);
  Edit2.SetText(state.variable);
  Edit2.SetEnabled(state.variable_enabled);
}

void MeasurementDialog::FormActivate() {
  // Has to come first: the lists, rows, names and colour copied below are what this call prepares.
  state.FormActivate();
  ComboBox1.SetItems(state.objects);
  // Set after the items, because the row number refers to the list just filled.
  ComboBox1.SetItemIndex(state.object_item);
  ComboBox2.SetItems(state.quantities);
  ComboBox2.SetItemIndex(state.quantity_item);
  Label1.SetCaption(state.reference_names[0]);
  Label2.SetCaption(state.reference_names[1]);
  Label3.SetCaption(state.reference_names[2]);
  CheckBox1.SetChecked(state.show);
  Shape1.SetBrushColor(static_cast<gfx::Color>(state.color));
  ShowLabelAndVariable();
}

void MeasurementDialog::ComboBox1Change() {
  // The state takes the new row and may derive another label and variable from it, so both edits
  // are written again afterwards.
  state.ComboBox1Change(ComboBox1.ItemIndex());
  ShowLabelAndVariable();
}

void MeasurementDialog::ComboBox2Change() {
  state.ComboBox2Change(ComboBox2.ItemIndex());
  ShowLabelAndVariable();
}

void MeasurementDialog::Shape1MouseUp() {
  // ChooseColor writes straight into state.color, so the swatch is only a picture of it. On cancel
  // both keep the old colour.
  if (ChooseColor(state.color)) Shape1.SetBrushColor(static_cast<gfx::Color>(state.color));
}

void MeasurementDialog::BitBtn1Click() {
  state.label = Edit1.Text();
  state.variable = Edit2.Text();
  // For the valued kinds the box is hidden and hands back what FormActivate put in it, so show
  // passes through unchanged.
  state.show = CheckBox1.Checked();
  // A refusal carries its text and says which edit to return to. If it names both, the label edit
  // is focused last and keeps the focus. The return skips the modal result, so the dialog stays
  // open.
  if (auto refusal = state.BitBtn1Click()) {
    Plain(refusal->text);
    if (refusal->focus_variable) Edit2.SetFocus();
    if (refusal->focus_label) Edit1.SetFocus();
    return;
  }
  SetModalResult(ui::kMrOk);
}

// ---- auxiliary-point dialog ----------------------------------------------------------

TF_gdd::TF_gdd(ui::Form* owner, Model& model, int slot)
    : ui::Form(owner),
      state(model, slot),
      Panel1(*this),
      Label1(Panel1), Label2(Panel1), Label3(Panel1), Label4(Panel1), Label5(Panel1), Label6(Panel1), Label7(Panel1),
      Edit1(Panel1), Edit2(Panel1), Edit6(Panel1), Edit3(Panel1), Edit7(Panel1), Edit5(Panel1),
      Shape1(Panel1),
      Button1(Panel1, *this),
      CheckBox2(Panel1), CheckBox1(*this),
      Panel2(*this),
      Label8(Panel2), Label9(Panel2),
      Edit4(Panel2),
      Shape4(Panel2),
      PageControl1(Panel2),
      TabSheet1(PageControl1, "X Y 变量"), TabSheet2(PageControl1, "R θ变量"),
      Label10(TabSheet1), Label11(TabSheet1), Label12(TabSheet2), Label13(TabSheet2),
      ComboBox1(TabSheet1), ComboBox2(TabSheet1), ComboBox3(TabSheet2), ComboBox4(TabSheet2),
      BitBtn1(*this, *this), BitBtn2(*this, *this) {
  SetCaption("辅助点设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(451, 257);
  // Bounds count from the parent, so controls on Panel1, Panel2 and the tab sheets each start near
  // (0, 0) again. Members are built in the order of the header, where a parent must therefore
  // stand before the controls it holds.
  Panel1.SetBounds(0, 0, 225, 257);
  LabelAt(Label1, "名称：", 8, 8, 40);
  Edit1.SetBounds(50, 8, 166, 22);
  LabelAt(Label2, "X:", 8, 36, 20);
  Edit2.SetBounds(30, 36, 90, 22);
  LabelAt(Label6, "变量:", 126, 36, 36);
  Edit6.SetBounds(162, 36, 54, 22);
  LabelAt(Label3, "Y:", 8, 64, 20);
  Edit3.SetBounds(30, 64, 90, 22);
  LabelAt(Label7, "变量:", 126, 64, 36);
  Edit7.SetBounds(162, 64, 54, 22);
  LabelAt(Label4, "辅助点颜色：", 8, 92, 90);
  Shape1.SetBounds(100, 92, 40, 22);
  LabelAt(Label5, "动态显示：", 8, 120, 80);
  Edit5.SetBounds(8, 144, 208, 22);
  Button1.SetCaption("选择字体");
  Button1.SetBounds(8, 172, 90, 26);
  CheckBox2.SetCaption("显示轨迹");
  CheckBox2.SetBounds(110, 174, 100, 22);

  // This box belongs to the form and not to Panel2, so it stays in reach while Panel2 is hidden.
  CheckBox1.SetCaption("显示矢量");
  CheckBox1.SetBounds(236, 8, 100, 22);
  Panel2.SetBounds(230, 34, 215, 180);
  LabelAt(Label8, "矢量比例：", 6, 6, 70);
  Edit4.SetBounds(78, 6, 70, 22);
  LabelAt(Label9, "(值)", 152, 6, 40);
  Shape4.SetBounds(6, 36, 60, 4);
  PageControl1.SetBounds(6, 48, 203, 126);
  LabelAt(Label10, "X 变量", 6, 8, 50);
  ComboBox1.SetBounds(60, 8, 130, 22);
  LabelAt(Label11, "Y 变量", 6, 40, 50);
  ComboBox2.SetBounds(60, 40, 130, 22);
  // The same places as on the first sheet: the two sheets are separate parents, shown one at a
  // time.
  LabelAt(Label12, "R 变量", 6, 8, 50);
  ComboBox3.SetBounds(60, 8, 130, 22);
  LabelAt(Label13, "θ变量", 6, 40, 50);
  ComboBox4.SetBounds(60, 40, 130, 22);

  OkCancelAt(BitBtn1, BitBtn2, 270, 224);

  on_show = [this] { FormActivate(); };
  CheckBox1.on_click = [this] { CheckBox1Click(); };
  CheckBox2.on_click = [this] { CheckBox1Click(); };
  Shape1.on_mouse_up = [this] { Shape1MouseUp(); };
  Button1.on_click = [this] { Button1Click(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
}

ui::Edit* TF_gdd::EditOf(AuxPointEdit edit) {
  // Turns the state's name for an edit into the control, which keeps the state free of ui types.
  // None gives a null pointer, meaning that there is nothing to focus; callers must test for it.
  switch (edit) {
    case AuxPointEdit::Edit1: return &Edit1;
    case AuxPointEdit::Edit2: return &Edit2;
    case AuxPointEdit::Edit3: return &Edit3;
    case AuxPointEdit::Edit4: return &Edit4;
    case AuxPointEdit::Edit5: return &Edit5;
    case AuxPointEdit::Edit6: return &Edit6;
    case AuxPointEdit::Edit7: return &Edit7;
    case AuxPointEdit::None: break;
  }
  return nullptr;
}

void TF_gdd::FormActivate() {
  state.FormActivate();
  Edit1.SetText(state.name);
  Edit2.SetText(state.x_text);
  Edit3.SetText(state.y_text);
  Edit5.SetText(state.display_text);
  Edit4.SetText(state.scale_text);
  Edit6.SetText(state.x_variable);
  Edit7.SetText(state.y_variable);
  Shape1.SetBrushColor(static_cast<gfx::Color>(state.color));
  Shape4.SetBrushColor(static_cast<gfx::Color>(state.color));
  CheckBox1.SetChecked(state.show_vector);
  CheckBox2.SetChecked(state.show_trail);
  // Slots 0 to 3 of component_item are the X, Y, R and θ variables. BitBtn1Click uses the same
  // order, and the two arrays must change together.
  ui::ComboBox* lists[] = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4};
  for (int i = 0; i < 4; ++i) {
    // The four lists offer the same variables and differ only in the chosen row.
    lists[i]->SetItems(state.variable_items);
    lists[i]->SetItemIndex(state.component_item[i]);
  }
  PageControl1.SetActivePageIndex(state.page);
  // Set here as well, so the panel is right on showing without waiting for a click on the box.
  Panel2.SetVisible(state.show_vector);
}

void TF_gdd::CheckBox1Click() { Panel2.SetVisible(CheckBox1.Checked()); }

void TF_gdd::Shape1MouseUp() {
  if (!ChooseColor(state.color)) return;
  // The point's swatch and the vector sample share one colour, so both are repainted together.
  Shape1.SetBrushColor(static_cast<gfx::Color>(state.color));
  Shape4.SetBrushColor(static_cast<gfx::Color>(state.color));
}

void TF_gdd::Button1Click() {
  // The picker edits a local font. The state sees it after OK, and can still refuse it with a
  // message; the dialog stays open either way.
  gfx::Font font = state.Font();
  if (!ChooseFont(font)) return;
  if (auto refusal = state.Button1Click(font)) Plain(*refusal);
}

void TF_gdd::BitBtn1Click() {
  state.name = Edit1.Text();
  state.x_text = Edit2.Text();
  state.y_text = Edit3.Text();
  state.display_text = Edit5.Text();
  state.scale_text = Edit4.Text();
  state.x_variable = Edit6.Text();
  state.y_variable = Edit7.Text();
  state.show_vector = CheckBox1.Checked();
  state.show_trail = CheckBox2.Checked();
  // The open tab is part of the data: it is stored with the component rows and restored by
  // FormActivate.
  state.page = PageControl1.ActivePageIndex();
  ui::ComboBox* lists[] = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4};
  for (int i = 0; i < 4; ++i) state.component_item[i] = lists[i]->ItemIndex();
  // The state judges all the fields together, so everything above must be copied first. On refusal
  // the edit it names, if there is one, gets the focus.
  if (auto refusal = state.BitBtn1Click()) {
    Plain(refusal->text);
    if (ui::Edit* edit = EditOf(refusal->focus)) edit->SetFocus();
    return;
  }
  SetModalResult(ui::kMrOk);
}

// ---- one-line note ----------------------------------------------------------------

TForm27::TForm27(ui::Form* owner, Model& model, int slot)
    : ui::Form(owner),
      state(model, slot),
      Label1(*this), Edit1(*this), CheckBox1(*this), Label2(*this),
      BitBtn2(*this, *this), BitBtn3(*this, *this), BitBtn5(*this, *this), BitBtn1(*this, *this),
      model_(model) {
  SetCaption("注释设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(358, 157);
  LabelAt(Label1, "注释字段：", 10, 10, 80);
  Edit1.SetBounds(90, 10, 258, 22);
  CheckBox1.SetCaption("显示边框");
  CheckBox1.SetBounds(90, 40, 100, 22);
  Label2.SetCaption("选择字体");
  Label2.SetBounds(200, 40, 148, 40);
  // The preview stands on the scene's colour, as the note will: white text
  // meant for a black scene is readable here too.
  Label2.SetColor(static_cast<gfx::Color>(model.settings.back_color));
  BitBtn2.SetCaption("选择字体");
  BitBtn2.SetBounds(10, 86, 90, 26);
  BitBtn3.SetCaption("编辑程序");
  BitBtn3.SetBounds(110, 86, 90, 26);
  BitBtn5.SetCaption("确定");
  BitBtn5.SetBounds(178, 122, 80, 26);
  BitBtn1.SetCaption("取消");
  BitBtn1.SetBounds(268, 122, 80, 26);
  BitBtn1.SetModalResult(ui::kMrCancel);  // Escape presses it too
  on_show = [this] { FormActivate(); };
  BitBtn2.on_click = [this] { BitBtn2Click(); };
  Label2.on_mouse_down = [this] { Label2MouseDown(); };
  BitBtn3.on_click = [this] { BitBtn3Click(); };
  BitBtn5.on_click = [this] { BitBtn5Click(); };
  // Cancelling is also reported to the state here; in the other dialogs of this group the cancel
  // button has only its modal result.
  BitBtn1.on_click = [this] { state.BitBtn1Click(); };
}

void TForm27::FormActivate() {
  state.FormActivate();
  Edit1.SetText(state.text);
  CheckBox1.SetChecked(state.framed);
  Label2.SetFont(state.font);
  Edit1.SetFocus();
}

void TForm27::BitBtn2Click() {
  // state.font is both the starting point and the result, and the preview label changes only on
  // OK.
  if (ChooseFont(state.font)) Label2.SetFont(state.font);
}

void TForm27::Label2MouseDown() { BitBtn2Click(); }

void TForm27::BitBtn3Click() {
  // The editor lives on the stack until ShowModalOver returns. Its program index must be set
  // before it is shown, and it inherits show_dialog so that dialogs it opens are run the same way
  // as itself.
  TGcForm editor(this, model_);
  editor.state.program_index = state.ProgramIndex();
  editor.show_dialog = show_dialog;
  ui::ShowModalOver(editor, *this, show_dialog);
}

void TForm27::BitBtn5Click() {
  // The font is already in the state, so the text and the frame are all that is left to gather.
  state.text = Edit1.Text();
  state.framed = CheckBox1.Checked();
  if (auto refusal = state.BitBtn5Click()) {
    Plain(*refusal);
    return;
  }
  SetModalResult(ui::kMrOk);
}

// ---- multi-line note ------------------------------------------------------------------

TF_zhu_shi_s::TF_zhu_shi_s(ui::Form* owner, Model& model, int slot)
    : ui::Form(owner),
      state(model, slot),
      Label1(*this), Memo1(*this), Label2(*this),
      BitBtn1(*this, *this), BitBtn2(*this, *this), BitBtn3(*this, *this) {
  SetCaption("多行注释筐");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(497, 320);
  LabelAt(Label1, "多行注释文本：", 10, 6, 120);
  Memo1.SetBounds(10, 30, 477, 234);
  Label2.SetCaption("选择字体");
  Label2.SetBounds(10, 272, 150, 40);
  Label2.SetColor(static_cast<gfx::Color>(model.settings.back_color));
  BitBtn1.SetCaption("选择字体");
  BitBtn1.SetBounds(170, 284, 90, 26);
  // The row reads 170 to 260 for the font button, 307 to 387 for 确定 and 397 to 477 for 取消, inside
  // a width of 497.
  OkCancelAt(BitBtn2, BitBtn3, 307, 284);
  on_show = [this] { FormActivate(); };
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  Label2.on_mouse_down = [this] { Label2MouseDown(); };
  BitBtn2.on_click = [this] { BitBtn2Click(); };
}

void TF_zhu_shi_s::FormActivate() {
  state.FormActivate();
  // Keeps the preview in step with the font the state has just prepared.
  Label2.SetFont(state.font);
  Memo1.SetLines(state.lines);
}

void TF_zhu_shi_s::BitBtn1Click() {
  if (ChooseFont(state.font)) Label2.SetFont(state.font);
}

void TF_zhu_shi_s::Label2MouseDown() { BitBtn1Click(); }

void TF_zhu_shi_s::BitBtn2Click() {
  // The memo's lines go over as a whole; the state may refuse them, and then the dialog stays open
  // with the text still in the memo.
  state.lines = Memo1.Lines();
  if (auto refusal = state.BitBtn2Click()) {
    Plain(*refusal);
    return;
  }
  SetModalResult(ui::kMrOk);
}

}  // namespace mech
