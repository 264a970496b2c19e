/*
 * Binds the two forms to their models. ShowSheet fills the model, pushes its rows into the list
 * widget and runs modally; the buttons then pull the typed values back before the model acts on
 * them. The text editor form is reached only through the model's run_text_editor hook, which the
 * sheet's constructor installs.
 */
#include "optics/dialogs/property_dialog_view.h"

#include "platform/text/number.h"

namespace optics {

void CentreOnOwner(ui::Form& dialog, const ui::Form* owner) {
  if (!owner) return;
  // Half the difference in size is the offset: an owner at 100, 800 wide, puts a 344 wide dialog
  // at 328.
  dialog.SetLeft(owner->Left() + (owner->Width() - dialog.Width()) / 2);
  dialog.SetTop(owner->Top() + (owner->Height() - dialog.Height()) / 2);
}

TStringEditFrm::TStringEditFrm(ui::Form* owner)
    : ui::Form(owner), StringEdit(*this), Button1(*this, *this), Button2(*this, *this), owner_(owner) {
  SetCaption("文字编辑器");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(328, 248);
  StringEdit.SetBounds(0, 0, 328, 201);
  StringEdit.SetAlign(ui::Align::Top);
  Button1.SetCaption("确定");
  Button1.SetBounds(48, 216, 75, 25);
  Button1.SetModalResult(ui::kMrOk);
  Button2.SetCaption("取消");
  Button2.SetBounds(192, 216, 75, 25);
  Button2.SetModalResult(ui::kMrCancel);
}

bool TStringEditFrm::Run(StringEditModel& model) {
  StringEdit.SetFont(model.font);
  StringEdit.SetText(model.memo);
  // Centred on each run, since the owner may have moved since the last one.
  CentreOnOwner(*this, owner_);
  const bool ok = ShowModal() == ui::kMrOk;
  if (ok) model.memo = StringEdit.Text();
  return ok;
}

TShowPropertiesFrm::TShowPropertiesFrm(ui::Form* owner, PropertyDialog& d, TStringEditFrm& editor)
    : ui::Form(owner),
      dialog(d),
      PageControl1(*this),
      ProPage(PageControl1, "属性"),
      ShowProperTiesList(ProPage),
      BitBtn1(*this, *this),
      CancelBtn(*this, *this),
      owner_(owner) {
  SetCaption("详细属性");
  SetBorderStyle(ui::BorderStyle::ToolWindow);
  SetClientSize(344, 263);
  PageControl1.SetBounds(0, 0, 344, 223);
  PageControl1.SetAlign(ui::Align::Top);
  ShowProperTiesList.SetAlign(ui::Align::Client);
  ShowProperTiesList.SetColWidths(200, 139);
  ShowProperTiesList.SetRowHeight(18);
  ShowProperTiesList.on_edit_button = [this](int row) { ShowProperTiesListEditButtonClick(row); };
  BitBtn1.SetCaption("确定");
  BitBtn1.SetBounds(49, 232, 75, 25);
  // Unlike the text editor's buttons, this one carries no modal result, because the model may
  // refuse the sheet.
  BitBtn1.on_click = [this] { BitBtn1Click(); };
  CancelBtn.SetCaption("取消");
  CancelBtn.SetBounds(218, 230, 75, 25);
  CancelBtn.on_click = [this] { CancelBtnClick(); };
  // Only a reference to the editor is captured, so it must still exist whenever the model calls
  // this hook.
  d.run_text_editor = [&editor](StringEditModel& m) { return editor.Run(m); };
}

int TShowPropertiesFrm::ShowSheet() {
  dialog.Fill();
  Push();
  CentreOnOwner(*this, owner_);
  return ShowModal();
}

void TShowPropertiesFrm::Push() {
  std::vector<ui::ValueListRow> rows;
  for (const PropertyRow& r : dialog.list.rows) {
    ui::ValueListRow v{r.key, r.value, r.read_only, r.ellipsis, r.picks, std::nullopt};
    // Colour rows show a swatch of their value instead of the number.
    if (EditorForKey(r.key) == RowEditor::Colour) v.swatch = static_cast<gfx::Color>(text::StrToIntDef(r.value, 0));
    rows.push_back(std::move(v));
  }
  ShowProperTiesList.SetRows(rows);
}

void TShowPropertiesFrm::Pull() {
  for (size_t i = 0; i < dialog.list.rows.size(); ++i) {
    // Rows are matched by index, so the widget must still hold the rows of the last Push in the
    // same order.
    dialog.list.rows[i].value = ShowProperTiesList.Value(static_cast<int>(i));
  }
}

void TShowPropertiesFrm::ShowProperTiesListEditButtonClick(int row) {
  // Without this, the Push below would overwrite what the user typed in other rows.
  Pull();
  dialog.EditButtonClick(row);
  Push();
}

void TShowPropertiesFrm::BitBtn1Click() {
  Pull();
  if (dialog.BitBtn1Click()) {
    SetModalResult(ui::kMrOk);
  } else {
    // A refused row may have been put back (a beam's line count).
    Push();
  }
}

// Skips Pull and the model, so typed values never reach the scene.
void TShowPropertiesFrm::CancelBtnClick() { SetModalResult(ui::kMrCancel); }

}  // namespace optics
