#pragma once
// What the gas-law player's dialogs share: their message boxes, the number
// checks of their fields and the check of a variable's name.
#include <string>

namespace thermal {

inline constexpr char kCaptionTip[] = "提示";
inline constexpr char kMsgRegistryFull[] = "变量数量溢出。";
inline constexpr char kMsgNumberTooLarge[] = "数值太大";
inline constexpr char kMsgNumberTooSmall[] = "数值太小";

// A box with the caption "提示" and the information icon.
void Inform(const std::string& text);

// The general format with up to 15 significant digits.
std::string General(double v);

// The fields' "%.5e": "2.00000e+05".
std::string Scientific(double v);

// A field's number that a 4-byte float holds; false for any other text.
bool ParseSingle(const std::string& text, float& out);

// A name field of the variable dialogs: only ASCII letters and digits pass
// (an empty name too); a name that fails brings back the last one that
// passed and says so.
class NameField {
 public:
  explicit NameField(std::string initial) : accepted_(std::move(initial)) {}
  // The user's typing; answers what the field shows afterwards.
  std::string Edited(const std::string& typed);
  // A text put into the field by the dialog itself, checked the same way.
  void Set(const std::string& text) { text_ = Edited(text); }
  const std::string& Text() const { return text_; }
  const std::string& Accepted() const { return accepted_; }

  // Longer names are refused: the check works on a copy of this size.
  static constexpr size_t kMaxBytes = 1023;

 private:
  std::string text_;
  std::string accepted_;
};

// Whether a name would read as a number ("12", "1.5", "1e5"): such names
// are refused, since a formula could not tell them from one.
bool IsNumberName(const std::string& name);

}  // namespace thermal
