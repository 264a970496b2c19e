#pragma once
// The circuit player's property dialogs without their windows. Every dialog
// is one object made when the program starts and kept until it ends, so its
// exchange members and its controls keep what they held between uses. The
// properties command writes the members, the window shows the dialog, and a
// user (or a test) drives it through the events below; the command reads
// the members back when `accepted` is set after the dialog has gone.
//
// A dialog is described by its number fields (the text each starts with,
// the filter that runs on every change, how a value is shown, what a 0 read
// at OK becomes) and holds the state of all its controls by their names
// ("Edit1", "CheckBox1", "TrackBar1", ...). The window binds its widgets to
// that state by name and holds none of its own.
//
// Two rules hold for every dialog:
//  - A field whose text is still the one the dialog showed for a value
//    gives that value back at OK, not what its shown digits read as (a
//    capacitance of 2e-9 F shows as 0.00000000 and must not come back as 0).
//  - Only an OK that closes the dialog leaves it accepted: a dialog whose OK
//    was refused and that is then closed any other way hands nothing over.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/sys/interaction.h"

namespace circuit {

// The largest single-precision number: the dialogs hold their values in
// single precision, so a field never keeps a text beyond it.
inline constexpr double kSingleMax = 3.4028234663852886e38;

// The caption of the dialogs' own message boxes.
inline constexpr const char* kCaptionTip = "提示";
// The caption of the platform's conversion-error box: the program's title.
inline constexpr const char* kProgramTitle = "TorvaneCircuitPlayer";

// How a dialog shows a value in a field or label.
enum class Shown : uint8_t {
  Fixed0,   // "%.0f"
  Fixed2,   // "%.2f"
  Fixed4,   // "%.4f"
  Fixed6,   // "%.6f"
  Fixed8,   // "%.8f"
  Sci2,     // "%.2e"
  Sci3,     // "%.3e"
  General,  // up to 15 significant digits, trailing zeros dropped
  Integer,  // a decimal integer, truncated toward zero
};
std::string ShowValue(double v, Shown how);

class PropertyDialog;

// What a number field keeps as the user types (the field's change filter).
// A text it does not keep is replaced at once by the replacement text.
struct FieldFilter {
  enum class Kind : uint8_t {
    Number,  // a decimal number from min to max
    Whole,   // a decimal integer above 0
    Any,     // anything (names, captions, the password)
  };
  Kind kind = Kind::Number;
  double min = 0;
  double max = kSingleMax;
  const char* replacement = "";
  // A text that is no number at all gets this one instead, where it differs.
  const char* not_number = nullptr;
  // An empty text is replaced too (otherwise it is left for the user to type into).
  bool empty_replaced = false;
  // A replacement that follows the dialog's members instead of a fixed text.
  std::string (*replacement_of)(const PropertyDialog& dialog) = nullptr;
};

struct FieldSpec {
  const char* id;           // "Edit1"
  const char* design_text;  // the text at creation
  FieldFilter filter;
  Shown shown = Shown::General;
  std::optional<double> zero_becomes;  // what a 0 read at OK becomes
};

// The state of one control as the window shows it.
struct ControlState {
  enum class Kind : uint8_t {
    Label,
    Edit,
    CheckBox,
    Radio,
    TrackBar,
    Combo,
    Image,
    Swatch,
    Memo,
    Button,
    TextArea
  };
  Kind kind = Kind::Label;
  std::string text;  // caption, edit text, the combo box's shown text
  bool visible = true;
  bool enabled = true;
  bool checked = false;             // check boxes and radio buttons
  int group = 0;                    // radio buttons of one group (by parent) uncheck each other
  int position = 0;                 // track bars: the position; combo boxes: the chosen item, -1 none
  int min = 0, max = 0;             // track bars
  std::vector<std::string> items;   // combo boxes
  gfx::Color color = gfx::clWhite;  // swatches
  // Text areas: the caret (or the selection's start) and the selection's
  // length, in bytes of `text`, as the window last reported them.
  size_t sel_start = 0, sel_length = 0;
};

class PropertyDialog {
 public:
  PropertyDialog(const char* form, const char* caption, std::span<const FieldSpec> fields);
  virtual ~PropertyDialog();
  PropertyDialog(const PropertyDialog&) = delete;
  PropertyDialog& operator=(const PropertyDialog&) = delete;

  const char* Form() const { return form_; }
  std::span<const FieldSpec> Fields() const { return fields_; }

  std::string caption;
  bool accepted = false;
  std::map<std::string, ControlState> controls;
  // The control that should have the keyboard focus ("" leaves it).
  std::string focus;

