#pragma once
// Pieces every object dialog shares, free of any window:
//  - DialogMessage and MessageSink: how a dialog's checks speak to the user.
//    A shown dialog sends them to the interaction object (UiMessageSink); a
//    hidden run (paste, old-file conversion) may collect them instead.
//  - Number text: ShowNumber / ShowDegrees / ParseNumber, the general format
//    of 15 significant digits and the strict parse with the decimal setting.
//  - Swatch: a colour shown on the form, changed through the colour dialog.
//  - Grid rows: the variable-grid rows of an element kind, built from the one
//    shared table the file conversion also registers from.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/color.h"

namespace mech {

// How a message reaches the user.
enum class MessageBoxKind {
  AppBox,    // application message box, buttons OK and Cancel (either goes on)
  OkBox,     // a box with its title and one OK button
  Plain,     // plain message window: the program's title, one OK button
  Question,  // 是 / 否 with a warning icon; the answer matters
};

struct DialogMessage {
  int key = 0;        // text key of the message (0: the text is not keyed)
  std::string text;   // what the user reads (translated)
  std::string title;  // "" for a plain window: the program's title
  MessageBoxKind box = MessageBoxKind::AppBox;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows the message; a Question answers true for 是.
  virtual bool Show(const DialogMessage& message) = 0;
};

// Sends messages to sys::Ui() with the buttons and icon of each box kind.
class UiMessageSink : public MessageSink {
 public:
  bool Show(const DialogMessage& message) override;
};
// The process's sink for shown dialogs.
MessageSink& UiSink();

// Keeps every message; questions are answered by `answer_questions`.
class CollectingSink : public MessageSink {
 public:
  explicit CollectingSink(bool answer_questions = true) : answer_(answer_questions) {}
  bool Show(const DialogMessage& message) override {
    messages.push_back(message);
    return message.box != MessageBoxKind::Question || answer_;
  }
  std::vector<DialogMessage> messages;

 private:
  bool answer_;
};

// Message helpers: a keyed text translated (sys::Tr) in the given box, with
// title 201 "提示" unless stated.
DialogMessage KeyedMessage(int key, const char* default_text, MessageBoxKind box = MessageBoxKind::AppBox);
// "<edit text>" followed by the invalid-number text of `key` (199, 228, 309).
DialogMessage InvalidNumberMessage(const std::string& edit_text, int key);
// The title every dialog box but the plain window carries: 201 "提示".
std::string TipTitle();

// ---- number text -----------------------------------------------------------
// General format with 15 significant digits.
std::string ShowNumber(double v);
// General format with `digits` significant digits.
std::string ShowNumber(double v, int digits);
// Radians shown in degrees (15 significant digits); 2π shows as "360".
std::string ShowDegrees(double radians);
double DegreesToRadians(double degrees);  // exact for whole multiples of 180
double RadiansToDegrees(double radians);
// Strict parse with the decimal-separator setting; out unchanged on failure.
bool ParseNumber(const std::string& text, double& out);
// The value to store for a number edit: the loaded value itself when the
// text is still the one shown at load (so confirming stores it unchanged,
// never rounded to the shown digits), otherwise the parsed text.
bool ParseEdited(const std::string& text, const std::string& loaded_text, double loaded_value,
                 double& out);

// ---- swatches ----------------------------------------------------------------
struct Swatch {
  gfx::Color color = gfx::clWhite;
  // Opens the colour dialog (preset to the swatch's colour when `preset`);
  // a confirmed choice becomes the swatch's colour. True when it changed.
  bool Choose(bool preset = true);
};

// ---- variable-grid rows ------------------------------------------------------
using GridRow = std::array<std::string, 2>;  // column 0 description, column 1 name
// Header row and one row per variable of the kind, column 1 being
// `name_text` followed by the suffix. Texts translated.
std::vector<GridRow> VariableGridRows(int element_kind, const std::string& name_text,
                                      bool circular_region = false);

}  // namespace mech
