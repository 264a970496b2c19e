#pragma once
// The element-dialog engine: the property dialog of every non-moving element
// kind (point charge, fields, centre, damping medium, springs, tracks,
// strings, ropes, rods, nails, pulleys) as one headless model driven by a
// constant description per kind. A description lists the kind's number
// edits (record index and conversion), the controls of its first tab, its
// appearance controls and the ordered steps of its 确定. The Qt view
// (element_dialog_view.h) only binds widgets to the model by control id.
//
// Entry points:
//   RunElementDialog(owner, model, kind, slot, is_new)  shown, modal (view)
//   ConfirmElementHidden(model, kind, slot, sink)        unshown: load + 确定
//   InstallElementDialogConversion()                     old-file conversion hook
//
// The caller chooses the slot and says whether the element is new; the
// dialog never reads the tool or the creation byte. For a new element of an
// element table, loading empties the slot's name entry (its attribute record
// keeps the name) and only a successful 确定 sets it again: a creator that
// finds the name empty afterwards removes the element. Nails and pulleys
// signal through their `used` flag instead.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "mechanics/dialogs/dialog_pieces.h"

namespace mech {

class Model;
class ElementDialog;

// How an edit shows its record value.
enum class Conv : uint8_t {
  Plain,    // general format, 15 significant digits
  Degrees,  // radians shown and entered in degrees
  Sig4,     // general format, 4 significant digits (lengths of strings and rods)
  Sig5,     // 5 significant digits (the straight track's mode conversions)
};

// A field of the attribute record (SUB_STRUCT) an appearance control feeds.
enum class Attr : uint8_t { Color1, Color2, Color3, Style1, Style2, Style3, Level };

// Slots of the working copy past the record's own values, for edits that
// show computed values (the magnetic circle, the track's polar entries).
inline constexpr int kScratch = 11;
inline constexpr int kWorkSize = 16;

struct NumberField {
  const char* id;  // "Edit2"
  int index;       // working-copy slot
  Conv conv;
  const char* label;
  const char* unit;
  int page = -1;  // the magnetic field's region page (0 矩形, 1 圆形); -1 none
  // The caption of the group the edit belongs to ("固定端坐标:"): shown once
  // over the group's rows, which stand indented under it. nullptr: none.
  const char* group = nullptr;
};

enum class ExtraType : uint8_t {
  Radios,       // a radio group; value = checked button, -1 none
  ObjectList,   // drop-down list of the moving objects; value = item, -1 none
  ObjectLabel,  // the name of a linked moving object
  RegionPages,  // the magnetic field's inner pages 矩形 / 圆形
};

struct ExtraControl {
  ExtraType type;
  const char* id;       // "RadioButton1" (the group's first button), "ComboBox1", "Label4", "PageControl1"
  const char* caption;  // group or list caption
  std::array<const char*, 3> items{};  // radio captions or page captions
  int record_index = -1;               // lists and labels: the object reference
  const char* group = nullptr;         // lists: as NumberField::group
};

struct AppearanceControl {
  const char* id;  // "Shape1", "ComboBox2", "TrackBar1"
  const char* label;
  Attr field;
  std::array<const char*, 5> items{};  // list items; none for swatches and sliders
  const char* low = nullptr;           // slider end captions
  const char* high = nullptr;
  bool inverted = false;  // the slider shows 20 − level
};

enum class Step : uint8_t {
  EmptyNameFirst,  // name edit empty, before any number
  Parse,           // convert `fields` in order into the working copy
  Check,           // `test` true fails with the message, focus `focus`
  Question,        // new elements only: `test` true asks; 否 fails
  Custom,          // `run` false fails (it has reported)
  Name,            // empty name, then a name that is not valid or is taken
  Write,           // working copy, rename, name entry, attribute record
};

struct StepSpec {
  Step type;
  std::array<const char*, 6> fields{};
  bool (*test)(const double* w) = nullptr;
  int key = 0;
  const char* text = nullptr;
  MessageBoxKind box = MessageBoxKind::AppBox;
  const char* focus = nullptr;
  bool (*run)(ElementDialog& d) = nullptr;
  int key2 = 0;  // Name: the taken-name message
  const char* text2 = nullptr;
};

struct ElementDialogSpec {
  int kind;
  const char* form_class;  // "TForm11"
  const char* caption;
  int value_count;  // doubles of the record (nails, pulleys: x, y)
  int invalid_key;  // text key of "  不是一个有效的实数!"
  bool literal_tip = false;  // the first two messages title "提示" untranslated
  const char* grid_tab = "变量列表";
  const char* name_label = "名称:";  // beside the name edit; some dialogs end it with a full-width colon
  std::span<const NumberField> fields;
  std::span<const ExtraControl> extras;
  std::span<const AppearanceControl> appearance;
  std::span<const StepSpec> steps;
  void (*prepare)(ElementDialog& d) = nullptr;  // on the working copy, before the edits are filled
  void (*load)(ElementDialog& d) = nullptr;     // after the generic load
  void (*cancel)(ElementDialog& d) = nullptr;   // 取消
  // Kind-specific handlers of the view: a radio click, a list change, an
  // edit change. Return false when they refused (they have reported).
  bool (*radio_clicked)(ElementDialog& d, int button) = nullptr;
  void (*list_changed)(ElementDialog& d, const std::string& id) = nullptr;
  void (*edit_changed)(ElementDialog& d, const std::string& id) = nullptr;
};

// The description of `kind` (2, 3, 5, 6, 7, 12–21), nullptr for others.
const ElementDialogSpec* ElementDialogSpecOf(int kind);

// One use of one dialog. Construct, FormShow, FormActivate (load), then
// drive it as a user would and call Confirm or Cancel.
class ElementDialog {
 public:
  // Throws std::invalid_argument for a kind without a dialog and
  // std::out_of_range for a slot outside 0..19.
  ElementDialog(Model& model, int kind, int slot, bool is_new, MessageSink& sink = UiSink());