  ControlState& Control(const std::string& id);
  const ControlState& Control(const std::string& id) const;
  const std::string& Text(const std::string& id) const { return Control(id).text; }
  // The picture an image control shows (nullptr for none).
  virtual const gfx::Bitmap* Picture(const std::string& id) const {
    (void)id;
    return nullptr;
  }

  // ---- what happens to the dialog ----------------------------------------
  // Shown: `accepted` cleared (unless the dialog keeps it) and the fields filled.
  void FormShow();
  // OK: `accepted` set, the fields read and checked; true when the dialog
  // closes. A refusal has told the user why.
  bool SpeedButton1Click();
  // Cancel: `accepted` cleared; the dialog closes.
  void SpeedButton2Click();
  // The dialog went away, however it was closed: unless an OK closed it,
  // nothing is handed over.
  void Closed();

  // ---- the user's actions, as the window reports them ----------------------
  // Typing that leaves `text` in an edit: the field's filter runs.
  void UserEdit(const std::string& id, const std::string& text);
  // A click on a check box (its tick flips), a radio button (it becomes the
  // checked one of its group) or a clickable label or button.
  void UserClick(const std::string& id);
  // The choice of item `index` in a combo box.
  void UserSelect(const std::string& id, int index);
  // A track bar moved to `position`.
  void UserMove(const std::string& id, int position);
  // The mouse on an image control.
  virtual void MouseDown(const std::string& id, bool left_button, int x, int y);
  virtual void MouseMove(const std::string& id, int x, int y);
  virtual void MouseUp(const std::string& id, int x, int y);

  // How the dialog asks for a colour (the window sets the colour dialog,
  // tests a script): true when one was chosen, left in `color`.
  std::function<bool(gfx::Color& color)> choose_colour;

 protected:
  // Fills the controls from the members.
  virtual void Show() = 0;
  // Reads and checks the fields into the members; false keeps the dialog open.
  virtual bool Confirm() = 0;
  // Whether FormShow clears `accepted` (the text dialog's does not).
  virtual bool ShowClearsAccepted() const { return true; }
  // Handlers after the generic part of an event has run.
  virtual void Changed(const std::string& id) { (void)id; }
  virtual void Clicked(const std::string& id) { (void)id; }
  virtual void Selected(const std::string& id) { (void)id; }
  virtual void Moved(const std::string& id) { (void)id; }
  virtual void Cancelled() {}
  // The dialog went away, however it was closed.
  virtual void FormClose() {}

  // Controls other than the number fields.
  ControlState& AddControl(const std::string& id, ControlState::Kind kind, const std::string& text = "");
  ControlState& AddRadio(const std::string& id, const std::string& caption, int group, bool checked);
  ControlState& AddTrackBar(const std::string& id, int min, int max, int position);
  ControlState& AddCombo(const std::string& id, std::vector<std::string> items, const std::string& text);

  // A text put into an edit by the dialog itself: its filter runs as for typing.
  void Put(const std::string& id, const std::string& text);
  // A value shown in its field's form; an OK that finds that text unchanged
  // gives `value` back.
  void PutValue(const std::string& id, double value);
  // The value of a field at OK: false (after the conversion-error box) when
  // the text is no number; a 0 becomes the field's substitute.
  bool Read(const std::string& id, double& out);
  bool Read(const std::string& id, float& out);
  bool ReadInt(const std::string& id, int& out);
  // A radio button checked from code: its group's others are cleared, no handler runs.
  void Check(const std::string& id, bool checked);
  // A track bar set from code: kept within its range; Moved runs only when the position changes.
  void SetPosition(const std::string& id, int position);
  // A combo box's item chosen from code (-1 none): its text follows, no handler runs.
  void Choose(const std::string& id, int index);

  const FieldSpec* Field(const std::string& id) const;

  // The dialog's refusal of an OK: a box with the caption "提示".
  static void Refuse(const std::string& text, sys::Icon icon = sys::Icon::Error);
  // The platform's box for a text that does not convert.
  static void ConversionError(const std::string& text, bool integer);

 private:
  // The filter of a field, then the dialog's handler.
  void RunChange(const std::string& id, int depth);
  std::optional<std::string> Filtered(const FieldSpec& field, const std::string& text) const;

  const char* form_;
  std::span<const FieldSpec> fields_;
  struct Loaded {
    std::string text;
    double value = 0;
  };
  std::map<std::string, Loaded> loaded_;
  bool closed_by_ok_ = false;
  bool open_ = false;
};

// The value of a decimal text as the dialogs read it; false for an empty
// text or one that is no number.
bool ParseDecimal(const std::string& text, double& out);

}  // namespace circuit
