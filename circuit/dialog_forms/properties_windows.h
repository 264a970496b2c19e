#pragma once
// The player's side of the property dialogs: every dialog made once with
// the main window, its window made the first time it is shown, and the
// hooks the properties command needs to show them where it asks. The
// board's picking, undo entries and repaint stay with the board.
#include <map>
#include <memory>

#include "circuit/dialog_forms/dialog_form.h"
#include "circuit/dialogs/annotation_dialogs.h"
#include "circuit/dialogs/properties_command.h"

namespace circuit {

class PropertiesWindows {
 public:
  explicit PropertiesWindows(ui::Form* owner);
  ~PropertiesWindows();

  PropertyDialogs dialogs;
  TextDialog text;    // the text annotations' dialog
  CurveDialog curve;  // the curves' dialog

  // Shows the dialog modally: centred on the release point when the command
  // places it (`board_origin` is where the board picture lies in the main
  // window), else over the middle of the main window.
  void Show(PropertyDialog& dialog, const DialogPlacement& at);
  // The command's hooks with `show` filled; the caller adds pick,
  // record_undo and repaint.
  PropertiesHooks Hooks();

  gfx::Point board_origin;

  DialogForm& FormOf(PropertyDialog& dialog);
  ui::Form* Owner() const { return owner_; }

 private:
  ui::Form* owner_;
  std::map<PropertyDialog*, std::unique_ptr<DialogForm>> forms_;
};

// TForm23: the program's title and build, and the maker's page behind a link.
class AboutForm : public ui::Form {
 public:
  explicit AboutForm(ui::Form* owner);
  ~AboutForm() override;
  // Opens the maker's page (the hourglass while the desktop is asked).
  void Label1Click();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace circuit
