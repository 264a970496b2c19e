/*
 * Carries a wire's width, colour and arrow mark through its dialog, and answers password tries for
 * the black box. Wire edits stay in the controls until OK copies them into the members together.
 * The password dialog only collects text; the gate compares it and counts wrong tries in a row, so
 * the same gate object must serve successive tries for the wait to grow.
 */
#include "circuit/dialogs/small_dialogs.h"

#include <algorithm>

namespace circuit {

namespace {

FieldFilter WidthFilter() {
  FieldFilter f;
  f.replacement = "2";
  return f;
}

const FieldSpec kWireFields[] = {
    {"Edit1", "2", WidthFilter(), Shown::Integer, 2.0},
};

FieldFilter Free() {
  FieldFilter f;
  f.kind = FieldFilter::Kind::Any;
  return f;
}

const FieldSpec kPasswordFields[] = {
    {"Edit1", "", Free(), Shown::General, std::nullopt},
};

}  // namespace

// ---- TForm24 ------------------------------------------------------------------

WireDialog::WireDialog() : PropertyDialog("TForm24", "导线", kWireFields) {
  AddControl("Label3", ControlState::Kind::Swatch, "      ").color = lineColour;
  AddControl("CheckBox1", ControlState::Kind::CheckBox, "标记电流方向");
}

void WireDialog::Show() {
  PutValue("Edit1", lineWidth);
  Control("Label3").color = lineColour;
  Control("CheckBox1").checked = currentArrows;
}

void WireDialog::Clicked(const std::string& id) {
  if (id != "Label3" || !choose_colour) return;
  // Works on a copy, so a cancelled choice leaves both the remembered colour and the swatch alone.
  gfx::Color chosen = last_chosen_;
  if (!choose_colour(chosen)) return;
  last_chosen_ = chosen;
  Control(id).color = chosen;
}

bool WireDialog::Confirm() {
  // A width with a decimal point is no width: it is refused here rather
  // than leaving the wire as it was behind an accepted dialog.
  int width = 0;
  // Read before anything is stored, so a refused width leaves the colour and arrow mark unchanged
  // too.
  if (!ReadInt("Edit1", width)) return false;
  lineWidth = width;
  lineColour = Control("Label3").color;
  currentArrows = Control("CheckBox1").checked;
  return true;
}

// ---- TForm25 ------------------------------------------------------------------

PasswordDialog::PasswordDialog() : PropertyDialog("TForm25", "黑箱密码", kPasswordFields) {}

void PasswordDialog::Show() { Put("Edit1", ""); }

namespace {

// Byte for byte, in a time that does not tell how much of a guess was right.
bool SameBytes(const std::string& a, const std::string& b) {
  // The lengths must be compared separately: padding with 0 below would otherwise make a string
  // equal to itself plus a trailing zero byte.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

}  // namespace

bool BlackBoxGate::Try(const std::string& typed, const std::string& password) {
  if (SameBytes(typed, password)) {
    wrong_tries_ = 0;
    return true;
  }
  ++wrong_tries_;
  const int delay = DelayFor(wrong_tries_);
  // Without a wait hook the message comes at once, though the try is still counted.
  if (delay > 0 && wait) wait(delay);
  sys::Ui().MessageBox(kMsgWrongPassword, kCaptionTip, sys::Buttons::Ok, sys::Icon::Question);
  return false;
}

int BlackBoxGate::DelayFor(int wrong_tries) {
  if (wrong_tries <= 1) return 0;
  // The second wrong try waits 1000 ms, the third 2000, and the sixth and later 16000. Capping the
  // doublings at 4 also keeps the shift small however high the count goes.
  const int doublings = std::min(wrong_tries - 2, 4);
  return std::min(kFirstDelayMs << doublings, kLongestDelayMs);
}

void AboutBox::Label1Click() { sys::Ui().ShellOpen(kHomePage); }

}  // namespace circuit
