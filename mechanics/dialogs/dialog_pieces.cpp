/*
 * Shared helpers for dialogs: showing messages, turning numbers into edit text and back, and
 * building the rows of a variable grid. Messages are put together as DialogMessage values and
 * shown through a sink, so the code that words a message need not open a box itself. ShowNumber
 * and ParseEdited belong together: the first may round, and the second keeps that rounding from
 * reaching a value the user did not edit.
 */
#include "mechanics/dialogs/dialog_pieces.h"

#include <cmath>
#include <numbers>

#include "mechanics/files/element_variables.h"
#include "platform/sys/interaction.h"
#include "platform/sys/tr.h"
#include "platform/text/number.h"

namespace mech {

// Only a Question can return false, on any answer but yes. The other kinds return true whatever
// button closes the box, including the one with OK and Cancel.
bool UiMessageSink::Show(const DialogMessage& m) {
  switch (m.box) {
    case MessageBoxKind::AppBox:
      sys::Ui().MessageBox(m.text, m.title, sys::Buttons::OkCancel);
      return true;
    case MessageBoxKind::OkBox:
      sys::Ui().MessageBox(m.text, m.title, sys::Buttons::Ok);
      return true;
    case MessageBoxKind::Plain:
      sys::Ui().MessageBox(m.text, "", sys::Buttons::Ok);
      return true;
    case MessageBoxKind::Question:
      return sys::Ui().MessageBox(m.text, m.title, sys::Buttons::YesNo, sys::Icon::Warning) == sys::kYes;
  }
  return true;
}

// The sink is created on the first call, and every caller shares that one object.
MessageSink& UiSink() {
  static UiMessageSink sink;
  return sink;
}

std::string TipTitle() { return sys::Tr(201, "提示"); }

DialogMessage KeyedMessage(int key, const char* default_text, MessageBoxKind box) {
  DialogMessage m;
  m.key = key;
  m.text = sys::Tr(key, default_text);
  m.title = box == MessageBoxKind::Plain ? std::string() : TipTitle();
  m.box = box;
  return m;
}

// The rejected text goes in front of the message, so "abc" gives "abc  不是一个有效的实数!" with the
// default wording.
DialogMessage InvalidNumberMessage(const std::string& edit_text, int key) {
  DialogMessage m = KeyedMessage(key, "  不是一个有效的实数!");
  m.text = edit_text + m.text;
  return m;
}

std::string ShowNumber(double v) {
  // A value that went through single precision carries its binary noise in
  // the last of 15 digits (2.839 shows as 2.83900017611835): it is shown by
  // the shortest decimal that reads back to the same single-precision value.
  const float single = static_cast<float>(v);
  if (std::isfinite(v) && static_cast<double>(single) == v) {
    // For 2.839 held in single precision, 1 to 3 digits give 3, 2.8 and 2.84, which read back to
    // other values; 4 digits give 2.839, which matches and is returned.
    for (int digits = 1; digits < 15; ++digits) {
      double shorter = 0;
      if (text::TryStrToFloat(text::FormatGeneral(v, digits), shorter) &&
          static_cast<float>(shorter) == single)
        return text::FormatGeneral(shorter, 15);
    }
  }
  return text::FormatGeneral(v, 15);
}
std::string ShowNumber(double v, int digits) { return text::FormatGeneral(v, digits); }

double DegreesToRadians(double degrees) { return degrees / 180.0 * std::numbers::pi; }
double RadiansToDegrees(double radians) { return radians / std::numbers::pi * 180.0; }
std::string ShowDegrees(double radians) { return ShowNumber(RadiansToDegrees(radians)); }

bool ParseNumber(const std::string& text, double& out) { return text::TryStrToFloat(text, out); }

// Text equal to what was loaded yields the loaded value itself. Parsing it would lose digits: 1/3
// shown with 15 digits reads back as 0.333333333333333. A loaded value that is not finite is never
// reused, so its text has to parse.
bool ParseEdited(const std::string& text, const std::string& loaded_text, double loaded_value,
                 double& out) {
  if (text == loaded_text && std::isfinite(loaded_value)) {
    out = loaded_value;
    return true;
  }
  return ParseNumber(text, out);
}

// The first row holds the two headings, description before name; each later name is name_text with
// the row's suffix joined on directly.
std::vector<GridRow> VariableGridRows(int element_kind, const std::string& name_text, bool circular_region) {
  std::vector<GridRow> rows;
  const VariableGridHeader header = VariableGridHeaderFor(element_kind);
  rows.push_back({sys::Tr(header.description.key, header.description.description),
                  sys::Tr(header.name.key, header.name.description)});
  for (const VariableRow& r : ElementVariableRows(element_kind, circular_region))
    rows.push_back({sys::Tr(r.key, r.description), name_text + r.suffix});
  return rows;
}

}  // namespace mech
