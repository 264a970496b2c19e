// The windows of the curve dialog (TForm5) and the property dialog (TForm8).
#include <string>

#include "thermal/dialogs/forms.h"

namespace thermal {

// Leaves a field alone when it already shows the text. The on_change handlers write to the very
// field that raised them, so if SetText raises on_change again, the nested call finds nothing to
// change and stops.
void ShowText(ui::Edit& edit, const std::string& text) {
  if (edit.Text() != text) edit.SetText(text);
}

void PlaceLabel(ui::Label& label, const std::string& caption, int left, int top) {
  label.SetCaption(caption);
  label.SetLeft(left);
  label.SetTop(top);
}

namespace {

void PlaceButton(ui::SpeedButton& button, const char* caption, int left, int top, int width, int height) {
  button.SetCaption(caption);
  button.SetBounds(left, top, width, height);
}

}  // namespace

// ---- 曲线 ----------------------------------------------------------------------

TForm5::TForm5(ui::Form* owner, TManager& manager, const VariableNames& names)
    : ui::Form(owner), model(manager, names) {
  // The settings live in the model, not in the controls: a handler passes the user's action to the
  // model, and Push then copies the model back to the controls. The exceptions are the range
  // fields and the variable boxes, whose handlers deal with their own control alone.
  SetCaption("曲线");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(510, 300);
  Image1.SetBounds(4, 4, CurveDialog::kPreviewWidth, CurveDialog::kPreviewHeight);
  // The image is given the address of the model's bitmap, which the model redraws in place; Push
  // invalidates the image so that the new pixels appear.
  Image1.SetPicture(&model.preview);
  // Left edge of the right-hand column. The preview ends at 4 + 249 = 253, and the 244 wide group
  // boxes end at 506 of the 510 pixels.
  const int x0 = 262;
  Label1.SetBounds(x0, 8, 24, 16);
  PlaceLabel(Label2, "坐标底色", x0 + 30, 8);
  Label4.SetBounds(x0 + 122, 8, 24, 16);
  PlaceLabel(Label3, "坐标轴颜色", x0 + 152, 8);
  Label1.on_mouse_up = [this] {
    model.ChooseBackground();
    Push();
  };
  Label4.on_mouse_up = [this] {
    model.ChooseAxes();
    Push();
  };
  CheckBox1.SetCaption("透明处理");
  // Hidden and without a click handler: Push sets it from the model, and the model itself carries
  // the flag back to the curve.
  CheckBox1.Hide();
  CheckBox2.SetCaption("坐标网格");
  CheckBox2.SetBounds(x0, 30, 110, 22);
  CheckBox2.on_click = [this] {
    model.SetGrid(CheckBox2.Checked());
    Push();
  };
  CheckBox3.SetCaption("自动坐标设置");
  CheckBox3.SetBounds(x0 + 122, 30, 120, 22);
  CheckBox3.on_click = [this] {
    model.automatic = CheckBox3.Checked();
    // Push also enables or disables the range fields to match.
    Push();
  };
  GroupBox1.SetCaption("坐标设置");
  GroupBox1.SetBounds(x0, 56, 244, 100);
  // Each caption above its field: the fields are wide enough for six digits and more.
  struct Field {
    ui::Label& label;
    const char* caption;
    ui::Edit& edit;
    int field;
    int left, top;
  } fields[] = {{Label5, "横坐标启始值", Edit1, CurveDialog::kXStart, 6, 18},
                {Label6, "纵坐标启始值", Edit2, CurveDialog::kYStart, 124, 18},
                {Label7, "横坐标终止值", Edit3, CurveDialog::kXEnd, 6, 58},
                {Label8, "纵坐标终止值", Edit4, CurveDialog::kYEnd, 124, 58}};
  for (Field& f : fields) {
    PlaceLabel(f.label, f.caption, f.left, f.top);
    f.edit.SetBounds(f.left, f.top + 16, 112, 22);
    // The table and its entries end with the constructor, so the handler captures a pointer to the
    // edit, which is a member, and a copy of the field number, never the entry itself.
    ui::Edit* edit = &f.edit;
    const int field = f.field;
    // A text the model does not accept is replaced at once by the last accepted one.
    f.edit.on_change = [this, edit, field] { ShowText(*edit, model.RangeEdited(field, edit->Text())); };
  }
  GroupBox2.SetCaption("关联变量");
  GroupBox2.SetBounds(x0, 160, 244, 106);
  ScrollBox1.SetBounds(4, 20, 236, 82);
  ScrollBox1.SetVerticalOnly();
  // Seven rows of 26 pixels plus 2 make 184, more than the 82 pixels of the box, so the rows
  // scroll.
  ScrollBox1.SetContentSize(218, CurveDialog::kRows * 26 + 2);
  for (int i = 0; i < CurveDialog::kRows; ++i) {
    auto row = std::make_unique<Row>(ScrollBox1);
    // Rows are 26 pixels apart: the third, i = 2, starts at 54.
    const int y = 2 + 26 * i;
    PlaceLabel(row->caption, "曲线" + std::to_string(i + 1) + ":", 0, y + 3);
    row->swatch.SetBounds(40, y + 4, 14, 14);
    PlaceLabel(row->x_caption, "X:", 58, y + 3);
    row->x_box.SetBounds(72, y, 66, 22);
    PlaceLabel(row->y_caption, "Y:", 142, y + 3);
    row->y_box.SetBounds(154, y, 62, 22);
    row->swatch.on_mouse_up = [this, i] {
      model.ChooseRowColour(i);
      Push();
    };
    // The box already shows the choice and no other control depends on it, so no Push follows.
    row->x_box.on_change = [this, i] {
      model.x_item[static_cast<size_t>(i)] = rows[static_cast<size_t>(i)]->x_box.ItemIndex();
    };
    row->y_box.on_change = [this, i] {
      model.y_item[static_cast<size_t>(i)] = rows[static_cast<size_t>(i)]->y_box.ItemIndex();
    };
    // The box handlers look their row up here by index, so they can work only once the row is
    // stored.
    rows[static_cast<size_t>(i)] = std::move(row);
  }
  PlaceButton(SpeedButton1, "确   定", x0 + 30, 270, 84, 26);
  PlaceButton(SpeedButton2, "取   消", x0 + 134, 270, 84, 26);
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  // Cancelling needs no undoing, because the curve is written only by a successful Confirm.
  SpeedButton2.on_click = [this] { SetModalResult(ui::kMrCancel); };
  on_show = [this] { FormShow(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
}

void TForm5::FormShow() {
  // Show comes first because it rebuilds the list of names. The boxes must hold that list before
  // Push selects entries in it by index.
  model.Show();
  for (const auto& row : rows) {
    row->x_box.SetItems(model.items);
    row->y_box.SetItems(model.items);
  }
  Push();
}

void TForm5::Push() {
  Label1.SetBrushColor(model.back_colour);
  Label4.SetBrushColor(model.axis_colour);
  CheckBox1.SetChecked(model.transparent);
  CheckBox2.SetChecked(model.grid);
  CheckBox3.SetChecked(model.automatic);
  // The order must follow the Range enumeration, since k indexes both this array and range_text.
  ui::Edit* edits[] = {&Edit1, &Edit2, &Edit3, &Edit4};
  for (size_t k = 0; k < 4; ++k) ShowText(*edits[k], model.range_text[k]);
  for (ui::Control* c : {static_cast<ui::Control*>(&Label5), static_cast<ui::Control*>(&Label6),
                         static_cast<ui::Control*>(&Label7), static_cast<ui::Control*>(&Label8),
                         static_cast<ui::Control*>(&Edit1), static_cast<ui::Control*>(&Edit2),
                         static_cast<ui::Control*>(&Edit3), static_cast<ui::Control*>(&Edit4)}) {
    // With automatic axes the ranges cannot be typed, but their texts stay and Confirm still
    // checks them.
    c->SetEnabled(!model.automatic);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i]->swatch.SetBrushColor(model.pair_colour[i]);
    rows[i]->x_box.SetItemIndex(model.x_item[i]);
    rows[i]->y_box.SetItemIndex(model.y_item[i]);
  }
  Image1.Invalidate();
}

// Confirm has already rewritten the curve when the result is set. After a refusal the window stays
// open, and the focus moves only for a half-chosen pair; a bad range leaves focus_row at -1.
void TForm5::SpeedButton1Click() {
  if (model.Confirm()) {
    SetModalResult(ui::kMrOk);
    return;
  }
  if (model.focus_row >= 0) rows[static_cast<size_t>(model.focus_row)]->x_box.SetFocus();
}

// Runs after OK as well as after Cancel and makes the model let go of the curve, so Confirm has to
// be done with it by then.
void TForm5::FormClose() { model.Close(); }

// ---- 属性 ----------------------------------------------------------------------

TForm8::TForm8(ui::Form* owner) : ui::Form(owner) {
  // Built like the curve window: handlers call the model and Push shows the result. Here the model
  // also decides which fields and buttons are enabled and whether the force group is visible.
  SetCaption("属性");
  SetBorderStyle(ui::BorderStyle::Dialog);
  // A row under the groups says why a typed value was not taken, whichever
  // group shows: the dialog is that much taller than the buttons alone need.
  SetClientSize(494, 263 + kMessageHeight);
  ScrollBox1.SetBounds(2, 2, 308, 258 + kMessageHeight);
  Image1.SetBounds(0, 0, PropertyDialog::kPreviewWidth, PropertyDialog::kPreviewHeight);
  Image1.SetPicture(&model.preview);
  Image1.on_mouse_down = [this](ui::MouseButton b, ui::ShiftState, int x, int y) {
    Image1MouseDown(b, x, y);
  };
  const int x0 = 316;
  struct Row {
    ui::Label& name;
    const char* name_caption;
    ui::Edit& edit;
    ui::Label& unit;
    const char* unit_caption;
    ui::SpeedButton& define;
    int code;
  } rows[] = {{Label1, "压强=", Edit1, Label2, "Pa", SpeedButton2, kVarPressure},
              {Label3, "温度=", Edit2, Label4, "K", SpeedButton3, kVarTemperature},
              {Label5, "体积=", Edit3, Label6, "M⒊", SpeedButton4, kVarVolume}};
  // The rows start at 6, 30 and 54; the last ends at 76, just above the temperature group at 78.
  int y = 6;
  for (Row& r : rows) {
    PlaceLabel(r.name, r.name_caption, x0, y + 3);
    // Narrower fields leave the unit and the whole "..." button inside the
    // dialog's fixed width.
    r.edit.SetBounds(x0 + 36, y, 86, 22);
    PlaceLabel(r.unit, r.unit_caption, x0 + 125, y + 3);
    // Spans 466 to 490 of the 494 pixels of the client area.
    PlaceButton(r.define, "...", x0 + 150, y, 24, 22);
    r.define.SetHint("定义变量");
    // Disabled until Push, on showing, applies the model's variable_buttons_enabled.
    r.define.SetEnabled(false);
    // Copied out because the table of rows is gone by the time the button is clicked.
    const int code = r.code;
    r.define.on_click = [this, code] { DefineVariable(code); };
    y += 24;
  }
  GroupBox1.SetCaption("温度控制 ");
  GroupBox1.SetBounds(x0, 78, 176, 64);
  PlaceChoice(RadioButton3, "有", 10, 18, 64, [this] { model.ControlOnClicked(); });
  PlaceChoice(RadioButton4, "无", 80, 18, 64, [this] { model.ControlOffClicked(); });
  PlaceLabel(Label7, "目的温度=", 10, 41);
  Edit4.SetBounds(76, 38, 76, 22);
  PlaceLabel(Label8, "K", 156, 41);
  GroupBox2.SetCaption("活塞上的作用力");
  GroupBox2.SetBounds(x0, 144, 176, 88);
  PlaceChoice(RadioButton1, "向内", 10, 18, 64, [this] { model.InwardClicked(); });
  PlaceChoice(RadioButton2, "向外", 80, 18, 64, [this] { model.OutwardClicked(); });
  PlaceLabel(Label9, "F =", 10, 42);
  Edit5.SetBounds(38, 39, 90, 22);
  Edit5.SetEnabled(false);
  PlaceLabel(Label10, "牛", 132, 42);
  PlaceChoice(CheckBox1, "不设置作用力", 10, 63, 150, [this] { model.NoForceClicked(CheckBox1.Checked()); });
  // Typing goes to the model; the field keeps what was typed, and the
  // message row says why it was not taken.
  for (int field : {PropertyDialog::kPressure, PropertyDialog::kTemperature, PropertyDialog::kTarget,
                    PropertyDialog::kForce}) {
    // Typing updates just this field and the message instead of going through Push, so the other
    // controls stay untouched; only a change of the force repaints the picture.
    EditOf(field).on_change = [this, field] {
      ShowText(EditOf(field), model.FieldEdited(field, EditOf(field).Text()));
      Label11.SetCaption(model.message);
      if (field == PropertyDialog::kForce) Image1.Invalidate();
    };
  }
  Label11.SetBounds(x0 + 2, 234, 174, kMessageHeight);
  // Changes the colour on a copy of the label's font, so that its other attributes stay.
  gfx::Font warning = Label11.Font();
  warning.color = gfx::clRed;
  Label11.SetFont(warning);
  PlaceButton(SpeedButton1, "确 认", x0 + 6, 236 + kMessageHeight, 76, 24);
  PlaceButton(SpeedButton5, "取 消", x0 + 94, 236 + kMessageHeight, 76, 24);
  SpeedButton1.on_click = [this] { SpeedButton1Click(); };
  SpeedButton5.on_click = [this] { SpeedButton5Click(); };
  // Enter and Escape take the same paths as the two buttons, including the refusal message and the
  // restoring.
  keys.on_enter = [this] { SpeedButton1Click(); };
  keys.on_escape = [this] { SpeedButton5Click(); };
  PopupMenu1.Add(N1);
  N1.on_click = [this] {
    model.ToggleFree();
    Push();
  };
  on_show = [this] { FormShow(); };
  on_close = [this](ui::CloseAction&) { FormClose(); };
}

// Maps the model's field numbers 0 to 4 to the edits. The order must match field_text and
// field_enabled, which Push reads with the same index; the number is not checked.
ui::Edit& TForm8::EditOf(int field) {
  ui::Edit* edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
  return *edits[field];
}

void TForm8::PlaceChoice(ui::CaptionedButton& button, const char* caption, int left, int top, int width,
                         std::function<void()> act) {
  button.SetCaption(caption);
  button.SetBounds(left, top, width, 20);
  // Push after the action lets the model's flags overrule what the click did to the button, so
  // related choices always show the model's state.
  button.on_click = [this, act = std::move(act)] {
    act();
    Push();
  };
}

void TForm8::FormShow() {
  model.Show();
  Push();
}

void TForm8::Push() {
  for (int f = 0; f < 5; ++f) {
    ShowText(EditOf(f), model.field_text[static_cast<size_t>(f)]);
    EditOf(f).SetEnabled(model.field_enabled[static_cast<size_t>(f)]);
  }
  for (ui::SpeedButton* b : {&SpeedButton2, &SpeedButton3, &SpeedButton4})
    b->SetEnabled(model.variable_buttons_enabled);
  GroupBox2.SetVisible(model.force_group_visible);
  RadioButton3.SetChecked(model.control_on);
  RadioButton4.SetChecked(model.control_off);
  RadioButton1.SetChecked(model.inward);
  RadioButton2.SetChecked(model.outward);
  CheckBox1.SetChecked(model.no_force);
  Label11.SetCaption(model.message);
  // The image and the scroll range take their size from the bitmap each time, so they still fit if
  // the model has changed its size.
  Image1.SetBounds(0, 0, model.preview.Width(), model.preview.Height());
  ScrollBox1.SetContentSize(model.preview.Width(), model.preview.Height());
  Image1.Invalidate();
}

void TForm8::Image1MouseDown(ui::MouseButton button, int x, int y) {
  // The model answers whether the popup menu is wanted. Push runs before the menu opens, so the
  // picture and fields already show what the click changed.
  const bool menu = model.MouseDown(button == ui::MouseButton::Right, x, y);
  Push();
  if (menu) PopupMenu1.PopupAtCursor();
}

void TForm8::SpeedButton1Click() {
  if (model.Confirm()) {
    SetModalResult(ui::kMrOk);
    return;
  }
  // After a refusal the window stays open, shows the reason and puts the focus on the field at
  // fault; refused_field must then be one of the numbers EditOf knows.
  Label11.SetCaption(model.message);
  EditOf(model.refused_field).SetFocus();
}

void TForm8::SpeedButton5Click() {
  // Unlike the curve window, cancelling here first has the model restore, and this must happen
  // before FormClose calls the model's Close.
  model.Restore();
  SetModalResult(ui::kMrCancel);
}

void TForm8::FormClose() { model.Close(); }

}  // namespace thermal
