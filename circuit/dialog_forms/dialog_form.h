#pragma once
// One window for any circuit property dialog. It builds its widgets from the
// dialog's layout (where each control of the model goes, and the captions,
// frames and pictures that only decorate), passes every user action to the
// model and shows the model's state again after each. The model decides
// everything; the window keeps nothing of its own.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "circuit/dialogs/dialog_engine.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/form.h"

namespace ui {
class ClickCatcher;
class DialogKeys;
}

namespace circuit {

// Where one control of a dialog goes, inside its parent (nullptr: the form).
// A control the model does not have is a decoration: a "Label…" a caption,
// a "GroupBox…" or "RadioGroup…" a captioned frame, a "Panel…" a plain
// frame, an "Image…" a fixed picture.
struct ControlPlace {
  const char* id;
  int left, top, width, height;
  const char* caption = nullptr;
  const char* parent = nullptr;
};

struct DialogLayout {
  int client_width = 0;
  int client_height = 0;
  std::vector<ControlPlace> places;
  // The pictures of the fixed images, by id.
  std::map<std::string, gfx::Bitmap> pictures;
  // The fonts of the captions that do not take the dialog's, by id.
  std::map<std::string, gfx::Font> fonts;
};

// The layout of the dialog with that form name ("TForm8"); empty when none.
DialogLayout LayoutOf(const std::string& form);

class DialogForm : public ui::Form {
 public:
  DialogForm(ui::Form* owner, PropertyDialog& model);
  ~DialogForm() override;

  PropertyDialog& model;

  // Shows the dialog modally, at the given top-left corner or where it was
  // last; the model's `accepted` tells how it ended.
  void Run(std::optional<gfx::Point> top_left);
  // The model's state into the widgets.
  void Push();
  // For tests and the player's scripts: the widget of a control.
  ui::Control* Widget(const std::string& id) const;
  // The OK and Cancel buttons as the user presses them.
  void PressOk();
  void PressCancel();

 private:
  void Build(const DialogLayout& layout);
  ui::Control& ParentOf(const ControlPlace& place);
  // What the user typed into the text areas, with their carets, into the model.
  void PullTextAreas();

  DialogLayout layout_;
  std::map<std::string, std::unique_ptr<ui::Control>> widgets_;
  std::vector<std::unique_ptr<ui::ClickCatcher>> catchers_;
  // Enter presses OK and Escape Cancel, as in every desktop dialog.
  std::unique_ptr<ui::DialogKeys> keys_;
  bool pushing_ = false;
};

}  // namespace circuit
