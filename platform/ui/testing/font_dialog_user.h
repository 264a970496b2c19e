#pragma once
// Tests that go through the toolkit's own font dialog as a user does: while
// a FontDialogUser lives, every font dialog that opens is read as it is
// shown, in the interface's language as the programs show it, and answered.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui::testing {

// What a font dialog showed as it opened.
struct FontDialogShown {
  std::string family, style, size;
  bool strikeout = false, underline = false;
};

// What the user does in it, then 确定 (confirm) or 取消.
struct FontDialogAnswer {
  std::string size;   // typed into the size box; empty: left as shown
  std::string style;  // picked in the style list by its name; empty: left as shown
  std::optional<bool> underline;
  bool confirm = true;
};

class FontDialogUser {
 public:
  explicit FontDialogUser(FontDialogAnswer answer = {});
  ~FontDialogUser();
  FontDialogUser(const FontDialogUser&) = delete;
  FontDialogUser& operator=(const FontDialogUser&) = delete;

  // Every dialog answered so far, in order.
  const std::vector<FontDialogShown>& Shown() const;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace ui::testing
