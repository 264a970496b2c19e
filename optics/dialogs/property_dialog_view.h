#pragma once
// The windows of the optics property dialog and text editor. They keep no
// state of their own: the rows live in the PropertyDialog model; every
// button copies the list into the model, runs the model's handler and shows
// the model again.
#include "optics/dialogs/property_dialog.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/form.h"
#include "platform/ui/memo.h"
#include "platform/ui/page_control.h"
#include "platform/ui/value_list_editor.h"

namespace optics {

// Places a dialog in the middle of its owner window.
void CentreOnOwner(ui::Form& dialog, const ui::Form* owner);

class TStringEditFrm : public ui::Form {
 public:
  explicit TStringEditFrm(ui::Form* owner);
  ui::Memo StringEdit;
  ui::BitBtn Button1;  // 确定
  ui::BitBtn Button2;  // 取消

  // Shows the model's memo modally; true when confirmed (the model's memo
  // then holds what the user typed).
  bool Run(StringEditModel& model);

 private:
  ui::Form* owner_;
};

class TShowPropertiesFrm : public ui::Form {
 public:
  TShowPropertiesFrm(ui::Form* owner, PropertyDialog& dialog, TStringEditFrm& editor);
  PropertyDialog& dialog;
  ui::PageControl PageControl1;
  ui::TabSheet ProPage;
  ui::ValueListEditor ShowProperTiesList;
  ui::BitBtn BitBtn1;   // 确定
  ui::BitBtn CancelBtn; // 取消

  // Fills the sheet (selected object or page) and shows it modally.
  int ShowSheet();
  // Shows the model's rows in the list.
  void Push();
  // Copies what the user typed into the model.
  void Pull();

  void ShowProperTiesListEditButtonClick(int row);
  void BitBtn1Click();
  void CancelBtnClick();

 private:
  ui::Form* owner_;
};

}  // namespace optics
