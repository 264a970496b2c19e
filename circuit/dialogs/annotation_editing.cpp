/*
 * Carries an annotation's state into its dialog, has the dialog shown, and writes the state back
 * only if it was accepted. Each function closes the dialog before looking at `accepted`, because
 * closing settles that flag. New annotations are held by a unique_ptr until acceptance and then
 * handed to the caller.
 */
#include "circuit/dialogs/annotation_editing.h"

#include <memory>

#include "platform/gfx/color.h"
#include "platform/sys/interaction.h"

namespace circuit {

bool EditText(BText &text, TextDialog &dialog, const std::vector<Variable *> &variables,
              const ShowDialog &show) {
  TextDialogState state = text.DialogState(variables);
  dialog.editing = true;
  dialog.lines = state.lines;
  dialog.font = state.font;
  dialog.SetVariableEntries(state.variable_entries);
  if (show) show(dialog);
  // Does nothing if the window has reported the close already. Otherwise it withdraws an OK that
  // Confirm refused, and empties the variable list; the lines and font survive it.
  dialog.Closed();
  if (!dialog.accepted) return false;
  state.lines = dialog.lines;
  state.font = dialog.font;
  text.ApplyDialog(state, variables);
  return true;
}

bool EditCurve(Curve &curve, CurveDialog &dialog, const std::vector<Variable *> &variables,
               const ShowDialog &show) {
  CurveDialogState state = curve.DialogState(variables);
  dialog.originX = state.origin_x;
  dialog.originY = state.origin_y;
  dialog.SetScaleTexts(state.x_per_cell, state.y_per_cell);
  dialog.SetVariableEntries(state.entries);
  // The rows come after the entries, since filling the boxes clears their choices.
  for (size_t row = 0; row < 4; ++row) {
    dialog.SetRow(row, state.selected[2 * row], state.selected[2 * row + 1], state.row_colors[row]);
  }
  dialog.SetCaptions(state.x_caption, state.y_caption);
  if (show) show(dialog);
  dialog.Closed();
  if (!dialog.accepted) return false;
  state.origin_x = dialog.originX;
  state.origin_y = dialog.originY;
  // The dialog holds units per pixel and the state units per cell of 50 pixels, so 0.04 goes back
  // as 2.
  state.x_per_cell = dialog.xScale * 50;
  state.y_per_cell = dialog.yScale * 50;
  for (size_t box = 0; box < state.selected.size(); ++box) state.selected[box] = dialog.Entry(box);
  for (size_t row = 0; row < 4; ++row) state.row_colors[row] = dialog.RowColour(row);
  state.x_caption = dialog.Text("Edit3");
  state.y_caption = dialog.Text("Edit4");
  curve.ApplyDialog(state, variables);
  return true;
}

BText *NewTextFromDialog(TextDialog &dialog, const std::vector<Variable *> &variables, const ShowDialog &show) {
  auto text = std::make_unique<BText>();
  dialog.editing = false;
  dialog.lines.clear();
  dialog.SetVariableEntries(text->DialogState(variables).variable_entries);
  if (show) show(dialog);
  dialog.Closed();
  if (!dialog.accepted) return nullptr;
  text->SetContent(dialog.lines, variables, dialog.font);
  // Ownership passes to the caller; on a cancel the unique_ptr deletes the text.
  return text.release();
}

Curve *NewCurveFromDialog(CurveDialog &dialog, const std::vector<Variable *> &variables, const ShowDialog &show,
                          bool &has_pairs) {
  has_pairs = false;
  auto curve = std::make_unique<Curve>();
  curve->background = gfx::clWhite;
  if (!EditCurve(*curve, dialog, variables, show)) return nullptr;
  int asked = 0;
  // Counts the rows with both variables chosen; the boxes keep their positions after the close. If
  // two rows were asked for and the curve made one pair, the message appears, yet the curve is
  // still returned.
  for (size_t row = 0; row < 4; ++row) asked += dialog.Entry(2 * row) > 0 && dialog.Entry(2 * row + 1) > 0;
  has_pairs = curve->PairCount() > 0;
  if (!has_pairs || curve->PairCount() < asked)
    sys::Ui().MessageBox(kMsgCurveWithoutVariables, "提示", sys::Buttons::Ok, sys::Icon::Information);
  return curve.release();
}

}  // namespace circuit
