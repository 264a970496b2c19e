/*
 * Lays out two settings forms on a shared base, fills their controls from stored settings when
 * shown, and copies the controls back when 确定 is clicked. Each command destroys its form before
 * drawing, so the settings and the model's given flags are what carry the user's choices to the
 * drawing and to the next opening. Lines wanted as background need their picture prepared first,
 * and the 确定 handler does that while the form is still open. The drawing flags are raised just
 * before the drawing call and lowered after it.
 */
#include "mechanics/dialogs/scene_line_dialogs.h"
#include "platform/ui/form_placement.h"

namespace mech {

namespace {

// The bar sits 18 below top and is 30 high, so a slider at top 48 ends at 96, clear of the next
// row at 104. Every slider runs 0 to 20, and the stored width, opacity and density are these raw
// positions.
void PlaceSlider(ui::Label& caption, ui::Label& low, ui::TrackBar& bar, ui::Label& high, int top,
                 const char* text, const char* low_text, const char* high_text, int position) {
  caption.SetCaption(text);
  caption.SetBounds(16, top, 100, 16);
  low.SetCaption(low_text);
  low.SetBounds(16, top + 24, 40, 16);
  bar.SetBounds(60, top + 18, 200, 30);
  bar.SetRange(0, 20);
  bar.SetPosition(position);
  high.SetCaption(high_text);
  high.SetBounds(266, top + 24, 50, 16);
}

// A row of radio buttons inside its box, under a caption.
void PlaceChoices(ui::Label& caption, const char* text, ui::Panel& box, int top,
                  std::initializer_list<std::pair<ui::RadioButton*, const char*>> buttons) {
  caption.SetCaption(text);
  caption.SetBounds(16, top, 100, 16);
  box.SetBounds(16, top + 18, 300, 36);
  // Positions are relative to the box, which is the buttons' parent. Buttons start at 8, 104 and
  // 200, so a third one ends at 290, inside the 300 wide box; a fourth would not fit.
  int left = 8;
  for (auto [button, label] : buttons) {
    button->SetCaption(label);
    button->SetBounds(left, 6, 90, 20);
    left += 96;
  }
}

}  // namespace

// Mode 1 and a filled picture make the next call return early, so confirming again does not wipe
// lines already drawn there. A picture that has pixels while the mode is 0 is painted over at its
// own size.
void PrepareLineBackground(const Model& model, RenderSurfaces& surfaces) {
  gfx::Bitmap& picture = surfaces.background_picture;
  // A placed picture takes the lines; one that never decoded has no pixels
  // to take them, so they go on the scene's own background as without one.
  if (surfaces.background_mode != 0 && !picture.Empty()) return;
  // A background picture that was never loaded has no pixels; lines drawn
  // "as background" need one the size of the scene.
  if (picture.Empty()) picture.SetSize(surfaces.back_buffer.Width(), surfaces.back_buffer.Height());
  gfx::Canvas& c = picture.Canvas();
  const gfx::Color fill = static_cast<gfx::Color>(model.settings.back_color);
  // Pen and brush share the fill colour, so the rectangle's outline leaves no visible frame around
  // the picture.
  c.pen.color = fill;
  c.pen.style = gfx::PenStyle::Solid;
  c.pen.mode = gfx::PenMode::Copy;
  c.brush.color = fill;
  c.brush.style = gfx::BrushStyle::Solid;
  c.Rectangle(0, 0, picture.Width(), picture.Height());
  surfaces.background_mode = 1;
}

// The bottom controls hang from height: at 300 the check box is at 228 and the buttons at 262. The
// space from 104 down to the check box is left for the rows of the derived form.
LineSettingsForm::LineSettingsForm(ui::Form* owner, const Texts& texts, int height)
    : ui::Form(owner),
      Label1(*this),
      Shape1(*this),
      Label2(*this),
      Label3(*this),
      TrackBar1(*this),
      Label4(*this),
      CheckBox1(*this),
      BitBtn1(*this, *this),
      BitBtn2(*this, *this) {
  SetCaption(texts.caption);
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(330, height);
  Label1.SetCaption(texts.color);
  Label1.SetBounds(16, 16, 100, 16);
  Shape1.SetBounds(120, 12, 60, 22);
  Shape1.SetBrushColor(texts.designed_color);
  PlaceSlider(Label2, Label3, TrackBar1, Label4, 48, texts.slider, texts.slider_low, texts.slider_high,
              texts.designed_position);
  CheckBox1.SetCaption("设置为底图：");
  CheckBox1.SetBounds(16, height - 72, 160, 20);
  BitBtn2.SetCaption("确定");
  BitBtn2.SetModalResult(ui::kMrOk);
  BitBtn2.SetBounds(120, height - 38, 80, 26);
  BitBtn1.SetCaption("取消");
  BitBtn1.SetModalResult(ui::kMrCancel);
  BitBtn1.SetBounds(220, height - 38, 80, 26);
  Shape1.on_mouse_up = [this] { Shape1MouseUp(); };
}

// The swatch itself holds the pending colour. Cancelling the colour dialog leaves it alone, and
// the settings change only when the derived form's 确定 handler reads it.
void LineSettingsForm::Shape1MouseUp() {
  ColorDialog1.color = Shape1.BrushColor();
  if (ColorDialog1.Execute()) Shape1.SetBrushColor(ColorDialog1.color);
}

// ---- equipotential lines ---------------------------------------------------

TForm40::TForm40(ui::Form* owner, Model& model, EquipotentialSettings& settings, RenderSurfaces& surfaces)
    : LineSettingsForm(owner, {"等势面绘制设置", "等势面颜色", gfx::clWhite, "等势面宽度", "薄", "厚", 16},
                       300),
      Label5(*this),
      Label6(*this),
      TrackBar2(*this),
      Label7(*this),
      Label8(*this),
      GroupBox1(*this),
      RadioButton1(GroupBox1),
      RadioButton2(GroupBox1),
      model_(model),
      settings_(settings),
      surfaces_(surfaces) {
  PlaceSlider(Label5, Label6, TrackBar2, Label7, 104, "透明程度", "透明", "不透明", 16);
  PlaceChoices(Label8, "更新方式", GroupBox1, 160,
               {{&RadioButton1, "只绘制一次"}, {&RadioButton2, "变化时更新"}});
  // FormShow runs later and may replace this choice with the stored one.
  RadioButton1.SetChecked(true);
  on_show = [this] { FormShow(); };
  BitBtn2.on_click = [this] { BitBtn2Click(); };
}

// Until a first 确定 sets eqline_given, the colour and both sliders keep the values given in the
// constructor: white, 16 and 16.
void TForm40::FormShow() {
  if (model_.eqline_given == 1) {
    Shape1.SetBrushColor(static_cast<gfx::Color>(settings_.eqline_color));
    TrackBar1.SetPosition(settings_.eqline_width);
    TrackBar2.SetPosition(settings_.eqline_opacity);
    (settings_.eqline_update == 1 ? RadioButton2 : RadioButton1).SetChecked(true);
    CheckBox1.SetChecked(settings_.eqline_as_background == 1);
  } else {
    RadioButton1.SetChecked(true);
  }
}

// Runs while the dialog is still open, so the settings are complete before EquipotentialCommand
// draws. Setting eqline_given makes the next FormShow load these values.
void TForm40::BitBtn2Click() {
  settings_.eqline_color = static_cast<int32_t>(Shape1.BrushColor());
  settings_.eqline_width = TrackBar1.Position();
  settings_.eqline_opacity = TrackBar2.Position();
  settings_.eqline_update = RadioButton2.Checked() ? 1 : 0;
  settings_.eqline_as_background = CheckBox1.Checked() ? 1 : 0;
  model_.eqline_given = 1;
  if (CheckBox1.Checked()) PrepareLineBackground(model_, surfaces_);
}

// ---- field lines ---------------------------------------------------------------

TForm42::TForm42(ui::Form* owner, Model& model, FieldLineSettings& settings, RenderSurfaces& surfaces)
    : LineSettingsForm(owner, {"电力线绘制设置", "电力线颜色", 0x00FFFF80, "疏密程度", "疏", "密", 10}, 300),
      Label5(*this),
      GroupBox1(*this),
      RadioButton1(GroupBox1),
      RadioButton2(GroupBox1),
      RadioButton3(GroupBox1),
      Label6(*this),
      GroupBox2(*this),
      RadioButton4(GroupBox2),
      RadioButton5(GroupBox2),
      model_(model),
      settings_(settings),
      surfaces_(surfaces) {
  // Widths and update modes sit in separate panels, so one button of each group can be checked at
  // the same time.
  PlaceChoices(Label5, "电力线宽度", GroupBox1, 104,
               {{&RadioButton1, "细线"}, {&RadioButton2, "粗线2"}, {&RadioButton3, "粗线3"}});
  PlaceChoices(Label6, "更新方式", GroupBox2, 160,
               {{&RadioButton4, "只绘制一次"}, {&RadioButton5, "变化时更新"}});
  on_show = [this] { FormShow(); };
  BitBtn2.on_click = [this] { BitBtn2Click(); };
}

void TForm42::FormShow() {
  if (model_.fieldline_given == 1) {
    Shape1.SetBrushColor(static_cast<gfx::Color>(settings_.fieldline_color));
    TrackBar1.SetPosition(settings_.fieldline_density);
    ui::RadioButton* widths[] = {&RadioButton1, &RadioButton2, &RadioButton3};
    const int w = settings_.fieldline_width;
    // A stored width outside 0..2 would index past the array, so it falls back to the first
    // button, 细线.
    widths[w >= 0 && w <= 2 ? w : 0]->SetChecked(true);
    (settings_.fieldline_update == 1 ? RadioButton5 : RadioButton4).SetChecked(true);
    CheckBox1.SetChecked(settings_.fieldline_as_background == 1);
  } else {
    RadioButton2.SetChecked(true);
    RadioButton4.SetChecked(true);
  }
}

void TForm42::BitBtn2Click() {
  settings_.fieldline_color = static_cast<int32_t>(Shape1.BrushColor());
  settings_.fieldline_density = TrackBar1.Position();
  // The inverse of the widths array in FormShow: 粗线3 stores 2, 粗线2 stores 1, and anything else
  // stores 0.
  settings_.fieldline_width = RadioButton3.Checked() ? 2 : RadioButton2.Checked() ? 1 : 0;
  settings_.fieldline_update = RadioButton5.Checked() ? 1 : 0;
  settings_.fieldline_as_background = CheckBox1.Checked() ? 1 : 0;
  model_.fieldline_given = 1;
  if (CheckBox1.Checked()) PrepareLineBackground(model_, surfaces_);
}

// ---- the menu commands ----------------------------------------------------------

namespace {
// The modal result is dropped. Only the click handler of 确定 tells it apart from 取消, so the
// commands go on to draw in both cases.
void ShowSettingsDialog(ui::Form* owner, ui::Form& dialog, const LineCommandHooks& hooks) {
  if (owner) ui::CentreOn(dialog, *owner);
  if (hooks.show_modal) {
    hooks.show_modal(dialog);
  } else {
    dialog.ShowModal();
  }
}
}  // namespace

void EquipotentialCommand(ui::Form* owner, Model& model, EquipotentialSettings& settings,
                          RenderSurfaces& surfaces, const LineCommandHooks& hooks) {
  {
    TForm40 dialog(owner, model, settings, surfaces);
    ShowSettingsDialog(owner, dialog, hooks);
  }
  // Calling an empty std::function throws std::bad_function_call, and the default hooks are all
  // empty, so each hook is tested first.
  auto call = [](const std::function<void()>& f) {
    if (f) f();
  };
  if (hooks.busy_cursor) hooks.busy_cursor(true);
  call(hooks.process_messages);
  // The flag stays 1 through the repaint hook, so code run by that repaint still sees a drawing in
  // progress.
  settings.eqline_drawing = 1;
  Draw_deng_shi_mian(model, settings, surfaces);
  call(hooks.repaint);
  settings.eqline_drawing = 0;
  if (hooks.busy_cursor) hooks.busy_cursor(false);
  call(hooks.process_messages);
}

void FieldLineCommand(ui::Form* owner, Model& model, FieldLineSettings& settings, RenderSurfaces& surfaces,
                      const LineCommandHooks& hooks) {
  {
    TForm42 dialog(owner, model, settings, surfaces);
    ShowSettingsDialog(owner, dialog, hooks);
  }
  settings.fieldline_drawing = 1;
  // The density is read after the dialog has closed, so a value just confirmed takes effect at
  // once.
  Auto_Draw_dianlixian(model, settings, surfaces, settings.fieldline_density,
                       {hooks.repaint, hooks.process_messages});
  settings.fieldline_drawing = 0;
  // Resets the width only after the drawing has used it, so the next opening shows 粗线2 whatever
  // was drawn.
  settings.fieldline_width = 1;
}

}  // namespace mech
