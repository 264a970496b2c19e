/*
 * Keeps a dialog's controls as plain data and runs its life from showing to closing. User actions
 * and the dialogs' own Put go through one path, which filters a field's text and then calls the
 * Changed hook. PutValue remembers the full value behind a rounded text, and the Read methods give
 * that value back while the text is untouched. FormShow opens a dialog, OK or cancel sets
 * `accepted`, and Closed settles it and must follow, whichever way the dialog was left.
 */
#include "circuit/dialogs/dialog_engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "circuit/engine/device_values.h"
#include "platform/text/conversion_message.h"
#include "platform/text/number.h"

namespace circuit {

namespace {

// printf's decimal point is always '.'; the fields read the separator setting.
std::string WithSeparator(std::string s) {
  const char separator = text::DecimalSeparator();
  if (separator != '.') std::replace(s.begin(), s.end(), '.', separator);
  return s;
}

// Gives null for General and Integer; ShowValue deals with both before it asks for a format.
const char* FormatOf(Shown how) {
  switch (how) {
    case Shown::Fixed0:
      return "%.0f";
    case Shown::Fixed2:
      return "%.2f";
    case Shown::Fixed4:
      return "%.4f";
    case Shown::Fixed6:
      return "%.6f";
    case Shown::Fixed8:
      return "%.8f";
    case Shown::Sci2:
      return "%.2e";
    case Shown::Sci3:
      return "%.3e";
    default:
      return nullptr;
  }
}

}  // namespace

std::string ShowValue(double v, Shown how) {
  if (how == Shown::General) return SingleText(v);
  // The fraction is dropped, not rounded: 2.9 shows as 2.
  if (how == Shown::Integer) return std::to_string(text::TruncToInt(v));
  return WithSeparator(text::CFormat(FormatOf(how), v));
}

bool ParseDecimal(const std::string& s, double& out) { return text::TryStrToFloat(s, out); }

PropertyDialog::PropertyDialog(const char* form, const char* caption_text, std::span<const FieldSpec> fields)
    : caption(caption_text), form_(form), fields_(fields) {
  // The edits exist before a derived constructor's body runs, so that body adds only the other
  // controls.
  for (const FieldSpec& f : fields_) AddControl(f.id, ControlState::Kind::Edit, f.design_text);
}

PropertyDialog::~PropertyDialog() = default;

ControlState& PropertyDialog::Control(const std::string& id) {
  auto it = controls.find(id);
  // A wrong id throws here instead of quietly creating an empty control, as indexing the map
  // would.
  if (it == controls.end()) throw std::out_of_range(std::string(form_) + " has no control " + id);
  return it->second;
}

const ControlState& PropertyDialog::Control(const std::string& id) const {
  auto it = controls.find(id);
  if (it == controls.end()) throw std::out_of_range(std::string(form_) + " has no control " + id);
  return it->second;
}

ControlState& PropertyDialog::AddControl(const std::string& id, ControlState::Kind kind,
                                         const std::string& text) {
  // An id added twice keeps one control: kind and text are overwritten, its other state stays.
  ControlState& c = controls[id];
  c.kind = kind;
  c.text = text;
  return c;
}

ControlState& PropertyDialog::AddRadio(const std::string& id, const std::string& text, int group,
                                       bool checked) {
  ControlState& c = AddControl(id, ControlState::Kind::Radio, text);
  c.group = group;
  c.checked = checked;
  return c;
}

ControlState& PropertyDialog::AddTrackBar(const std::string& id, int min, int max, int position) {
  ControlState& c = AddControl(id, ControlState::Kind::TrackBar);
  c.min = min;
  c.max = max;
  // Stored as given; only SetPosition holds a position to the range.
  c.position = position;
  return c;
}

ControlState& PropertyDialog::AddCombo(const std::string& id, std::vector<std::string> items,
                                       const std::string& text) {
  ControlState& c = AddControl(id, ControlState::Kind::Combo, text);
  c.items = std::move(items);
  // No entry is chosen at first, so the text serves as a prompt.
  c.position = -1;
  return c;
}

const FieldSpec* PropertyDialog::Field(const std::string& id) const {
  for (const FieldSpec& f : fields_) {
    if (id == f.id) return &f;
  }
  // Null for controls outside the table, such as combo boxes; these have no filter and no zero
  // replacement.
  return nullptr;
}

// ---- the dialog's life ------------------------------------------------------

void PropertyDialog::FormShow() {
  // A dialog may keep the flag from its last showing by overriding ShowClearsAccepted; Closed
  // still clears it unless this showing ends with an OK that passed.
  if (ShowClearsAccepted()) accepted = false;
  closed_by_ok_ = false;
  open_ = true;
  // Cleared before Show, whose PutValue calls fill it again; later, it would lose the values just
  // remembered.
  loaded_.clear();
  Show();
}

bool PropertyDialog::SpeedButton1Click() {
  // Set before Confirm and left set when Confirm refuses, so `accepted` is not final until Closed
  // has run.
  accepted = true;
  if (!Confirm()) return false;
  closed_by_ok_ = true;
  return true;
}

void PropertyDialog::SpeedButton2Click() {
  accepted = false;
  Cancelled();
}

void PropertyDialog::Closed() {
  // The window and the command may both report the close; once counts.
  if (!open_) return;
  open_ = false;
  // A refused OK has set `accepted` already; closing by the window's frame
  // must not hand over what that OK refused.
  if (!closed_by_ok_) accepted = false;
  closed_by_ok_ = false;
  // Comes last, so the hook sees the settled `accepted`.
  FormClose();
}

// ---- the user's actions ------------------------------------------------------

void PropertyDialog::UserEdit(const std::string& id, const std::string& new_text) {
  ControlState& c = Control(id);
  if (!c.enabled) return;
  c.text = new_text;
  // The filter may replace the text just typed, so the control can end up with something other
  // than `new_text`.
  RunChange(id, 0);
}

void PropertyDialog::UserClick(const std::string& id) {
  ControlState& c = Control(id);
  if (!c.enabled) return;
  if (c.kind == ControlState::Kind::CheckBox) {
    c.checked = !c.checked;
  } else if (c.kind == ControlState::Kind::Radio) {
    // A button that is checked already does not change, so nothing runs.
    if (c.checked) return;
    // The rest of the group is cleared before Clicked runs, so a handler can rely on finding one
    // checked button.
    Check(id, true);
  }
  Clicked(id);
}

void PropertyDialog::UserSelect(const std::string& id, int index) {
  if (!Control(id).enabled) return;
  Choose(id, index);
  // Runs even when the index was out of range or the entry was chosen already, so a handler has to
  // check the position itself.
  Selected(id);
}

void PropertyDialog::UserMove(const std::string& id, int position) {
  if (!Control(id).enabled) return;
  SetPosition(id, position);
}

void PropertyDialog::MouseDown(const std::string& id, bool left_button, int x, int y) {
  (void)id, (void)left_button, (void)x, (void)y;
}
void PropertyDialog::MouseMove(const std::string& id, int x, int y) { (void)id, (void)x, (void)y; }
void PropertyDialog::MouseUp(const std::string& id, int x, int y) { (void)id, (void)x, (void)y; }

// ---- for the dialogs ------------------------------------------------------------

void PropertyDialog::Put(const std::string& id, const std::string& new_text) {
  Control(id).text = new_text;
  // A text set by the program passes the same filter as a typed one and may be replaced too.
  RunChange(id, 0);
}

// Remembers the exact value behind the displayed text: 1.23456 shown with "%.2e" is "1.23e+00",
// and Read still returns 1.23456 if nobody edits it. Without this, opening a dialog and pressing
// OK would round the device's values.
void PropertyDialog::PutValue(const std::string& id, double value) {
  const FieldSpec* field = Field(id);
  const std::string shown = ShowValue(value, field ? field->shown : Shown::General);
  Put(id, shown);
  // If the filter or the Changed hook altered the text, the value no longer belongs to it and is
  // forgotten.
  if (Text(id) == shown) {
    loaded_[id] = {shown, value};
  } else {
    loaded_.erase(id);
  }
}

bool PropertyDialog::Read(const std::string& id, double& out) {
  const std::string& t = Text(id);
  double v = 0;
  auto it = loaded_.find(id);
  // An unchanged text gives the remembered value; any other text is parsed. Typing the same
  // characters again also counts as unchanged.
  if (it != loaded_.end() && it->second.text == t) {
    v = it->second.value;
  } else if (!ParseDecimal(t, v)) {
    // Shows the message and leaves `out` as it was, so the caller only has to return false.
    ConversionError(t, false);
    return false;
  }
  const FieldSpec* field = Field(id);
  // Applies to remembered and typed zeros alike, so a caller that divides by the value is covered
  // by its table entry.
  if (v == 0 && field && field->zero_becomes) v = *field->zero_becomes;
  out = v;
  return true;
}

bool PropertyDialog::Read(const std::string& id, float& out) {
  double v = 0;
  if (!Read(id, v)) return false;
  float f = static_cast<float>(v);
  // The member is single precision: a value too small for it is a 0 as well.
  const FieldSpec* field = Field(id);
  // 1e-50 is not 0 as a double and passes the first Read, but becomes 0 as a float; with a
  // replacement of 1.0 the result is 1.
  if (f == 0 && field && field->zero_becomes) f = static_cast<float>(*field->zero_becomes);
  out = f;
  return true;
}

bool PropertyDialog::ReadInt(const std::string& id, int& out) {
  const std::string& t = Text(id);
  int v = 0;
  auto it = loaded_.find(id);
  if (it != loaded_.end() && it->second.text == t) {
    // A remembered 2.9 is read as 2, while a typed text has to be a whole number in itself.
    v = text::TruncToInt(it->second.value);
  } else if (!text::TryStrToInt(t, v)) {
    ConversionError(t, true);
    return false;
  }
  const FieldSpec* field = Field(id);
  if (v == 0 && field && field->zero_becomes) v = text::TruncToInt(*field->zero_becomes);
  out = v;
  return true;
}

void PropertyDialog::Check(const std::string& id, bool checked) {
  ControlState& c = Control(id);
  c.checked = checked;
  // Unchecking touches only the button itself, so a group can be left with none checked. Checking
  // a radio clears the others of its own group only.
  if (!checked || c.kind != ControlState::Kind::Radio) return;
  for (auto& [other_id, other] : controls) {
    if (other_id != id && other.kind == ControlState::Kind::Radio && other.group == c.group)
      other.checked = false;
  }
}

void PropertyDialog::SetPosition(const std::string& id, int position) {
  ControlState& c = Control(id);
  // The range has to have min no greater than max, as std::clamp requires.
  position = std::clamp(position, c.min, c.max);
  // Moved runs only for a real change, so a Moved hook that sets the same position again does not
  // loop.
  if (position == c.position) return;
  c.position = position;
  Moved(id);
}

void PropertyDialog::Choose(const std::string& id, int index) {
  ControlState& c = Control(id);
  if (index < 0 || index >= static_cast<int>(c.items.size())) {
    // The text stays as it was, which keeps a prompt visible when there is no choice. Choose never
    // calls Selected, so dialogs can load choices without setting off their handlers.
    c.position = -1;
    return;
  }
  c.position = index;
  c.text = c.items[static_cast<size_t>(index)];
}

void PropertyDialog::Refuse(const std::string& message, sys::Icon icon) {
  // Only tells the user; Confirm still has to return false to keep the dialog open.
  sys::Ui().MessageBox(message, kCaptionTip, sys::Buttons::Ok, icon);
}

void PropertyDialog::ConversionError(const std::string& t, bool integer) {
  sys::Ui().MessageBox(text::NotANumberMessage(t, integer ? text::NumberKind::Integer : text::NumberKind::Real),
                       kProgramTitle, sys::Buttons::Ok, sys::Icon::Error);
}

// ---- the field filter ------------------------------------------------------------

std::optional<std::string> PropertyDialog::Filtered(const FieldSpec& field, const std::string& t) const {
  const FieldFilter& f = field.filter;
  if (f.kind == FieldFilter::Kind::Any) return std::nullopt;
  // A replacement may be computed from the dialog's current state instead of being a fixed text.
  const std::string replacement = f.replacement_of ? f.replacement_of(*this) : std::string(f.replacement);
  if (t.empty()) return f.empty_replaced ? std::optional<std::string>(replacement) : std::nullopt;
  double v = 0;
  // A text that is no number gets its own replacement if the filter has one, otherwise the general
  // one.
  if (!ParseDecimal(t, v)) return f.not_number ? std::string(f.not_number) : replacement;
  if (f.kind == FieldFilter::Kind::Whole) {
    int n = 0;
    // "2.5" parses as a decimal but fails here, as do 0 and negative numbers. The min and max
    // limits are not consulted for whole fields.
    if (!text::TryStrToInt(t, n) || n <= 0) return replacement;
    return std::nullopt;
  }
  // The single precision limit holds even where a filter's own range is wider.
  if (std::fabs(v) > kSingleMax || v < f.min || v > f.max) return replacement;
  return std::nullopt;
}

// Changed runs once per edit, on the final text. In the transistor's gain field "-5" is filtered
// to "30" at depth 0, the second call finds nothing to replace, and Changed then sees "30".
void PropertyDialog::RunChange(const std::string& id, int depth) {
  if (const FieldSpec* field = Field(id)) {
    // The replacement changes the text again, which runs the filter once
    // more; a replacement that fails too (one taken from a member that a
    // file set out of range) is kept rather than replaced for ever.
    if (auto replaced = Filtered(*field, Text(id)); replaced && depth == 0) {
      Control(id).text = *replaced;
      RunChange(id, depth + 1);
      return;
    }
  }
  Changed(id);
}

}  // namespace circuit
