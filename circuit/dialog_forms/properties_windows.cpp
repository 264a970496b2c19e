/*
 * Keeps one window per property dialog and runs it modally, and builds the about box. The
 * properties command comes in through the hooks, whose show function leads back to Show; Show
 * finds the window, chooses its place and only then starts its loop. The about box holds its
 * widgets in one private struct and ends with OK from its button, Enter or Escape.
 */
#include "circuit/dialog_forms/properties_windows.h"

#include "platform/ui/bevel.h"
#include "platform/ui/click_catcher.h"
#include "platform/ui/dialog_keys.h"
#include "platform/ui/form_placement.h"
#include "platform/ui/label.h"
#include "platform/ui/local_loop.h"
#include "platform/ui/speed_button.h"

namespace circuit {

PropertiesWindows::PropertiesWindows(ui::Form* owner) : owner_(owner) {
  // A wrong password is answered only after the wait, while the windows go
  // on being drawn.
  dialogs.gate.wait = [](int ms) {
    ui::LocalLoop loop;
    loop.Run(ms);
  };
}

PropertiesWindows::~PropertiesWindows() = default;

DialogForm& PropertiesWindows::FormOf(PropertyDialog& dialog) {
  // The lookup itself creates an empty entry, filled just below, so later calls return the same
  // window. The key is the model's address, so a model must not move while its window exists.
  std::unique_ptr<DialogForm>& form = forms_[&dialog];
  if (!form) form = std::make_unique<DialogForm>(owner_, dialog);
  return *form;
}

void PropertiesWindows::Show(PropertyDialog& dialog, const DialogPlacement& at) {
  DialogForm& form = FormOf(dialog);
  std::optional<gfx::Point> top_left;
  if (at.positioned) {
    // With DialogPlacement{true, {300, 200}, 0}, a board origin of (10, 40) and a window of 400 by
    // 300, the corner is (300 - 200 + 10, 200 - 150 + 40), that is (110, 90).
    top_left = DialogTopLeft(at, form.Width(), form.Height(), board_origin);
  } else if (owner_ != nullptr) {
    // A dialog the command does not place (the box's password, a wire's)
    // opens over the middle of the window, not in the screen's corner over
    // its menu.
    ui::CentreOn(form, *owner_);
  }
  form.Run(top_left);
}

PropertiesHooks PropertiesWindows::Hooks() {
  PropertiesHooks hooks;
  hooks.show = [this](PropertyDialog& d, const DialogPlacement& at) { Show(d, at); };
  return hooks;
}

struct AboutForm::Parts {
  explicit Parts(AboutForm& f)
      : Label2(f),
        Label3(f),
        Label4(f),
        Bevel1(f, /*horizontal=*/true),
        Label1(f),
        SpeedButton1(f),
        link1(Label1),
        link2(Label2),
        keys(f) {}
  // Members are constructed in this order, so Label1 and Label2 exist before the click catchers
  // take them, and on destruction the catchers go first.
  ui::Label Label2, Label3, Label4;
  ui::BevelLine Bevel1;
  ui::Label Label1;
  ui::SpeedButton SpeedButton1;
  ui::ClickCatcher link1, link2;
  ui::DialogKeys keys;
};

AboutForm::AboutForm(ui::Form* owner) : ui::Form(owner), parts_(std::make_unique<Parts>(*this)) {
  SetCaption(AboutBox::kCaption);
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(360, 200);
  Parts& p = *parts_;
  gfx::Font title;
  title.SetSize(12);
  title.style = gfx::kFontBold;
  title.color = gfx::clNavy;
  p.Label2.SetFont(title);
  p.Label2.SetCaption(AboutBox::kTitle);
  p.Label2.SetBounds(20, 16, 320, 26);
  p.Label3.SetCaption(AboutBox::kBuild);
  p.Label3.SetBounds(20, 48, 320, 20);
  p.Label4.SetCaption(AboutBox::kMaker);
  p.Label4.SetBounds(20, 72, 320, 20);
  p.Bevel1.SetBounds(16, 100, 328, 2);
  gfx::Font link;
  link.style = gfx::kFontBold;
  link.color = gfx::clBlue;
  p.Label1.SetFont(link);
  p.Label1.SetCaption(AboutBox::kHomePage);
  p.Label1.SetBounds(20, 112, 320, 20);
  p.SpeedButton1.SetCaption("确 定");
  p.SpeedButton1.SetBounds(140, 150, 80, 28);
  p.SpeedButton1.on_click = [this] { SetModalResult(ui::kMrOk); };
  p.keys.on_enter = p.keys.on_escape = [this] { SetModalResult(ui::kMrOk); };
  p.link1.on_click = [this] { Label1Click(); };
  p.link2.on_click = [this] { Label1Click(); };
}

// Defined here because Parts is an incomplete type in the header, where the unique_ptr could not
// delete it.
AboutForm::~AboutForm() = default;

void AboutForm::Label1Click() { AboutBox::Label1Click(); }

}  // namespace circuit
