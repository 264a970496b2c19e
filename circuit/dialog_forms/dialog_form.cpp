/*
 * Turns a DialogLayout into widgets and keeps them in step with a PropertyDialog, using the
 * control id as the link between layout, widget and model state. The constructor builds the
 * widgets once; Run lets the model prepare, pushes its state and shows the window. Most handlers
 * hand their event to the model by id and then call Push, which copies the model's state back.
 * While Push runs, pushing_ is set, so that change handlers do not take its writes for user input.
 * Text areas also go the other way: PullTextAreas reads them before the model needs their text or
 * caret.
 */
#include "circuit/dialog_forms/dialog_form.h"

#include <cstring>

#include "circuit/dialogs/annotation_dialogs.h"
#include "platform/ui/check_box.h"
#include "platform/ui/click_catcher.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/combo_prompt.h"
#include "platform/ui/dialog_keys.h"
#include "platform/ui/edit.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/group_box.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/track_bar.h"

namespace circuit {

namespace {

// Searching backwards from position 0 can match only at the very start, so this tests a prefix
// without scanning the rest.
bool Starts(const std::string& id, const char* prefix) { return id.rfind(prefix, 0) == 0; }

using K = ControlState::Kind;

}  // namespace

// The layout is kept as a member because the destructor walks its places again. A form name that
// LayoutOf does not know gives an empty layout, and so a window without widgets.
DialogForm::DialogForm(ui::Form* owner, PropertyDialog& m)
    : ui::Form(owner), model(m), layout_(LayoutOf(m.Form())) {
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetCaption(model.caption);
  SetClientSize(layout_.client_width, layout_.client_height);
  Build(layout_);
  keys_ = std::make_unique<ui::DialogKeys>(*this);
  keys_->on_enter = [this] { PressOk(); };
  keys_->on_escape = [this] { PressCancel(); };
  // Fills in the font picker only where none is set, so one supplied beforehand stays. The lambda
  // captures nothing, so it may stay in the model after this window is gone. The font is written
  // only when the user confirms.
  if (auto* text_dialog = dynamic_cast<TextDialog*>(&model); text_dialog && !text_dialog->choose_font) {
    text_dialog->choose_font = [](gfx::Font& f) {
      ui::FontDialog dialog;
      dialog.font = f;
      if (!dialog.Execute()) return false;
      f = dialog.font;
      return true;
    };
  }
  if (!model.choose_colour) {
    model.choose_colour = [](gfx::Color& c) {
      ui::ColorDialog dialog;
      dialog.color = c;
      if (!dialog.Execute()) return false;
      c = dialog.color;
      return true;
    };
  }
}

DialogForm::~DialogForm() {
  // The catchers watch widgets, so they go first; children go before their frames.
  keys_.reset();
  catchers_.clear();
  // Places list a frame before its contents, so walking them backwards destroys the contents
  // first. The map is keyed by id and would not give that order by itself. Erasing an id that got
  // no widget does nothing.
  for (auto it = layout_.places.rbegin(); it != layout_.places.rend(); ++it) widgets_.erase(it->id);
}

// Finds a parent only if it has been built already. A place listed before its frame would land on
// the form itself, with its frame-relative position read as a form position.
ui::Control& DialogForm::ParentOf(const ControlPlace& place) {
  if (place.parent != nullptr) {
    auto it = widgets_.find(place.parent);
    if (it != widgets_.end()) return *it->second;
  }
  return *this;
}

void DialogForm::Build(const DialogLayout& layout) {
  for (const ControlPlace& p : layout.places) {
    const std::string id = p.id;
    ui::Control& parent = ParentOf(p);
    auto in_model = model.controls.find(id);
    const ControlState* state = in_model != model.controls.end() ? &in_model->second : nullptr;
    // The layout's caption wins over the model's text. For check boxes, radio buttons, buttons and
    // swatches this is the only time the caption is set; for labels Push later writes the model's
    // text.
    const std::string caption = p.caption ? p.caption : state ? state->text : "";
    std::unique_ptr<ui::Control> w;
    // The id prefix is tested before the model's kind, so these ids become buttons, frames and
    // panels whatever state the model holds for them.
    if (Starts(id, "SpeedButton")) {
      auto b = std::make_unique<ui::SpeedButton>(parent);
      b->SetCaption(caption);
      // Every SpeedButton other than SpeedButton1 cancels. Both lambdas are wrapped in
      // std::function because their types differ and the conditional needs a common one.
      b->on_click = id == "SpeedButton1" ? std::function<void()>([this] { PressOk(); })
                                         : std::function<void()>([this] { PressCancel(); });
      w = std::move(b);
    } else if (Starts(id, "GroupBox") || Starts(id, "RadioGroup")) {
      auto g = std::make_unique<ui::GroupBox>(parent);
      g->SetCaption(caption);
      w = std::move(g);
    } else if (Starts(id, "Panel")) {
      auto panel = std::make_unique<ui::Panel>(parent);
      panel->SetBevelOuter(ui::Bevel::Lowered);
      w = std::move(panel);
    } else if (state == nullptr || state->kind == K::Label) {
      if (Starts(id, "Image")) {
        auto img = std::make_unique<ui::Image>(parent);
        auto pic = layout.pictures.find(id);
        if (pic != layout.pictures.end()) img->Picture() = pic->second;
        w = std::move(img);
      } else {
        auto l = std::make_unique<ui::Label>(parent);
        l->SetCaption(caption);
        w = std::move(l);
      }
    } else {
      switch (state->kind) {
        case K::Edit: {
          auto e = std::make_unique<ui::Edit>(parent);
          ui::Edit* raw = e.get();
          if (id == "Edit1" && std::strcmp(model.Form(), "TForm25") == 0) raw->SetPasswordChar(true);
          // The raw pointer stays good after the move below: ownership changes hands but the
          // widget keeps its address, and the handler belongs to that widget.
          e->on_change = [this, id, raw] {
            if (pushing_) return;
            model.UserEdit(id, raw->Text());
            Push();
          };
          w = std::move(e);
          break;
        }
        case K::CheckBox:
        case K::Radio: {
          std::unique_ptr<ui::CaptionedButton> b;
          if (state->kind == K::CheckBox) {
            b = std::make_unique<ui::CheckBox>(parent);
          } else {
            b = std::make_unique<ui::RadioButton>(parent);
          }
          b->SetCaption(caption);
          b->on_click = [this, id] {
            // The widget has flipped already; the model flips its own state
            // and the widget is set from it.
            model.UserClick(id);
            Push();
          };
          w = std::move(b);
          break;
        }
        case K::TrackBar: {
          auto t = std::make_unique<ui::TrackBar>(parent);
          ui::TrackBar* raw = t.get();
          // The range is read once, here; Push sets only the position.
          t->SetRange(state->min, state->max);
          t->on_change = [this, id, raw] {
            if (pushing_) return;
            model.UserMove(id, raw->Position());
            Push();
          };
          w = std::move(t);
          break;
        }
        case K::Combo: {
          auto c = std::make_unique<ui::ComboBox>(parent);
          ui::ComboBox* raw = c.get();
          c->SetItems(state->items);
          c->on_change = [this, id, raw] {
            if (pushing_) return;
            // A choice may write into a text at its caret: take the caret first.
            PullTextAreas();
            model.UserSelect(id, raw->ItemIndex());
            Push();
          };
          w = std::move(c);
          break;
        }
        case K::Image: {
          auto img = std::make_unique<ui::Image>(parent);
          auto pic = layout.pictures.find(id);
          if (pic != layout.pictures.end()) img->Picture() = pic->second;
          // Move and up pass no button on, so the left flag given to MouseDown is all the model
          // has to tell a drag from a plain move.
          img->on_mouse_down = [this, id](ui::MouseButton button, ui::ShiftState, int x, int y) {
            model.MouseDown(id, button == ui::MouseButton::Left, x, y);
            Push();
          };
          img->on_mouse_move = [this, id](ui::ShiftState, int x, int y) {
            model.MouseMove(id, x, y);
            Push();
          };
          img->on_mouse_up = [this, id](ui::MouseButton, ui::ShiftState, int x, int y) {
            model.MouseUp(id, x, y);
            Push();
          };
          w = std::move(img);
          break;
        }
        case K::Memo: {
          auto m = std::make_unique<ui::Memo>(parent);
          m->SetReadOnly(true);
          w = std::move(m);
          break;
        }
        case K::TextArea: {
          auto m = std::make_unique<ui::Memo>(parent);
          // Unlike the other handlers this one does not push: the memo already shows the text, and
          // what the model changes elsewhere appears at the next Push.
          m->on_change = [this, id] {
            if (pushing_) return;
            PullTextAreas();
            model.UserEdit(id, model.Text(id));
          };
          w = std::move(m);
          break;
        }
        case K::Swatch:
        case K::Button: {
          std::unique_ptr<ui::Control> c;
          if (state->kind == K::Button) {
            auto b = std::make_unique<ui::SpeedButton>(parent);
            b->SetCaption(caption);
            b->on_click = [this, id] {
              model.UserClick(id);
              Push();
            };
            c = std::move(b);
          } else {
            auto l = std::make_unique<ui::Label>(parent);
            l->SetCaption(caption);
            // A label is made clickable by a separate catcher that refers to it. It goes into
            // catchers_ because it has to live as long as the label does.
            auto catcher = std::make_unique<ui::ClickCatcher>(*l);
            catcher->on_click = [this, id] {
              model.UserClick(id);
              Push();
            };
            catchers_.push_back(std::move(catcher));
            c = std::move(l);
          }
          w = std::move(c);
          break;
        }
        default:
          break;
      }
    }
    // A kind the switch does not build leaves no widget; Widget then returns null and Push passes
    // over the id.
    if (!w) continue;
    if (const auto font = layout.fonts.find(id); font != layout.fonts.end()) {
      if (auto* b = dynamic_cast<ui::SpeedButton*>(w.get())) b->SetFont(font->second);
      if (auto* l = dynamic_cast<ui::Label*>(w.get())) l->SetFont(font->second);
    }
    w->SetBounds(p.left, p.top, p.width, p.height);
    // Stored only now, which lets later places name this one as their parent. Ids must be unique
    // within a layout, since a second one would replace and destroy the first widget.
    widgets_[id] = std::move(w);
  }
}

// Copies the caret as well as the text, so that a choice in a combo box can insert at the place
// where the user was typing.
void DialogForm::PullTextAreas() {
  for (auto& [id, state] : model.controls) {
    if (state.kind != K::TextArea) continue;
    if (auto* m = dynamic_cast<ui::Memo*>(Widget(id))) {
      state.text = m->Text();
      state.sel_start = m->SelStart();
      state.sel_length = m->SelLength();
    }
  }
}

ui::Control* DialogForm::Widget(const std::string& id) const {
  auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second.get();
}

// Runs over the model's controls, not the layout's, so purely decorative widgets keep what Build
// gave them.
void DialogForm::Push() {
  pushing_ = true;
  SetCaption(model.caption);
  for (auto& [id, state] : model.controls) {
    ui::Control* w = Widget(id);
    if (w == nullptr) continue;
    w->SetVisible(state.visible);
    w->SetEnabled(state.enabled);
    switch (state.kind) {
      case K::Label:
        if (auto* l = dynamic_cast<ui::Label*>(w)) l->SetCaption(state.text);
        if (auto* g = dynamic_cast<ui::GroupBox*>(w)) g->SetCaption(state.text);
        break;
      case K::Edit:
        // Writing only a differing text leaves the caret alone while the user types, since each
        // keystroke ends in a Push.
        if (auto* e = dynamic_cast<ui::Edit*>(w); e && e->Text() != state.text) e->SetText(state.text);
        break;
      case K::CheckBox:
        if (auto* c = dynamic_cast<ui::CheckBox*>(w)) c->SetChecked(state.checked);
        break;
      case K::Radio:
        if (auto* r = dynamic_cast<ui::RadioButton*>(w)) r->SetChecked(state.checked);
        break;
      case K::TrackBar:
        if (auto* t = dynamic_cast<ui::TrackBar*>(w)) t->SetPosition(state.position);
        break;
      case K::Image:
        if (auto* img = dynamic_cast<ui::Image*>(w)) {
          // A null picture leaves the one set in Build.
          if (const gfx::Bitmap* b = model.Picture(id)) {
            img->Picture() = *b;
            img->Invalidate();
          }
        }
        break;
      case K::Memo:
        if (auto* m = dynamic_cast<ui::Memo*>(w)) m->SetText(state.text);
        break;
      case K::TextArea:
        // The text dialog's memo shows the text's own font.
        if (auto* t = dynamic_cast<TextDialog*>(&model)) {
          if (auto* m = dynamic_cast<ui::Memo*>(w)) m->SetFont(t->font);
        }
        // The selection is restored only when the model has changed the text; otherwise the user's
        // own caret stays.
        if (auto* m = dynamic_cast<ui::Memo*>(w); m && m->Text() != state.text) {
          m->SetText(state.text);
          m->SetSelection(state.sel_start, state.sel_length);
        }
        break;
      case K::Combo:
        if (auto* c = dynamic_cast<ui::ComboBox*>(w)) {
          // Only the number of items is compared, so the list is reloaded when it grows or shrinks
          // and not on every push. The index follows, because it counts into the items.
          if (c->Count() != static_cast<int>(state.items.size())) c->SetItems(state.items);
          c->SetItemIndex(state.position);
          ui::SetComboPrompt(*c, state.text);
        }
        break;
      case K::Swatch:
        if (auto* l = dynamic_cast<ui::Label*>(w)) l->SetColor(state.color);
        break;
      default:
        break;
    }
  }
  pushing_ = false;
}

// FormShow comes first so that Push has prepared state to show, and the focus is set after Push
// has made its control visible and enabled. ShowModal returns once a modal result is set, and
// Closed then runs for OK and Cancel alike.
void DialogForm::Run(std::optional<gfx::Point> top_left) {
  if (top_left) {
    SetLeft(top_left->x);
    SetTop(top_left->y);
  }
  model.FormShow();
  Push();
  if (!model.focus.empty()) {
    if (ui::Control* w = Widget(model.focus)) w->SetFocus();
  }
  ShowModal();
  model.Closed();
}

// The model decides whether OK closes. When it refuses, no modal result is set and the window
// stays open, showing whatever the click changed.
void DialogForm::PressOk() {
  PullTextAreas();
  const bool closes = model.SpeedButton1Click();
  Push();
  if (closes) SetModalResult(ui::kMrOk);
}

// Cancel closes unconditionally and leaves text typed since the last pull out of the model.
void DialogForm::PressCancel() {
  model.SpeedButton2Click();
  SetModalResult(ui::kMrCancel);
}

}  // namespace circuit
