/*
 * Builds the rows of a property sheet and turns their texts back into values. An object makes rows
 * with the static builders and hands them to Fill; after editing, it reads them by key, and the
 * conversions go through Value and so through IndexOf. Rows hold text only, so a number is checked
 * when it is read, not when it is stored.
 */
#include "optics/properties/property_list.h"

#include <algorithm>
#include <utility>

#include "optics/geometry/geometry.h"
#include "platform/text/conversion_message.h"
#include "platform/sys/interaction.h"
#include "platform/text/number.h"

namespace optics {

std::string FloatText(float v) { return text::FloatToStr(static_cast<double>(v)); }

// Cuts instead of rounding, and sign and point count as characters: -123.456 shows as "-123.4".
std::string FloatText6(float v) { return FloatText(v).substr(0, 6); }

// The order of the tests is the rule: "字体名称" contains both a font and a name part and must open
// the font dialog.
RowEditor EditorForKey(std::string_view key) {
  auto has = [key](std::string_view part) { return key.find(part) != std::string_view::npos; };
  if (has("颜色")) return RowEditor::Colour;
  if (has("路径")) return RowEditor::Path;
  if (has("字体")) return RowEditor::Font;
  if (has("字符串") || has("名称")) return RowEditor::Text;
  return RowEditor::None;
}

void PropertyList::InsertRow(PropertyRow row) { rows.insert(rows.begin(), std::move(row)); }

// The braces fill PropertyRow by position (read_only before ellipsis), so reordering its fields
// would silently swap the flags here and in the other builders.
PropertyRow PropertyList::Typed(std::string key, std::string value) {
  return PropertyRow{std::move(key), std::move(value), false, false, {}};
}

PropertyRow PropertyList::Int(std::string key, int value) { return Typed(std::move(key), std::to_string(value)); }

PropertyRow PropertyList::ReadOnly(std::string key, std::string value) {
  return PropertyRow{std::move(key), std::move(value), true, false, {}};
}

// Written as a signed 32-bit number because ToColour reads it back through ToInt.
PropertyRow PropertyList::Colour(std::string key, gfx::Color value) {
  return PropertyRow{std::move(key), std::to_string(static_cast<int32_t>(value)), true, true, {}};
}

PropertyRow PropertyList::YesNo(std::string key, bool value, bool read_only) {
  return PropertyRow{std::move(key), BoolToText(value), read_only, false, {"是", "否"}};
}

PropertyRow PropertyList::Ellipsis(std::string key, std::string value, bool read_only) {
  return PropertyRow{std::move(key), std::move(value), read_only, true, {}};
}

// Inserting at the front reverses the order, so walking backwards restores it: A, B, C go in as C,
// B, A.
void PropertyList::Fill(std::vector<PropertyRow> top_to_bottom) {
  Clear();
  for (auto it = top_to_bottom.rbegin(); it != top_to_bottom.rend(); ++it) InsertRow(std::move(*it));
}

// Exact match; with duplicate keys the topmost row wins. An index goes stale once a row is
// inserted.
int PropertyList::IndexOf(std::string_view key) const {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

std::string PropertyList::Value(std::string_view key) const {
  const int i = IndexOf(key);
  return i < 0 ? std::string() : rows[static_cast<size_t>(i)].value;
}

// A missing key is ignored and adds no row; read_only is not consulted.
void PropertyList::SetValue(std::string_view key, const std::string& value) {
  const int i = IndexOf(key);
  if (i >= 0) rows[static_cast<size_t>(i)].value = value;
}

bool PropertyList::TryInt(std::string_view key, int& out) const { return text::TryStrToInt(Value(key), out); }

bool PropertyList::TryFloat(std::string_view key, double& out) const {
  return text::TryStrToFloat(Value(key), out);
}

int PropertyList::ToInt(std::string_view key) const {
  int v = 0;
  // Kept in a variable because the error message quotes the text.
  const std::string s = Value(key);
  if (!text::TryStrToInt(s, v)) throw ConversionError(text::NotANumberMessage(s, text::NumberKind::Integer));
  return v;
}

gfx::Color PropertyList::ToColour(std::string_view key) const { return static_cast<gfx::Color>(ToInt(key)); }

bool PropertyList::ToBool(std::string_view key) const { return TextToBool(Value(key)); }

void ShowPropertyMessage(const std::string& text) { sys::Ui().MessageBox(text, "Torvane", sys::Buttons::Ok); }

}  // namespace optics
