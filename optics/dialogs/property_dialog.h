#pragma once
// The optics property dialog "详细属性" (TShowPropertiesFrm) and the text
// editor "文字编辑器" (TStringEditFrm) as models without windows: the sheet
// of the first selected object or, with nothing selected, of the page; the
// ellipsis buttons of its rows; confirming and cancelling. The views in
// property_dialog_view.h only bind widgets to these.
#include <functional>
#include <string>

#include "optics/properties/property_list.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/font_dialog.h"

namespace optics {

class OpticsScene;
struct TNewPage;

inline constexpr const char* kPictureFilter = "All ImageAll (*.jpg;*.jpeg;*.bmp)|*.bmp;*.jpg;*.jpeg";

// The text editor: the text it was given, the memo the user edits, and the
// font it shows the memo in.
class StringEditModel {
 public:
  // Stores the text and shows it in the memo.
  void SetText(const std::string& text);
  // The memo's text without leading and trailing blanks and control
  // characters.
  std::string GetText() const;
  // OK keeps the memo's text; Cancel puts back the text it was given.
  void Button1Click() { text_ = memo; }
  void Button2Click() { memo = text_; }

  std::string memo;
  gfx::Font font;

 private:
  std::string text_;
};

// The page sheet's nine rows, top to bottom.
void FillPageProperties(const TNewPage& page, PropertyList& list);
// Reads the page rows into the scene's page (and the process-wide tool line
// width and high-quality switch); numbers that are not numbers raise
// ConversionError after the rows before them were applied.
bool ApplyPageProperties(OpticsScene& scene, const PropertyList& list);

class PropertyDialog {
 public:
  explicit PropertyDialog(OpticsScene& scene);

  PropertyList list;
  ui::ColorDialog ColorDialog;
  ui::FontDialog FontDialog;
  ui::OpenDialog OpenDialog{"", kPictureFilter, ""};
  StringEditModel StringEdit;
  // Shows the text editor modally; true when the user confirmed. A test or
  // the window sets it; unset, the editor is confirmed unchanged.
  std::function<bool(StringEditModel&)> run_text_editor;

  // Fills the sheet of the first selected object, or the page's when
  // nothing is selected.
  void Fill();
  // The ellipsis button of a row: the colour dialog, the picture dialog, the
  // font dialog or the text editor, by the row's key.
  void EditButtonClick(int row);
  // OK: applies the sheet to the first selected object (or the page); true
  // when the dialog may close, after the scene was repainted. A conversion
  // error is shown and keeps it open.
  bool BitBtn1Click();

 private:
  OpticsScene& scene_;
};

}  // namespace optics