  const ElementDialogSpec& Spec() const { return spec_; }
  Model& model() { return model_; }
  int Kind() const { return spec_.kind; }
  int Slot() const { return slot_; }
  bool IsNew() const { return is_new_; }
  MessageSink& Sink() { return sink_; }

  void FormShow() { tab = 0; }
  void FormActivate();
  // 确定: checks in order and stores; true when stored.
  bool Confirm();
  // 取消 (or the close box).
  void Cancel();
  // The user brought tab `index` to the front.
  void PageChanged(int index);
  void make_bl();
  // Kind-specific user actions (radio button n of the group, 0-based; a
  // list's choice; an edit's change).
  bool RadioClicked(int button);
  void ListChanged(const std::string& id, int item);
  void EditChanged(const std::string& id, const std::string& new_text);
  // Colour choice on swatch `id`.
  void ChooseColour(const std::string& id);

  // ---- the controls' state (what the view shows) ----------------------
  std::string name;                           // Edit1
  std::map<std::string, std::string> text;    // number edits by id
  std::map<std::string, bool> shown;          // number edits shown (all but the track's hidden pair)
  std::map<std::string, int> choice;          // radio groups, lists, sliders, region page
  std::map<std::string, Swatch> swatch;       // colour swatches
  std::map<std::string, std::string> label;   // object-name labels
  std::vector<std::string> object_names;      // items of the object lists
  bool enabled = true;                        // CheckBox1
  bool visible = true;                        // CheckBox2
  int tab = 0;                                // 0 物理属性, 1 外观属性, 2 the grid
  std::string focus;                          // control that has the focus
  std::vector<GridRow> grid;                  // StringGrid1
  bool confirmed = false;
  DialogMessage last_message;                 // the last message shown

  // ---- for the descriptions' steps ----------------------------------
  std::array<double, kWorkSize> work{};  // the working copy
  std::string old_name;                  // the name as loaded
  // Converts the edits into the working copy; false after reporting the
  // first invalid one.
  bool ParseFields(std::span<const char* const> ids);
  // Sets an edit's text as loaded from `value` (its shown form), remembering
  // both so an unchanged text stores `value` itself.
  void LoadField(const std::string& id, double value);
  void SetFieldText(const std::string& id, double value, Conv conv);
  const NumberField* Field(const std::string& id) const;
  // Whether an edit still shows the text it was loaded with.
  bool Unchanged(const std::string& id) const;
  // Shows a message; fails the step: first tab, focus on `focus_id`.
  bool Fail(const DialogMessage& message, const std::string& focus_id);
  bool Ask(const DialogMessage& question, const std::string& focus_id);
  // Slot value of the element's own record.
  double& RecordValue(int i);
  std::string& SlotName();
  bool CircularRegion() const;

 private:
  bool RunStep(const StepSpec& step);
  bool NameStep(const StepSpec& step);
  void Write();
  Model& model_;
  const ElementDialogSpec& spec_;
  int slot_;
  bool is_new_;
  MessageSink& sink_;
  struct Loaded {
    std::string text;
    double value = 0;
  };
  std::map<std::string, Loaded> loaded_;
};

// Loads and confirms the dialog of an existing element without showing it
// (paste, old-file conversion). True when the element was stored.
bool ConfirmElementHidden(Model& model, int kind, int slot, MessageSink& sink = UiSink());

// Makes the old-file conversion run each converted element's dialog unshown.
void InstallElementDialogConversion();

// Whether a name may be an object's name: not empty, no ".", ",", blanks or braces.
bool ValidObjectName(const std::string& name);

}  // namespace mech
