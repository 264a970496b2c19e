#pragma once
// The key/value list of the optics property sheet, without a window: an
// object fills it (ShowProperties) and reads it back (ApplyProperties); the
// dialog model and its Qt view work on the same list.
//
// Rows go in at the top, one after another, so a sheet reads in the reverse
// order of insertion; Fill() takes the rows top to bottom and inserts them
// from the bottom up.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/color.h"

namespace optics {

enum class RowEditor {
  None,    // typed, or nothing when read-only
  Colour,  // ellipsis: the colour dialog
  Path,    // ellipsis: the open dialog for pictures
  Font,    // ellipsis: the font dialog
  Text,    // ellipsis: the text editor
};

struct PropertyRow {
  std::string key;
  std::string value;
  bool read_only = false;
  bool ellipsis = false;
  // A pick list of "是"/"否" (or other choices); empty for none.
  std::vector<std::string> picks;
};

// The text that a row holding a number that is not a number raises, as the
// platform's strict conversion does; the application shows it and the
// dialog stays open.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The first six characters of the general decimal text (15 significant
// digits) of a float widened to double: 1.03f shows as "1.0299".
std::string FloatText6(float v);
// The full general decimal text of a float widened to double.
std::string FloatText(float v);

// Which editor a row's ellipsis button opens, by the first rule its key
// matches: "颜色", "路径", "字体", then "字符串" or "名称".
RowEditor EditorForKey(std::string_view key);

class PropertyList {
 public:
  std::vector<PropertyRow> rows;
  // The font dialog's font: a text box hands its font to it before the
  // sheet is shown and takes it back when the sheet is applied.
  gfx::Font font_dialog_font;
  // What a document's other pictures leave of its pixels for a picture the
  // sheet takes: the dialog works it out from its scene before it applies
  // the sheet; a sheet on its own is bounded by the document's pixels alone.
  uint64_t picture_pixels_left = UINT64_MAX;

  void Clear() { rows.clear(); }
  // One row at the top of the list.
  void InsertRow(PropertyRow row);

  // Sheet builders: each inserts at the top, so call them bottom row first,
  // or use Fill with the rows top to bottom.
  static PropertyRow Typed(std::string key, std::string value);
  static PropertyRow Int(std::string key, int value);
  static PropertyRow ReadOnly(std::string key, std::string value);
  // A colour row: read-only, ellipsis, the 0x00BBGGRR value as decimal.
  static PropertyRow Colour(std::string key, gfx::Color value);
  // "是"/"否" in a pick list.
  static PropertyRow YesNo(std::string key, bool value, bool read_only);
  // Read-only with an ellipsis (texts, paths, fonts).
  static PropertyRow Ellipsis(std::string key, std::string value, bool read_only = true);
  void Fill(std::vector<PropertyRow> top_to_bottom);

  int IndexOf(std::string_view key) const;  // -1 when absent
  // "" for a missing row, as a key lookup in a name=value list answers.
  std::string Value(std::string_view key) const;
  void SetValue(std::string_view key, const std::string& value);

  // Strict conversions of a row: false (out unchanged) when the text is not
  // a number of that kind.
  bool TryInt(std::string_view key, int& out) const;
  bool TryFloat(std::string_view key, double& out) const;
  // The platform's conversion of rows that have no message of their own
  // (colours, widths): throws ConversionError.
  int ToInt(std::string_view key) const;
  gfx::Color ToColour(std::string_view key) const;
  // TextToBool of the row ("是" true after trimming).
  bool ToBool(std::string_view key) const;
};

// Shows one refusal of a sheet (a plain message box of the application).
void ShowPropertyMessage(const std::string& text);

}  // namespace optics
